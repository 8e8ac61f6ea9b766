#include "vault/text.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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

// The collator's order of the ASCII characters as one weight each (0: ignored), learnt from the collator
// once. For ASCII the en_US rules give every character a single primary weight, with no contractions or
// expansions, and case lies below the compared strength; so comparing weight sequences orders plain ASCII
// texts exactly as the collator does, at a fraction of its cost.
using AsciiWeights = std::array<std::uint8_t, 128>;
const AsciiWeights& asciiWeights()
{
    static const AsciiWeights weights = [] {
        const QCollator& collator = sharedCollator();
        std::vector<QString> chars;
        for (char16_t c = 0; c < 128; ++c) {
            if (c == u'-' || c == u'\'')
                continue;
            // Ignored characters vanish next to a letter (against an empty text the collator never says equal).
            const QString s(QChar{c});
            if (collator.compare(QStringLiteral("a") + s, QStringLiteral("a")) != 0)
                chars.push_back(s);
        }
        std::stable_sort(chars.begin(), chars.end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        AsciiWeights w{};
        std::uint8_t next = 0;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (i == 0 || collator.compare(chars[i - 1], chars[i]) != 0)
                ++next;
            w[chars[i][0].unicode()] = next;
        }
        return w;
    }();
    return weights;
}

bool isAscii(const char16_t* p, qsizetype size)
{
    // Four characters per step; the tail one by one.
    std::uint64_t any = 0;
    qsizetype k = 0;
    for (; k + 4 <= size; k += 4) {
        std::uint64_t word;
        std::memcpy(&word, p + k, sizeof word);
        any |= word;
    }
    for (; k < size; ++k)
        any |= p[k];
    return (any & 0xFF80FF80FF80FF80u) == 0;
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
    const AsciiWeights& weights = asciiWeights();

    // Plain ASCII texts (nearly every vault line) are compared through the weight table: the first 24
    // weights packed into three integers decide most comparisons, and the rest is walked only on a tie. The
    // rare other texts are compared by the collator itself, which orders ASCII texts identically. An entry
    // takes 32 bytes, two to a cache line, since the sort moves them around.
    struct Entry {
        std::uint64_t head[3];
        std::uint32_t tail;       // where the text goes on after the head's characters
        std::uint32_t index : 30; // a list of a thousand million texts would not fit in memory anyway
        std::uint32_t ascii : 1;
        std::uint32_t empty : 1; // nothing left once hyphens and apostrophes are removed
    };
    static_assert(sizeof(Entry) == 32);
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(texts.size()));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const char16_t* const p = reinterpret_cast<const char16_t*>(texts[i].constData());
        const qsizetype size = texts[i].size();
        Entry e{{0, 0, 0}, static_cast<std::uint32_t>(size), static_cast<std::uint32_t>(i), isAscii(p, size), 1};
        for (qsizetype k = 0; k < size && e.empty; ++k)
            e.empty = p[k] == u'-' || p[k] == u'\'';
        if (e.ascii) {
            // Eight weights per word, first weight in the top byte; ignored characters are skipped.
            qsizetype k = 0;
            for (std::uint64_t& word : e.head) {
                int n = 0;
                while (n < 8 && k < size) {
                    if (const std::uint8_t w = weights[p[k++]]) {
                        word = (word << 8) | w;
                        ++n;
                    }
                }
                word = n == 0 ? 0 : word << (8 * (8 - n));
            }
            e.tail = static_cast<std::uint32_t>(k);
        }
        entries.push_back(e);
    }

    const auto tailCompare = [&](const Entry& a, const Entry& b) -> int {
        const char16_t* pa = reinterpret_cast<const char16_t*>(texts[a.index].constData());
        const char16_t* const ea = pa + texts[a.index].size();
        const char16_t* pb = reinterpret_cast<const char16_t*>(texts[b.index].constData());
        const char16_t* const eb = pb + texts[b.index].size();
        pa += a.tail;
        pb += b.tail;
        for (;;) {
            std::uint8_t wa = 0;
            while (pa != ea && (wa = weights[*pa++]) == 0) {
            }
            std::uint8_t wb = 0;
            while (pb != eb && (wb = weights[*pb++]) == 0) {
            }
            if (wa != wb)
                return wa < wb ? -1 : 1; // 0, the end of a text, sorts first
            if (wa == 0)
                return 0;
        }
    };
    const auto collated = [&](const Entry& a, const Entry& b) -> int {
        // The collator puts an empty text before every other, even one of ignored characters only; doing the
        // same on both roads keeps the order consistent.
        if (a.empty != b.empty)
            return a.empty ? -1 : 1;
        if (a.ascii && b.ascii) {
            if (a.head[0] != b.head[0])
                return a.head[0] < b.head[0] ? -1 : 1;
            if (a.head[1] != b.head[1])
                return a.head[1] < b.head[1] ? -1 : 1;
            if (a.head[2] != b.head[2])
                return a.head[2] < b.head[2] ? -1 : 1;
            return tailCompare(a, b);
        }
        return collator.compare(withoutHyphensAndApostrophes(texts[a.index]),
                                withoutHyphensAndApostrophes(texts[b.index]));
    };
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        const int c = collated(a, b);
        if (c != 0)
            return c < 0;
        const int exact = texts[a.index].compare(texts[b.index]);
        if (exact != 0)
            return exact < 0;
        return a.index < b.index;
    });
    std::vector<qsizetype> order;
    order.reserve(entries.size());
    for (const Entry& e : entries)
        order.push_back(e.index);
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
