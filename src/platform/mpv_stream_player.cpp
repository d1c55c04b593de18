#include "platform/mpv_stream_player.h"

#include <QBuffer>
#include <QMetaObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "platform/mpv_library.h"

#include <qcoro/qcorofuture.h>

#include <clocale>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace vk {

namespace mpv_stream_player_detail {

// Only reached once a player exists, which needs the library loaded.
const MpvLibrary& mpvApi() {
    return *MpvLibrary::get();
}

std::atomic<int>& shuttingDownCount() {
    static std::atomic<int> value{0};
    return value;
}

std::runtime_error failure(const char* what, int code) {
    return std::runtime_error(std::string(what) + ": " + mpvApi().error_string(code));
}

void check(int code, const char* what) {
    if (code < 0) throw failure(what, code);
}

// Flags given as a bare name ("untimed") mean "yes" to libmpv's option parser.
QByteArray optionValue(const QString& value) {
    return value.isEmpty() ? QByteArrayLiteral("yes") : value.toUtf8();
}

// Only what the stream itself reports (network, demuxer, decoder) reaches the view: libmpv's
// option parser also logs errors, and those are the program's business, not the user's.
bool streamLogPrefix(const char* prefix) {
    static const char* const prefixes[] = {"ffmpeg", "lavf", "stream", "demux"};
    for (const char* p : prefixes) {
        if (std::strncmp(prefix, p, std::strlen(p)) == 0) return true;
    }
    return false;
}

}  // namespace mpv_stream_player_detail

using mpv_stream_player_detail::mpvApi;

MpvStreamPlayer::MpvStreamPlayer() {
    namespace d = mpv_stream_player_detail;
    // libmpv refuses to start unless numbers are read the C way; the program's own number
    // formatting goes through QLocale and is unaffected.
    std::setlocale(LC_NUMERIC, "C");
    m_mpv = MpvLibrary::get() ? mpvApi().create() : nullptr;
    if (!m_mpv) throw std::runtime_error("player de vídeo indisponível neste computador");
    // A quiet, self-contained core: no terminal, no user config or scripts, no helper programs
    // run for web addresses, no on-screen display drawn into the frames, frames handed to us.
    static const char* const defaults[][2] = {
        {"vo", "libmpv"},
        {"terminal", "no"},
        {"config", "no"},
        {"load-scripts", "no"},
        {"ytdl", "no"},
        {"osc", "no"},
        {"input-default-bindings", "no"},
        {"input-vo-keyboard", "no"},
        {"osd-level", "0"},
        {"sub-auto", "no"},
        {"audio-display", "no"},
        {"idle", "yes"},
    };
    for (const auto& [name, value] : defaults) {
        const int code = mpvApi().set_option_string(m_mpv, name, value);
        if (code < 0) {
            mpvApi().terminate_destroy(m_mpv);
            m_mpv = nullptr;
            throw d::failure(name, code);
        }
    }
}

MpvStreamPlayer::~MpvStreamPlayer() {
    dispose();
}

std::unique_ptr<IStreamPlayer> MpvStreamPlayer::create() {
    return std::make_unique<MpvStreamPlayer>();
}

int MpvStreamPlayer::shuttingDown() {
    return mpv_stream_player_detail::shuttingDownCount().load();
}

void MpvStreamPlayer::setPlayerProperty(const QString& name, const QString& value) {
    if (!m_mpv) return;
    const QByteArray key = name.toUtf8();
    const QByteArray text = mpv_stream_player_detail::optionValue(value);
    // Before the core starts these are start-up options; afterwards, live properties.
    const int code = m_started ? mpvApi().set_property_string(m_mpv, key.constData(), text.constData())
                               : mpvApi().set_option_string(m_mpv, key.constData(), text.constData());
    mpv_stream_player_detail::check(code, key.constData());
}

void MpvStreamPlayer::ensureStarted() {
    namespace d = mpv_stream_player_detail;
    if (m_started) return;
    d::check(mpvApi().initialize(m_mpv), "initialize");
    m_started = true;
    char apiType[] = MPV_RENDER_API_TYPE_SW;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_API_TYPE, apiType},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    d::check(mpvApi().render_context_create(&m_render, m_mpv, params), "render");
    mpvApi().render_context_set_update_callback(m_render, &MpvStreamPlayer::onRenderUpdate, this);
    mpvApi().observe_property(m_mpv, 0, "width", MPV_FORMAT_INT64);
    mpvApi().observe_property(m_mpv, 0, "height", MPV_FORMAT_INT64);
    mpvApi().observe_property(m_mpv, 0, "dwidth", MPV_FORMAT_INT64);
    mpvApi().observe_property(m_mpv, 0, "dheight", MPV_FORMAT_INT64);
    mpvApi().request_log_messages(m_mpv, "error");
    mpvApi().set_wakeup_callback(m_mpv, &MpvStreamPlayer::onWakeup, this);
}

