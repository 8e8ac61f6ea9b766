#include "editor/ui/nameedit.h"

#include <QLineEdit>
#include <QValidator>

namespace
{

// QLineEdit's own maximum cuts text set by code as well, which would lose a loaded template's longer name.
// Validators judge only what the user enters.
class TypedLengthValidator : public QValidator
{
public:
    TypedLengthValidator(QLineEdit* edit, int typed) : QValidator(edit), m_typed(typed), m_last(edit->text())
    {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { m_last = text; });
    }
    State validate(QString& input, int&) const override
    {
        return input.size() > m_typed && input.size() > m_last.size() ? Invalid : Acceptable;
    }

private:
    int m_typed;
    QString m_last;
};

} // namespace

void LimitTypedLength(QLineEdit* edit, int typed, int stored)
{
    edit->setMaxLength(stored);
    edit->setValidator(new TypedLengthValidator(edit, typed));
}
