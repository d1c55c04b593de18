#pragma once

#include <QByteArray>
#include <QLabel>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// A picture view that decodes its image at the width it is drawn (see decodedImageCachePx);
// while a new picture loads, the previous one stays.
class DecodedImageView : public QLabel {
    Q_OBJECT
  public:
    DecodedImageView(std::optional<double> width, std::optional<double> height, int decodeWidth,
                     QWidget* parent = nullptr);
    int decodeWidth() const { return m_decodeWidth; }
    // The decoded picture (at the decode width), null before one arrives.
    const QImage& decoded() const { return m_decoded; }
    void setBytes(const QByteArray& bytes);
    // The view to show when the picture cannot be loaded.
    void showError(QWidget* errorView);

  Q_SIGNALS:
    void decodedChanged();

  private:
    std::optional<double> m_width;
    std::optional<double> m_height;
    int m_decodeWidth;
    QImage m_decoded;
};

// How pictures are fetched: the composition root puts the server data source's authenticated
// fetch here (it adds the session only for the server's own address); without one the address
// is fetched plainly, with no credentials.
class NetworkImageLoader {
  public:
    NetworkImageLoader() = delete;
    using Fetch = std::function<QCoro::Task<std::optional<QByteArray>>(QString address)>;
    static void set(Fetch fetch);
    static QCoro::Task<std::optional<QByteArray>> fetch(QString address);
};

int decodedImageCacheForSize(QWidget* context, double logicalSize, int maxPx);
int decodedImageCacheForViewport(QWidget* context);

DecodedImageView* decodedMemoryImage(const QByteArray& bytes, QWidget* context, int maxDecodePx,
                                     std::optional<double> width = std::nullopt,
                                     std::optional<double> height = std::nullopt);
DecodedImageView* decodedNetworkImage(const QString& url, QWidget* context,
                                      std::function<QWidget*()> errorBuilder, int maxDecodePx,
                                      std::optional<double> width = std::nullopt,
                                      std::optional<double> height = std::nullopt);

}  // namespace vk
