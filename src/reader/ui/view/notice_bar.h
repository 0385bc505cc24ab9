#pragma once

// A thin bar above the message view with one line per notice ("the message appears to be
// incomplete", "remote resources were blocked"). Each notice has a key so that whoever set it
// can replace or remove it without touching the others; the bar hides itself when empty.

#include <QFrame>
#include <QString>
#include <QStringList>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace qlx::reader::ui {

class NoticeBar : public QFrame {
  Q_OBJECT

 public:
  explicit NoticeBar(QWidget* parent = nullptr);

  /// Shows `text` as the notice named `key`, replacing its earlier text; an empty text
  /// removes that notice. Notices keep the order in which they were first set.
  void SetNotice(const QString& key, const QString& text);
  /// Removes every notice.
  void Clear();

  /// The texts shown, top to bottom.
  QStringList Notices() const;

 private:
  struct Entry {
    QString key;
    QLabel* label;
  };

  QVBoxLayout* m_layout;
  std::vector<Entry> m_entries;
};

}  // namespace qlx::reader::ui
