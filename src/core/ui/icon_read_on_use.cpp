/*
 * Gives Qt an icon engine that holds a path and a format name instead of pixels. Each request for
 * a pixmap decodes the file anew, and painting goes through the same request. Questions about size
 * are answered from the file's header, read once per engine and remembered.
 */
#include "core/ui/icon_read_on_use.h"

#include <QIconEngine>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>

#include <utility>

namespace vk {

namespace icon_read_on_use_detail {

// The picture's size shrunk to the room asked for, keeping its shape; never grown.
QSize fittedInto(QSize picture, const QSize& room) {
    // One side over the room is enough to shrink: 256 × 256 in a room of 32 × 48 becomes 32 × 32,
    // while a room of 512 × 512 leaves it as it is.
    if (picture.width() > room.width() || picture.height() > room.height())
        picture.scale(room, Qt::KeepAspectRatio);
    return picture;
}

class IconReadOnUseEngine : public QIconEngine {
  public:
    IconReadOnUseEngine(QString path, QByteArray format)
        : m_path(std::move(path)), m_format(std::move(format)) {}

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const QImage image = read();
        // A file that cannot be decoded gives a null pixmap, which paint() takes as nothing to
        // draw.
        if (image.isNull() || size.isEmpty()) return {};
        // The other looks (disabled, selected) are drawn from the picture by the style, as Qt
        // does for a pixmap icon; no window asks for them.
        if (mode != QIcon::Normal) return QIcon(QPixmap::fromImage(image)).pixmap(size, mode, state);
        const QSize fitted = fittedInto(image.size(), size);
        if (fitted == image.size()) return QPixmap::fromImage(image);
        // fitted already has the picture's shape, so the scaling takes it to the pixel.
        return QPixmap::fromImage(image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const QPixmap picture = pixmap(rect.size(), mode, state);
        if (picture.isNull()) return;
        // A picture smaller than rect is centred in it, not stretched.
        QRect placed(QPoint(), picture.size());
        placed.moveCenter(rect.center());
        painter->drawPixmap(placed, picture);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        return fittedInto(pictureSize(), size);
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        const QSize size = pictureSize();
        if (mode != QIcon::Normal || state != QIcon::Off || !size.isValid()) return {};
        return {size};
    }

    bool isNull() override { return !pictureSize().isValid(); }

    QString key() const override { return QStringLiteral("IconReadOnUseEngine"); }

    // The copy starts without the remembered size and reads the header itself when first asked.
    QIconEngine* clone() const override { return new IconReadOnUseEngine(m_path, m_format); }

  private:
    QImage read() const {
        QImageReader reader(m_path, m_format);
        reader.setAutoDetectImageFormat(false);
        return reader.read();
    }

    // The header's size, read once.
    QSize pictureSize() {
        if (!m_sizeRead) {
            QImageReader reader(m_path, m_format);
            reader.setAutoDetectImageFormat(false);
            m_size = reader.size();
            // Set after a failed read too: the size then stays invalid, isNull() answers true and
            // the file is not opened again for it.
            m_sizeRead = true;
        }
        return m_size;
    }

    QString m_path;
    QByteArray m_format;
    QSize m_size;
    bool m_sizeRead = false;
};

}  // namespace icon_read_on_use_detail

QIcon iconReadOnUse(const QString& path, const QByteArray& format) {
    return QIcon(new icon_read_on_use_detail::IconReadOnUseEngine(path, format));
}

}  // namespace vk