void MpvStreamPlayer::open(const QString& url, const QVariantMap& perFileOptions) {
    namespace d = mpv_stream_player_detail;
    if (!m_mpv) throw std::runtime_error("player de vídeo já encerrado");
    ensureStarted();
    // The per-file options go as a node map: a value such as the lavf options holds commas,
    // which the "a=b,c=d" text form would split.
    std::vector<QByteArray> keys;
    std::vector<QByteArray> values;
    keys.reserve(static_cast<size_t>(perFileOptions.size()));
    values.reserve(static_cast<size_t>(perFileOptions.size()));
    for (auto it = perFileOptions.cbegin(); it != perFileOptions.cend(); ++it) {
        keys.push_back(it.key().toUtf8());
        values.push_back(d::optionValue(it.value().toString()));
    }
    std::vector<char*> keyPointers;
    std::vector<mpv_node> valueNodes(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        keyPointers.push_back(keys[i].data());
        valueNodes[i].format = MPV_FORMAT_STRING;
        valueNodes[i].u.string = values[i].data();
    }
    mpv_node_list optionList{static_cast<int>(values.size()), valueNodes.data(), keyPointers.data()};

    QByteArray command = QByteArrayLiteral("loadfile");
    QByteArray address = url.toUtf8();
    QByteArray mode = QByteArrayLiteral("replace");
    mpv_node args[4];
    args[0].format = MPV_FORMAT_STRING;
    args[0].u.string = command.data();
    args[1].format = MPV_FORMAT_STRING;
    args[1].u.string = address.data();
    args[2].format = MPV_FORMAT_STRING;
    args[2].u.string = mode.data();
    args[3].format = MPV_FORMAT_NODE_MAP;
    args[3].u.list = &optionList;
    mpv_node_list argList{4, args, nullptr};
    mpv_node root;
    root.format = MPV_FORMAT_NODE_ARRAY;
    root.u.list = &argList;
    m_reportedFileError = false;
    // The address holds the recorder's password: it never goes into the error text.
    d::check(mpvApi().command_node(m_mpv, &root, nullptr), "loadfile");
}

void MpvStreamPlayer::setLoopFile(bool loop) {
    if (!m_mpv) return;
    mpv_stream_player_detail::check(mpvApi().set_property_string(m_mpv, "loop-file", loop ? "inf" : "no"),
                                    "loop-file");
}

void MpvStreamPlayer::setVolume(int volume) {
    if (!m_mpv) return;
    const QByteArray text = QByteArray::number(volume);
    mpv_stream_player_detail::check(mpvApi().set_property_string(m_mpv, "volume", text.constData()),
                                    "volume");
}

QSize MpvStreamPlayer::videoSize() const {
    return m_videoSize;
}

QCoro::Task<std::optional<QByteArray>> MpvStreamPlayer::screenshotJpeg() {
    const QImage frame = m_lastFrame;
    if (frame.isNull()) co_return std::nullopt;
    // Encoding a full-size frame takes a while: off the UI thread. The future is named: GCC 12
    // frees a temporary of the awaiting expression before the wait ends.
    QFuture<QByteArray> encoding = QtConcurrent::run([frame] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!frame.save(&buffer, "JPEG", 85)) bytes.clear();
        return bytes;
    });
    QByteArray jpeg = co_await encoding;
    if (jpeg.isEmpty()) co_return std::nullopt;
    co_return jpeg;
}

void MpvStreamPlayer::dispose() {
    if (!m_mpv) return;
    // The renderer goes first (libmpv's rule); once its update hook and the wake-up hook are
    // cleared, no libmpv thread can reach this object any more.
    if (m_render) {
        mpvApi().render_context_set_update_callback(m_render, nullptr, nullptr);
        mpvApi().render_context_free(m_render);
        m_render = nullptr;
    }
    mpvApi().set_wakeup_callback(m_mpv, nullptr, nullptr);
    mpv_handle* handle = m_mpv;
    m_mpv = nullptr;
    m_playing = false;
    m_lastFrame = QImage();
    // Stopping can wait on a stalled network read: the core shuts down off the UI thread.
    ++mpv_stream_player_detail::shuttingDownCount();
    QThreadPool::globalInstance()->start([handle] {
        mpvApi().terminate_destroy(handle);
        --mpv_stream_player_detail::shuttingDownCount();
    });
}

