#pragma once

#include <QImage>
#include <QLabel>
#include <QSize>

class QWheelEvent;

namespace vk {

// A picture fitted in its frame; the wheel zooms it between 0.8 and 5 times and the frame's
// scroll bars pan it.
class ZoomableImage : public QLabel {
    Q_OBJECT
  public:
    static constexpr double kMin = 0.8;
    static constexpr double kMax = 5.0;
    ZoomableImage(QImage image, QSize fit, QWidget* parent = nullptr);
    double zoom() const { return m_zoom; }
    void setZoom(double z);
    // Narrows or widens the zoom range (kMin..kMax unless set).
    void setZoomRange(double minimum, double maximum);
    double maxZoom() const { return m_maxZoom; }

  protected:
    void wheelEvent(QWheelEvent* event) override;

  private:
    void apply();
    QImage m_image;
    double m_base = 1.0;
    double m_zoom = 1.0;
    double m_minZoom = kMin;
    double m_maxZoom = kMax;
};

}  // namespace vk
