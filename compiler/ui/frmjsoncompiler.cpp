/*
 * A dialog that takes an item export through two passes: load the JSON export and scan it into a
 * pre-compiled file, then convert a pre-compiled file into a vault. Each button opens only after
 * the step before it succeeds. m_busy, set by PassGuard, makes a click during a pass do nothing,
 * and a close asked for then waits in m_closePending until endPass. File choices, questions and
 * messages go through chooseFile, question, message and errorMessage. These take queued names and
 * answers from m_nextFileNames and m_nextAnswers, and record text in m_messages instead of showing
 * boxes when m_recordMessages is set.
 */
#include "compiler/ui/frmjsoncompiler.h"

#include "compiler/convert.h"
#include "vault/savefile.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <optional>

namespace
{
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, int width)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedWidth(width);
    return b;
}

QListWidget* makeList(QWidget* parent, const char* name)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// "Text|*.a|Other|*.b" as Qt's "Text (*.a);;Other (*.b)"; a text that already names its pattern keeps it.
QStringList qtFilters(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Example: "JSON Files (*.json)|*.json|All Files (*.*)|*.*" splits into four parts and gives
    // "JSON Files (*.json)" and "All Files (*)". The i + 1 bound skips a last part that has no
    // pattern after it.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // The pattern "*.*" means every file there, one without a dot too; here it would hide those, so it
        // becomes "*".
        const bool everyFile = parts[i + 1] == QLatin1String("*.*");
        const QString pattern = everyFile ? QStringLiteral("*") : parts[i + 1];
        QString label = parts[i];
        if (everyFile)
            label.replace(QLatin1String("(*.*)"), QLatin1String("(*)"));
        // A label without "(" gets its pattern added, so "Pre-compiled JSON vault|*.jsqmv" becomes
        // "Pre-compiled JSON vault (*.jsqmv)".
        out.append(label.contains(QLatin1Char('(')) ? label : QStringLiteral("%1 (%2)").arg(label, pattern));
    }
    return out;
}
} // namespace

FrmJSONCompiler::FrmJSONCompiler(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmJSONCompiler"));
    setWindowTitle(QStringLiteral("JSON Database Importer"));
    resize(706, 357);

    gbActionBox = new QGroupBox(QStringLiteral("Actions"), this);
    gbActionBox->setObjectName(QStringLiteral("gbActionBox"));
    gbActionBox->setFixedHeight(52);
    btnLoadJSON = makeButton(gbActionBox, "btnLoadJSON", QStringLiteral("Load JSON File"), 158);
    btnFirstParse = makeButton(gbActionBox, "btnFirstParse", QStringLiteral("Parse JSON..."), 180);
    btnConvertToQMVVault =
        makeButton(gbActionBox, "btnConvertToQMVVault", QStringLiteral("Convert to Vorlen Vault Format"), 220);
    txtLineCounter = new QLabel(QStringLiteral("Line Counter"), gbActionBox);
    txtLineCounter->setObjectName(QStringLiteral("txtLineCounter"));
    txtLineCounter->setMaximumWidth(142); // gives way first when the window is narrow
    txtLineCounter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* actions = new QHBoxLayout(gbActionBox);
    actions->setContentsMargins(4, 2, 4, 2);
    actions->setSpacing(4);
    actions->addWidget(btnLoadJSON);
    actions->addWidget(btnFirstParse);
    actions->addWidget(btnConvertToQMVVault);
    actions->addStretch(1);
    actions->addWidget(txtLineCounter);

    gbDatabaseInfo = new QGroupBox(QStringLiteral("Database Information"), this);
    gbDatabaseInfo->setObjectName(QStringLiteral("gbDatabaseInfo"));
    ChoiceBox = makeList(gbDatabaseInfo, "ChoiceBox");
    StatBox = makeList(gbDatabaseInfo, "StatBox");
    UtilBox = makeList(gbDatabaseInfo, "UtilBox");
    ChoiceBox->setFixedWidth(222);
    UtilBox->setFixedWidth(222);
    auto* lists = new QHBoxLayout(gbDatabaseInfo);
    lists->addWidget(ChoiceBox);
    lists->addWidget(StatBox, 1);
    lists->addWidget(UtilBox);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(gbActionBox);
    layout->addWidget(gbDatabaseInfo, 1);

    // At first only loading is possible. Parsing opens after a load, and converting opens after a
    // parse that completes.
    btnFirstParse->setEnabled(false);
    btnConvertToQMVVault->setEnabled(false);
    ChoiceBox->setEnabled(false);
    UtilBox->setEnabled(false);

    m_openJson = {QStringLiteral("OpenJSON"),
                  false,
                  QString(),
                  QStringLiteral("static_objects.json"),
                  QStringLiteral("json"),
                  QStringLiteral("JSON Files (*.json)|*.json|All Files (*.*)|*.*"),
                  true,
                  false};
    m_saveJsqmv = {QStringLiteral("SaveJSQMV"),
                   true,
                   QString(),
                   QStringLiteral("Precomp"),
                   QStringLiteral("jsqmv"),
                   QStringLiteral("Pre-compiled JSON vault|*.jsqmv"),
                   false,
                   true};
    m_openJsqmv = {QStringLiteral("OpenJSQMV"),
                   false,
                   QStringLiteral("Choose broadsword json vault conversion"),
                   QStringLiteral("Precomp"),
                   QStringLiteral("jsqmv"),
                   QStringLiteral("Pre-compiled JSON vault|*.jsqmv"),
                   true,
                   false};
    m_saveQmvVault = {QStringLiteral("SaveQMVVAULT"),
                      true,
                      QStringLiteral("Compile final vault file as?"),
                      QStringLiteral("Primary"),
                      QStringLiteral("qmvvault"),
                      QStringLiteral("Quillmoth Vorlen Vault File|*.qmvvault"),
                      false,
                      true};

    connect(btnLoadJSON, &QPushButton::clicked, this, &FrmJSONCompiler::btnLoadJSONClick);
    connect(btnFirstParse, &QPushButton::clicked, this, &FrmJSONCompiler::btnFirstParseClick);
    connect(btnConvertToQMVVault, &QPushButton::clicked, this, &FrmJSONCompiler::btnConvertToQMVVaultClick);
}

