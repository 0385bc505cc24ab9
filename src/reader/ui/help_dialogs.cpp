/*
 * Builds the help dialogs. ShortcutsDialog fills a read-only two-column table from the window's
 * actions that have both a key and a text, with an optional word-wrapped intro above it. The About
 * box shows the application title as its heading and a translated format filled with the version,
 * licence, working directory and settings path.
 */
#include "reader/ui/help_dialogs.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "reader/ui/application_title.h"
#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/reader_texts.h"
#include "reader/ui/mnemonics.h"
#include "reader/ui/reader_settings.h"

namespace qlx::reader::ui {
ShortcutsDialog::ShortcutsDialog(QWidget* window, const QString& title, const QString& intro)
    : QDialog(window) {
  setObjectName(QStringLiteral("ShortcutsDialog"));
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  if (!intro.isEmpty()) {
    auto* text = new QLabel(intro, this);
    text->setObjectName(QStringLiteral("lblHelpText"));
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    layout->addWidget(text);
  }
  m_table = new QTableWidget(0, 2, this);
  m_table->setObjectName(QStringLiteral("tblShortcuts"));
  m_table->setHorizontalHeaderLabels({LoadText(kCommandColumn), LoadText(kShortcutColumn)});
  m_table->verticalHeader()->hide();
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  // findChildren searches recursively, so actions owned by menus and child widgets are listed too,
  // in Qt's child order.
  for (const QAction* action : window->findChildren<QAction*>()) {
    // Actions without keys or without text, such as separators, get no row.
    if (action->shortcuts().isEmpty() || action->text().isEmpty()) {
      continue;
    }
    QStringList keys;
    for (const QKeySequence& key : action->shortcuts()) {
      // NativeText gives the platform's display form of each key; several keys share one cell
      // joined by ", ".
      keys.append(key.toString(QKeySequence::NativeText));
    }
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, 0, new QTableWidgetItem(PlainCaption(action->text())));
    m_table->setItem(row, 1, new QTableWidgetItem(keys.join(QStringLiteral(", "))));
  }
  layout->addWidget(m_table, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The intro needs room above the table: 520 pixels tall with it, 360 without.
  resize(460, intro.isEmpty() ? 360 : 520);
}

QString AboutText(const QString& workDir) {
  // One multi-argument arg call fills %1 to %4 in a single pass, so a path containing "%2" is not
  // substituted again.
  return LoadText(kAboutText)
      .arg(QStringLiteral(QLX_VERSION), LoadText(kLicence), workDir, ReaderSettingsPath());
}

void ShowAboutBox(QWidget* parent, const QString& workDir) {
  QMessageBox box(QMessageBox::Information, LoadText(kAboutTitle), AboutText(workDir),
                  QMessageBox::Ok, parent);
  box.setObjectName(QStringLiteral("AboutBox"));
  // The title becomes the translated "About", a dash and the application title; setText replaces
  // the body with the title and the About text moves to the informative text.
  box.setWindowTitle(LoadText(kAboutTitle) + QStringLiteral(" — ") + ApplicationTitle());
  box.setText(ApplicationTitle());
  box.setInformativeText(AboutText(workDir));
  box.setTextInteractionFlags(Qt::TextSelectableByMouse);
  box.exec();
}

}  // namespace qlx::reader::ui
