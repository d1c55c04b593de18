#include "platform/linux/x11_background_scanner_runner.h"

#include "platform/native_channel.h"
#include "platform/system_library.h"
#include "platform/system_library_versions.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QVariantMap>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>

// Xlib's macros collide with Qt's names (QEvent::KeyPress, None, Bool...).
#undef KeyPress
#undef KeyRelease
#undef None
#undef Bool
#undef Status
#undef Unsorted
#undef CursorShape
#undef FocusIn
#undef FocusOut
#undef Expose
#undef Always

namespace vk {

namespace x11_background_scanner_runner_detail {

const QString& channelName() {
    static const QString name = QStringLiteral("varkendal/background_scanner");
    return name;
}

Display* openDisplay(const QString& name) {
    const QByteArray bytes = name.toLocal8Bit();
    return XOpenDisplay(name.isEmpty() ? nullptr : bytes.constData());
}

// libXi, opened when the reader starts: two of its functions are used, and a desk that never
// reads in the background need not map it and libXext.
struct XiLibrary {
    decltype(&::XIQueryVersion) queryVersion = nullptr;
    decltype(&::XISelectEvents) selectEvents = nullptr;
};

bool loadXi(XiLibrary& api) {
    static SystemLibrary library(QStringLiteral("Xi"), system_library_versions::kXi, "libXi");
    if (!library.load()) return false;
    bool ok = library.resolve(api.queryVersion, "XIQueryVersion");
    ok = library.resolve(api.selectEvents, "XISelectEvents") && ok;
    return ok;
}

const XiLibrary* xi() {
    return loadedOnce<XiLibrary, &loadXi>();
}

// The XInput opcode, or -1 without XInput 2.
int xiOpcode(Display* display) {
    const XiLibrary* api = xi();
    if (!api) return -1;
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &event, &error)) return -1;
    int major = 2, minor = 0;
    if (api->queryVersion(display, &major, &minor) != 0 || major < 2) return -1;  // 0 is Success
    return opcode;
}

// Whether the server has the XInput extension at all. Its version 2 needs libXi to ask, and is
// asked when the reader starts (xiOpcode), so that a desk that never reads in the background
// maps neither libXi nor libXext.
bool hasXInput(Display* display) {
    int opcode = 0, event = 0, error = 0;
    return XQueryExtension(display, "XInputExtension", &opcode, &event, &error);
}

bool isModifierSym(KeySym sym) {
    return (sym >= XK_Shift_L && sym <= XK_Hyper_R) || sym == XK_ISO_Level3_Shift || sym == XK_Mode_switch;
}

}  // namespace x11_background_scanner_runner_detail

struct X11BackgroundScannerRunner::X11 {
    Display* display = nullptr;
    int opcode = -1;
    bool shift = false;
    std::unique_ptr<QSocketNotifier> notifier;

    ~X11() {
        notifier.reset();
        if (display) XCloseDisplay(display);
    }
};

X11BackgroundScannerRunner::X11BackgroundScannerRunner(NativeChannel& channel, Rules rules,
                                                       QString displayName, QObject* parent)
    : QObject(parent), m_channel(channel), m_rules(std::move(rules)), m_displayName(std::move(displayName)) {}

X11BackgroundScannerRunner::~X11BackgroundScannerRunner() = default;

bool X11BackgroundScannerRunner::available(const QString& displayName) {
    namespace d = x11_background_scanner_runner_detail;
    if (displayName.isEmpty() && qEnvironmentVariableIsEmpty("DISPLAY")) return false;
    Display* display = d::openDisplay(displayName);
    if (!display) return false;
    const bool ok = d::hasXInput(display);
    XCloseDisplay(display);
    return ok;
}

X11BackgroundScannerRunner* X11BackgroundScannerRunner::installIfAvailable(NativeChannel& channel,
                                                                           Rules rules, QObject* parent,
                                                                           const QString& displayName) {
    namespace d = x11_background_scanner_runner_detail;
    if (!available(displayName)) return nullptr;
    auto* runner = new X11BackgroundScannerRunner(channel, std::move(rules), displayName, parent);
    QPointer<X11BackgroundScannerRunner> self(runner);
    channel.setHandler(d::channelName(), QStringLiteral("start"), [self](const QVariantList& args) {
        if (!self) return QVariant(false);
        const qint64 tenant = args.value(0).toMap().value(QStringLiteral("tenantCode")).toLongLong();
        return QVariant(self->start(tenant));
    });
    channel.setHandler(d::channelName(), QStringLiteral("stop"), [self](const QVariantList&) {
        if (self) self->stop();
        return QVariant();
    });
    channel.setHandler(d::channelName(), QStringLiteral("setPaused"), [self](const QVariantList& args) {
        if (self) {
            self->m_paused = args.value(0).toMap().value(QStringLiteral("paused")).toBool();
            self->resetBurst();
        }
        return QVariant();
    });
    return runner;
}

