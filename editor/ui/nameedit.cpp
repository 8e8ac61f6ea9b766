#include "editor/ui/nameedit.h"

#include "vault/text.h"

#include <QLineEdit>
#include <QValidator>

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

// QLineEdit's own maximum cuts text set by code as well, which would lose a loaded record's longer name.
// Validators judge only what the user enters. One validator holds both rules, since an edit has only one.
class NameValidator : public QValidator
{
public:
    explicit NameValidator(QLineEdit* edit) : QValidator(edit), m_last(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this, edit](const QString& text) {
            m_last = text;
            // Text set by code that only adds characters the record cannot hold is not undone by the
            // validator's verdict (only the user's edits are): drop them here.
            if (m_windows1252) {
                int pos = 0;
                const QString kept = StorablePart(text, pos);
                if (kept != text)
                    edit->setText(kept);
            }
        });
    }

    void setTyped(int typed) { m_typed = typed; }
    void setWindows1252() { m_windows1252 = true; }

    State validate(QString& input, int& pos) const override
    {
        if (m_windows1252) {
            const QString kept = StorablePart(input, pos);
            if (kept != input) {
                // Only such characters were typed: refuse the key, so that nothing changes.
                if (kept == m_last)
                    return Invalid;
                input = kept;
            }
        }
        if (m_typed >= 0 && input.size() > m_typed && input.size() > m_last.size())
            return Invalid;
        return Acceptable;
    }

private:
    int m_typed = -1;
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
    edit->setMaxLength(stored);
    ValidatorOf(edit)->setTyped(typed);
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
