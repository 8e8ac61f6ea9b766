// Feeds arbitrary bytes to the vault readers and the search. Input: 64 bytes of search parameters (a filter
// record, then a name-filter length byte and up to 7 characters), then the bytes of the vault file.
#include "vault/fileerror.h"
#include "vault/records.h"
#include "vault/search.h"
#include "vault/vaultfile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace
{
constexpr std::size_t ParameterSize = 64;

const QTemporaryDir& dataDir()
{
    static const QTemporaryDir dir = [] {
        QTemporaryDir d;
        SetDataDir(d.path());
        return d;
    }();
    return dir;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (!dataDir().isValid())
        return 0;
    std::uint8_t parameters[ParameterSize] = {};
    std::memcpy(parameters, data, std::min(size, ParameterSize));
    const char* vaultBytes = reinterpret_cast<const char*>(data) + std::min(size, ParameterSize);
    const qint64 vaultSize = static_cast<qint64>(size > ParameterSize ? size - ParameterSize : 0);

    FilterBlock filter;
    std::memcpy(&filter, parameters, sizeof filter);
    const int nameLength = parameters[sizeof filter] % 8;
    const QString nameFilter =
        QString::fromLatin1(reinterpret_cast<const char*>(parameters) + sizeof filter + 1, nameLength);

    QFile file(VaultFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(vaultBytes, vaultSize) != vaultSize)
        return 0;
    file.close();

    try {
        CheckVaultVersion();
        QStringList ids;
        LoadVaultIdList(ids);
        const auto count = static_cast<quint32>(ids.size());
        ItemBlock item;
        ClearItemBlock(item);
        for (quint32 index : {0u, 1u, count / 2, count - 1, count, 0xFFFFFFFFu})
            ReadVaultRecord(index, item);
        for (quint8 sortMode : {0, 1, 2, 3}) {
            SearchVault(filter, nameFilter, sortMode);
            if (SearchResultList(sortMode).size() > ids.size())
                __builtin_trap(); // every hit is a record
        }
    } catch (const FileError&) {
        // A failure to read the file just written is the machine's, not the input's.
    }
    return 0;
}
