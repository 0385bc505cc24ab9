/*
 * Draws the folder tree's icons with QPainter as vector shapes on a 16-unit grid, scaled to the
 * requested pixel size. FolderImageIndex maps a folder type to an icon index, and Paint dispatches
 * an index to its drawing. FolderImage renders one index at 16 and 32 pixels into a QIcon.
 */
#include "outlook/picker/folder_images.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "outlook/layer/msg_store.h"

namespace qlx::outlook {
namespace {

const QColor kLine(0x2b, 0x33, 0x40);
const QColor kSheet(0xfd, 0xfd, 0xfb);
const QColor kManila(0xf0, 0xc0, 0x4a);
const QColor kManilaDeep(0xcf, 0x97, 0x25);
const QColor kBlue(0x35, 0x6d, 0xc0);
const QColor kPaleBlue(0xdc, 0xe8, 0xf8);
const QColor kRed(0xc9, 0x3c, 0x2f);
const QColor kGreen(0x2f, 0x95, 0x4e);
const QColor kNoteYellow(0xf7, 0xe3, 0x6d);
const QColor kBrown(0x8a, 0x5a, 0x34);
const QColor kGrey(0x8c, 0x95, 0xa0);

// Round caps and joins keep short strokes and polygon corners soft when scaled.
QPen Stroke(const QColor& color = kLine, qreal width = 1.0) {
  return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void ClosedFolder(QPainter& p) {
  p.setPen(Stroke());
  p.setBrush(kManilaDeep);
  // Half-unit coordinates put one-unit strokes on pixel centres at 16 pixels, so edges stay sharp.
  p.drawPolygon(QPolygonF({{1.5, 3.5}, {5.5, 3.5}, {7, 5}, {14.5, 5}, {14.5, 13.5}, {1.5, 13.5}}));
  p.setBrush(kManila);
  // The front panel is drawn over the back, covering all of it but the tab.
  p.drawRect(QRectF(1.5, 6.5, 13, 7));
}

void OpenFolder(QPainter& p) {
  p.setPen(Stroke());
  p.setBrush(kManilaDeep);
  p.drawPolygon(QPolygonF({{1.5, 3.5}, {5.5, 3.5}, {7, 5}, {13.5, 5}, {13.5, 7}, {1.5, 13.5}}));
  p.setBrush(kManila);
  // The front is a slanted quadrilateral leaning out from the back, which makes the folder look
  // open.
  p.drawPolygon(QPolygonF({{1.5, 13.5}, {4, 7}, {15.5, 7}, {13, 13.5}}));
}

// An in or out tray with an arrow above it.
void Tray(QPainter& p, bool down, const QColor& arrow) {
  p.setPen(Stroke());
  p.setBrush(kPaleBlue);
  p.drawPolygon(QPolygonF({{1.5, 9.5},
                           {4.5, 9.5},
                           {5.5, 11},
                           {10.5, 11},
                           {11.5, 9.5},
                           {14.5, 9.5},
                           {14.5, 14.5},
                           {1.5, 14.5}}));
  p.setPen(Stroke(arrow, 1.8));
  // With down, the shaft runs from y 1.5 to 9 and the barbs sit back at 6, pointing into the tray.
  // With up, the shaft runs from 8.5 to 1.5 and the barbs sit at 4.5.
  const qreal tip = down ? 9 : 1.5;
  const qreal tail = down ? 1.5 : 8.5;
  p.drawLine(QPointF(8, tail), QPointF(8, tip));
  const qreal back = down ? tip - 3 : tip + 3;
  p.drawPolyline(QPolygonF({{5, back}, {8, tip}, {11, back}}));
}

// Leaves the pen and brush set to the outline and the sheet fill for the caller's next shapes.
void Sheet(QPainter& p, const QRectF& r) {
  p.setPen(Stroke());
  p.setBrush(kSheet);
  p.drawRect(r);
}

void Calendar(QPainter& p) {
  Sheet(p, QRectF(1.5, 2.5, 13, 12));
  p.setBrush(kRed);
  p.drawRect(QRectF(1.5, 2.5, 13, 3));
  p.setPen(Stroke(kLine, 1.2));
  p.drawLine(QPointF(4.5, 1), QPointF(4.5, 4));
  p.drawLine(QPointF(11.5, 1), QPointF(11.5, 4));
  p.setPen(Qt::NoPen);
  p.setBrush(kGrey);
  // Three rows of four day squares span x 3.5 to 12.6 and y 7 to 13.3, inside the sheet's bottom
  // edge at 14.5.
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 4; ++column) {
      p.drawRect(QRectF(3.5 + column * 2.5, 7 + row * 2.4, 1.6, 1.5));
    }
  }
}

void Contacts(QPainter& p) {
  Sheet(p, QRectF(1.5, 2.5, 13, 11));
  p.setPen(Stroke());
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(6, 6.5), 1.8, 1.8);
  QPainterPath shoulders;
  shoulders.moveTo(2.8, 12.5);
  shoulders.cubicTo(3, 9, 9, 9, 9.2, 12.5);
  shoulders.closeSubpath();
  p.drawPath(shoulders);
  p.setPen(Stroke(kGrey));
  p.drawLine(QPointF(10.5, 6), QPointF(13, 6));
  p.drawLine(QPointF(10.5, 8.5), QPointF(13, 8.5));
}

