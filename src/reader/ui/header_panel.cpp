/*
 * Builds the reader's header as five fixed rows of caption and value labels, placed by absolute
 * geometry rather than a layout. The constructor creates every label once and makes the To and Cc
 * values RecipientLabels. SetValues fills texts and tooltips, and SetRecipients must follow it
 * because it passes each recipient row's current text on. resizeEvent moves only the values, so
 * captions keep their constructor geometry.
 */
#include "reader/ui/header_panel.h"

#include <QLabel>

#include "reader/ui/recipient_label.h"

namespace qlx::reader::ui {
namespace {

// Row r starts at y = 8 + 16·r, so the Cc row (4) starts at 72; a height of 14 leaves 2 pixels
// between rows.
constexpr int kRowTop = 8;
constexpr int kRowStep = 16;
constexpr int kRowHeight = 14;
constexpr int kCaptionRight = 80;
constexpr int kValueLeft = 88;
constexpr int kValueRightGap = 8;
// Rows from kToRow on are created as RecipientLabel, which the static casts in ToRow and CcRow
// rely on.
constexpr int kToRow = 3;
constexpr int kCcRow = 4;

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
  // The index indexes captions, captionNames, valueNames, m_captions and m_values alike, so the
  // five arrays must stay in the same row order.
  for (int row = 0; row < 5; ++row) {
    auto* caption = new QLabel(QString::fromLatin1(captions[row]), this);
    caption->setObjectName(QString::fromLatin1(captionNames[row]));
    caption->setFont(captionFont);
    caption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    caption->setGeometry(0, kRowTop + row * kRowStep, kCaptionRight, kRowHeight);
    m_captions[row] = caption;

    // To and Cc can be long: one line cut with "…", the whole list on a click.
    QLabel* value = row >= kToRow ? new RecipientLabel(this) : new QLabel(this);
    value->setObjectName(QString::fromLatin1(valueNames[row]));
    value->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    value->setTextFormat(Qt::PlainText);
    // Only subject, from and date wrap and are selectable; the recipient rows keep whatever
    // RecipientLabel sets up.
    if (row < kToRow) {
      value->setWordWrap(true);
      value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    }
    m_values[row] = value;
  }
  // Cc starts hidden; SetCcVisible always switches caption and value together.
  SetCcVisible(false);
}

void HeaderPanel::SetValues(const QString& subject, const QString& from, const QString& date,
                            const QString& to, const QString& cc) {
  const QString texts[] = {subject, from, date, to, cc};
  for (int row = 0; row < 5; ++row) {
    m_values[row]->setText(texts[row]);
    m_values[row]->setToolTip(PlainToolTip(texts[row]));
  }
}

void HeaderPanel::SetRecipients(const QStringList& to, const QStringList& cc) {
  // The row's current text comes from SetValues, so calling this first would pass the previous
  // message's text.
  ToRow()->SetRecipients(m_values[kToRow]->text(), to);
  CcRow()->SetRecipients(m_values[kCcRow]->text(), cc);
}

RecipientLabel* HeaderPanel::ToRow() const {
  return static_cast<RecipientLabel*>(m_values[kToRow]);
}

RecipientLabel* HeaderPanel::CcRow() const {
  return static_cast<RecipientLabel*>(m_values[kCcRow]);
}

void HeaderPanel::SetCcVisible(bool visible) {
  m_captions[kCcRow]->setVisible(visible);
  m_values[kCcRow]->setVisible(visible);
}

void HeaderPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  // A 400-pixel panel gives 400 − 8 − 88 = 304; below 96 pixels the width clamps to 0 instead of
  // going negative.
  const int valueWidth = std::max(0, width() - kValueRightGap - kValueLeft);
  for (int row = 0; row < 5; ++row) {
    // Value geometry is set only here, so the values are placed once the first resize event
    // arrives.
    m_values[row]->setGeometry(kValueLeft, kRowTop + row * kRowStep, valueWidth, kRowHeight);
  }
}

}  // namespace qlx::reader::ui
