// Every file the program writes goes through here, so that a failed write never leaves a half-written file
// in place of a good one.
#pragma once

#include "vault/fileerror.h"

#include <QByteArrayView>
#include <QSaveFile>
#include <QString>

#include <functional>
#include <future>

// A whole file replaced through a save file, in two steps so that a caller can refuse the path before it
// changes anything: making it checks the path and opens the save file beside the target; write() writes the
// bytes and puts the new file in place of the old one. A file made in pieces is written with append() and put
// in place with commit() once it is whole. Every failure throws FileError naming the file as "what" and the
// path, and the old file stays whole (a save file that is not put in place, also one whose writer goes before
// commit(), is removed). The path's links are followed once, when the writer is made, and the new file takes the
// place of the file they lead to (the link stays). A path that names an existing pipe, device or folder (a
// symbolic link counts as what it points to) is refused with NotRegularFile, when the writer is made and again
// right before the new file takes its place.
class WholeFileWriter
{
public:
    WholeFileWriter(const QString& path, const QString& what);
    WholeFileWriter(const WholeFileWriter&) = delete;
    WholeFileWriter& operator=(const WholeFileWriter&) = delete;
    // The whole file at once. Once only.
    void write(QByteArrayView bytes);
    // Adds bytes to the save file. After a failure the writer is spent: commit() fails too.
    void append(QByteArrayView bytes);
    // Puts the save file in place of the old file. Once only.
    void commit();

private:
    void put(QByteArrayView bytes);
    FileError failure(const QString& reason) const;

    QString m_path;
    QString m_what;
    // What m_path names once its links are followed, as the writer was made: a path without links.
    QString m_target;
    QSaveFile m_file;
    // Bytes appended since the last sync started, and the sync running meanwhile; after the save file, so that
    // a running sync ends (its future waits when it goes) before the file is closed.
    qint64 m_unsynced = 0;
    std::future<void> m_syncing;
};

// Both steps at once.
void WriteWholeFile(const QString& path, QByteArrayView bytes, const QString& what = QStringLiteral("file"));

// The file name that a save dialog proposes for a name (a template's, an item's): "/" cannot stand in a file
// name, so each one becomes "-", and control characters (a damaged file's tab, line break or NUL, which would
// cut the name and its extension) are dropped, as the name boxes drop them from what the user enters. The
// name stored inside the file stays as it is.
QString FileNameForName(QString name);

// The file a save dialog writes for the name the player chose under the name filter then selected (Qt's
// "Text (*.ext)" form). A filter that lists "*.<suffix>" (the program's own type, "Text Files") gives a name
// that ends in that extension: it is appended when missing, also to a name holding a dot ("Plan v1.5"), and
// after the dot of a name that ends in one. Any other filter ("All Files") keeps the name as chosen. The
// extension is compared without regard to case, as the dialogs' filters list files, so "plan.QMVTEMP" is kept
// and listed by File > Load; an empty name stays empty.
QString SavedFileName(const QString& chosen, const QString& nameFilter, const QString& suffix);

// Whether a save to `path` replaces a file, so that it asks first: only a regular file, or a link to one, is
// replaced; a save refuses anything else with its own message.
bool SaveReplacesFile(const QString& path);
// The question every save dialog asks, for the name it will write, before replacing that file.
extern const QString ReplaceFileCaption;
QString ReplaceFileQuestion(const QString& path);

// One showing of a save dialog holding `selected`, under `chosenFilter` (its first filter when empty): true with
// the name chosen and the filter it was chosen under, false when cancelled.
using ShowSaveDialog = std::function<bool(const QString& selected, QString& chosen, QString& chosenFilter)>;
// The file a save dialog writes, empty when cancelled. The dialog proposes `proposal` with the extension of its
// first filter `firstFilter`, and the choice becomes SavedFileName's. A file there is replaced only when
// `replace` says so for that name; otherwise the dialog comes again, holding that name under the filter chosen.
QString ChooseSaveTarget(const QString& proposal, const QString& firstFilter, const QString& suffix,
                         const ShowSaveDialog& show, const std::function<bool(const QString& path)>& replace);
