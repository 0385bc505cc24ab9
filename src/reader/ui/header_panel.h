#pragma once

// The header block of the reader page: five rows of a bold caption ending at x = 80 and a
// value from x = 88 to 8 pixels before the right edge.

#include <QFrame>

class QLabel;

namespace qlx::reader::ui {

class RecipientLabel;

class HeaderPanel : public QFrame {
  Q_OBJECT

 public:
  explicit HeaderPanel(QWidget* parent = nullptr);

  void SetValues(const QString& subject, const QString& from, const QString& date,
                 const QString& to, const QString& cc);
  /// The To and Cc mailboxes one by one, for their tooltips and full lists; after SetValues.
  void SetRecipients(const QStringList& to, const QStringList& cc);
  void SetCcVisible(bool visible);

  QLabel* SubjectValue() const { return m_values[0]; }
  QLabel* FromValue() const { return m_values[1]; }
  QLabel* DateValue() const { return m_values[2]; }
  QLabel* ToValue() const { return m_values[3]; }
  QLabel* CcValue() const { return m_values[4]; }
  QLabel* CcCaption() const { return m_captions[4]; }
  RecipientLabel* ToRow() const;
  RecipientLabel* CcRow() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QLabel* m_captions[5] = {};
  QLabel* m_values[5] = {};
};

}  // namespace qlx::reader::ui
