// The equipment overview: the 25 slot rows, the slot-source choice and "Unequip All". Selecting a row makes
// its slot the one every item page edits.
#pragma once

#include "editor/ui/editorhost.h"

#include <QObject>

#include <array>

class ListBox;
class Page;
class PageControl;
class QLineEdit;
class QPushButton;
class QWidget;
class RadioGroup;

class OverviewPanel : public QObject
{
    Q_OBJECT
public:
    // window is the sender a template load passes; sourcePages are the item pages of sources 0..3.
    OverviewPanel(EditorHost& host, QObject* window, ListBox* cEquip, RadioGroup* rSlotChoice, QPushButton* bUnequipAll,
                  PageControl* pgItems, const std::array<Page*, 4>& sourcePages, QLineEdit* eNameFilter);

    void EquipListRefresh(QObject* sender);
    void cEquipSelectionChange(QObject* sender, bool user);
    void rSlotChoiceChange(QObject* sender);
    void bUnequipAllClick(QObject* sender);
    void cEquipDblClick(QObject* sender);
    void cEquipMouseWheelDown(QObject* sender, bool& handled);
    void cEquipMouseWheelUp(QObject* sender, bool& handled);
    // The slot-source choice set from code: once through its handler, also when it shows source already.
    void ChooseSlotSource(int source);
    void ShowItemPage(int source);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int CurrentSource() const;
    // Sets the choice from code; its handler runs when the index changes.
    void SetChoice(int index);
    // Shows the current slot's source in the choice; the choice's handler then stores without marking.
    void ShowCurrentSource();

    EditorHost& m_host;
    QObject* m_window;
    ListBox* cEquip;
    RadioGroup* rSlotChoice;
    QPushButton* bUnequipAll;
    PageControl* m_pgItems;
    std::array<Page*, 4> m_sourcePages;
    QLineEdit* eNameFilter;
    QWidget* m_viewport;
    QWidget* m_scrollBar;
    bool m_showingSource = false;
    bool m_settingChoice = false;
};
