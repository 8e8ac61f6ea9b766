/*
 * Reads entry `index` of a fixed name list, and throws IndexError naming the index, the list and
 * its size when the index lies outside it.
 */
#include "editor/indexerror.h"

const char* ListEntry(std::span<const char* const> list, long long index, const char* listName)
{
    if (index < 0 || index >= static_cast<long long>(list.size()))
        throw IndexError(QStringLiteral("List index out of bounds: entry %1 of the %2 list, which holds %3 entries")
                             .arg(index)
                             .arg(QLatin1String(listName))
                             .arg(list.size()));
    return list[static_cast<std::size_t>(index)];
}
