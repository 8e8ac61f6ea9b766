// A template with something in every part the stats list, the influence memo and the report show: vault,
// manual and spellcrafted slots, abilities, a proc, a slot above the template's level and omnicraft gems.
// Built on the default template, so that its slot filters are the real ones.
#pragma once

#include "editor/templatefile.h"
#include "editor/templaterecord.h"
#include "vault/text.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstring>
#include <memory>

namespace rich
{

inline StatBonus Bonus(int archtype, int stat, int value)
{
    StatBonus b{};
    b.Archtype = archtype;
    b.Stat = stat;
    b.Value = static_cast<std::int8_t>(value);
    return b;
}

inline void Name(Name76& name, const char* text)
{
    name.assign(ToCp1252(QString::fromUtf8(text)));
}

// Wizard (Albion), level 50: Acuity goes to Intelligence.
inline std::unique_ptr<TemplateBlock> Template()
{
    auto t = std::make_unique<TemplateBlock>();
    std::memcpy(t.get(), DefaultTemplateBytes().constData(), sizeof(TemplateBlock));
    t->Version = 0;
    Name(t->Name, "Rich Wizard");
    t->Class = 47;
    t->Realm = 1;
    t->ClassBit = 1 << 15;
    t->Level = 50;

    ItemBlock& helm = t->VaultItems[0];
    Name(helm.Name, "Crown of Zahur");
    helm.Bonuses[0] = Bonus(1, 6, 15); // Intelligence
    helm.Bonuses[1] = Bonus(1, 11, 5); // Acuity
    helm.Bonuses[2] = Bonus(2, 4, 8);  // Heat Resist
    helm.Bonuses[3] = Bonus(1, 9, 40); // Hit Points
    helm.Bonuses[4] = Bonus(1, 17, 5); // ToA Intelligence Cap
    helm.Abilities[0] = {1, 1};
    t->SlotSource[0] = SourceVault;

    ItemBlock& cloak = t->ManualItems[1];
    Name(cloak.Name, "Cloak of the Wise");
    cloak.Bonuses[0] = Bonus(1, 6, 10);
    cloak.Bonuses[1] = Bonus(1, 3, 12); // Dexterity
    cloak.Bonuses[2] = Bonus(2, 1, 4);  // Crush Resist
    cloak.Bonuses[3] = Bonus(7, 12, 3); // Myth Physical Damage Reduction
    cloak.Bonuses[4] = Bonus(3, 1, 3);  // All Casting
    cloak.Abilities[1] = {3, 5};
    t->SlotSource[1] = SourceManual;

    CraftBlock& robe = t->CraftItems[2];
    Name(robe.Name, "Crafted Robe");
    robe.Gems[0] = Bonus(1, 6, 14);
    robe.Gems[1] = Bonus(2, 4, 5);
    robe.Gems[2] = Bonus(3, 1, 3);
    robe.Gems[3] = Bonus(4, 1, 5);
    robe.Fifth[0] = Bonus(1, 9, 10);
    robe.Proc = 3;
    t->SlotSource[2] = SourceCrafted;

    // Counts nothing (bonus level above the template's), yet the influence memo names it.
    ItemBlock& ring = t->VaultItems[3];
    Name(ring.Name, "Ring of Ages");
    ring.BonusLevel = 60;
    ring.Bonuses[0] = Bonus(1, 6, 5);
    t->SlotSource[3] = SourceVault;

    t->OmniGems[0] = Bonus(1, 6, 2);
    t->OmniGems[1] = Bonus(2, 4, 3);
    return t;
}

inline QByteArray Bytes(const TemplateBlock& t)
{
    return QByteArray(reinterpret_cast<const char*>(&t), sizeof t);
}

inline bool Write(const QString& path, const TemplateBlock& t)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(Bytes(t)) == sizeof t;
}

} // namespace rich
