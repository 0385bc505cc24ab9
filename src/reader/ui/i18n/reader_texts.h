/*
 * Declares the English texts of the reader's own dialogs as compile-time resource strings.
 * LoadText translates them, and ReaderTexts lists them again for the catalog template. A
 * translation must keep every numbered placeholder of its source, because the placeholders are
 * filled after translation.
 */
#pragma once

// Texts of the reader's own dialogs and messages built in code (recent files, saving, About,
// help). Placeholders are Qt's "%1", filled after translation.

#include <vector>

#include "i18n/resource_strings.h"

namespace qlx::reader::ui {

// %1 takes the file; without it the message would not name which recent entry was dropped.
inline constexpr i18n::ResourceString kRecentFileMissing{
    "The file \"%1\" no longer exists. It has been removed from the recent files."};
inline constexpr i18n::ResourceString kRecentFilesEmpty{"No recent files"};

// The filters use Qt's name-filter form, with the patterns in parentheses, so a translation must
// keep "(*.qlxivl)", "(*)" and "(*.eml)" unchanged.
inline constexpr i18n::ResourceString kSealedFilesFilter{"Sealed messages (*.qlxivl)"};
inline constexpr i18n::ResourceString kAllFilesFilter{"All files (*)"};
inline constexpr i18n::ResourceString kEmlFilesFilter{"E-mail messages (*.eml)"};

inline constexpr i18n::ResourceString kSaveAsTitle{"Save message as"};
// %1 takes the target file; the text ends in a question answered yes or no.
inline constexpr i18n::ResourceString kSaveAsUnencrypted{
    "The copy is NOT encrypted: anyone who can read \"%1\" can read the message.\n\nSave the "
    "decrypted message there?"};
inline constexpr i18n::ResourceString kSaveAsExists{
    "The file \"%1\" already exists. The message was not saved; choose a new name."};

inline constexpr i18n::ResourceString kSaveAllTitle{"Save all attachments"};
// %1 takes the folder and %2 the names that already exist.
inline constexpr i18n::ResourceString kSaveAllExisting{
    "These files already exist in \"%1\":\n\n%2\n\nReplace them? \"No\" keeps them and saves "
    "only the other attachments."};
// %1 takes the count and %2 the folder; the same wording is used for every count.
inline constexpr i18n::ResourceString kSaveAllDone{"%1 attachments saved in \"%2\"."};

inline constexpr i18n::ResourceString kAboutTitle{"About"};
// AboutText fills %1 with the version, %2 with kLicence, %3 with the working directory and %4 with
// the settings path.
inline constexpr i18n::ResourceString kAboutText{
    "Reads sealed e-mail messages (.qlxivl).\nVersion %1\n\nLicence: %2\n\nWorking directory "
    "(decrypted files, removed on exit):\n%3\n\nSettings:\n%4"};
/// What the program is released under.
inline constexpr i18n::ResourceString kLicence{
    "Proprietary. Copyright Quorlex; all rights reserved."};
inline constexpr i18n::ResourceString kShortcutsTitle{"Keyboard shortcuts"};
inline constexpr i18n::ResourceString kHelpTitle{"Help"};
// Plain text: a ShortcutsDialog intro is shown with Qt::PlainText and word wrap, so the "\n\n"
// pairs give paragraph breaks.
inline constexpr i18n::ResourceString kHelpText{
    "Open a sealed message (.qlxivl) with File > Open..., by dropping it on the window or from "
    "File > Open recent. Choose your e-mail address and type your passphrase.\n\nThe header "
    "shows subject, sender, date and recipients; click a long recipient row to see every "
    "recipient. Attachments are listed at the bottom: Enter opens the selected one, the menu "
    "key shows what else can be done with it, and you can drag it to a folder.\n\nThe message "
    "view never loads anything from the network. Decrypted copies you save are not encrypted."};
// The header labels of ShortcutsDialog's table, whose Command column comes first.
inline constexpr i18n::ResourceString kShortcutColumn{"Shortcut"};
inline constexpr i18n::ResourceString kCommandColumn{"Command"};

// %1 takes the file to open.
inline constexpr i18n::ResourceString kOpenWithPrompt{"Choose the program to open \"%1\" with:"};
inline constexpr i18n::ResourceString kOpenWithBadCommand{
    "The command line cannot be split: a quote is not closed or a backslash ends it."};

inline constexpr i18n::ResourceString kShowAllRecipients{"Show all recipients"};

/// The texts above, for the catalog template.
std::vector<i18n::ResourceString> ReaderTexts();

}  // namespace qlx::reader::ui
