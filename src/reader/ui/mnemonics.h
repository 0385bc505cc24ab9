#pragma once

// Keyboard mnemonics ("&File") for menus, given after translation: the catalog is looked up by
// the plain captions, and every language gets letters of its own words.

#include <QString>

class QMenu;
class QMenuBar;

namespace qlx::reader::ui {

/// Gives every menu of the bar, and every item of those menus and their submenus, a mnemonic
/// letter unique among its siblings: the first letter of a word when one is free, else any
/// free letter or digit. Texts that already carry one keep it.
void AssignMnemonics(QMenuBar* bar);
void AssignMnemonics(QMenu* menu);

/// The text as the user reads it: mnemonic markers ("&" before a letter or digit) removed,
/// "&&" back to "&".
QString PlainCaption(const QString& text);

}  // namespace qlx::reader::ui
