/*
 * Shortens text in two passes. ShortenedForDisplay splits the text at each whitespace character,
 * keeps those characters, and hands every run between them to AppendRun. Runs longer than 120
 * become 59 characters, "...", then 59 more: a 200-character run becomes 121. CappedForDisplay
 * then limits the whole result.
 */
#include "editor/shorttext.h"

namespace
{

constexpr qsizetype LongestRun = 120;
constexpr qsizetype RunKept = 59;
constexpr qsizetype LongestText = 2000;
constexpr qsizetype TextHead = 1400;
constexpr qsizetype TextTail = 500;
const QString Gap = QStringLiteral("...");

void AppendRun(QString& out, QStringView run)
{
    if (run.size() <= LongestRun) {
        out += run;
        return;
    }
    out += run.first(RunKept);
    out += Gap;
    out += run.last(RunKept);
}

} // namespace

QString ShortenedForDisplay(const QString& text)
{
    QString out;
    out.reserve(qMin(text.size(), LongestText + Gap.size()));
    const QStringView all(text);
    qsizetype start = 0;
    // The pass at `i == size` acts as a last separator, so the final run is appended too.
    for (qsizetype i = 0; i <= all.size(); ++i) {
        if (i < all.size() && !all[i].isSpace())
            continue;
        AppendRun(out, all.sliced(start, i - start));
        if (i < all.size())
            out += all[i];
        start = i + 1;
    }
    return CappedForDisplay(out);
}

QString CappedForDisplay(const QString& text)
{
    if (text.size() <= LongestText)
        return text;
    return text.first(TextHead) + Gap + text.last(TextTail);
}
