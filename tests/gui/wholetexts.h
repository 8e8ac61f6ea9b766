// Checks that a drop-down box lets a player read its texts whole: the opened list shows every line, and a closed
// box too narrow for its text carries it as its tooltip. Measured with the box's own style and font.
#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QScopeGuard>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

// Lets a test run under another application style, as a player's desktop may choose it, and puts the style
// before back afterwards.
class AppStyle
{
public:
    explicit AppStyle(const QString& name) : m_before(QApplication::style()->name()) { QApplication::setStyle(name); }
    ~AppStyle() { QApplication::setStyle(m_before); }
    AppStyle(const AppStyle&) = delete;
    AppStyle& operator=(const AppStyle&) = delete;

    // Whether the style asked for is the one in use.
    static bool InUse(const QString& name)
    {
        return QApplication::style()->name().compare(name, Qt::CaseInsensitive) == 0;
    }

private:
    QString m_before;
};

// Drops the warnings of the offscreen platform, which can neither grab the keyboard for a popup nor raise it.
class QuietPopupWarnings
{
public:
    QuietPopupWarnings() { Previous() = qInstallMessageHandler(&Filter); }
    ~QuietPopupWarnings() { qInstallMessageHandler(Previous()); }
    QuietPopupWarnings(const QuietPopupWarnings&) = delete;
    QuietPopupWarnings& operator=(const QuietPopupWarnings&) = delete;

private:
    static QtMessageHandler& Previous()
    {
        static QtMessageHandler previous = nullptr;
        return previous;
    }
    static void Filter(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type == QtWarningMsg && message.startsWith(QLatin1String("This plugin does not support")))
            return;
        if (Previous())
            Previous()(type, context, message);
    }
};

// What is wrong with the box's opened list; empty when nothing is. It must be as wide as its widest line and lie
// on the screen (where the box put it, before the offscreen platform adds a frame around it).
inline QString PopupFault(QComboBox* box)
{
    const QuietPopupWarnings quiet;
    box->showPopup();
    const auto hide = qScopeGuard([box] { box->hidePopup(); });
    QAbstractItemView* view = box->view();
    if (!view->isVisible())
        return box->objectName() + QStringLiteral(": the list did not open");
    const QRect popup = view->window()->geometry();
    const QRect screen = view->window()->screen()->availableGeometry();
    if (!screen.contains(popup))
        return QStringLiteral("%1: its list at (%2, %3), %4 x %5, leaves the screen")
            .arg(box->objectName())
            .arg(popup.x())
            .arg(popup.y())
            .arg(popup.width())
            .arg(popup.height());
    QCoreApplication::processEvents();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = std::max(widest, view->sizeHintForIndex(box->model()->index(i, 0)).width());
    if (view->viewport()->width() < widest)
        return QStringLiteral("%1: its list is %2 wide for lines of %3")
            .arg(box->objectName())
            .arg(view->viewport()->width())
            .arg(widest);
    return QString();
}

// What is wrong with the closed box's tooltip for the text it shows; empty when nothing is. A text wider than its
// room must be the tooltip, whole; one that fits leaves the tooltip empty. The style draws the text in the edit
// field, one pixel in from each side.
inline QString TipFault(const QComboBox* box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.currentText = box->currentText();
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    const int room =
        box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box).width() - 2;
    const QString text = box->currentText();
    const int width = box->fontMetrics().horizontalAdvance(text);
    const QString expected = width > room ? text : QString();
    if (box->toolTip() == expected)
        return QString();
    return QStringLiteral("%1 showing \"%2\" (%3 of %4 pixels): tooltip \"%5\"")
        .arg(box->objectName(), text)
        .arg(width)
        .arg(room)
        .arg(box->toolTip());
}
