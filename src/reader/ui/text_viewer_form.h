#pragma once

// A modal window showing lines of text read-only: the raw header or the whole raw message.

#include <QDialog>
#include <QStringList>

class QAction;
class QPlainTextEdit;

namespace qlx::reader::ui {

class TTextViewerForm : public QDialog {
  Q_OBJECT

 public:
  explicit TTextViewerForm(QWidget* parent = nullptr);

  void AppendLine(const QString& line);
  void SetLines(const QStringList& lines);
  QStringList Lines() const;

  QPlainTextEdit* MainMemo() const { return m_memo; }
  QAction* CloseAction() const { return m_close; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QPlainTextEdit* m_memo = nullptr;
  QAction* m_close = nullptr;
};

}  // namespace qlx::reader::ui
