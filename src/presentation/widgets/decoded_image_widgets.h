#pragma once

#include <QByteArray>
#include <QLabel>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesAdminOps;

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

// How pictures are fetched, process-wide (an ambient service, as the clock is): the composition
// root creates one over the server data source's authenticated fetch (it adds the session only
// for the server's own address) and puts it in place; without one the address is fetched
// plainly, with no credentials.
class NetworkImageLoader {
  public:
    using Fetch = std::function<QCoro::Task<std::optional<QByteArray>>(QString address)>;
    // Without a fetch: the plain one.
    explicit NetworkImageLoader(Fetch fetch = {});
    ~NetworkImageLoader();
    NetworkImageLoader(const NetworkImageLoader&) = delete;
    NetworkImageLoader& operator=(const NetworkImageLoader&) = delete;

    QCoro::Task<std::optional<QByteArray>> fetch(QString address) const;

    // The process-wide loader: the one put in place, else the plain fetch. A loader put in place
    // leaves its place when it is destroyed.
    static const NetworkImageLoader& instance();
    static void setInstance(const NetworkImageLoader* loader);  // nullptr restores the plain fetch

    // The fetch over the server data source's authenticated read. For display: a picture that
    // could not be fetched shows as missing (the placeholder), like one the server does not have.
    static Fetch authenticatedFetch(SalesAdminOps* source);

  private:
    Fetch m_fetch;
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
