// The developer's window that rebuilds a vault from the publisher's JSON item export in three steps: load
// the export, pre-convert it into a pre-compiled JSON vault, convert that into a sorted vault file.
#pragma once

#include "compiler/jsonscan.h"

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

class FrmJSONCompiler : public QDialog
{
    Q_OBJECT
public:
    explicit FrmJSONCompiler(QWidget* parent = nullptr);

    // What one of the window's file dialogs asks; the filter is in the "Text|*.ext|..." form.
    struct FileDialogSetup {
        QString Name;
        bool Save = false;
        QString Title; // empty: the platform's own title
        QString FileName;
        QString DefaultSuffix;
        QString Filter;
        bool MustExist = false;
        bool ConfirmOverwrite = false; // asked for the name with its extension, after the dialog
    };
    const FileDialogSetup& openJsonDialog() const { return m_openJson; }
    const FileDialogSetup& saveJsqmvDialog() const { return m_saveJsqmv; }
    const FileDialogSetup& openJsqmvDialog() const { return m_openJsqmv; }
    const FileDialogSetup& saveQmvVaultDialog() const { return m_saveQmvVault; }

    // Test hooks. A queued file name answers the next file dialog instead of showing it (an empty name is a
    // cancel); a save dialog's name then gets its extension and question as a typed one does. With messages
    // recorded, message boxes and questions are kept as "caption|text" instead of shown; a question takes the
    // next queued answer, and one that none answers ends the run instead of waiting for a click.
    void queueFileName(const QString& fileName) { m_nextFileNames.append(fileName); }
    void queueAnswer(QMessageBox::StandardButton answer) { m_nextAnswers.append(answer); }
    void setRecordMessages(bool on) { m_recordMessages = on; }
    const QStringList& messages() const { return m_messages; }
    void clearMessages() { m_messages.clear(); }
    // The dialogs asked for, with the file name each one proposed.
    const QList<FileDialogSetup>& askedDialogs() const { return m_asked; }
    // Runs in place of the event pump of a pass (once per item of a pre-conversion, once in a conversion).
    void setEventPump(std::function<void()> pump) { m_eventPump = std::move(pump); }
    bool jsonLoaded() const { return m_jsonLoaded; }
    bool busy() const { return m_busy; }

public slots:
    void btnLoadJSONClick();
    void btnFirstParseClick();
    void btnConvertToQMVVaultClick();
    // Closing hides the window, keeping its lists and button states, releases the loaded export and enables
    // "Load JSON File" for the next one; a close asked for during a pass waits for it.
    void reject() override;

private:
    void FormClose();
    QString askFileName(const FileDialogSetup& setup);
    // One showing of a file dialog: the name chosen and the name filter it was chosen under, or false.
    bool chooseFile(const FileDialogSetup& setup, QString& chosen, QString& chosenFilter);
    // A Yes/No question whose default is No; true for Yes.
    bool question(const QString& text, const QString& caption);
    void message(const QString& text, const QString& caption = QString());
    void errorMessage(const QString& text);
    // Drops the export after a fault of its own and shows `text`: the next step is a fresh load.
    void exportRefused(const QString& text);
    void pumpEvents();
    void endPass();

    QGroupBox* gbActionBox;
    QPushButton* btnLoadJSON;
    QPushButton* btnFirstParse;
    QPushButton* btnConvertToQMVVault;
    QLabel* txtLineCounter;
    QGroupBox* gbDatabaseInfo;
    QListWidget* ChoiceBox;
    QListWidget* StatBox;
    QListWidget* UtilBox;

    FileDialogSetup m_openJson;
    FileDialogSetup m_saveJsqmv;
    FileDialogSetup m_openJsqmv;
    FileDialogSetup m_saveQmvVault;

    JsonExport m_jsonLines;
    QString m_jsonFileName;
    bool m_jsonLoaded = false;
    bool m_busy = false;         // a pass owns the lines and its files
    bool m_closePending = false; // a close arrived during a pass

    QStringList m_nextFileNames;
    QList<QMessageBox::StandardButton> m_nextAnswers;
    bool m_recordMessages = false;
    QStringList m_messages;
    QList<FileDialogSetup> m_asked;
    std::function<void()> m_eventPump;
};
