/*
 * Checks the order of window steps when the running program is brought to the front and when its
 * window is first set up. Bringing it forward tries a method of the native channel first; if that
 * has no handler or throws, the steps of the window control run one by one until one of them
 * fails. A recording window control notes the steps, and a failure inside them must not reach the
 * caller, since an exception out of await would fail the test.
 */
#include "core/startup/window_front.h"
#include "platform/native_channel.h"
#include "platform/window_control.h"
#include "support/async.h"
#include "support/test_registry.h"

#include <QTest>

#include <stdexcept>

using namespace vk;
using vk::test::await;

namespace {
// Records each step; the step named in failAt throws.
class RecordingWindowControl : public WindowControl {
  public:
    QStringList steps;
    QString failAt;

    QCoro::Task<void> ensureInitialized() override { return step(QStringLiteral("ensureInitialized")); }
    QCoro::Task<void> setFullScreen(bool on) override {
        return step(on ? QStringLiteral("fullScreenOn") : QStringLiteral("fullScreenOff"));
    }
    QCoro::Task<void> show() override { return step(QStringLiteral("show")); }
    QCoro::Task<void> restore() override { return step(QStringLiteral("restore")); }
    QCoro::Task<void> focus() override { return step(QStringLiteral("focus")); }
    QCoro::Task<void> maximize() override { return step(QStringLiteral("maximize")); }

  private:
    // The name is noted before the throw, so a failing step is still the last entry in steps. The
    // exception is kept in the task and comes out where the caller awaits it.
    QCoro::Task<void> step(QString name) {
        steps << name;
        if (name == failAt) throw std::runtime_error("janela indisponível");
        co_return;
    }
};

const QString kChannel = QStringLiteral("varkendal/background_scanner");
const QString kMethod = QStringLiteral("bringToFront");
}  // namespace

class WindowFrontTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void fallbackWithoutNativeMethod_data() {
        QTest::addColumn<QString>("failAt");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{QStringLiteral("ensureInitialized"), QStringLiteral("show"),
                              QStringLiteral("restore"), QStringLiteral("focus")};
        QTest::newRow("every step") << QString() << all;
        // A failing step ends the sequence: with "show" failing, mid(0, 2) leaves
        // "ensureInitialized" and "show", and neither "restore" nor "focus" is tried.
        QTest::newRow("initialise fails") << "ensureInitialized" << all.mid(0, 1);
        QTest::newRow("show fails") << "show" << all.mid(0, 2);
        QTest::newRow("restore fails") << "restore" << all.mid(0, 3);
        // "focus" is the last step, so its failure leaves the same record as a full run.
        QTest::newRow("focus fails") << "focus" << all;
    }
    void fallbackWithoutNativeMethod() {
        QFETCH(QString, failAt);
        QFETCH(QStringList, expected);
        NativeChannel channel;
        RecordingWindowControl window;
        window.failAt = failAt;
        await(bringVarkendalWindowToFront(channel, &window));
        QCOMPARE(window.steps, expected);
    }

    void nativeMethodHandlesIt() {
        NativeChannel channel;
        int calls = 0;
        // The list starts with an entry so that finding it empty later proves the handler received
        // an empty argument list.
        QVariantList received{QStringLiteral("marca")};
        channel.setHandler(kChannel, kMethod, [&](const QVariantList& args) {
            ++calls;
            received = args;
            // An empty QVariant is still a success: what counts is that the handler returned
            // without throwing, not the value it gave.
            return QVariant();
        });
        RecordingWindowControl window;
        await(bringVarkendalWindowToFront(channel, &window));
        QCOMPARE(calls, 1);
        QVERIFY(received.isEmpty());
        QVERIFY(window.steps.isEmpty());
    }

    void failingNativeMethodFallsBack() {
        NativeChannel channel;
        channel.setHandler(kChannel, kMethod,
                           [](const QVariantList&) -> QVariant { throw std::runtime_error("host recusou"); });
        RecordingWindowControl window;
        await(bringVarkendalWindowToFront(channel, &window));
        // All four steps of the fallback run, as if there were no handler at all.
        QCOMPARE(window.steps.size(), 4);
    }

    void otherChannelDoesNotCount() {
        NativeChannel channel;
        int calls = 0;
        // The method has the right name but is registered under a different channel, so the lookup
        // has to match both names.
        channel.setHandler(QStringLiteral("varkendal/other"), kMethod, [&](const QVariantList&) {
            ++calls;
            return QVariant();
        });
        RecordingWindowControl window;
        await(bringVarkendalWindowToFront(channel, &window));
        QCOMPARE(calls, 0);
        QCOMPARE(window.steps.size(), 4);
    }

    void noWindowIsHarmless() {
        NativeChannel channel;
        // With neither a handler nor a window there is nothing to do; the test passes by getting
        // through the call without a crash or an exception.
        await(bringVarkendalWindowToFront(channel, nullptr));
    }

    void desktopWindowSteps() {
        RecordingWindowControl window;
        await(configureDesktopWindow(window));
        // Full screen is switched off before the window is shown, so it does not appear in that
        // state, and maximising comes last, on a window that is already visible.
        QCOMPARE(window.steps,
                 QStringList({QStringLiteral("ensureInitialized"), QStringLiteral("fullScreenOff"),
                              QStringLiteral("show"), QStringLiteral("focus"), QStringLiteral("maximize")}));
    }
};

VK_TEST_CLASS(WindowFrontTest)
#include "test_window_front.moc"
