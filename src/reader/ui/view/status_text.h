#pragma once

// The status bar's text: plain text that the window sets at start and after a command, and
// that shows the address of the link under the pointer while the message view has one.

class QLabel;
class QStatusBar;

namespace qlx::reader::ui {

class MessageBrowser;

/// Adds the text field (object name "StatusText") to `bar`, following `browser`'s hovered links.
QLabel* AddStatusText(QStatusBar* bar, MessageBrowser* browser);

}  // namespace qlx::reader::ui
