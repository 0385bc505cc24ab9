/*
 * Paints the reader's action icons and its application icon with QPainter paths in a fixed design
 * space. Each design space is scaled to the requested pixel size. Action icons are built on a
 * 16-unit grid from shared pieces (page, envelope, arrow, folder) and one palette. The application
 * icon uses a 48-unit grid. The public functions gather several rendered sizes into one QIcon.
 */
#include "reader/ui/action_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace qlx::reader::ui {
namespace {

// One palette shared by every icon, so all pieces match in colour.
const QColor kInk(0x1c, 0x2a, 0x44);
const QColor kPaper(0xfb, 0xfc, 0xfe);
const QColor kEnvelope(0x3d, 0x6f, 0xb6);
const QColor kEnvelopeLight(0xd9, 0xe6, 0xf7);
const QColor kSeal(0xc0, 0x39, 0x2b);
const QColor kFolder(0xe8, 0xb0, 0x3d);
const QColor kFolderDark(0xc4, 0x8a, 0x1c);
const QColor kGreen(0x2e, 0x9e, 0x5b);

// The width is in design units, so after scaling a 24-pixel icon draws a 1.5-pixel line.
QPen Outline(qreal width = 1.0) {
  return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A sheet whose top-right corner is cut from (10, 1.5) to (13.5, 5); the triangle drawn after it
// fills that folded corner.
void DrawPage(QPainter& p) {
  QPainterPath page;
  page.moveTo(3.5, 1.5);
  page.lineTo(10, 1.5);
  page.lineTo(13.5, 5);
  page.lineTo(13.5, 14.5);
  page.lineTo(3.5, 14.5);
  page.closeSubpath();
  p.setPen(Outline());
  p.setBrush(kPaper);
  p.drawPath(page);
  p.setBrush(kEnvelopeLight);
  p.drawPolygon(QPolygonF({{10, 1.5}, {10, 5}, {13.5, 5}}));
}

// The flap's V reaches 58% of the envelope's height. The brush is cleared first so that the open
// path is stroked, not filled.
void DrawEnvelope(QPainter& p, const QRectF& r, const QColor& fill) {
  p.setPen(Outline());
  p.setBrush(fill);
  p.drawRoundedRect(r, 0.8, 0.8);
  p.setBrush(Qt::NoBrush);
  QPainterPath flap;
  flap.moveTo(r.left() + 0.3, r.top() + 0.3);
  flap.lineTo(r.center().x(), r.top() + r.height() * 0.58);
  flap.lineTo(r.right() - 0.3, r.top() + 0.3);
  p.drawPath(flap);
}

void DrawArrow(QPainter& p, QPointF from, QPointF to, const QColor& color) {
  p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(from, to);
  // Dividing by the line's length gives a unit direction; the max with 1.0 keeps a zero-length
  // arrow from dividing by zero. For (8.5, 8) to (15, 8) the length is 6.5, d is (1, 0) and n is
  // (0, 1), so the head strokes end at (12, 10.5) and (12, 5.5).
  const QPointF d = (to - from) / std::max(1.0, std::hypot(to.x() - from.x(), to.y() - from.y()));
  const QPointF n(-d.y(), d.x());
  p.drawLine(to, to - d * 3 + n * 2.5);
  p.drawLine(to, to - d * 3 - n * 2.5);
}

// A darker back panel with a tab, then a lighter front panel slanted forward, so the folder looks
// opened.
void DrawFolder(QPainter& p) {
  p.setPen(Outline());
  p.setBrush(kFolderDark);
  p.drawPolygon(QPolygonF({{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
  p.setBrush(kFolder);
  p.drawPolygon(QPolygonF({{1.5, 13.5}, {3.2, 7}, {15.5, 7}, {14.5, 13.5}}));
}

// An index outside the listed cases draws nothing and leaves a fully transparent pixmap.
void PaintIcon(QPainter& p, int index) {
  switch (index) {
    case kIconMessageSource: {
      DrawPage(p);
      p.setPen(QPen(kEnvelope, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      p.drawPolyline(QPolygonF({{7, 7}, {5.3, 9.3}, {7, 11.6}}));
      p.drawPolyline(QPolygonF({{10, 7}, {11.7, 9.3}, {10, 11.6}}));
      break;
    }
    case kIconMessageHeader: {
      DrawPage(p);
      p.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(5.3, 5), QPointF(8.5, 5));
      p.drawLine(QPointF(5.3, 7.5), QPointF(11.7, 7.5));
      p.setPen(QPen(kEnvelope, 1.0, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(5.3, 10), QPointF(11.7, 10));
      p.drawLine(QPointF(5.3, 12.2), QPointF(10, 12.2));
      break;
    }
    case kIconExit: {
      p.setPen(Outline());
      p.setBrush(QColor(0x9a, 0x6b, 0x43));
      p.drawRect(QRectF(2.5, 1.5, 7, 13));
      p.setBrush(kInk);
      p.drawEllipse(QPointF(8, 8.5), 0.6, 0.6);
      DrawArrow(p, QPointF(8.5, 8), QPointF(15, 8), kSeal);
      break;
    }
    case kIconOpen: {
      DrawFolder(p);
      DrawArrow(p, QPointF(10.5, 11.5), QPointF(10.5, 1.5), kGreen);
      break;
    }
    case kIconClose: {
      DrawEnvelope(p, QRectF(1.5, 3.5, 11, 8), kEnvelopeLight);
      // A red disc with a white cross overlaps the envelope's bottom-right corner.
      p.setPen(Qt::NoPen);
      p.setBrush(kSeal);
      p.drawEllipse(QPointF(11.5, 11.5), 4, 4);
      p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(9.9, 9.9), QPointF(13.1, 13.1));
      p.drawLine(QPointF(13.1, 9.9), QPointF(9.9, 13.1));
      break;
    }
    case kIconForward: {
      DrawEnvelope(p, QRectF(0.5, 2.5, 11, 8), kEnvelopeLight);
      DrawArrow(p, QPointF(6, 13), QPointF(15, 13), kGreen);
      break;
    }
    case kIconSaveInOutlookFolder: {
      DrawFolder(p);
      p.setPen(QPen(kEnvelope, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      DrawArrow(p, QPointF(10.5, 0.8), QPointF(10.5, 10.5), kEnvelope);
      break;
    }
    default:
      break;
  }
}

// Filled transparent before painting, so only the drawn shapes show; the scale maps the 16-unit
// grid onto `size` pixels.
QPixmap RenderIcon(int index, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 16.0, size / 16.0);
  PaintIcon(p, index);
  return pixmap;
}

}  // namespace

QIcon ActionIcon(int index) {
  QIcon icon;
  // Several sizes let QIcon pick a sharp pixmap instead of scaling one.
  for (int size : {16, 24, 32}) {
    icon.addPixmap(RenderIcon(index, size));
  }
  return icon;
}

// A premultiplied ARGB image, cleared to transparent, so the corners around the rounded envelope
// stay see-through.
QImage ApplicationIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 48.0, size / 48.0);
  // Envelope body with a darker flap, closed by a wax seal.
  p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(kEnvelope);
  p.drawRoundedRect(QRectF(3, 10, 42, 30), 3, 3);
  p.setBrush(kEnvelope.darker(125));
  p.drawPolygon(QPolygonF({{4, 11}, {24, 28}, {44, 11}}));
  p.setPen(QPen(kEnvelopeLight, 1.2));
  p.drawLine(QPointF(5, 39), QPointF(19, 27));
  p.drawLine(QPointF(43, 39), QPointF(29, 27));
  p.setPen(QPen(kSeal.darker(140), 1.2));
  p.setBrush(kSeal);
  p.drawEllipse(QPointF(24, 28), 7, 7);
  p.setPen(QPen(QColor(0xf6, 0xd3, 0xcf), 1.6, Qt::SolidLine, Qt::RoundCap));
  // Qt measures arc angles in sixteenths of a degree: the ring starts at 30° and spans 300°,
  // leaving a 60° gap, and the short line after it is drawn from inside the ring.
  p.drawArc(QRectF(20.5, 24.5, 7, 7), 30 * 16, 300 * 16);
  p.drawLine(QPointF(25.2, 29.2), QPointF(27.6, 31.6));
  return image;
}

QIcon ApplicationIcon() {
  QIcon icon;
  // Sizes up to 128 pixels, for window decorations and launchers that ask for larger icons.
  for (int size : {16, 24, 32, 48, 64, 128}) {
    icon.addPixmap(QPixmap::fromImage(ApplicationIconImage(size)));
  }
  return icon;
}

}  // namespace qlx::reader::ui
