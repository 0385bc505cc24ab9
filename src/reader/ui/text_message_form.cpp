/*
 * A fixed-size message box. The label's size sets the window's size, and the OK button is centred
 * under the label. Every resize and show moves the box over the first main window among the
 * top-level widgets, or to the screen's centre. SetText turns on word wrap for long text and
 * refits. FitToContents places the button itself, because a hidden window gets no resize event
 * until it is shown. Escape is routed to accept, so the box has a single result.
 */
#include "reader/ui/text_message_form.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <cmath>

#include "reader/ui/application_title.h"
#include "reader/ui/translation_hooks.h"

namespace qlx::reader::ui {
namespace {

// Margin in pixels around the content, and also the gap between label and button.
constexpr int kBorder = 10;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kWrapLength = 80;
constexpr int kWrapMinimumWidth = 400;

// First QMainWindow in the order Qt lists the top-level widgets, or null when there is none.
QMainWindow* MainWindow() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* main = qobject_cast<QMainWindow*>(widget)) {
      return main;
    }
  }
  return nullptr;
}

}  // namespace

QPoint TextMessagePosition(const QRect* mainFrame, const QSize& boxFrame, const QSize& screen) {
  // A main frame whose top is 0 is treated like no main window. Example: a frame at (100,50) of
  // 800x600 and a box of 200x100 give (100+400-100, 50+300-50) = (400,300).
  if (mainFrame != nullptr && mainFrame->top() != 0) {
    return {mainFrame->left() + mainFrame->width() / 2 - boxFrame.width() / 2,
            mainFrame->top() + mainFrame->height() / 2 - boxFrame.height() / 2};
  }
  return {screen.width() / 2 - boxFrame.width() / 2, screen.height() / 2 - boxFrame.height() / 2};
}

int CenteredButtonLeft(int clientWidth, int buttonWidth) {
  // Example: client 95 and button 75 give 10; client 96 gives 10.5, which nearbyint in the default
  // rounding mode turns into 10, the even neighbour.
  return static_cast<int>(std::nearbyint((clientWidth - buttonWidth) / 2.0));
}

TGetTextMessageForm::TGetTextMessageForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TGetTextMessageForm"));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);
  QFont designFont(QStringLiteral("Arial"));
  designFont.setPixelSize(11);
  setFont(designFont);

  m_label = new QLabel(this);
  m_label->setObjectName(QStringLiteral("lblMessage"));
  m_label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  m_label->move(kBorder, kBorder);
  m_ok = new QPushButton(QStringLiteral("OK"), this);
  m_ok->setObjectName(QStringLiteral("btnOK"));
  // Starting geometry only; PlaceButton moves the button under the label once the text is known.
  m_ok->setGeometry(kBorder, 24, kButtonWidth, kButtonHeight);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

  TranslateWindow(this);
  setWindowTitle(ApplicationTitle());
  // Fits once around the empty label, so the box has a size even when SetText is never called.
  FitToContents();
}

void TGetTextMessageForm::reject() {
  // OK is the cancel button too: Escape closes the box with the result OK.
  accept();
}

void TGetTextMessageForm::SetText(const QString& text) {
  // Wrapping is turned on but never off, so a later short text keeps the wrapped layout and its
  // minimum width.
  if (text.size() > kWrapLength) {
    m_label->setWordWrap(true);
    m_label->setMinimumWidth(kWrapMinimumWidth);
  }
  m_label->setText(text);
  FitToContents();
}

void TGetTextMessageForm::FitToContents() {
  m_label->adjustSize();
  if (m_label->wordWrap()) {
    // A wrapped label keeps its minimum width and grows downwards.
    m_label->resize(std::max(m_label->width(), kWrapMinimumWidth),
                    m_label->heightForWidth(std::max(m_label->width(), kWrapMinimumWidth)));
  }
  // Example: a label of 400x52 gives content of 400x87 (52+10+25) and a box of 420x107.
  const int contentWidth = std::max(m_label->width(), kButtonWidth);
  const int contentHeight = m_label->height() + kBorder + kButtonHeight;
  setFixedSize(contentWidth + 2 * kBorder, contentHeight + 2 * kBorder);
  // A hidden window gets its resize event only when shown: place the button now as well.
  PlaceButton();
}

void TGetTextMessageForm::PlaceButton() {
  // The label starts one border from the top, and the button sits one more border below the label.
  m_ok->move(CenteredButtonLeft(width(), kButtonWidth), m_label->height() + kBorder + kBorder);
}

void TGetTextMessageForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  PlaceButton();
  PlaceOverMainWindow();
}

void TGetTextMessageForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  PlaceOverMainWindow();
}

void TGetTextMessageForm::PlaceOverMainWindow() {
  // The frame size includes the title bar and borders, so the whole window is centred, not just
  // its client area.
  const QSize frame = frameGeometry().size();
  QMainWindow* main = MainWindow();
  const QRect mainFrame = main != nullptr ? main->frameGeometry() : QRect();
  // Falls back to the primary screen, then to an empty size, which puts the box at minus half its
  // own size.
  const QScreen* screen =
      this->screen() != nullptr ? this->screen() : QApplication::primaryScreen();
  const QSize screenSize = screen != nullptr ? screen->geometry().size() : QSize();
  move(TextMessagePosition(main != nullptr ? &mainFrame : nullptr, frame, screenSize));
}

void ShowTextMessage(const QString& text) {
  TGetTextMessageForm box;
  box.SetText(text);
  box.exec();
}

}  // namespace qlx::reader::ui
