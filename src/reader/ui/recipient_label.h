#pragma once

// A header row that lists recipients: one line, cut with "…" when it does not fit; the tooltip
// and the list a click (or Enter/Space) opens show one recipient per line, so a display name
// with a comma ("Lee, Morgan <m@x>") is never read as two recipients.

#include <QLabel>
#include <QStringList>

class QPlainTextEdit;

namespace qlx::reader::ui {

/// A tooltip showing `text` literally (no markup is read from a header), keeping its lines.
QString PlainToolTip(const QString& text);

class RecipientLabel : public QLabel {
  Q_OBJECT

 public:
  explicit RecipientLabel(QWidget* parent = nullptr);

  /// `label`: the row's text as the header shows it; `recipients`: the same, one by one.
  void SetRecipients(const QString& label, const QStringList& recipients);
  const QStringList& Recipients() const { return m_recipients; }

  /// Whether the row is cut: the text is wider than the row.
  bool IsElided() const;
  /// The text as painted: the label, or its start with "…".
  QString ShownText() const;

  /// Opens the full list under the row; the list is a popup, closed by a click elsewhere or
  /// Escape. Returns it (owned by the label).
  QPlainTextEdit* ShowFullList();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateCursor();

  QStringList m_recipients;
  QPlainTextEdit* m_list = nullptr;
};

}  // namespace qlx::reader::ui
