/*
 * A label that shows a recipient line, shortened to fit, and opens the full recipient list on a
 * left click, Enter, Return or Space. SetRecipients stores the list, sets the shown text and
 * tooltip, and updates the pointer cursor. paintEvent draws the text elided to the current width,
 * plus a focus rectangle. ShowFullList creates a read-only popup once and refills it each time. It
 * sizes the popup to the widest address and up to kMaxListLines lines, inside the screen's
 * available area.
 */
#include "reader/ui/recipient_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>

#include "reader/ui/i18n/code_texts.h"
#include "reader/ui/i18n/reader_texts.h"

namespace qlx::reader::ui {
namespace {

// Beyond 20 addresses the popup scrolls instead of growing.
constexpr int kMaxListLines = 20;

}  // namespace

QString PlainToolTip(const QString& text) {
  if (text.isEmpty()) {
    return text;
  }
  // Rich text on purpose: a plain tooltip that looks like markup ("<b@x>") would be read as
  // markup; escaped, every character shows as it is.
  QString html = text.toHtmlEscaped();
  // Newlines become <br> only after escaping, so the added tags are the only markup. For example,
  // "a<b>\nc" shows as two lines, "a<b>" and "c"; white-space:pre keeps runs of spaces.
  html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return QStringLiteral("<qt><p style=\"white-space:pre\">") + html + QStringLiteral("</p></qt>");
}

RecipientLabel::RecipientLabel(QWidget* parent) : QLabel(parent) {
  // Plain text, so addresses are never read as markup in the label itself.
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Reached with Tab: Enter or Space then opens the list.
  setFocusPolicy(Qt::StrongFocus);
}

void RecipientLabel::SetRecipients(const QString& label, const QStringList& recipients) {
  m_recipients = recipients;
  setText(label);
  setToolTip(PlainToolTip(recipients.join(QLatin1Char('\n'))));
  // Loaded here, not when the window is built: a catalog that cannot be read is reported
  // by the window's own translation first.
  setAccessibleDescription(LoadText(kShowAllRecipients));
  UpdateCursor();
  update();
}

bool RecipientLabel::IsElided() const {
  // True exactly when ShownText is cut short with an ellipsis.
  return fontMetrics().horizontalAdvance(text()) > contentsRect().width();
}

QString RecipientLabel::ShownText() const {
  return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QPlainTextEdit* RecipientLabel::ShowFullList() {
  if (m_list == nullptr) {
    m_list = new QPlainTextEdit(this);
    m_list->setObjectName(QStringLiteral("RecipientList"));
    // Qt::Popup makes it a top-level window that closes on a click outside. Its parent is still
    // this label, so it is deleted with it.
    m_list->setWindowFlags(Qt::Popup);
    m_list->setReadOnly(true);
    m_list->setLineWrapMode(QPlainTextEdit::NoWrap);
  }
  m_list->setPlainText(m_recipients.join(QLatin1Char('\n')));
  const QFontMetrics metrics(m_list->font());
  int widest = 0;
  for (const QString& line : m_recipients) {
    widest = std::max(widest, metrics.horizontalAdvance(line));
  }
  // Zero recipients still give one line of height, and 35 recipients give 20.
  const int lines = std::clamp(static_cast<int>(m_recipients.size()), 1, kMaxListLines);
  const int frame =
      2 * m_list->frameWidth() + 2 * static_cast<int>(m_list->document()->documentMargin());
  const int scroll = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  QPoint at = mapToGlobal(QPoint(0, height()));
  // Half a line to spare, so that the list never scrolls for a line or two.
  QSize size(std::max(width(), widest + frame + scroll),
             lines * metrics.lineSpacing() + frame + metrics.lineSpacing() / 2 + 2);
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    size = size.boundedTo(area.size());
    // Shifts the popup back inside the available area. It opens below the label and moves up when
    // it would run past the bottom.
    at.setX(std::clamp(at.x(), area.left(), area.right() - size.width()));
    at.setY(std::clamp(at.y(), area.top(), area.bottom() - size.height()));
  }
  m_list->setGeometry(QRect(at, size));
  m_list->show();
  m_list->setFocus();
  return m_list;
}

void RecipientLabel::paintEvent(QPaintEvent* event) {
  Q_UNUSED(event);
  QPainter painter(this);
  // Draws ShownText instead of QLabel's own painting, so the ellipsis follows the current width.
  style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), palette(),
                        isEnabled(), ShownText(), foregroundRole());
  if (hasFocus()) {
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
  }
}

void RecipientLabel::mouseReleaseEvent(QMouseEvent* event) {
  // With no recipients the click goes on to QLabel.
  if (event->button() == Qt::LeftButton && !m_recipients.isEmpty()) {
    ShowFullList();
    return;
  }
  QLabel::mouseReleaseEvent(event);
}

void RecipientLabel::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
      // With no recipients these keys fall through to QLabel's handling.
      if (!m_recipients.isEmpty()) {
        ShowFullList();
        return;
      }
      break;
    default:
      break;
  }
  QLabel::keyPressEvent(event);
}

void RecipientLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  UpdateCursor();
}

void RecipientLabel::UpdateCursor() {
  if (m_recipients.isEmpty()) {
    unsetCursor();
  } else {
    setCursor(Qt::PointingHandCursor);
  }
}

}  // namespace qlx::reader::ui
