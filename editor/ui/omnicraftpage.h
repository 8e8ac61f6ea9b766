// The Omnicraft page: the template's omnicraft gem list.
#pragma once

#include "editor/ui/editorpage.h"

class QLabel;
class QPushButton;
class QTableWidget;
class SpellcraftPage;

// tOmnicraft: the omnicraft gem list with its gem editor and gem analysis. The gem editor is gem row 35 of
// the spellcraft page's gem handlers.
class OmnicraftPage : public EditorPage
{
    Q_OBJECT
public:
    OmnicraftPage(EditorHost& host, SpellcraftPage& spellcraft, QWidget* parent = nullptr);
    void BuildOmniListBoxes(QObject* sender);
    void load(QObject* sender) override { BuildOmniListBoxes(sender); }

    // From omniAddGem (row 35) or a spellcraft push button (rows 1..4).
    void moveGemToOmni(QObject* sender);
    void omniGemListSelectionChange(QObject* sender);
    void omniRemoveGemClick(QObject* sender);
    void omniEditGemClick(QObject* sender);
    void omniClearListClick(QObject* sender);
    void GemAnalysisRefresh(QObject* sender);

    DropDownList* omniArch;
    DropDownList* omniGemSelect;
    DropDownList* omniGemValue;
    QLabel* lGemImbueCost;
    QPushButton* omniAddGem;
    ListBox* omniGemList;
    QPushButton* omniEditGem;
    QPushButton* omniRemoveGem;
    QPushButton* omniClearList;
    DropDownList* omniSlotCount;
    QTableWidget* omniStatsPage;

private:
    SpellcraftPage& m_spellcraft;
};
