#pragma once

#include <QScrollBar>
#include <QStyle>

namespace vk {

// A scroll bar that looks and behaves as QScrollBar, painted with the painter clipped to its own
// rectangle. Without a clip of its own, Qt's raster engine draws the style's translucent lines
// (Fusion's groove and slider edges) as runs of one-pixel spans, hands each batch to its thread
// pool and waits for it: a bar as wide as a chart took about 2.5 ms of waiting per paint. With
// the clip the engine writes those pixels itself, byte for byte the same.
class ClippedScrollBar : public QScrollBar {
    Q_OBJECT
  public:
    explicit ClippedScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // The part under the pointer, found as QScrollBar finds it on each hover event.
    QStyle::SubControl m_hovered = QStyle::SC_None;
    // While a button pressed on the bar is held, QScrollBar paints itself: the pressed part and
    // its sunken look are its own to track.
    bool m_pressed = false;
};

}  // namespace vk
