#include "vault/text.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {
// 0x80..0x9F of Windows-1252; 0 where the code page leaves the byte undefined (kept as the C1 control).
constexpr char16_t HighTable[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

QCollator& sharedCollator()
{
    static QCollator collator = [] {
        QCollator c{QLocale(QLocale::English, QLocale::UnitedStates)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        c.setIgnorePunctuation(false);
        c.setNumericMode(false);
        return c;
    }();
    return collator;
}

QString withoutHyphensAndApostrophes(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char('-'));
    s.remove(QLatin1Char('\''));
    return s;
}
} // namespace

QString FromCp1252(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        char16_t c = b;
        if (b >= 0x80 && b <= 0x9F && HighTable[b - 0x80] != 0)
            c = HighTable[b - 0x80];
        d[i] = QChar(c);
    }
    return out;
}

QByteArray ToCp1252(QStringView text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        char b = '?';
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            b = static_cast<char>(c);
        } else {
            for (int k = 0; k < 32; ++k) {
                if (HighTable[k] == c || (HighTable[k] == 0 && c == 0x80 + k)) {
                    b = static_cast<char>(0x80 + k);
                    break;
                }
            }
        }
        out[i] = b;
    }
    return out;
}

std::vector<qsizetype> CollatedOrder(const QStringList& texts)
{
    const QCollator& collator = sharedCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(texts.size());
    for (const QString& t : texts)
        keys.push_back(collator.sortKey(withoutHyphensAndApostrophes(t)));
    std::vector<qsizetype> order(texts.size());
    std::iota(order.begin(), order.end(), qsizetype{0});
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int c = keys[a].compare(keys[b]);
        if (c != 0)
            return c < 0;
        const int exact = texts[a].compare(texts[b]);
        if (exact != 0)
            return exact < 0;
        return a < b;
    });
    return order;
}

void SortLinesCollated(QStringList& lines)
{
    const std::vector<qsizetype> order = CollatedOrder(lines);
    QStringList sorted;
    sorted.reserve(lines.size());
    for (qsizetype i : order)
        sorted.push_back(std::move(lines[i]));
    lines = std::move(sorted);
}
