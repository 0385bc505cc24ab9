/*
 * A read-only, non-wrapping text window with a File > Close menu, a memo with both scroll bars
 * always shown, and a status bar. Lines go in through SetLines or AppendLine and come back from
 * Lines split on newlines. When shown with a parent, it centres itself over the parent's top-level
 * window frame.
 */
#include "reader/ui/text_viewer_form.h"

#include <QAction>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QVBoxLayout>

#include "reader/ui/mnemonics.h"
#include "reader/ui/preferred_font.h"
#include "reader/ui/translation_hooks.h"

namespace qlx::reader::ui {

TTextViewerForm::TTextViewerForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TTextViewerForm"));
  setWindowTitle(QString());
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  QFont designFont(QStringLiteral("Arial"));
  designFont.setPixelSize(11);
  setFont(designFont);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* menuBar = new QMenuBar(this);
  menuBar->setObjectName(QStringLiteral("MainMenu"));
  auto* fileMenu = menuBar->addMenu(QStringLiteral("File"));
  m_close = new QAction(QStringLiteral("Close"), this);
  m_close->setObjectName(QStringLiteral("actClose"));
  m_close->setProperty("category", QStringLiteral("File"));
  // Close accepts the dialog, so exec returns Accepted whether the user closed it from the menu or
  // not.
  connect(m_close, &QAction::triggered, this, &QDialog::accept);
  fileMenu->addAction(m_close);
  layout->setMenuBar(menuBar);

  m_memo = new QPlainTextEdit(this);
  m_memo->setObjectName(QStringLiteral("MainMemo"));
  m_memo->setReadOnly(true);
  m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  layout->addWidget(m_memo);

  auto* statusBar = new QStatusBar(this);
  statusBar->setObjectName(QStringLiteral("StatusBar"));
  statusBar->setFixedHeight(19);
  statusBar->setSizeGripEnabled(false);
  layout->addWidget(statusBar);

  // The menu bar's height is added to the design height so the memo keeps its space below the
  // menu.
  resize(614, 473 + menuBar->sizeHint().height());
  ApplyPreferredFont(this, QStringLiteral("@Arial Unicode MS"));
  TranslateWindow(this);
  // Runs after translation, so it works on the translated menu texts.
  AssignMnemonics(menuBar);
}

void TTextViewerForm::AppendLine(const QString& line) {
  m_memo->appendPlainText(line);
}

// Joining with newlines lets Lines give the same list back: SetLines of a, b reads back as a, b.
void TTextViewerForm::SetLines(const QStringList& lines) {
  m_memo->setPlainText(lines.join(QLatin1Char('\n')));
}

QStringList TTextViewerForm::Lines() const {
  const QString text = m_memo->toPlainText();
  // An empty memo reads as no lines, so SetLines with one empty string also comes back as an empty
  // list; any other text is split on newlines, and a trailing newline gives a last empty entry.
  if (text.isEmpty() && m_memo->document()->blockCount() <= 1) {
    return {};
  }
  return text.split(QLatin1Char('\n'));
}

void TTextViewerForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Centres over the owner's top-level frame on every show; without a parent, the window keeps the
  // position it was given.
  if (QWidget* owner = parentWidget()) {
    const QRect over = owner->window()->frameGeometry();
    move(over.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
  }
}

}  // namespace qlx::reader::ui
