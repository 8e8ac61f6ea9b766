// Template files (.qmvtemp): exactly one TemplateBlock, copied as it lies in memory.
#pragma once

#include "editor/templaterecord.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

class QIODevice;

// The vault filter slot type of each template slot in a new template; the extra slots 20..24 take
// "Extra (Unfiltered)".
extern const std::array<std::uint8_t, SlotCount> DefaultSlotLayout;

// The built-in template DEFTEMP: written whenever the default template file is missing.
TemplateBlock DefaultTemplate();
// The same template as the 20,788 bytes of a template file.
const QByteArray& DefaultTemplateBytes();

// Reads the first record of a template file into `out`. A file that cannot be opened or is shorter than one
// record throws FileError naming the file, and `out` is left as it was. Bytes after the first record are
// ignored. The file is opened read-only, so a write-protected template still loads.
void ReadTemplateFile(const QString& path, TemplateBlock& out);

// Writes the template as one record. The old file is replaced only once the new content is complete on
// disk; any failure (no permission, a folder at the path, a full disk) throws FileError and leaves the old
// file untouched. The record is written as given: Save As clears `Version` in the caller's template first.
void WriteTemplateFile(const QString& path, const TemplateBlock& tmpl);

// Writes the record to an open device; throws FileError naming `fileName` when the device takes less than the
// whole record.
void WriteTemplateRecord(QIODevice& device, const TemplateBlock& tmpl, const QString& fileName);

// The warning shown after loading a template whose version word is not 0; empty for version 0.
QString TemplateVersionWarning(const TemplateBlock& tmpl);
