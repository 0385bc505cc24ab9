#pragma once

// The logo page: the product picture, centred on white, scaled down proportionally when the
// page is smaller than the picture.

#include <QFrame>
#include <QPixmap>

namespace qlx::reader::ui {

class LogoPicture : public QWidget {
  Q_OBJECT

 public:
  explicit LogoPicture(QWidget* parent = nullptr);

  const QPixmap& Picture() const { return m_picture; }
  /// Where the picture is drawn inside a widget of `size`.
  QRect PictureRect(const QSize& size) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap m_picture;
};

/// The page itself: a lowered bevel around a white panel with a 10-pixel border.
QFrame* CreateLogoPage(QWidget* parent);

}  // namespace qlx::reader::ui
