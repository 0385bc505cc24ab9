/*
 * Shows the logo picture from the reader's compiled resources, centred on a white panel inside a
 * sunken frame and scaled down to fit when the widget is smaller.
 */
#include "reader/ui/logo_page.h"

#include <QPainter>
#include <QVBoxLayout>

// Resources of a static library are registered by name, at global scope.
static void InitReaderResources() {
  Q_INIT_RESOURCE(reader_ui);
}

namespace qlx::reader::ui {

LogoPicture::LogoPicture(QWidget* parent) : QWidget(parent) {
  InitReaderResources();
  setObjectName(QStringLiteral("LogoImage"));
  // A failed load leaves the pixmap null, and paintEvent then draws nothing.
  m_picture.load(QStringLiteral(":/reader/logo.jpg"), "JPG");
}

// Only ever shrinks. Example: a 400x300 picture in 200x200 becomes 200x150 at (0, 25); a 100x50
// picture in 200x200 stays 100x50 at (50, 75).
QRect LogoPicture::PictureRect(const QSize& size) const {
  QSize shown = m_picture.size();
  if (shown.width() > size.width() || shown.height() > size.height()) {
    shown.scale(size, Qt::KeepAspectRatio);
  }
  return QRect(QPoint((size.width() - shown.width()) / 2, (size.height() - shown.height()) / 2),
               shown);
}

void LogoPicture::paintEvent(QPaintEvent* /*event*/) {
  if (m_picture.isNull()) {
    return;
  }
  QPainter painter(this);
  // Smooth filtering for the scaled-down case.
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawPixmap(PictureRect(size()), m_picture);
}

QFrame* CreateLogoPage(QWidget* parent) {
  auto* page = new QFrame(parent);
  page->setObjectName(QStringLiteral("LogoTabSheet"));
  page->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  auto* pageLayout = new QVBoxLayout(page);
  // One pixel keeps the bevel visible around the white panel.
  pageLayout->setContentsMargins(1, 1, 1, 1);

  auto* white = new QWidget(page);
  white->setObjectName(QStringLiteral("LogoPanel"));
  white->setAutoFillBackground(true);
  QPalette palette = white->palette();
  palette.setColor(QPalette::Window, Qt::white);
  white->setPalette(palette);
  auto* whiteLayout = new QVBoxLayout(white);
  whiteLayout->setContentsMargins(10, 10, 10, 10);
  whiteLayout->addWidget(new LogoPicture(white));
  pageLayout->addWidget(white);
  return page;
}

}  // namespace qlx::reader::ui
