// Every dialog the window opens goes through here, so that tests can answer it without a window:
// queue the next answer or file name, then read back what was asked. Message texts are shown (and recorded)
// shortened for display, so that a path of any length lays out quickly.
#pragma once

#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace dialogs
{

struct Asked {
    QString caption;
    QString text;
};

// Test hooks. A queued answer or file name is used by the next dialog instead of showing it; an empty
// file name stands for a cancelled file dialog. A save dialog takes a queued name as chosen under its first
// filter, and what follows the choice (the extension, the question before replacing a file) runs as for a
// typed one.
void QueueAnswer(QMessageBox::StandardButton answer);
void QueueFileName(const QString& path);
// Every message dialog shown or answered so far, oldest first; the file names that file dialogs proposed.
const QList<Asked>& AskedSoFar();
const QStringList& ProposedFileNames();
void ResetHooks();
bool HooksEmpty();
// Tests set this so that a dialog nobody answered ends the test run instead of waiting for a click.
void SetAnswersRequired(bool required);

// A question with the given buttons; closing it without an answer returns defaultButton's opposite
// (QMessageBox::NoButton), which callers treat as No.
QMessageBox::StandardButton Ask(QWidget* parent, const QString& caption, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);
void Inform(QWidget* parent, const QString& caption, const QString& text);
// Empty when cancelled.
QString OpenFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix);
// The file to write, empty when cancelled. The proposal, and the name chosen under a filter that lists
// "*.<defaultSuffix>", carry that extension (see SavedFileName); the name chosen under any other filter is
// written as it is. An existing file is replaced only when the player answers Yes to the question that names
// it; No shows the dialog again with that name.
QString SaveFileName(QWidget* parent, const QString& filter, const QString& defaultSuffix, const QString& proposedName,
                     const QString& title = QString());

// The error report: shows the message and asks whether to continue or to end the program.
// Returns true to continue; only the Quit button ends the program (Esc and closing the dialog continue).
bool ReportError(const QString& message);

} // namespace dialogs
