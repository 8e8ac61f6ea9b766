// The plain-text report of a template in its nine kinds, the gem names it uses, and saving it as a text file.
#pragma once

#include "editor/statrows.h"
#include "editor/templaterecord.h"

#include <QString>
#include <QStringList>

#include <vector>

// The kinds, as the entries of the report-kind list; any other kind (none chosen) gives kind 0's report.
enum ReportKindCode : int {
    ReportFull = 0,
    ReportVaultNamesRestFull = 1,
    ReportVaultWithStats = 2,
    ReportVaultNamesOnly = 3,
    ReportManualOnly = 4,
    ReportCraftedOnly = 5,
    ReportOverallStatsOnly = 6,
    ReportEquipmentOverview = 7,
    ReportProcsCharges = 8,
};
constexpr int ReportKindCount = 9;
// The entry texts of the report-kind list, in kind order.
extern const char* const ReportKindNames[ReportKindCount];

// Where the closing line of every report points, and the two sites the report page opens.
extern const char* const ReportDownloadAddress;
extern const char* const ForumAddress;
extern const char* const PasteSiteAddress;

// The report's lines. `rows` and `caps` are the stats list and the cap table as the latest stats refresh left
// them; `overviewRows` the 25 equipment overview row texts. Throws IndexError for a proc, an ability effect or
// a stat beyond its name list.
QStringList BuildTemplateReport(const TemplateBlock& tmpl, int kind, const std::vector<StatRow>& rows,
                                const StatTable& caps, const QStringList& overviewRows);

// The spellcraft gem's name, e.g. "Imperfect fiery essence jewel"; "(No gem name?)" when its value is no grade
// of its kind. The All Casting, All Melee and All Lines gems take the words of the template's `realm`.
// Throws IndexError for a gem of a known grade whose stat has no gem name.
QString GetGemName(const StatBonus& gem, std::uint8_t realm);

// Writes the report box's text to `fileName` with CR LF line ends (UTF-8), replacing the file only once the
// whole text is written. Throws FileError naming the file when it cannot be written.
void SaveReportText(const QString& fileName, const QString& text);
