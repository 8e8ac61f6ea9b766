// Answers the real file dialogs a test opens, as a player does: the tests' queued file names pass the dialog
// over, and with it whatever the dialog itself does to a name. Each answer runs on the next file dialog shown
// and must end it. Any other modal window (a question nobody expected, such as a dialog's own question before
// replacing a file) and a dialog still open when the time is up are closed and kept as the failure, so that a
// test never waits for a click.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

class FileDialogAnswers : public QObject
{
public:
    using Answer = std::function<void(QFileDialog&)>;

    explicit FileDialogAnswers(QList<Answer> answers, int timeoutMs = 20000)
        : m_answers(std::move(answers)), m_timeoutMs(timeoutMs)
    {
        connect(&m_poll, &QTimer::timeout, this, &FileDialogAnswers::poll);
        m_poll.start(10);
        m_clock.start();
    }

    // Empty when every answer was given and nothing else showed up.
    QString failure() const
    {
        if (!m_failure.isEmpty())
            return m_failure;
        return m_answers.isEmpty() ? QString() : QStringLiteral("%1 file dialog(s) never shown").arg(m_answers.size());
    }

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (m_clock.hasExpired(m_timeoutMs)) {
            end(modal, QStringLiteral("a dialog was still open when the time was up: ") + modal->windowTitle());
        } else if (dialog && dialog->property("answered").toBool()) {
            // Answered, and not ended yet. A dialog made anew may take the place of the last one: the mark tells
            // them apart.
        } else if (!dialog || m_answers.isEmpty()) {
            const auto* box = qobject_cast<QMessageBox*>(modal);
            end(modal, QStringLiteral("a dialog nobody expected: ") + (box ? box->text() : modal->windowTitle()));
        } else {
            dialog->setProperty("answered", true);
            // Run apart from this poll: a window the answer opens and waits on (a question) is polled meanwhile.
            QTimer::singleShot(0, this, [answer = m_answers.takeFirst(), dialog = QPointer<QFileDialog>(dialog)] {
                if (dialog)
                    answer(*dialog);
            });
        }
    }

    void end(QWidget* modal, const QString& why)
    {
        if (m_failure.isEmpty())
            m_failure = why;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }

    QList<Answer> m_answers;
    int m_timeoutMs;
    QTimer m_poll;
    QElapsedTimer m_clock;
    QString m_failure;
};

inline QLineEdit* FileNameBox(QFileDialog& dialog)
{
    return dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

// In `folder`, picks `filter` (when given) in the dialog's file type box by keyboard, types `name` into its
// name box and clicks its Save button.
// The steps of a player's answer, one by one.
inline void OpenFolder(QFileDialog& dialog, const QString& folder)
{
    // The name box keeps the list's selection to the name typed only while it has the focus.
    dialog.activateWindow();
    if (!QTest::qWaitFor([&dialog] { return QApplication::activeWindow() == &dialog; }))
        qWarning("the file dialog did not become the active window");
    dialog.setDirectory(folder);
}

inline void PickFilter(QFileDialog& dialog, const QString& filter)
{
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    for (int i = 0; types && i < types->count() && types->currentText() != filter; ++i)
        QTest::keyClick(types, Qt::Key_Down);
}

inline void TypeName(QFileDialog& dialog, const QString& name)
{
    QLineEdit* box = FileNameBox(dialog);
    box->setFocus();
    // Typed over the selected name: an emptied box would select the folder itself, and the dialog return it.
    box->selectAll();
    QTest::keyClicks(box, name);
    // The name box offers the names it matches in a popup list, which would take the click.
    if (QCompleter* completer = box->completer(); completer && completer->popup()->isVisible())
        completer->popup()->hide();
}

inline void ClickSave(QFileDialog& dialog)
{
    auto* save = dialog.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Save);
    QTest::mouseClick(save, Qt::LeftButton);
}

inline void TypeFileName(QFileDialog& dialog, const QString& folder, const QString& name,
                         const QString& filter = QString())
{
    OpenFolder(dialog, folder);
    if (!filter.isEmpty())
        PickFilter(dialog, filter);
    TypeName(dialog, name);
    ClickSave(dialog);
}