void MpvStreamPlayer::onWakeup(void* self) {
    auto* player = static_cast<MpvStreamPlayer*>(self);
    if (player->m_wakeupQueued.exchange(true)) return;
    QMetaObject::invokeMethod(
        player,
        [player] {
            player->m_wakeupQueued = false;
            player->drainEvents();
        },
        Qt::QueuedConnection);
}

void MpvStreamPlayer::onRenderUpdate(void* self) {
    auto* player = static_cast<MpvStreamPlayer*>(self);
    if (player->m_renderQueued.exchange(true)) return;
    QMetaObject::invokeMethod(
        player,
        [player] {
            player->m_renderQueued = false;
            player->renderFrame();
        },
        Qt::QueuedConnection);
}

void MpvStreamPlayer::drainEvents() {
    while (m_mpv) {
        mpv_event* event = mpvApi().wait_event(m_mpv, 0);
        if (!event || event->event_id == MPV_EVENT_NONE) return;
        switch (event->event_id) {
            case MPV_EVENT_PROPERTY_CHANGE: {
                const auto* property = static_cast<mpv_event_property*>(event->data);
                long long value = 0;
                if (property->format == MPV_FORMAT_INT64 && property->data)
                    value = *static_cast<int64_t*>(property->data);
                handlePropertyChange(property->name, value);
                break;
            }
            case MPV_EVENT_LOG_MESSAGE: {
                const auto* message = static_cast<mpv_event_log_message*>(event->data);
                handleLog(message->prefix, message->level, message->text);
                break;
            }
            case MPV_EVENT_PLAYBACK_RESTART:
                if (!m_playing) {
                    m_playing = true;
                    Q_EMIT playingChanged(true);
                }
                break;
            case MPV_EVENT_END_FILE: {
                const auto* end = static_cast<mpv_event_end_file*>(event->data);
                if (end->reason == MPV_END_FILE_REASON_ERROR && !m_reportedFileError) {
                    m_reportedFileError = true;
                    Q_EMIT errorMessage(QString::fromUtf8(mpvApi().error_string(end->error)));
                }
                if (m_playing) {
                    m_playing = false;
                    Q_EMIT playingChanged(false);
                }
                break;
            }
            default:
                break;
        }
    }
}

void MpvStreamPlayer::handlePropertyChange(const char* name, long long value) {
    const int v = static_cast<int>(value);
    if (std::strcmp(name, "width") == 0 || std::strcmp(name, "height") == 0) {
        const QSize size =
            std::strcmp(name, "width") == 0 ? QSize(v, m_videoSize.height()) : QSize(m_videoSize.width(), v);
        if (size == m_videoSize) return;
        m_videoSize = size;
        if (size.width() > 0 && size.height() > 0) Q_EMIT videoSizeChanged(size);
    } else if (std::strcmp(name, "dwidth") == 0) {
        m_displaySize.setWidth(v);
    } else if (std::strcmp(name, "dheight") == 0) {
        m_displaySize.setHeight(v);
    }
}

void MpvStreamPlayer::handleLog(const char* prefix, const char* level, const char* text) {
    const bool serious = std::strcmp(level, "error") == 0 || std::strcmp(level, "fatal") == 0;
    if (!serious || !mpv_stream_player_detail::streamLogPrefix(prefix)) return;
    const QString line = QString::fromUtf8(text).trimmed();
    if (line.isEmpty()) return;
    // The stream's own words stand in for the generic "loading failed" that follows.
    m_reportedFileError = true;
    Q_EMIT errorMessage(line);
}

void MpvStreamPlayer::renderFrame() {
    if (!m_render) return;
    const uint64_t flags = mpvApi().render_context_update(m_render);
    if (!(flags & MPV_RENDER_UPDATE_FRAME)) return;
    QSize size = m_displaySize.width() > 0 && m_displaySize.height() > 0 ? m_displaySize : m_videoSize;
    if (size.width() <= 0 || size.height() <= 0) size = QSize(640, 360);
    // "bgr0" is QImage's RGB32 byte order on little-endian machines; the fourth byte is unused.
    QImage frame(size, QImage::Format_RGB32);
    if (frame.isNull()) return;
    int surface[2] = {size.width(), size.height()};
    char format[] = "bgr0";
    size_t stride = static_cast<size_t>(frame.bytesPerLine());
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, surface},   {MPV_RENDER_PARAM_SW_FORMAT, format},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride}, {MPV_RENDER_PARAM_SW_POINTER, frame.bits()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpvApi().render_context_render(m_render, params) < 0) return;
    m_lastFrame = frame;
    Q_EMIT frameReady(frame);
}

}  // namespace vk
