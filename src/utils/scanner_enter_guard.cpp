#include "utils/scanner_enter_guard.h"

#include "core/time/clock.h"

#include <QCoreApplication>
#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QVariant>

namespace vk {

namespace scanner_enter_guard_detail {

qint64 nowMs() {
    return Clock::instance().monotonicMs();
}

// When a key was pressed: the event's own time, given by the keyboard's driver, else (an event the
// program made, whose time is 0) the moment it is handled.
struct KeyTime {
    qint64 ms = 0;
    bool fromEvent = false;
};

KeyTime keyTimeOf(const QKeyEvent& event) {
    const quint64 stamp = event.timestamp();
    if (stamp != 0) return KeyTime{static_cast<qint64>(stamp), true};
    return KeyTime{nowMs(), false};
}

// The text field holding the keyboard focus: the focused object itself or the nearest line
// edit around it. The guard lives below the widget layer, so it knows the field by its class
// name and its "text" property.
QObject* focusedTextField() {
    for (QObject* o = QGuiApplication::focusObject(); o; o = o->parent())
        if (o->inherits("QLineEdit")) return o;
    return nullptr;
}

// A field that hides what is typed (QLineEdit's echo mode other than Normal). What a password
// manager types there arrives as fast as a scanner's burst; it is the user's secret, never a
// scanned code, so the guard neither counts it nor touches the field.
bool isSecretField(const QObject* field) {
    if (!field) return false;
    const QVariant mode = field->property("echoMode");
    return mode.isValid() && mode.toInt() != 0;
}

std::optional<QString> focusedFieldText() {
    QObject* field = focusedTextField();
    if (!field) return std::nullopt;
    return field->property("text").toString();
}

bool isModifierKey(int key) {
    switch (key) {
        case Qt::Key_Shift:
        case Qt::Key_Control:
        case Qt::Key_Alt:
        case Qt::Key_AltGr:
        case Qt::Key_Meta:
        case Qt::Key_Super_L:
        case Qt::Key_Super_R:
        case Qt::Key_CapsLock:
            return true;
        default:
            return false;
    }
}

// The character a key press typed; empty for control characters and keys that type nothing.
QString printableCharacter(const QKeyEvent& event) {
    const QString text = event.text();
    if (!text.isEmpty()) {
        const ushort first = text.at(0).unicode();
        if (first > 31 && first != 127) return text;
        return {};
    }
    if (event.key() >= Qt::Key_0 && event.key() <= Qt::Key_9)
        return QString(QChar(QLatin1Char('0').unicode() + (event.key() - Qt::Key_0)));
    return {};
}

}  // namespace scanner_enter_guard_detail

ScannerEnterGuard& ScannerEnterGuard::instance() {
    static ScannerEnterGuard* guard = new ScannerEnterGuard();
    return *guard;
}

ScannerEnterGuard::~ScannerEnterGuard() = default;

void ScannerEnterGuard::ensureAttached() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    if (m_attached) app->removeEventFilter(this);
    app->installEventFilter(this);
    m_attached = true;
    EnterSubmitGate::setInstance(this);
}

void ScannerEnterGuard::detach() {
    if (!m_attached) return;
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    m_attached = false;
    if (EnterSubmitGate::instance() == this) EnterSubmitGate::setInstance(nullptr);
    reset();
}

void ScannerEnterGuard::reset() {
    m_buffer.clear();
    m_firstKeyMs.reset();
    m_lastKeyMs.reset();
    m_burst = false;
    m_fieldSnapshot.reset();
}

void ScannerEnterGuard::marcarEnterDeLeitor() {
    m_ignoreSubmitUntilMs = scanner_enter_guard_detail::nowMs() + kIgnoreWindowMs;
    limparCampoFocadoSePoluido();
    reset();
}

void ScannerEnterGuard::limparCampoFocadoSePoluido() {
    QObject* field = scanner_enter_guard_detail::focusedTextField();
    if (!field || scanner_enter_guard_detail::isSecretField(field)) return;
    const QString text = field->property("text").toString();
    if (!m_fieldSnapshot) {
        static const QString pixMark = QStringLiteral("000201");
        bool hasLetter = false;
        for (const QChar c : text)
            if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                (c >= QLatin1Char('A') && c <= QLatin1Char('Z')))
                hasLetter = true;
        if (text.size() >= 12 || hasLetter || text.toUpper().contains(pixMark))
            field->setProperty("text", QString());
        return;
    }
    // Setting the text puts the caret at its end.
    if (text != *m_fieldSnapshot) field->setProperty("text", *m_fieldSnapshot);
}

