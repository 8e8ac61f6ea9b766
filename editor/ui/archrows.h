// The archtype rows: every place the window lets the user pick a bonus is a row of an archtype box, a stat
// box listing that archtype's stats and a value control. One handler, ArchChange, serves the archtype boxes
// of all rows and tells them apart by the box's tag:
//   1..12  manual item bonus rows          20..22 spellcraft fifth-slot rows
//   25..28 Filters page stat-filter rows   30..33 spellcraft gem rows        35 the omnicraft gem picker
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <map>

class DropDownList;
class EditorHost;
class QObject;
class QPushButton;
class QSpinBox;
struct EditorState;
struct StatBonus;

// A control's tag number, kept as a property of the control.
void SetTag(QObject* control, int tag);
// The tag read as an unsigned 8-bit number, as the handlers read it.
std::uint8_t Tag(const QObject* control);

struct ArchRow {
    DropDownList* arch = nullptr;
    DropDownList* stat = nullptr;
    // The value control: a spin for the manual, fifth-slot and filter rows ...
    QSpinBox* spin = nullptr;
    // ... a points box with its push button for the gem rows (30..33, 35).
    DropDownList* points = nullptr;
    QPushButton* push = nullptr;
};

class ArchRows
{
public:
    explicit ArchRows(EditorHost& host);

    static constexpr int FirstFifthTag = 20;
    static constexpr int LastFifthTag = 22;
    static constexpr int FirstFilterTag = 25;
    static constexpr int FirstGemTag = 30;
    static constexpr int OmniTag = 35;
    // The message for an archtype box whose tag names no row.
    static inline const QString ErrorCaption = QStringLiteral("Uh oh?");
    static inline const QString ErrorText = QStringLiteral("Something has gone wrong with the pointers here...");

    // Whether a tag names one of the 24 rows.
    static bool IsArchTag(int tag);
    // The template bonus a row of this tag stores into for the current slot; null for the filter and
    // omnicraft rows, which store nothing themselves.
    static StatBonus* StoredBonus(EditorState& state, int tag);

    // Registers a row under the tag its archtype box carries.
    void addRow(const ArchRow& row);
    const ArchRow* row(int tag) const;

    // The change event of every archtype box; also called by the loaders and resets with the box as sender.
    void ArchChange(QObject* sender);

    // What the pages run after the store: the Filters page's FilterChange for tags 25..28, the spellcraft
    // page's scBaseChange for tags 30..33 and 35 (with the row's stat box as sender), and its scRefreshStats
    // for tags 20..22 (with the archtype box as sender).
    std::function<void(QObject*)> FilterChange;
    std::function<void(QObject*)> scBaseChange;
    std::function<void(QObject*)> scRefreshStats;

private:
    EditorHost& m_host;
    std::map<int, ArchRow> m_rows;
};
