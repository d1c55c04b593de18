#include "platform/linux/x11_background_scanner_runner.h"
#include "platform/native_channel.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace vk;

namespace test_x11_background_scanner_runner_detail {

const QString kChannel = QStringLiteral("varkendal/background_scanner");

QCoro::Task<void> invokeInto(NativeChannel& channel, QString method, QVariantList arguments, QVariant* out,
                             bool* missing) {
    try {
        *out = co_await channel.invoke(kChannel, method, arguments);
    } catch (const MissingMethodError&) {
        *missing = true;
    }
}

// One call of the program into the runner; its handlers answer at once.
QVariant call(NativeChannel& channel, const QString& method, const QVariantList& arguments = {},
              bool* missing = nullptr) {
    QVariant out;
    bool absent = false;
    auto task = invokeInto(channel, method, arguments, &out, &absent);
    if (missing) *missing = absent;
    return out;
}

QVariantList pausedArgument(bool paused) {
    return {QVariantMap{{QStringLiteral("paused"), paused}}};
}

bool carriesOwnTxid(const QString& code) {
    return code.startsWith(QLatin1String("VK"));
}

}  // namespace test_x11_background_scanner_runner_detail

// The desktop hook under a virtual X server, with keys typed by xdotool into the server (no
// window of this program has them).
class X11BackgroundScannerRunnerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QProcess> m_xvfb;
    QString m_display;
    NativeChannel m_channel;
    X11BackgroundScannerRunner* m_runner = nullptr;
    QList<QVariantMap> m_scans;
    bool m_appInFront = false;

    void typeOnDesktop(const QString& text) {
        QProcess xdotool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        xdotool.setProcessEnvironment(env);
        xdotool.start(QStringLiteral("xdotool"),
                      {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), text});
        QVERIFY(xdotool.waitForFinished(30000));
        xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        QVERIFY(xdotool.waitForFinished(30000));
    }

  private Q_SLOTS:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("Xvfb and xdotool are needed");
        m_xvfb = std::make_unique<QProcess>();
        // Xvfb picks a free display and writes its number to the descriptor given. It must not
        // reset when the last client leaves: each test's hook is the only client, and the next
        // test would otherwise connect into a server that is starting over.
        m_xvfb->setProcessChannelMode(QProcess::SeparateChannels);
        m_xvfb->start(QStringLiteral("Xvfb"),
                      {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                       QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                       QStringLiteral("tcp"), QStringLiteral("-noreset")});
        QVERIFY(m_xvfb->waitForStarted(30000));
        QVERIFY(
            test::waitFor([this] { return m_xvfb->canReadLine() || m_xvfb->state() != QProcess::Running; }));
        const QByteArray number = m_xvfb->readLine().trimmed();
        QVERIFY2(!number.isEmpty(), "Xvfb gave no display");
        m_display = QStringLiteral(":") + QString::fromLatin1(number);
        QVERIFY(X11BackgroundScannerRunner::available(m_display));
    }
    void cleanupTestCase() {
        if (m_xvfb) {
            m_xvfb->terminate();
            m_xvfb->waitForFinished(10000);
        }
    }
    void init() {
        m_channel.clear();
        m_scans.clear();
        m_appInFront = false;
        X11BackgroundScannerRunner::Rules rules;
        // The timing rule has its own tests; here every burst of four or more counts.
        rules.isBurst = [](int length, const QList<int>&, qint64) { return length >= 4; };
        rules.maxGapMs = 5000;
        rules.carriesTxid = test_x11_background_scanner_runner_detail::carriesOwnTxid;
        rules.tenantMatches = [](qint64 tenant, const QString& code) {
            return code.startsWith(QStringLiteral("VK") + QString::number(tenant) + QLatin1Char('P'));
        };
        rules.appInFront = [this] { return m_appInFront; };
        m_runner = X11BackgroundScannerRunner::installIfAvailable(m_channel, rules, this, m_display);
        QVERIFY(m_runner);
        m_channel.setMethodCallHandler(test_x11_background_scanner_runner_detail::kChannel,
                                       [this](const QString& method, const QVariant& args) {
                                           if (method == QLatin1String("onScan"))
                                               m_scans.append(args.toMap());
                                       });
    }
    void cleanup() {
        delete m_runner;
        m_runner = nullptr;
    }

    // A reader's code typed on the desktop reaches the program with the tenant's answer.
    void desktopBurstIsHandedOver() {
        namespace d = test_x11_background_scanner_runner_detail;
        const QVariant started =
            d::call(m_channel, QStringLiteral("start"), {QVariantMap{{QStringLiteral("tenantCode"), 5}}});
        QVERIFY(started.toBool());
        typeOnDesktop(QStringLiteral("VK5P123"));
        QVERIFY(test::waitFor([&] { return !m_scans.isEmpty(); }));
        QCOMPARE(m_scans.first().value(QStringLiteral("code")).toString(), QStringLiteral("VK5P123"));
        QCOMPARE(m_scans.first().value(QStringLiteral("tenantMatch")).toBool(), true);

        // Another tenant's code: passed on, marked as not matching.
        typeOnDesktop(QStringLiteral("VK7P55"));
        QVERIFY(test::waitFor([&] { return m_scans.size() == 2; }));
        QCOMPARE(m_scans.last().value(QStringLiteral("tenantMatch")).toBool(), false);

        // Typing that is not the program's code passes nothing; the next code still does.
        typeOnDesktop(QStringLiteral("senha1234"));
        typeOnDesktop(QStringLiteral("VK5P126"));
        QVERIFY(test::waitFor([&] { return m_scans.size() == 3; }));
        QCOMPARE(m_scans.last().value(QStringLiteral("code")).toString(), QStringLiteral("VK5P126"));

        test_x11_background_scanner_runner_detail::call(m_channel, QStringLiteral("stop"));
        QVERIFY(!m_runner->isRunning());
    }

    // While paused, or while the program has the keyboard, a burst passes nothing.
    void pausedOrInFrontPassesNothing() {
        using Kind = X11BackgroundScannerRunner::KeyKind;
        const auto burst = [this](const QString& code) {
            qint64 t = 1000;
            for (const QChar c : code) m_runner->onKey(Kind::character, QString(c), t += 5);
            m_runner->onKey(Kind::modifier, QString(), t += 1);
            m_runner->onKey(Kind::enter, QString(), t += 5);
        };
        test_x11_background_scanner_runner_detail::call(
            m_channel, QStringLiteral("setPaused"),
            test_x11_background_scanner_runner_detail::pausedArgument(true));
        QVERIFY(m_runner->isPaused());
        burst(QStringLiteral("VK5P1"));
        test_x11_background_scanner_runner_detail::call(
            m_channel, QStringLiteral("setPaused"),
            test_x11_background_scanner_runner_detail::pausedArgument(false));
        m_appInFront = true;
        burst(QStringLiteral("VK5P2"));
        QVERIFY(m_scans.isEmpty());
        m_appInFront = false;
        burst(QStringLiteral("VK5P3"));
        QCOMPARE(m_scans.size(), 1);
        QCOMPARE(m_scans.first().value(QStringLiteral("code")).toString(), QStringLiteral("VK5P3"));
    }

    // A display that cannot be opened installs nothing: the program sees a runner without the hook.
    void noDisplayInstallsNothing() {
        NativeChannel channel;
        X11BackgroundScannerRunner::Rules rules;
        QVERIFY(
            !X11BackgroundScannerRunner::installIfAvailable(channel, rules, this, QStringLiteral(":4999")));
        bool missing = false;
        test_x11_background_scanner_runner_detail::call(channel, QStringLiteral("start"), {}, &missing);
        QVERIFY(missing);
    }
};

VK_TEST_CLASS(X11BackgroundScannerRunnerTest)
#include "test_x11_background_scanner_runner.moc"