void ScannerEnterGuard::resetForTests() {
    detach();
    reset();
    m_ignoreSubmitUntilMs.reset();
    m_once.reset();
}

bool ScannerEnterGuard::deveIgnorarSubmitEnter() const {
    return m_ignoreSubmitUntilMs && scanner_enter_guard_detail::nowMs() < *m_ignoreSubmitUntilMs;
}

bool ScannerEnterGuard::refuseEnterSubmit() {
    if (!deveIgnorarSubmitEnter()) return false;
    qInfo().noquote() << QStringLiteral("[ScannerEnterGuard] Enter de leitor ignorado (não grava/submete)");
    limparCampoFocadoSePoluido();
    return true;
}

void ScannerEnterGuard::runIfHumanEnter(const std::function<void()>& action) {
    if (instance().refuseEnterSubmit()) return;
    if (action) action();
}

bool ScannerEnterGuard::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && m_once.counts(watched, event))
        onKeyEvent(*static_cast<QKeyEvent*>(event));
    return false;  // the focused control always receives the key as well
}

void ScannerEnterGuard::onKeyEvent(const QKeyEvent& event) {
    if (event.isAutoRepeat()) return;
    const int key = event.key();
    if (scanner_enter_guard_detail::isModifierKey(key)) return;
    if (key == Qt::Key_Escape ||
        scanner_enter_guard_detail::isSecretField(scanner_enter_guard_detail::focusedTextField())) {
        reset();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        aoEnter();
        return;
    }
    const QString character = scanner_enter_guard_detail::printableCharacter(event);
    if (character.isEmpty()) return;

    const scanner_enter_guard_detail::KeyTime time = scanner_enter_guard_detail::keyTimeOf(event);
    const qint64 now = time.ms;
    // A pause ends the burst; so does a change of clock, or a time before the last key's.
    if (m_lastKeyMs &&
        (time.fromEvent != m_timesFromEvents || now < *m_lastKeyMs || now - *m_lastKeyMs > kMaxKeyGapMs))
        reset();
    if (m_buffer.isEmpty()) {
        m_fieldSnapshot = scanner_enter_guard_detail::focusedFieldText();
        m_firstKeyMs = now;
        m_timesFromEvents = time.fromEvent;
    }
    m_lastKeyMs = now;
    m_buffer += character;
    const int count = static_cast<int>(m_buffer.size());
    const qint64 elapsed = now - *m_firstKeyMs;
    if (count >= kMinBurstChars && elapsed <= kMaxBurstMs && elapsed <= kMaxKeyGapMs * count) m_burst = true;
}

bool ScannerEnterGuard::readsAsCode(const QString& text) {
    // A payment payload carries names and blanks of its own.
    if (text.contains(QLatin1String("000201"))) return true;
    bool digit = false;
    bool lower = false;
    for (const QChar c : text) {
        if (c.isSpace()) return false;
        if (c.isDigit()) digit = true;
        if (c.isLower() || (c.isLetter() && c.unicode() > 0x7F)) lower = true;
    }
    return digit || !lower || text.contains(QLatin1String("://"));
}

void ScannerEnterGuard::aoEnter() {
    const int n = static_cast<int>(m_buffer.size());
    // A quick typist writing a name reaches a scanner's pace; only a burst that also reads as a
    // code (digits, capitals, a link or a payment payload, no blanks) is a scanner's.
    if (!m_burst || !readsAsCode(m_buffer)) {
        reset();
        return;
    }
    // The burst is forgotten by the mark, after the repair has used the field's text from
    // before the burst.
    qInfo().noquote() << QStringLiteral("[ScannerEnterGuard] Enter de leitor detectado (") +
                             QString::number(n) + QStringLiteral(" chars) — bloqueia submit do campo");
    marcarEnterDeLeitor();
}

}  // namespace vk
