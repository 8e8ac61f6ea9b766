// Small vault files for tests, written from records into a temporary data folder.
#pragma once

#include "vault/records.h"
#include "vault/vaultfile.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <initializer_list>
#include <vector>

// A cleared item with a name, an id and a bonus level; alignment bytes hold a pattern no reader may use.
inline ItemBlock testItem(const char* name, std::int32_t id, int bonusLevel = 50)
{
    ItemBlock item;
    std::memset(&item, 0xA5, sizeof item);
    ClearItemBlock(item);
    item.Name.assign(name);
    item.Id = id;
    item.BonusLevel = static_cast<std::uint8_t>(bonusLevel);
    item.AlbClasses = item.HibClasses = item.MidClasses = 0xFFFF;
    return item;
}

inline QByteArray recordBytes(const ItemBlock& item)
{
    return QByteArray(reinterpret_cast<const char*>(&item), sizeof item);
}

inline ItemBlock vaultHeader()
{
    ItemBlock header;
    std::memset(&header, 0, sizeof header);
    MakeVaultHeader(header);
    return header;
}

// Points the data folder at a fresh temporary folder for the fixture's lifetime.
class VaultFixture
{
public:
    VaultFixture() { SetDataDir(m_dir.path()); }
    ~VaultFixture() { SetDataDir(QString()); }

    void writeBytes(const QByteArray& bytes) const
    {
        QFile file(VaultFilePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    // The version record followed by the items.
    void write(const std::vector<ItemBlock>& items) const
    {
        QByteArray bytes = recordBytes(vaultHeader());
        for (const ItemBlock& item : items)
            bytes += recordBytes(item);
        writeBytes(bytes);
    }
    void write(std::initializer_list<ItemBlock> items) const { write(std::vector<ItemBlock>(items)); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