// Every request is appended to m_asked. An empty chosenFilter starts as the first Qt filter and
// comes back as the one the user picked.
bool FrmJSONCompiler::chooseFile(const FileDialogSetup& setup, QString& chosen, QString& chosenFilter)
{
    m_asked.append(setup);
    const QStringList filters = qtFilters(setup.Filter);
    if (chosenFilter.isEmpty())
        chosenFilter = filters.value(0);
    // A queued name is used in place of a dialog, and an empty one counts as a cancel.
    if (!m_nextFileNames.isEmpty()) {
        chosen = m_nextFileNames.takeFirst();
        return !chosen.isEmpty();
    }
    QFileDialog dialog(this, setup.Title);
    dialog.setAcceptMode(setup.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(setup.Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters(filters);
    if (setup.Save) {
        // The extension is added after the dialog (SavedFileName): Qt's own default suffix serves only names
        // without a dot, and its question before replacing a file would name the file before that.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        dialog.selectNameFilter(chosenFilter);
    } else {
        dialog.setDefaultSuffix(setup.DefaultSuffix);
    }
    dialog.selectFile(setup.FileName);
    // A cancel, or an accept with no file, returns false and leaves `chosen` as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    chosen = dialog.selectedFiles().constFirst();
    chosenFilter = dialog.selectedNameFilter();
    return !chosen.isEmpty();
}

// An open is one dialog. A save goes through ChooseSaveTarget with two callbacks: one shows
// chooseFile with the name it is given as the starting file, and the other allows replacing a path
// outright unless the setup's ConfirmOverwrite is set, in which case the user is asked.
QString FrmJSONCompiler::askFileName(const FileDialogSetup& setup)
{
    QString chosen;
    QString chosenFilter;
    if (!setup.Save)
        return chooseFile(setup, chosen, chosenFilter) ? chosen : QString();
    return ChooseSaveTarget(
        setup.FileName, qtFilters(setup.Filter).value(0), setup.DefaultSuffix,
        [&](const QString& selected, QString& chosen, QString& chosenFilter) {
            FileDialogSetup shown = setup;
            shown.FileName = selected;
            return chooseFile(shown, chosen, chosenFilter);
        },
        [&](const QString& path) {
            return !setup.ConfirmOverwrite || question(ReplaceFileQuestion(path), ReplaceFileCaption);
        });
}

// In recording mode the question is logged as caption|text and gets the next queued answer. With
// no answer queued, qFatal stops the program, so an unexpected question cannot pass unnoticed. On
// screen, No is the default button.
bool FrmJSONCompiler::question(const QString& text, const QString& caption)
{
    if (m_recordMessages) {
        m_messages.append(caption + QLatin1Char('|') + text);
        if (m_nextAnswers.isEmpty())
            qFatal("A question was asked that no test answered: %s", qPrintable(text));
        return m_nextAnswers.takeFirst() == QMessageBox::Yes;
    }
    return QMessageBox::question(this, caption, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

void FrmJSONCompiler::message(const QString& text, const QString& caption)
{
    // An empty caption falls back to the application's display name, so recorded and shown
    // messages carry the same title.
    const QString title = caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
    if (m_recordMessages) {
        m_messages.append(title + QLatin1Char('|') + text);
        return;
    }
    QMessageBox::information(this, title, text);
}

void FrmJSONCompiler::errorMessage(const QString& text)
{
    if (m_recordMessages) {
        m_messages.append(QGuiApplication::applicationDisplayName() + QLatin1Char('|') + text);
        return;
    }
    QMessageBox::critical(this, QGuiApplication::applicationDisplayName(), text);
}

void FrmJSONCompiler::pumpEvents()
{
    // m_eventPump, when set, takes the place of Qt's event processing while a pass runs.
    if (m_eventPump)
        m_eventPump();
    else
        QCoreApplication::processEvents();
}

// Clears the busy flag, then carries out a close that reject held back. With m_busy now false,
// reject runs FormClose and closes the dialog.
void FrmJSONCompiler::endPass()
{
    m_busy = false;
    if (m_closePending) {
        m_closePending = false;
        reject();
    }
}

namespace
{
// Holds a pass's busy flag and a list's suspended updates; whatever ends the pass, an error of any kind
// included, the list draws again and the pass ends, so the window can close.
class PassGuard
{
public:
    // Setting the flag first makes every click handler and reject see the pass as running, and the
    // list stops repainting while lines are added.
    PassGuard(bool& busy, QListWidget* list, std::function<void()> end) : m_list(list), m_end(std::move(end))
    {
        busy = true;
        m_list->setUpdatesEnabled(false);
    }
    // Runs on every way out of the handler, a return or an exception alike, and the end function
    // decides what the window does next.
    ~PassGuard()
    {
        m_list->setUpdatesEnabled(true);
        m_end();
    }
    PassGuard(const PassGuard&) = delete;
    PassGuard& operator=(const PassGuard&) = delete;

private:
    QListWidget* m_list;
    std::function<void()> m_end;
};
} // namespace

void FrmJSONCompiler::btnLoadJSONClick()
{
    if (m_busy)
        return;
    // A second load is refused while an export is held. Only exportRefused and FormClose clear
    // m_jsonLoaded.
    if (m_jsonLoaded) {
        message(QStringLiteral("File already loaded"));
        return;
    }
    const QString fileName = askFileName(m_openJson);
    if (fileName.isEmpty())
        return;
    // Both members change only after LoadJsonFile returns, so a failed load leaves the earlier
    // state in place.
    try {
        m_jsonLines = LoadJsonFile(fileName);
        m_jsonFileName = fileName;
    } catch (const FileError& e) {
        errorMessage(e.message());
        return;
    }
    message(QStringLiteral("JSON Database File loaded"));
    txtLineCounter->setText(QString::number(m_jsonLines.lineCount()));
    m_jsonLoaded = true;
    btnFirstParse->setEnabled(true);
    btnLoadJSON->setEnabled(false);
}

void FrmJSONCompiler::exportRefused(const QString& text)
{
    // A malformed export would fail the same way again, so the pass starts over from a fresh load of the mended
    // export.
    m_jsonLines = JsonExport();
    m_jsonLoaded = false;
    btnFirstParse->setEnabled(false);
    btnLoadJSON->setEnabled(true);
    // The controls change before the message, so the window is already back at its loading step
    // while the error is shown.
    errorMessage(text);
}

void FrmJSONCompiler::btnFirstParseClick()
{
    if (m_busy)
        return;
    // Without an export, converting is closed as well.
    if (!m_jsonLoaded) {
        message(QStringLiteral("File not loaded"));
        btnConvertToQMVVault->setEnabled(false);
        return;
    }
    const QString fileName = askFileName(m_saveJsqmv);
    if (fileName.isEmpty())
        return;

    // The export's own checks come before the output's save file is made; both come before any control changes,
    // so that a refused output leaves the window as it was.
    std::optional<PrecompOutput> output;
    try {
        // An ExportError drops the loaded export through exportRefused, while a FileError only
        // reports and keeps the export loaded.
        output.emplace(m_jsonLines, m_jsonFileName, fileName);
    } catch (const ExportError& e) {
        exportRefused(e.message());
        return;
    } catch (const FileError& e) {
        errorMessage(e.message());
        return;
    }

    // Whatever ends the pass, an error of any kind included, "Parse JSON..." is usable again while the export
    // is loaded: only a refused export is dropped.
    PassGuard pass(m_busy, ChoiceBox, [this] {
        // m_jsonLoaded is false here only after exportRefused ran in this pass, so a refused
        // export leaves the button disabled.
        btnFirstParse->setEnabled(m_jsonLoaded);
        endPass();
    });
    btnFirstParse->setEnabled(false);
    ChoiceBox->clear();
    StatBox->clear();
    m_openJsqmv.FileName = fileName;

    ScanHooks hooks;
    hooks.pumpEvents = [this] { pumpEvents(); };
    hooks.warning = [this](const QString& caption, const QString& text) { message(text, caption); };
    // Each kept record adds its line to ChoiceBox as the scan goes, and warnings show as messages
    // during the pass.
    hooks.kept = [this](const PrecompBlock& p) { ChoiceBox->addItem(ChoiceLine(p)); };
    try {
        PreconvertToFile(*output, hooks);
    } catch (const ExportError& e) {
        // Drawing resumes before the error box appears, so the list shows what was added so far
        // behind it.
        ChoiceBox->setUpdatesEnabled(true);
        exportRefused(e.message());
        return;
    } catch (const FileError& e) {
        // A write that failed (a full disk): the export is sound, and "Parse JSON..." runs it again.
        ChoiceBox->setUpdatesEnabled(true);
        errorMessage(e.message());
        return;
    }
    ChoiceBox->setUpdatesEnabled(true);
    ChoiceBox->setEnabled(true);
    message(QStringLiteral("JSON File Pre-convert complete"));
    // Converting opens only after a parse that completed.
    btnConvertToQMVVault->setEnabled(true);
}

void FrmJSONCompiler::btnConvertToQMVVaultClick()
{
    if (m_busy)
        return;
    // The open dialog starts at the name the last parse wrote, which was stored in
    // m_openJsqmv.FileName.
    const QString precompName = askFileName(m_openJsqmv);
    if (precompName.isEmpty())
        return;
    // Cancelling either dialog returns before anything has changed.
    const QString vaultName = askFileName(m_saveQmvVault);
    if (vaultName.isEmpty())
        return;

    // Both files are opened or checked before any control changes, so that a refused one leaves the window as
    // it was.
    std::optional<PrecompConversion> conversion;
    try {
        conversion.emplace(precompName, vaultName);
    } catch (const FileError& e) {
        errorMessage(e.message());
        return;
    }

    // The three lists are reopened only when the conversion succeeds, so after a FileError they
    // stay disabled.
    ChoiceBox->setEnabled(false);
    StatBox->setEnabled(false);
    UtilBox->setEnabled(false);
    PassGuard pass(m_busy, StatBox, [this] { endPass(); });
    StatBox->clear();
    try {
        // run is given the event pump to call as it works and returns the lines that fill StatBox.
        StatBox->addItems(conversion->run([this] { pumpEvents(); }));
    } catch (const FileError& e) {
        StatBox->setUpdatesEnabled(true);
        errorMessage(e.message());
        return;
    }
    StatBox->setUpdatesEnabled(true);
    StatBox->setEnabled(true);
    ChoiceBox->setEnabled(true);
    UtilBox->setEnabled(true);
    message(QStringLiteral("Final Vault File Written..."));
}

// Drops a loaded export and returns to the loading step. The lists keep their contents.
void FrmJSONCompiler::FormClose()
{
    if (m_jsonLoaded)
        m_jsonLines = JsonExport();
    m_jsonLoaded = false;
    // The export is gone, so loading one is the way on: a second export can be compiled in the same run.
    btnLoadJSON->setEnabled(true);
}

// Escape and the window's close button both come here. During a pass the close is only noted, and
// endPass carries it out once the pass ends.
void FrmJSONCompiler::reject()
{
    if (m_busy) {
        m_closePending = true;
        return;
    }
    FormClose();
    QDialog::reject();
}
