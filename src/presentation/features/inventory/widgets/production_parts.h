#pragma once

#include "presentation/widgets/app_icon.h"

#include <QFrame>
#include <QImage>
#include <QPushButton>
#include <QString>

class QBoxLayout;
class QLabel;

namespace vk {

// The app's pictures of the two kinds of production ("produção").
QString producaoPicturePath(bool prensa);
// A picture decoded at 960 pixels width; null when the resource cannot be read.
QImage loadProducaoPicture(const QString& path);

// A frame of a fixed aspect ratio showing a whole picture, or the fallback icon centred on the
// surface colour when the picture cannot be loaded.
class ProducaoPictureFrame : public QWidget {
    Q_OBJECT
  public:
    ProducaoPictureFrame(const QString& path, AppIcon fallback, int fallbackSize, double aspect,
                         bool fill = false, QWidget* parent = nullptr);

    bool hasPicture() const { return !m_image.isNull(); }
    AppIcon fallbackIcon() const { return m_fallback; }
    void setFallbackSize(int size);
    void setAspect(double aspect);
    void setFallbackColor(const QColor& color);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_image;
    AppIcon m_fallback;
    int m_fallbackSize;
    double m_aspect;
    bool m_fill;
    QColor m_fallbackColor;
};

// One of the two kind cards of the first step: picture, icon and title, description. The whole
// card is one button (a click, Space or Enter chooses its kind).
class TipoCard : public QPushButton {
    Q_OBJECT
  public:
    TipoCard(const QString& title, const QString& description, AppIcon icon, const QString& picturePath,
             QWidget* parent = nullptr);

    void setCompact(bool compact);
    ProducaoPictureFrame* picture() const { return m_picture; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* descriptionLabel() const { return m_description; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  private:
    QBoxLayout* m_layout = nullptr;
    ProducaoPictureFrame* m_picture = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_description = nullptr;
};

// The kind's picture beside (or under) the origin form: title, picture and, outside the compact
// layout, a row of three icons telling the process.
class OrigemVisualPanel : public QFrame {
    Q_OBJECT
  public:
    OrigemVisualPanel(bool prensa, QWidget* parent = nullptr);
    void setCompact(bool compact);
    ProducaoPictureFrame* picture() const { return m_picture; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    ProducaoPictureFrame* m_picture = nullptr;
    QWidget* m_icons = nullptr;
};

}  // namespace vk
