// The loaded export: its bytes, read in pieces, and where each line lies, found in the same step as a count of
// the lists and objects its lines leave open (JsonExport and LoadJsonFile of jsonscan.h).
#include "compiler/jsonscan.h"

#include <QFile>

#include <algorithm>
#include <bit>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

JsonExport::JsonExport(QByteArray bytes) : m_bytes(std::move(bytes))
{
    m_ends.reserve(static_cast<std::size_t>(m_bytes.size() / 16 + 1));
    findBreaks(0, m_bytes.size());
    endLastLine();
}

namespace
{
// The bytes of a 64-byte step that follow an odd run of backslashes, for the step's backslashes. `carry` is 1
// when the step before ended in such a run, and is set for the next step. A run's start at an odd place
// turns the alternating pattern of its escaped bytes around; the sum finds the runs' ends without a loop.
inline std::uint64_t escapedBytes(std::uint64_t backslashes, std::uint64_t& carry)
{
    constexpr std::uint64_t Even = 0x5555555555555555u;
    backslashes &= ~carry; // a backslash escaped by the step before starts no run
    const std::uint64_t followsBackslash = backslashes << 1 | carry;
    const std::uint64_t oddStarts = backslashes & ~Even & ~followsBackslash;
    std::uint64_t evenStartedRuns = 0;
    carry = __builtin_add_overflow(oddStarts, backslashes, &evenStartedRuns) ? 1 : 0;
    return (Even ^ (evenStartedRuns << 1)) & followsBackslash;
}

// Each bit set where an odd number of the bits at or below it is set in `x`: inside a string, for the quotes.
inline std::uint64_t prefixXor(std::uint64_t x)
{
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}
} // namespace

void JsonExport::findBreaks(qsizetype from, qsizetype to)
{
    const char* data = m_bytes.constData();
    // Every CR and LF ends a line but the LF of a CR LF pair.
    auto lineBreak = [&](qsizetype at) {
        if (data[at] == '\r' || at == 0 || data[at - 1] != '\r')
            m_ends.push_back(at);
    };
    qsizetype i = from;
#if defined(__SSE2__)
    // 64 bytes a step: lines are short, so a wider step wastes little and loops less. The same step counts the
    // brackets outside strings from bit masks of the step's quotes, backslashes and brackets, so the count
    // costs no second trip over the bytes. Locals, so that the carried state stays in registers.
    qsizetype open = m_brackets.open;
    std::uint64_t inStringCarry = m_brackets.inString ? 1 : 0;
    std::uint64_t escapeCarry = m_brackets.escaped ? 1 : 0;
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i opener = _mm_set1_epi8('{'); // "[" and "{" differ only in the bit 0x20, as "]" and "}" do
    const __m128i closer = _mm_set1_epi8('}');
    struct Marks {
        std::uint64_t breaks = 0, quotes = 0, backslashes = 0, openers = 0, closers = 0;
    };
    auto bits = [](__m128i eq, int shift) {
        return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(eq))) << shift;
    };
    for (; to - i >= 64; i += 64) {
        __m128i v[4];
        Marks m;
        for (int k = 0; k < 4; ++k) {
            v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 16 * k));
            const __m128i folded = _mm_or_si128(v[k], caseBit);
            m.breaks |= bits(_mm_or_si128(_mm_cmpeq_epi8(v[k], lf), _mm_cmpeq_epi8(v[k], cr)), 16 * k);
            m.quotes |= bits(_mm_cmpeq_epi8(v[k], quote), 16 * k);
            m.openers |= bits(_mm_cmpeq_epi8(folded, opener), 16 * k);
            m.closers |= bits(_mm_cmpeq_epi8(folded, closer), 16 * k);
        }
        // Backslashes are rare in an export: one look for the whole step, and their marks only when it has some.
        const __m128i anyBackslash =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v[0], backslash), _mm_cmpeq_epi8(v[1], backslash)),
                         _mm_or_si128(_mm_cmpeq_epi8(v[2], backslash), _mm_cmpeq_epi8(v[3], backslash)));
        if ((_mm_movemask_epi8(anyBackslash) | escapeCarry) != 0) {
            for (int k = 0; k < 4; ++k)
                m.backslashes |= bits(_mm_cmpeq_epi8(v[k], backslash), 16 * k);
            m.quotes &= ~escapedBytes(m.backslashes, escapeCarry);
        }
        std::uint64_t inString = prefixXor(m.quotes) ^ (0 - inStringCarry);
        for (std::uint64_t rest = m.breaks; rest != 0; rest &= rest - 1) {
            const int at = std::countr_zero(rest);
            if ((inString >> at & 1) != 0) // a string left open ends with its line
                inString ^= ~std::uint64_t{0} << at;
            lineBreak(i + at);
        }
        // Brackets are sparse: counting their bits one by one costs less than a popcount without the instruction.
        for (std::uint64_t b = m.openers & ~inString; b != 0; b &= b - 1)
            ++open;
        for (std::uint64_t b = m.closers & ~inString; b != 0; b &= b - 1)
            --open;
        inStringCarry = inString >> 63;
    }
    m_brackets.open = open;
    m_brackets.inString = inStringCarry != 0;
    m_brackets.escaped = escapeCarry != 0;
#endif
    for (; i < to; ++i) {
        if (data[i] == '\n' || data[i] == '\r') {
            m_brackets.lineBreak();
            lineBreak(i);
        } else {
            m_brackets.byte(data[i]);
        }
    }
}

void JsonExport::endLastLine()
{
    const qsizetype size = m_bytes.size();
    if (size > 0 && (m_ends.empty() || afterBreak(m_ends.back()) < size))
        m_ends.push_back(size);
}

qsizetype JsonExport::firstOverClosedLine(char& closer) const
{
    BracketCount count;
    for (qsizetype j = 0; j < lineCount(); ++j) {
        for (const char c : line(j)) {
            count.byte(c);
            if (count.open < 0) {
                closer = c;
                return j;
            }
        }
        count.lineBreak();
    }
    return -1;
}

JsonExport LoadJsonFile(const QString& path)
{
    QFile file;
    QString reason;
    if (!OpenRegularFile(file, path, QIODevice::ReadOnly | QIODevice::Unbuffered, reason))
        throw FileError(QStringLiteral("Cannot open %1: %2").arg(path, reason));
    auto readError = [&] { return FileError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())); };
    // Read a piece at a time and find its line breaks while its bytes are still in the cache: the export is
    // larger than the cache, and a second trip through memory costs about as much as the read.
    constexpr qsizetype Piece = 256 * 1024;
    JsonExport e;
    const auto size = static_cast<qsizetype>(file.size());
    e.m_bytes = QByteArray(size, Qt::Uninitialized);
    e.m_ends.reserve(static_cast<std::size_t>(size / 16 + 1));
    qsizetype done = 0;
    while (done < size) {
        const qint64 n = file.read(e.m_bytes.data() + done, std::min(Piece, size - done));
        if (n < 0)
            throw readError();
        if (n == 0)
            break; // the file became shorter
        e.findBreaks(done, done + n);
        done += n;
    }
    e.m_bytes.truncate(done);
    // Whatever was added since the size was taken.
    const QByteArray rest = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw readError();
    if (!rest.isEmpty()) {
        e.m_bytes += rest;
        e.findBreaks(done, e.m_bytes.size());
    }
    e.endLastLine();
    return e;
}
