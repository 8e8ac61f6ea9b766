// Scopes that the handlers open around a step: each is undone also when the step ends by an error.
#pragma once

#include <QWidget>

// Sets a flag for a scope.
class FlagScope
{
public:
    FlagScope(bool& flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
    ~FlagScope() { m_flag = m_old; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& m_flag;
    bool m_old;
};

// Suspends a widget's painting for a scope.
class PaintSuspended
{
public:
    // Only the widget's own switch is restored: a parent's suspension makes updatesEnabled() false too, and
    // restoring that would keep the widget switched off for good.
    explicit PaintSuspended(QWidget* widget)
        : m_widget(widget), m_was(!widget->testAttribute(Qt::WA_ForceUpdatesDisabled))
    {
        m_widget->setUpdatesEnabled(false);
    }
    ~PaintSuspended() { m_widget->setUpdatesEnabled(m_was); }
    PaintSuspended(const PaintSuspended&) = delete;
    PaintSuspended& operator=(const PaintSuspended&) = delete;

private:
    QWidget* m_widget;
    bool m_was;
};
