// Every file the program writes goes through here, so that a failed write never leaves a half-written file
// in place of a good one.
#pragma once

#include <QByteArrayView>
#include <QString>

// Replaces the file at path with bytes through QSaveFile: on failure FileError is thrown, naming the file
// as "what" and the path, and the old file stays whole.
void WriteWholeFile(const QString& path, QByteArrayView bytes, const QString& what = QStringLiteral("file"));
