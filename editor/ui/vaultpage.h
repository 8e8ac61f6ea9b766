// The Vault page: the vault browser of the current slot. It lists the vault items that pass the slot's filter
// and the name filter, lets the user pick one as the slot's vault item, reports it briefly, copies it to the
// manual editor and opens its page in the game's item database.
#pragma once

#include "editor/ui/editorpage.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;
struct FilterBlock;
struct ItemBlock;

// The "Equipped:" line of the slot's vault item in a display order (0 bonus level, 1 name, 2 utility).
QString EquippedLine(const ItemBlock& item, int sortBy);
// A search hit split at its last " / ": the display text and the whole id text after it.
struct HitParts {
    QString text;
    QString id;
};
HitParts SplitHit(const QString& line);
// The mini report of a slot's vault item; filterSlot decides whether the item's slot is named.
QStringList MiniReportLines(const ItemBlock& item, int filterSlot);

// tVaultItems: the vault browser.
class VaultPage : public EditorPage
{
    Q_OBJECT
public:
    // lbBSID is the developer page's record-number index; tmSearch the window's search timer.
    VaultPage(EditorHost& host, QWidget* parent = nullptr);
    void setIndexList(ListBox* lbBSID) { this->lbBSID = lbBSID; }
    void setSearchTimer(QTimer* timer);

    // Builds the vault list of the current slot; nothing while the program starts.
    void GetVaultList(QObject* sender);
    void load(QObject* sender) override { GetVaultList(sender); }
    void ShowMiniReport();
    void vItemListSelectionChange(QObject* sender);
    void eNameFilterKeyUp(int key);
    void tmSearchTimer();
    void eNameFilterEditingDone(QObject* sender);
    void vStatsToEditorClick(QObject* sender);
    void btnSearchToolClick(QObject* sender);

    QCheckBox* cbNameFilter;
    QLabel* lSortBy;
    DropDownList* fSortChoice;
    QLineEdit* eNameFilter;
    QPushButton* bNameSearch;
    QLabel* lItemCount;
    LineListBox* vItemList;
    LineListBox* vItemIDList;
    QPlainTextEdit* iStatReport;
    QPushButton* vStatsToEditor;
    QPushButton* btnSearchTool;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ItemBlock& SlotVaultItem();
    int SortOrder();
    void ReloadIdList();
    void SetItemButtons(bool enabled);

    QWidget* m_listViewport = nullptr;
    ListBox* lbBSID = nullptr;
    QTimer* tmSearch = nullptr;
    // lbBSID's lines, kept for the lookup of a pick.
    QStringList m_ids;
    // The row a mouse press found current: a click on it picks again, a click elsewhere picked already.
    int m_rowAtPress = -1;
};
