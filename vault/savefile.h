// Every file the program writes goes through here, so that a failed write never leaves a half-written file
// in place of a good one.
#pragma once

#include <QByteArrayView>
#include <QString>

// Replaces the file at path with bytes through QSaveFile: on failure FileError is thrown, naming the file
// as "what" and the path, and the old file stays whole. A path that names an existing pipe, device or folder
// (a symbolic link counts as what it points to) is refused with NotRegularFile and nothing changes.
void WriteWholeFile(const QString& path, QByteArrayView bytes, const QString& what = QStringLiteral("file"));

// The file name that a save dialog proposes for a name the user typed (a template's, an item's): "/" cannot
// stand in a file name, so each one becomes "-". The name stored inside the file stays as typed.
QString FileNameForName(QString name);
