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
        qsizetype tail = 0;
        while (tail < size - pos && tail < lastSize && input[size - 1 - tail] == m_last[lastSize - 1 - tail])
            ++tail;
        qsizetype head = 0;
        while (head < pos && head < lastSize - tail && input[head] == m_last[head])
            ++head;
        QString entered;
        for (const QChar c : QStringView(input).sliced(head, size - tail - head)) {
            if (c.category() != QChar::Other_Control && (!m_windows1252 || Storable(c)))
                entered.append(c);
        }
        if (m_typed >= 0)
            entered.truncate(std::max<qsizetype>(0, std::max<qsizetype>(m_typed, lastSize) - head - tail));
        const QString result = input.left(head) + entered + input.right(tail);
        if (result == input)
            return Acceptable;
        // Nothing the user entered gets in: refusing the edit undoes it, and the box raises no change.
        if (result == m_last)
            return Invalid;
        input = result;
        pos = static_cast<int>(head + entered.size());
        return Acceptable;
    }

    QLineEdit* m_edit;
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
