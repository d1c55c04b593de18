#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// A live video player for one network stream. The program's one is libmpv; tests give a fake.
// Calls that can fail throw std::runtime_error with the player's own words (never the address
// with its credentials in the clear). Events arrive on the UI thread.
class IStreamPlayer : public QObject {
    Q_OBJECT
  public:
    ~IStreamPlayer() override = default;

    // A player property by name, as text.
    virtual void setPlayerProperty(const QString& name, const QString& value) = 0;
    // Opens the address with its per-file options (name -> text value).
    virtual void open(const QString& url, const QVariantMap& perFileOptions) = 0;
    virtual void setLoopFile(bool loop) = 0;
    virtual void setVolume(int volume) = 0;
    // The video's size as the player last reported it; empty when unknown.
    virtual QSize videoSize() const = 0;
    // A JPEG of the current frame (no subtitles); none when there is no frame.
    virtual QCoro::Task<std::optional<QByteArray>> screenshotJpeg() = 0;
    // Stops and frees the player's resources; later calls do nothing.
    virtual void dispose() = 0;

  Q_SIGNALS:
    void playingChanged(bool playing);
    void errorMessage(const QString& text);
    void videoSizeChanged(const QSize& size);
    // A decoded frame for the view's surface.
    void frameReady(const QImage& frame);
};

// Makes a player. The program hands the libmpv player's (MpvStreamPlayer::create) to the views'
// owners; a test hands its own.
using StreamPlayerFactory = std::function<std::unique_ptr<IStreamPlayer>()>;

}  // namespace vk
