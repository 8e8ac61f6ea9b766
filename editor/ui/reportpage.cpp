/*
 * Builds the report page and runs its buttons. A refresh turns the current template, the last
 * stats rows and caps, and the overview row texts into one block of text in ReportBox. Copy, save
 * and the two web buttons all work from whatever that box holds at the time. All five buttons
 * reach their handlers through Guarded, and the two web buttons chain into the copy handler after
 * asking the desktop to open their address.
 */
#include "editor/ui/reportpage.h"

#include "editor/buildlinks.h"
#include "editor/overview.h"
#include "editor/report.h"
#include "editor/ui/application.h"
#include "editor/ui/dialogs.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QUrl>
#include <QVBoxLayout>

namespace
{

// Makes a push button carrying an object name; the parent takes ownership through Qt's object
// tree, so the page deletes it.
QPushButton* Button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

} // namespace

ReportPage::ReportPage(EditorHost& host, QWidget* parent)
    : EditorPage(QStringLiteral("tReport"), host, parent),
      cbReportDetails(new DropDownList(QStringLiteral("cbReportDetails"), this)),
      cbReportEditing(new QCheckBox(tr("Prevent report editing"), this)), ReportBox(new QPlainTextEdit(this)),
      bHerald(Button(QStringLiteral("bHerald"), tr("Broadsword's Official Forum"), this)),
      bPasteBin(Button(QStringLiteral("bPasteBin"), tr("Paste.bin"), this)),
      bRepRefresh(Button(QStringLiteral("bRepRefresh"), tr("Refresh &Report"), this)),
      bRepCopy(Button(QStringLiteral("bRepCopy"), tr("&Copy to Clipboard"), this)),
      bSaveReport(Button(QStringLiteral("bSaveReport"), tr("Save Report as Te&xt"), this))
{
    // One line per entry of ReportKindNames, in order, so the list's item index is the report kind
    // that BuildTemplateReport receives on refresh.
    QStringList kinds;
    for (const char* name : ReportKindNames)
        kinds.append(QString::fromLatin1(name));
    cbReportDetails->setLines(kinds);
    SetLongHint(cbReportDetails, tr("Chooses the format the report will take when generated."));
    cbReportEditing->setObjectName(QStringLiteral("cbReportEditing"));
    cbReportEditing->setChecked(true);
    SetLongHint(cbReportEditing, tr("This enables/disables the ability to manually edit the report."));
    SetLongHint(bRepRefresh, tr("Note that any edits will be lost!"));
    ReportBox->setObjectName(QStringLiteral("ReportBox"));
    // Starts read-only, in step with cbReportEditing starting checked under its "Prevent report
    // editing" caption.
    ReportBox->setReadOnly(true);
    ReportBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A memo with only a vertical scroll bar wraps its long lines.
    ReportBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ReportBox->setTabChangesFocus(false);

    auto* web = new QHBoxLayout;
    web->addWidget(bHerald);
    web->addWidget(bPasteBin);
    auto* actions = new QHBoxLayout;
    actions->addWidget(bRepRefresh);
    actions->addWidget(bRepCopy);
    actions->addWidget(bSaveReport);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cbReportDetails);
    layout->addWidget(cbReportEditing);
    layout->addLayout(web);
    layout->addLayout(actions);
    layout->addWidget(ReportBox, 1);
    // The report is made before the buttons above it.
    FollowInTabOrder({cbReportEditing, bHerald, bPasteBin, bRepRefresh, bRepCopy, bSaveReport, ReportBox});

    connect(bRepRefresh, &QPushButton::clicked, this, Guarded([this] { bRepRefreshClick(bRepRefresh); }));
    connect(bRepCopy, &QPushButton::clicked, this, Guarded([this] { bRepCopyClick(bRepCopy); }));
    connect(bSaveReport, &QPushButton::clicked, this, Guarded([this] { bSaveReportClick(bSaveReport); }));
    connect(bHerald, &QPushButton::clicked, this, Guarded([this] { bHeraldClick(bHerald); }));
    connect(bPasteBin, &QPushButton::clicked, this, Guarded([this] { bPasteBinClick(bPasteBin); }));
}

void ReportPage::bRepRefreshClick(QObject*)
{
    // Leaves the box untouched while ControlsLoading is set, so a load call made while controls
    // are being filled builds nothing.
    if (State().ControlsLoading)
        return;
    const EditorState& state = State();
    const TemplateBlock& tmpl = state.CurrentTemplate;
    QStringList lines;
    try {
        // The details index picks the report kind; the stats rows and caps are read from the state
        // as the last stats refresh left them, not recomputed here.
        lines = BuildTemplateReport(tmpl, cbReportDetails->itemIndex(), state.Stats.Rows, state.Stats.Caps,
                                    OverviewRowTexts(tmpl));
    } catch (...) {
        // The box must not go on handing out an earlier template's report to copy and save.
        ReportBox->clear();
        throw;
    }
    // Repaints are held off while the whole text is replaced and turned back on afterwards, so the
    // box redraws once for the new report.
    ReportBox->setUpdatesEnabled(false);
    // Lines are joined with single newlines, so no newline follows the last line.
    ReportBox->setPlainText(lines.join(QLatin1Char('\n')));
    ReportBox->setUpdatesEnabled(true);
}

void ReportPage::bRepCopyClick(QObject*)
{
    QGuiApplication::clipboard()->setText(ReportBox->toPlainText());
    // The caret rests after the first character with nothing selected.
    QTextCursor cursor = ReportBox->textCursor();
    // characterCount includes the document's closing paragraph separator, so an empty box gives 1
    // and the position becomes min(1, 0) = 0, while any text gives min(1, n) = 1; setPosition also
    // moves the anchor, which clears any selection.
    cursor.setPosition(qMin(1, ReportBox->document()->characterCount() - 1));
    ReportBox->setTextCursor(cursor);
    dialogs::Inform(this, tr("Copied!"), tr("Report copied to clipboard!"));
}

void ReportPage::bSaveReportClick(QObject*)
{
    const QString path = dialogs::SaveFileName(this, tr("Text Files (*.txt);;All Files (*)"), QStringLiteral("txt"),
                                               QStringLiteral("Report.txt"), tr("Save report as"));
    // An empty path is taken as a cancelled dialog, and nothing is written or announced.
    if (path.isEmpty())
        return;
    SaveReportText(path, ReportBox->toPlainText());
    dialogs::Inform(this, tr("Report saved"), tr("Report saved"));
}

void ReportPage::bHeraldClick(QObject* sender)
{
    // A browser that does not open still leaves the report copied for pasting.
    QDesktopServices::openUrl(QUrl(QStringLiteral(QMV_URL_FORUM)));
    bRepCopyClick(sender);
}

void ReportPage::bPasteBinClick(QObject* sender)
{
    // Same order as the forum button: the copy runs whatever openUrl returns.
    QDesktopServices::openUrl(QUrl(QStringLiteral(QMV_URL_PASTE)));
    bRepCopyClick(sender);
}
