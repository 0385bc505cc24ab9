#pragma once

// The reader's own small message box: one centred text and OK, always on top, placed over the
// main window.

#include <QDialog>
#include <QRect>

class QLabel;
class QPushButton;

namespace qlx::reader::ui {

/// Where the box goes: centred over the main window's outer frame when there is one whose top
/// is not 0, otherwise centred on the screen. Halves are cut, as integer division does.
QPoint TextMessagePosition(const QRect* mainFrame, const QSize& boxFrame, const QSize& screen);

/// The OK button's left edge: half the free width, halves going to the even neighbour.
int CenteredButtonLeft(int clientWidth, int buttonWidth);

class TGetTextMessageForm : public QDialog {
  Q_OBJECT

 public:
  explicit TGetTextMessageForm(QWidget* parent = nullptr);

  /// Longer than 80 UTF-16 units: wrapped at a minimum width of 400 pixels.
  void SetText(const QString& text);

  QLabel* MessageLabel() const { return m_label; }
  QPushButton* OkButton() const { return m_ok; }

  void reject() override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FitToContents();
  void PlaceButton();
  void PlaceOverMainWindow();

  QLabel* m_label = nullptr;
  QPushButton* m_ok = nullptr;
};

/// Shows `text` in a new message box without owner and returns when it is closed.
void ShowTextMessage(const QString& text);

}  // namespace qlx::reader::ui
