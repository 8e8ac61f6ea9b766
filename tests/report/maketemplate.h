// Small templates built in code for the report tests.
#pragma once

#include "editor/templaterecord.h"
#include "vault/text.h"

#include <QString>
#include <QStringList>

#include <cstring>
#include <memory>
#include <vector>

inline StatBonus Bonus(int archtype, int stat, int value)
{
    StatBonus b{};
    b.Archtype = archtype;
    b.Stat = stat;
    b.Value = static_cast<std::int8_t>(value);
    return b;
}

// "1/1/100 1/12/30": Archtype/Stat/Value triples.
inline std::vector<StatBonus> ParseBonuses(const QString& text)
{
    std::vector<StatBonus> bonuses;
    for (const QString& item : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList p = item.split(QLatin1Char('/'));
        bonuses.push_back(Bonus(p[0].toInt(), p[1].toInt(), p[2].toInt()));
    }
    return bonuses;
}

// An empty template: nothing equipped, no omnicraft gems, the given level and class (realm and class bit
// from the class table are the caller's business).
inline std::unique_ptr<TemplateBlock> EmptyTemplate(int level = 50, int classIndex = 0, int realm = 0)
{
    auto t = std::make_unique<TemplateBlock>();
    std::memset(t.get(), 0, sizeof(TemplateBlock));
    t->Version = 1;
    t->Name.assign("Default");
    t->Level = static_cast<std::uint8_t>(level);
    t->Class = static_cast<std::uint8_t>(classIndex);
    t->Realm = static_cast<std::uint8_t>(realm);
    for (int s = 0; s < SlotCount; ++s) {
        ClearItemBlock(t->ManualItems[s]);
        ClearItemBlock(t->VaultItems[s]);
        t->ManualItems[s].Name.assign("");
        t->Filters[s].Slot = 19;
    }
    return t;
}

inline void SetName(Name76& name, const char* text)
{
    name.assign(ToCp1252(QString::fromUtf8(text)));
}

// Puts each bonus on the manual items of the slots from `firstSlot` on, 12 to a slot, each slot set to
// Manual Edit with bonus level 0 so that every bonus counts.
template <typename... B> void AddManualBonuses(TemplateBlock& t, int firstSlot, const B&... bonuses)
{
    int i = 0;
    for (const StatBonus& b : {bonuses...}) {
        const int slot = firstSlot + i / BonusCount;
        t.SlotSource[slot] = SourceManual;
        t.ManualItems[slot].Bonuses[i % BonusCount] = b;
        ++i;
    }
}