void Journal(QPainter& p) {
  p.setPen(Stroke());
  p.setBrush(kBrown);
  p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1, 1);
  p.setBrush(kSheet);
  p.drawRect(QRectF(5, 3, 7.5, 10));
  p.setPen(Stroke(kGrey));
  // Draws ruled lines at y 5.5, 7.5, 9.5 and 11.5; the next value, 13.5, fails the bound.
  for (qreal y = 5.5; y < 12; y += 2) {
    p.drawLine(QPointF(6.5, y), QPointF(11, y));
  }
}

void Notes(QPainter& p) {
  p.setPen(Stroke());
  p.setBrush(kNoteYellow);
  p.drawPolygon(QPolygonF({{1.5, 1.5}, {14.5, 1.5}, {14.5, 10.5}, {10.5, 14.5}, {1.5, 14.5}}));
  p.setBrush(kManilaDeep);
  // The folded corner covers the cut-off corner of the note.
  p.drawPolygon(QPolygonF({{14.5, 10.5}, {10.5, 10.5}, {10.5, 14.5}}));
  p.setPen(Stroke(kBrown));
  p.drawLine(QPointF(4, 5), QPointF(12, 5));
  p.drawLine(QPointF(4, 8), QPointF(10, 8));
}

// A cabinet of drawers: the message store itself.
void Store(QPainter& p) {
  p.setPen(Stroke());
  p.setBrush(kGrey);
  p.drawRoundedRect(QRectF(2.5, 1.5, 11, 13), 1, 1);
  p.setBrush(kPaleBlue);
  p.drawRect(QRectF(4, 3, 8, 4.5));
  p.drawRect(QRectF(4, 8.5, 8, 4.5));
  p.setPen(Stroke(kLine, 1.4));
  p.drawLine(QPointF(6.5, 5.2), QPointF(9.5, 5.2));
  p.drawLine(QPointF(6.5, 10.7), QPointF(9.5, 10.7));
}

void Sent(QPainter& p) {
  p.setPen(Stroke());
  p.setBrush(kPaleBlue);
  p.drawPolygon(QPolygonF({{1, 8}, {15, 1.5}, {11, 14.5}}));
  p.setBrush(kBlue);
  p.drawPolygon(QPolygonF({{15, 1.5}, {6.5, 9.5}, {7, 14}, {8.5, 11}}));
}

void Tasks(QPainter& p) {
  Sheet(p, QRectF(2.5, 2.5, 11, 12));
  p.setBrush(kGrey);
  p.drawRoundedRect(QRectF(5.5, 1, 5, 3), 0.8, 0.8);
  p.setPen(Stroke(kGreen, 1.8));
  p.drawPolyline(QPolygonF({{4.8, 9}, {7, 11.5}, {11.5, 6}}));
}

void Deleted(QPainter& p) {
  p.setPen(Stroke());
  p.setBrush(kGrey);
  p.drawPolygon(QPolygonF({{3.5, 4.5}, {12.5, 4.5}, {11.5, 14.5}, {4.5, 14.5}}));
  p.drawRect(QRectF(2, 3, 12, 1.5));
  p.drawRect(QRectF(6, 1.5, 4, 1.5));
  p.setPen(Stroke(kSheet));
  p.drawLine(QPointF(6.3, 6.5), QPointF(6.6, 12.5));
  p.drawLine(QPointF(9.7, 6.5), QPointF(9.4, 12.5));
}

// Indices not handled here draw nothing and leave the pixmap transparent.
void Paint(QPainter& p, int index) {
  switch (index) {
    case 0:
      Calendar(p);
      break;
    case 1:
      OpenFolder(p);
      break;
    case 2:
      Contacts(p);
      break;
    case 3:
      ClosedFolder(p);
      break;
    case 4:
      Tray(p, true, kBlue);
      break;
    case 5:
      Journal(p);
      break;
    case 6:
      Notes(p);
      break;
    case 7:
      Tray(p, false, kGreen);
      break;
    case 8:
      Store(p);
      break;
    case 9:
      Sent(p);
      break;
    case 10:
      Tasks(p);
      break;
    case 11:
      Deleted(p);
      break;
    default:
      break;
  }
}

QPixmap Render(int index, int size) {
  QPixmap pixmap(size, size);
  // Filled with transparency first, since a new QPixmap's contents are undefined and the shapes
  // cover only part of it.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // Scaling maps the 16-unit drawing onto the pixmap; 32 pixels gives a factor of 2.0.
  painter.scale(size / 16.0, size / 16.0);
  Paint(painter, index);
  return pixmap;
}

}  // namespace

// Any type not listed gets the closed folder image, index 3.
int FolderImageIndex(int folderType) {
  switch (folderType) {
    case ftInbox:
      return 4;
    case ftOutbox:
      return 7;
    case ftDeleted:
      return 11;
    case ftSentItems:
      return 9;
    case ftIPMRoot:
      // The IPM root shares the store image with the tree's root node.
      return kStoreImage;
    case ftContacts:
      return 2;
    case ftCalendar:
      return 0;
    case ftJournal:
      return 5;
    case ftNotes:
      return 6;
    case ftTasks:
      return 10;
    default:
      return 3;
  }
}

QIcon FolderImage(int index) {
  // An index outside the range yields an empty icon, so the node shows no image.
  if (index < 0 || index >= kFolderImageCount) {
    return {};
  }
  QIcon icon;
  // Two renderings let Qt pick the one nearest the shown size instead of scaling a single bitmap.
  icon.addPixmap(Render(index, 16));
  icon.addPixmap(Render(index, 32));
  return icon;
}

}  // namespace qlx::outlook
