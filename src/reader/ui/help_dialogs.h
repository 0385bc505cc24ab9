#pragma once

// Help > Help contents, Keyboard shortcuts and About.

#include <QDialog>
#include <QString>

class QTableWidget;

namespace qlx::reader::ui {

/// The table of every action of `window` that has a key: command and keys, in the user's
/// language (the actions' own texts).
class ShortcutsDialog : public QDialog {
  Q_OBJECT

 public:
  /// `intro`: a text above the table; the dialog of Help contents has one.
  ShortcutsDialog(QWidget* window, const QString& title, const QString& intro = {});

  QTableWidget* Table() const { return m_table; }

 private:
  QTableWidget* m_table = nullptr;
};

/// The About box: version, licence, the working directory and the settings file.
void ShowAboutBox(QWidget* parent, const QString& workDir);

/// The text the About box shows.
QString AboutText(const QString& workDir);

}  // namespace qlx::reader::ui
