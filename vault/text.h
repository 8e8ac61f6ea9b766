// Names in records are single-byte Windows-1252 text; these convert them for display and input.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

QString FromCp1252(QByteArrayView bytes);
// Characters that Windows-1252 cannot hold become '?'.
QByteArray ToCp1252(QStringView text);

// A control character (NUL, tab, line break, the other C0 and C1 controls, DEL): a name is one line, so the
// name boxes take none from the user, and a file name proposed from a name drops them.
inline bool IsControlCharacter(QChar c)
{
    return c.category() == QChar::Other_Control;
}

// The order of the vault's name and utility lists and of a compiled vault: case-insensitive, en_US rules,
// blanks and punctuation before digits before letters, hyphens and apostrophes ignored. Equal lines keep
// a fixed order by their exact text, so the result never depends on the input order.
void SortLinesCollated(QStringList& lines);

// The same order for any records, by a text taken from each: returns the permutation that sorts them.
// Ties (texts that collate equal, and equal texts) fall back to the exact text and then the input position.
std::vector<qsizetype> CollatedOrder(const QStringList& texts);
