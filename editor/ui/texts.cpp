/*
 * Builds the window's fixed texts: the caption with the vault's version text in brackets, the
 * welcome and patch-note bodies, and a helper that turns a table of C strings into list lines.
 */
#include "editor/ui/texts.h"

#include "vault/records.h"

namespace texts
{

QString MainCaption()
{
    // %1 takes VaultVersionText read as Latin-1 bytes.
    return QStringLiteral("Quillmoth Vorlen v1.127.0.2 [%1]").arg(QString::fromLatin1(VaultVersionText));
}

QString WelcomeText()
{
    // Adjacent literals are joined at compile time into one string; each "\n\n" leaves a blank
    // line between paragraphs.
    return QStringLiteral(
        "Welcome to Quillmoth Vorlen!\n"
        "\n"
        "Vorlen plans the equipment of one character at a time: pick a class and level, fill the 25 slots from "
        "the item vault, by hand or as spellcrafted pieces, and watch the totals and caps on the Stats page.\n"
        "\n"
        "The options below are saved automatically whenever you change one of them; there is nothing to save "
        "by hand.\n"
        "\n"
        "Default templates: the default template is the file that File > New and every start of the program "
        "load. Choose it with the button below. With \"Load Default template on startup\" it stays as chosen; "
        "with \"Load Previous template on startup\" every template you load or save becomes the new default, so "
        "the program opens where you left off.\n"
        "\n"
        "Questions, ideas or bug reports? The Help menu has our contact and support links.");
}

QString PatchNotesText()
{
    return QStringLiteral(
        "Quillmoth Vorlen v1.127.0.2\n"
        "Vault: Vorlen Vault - v1 Nov 25, 2020\n"
        "\n"
        "- Item vault rebuilt from the current item export.\n"
        "- Spellcraft: imbue points and overcharge shown for every crafted piece.\n"
        "- Omnicraft: the tab shows a red plus while the gem list holds a gem.\n"
        "- Reports: nine report kinds, saved as text or copied for posting.\n"
        "- Settings are saved as soon as they change; the default template can follow the last file loaded or "
        "saved.\n"
        "- Stats: totals, caps and the difference for every stat, with the items that give each one.\n");
}

// Reads each name as Latin-1 and adds one line per name in table order. An empty span gives an
// empty list.
QStringList Lines(std::span<const char* const> names)
{
    QStringList lines;
    for (const char* name : names)
        lines.append(QString::fromLatin1(name));
    return lines;
}

} // namespace texts
