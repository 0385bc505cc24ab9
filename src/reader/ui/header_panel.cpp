#include "reader/ui/header_panel.h"

#include <QLabel>

namespace qlx::reader::ui {
namespace {

constexpr int kRowTop = 8;
constexpr int kRowStep = 16;
constexpr int kRowHeight = 14;
constexpr int kCaptionRight = 80;
constexpr int kValueLeft = 88;
constexpr int kValueRightGap = 8;

}  // namespace

HeaderPanel::HeaderPanel(QWidget* parent) : QFrame(parent) {
  setObjectName(QStringLiteral("HeaderPanel"));
  // Raised inner and lowered outer bevel.
  setFrameStyle(QFrame::Panel | QFrame::Sunken);
  setLineWidth(1);
  setMidLineWidth(0);
  setAutoFillBackground(true);

  const char* captions[] = {"Subject:", "From:", "Date:", "To:", "Cc:"};
  const char* captionNames[] = {"lblSubject", "lblFrom", "lblDate", "lblTo", "lblCc"};
  const char* valueNames[] = {"lblSubjectValue", "lblFromValue", "lblDateValue", "lblToValue",
                              "lblCcValue"};
  QFont captionFont(QStringLiteral("Arial"));
  captionFont.setPixelSize(11);
  captionFont.setBold(true);
  for (int row = 0; row < 5; ++row) {
    auto* caption = new QLabel(QString::fromLatin1(captions[row]), this);
    caption->setObjectName(QString::fromLatin1(captionNames[row]));
    caption->setFont(captionFont);
    caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    caption->setGeometry(0, kRowTop + row * kRowStep, kCaptionRight, kRowHeight);
    m_captions[row] = caption;

    auto* value = new QLabel(this);
    value->setObjectName(QString::fromLatin1(valueNames[row]));
    value->setWordWrap(true);
    value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    value->setTextFormat(Qt::PlainText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_values[row] = value;
  }
  SetCcVisible(false);
}

void HeaderPanel::SetValues(const QString& subject, const QString& from, const QString& date,
                            const QString& to, const QString& cc) {
  const QString texts[] = {subject, from, date, to, cc};
  for (int row = 0; row < 5; ++row) {
    m_values[row]->setText(texts[row]);
    m_values[row]->setToolTip(texts[row]);
  }
}

void HeaderPanel::SetCcVisible(bool visible) {
  m_captions[4]->setVisible(visible);
  m_values[4]->setVisible(visible);
}

void HeaderPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  const int valueWidth = std::max(0, width() - kValueRightGap - kValueLeft);
  for (int row = 0; row < 5; ++row) {
    m_values[row]->setGeometry(kValueLeft, kRowTop + row * kRowStep, valueWidth, kRowHeight);
  }
}

}  // namespace qlx::reader::ui
