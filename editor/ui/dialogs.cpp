#include "editor/ui/dialogs.h"

#include "editor/shorttext.h"
#include "vault/savefile.h"

#include <QApplication>
#include <QFileDialog>
#include <QPushButton>
#include <QQueue>

namespace dialogs
{
namespace
{

QQueue<QMessageBox::StandardButton>& Answers()
{
    static QQueue<QMessageBox::StandardButton> answers;
    return answers;
}

QQueue<QString>& FileNames()
{
    static QQueue<QString> names;
    return names;
}

QList<Asked>& AskedList()
{
    static QList<Asked> asked;
    return asked;
}

QStringList& Proposed()
{
    static QStringList proposed;
    return proposed;
}

bool g_answersRequired = false;

void CheckUnanswered(const QString& what)
{
    if (g_answersRequired)
        qFatal("A dialog was shown that no test answered: %s", qPrintable(what));
}

QString RunOpenDialog(QWidget* parent, const QString& filter, const QString& defaultSuffix)
{
    Proposed().append(QString());
    if (!FileNames().isEmpty())
        return FileNames().dequeue();
    CheckUnanswered(QStringLiteral("file dialog"));
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

// One showing of a save dialog with `selected` as its name and `chosenFilter` as its name filter (the first when
// empty): the name the player chose and the name filter it was chosen under, or false when cancelled. A queued
// name stands for a choice under the filter the dialog opens with.
bool ChooseSaveFile(QWidget* parent, const QString& filter, const QString& selected, const QString& title,
                    QString& chosen, QString& chosenFilter)
{
    Proposed().append(selected);
    if (chosenFilter.isEmpty())
        chosenFilter = filter.section(QStringLiteral(";;"), 0, 0);
    if (!FileNames().isEmpty()) {
        chosen = FileNames().dequeue();
        return !chosen.isEmpty();
    }
    CheckUnanswered(QStringLiteral("file dialog"));
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The extension is added after the dialog (SavedFileName): Qt's own default suffix serves only names without
    // a dot, under any filter, and its question before replacing a file would name the file before that.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // Shown again after a "No", the dialog keeps the filter the name was chosen under, which tells what is written.
    dialog.selectNameFilter(chosenFilter);
    dialog.selectFile(selected);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = dialog.selectedFiles().constFirst();
    chosenFilter = dialog.selectedNameFilter();
    return !chosen.isEmpty();
}

} // namespace

void QueueAnswer(QMessageBox::StandardButton answer)
{
    Answers().enqueue(answer);
}

void QueueFileName(const QString& path)
{
    FileNames().enqueue(path);
}

const QList<Asked>& AskedSoFar()
{
    return AskedList();
}

const QStringList& ProposedFileNames()
{
    return Proposed();
}

void ResetHooks()
{
    Answers().clear();
    FileNames().clear();
    AskedList().clear();
    Proposed().clear();
}

void SetAnswersRequired(bool required)
{
    g_answersRequired = required;
}

bool HooksEmpty()
{
    return Answers().isEmpty() && FileNames().isEmpty();
}

QMessageBox::StandardButton Ask(QWidget* parent, const QString& caption, const QString& question,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    const QString text = ShortenedForDisplay(question);
    AskedList().append({caption, text});
    if (!Answers().isEmpty())
        return Answers().dequeue();
    CheckUnanswered(caption + QStringLiteral(": ") + text);
    QMessageBox box(QMessageBox::Question, caption, text, buttons, parent);
    box.setDefaultButton(defaultButton);
    if (QAbstractButton* yes = box.button(QMessageBox::Yes))
        yes->setText(QObject::tr("&Yes"));
    if (QAbstractButton* no = box.button(QMessageBox::No))
        no->setText(QObject::tr("&No"));
    box.exec();
    return box.standardButton(box.clickedButton());
}

void Inform(QWidget* parent, const QString& caption, const QString& information)
{
    const QString text = ShortenedForDisplay(information);
    AskedList().append({caption, text});
    if (!Answers().isEmpty()) {
        Answers().dequeue();
        return;
    }
    CheckUnanswered(caption + QStringLiteral(": ") + text);
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

QString OpenFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix)
{
    return RunOpenDialog(parent, filter, defaultSuffix);
}

QString SaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix, const QString& proposedName,
                     const QString& title)
{
    return ChooseSaveTarget(
        proposedName, filter.section(QStringLiteral(";;"), 0, 0), defaultSuffix,
        [&](const QString& selected, QString& chosen, QString& chosenFilter) {
            return ChooseSaveFile(parent, filter, selected, title, chosen, chosenFilter);
        },
        [&](const QString& path) {
            return Ask(parent, ReplaceFileCaption, ReplaceFileQuestion(path), QMessageBox::Yes | QMessageBox::No,
                       QMessageBox::No) == QMessageBox::Yes;
        });
}

bool ReportError(const QString& error)
{
    const QString caption = QApplication::applicationName();
    const QString message = ShortenedForDisplay(error);
    AskedList().append({caption, message});
    QMessageBox::StandardButton answer;
    if (!Answers().isEmpty()) {
        answer = Answers().dequeue();
    } else {
        CheckUnanswered(caption + QStringLiteral(": ") + message);
        QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok | QMessageBox::Abort,
                        QApplication::activeWindow());
        box.setInformativeText(QObject::tr("Continue keeps the program running; Quit ends it."));
        box.button(QMessageBox::Ok)->setText(QObject::tr("&Continue"));
        box.button(QMessageBox::Abort)->setText(QObject::tr("&Quit"));
        box.setDefaultButton(QMessageBox::Ok);
        // Esc and the window's close button must not end the program with unsaved work: only a click on
        // Quit quits. Without this, Qt gives both to Quit, the button of the reject role.
        box.setEscapeButton(box.button(QMessageBox::Ok));
        box.exec();
        answer = box.standardButton(box.clickedButton());
    }
    return answer != QMessageBox::Abort;
}

} // namespace dialogs
