/*
 * Builds the default template and moves template files to and from disk as a raw byte copy of one
 * TemplateBlock. DefaultTemplate starts from an all-zero block and sets only the fields a new
 * template needs; DefaultTemplateBytes turns that block into file bytes once and keeps them.
 * ReadTemplateFile checks the open, the read and the length before it copies anything. Both write
 * paths send exactly RecordSize bytes. TemplateVersionWarning is checked separately after a load.
 */
#include "editor/templatefile.h"

#include "vault/fileerror.h"
#include "vault/savefile.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace
{

// The file length is tied to the in-memory layout: 20,788 bytes, as the static_assert on
// TemplateBlock fixes it.
constexpr qint64 RecordSize = sizeof(TemplateBlock);

QString Shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

// Indexed by template slot 0..24. Slot 16 takes 16 and slot 17 takes 15, so the filter codes are
// not in slot order there.
const std::array<std::uint8_t, SlotCount> DefaultSlotLayout = {
    1,  2,  3,  4,          // Jewel, Neck, Cloak, Belt
    5,  6,  5,  6,          // Ring, Wrist, Ring, Wrist
    7,                      // Mythirian
    8,  9,  10, 11, 12, 13, // Chest, Head, Arms, Hands, Legs, Feet
    14, 16, 15,             // Main Hand, Shield, Off Hand
    17, 18,                 // Two Handed, Ranged / Instrument
    19, 19, 19, 19, 19,     // Extra (Unfiltered)
};

TemplateBlock DefaultTemplate()
{
    TemplateBlock t;
    // Every byte the list below does not name is 0, the name's unused characters and all alignment included.
    std::memset(&t, 0, sizeof t);
    t.Name.assign("Default");
    t.Level = 50;
    t.Reserved = 1;
    for (int s = 0; s < SlotCount; ++s) {
        // Slots 20..24 are the extra slots. They start unequipped, keep manual bonus level 0 and
        // allow filter level 51 where the other slots stop at 50.
        const bool extra = s >= 20;
        t.SlotSource[s] = extra ? SourceUnequipped : SourceVault;
        if (!extra)
            t.ManualItems[s].BonusLevel = 5;
        ClearItemBlock(t.VaultItems[s]);
        t.VaultItems[s].Name.assign("<Empty Slot>");
        t.CraftItems[s].ItemLevelIndex = 46; // item level 51
        t.Filters[s].Slot = DefaultSlotLayout[s];
        t.Filters[s].MinBLV = 5;
        t.Filters[s].MaxBLV = extra ? 51 : 50;
    }
    return t;
}

const QByteArray& DefaultTemplateBytes()
{
    // The static local runs the lambda on the first call only. Every later call returns the same
    // array.
    static const QByteArray bytes = [] {
        const TemplateBlock t = DefaultTemplate();
        return QByteArray(reinterpret_cast<const char*>(&t), sizeof t);
    }();
    return bytes;
}

void ReadTemplateFile(const QString& path, TemplateBlock& out)
{
    QFile file;
    QString reason;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly, reason))
        throw FileError(QStringLiteral("Cannot open the template file \"%1\": %2").arg(Shown(path), reason));
    const QByteArray data = file.read(RecordSize);
    // Read errors and short files are checked separately so that the message names the cause. The
    // copy happens only after both checks pass, which leaves `out` unchanged on any throw.
    if (file.error() != QFileDevice::NoError)
        throw FileError(
            QStringLiteral("Cannot read the template file \"%1\": %2").arg(Shown(path), file.errorString()));
    if (data.size() < RecordSize)
        throw FileError(QStringLiteral("The template file \"%1\" is too short: it holds %2 bytes, a template needs %3.")
                            .arg(Shown(path), QString::number(data.size()), QString::number(RecordSize)));
    std::memcpy(&out, data.constData(), sizeof out);
}

void WriteTemplateRecord(QIODevice& device, const TemplateBlock& tmpl, const QString& fileName)
{
    // A failed write returns -1 and a partial write returns fewer bytes. Either one differs from
    // RecordSize and throws.
    const qint64 written = device.write(reinterpret_cast<const char*>(&tmpl), RecordSize);
    if (written != RecordSize)
        throw FileError(
            QStringLiteral("Cannot write the template file \"%1\": %2").arg(Shown(fileName), device.errorString()));
}

void WriteTemplateFile(const QString& path, const TemplateBlock& tmpl)
{
    WriteWholeFile(path, QByteArrayView(reinterpret_cast<const char*>(&tmpl), RecordSize),
                   QStringLiteral("template file"));
}

QString TemplateVersionWarning(const TemplateBlock& tmpl)
{
    // Version 0 yields an empty string, which means no warning.
    if (tmpl.Version == 0)
        return {};
    return QStringLiteral("The version data in the header is v%1. If this file came from a future version of Vorlen, "
                          "data will be lost if resaved...")
        .arg(tmpl.Version);
}
