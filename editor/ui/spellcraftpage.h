// The Spellcraft page: the spellcrafted item of the current slot.
#pragma once

#include "editor/ui/editorpage.h"

#include <array>
#include <map>

class OmnicraftPage;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// tCrafting: the spellcraft editor. Its gem handlers also serve the omnicraft page's gem editor (row 35).
class SpellcraftPage : public EditorPage
{
    Q_OBJECT
public:
    SpellcraftPage(EditorHost& host, QWidget* parent = nullptr);
    void LoadSC(QObject* sender);
    void load(QObject* sender) override { LoadSC(sender); }

    // The omnicraft page: its gem editor becomes gem row 35, and the push buttons move gems into its list.
    void attachOmnicraft(OmnicraftPage* omnicraft);

    void scBaseChange(QObject* sender);
    void scValChange(QObject* sender);
    void scRefreshStats(QObject* sender);
    void scItemNameEditingDone(QObject* sender);
    void scItemLevelChange(QObject* sender);
    void scAbsorbEditingDone(QObject* sender);
    void scProc1Change(QObject* sender);
    void scFifthBaseChange(QObject* sender);
    void scFifthValChange(QObject* sender);
    void scResetItemClick(QObject* sender);
    void scOmniListSelectionChange(QObject* sender);
    void scPlaceOmniGemClick(QObject* sender);
    void btnHeraldSCClick(QObject* sender);

    QLineEdit* scItemName;
    DropDownList* scItemLevel;
    DropDownList* scAbsorb;
    DropDownList* scProc1;
    std::array<DropDownList*, GemCount> scArch{};
    std::array<DropDownList*, GemCount> scStat{};
    std::array<DropDownList*, GemCount> scVal{};
    std::array<QPushButton*, GemCount> scPushOmni{};
    std::array<QLabel*, GemCount> scGem{};
    std::array<DropDownList*, FifthCount> scFifthSelect{};
    std::array<DropDownList*, FifthCount> scFifth{};
    std::array<QSpinBox*, FifthCount> scFifthVal{};
    QLabel* scHighGem;
    QLabel* scCurrentCharge;
    QLabel* scImbueCap;
    QLabel* scMaxOvercharge;
    QLabel* scBonusLevel;
    ListBox* scOmniList;
    QPushButton* scPlaceOmniGem;
    QPushButton* scResetItem;
    QPushButton* btnHeraldSC;

private:
    // The controls one gem row's handlers use: rows 1..4 here, row 35 on the omnicraft page.
    struct GemRow {
        DropDownList* arch;
        DropDownList* stat;
        DropDownList* points;
        QPushButton* push;
        QLabel* cost;
    };
    CraftBlock& Craft();
    const GemRow& RowOf(QObject* sender) const;
    int FifthOf(QObject* sender) const;

    std::map<int, GemRow> m_gemRows;
    OmnicraftPage* m_omnicraft = nullptr;
};
