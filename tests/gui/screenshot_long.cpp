// Takes a picture of the window with the longest texts a player can choose, to see that none is cut without a
// tooltip that shows it whole: qmv_screenshot_long OUT.png ITEMPAGE [RESULTPAGE] [--maximized] [--tip NAME]
// [--popup NAME]. ITEMPAGE is filters|vault|manual|spellcraft|omnicraft, RESULTPAGE stats|report|settings|patch
// (stats when not given). Every drop-down box of every page is set, as a user picks it, to its longest line:
// archtype boxes to one archtype per row (so that the rows differ) and the stat box beside each to that
// archtype's longest stat; so is the class box; the Stats page lists every stat, scrolled to the longest name; the
// default template is a file of a long name. --maximized fills the screen, --tip shows the tooltip of the control NAME
// (for the stats list: of its longest name), --popup opens the list of the drop-down box NAME. Run it under xvfb-run
// (e.g. -s "-screen 0 1366x768x24"); it is no test. Qt's own -style option picks the style.
#include "editor/ui/controls.h"
#include "editor/ui/dialogs.h"
#include "editor/ui/qmvmain.h"
#include "tests/gui/richscreenshot.h"

#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

namespace
{

// A user's choice in a drop-down list.
void Pick(DropDownList* box, int index)
{
    box->setCurrentIndex(index);
    emit box->activated(index);
}

int LongestLine(const QComboBox* box)
{
    int longest = 0;
    for (int i = 1; i < box->count(); ++i)
        if (box->fontMetrics().horizontalAdvance(box->itemText(i)) >
            box->fontMetrics().horizontalAdvance(box->itemText(longest)))
            longest = i;
    return longest;
}

// Sets every drop-down box of the page, in the order the page made them, to its longest line.
void PickLongest(Page* page)
{
    static const QRegularExpression archtypeBox(
        QStringLiteral("^(manArch|scArch|scFifthSelect|fArch|omniArch)(\\d*)$"));
    PageControl* pages = qobject_cast<PageControl*>(page->parentWidget()->parentWidget());
    pages->setActivePage(page);
    for (DropDownList* box : page->findChildren<DropDownList*>()) {
        const QRegularExpressionMatch archtype = archtypeBox.match(box->objectName());
        if (archtype.hasMatch()) {
            const int row = archtype.captured(2).isEmpty() ? 1 : archtype.captured(2).toInt();
            Pick(box, 1 + (row - 1) % (box->count() - 1));
        } else if (box->count() > 0) {
            Pick(box, LongestLine(box));
        }
    }
}

// The stats list's row with the widest name.
QTreeWidgetItem* WidestStatRow(QTreeWidget* list)
{
    QTreeWidgetItem* widest = list->topLevelItem(0);
    for (int i = 1; i < list->topLevelItemCount(); ++i)
        if (list->fontMetrics().horizontalAdvance(list->topLevelItem(i)->text(0)) >
            list->fontMetrics().horizontalAdvance(widest->text(0)))
            widest = list->topLevelItem(i);
    return widest;
}

void ShowTip(QmvMain& window, const QString& name)
{
    QWidget* target = window.findChild<QWidget*>(name);
    if (!target)
        return;
    QPoint at = target->rect().center();
    if (auto* list = qobject_cast<QTreeWidget*>(target)) {
        target = list->viewport();
        at = list->visualItemRect(WidestStatRow(list)).center();
    }
    QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
    QCoreApplication::sendEvent(target, &help);
}

QString Option(const QStringList& args, const QString& name)
{
    const qsizetype at = args.indexOf(name);
    return at > 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

} // namespace

int main(int argc, char** argv)
{
    const auto adjust = [](TemplateBlock&) {};
    const auto arrange = [](QmvMain& window, const QString& itemPage) {
        const QStringList args = QCoreApplication::arguments();
        if (args.contains(QStringLiteral("--maximized"))) {
            window.setWindowState(Qt::WindowMaximized);
            window.setGeometry(window.screen()->availableGeometry());
        }
        const QHash<QString, const char*> pageNames{
            {QStringLiteral("filters"), "tItemFilters"}, {QStringLiteral("vault"), "tVaultItems"},
            {QStringLiteral("manual"), "tManEditTab"},   {QStringLiteral("spellcraft"), "tCrafting"},
            {QStringLiteral("omnicraft"), "tOmnicraft"}, {QStringLiteral("stats"), "tStatTab"},
            {QStringLiteral("report"), "tReport"},       {QStringLiteral("settings"), "tSettings"},
            {QStringLiteral("patch"), "tPatch"}};
        const auto page = [&](const QString& name) {
            return window.findChild<Page*>(QString::fromLatin1(pageNames.value(name, "tStatTab")));
        };
        if (auto* classes = window.findChild<DropDownList*>(QStringLiteral("cTemplateClass")))
            Pick(classes, LongestLine(classes));
        for (const char* name :
             {"filters", "vault", "manual", "spellcraft", "omnicraft", "report", "settings", "stats"})
            PickLongest(page(QString::fromLatin1(name)));

        // A default template of a long name, chosen as the player does.
        const QString longName = QFileInfo(window.State().TemplateFileName).absolutePath() +
                                 QStringLiteral("/Brakka the Unbreakable Armsman Level Fifty Full Ten.qmvtemp");
        QFile::copy(window.State().TemplateFileName, longName);
        window.pgStats()->setActivePage(page(QStringLiteral("settings")));
        dialogs::QueueFileName(longName);
        window.findChild<QPushButton*>(QStringLiteral("bDefaultTemplate"))->click();

        const QString resultPage =
            args.size() > 3 && !args.at(3).startsWith(QLatin1String("--")) ? args.at(3) : QStringLiteral("stats");
        window.pgItems()->setActivePage(page(itemPage));
        window.pgStats()->setActivePage(page(resultPage));
        auto* stats = window.findChild<QTreeWidget*>(QStringLiteral("iStats"));
        stats->scrollToItem(WidestStatRow(stats), QAbstractItemView::PositionAtCenter);

        QTimer::singleShot(100, &window, [&window, args] {
            if (const QString tip = Option(args, QStringLiteral("--tip")); !tip.isEmpty())
                ShowTip(window, tip);
            if (const QString popup = Option(args, QStringLiteral("--popup")); !popup.isEmpty())
                if (auto* box = window.findChild<QComboBox*>(popup))
                    box->showPopup();
        });
    };
    return RunRichScreenshot(argc, argv, adjust, arrange);
}
