#include "editor/ui/nameedit.h"

#include "vault/text.h"

#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace
{

bool Storable(QChar c)
{
    const QChar one[1] = {c};
    return FromCp1252(ToCp1252(QStringView(one, 1))) == QStringView(one, 1);
}

// Drops what Windows-1252 cannot store; moves `pos` back by the characters dropped before it.
QString StorablePart(const QString& text, int& pos)
{
    QString kept;
    kept.reserve(text.size());
    int newPos = pos;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (Storable(text[i]))
            kept.append(text[i]);
        else if (i < pos)
            --newPos;
    }
    pos = newPos;
    return kept;
}

// QLineEdit's own maximum cuts text set by code as well, which would lose a loaded record's longer name, and
// it cuts a paste before the characters that a name drops are gone. One validator holds all the rules, since
// an edit has only one.
class NameValidator : public QValidator
{
public:
    explicit NameValidator(QLineEdit* edit) : QValidator(edit), m_edit(edit), m_last(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_last = text; });
        // The edit asks after it has changed its text; what the user replaced is the selection (or the cursor)
        // as it stood before. Both signals come after each change, so this holds the state before the next.
        connect(edit, &QLineEdit::selectionChanged, this, &NameValidator::Track);
        connect(edit, &QLineEdit::cursorPositionChanged, this, &NameValidator::Track);
        Track();
    }

    void setLimits(int typed, int stored)
    {
        m_typed = typed;
        m_stored = stored;
    }
    void setWindows1252() { m_windows1252 = true; }

    State validate(QString& input, int& pos) const override
    {
        if (input == m_last)
            return Acceptable;
        // The edit asks about text set by code too. setText clears the modified flag and the undo history, so
        // only the user's own edits (typing, pasting, insert) arrive with the flag set and nothing to redo; an
        // undo or redo only goes back to a text the box has held.
        if (!m_edit->isModified() || m_edit->isRedoAvailable())
            return FromCode(input, pos);
        return FromUser(input, pos);
    }

private:
    State FromCode(QString& input, int& pos) const
    {
        if (m_windows1252)
            input = StorablePart(input, pos);
        if (m_stored >= 0 && input.size() > m_stored)
            input.truncate(m_stored);
        pos = std::min(pos, static_cast<int>(input.size()));
        return Acceptable;
    }

    // The user replaced one stretch of the old text (an empty one for a plain insert) with what they entered,
    // and the cursor stands at the end of it. Only that entry is sifted and cut, so that a paste of a long
    // name keeps its first characters instead of being refused whole.
    State FromUser(QString& input, int& pos) const
    {
        const qsizetype size = input.size();
        const qsizetype lastSize = m_last.size();
        qsizetype head = 0;
        qsizetype tail = 0;
        if (!ReplacedSelection(input, pos, head, tail)) {
            // A deletion, or an edit elsewhere (a drop): what the old and new text share at either end.
            while (tail < size - pos && tail < lastSize && input[size - 1 - tail] == m_last[lastSize - 1 - tail])
                ++tail;
            while (head < pos && head < lastSize - tail && input[head] == m_last[head])
                ++head;
        }
        QString entered;
        for (const QChar c : QStringView(input).sliced(head, size - tail - head)) {
            if (!IsControlCharacter(c) && (!m_windows1252 || Storable(c)))
                entered.append(c);
        }
        // What is kept of a longer text that code set may stay, but nothing entered takes the box past the
        // typing limit: a paste over the whole of a loaded long name is cut there, as any paste is.
        const qsizetype sifted = entered.size();
        if (m_typed >= 0)
            entered.truncate(std::max<qsizetype>(0, m_typed - head - tail));
        const QString result = input.left(head) + entered + input.right(tail);
        if (result == input)
            return Acceptable;
        // Nothing the user entered gets in: refusing the edit undoes it, and the box raises no change. Where
        // the limit left no room for any of it, the text it would have replaced stays too.
        if (result == m_last || (sifted > 0 && entered.isEmpty()))
            return Invalid;
        input = result;
        pos = static_cast<int>(head + entered.size());
        return Acceptable;
    }

    void Track()
    {
        const bool selected = m_edit->hasSelectedText();
        m_from = selected ? m_edit->selectionStart() : m_edit->cursorPosition();
        m_to = m_from + (selected ? m_edit->selectionLength() : 0);
    }

    // Whether the edit replaced the selection (or inserted at the cursor) as it stood before: the old text's
    // parts before and after it stand unchanged around the entry, which ends at the cursor. Then the entry is
    // all between them, also where it begins or ends like the text it replaced.
    bool ReplacedSelection(const QString& input, int pos, qsizetype& head, qsizetype& tail) const
    {
        const qsizetype lastSize = m_last.size();
        if (m_from < 0 || m_from > m_to || m_to > lastSize)
            return false;
        const qsizetype h = m_from;
        const qsizetype t = lastSize - m_to;
        if (h + t > input.size() || pos != input.size() - t ||
            QStringView(input).first(h) != QStringView(m_last).first(h) ||
            QStringView(input).last(t) != QStringView(m_last).last(t))
            return false;
        head = h;
        tail = t;
        return true;
    }

    QLineEdit* m_edit;
    qsizetype m_from = 0;
    qsizetype m_to = 0;
    int m_typed = -1;
    int m_stored = -1;
    bool m_windows1252 = false;
    QString m_last;
};

NameValidator* ValidatorOf(QLineEdit* edit)
{
    if (auto* own = dynamic_cast<NameValidator*>(const_cast<QValidator*>(edit->validator())))
        return own;
    auto* validator = new NameValidator(edit);
    edit->setValidator(validator);
    return validator;
}

} // namespace

void LimitTypedLength(QLineEdit* edit, int typed, int stored)
{
    ValidatorOf(edit)->setLimits(typed, stored);
    // What the box shows already.
    if (stored >= 0 && edit->text().size() > stored)
        edit->setText(edit->text().left(stored));
}

void RestrictToWindows1252(QLineEdit* edit)
{
    NameValidator* validator = ValidatorOf(edit);
    validator->setWindows1252();
    // What the box shows already.
    int pos = 0;
    const QString kept = StorablePart(edit->text(), pos);
    if (kept != edit->text())
        edit->setText(kept);
}
