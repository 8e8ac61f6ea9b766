// The program's data folder and the built-in files that it keeps there.
#pragma once

#include "vault/savefile.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

inline constexpr char VendorName[] = "Quillmoth Studios";
inline constexpr char AppName[] = "Quillmoth Vorlen";
inline constexpr char VaultFileName[] = "Primary.qmvvault";
inline constexpr char DefaultTemplateFileName[] = "Default.qmvtemp";
inline constexpr char SettingsFileName[] = "qmv.ini";
inline constexpr char InstanceId[] = "QuillmothVorlen";
inline constexpr char BuiltInVaultResource[] = ":/DEFVAULT";

// The user's data folder + "Quillmoth Studios/Quillmoth Vorlen/", created with its missing parents; it
// ends with a separator, and the vault's DataDir() is set to it. Called whenever a path in the folder is
// built, so that a folder removed while the program runs comes back. A folder that cannot be created is
// not reported here: writes in it check with CreateDataDir. Without a data location, the program file's
// folder.
QString GetDataDir();
// Creates the data folder with its missing parents when it is missing; throws FileError saying that the
// folder cannot be created, and why, when that fails.
void CreateDataDir(const QString& dataDir);

QString SettingsFilePath(const QString& dataDir);
QString DefaultTemplatePath(const QString& dataDir);

// Writes the built-in vault (a copy of the file at builtInVault) to the data folder's vault file,
// replacing it. Throws FileError when the built-in vault cannot be read, the data folder cannot be created
// or the copy cannot be written.
void WriteDefaultVault(const QString& dataDir, const QString& builtInVault = QString::fromLatin1(BuiltInVaultResource));

// The start-up rule: the vault file is replaced when it is missing or when versionMatches() (asked only
// when the file exists) says it holds another version.
bool VaultNeedsReplacing(const QString& dataDir, const std::function<bool()>& versionMatches);
// Applies the rule; returns whether the vault was written.
bool EnsureCurrentVault(const QString& dataDir, const std::function<bool()>& versionMatches,
                        const QString& builtInVault = QString::fromLatin1(BuiltInVaultResource));

// Writes the built-in template to defTemp, or, when defTemp names no template file (no ".qmvtemp" in
// it), to the data folder's "Default.qmvtemp" (a path in the data folder re-creates the folder first).
// Returns the path written, the new DefTemp; the settings file is not written.
QString WriteDefaultTemplate(const QString& defTemp, const QString& dataDir, QByteArrayView templateBytes);
// File > New's step: a defTemp that exists is left alone and returned; otherwise WriteDefaultTemplate.
QString EnsureDefaultTemplate(const QString& defTemp, const QString& dataDir, QByteArrayView templateBytes);
