#pragma once

#include "platform/stream_player.h"

#include <QImage>

#include <atomic>
#include <memory>

struct mpv_handle;
struct mpv_render_context;

namespace vk {

// The program's video player: libmpv decoding the stream and its software renderer drawing each
// frame into a QImage (no window, no OpenGL), handed to the view through frameReady. Every call
// is made on the UI thread; libmpv's own threads only post wake-ups to it.
class MpvStreamPlayer : public IStreamPlayer {
    Q_OBJECT
  public:
    // Throws std::runtime_error when libmpv cannot start here.
    MpvStreamPlayer();
    ~MpvStreamPlayer() override;

    static std::unique_ptr<IStreamPlayer> create();
    // How many players are still shutting down their libmpv core in the background.
    static int shuttingDown();

    void setPlayerProperty(const QString& name, const QString& value) override;
    void open(const QString& url, const QVariantMap& perFileOptions) override;
    void setLoopFile(bool loop) override;
    void setVolume(int volume) override;
    QSize videoSize() const override;
    QCoro::Task<std::optional<QByteArray>> screenshotJpeg() override;
    void dispose() override;

    // The last frame drawn; null before the first.
    QImage lastFrame() const { return m_lastFrame; }

  private:
    static void onWakeup(void* self);
    static void onRenderUpdate(void* self);
    void ensureStarted();
    void drainEvents();
    void renderFrame();
    void handlePropertyChange(const char* name, long long value);
    void handleLog(const char* prefix, const char* level, const char* text);

    mpv_handle* m_mpv = nullptr;
    mpv_render_context* m_render = nullptr;
    bool m_started = false;
    bool m_playing = false;
    bool m_reportedFileError = false;
    std::atomic<bool> m_wakeupQueued{false};
    std::atomic<bool> m_renderQueued{false};
    QSize m_videoSize;
    QSize m_displaySize;
    QImage m_lastFrame;
};

}  // namespace vk
