/*
 * Keeps a list of key and label pairs in the order the keys were first set. The labels in the
 * vertical layout mirror that list, and the frame shows only while the list is not empty.
 */
#include "reader/ui/view/notice_bar.h"

#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace qlx::reader::ui {

NoticeBar::NoticeBar(QWidget* parent) : QFrame(parent), m_layout(new QVBoxLayout(this)) {
  setObjectName(QStringLiteral("NoticeBar"));
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::ToolTipBase);
  setForegroundRole(QPalette::ToolTipText);
  // As tall as its lines, never more: the view below takes the rest.
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  m_layout->setContentsMargins(6, 2, 6, 2);
  m_layout->setSpacing(0);
  hide();
}

void NoticeBar::SetNotice(const QString& key, const QString& text) {
  const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                  [&](const Entry& entry) { return entry.key == key; });
  // Deleting a label also takes it out of the layout, so the list and the layout stay in step. An
  // empty text for an unknown key does nothing.
  if (text.isEmpty()) {
    if (found != m_entries.end()) {
      delete found->label;
      m_entries.erase(found);
    }
  } else if (found != m_entries.end()) {
    found->label->setText(text);
  } else {
    auto* label = new QLabel(text, this);
    label->setObjectName(QStringLiteral("Notice_") + key);
    // Text from a message must never turn into markup or a link.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(false);
    m_layout->addWidget(label);
    m_entries.push_back({key, label});
  }
  // This runs after every change, so the bar appears with the first notice and hides with the
  // last.
  setVisible(!m_entries.empty());
}

void NoticeBar::Clear() {
  for (const Entry& entry : m_entries) {
    delete entry.label;
  }
  m_entries.clear();
  hide();
}

QStringList NoticeBar::Notices() const {
  QStringList texts;
  for (const Entry& entry : m_entries) {
    texts.append(entry.label->text());
  }
  return texts;
}

}  // namespace qlx::reader::ui