bool X11BackgroundScannerRunner::isRunning() const {
    return m_x && m_x->display;
}

bool X11BackgroundScannerRunner::start(qint64 tenantCode) {
    namespace d = x11_background_scanner_runner_detail;
    m_tenant = tenantCode;
    if (isRunning()) return true;
    auto x = std::make_unique<X11>();
    x->display = d::openDisplay(m_displayName);
    if (!x->display) return false;
    x->opcode = d::xiOpcode(x->display);
    if (x->opcode < 0) return false;
    unsigned char mask[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(mask, XI_RawKeyPress);
    XISetMask(mask, XI_RawKeyRelease);
    XIEventMask events;
    events.deviceid = XIAllMasterDevices;
    events.mask_len = sizeof(mask);
    events.mask = mask;
    // A known opcode means the library is loaded.
    d::xi()->selectEvents(x->display, DefaultRootWindow(x->display), &events, 1);
    XFlush(x->display);
    x->notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(x->display), QSocketNotifier::Read);
    connect(x->notifier.get(), &QSocketNotifier::activated, this, &X11BackgroundScannerRunner::readEvents);
    m_x = std::move(x);
    resetBurst();
    // Events that arrived with the selection.
    readEvents();
    return true;
}

void X11BackgroundScannerRunner::stop() {
    m_x.reset();
    resetBurst();
}

void X11BackgroundScannerRunner::readEvents() {
    namespace d = x11_background_scanner_runner_detail;
    if (!isRunning()) return;
    Display* display = m_x->display;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            continue;
        }
        XGenericEventCookie* cookie = &event.xcookie;
        if (cookie->type != GenericEvent || cookie->extension != m_x->opcode ||
            !XGetEventData(display, cookie))
            continue;
        if (cookie->evtype == XI_RawKeyPress || cookie->evtype == XI_RawKeyRelease) {
            const auto* raw = static_cast<const XIRawEvent*>(cookie->data);
            const bool press = cookie->evtype == XI_RawKeyPress;
            const auto keycode = static_cast<KeyCode>(raw->detail);
            const KeySym base = XkbKeycodeToKeysym(display, keycode, 0, 0);
            const qint64 timeMs = static_cast<qint64>(raw->time);
            if (base == XK_Shift_L || base == XK_Shift_R) {
                m_x->shift = press;
            } else if (press) {
                const KeySym sym = XkbKeycodeToKeysym(display, keycode, 0, m_x->shift ? 1 : 0);
                if (sym == XK_Return || sym == XK_KP_Enter)
                    onKey(KeyKind::enter, QString(), timeMs);
                else if (sym == XK_Escape || sym == XK_BackSpace)
                    onKey(KeyKind::reset, QString(), timeMs);
                else if (d::isModifierSym(sym) || sym == XK_Caps_Lock)
                    onKey(KeyKind::modifier, QString(), timeMs);
                else if (sym >= XK_KP_0 && sym <= XK_KP_9)
                    onKey(KeyKind::character, QString(QChar('0' + static_cast<int>(sym - XK_KP_0))), timeMs);
                else if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff))
                    onKey(KeyKind::character, QString(QChar(static_cast<ushort>(sym))), timeMs);
                else
                    onKey(KeyKind::other, QString(), timeMs);
            }
        }
        XFreeEventData(display, cookie);
    }
}

void X11BackgroundScannerRunner::resetBurst() {
    m_buffer.clear();
    m_gaps.clear();
    m_firstMs = -1;
    m_lastMs = -1;
}

void X11BackgroundScannerRunner::onKey(KeyKind kind, const QString& text, qint64 timeMs) {
    if (m_paused || (m_rules.appInFront && m_rules.appInFront())) {
        resetBurst();
        return;
    }
    switch (kind) {
        case KeyKind::modifier:
        case KeyKind::other:
            return;
        case KeyKind::reset:
            resetBurst();
            return;
        case KeyKind::enter: {
            const QString code = m_buffer.trimmed();
            const bool burst = m_firstMs >= 0 && m_rules.isBurst &&
                               m_rules.isBurst(static_cast<int>(code.size()), m_gaps, timeMs - m_firstMs);
            resetBurst();
            if (!burst || !m_rules.carriesTxid || !m_rules.carriesTxid(code)) return;
            const bool match = m_rules.tenantMatches && m_rules.tenantMatches(m_tenant, code);
            m_channel.callApp(
                x11_background_scanner_runner_detail::channelName(), QStringLiteral("onScan"),
                QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("tenantMatch"), match}});
            return;
        }
        case KeyKind::character:
            break;
    }
    if (m_lastMs >= 0) {
        const qint64 gap = timeMs - m_lastMs;
        if (gap >= 0 && gap <= m_rules.maxGapMs)
            m_gaps.append(static_cast<int>(gap));
        else
            resetBurst();
    }
    if (m_firstMs < 0) m_firstMs = timeMs;
    m_lastMs = timeMs;
    m_buffer += text;
}

}  // namespace vk
