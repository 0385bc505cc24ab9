/*
 * A search bar for a QWebEngineView. Each text change, Enter, arrow button and toggle of the case
 * box calls Search. Search hands the text and flags to the page's findText and fills the count
 * from the asynchronous answer. An answer counts only while the field still holds the text it was
 * asked for, so only the latest search updates the count and emits searched. Close and an empty
 * field send an empty search, which drops the highlights and resets the counts. The bar starts
 * hidden; FindNext and FindPrevious open it when it is hidden or has no text.
 */
#include "reader/ui/view/find_bar.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QToolButton>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineView>

#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/view_texts.h"

namespace qlx::reader::ui {

FindBar::FindBar(QWebEngineView* view, QWidget* parent) : QFrame(parent), m_view(view) {
  setObjectName(QStringLiteral("FindBar"));
  setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(4);

  auto* caption = new QLabel(QStringLiteral("Find:"), this);
  caption->setObjectName(QStringLiteral("lblFind"));
  m_field = new QLineEdit(this);
  m_field->setObjectName(QStringLiteral("edtFind"));
  m_field->setPlaceholderText(QStringLiteral("Text in the message"));
  m_field->setClearButtonEnabled(true);
  caption->setBuddy(m_field);
  auto* previous = new QToolButton(this);
  previous->setObjectName(QStringLiteral("btnFindPrevious"));
  previous->setArrowType(Qt::UpArrow);
  previous->setToolTip(QStringLiteral("Previous match"));
  auto* next = new QToolButton(this);
  next->setObjectName(QStringLiteral("btnFindNext"));
  next->setArrowType(Qt::DownArrow);
  next->setToolTip(QStringLiteral("Next match"));
  m_caseSensitive = new QCheckBox(QStringLiteral("Match case"), this);
  m_caseSensitive->setObjectName(QStringLiteral("chkMatchCase"));
  m_count = new QLabel(this);
  m_count->setObjectName(QStringLiteral("lblFindCount"));
  m_count->setTextFormat(Qt::PlainText);
  auto* close = new QToolButton(this);
  close->setObjectName(QStringLiteral("btnFindClose"));
  close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
  close->setToolTip(QStringLiteral("Close the find bar"));
  close->setAutoRaise(true);

  layout->addWidget(caption);
  layout->addWidget(m_field, 1);
  layout->addWidget(previous);
  layout->addWidget(next);
  layout->addWidget(m_caseSensitive);
  layout->addWidget(m_count);
  layout->addWidget(close);

  // Every edit searches again, forward.
  connect(m_field, &QLineEdit::textChanged, this, [this] { Search(false); });
  connect(m_field, &QLineEdit::returnPressed, this,
          [this] { Search((QApplication::keyboardModifiers() & Qt::ShiftModifier) != 0); });
  connect(m_caseSensitive, &QCheckBox::toggled, this, [this] {
    // The engine goes on with a search of the same text; a new case rule needs a new one.
    m_view->page()->findText(QString());
    Search(false);
  });
  connect(next, &QToolButton::clicked, this, &FindBar::FindNext);
  connect(previous, &QToolButton::clicked, this, &FindBar::FindPrevious);
  connect(close, &QToolButton::clicked, this, &FindBar::Close);
  // Hidden until Open is called; FindNext, FindPrevious and Refresh all test isHidden.
  hide();
}

void FindBar::Open() {
  show();
  m_field->setFocus(Qt::ShortcutFocusReason);
  // Selecting the old text lets the user type a new search straight over it.
  m_field->selectAll();
  Search(false);
}

void FindBar::Close() {
  hide();
  // An empty search removes the highlights.
  m_view->page()->findText(QString());
  m_matches = 0;
  m_active = 0;
  m_count->clear();
  m_view->setFocus(Qt::OtherFocusReason);
}

void FindBar::FindNext() {
  // With nothing to look for, the key opens the bar instead of searching.
  if (isHidden() || m_field->text().isEmpty()) {
    Open();
    return;
  }
  Search(false);
}

void FindBar::FindPrevious() {
  if (isHidden() || m_field->text().isEmpty()) {
    Open();
    return;
  }
  Search(true);
}

QString FindBar::Text() const {
  return m_field->text();
}

void FindBar::SetText(const QString& text) {
  m_field->setText(text);
}

void FindBar::SetCaseSensitive(bool on) {
  m_caseSensitive->setChecked(on);
}

// A hidden bar leaves a newly loaded page unsearched and without highlights.
void FindBar::Refresh() {
  if (!isHidden()) {
    Search(false);
  }
}

void FindBar::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    Close();
    return;
  }
  QFrame::keyPressEvent(event);
}

void FindBar::Search(bool backward) {
  const QString text = m_field->text();
  // An empty field clears the highlights and counts at once and emits searched(0) synchronously,
  // without waiting for the engine.
  if (text.isEmpty()) {
    m_view->page()->findText(QString());
    m_matches = 0;
    m_active = 0;
    m_count->clear();
    emit searched(0);
    return;
  }
  QWebEnginePage::FindFlags flags;
  if (backward) {
    flags |= QWebEnginePage::FindBackward;
  }
  if (m_caseSensitive->isChecked()) {
    flags |= QWebEnginePage::FindCaseSensitively;
  }
  // Only the answer to the latest search is shown.
  m_view->page()->findText(
      text, flags, [self = QPointer<FindBar>(this), text](const QWebEngineFindTextResult& result) {
        if (self && self->m_field->text() == text) {
          self->ShowResult(result);
        }
      });
}

void FindBar::ShowResult(const QWebEngineFindTextResult& result) {
  // Example: 7 matches with the third current show the kFindMatchOf text filled with 3 and 7; no
  // match shows kFindNoMatch.
  m_matches = result.numberOfMatches();
  m_active = result.activeMatch();
  m_count->setText(m_matches == 0 ? LoadText(kFindNoMatch)
                                  : FormatText(kFindMatchOf, {QString::number(m_active),
                                                              QString::number(m_matches)}));
  emit searched(m_matches);
}

}  // namespace qlx::reader::ui
