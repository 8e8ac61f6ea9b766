// The window's fixed texts.
#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace texts
{

inline const QString AppTitle = QStringLiteral("Quillmoth Vorlen");
inline const QString StatusWelcome =
    QStringLiteral(" Welcome to Quillmoth Vorlen! Hint messages will show here when you hover over items with your "
                   "mouse.");
QString MainCaption();
QString WelcomeText();
QString PatchNotesText();
// A fixed name list of the code sets as a control's lines.
QStringList Lines(std::span<const char* const> names);

} // namespace texts
