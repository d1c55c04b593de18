#include "support/ui_driver.h"

#include "support/fake_clock.h"
#include "support/steady_waits.h"

#include "core/io/pending_io.h"

#include <QtTest/qtestspontaneevent.h>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>

#include <time.h>

namespace vk::test {

namespace {
// A request a test keeps back on purpose (a held or never-sent answer) stops holding virtual time
// after this much real time in one wait.
constexpr qint64 kMaxPacedMs = 5000;
// The most one paced step counts. A step that took longer was the machine's load (the process was
// not run), not time the program had: counted whole, it would let virtual time overtake an answer
// still on its way and spend the pacing above while the process stood still.
constexpr qint64 kMaxPacedStepMs = 20;

// The safety net of a wait without a clock: ten seconds of the process's own work (CPU time of
// all its threads), or a minute of wall time, whichever comes first. On a machine loaded far
// beyond its cores a test gets a fraction of one, and ten seconds of wall time there are not
// ten seconds of the program's work: a wait on the wall clock alone fails a sound test.
constexpr qint64 kSafetyCpuMs = 10000;
constexpr qint64 kSafetyWallMs = 60000;

qint64 processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<qint64>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

QStringList shownTexts(QWidget* w) {
    QStringList out;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        out << b->text();
        out << QString(b->text()).remove(QLatin1Char('&'));
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        out << l->text();
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        out << e->text() << e->placeholderText();
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
        out << g->title();
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        out << c->currentText();
    }
    if (w->isWindow()) out << w->windowTitle();
    out.removeAll(QString());
    return out;
}

void ensureShown(QWidget* widget) {
    QWidget* window = widget->window();
    if (!window->isVisible()) {
        window->show();
        QCoreApplication::processEvents();
    }
}
}  // namespace

QWidget* findWidgetByText(QWidget* root, const QString& text) {
    if (!root) return nullptr;
    if (shownTexts(root).contains(text)) return root;
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* w : children)
        if (shownTexts(w).contains(text)) return w;
    return nullptr;
}

void click(QWidget* widget) {
    if (!widget) return;
    ensureShown(widget);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

namespace {
// QTest::keyClicks maps each character to an ASCII key code and aborts on "ã" or "é"; a
// character outside ASCII goes as a key event carrying its text, as a keyboard layout sends it.
void typeCharacters(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}
}  // namespace

void typeText(QWidget* widget, const QString& text) {
    if (!widget) return;
    ensureShown(widget);
    widget->setFocus(Qt::OtherFocusReason);
    typeCharacters(widget, text);
}

void replaceText(QWidget* widget, const QString& text) {
    if (!widget) return;
    ensureShown(widget);
    widget->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget, Qt::Key_Delete);
    typeCharacters(widget, text);
}

void pressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (!widget) return;
    ensureShown(widget);
    QTest::keyClick(widget, key, modifiers);
}

bool waitFor(const std::function<bool()>& reached, FakeClock* clock, qint64 virtualBudgetMs, qint64 stepMs) {
    QDeadlineTimer safety(kSafetyWallMs);
    QElapsedTimer wall;
    wall.start();
    const qint64 cpuAtStart = processCpuMs();
    qint64 spent = 0;
    qint64 pacedMs = 0;
    for (;;) {
        QCoreApplication::processEvents();
        if (reached()) return true;
        if (clock) {
            if (spent >= virtualBudgetMs) return false;
            if (PendingIo::count() > 0 && pacedMs < kMaxPacedMs) {
                // An answer is on its way over loopback: virtual time moves only as fast as real
                // time, so no time-out on the clock overtakes it on a loaded machine.
                QElapsedTimer real;
                real.start();
                QTest::qWait(5);
                const qint64 elapsed = std::clamp<qint64>(real.elapsed(), 1, kMaxPacedStepMs);
                clock->advance(elapsed);
                spent += elapsed;
                pacedMs += elapsed;
            } else {
                clock->advance(stepMs);
                spent += stepMs;
            }
        } else {
            const qint64 cpu = processCpuMs() - cpuAtStart;
            if (safety.hasExpired() || cpu >= kSafetyCpuMs) {
                // What the row that fails next says cannot tell a starved process from a wait
                // that could never end; this can: little CPU over the whole minute is the
                // machine's load, loopback exchanges still open are answers that never came.
                qWarning().noquote() << QStringLiteral(
                                            "waitFor gave up at its safety net: %1 ms of wall time, %2 ms of "
                                            "the process's CPU time, %3 loopback exchanges still open")
                                            .arg(wall.elapsed())
                                            .arg(cpu)
                                            .arg(PendingIo::count());
                return false;
            }
            QTest::qWait(1);  // let loopback I/O arrive
        }
    }
}

bool waitSteadily(const std::function<bool()>& reached) {
    if (reached()) return true;
    return waitFor(reached);
}

void typeAtPace(QWidget* target, const QString& text, FakeClock& clock, qint64 stepMs) {
    for (const QChar c : text) {
        clock.advance(stepMs);
        QTest::keyClicks(target, QString(c));
    }
}

void enterAfterPause(QWidget* target, FakeClock& clock, qint64 pauseMs) {
    clock.advance(pauseMs);
    QTest::keyClick(target, Qt::Key_Return);
}

bool waitPaced(const std::function<bool()>& reached, FakeClock& clock) {
    for (int i = 0; i < 4000; ++i) {
        if (reached()) return true;
        clock.advance(10);
        QTest::qWait(10);
    }
    return reached();
}

bool waitForSignal(QSignalSpy& spy, qsizetype count) {
    return waitFor([&] { return spy.count() >= count; });
}

void spontaneousWheel(QWidget* target, int angleY) {
    const QPointF local(target->width() / 2.0, target->height() / 2.0);
    QWidget* window = target->window();
    const QPointF inWindow = target->mapTo(window, local);
    QWheelEvent event(inWindow, target->mapToGlobal(local), QPoint(), QPoint(0, angleY), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    if (QWindow* handle = window->windowHandle()) QApplication::instance()->notify(handle, &event);
}

QString grabToPng(QWidget* widget, const QString& name) {
    const QString dir = qEnvironmentVariable("VK_SCREENSHOT_DIR").trimmed();
    if (dir.isEmpty() || !widget) return {};
    if (!QDir().mkpath(dir)) return {};
    ensureShown(widget);
    QCoreApplication::processEvents();
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    return widget->grab().save(path, "PNG") ? path : QString();
}

ScopedAppLook::ScopedAppLook() : m_styleSheet(qApp->styleSheet()), m_palette(QApplication::palette()) {}

ScopedAppLook::~ScopedAppLook() {
    qApp->setStyleSheet(m_styleSheet);
    QApplication::setPalette(m_palette);
}

}  // namespace vk::test
