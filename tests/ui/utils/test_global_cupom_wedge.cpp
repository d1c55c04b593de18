/*
 * Types digit codes into a line edit under a fake clock and checks when the cupom wedge service
 * opens a payment instead of letting Enter submit the field. The tests share one window, a submit
 * counter and a list of opened codes, while the guard, service and detector are process-wide and
 * are reset around each test. Keys are timed by advancing the clock before sending them, and the
 * opener is a coroutine that polls until the test releases it. A test therefore has to advance the
 * clock and then wait for the coroutine to catch up.
 */
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/cupom_wedge_detector.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;

class GlobalCupomWedgeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through Qt parenting, so it dangles between cleanup() and the next init().
    QLineEdit* m_field = nullptr;
    int m_submits = 0;
    bool m_enabled = true;
    QStringList m_opened;
    bool m_flowRunning = false;
    // Ends the opener's polling loop. The loop sees it after its current 10 ms sleep, so the clock
    // must move on once it is set.
    bool m_releaseFlow = false;

    GlobalCupomWedgeService& service() { return GlobalCupomWedgeService::instance(); }

    // Attaches the guard and then the service. With withOpener false the opener stays
    // default-constructed, and the router given below answers false, so a detected code has
    // nowhere to go.
    void attach(bool withOpener = true) {
        ScannerEnterGuard::instance().ensureAttached();
        GlobalCupomWedgeService::OpenPayment open;
        if (withOpener)
            open = [this](QString code) -> QCoro::Task<void> {
                m_opened.append(code);
                m_flowRunning = true;
                // The payment flow: its dialogs stay open until the test closes them.
                while (!m_releaseFlow) co_await Clock::instance().sleep(10);
                m_flowRunning = false;
            };
        // Detection takes the focus off the field through this callback, so a test that goes on
        // typing sets the focus again first.
        service().setClearFocus([] {
            if (QWidget* w = QApplication::focusWidget()) w->clearFocus();
        });
        // The enabled check reads m_enabled when it is called, not a copy taken at attach time.
        service().ensureAttached([this] { return m_enabled; }, open,
                                 [](QString) -> QCoro::Task<bool> { co_return false; });
    }
    void type(const QString& text, qint64 gapMs) {
        typeCharacters(text, gapMs);
        m_clock->advance(gapMs);
        QTest::sendKeyEvent(QTest::Click, m_field, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
    }

    // Takes digits alone: '4' has digitValue 4 and becomes Key_4, but any other character gives -1
    // and so the wrong key.
    void typeCharacters(const QString& text, qint64 gapMs) {
        for (const QChar c : text) {
            m_clock->advance(gapMs);
            QTest::sendKeyEvent(QTest::Click, m_field, Qt::Key(Qt::Key_0 + c.digitValue()), QString(c),
                                Qt::NoModifier);
        }
    }

  private Q_SLOTS:
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_clock->advance(10000);
        ScannerEnterGuard::instance().resetForTests();
        service().resetForTests();
        CupomWedgeDetector::resetForTests();
        m_submits = 0;
        m_enabled = true;
        m_opened.clear();
        m_releaseFlow = false;
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_field = new QLineEdit(m_window.get());
        layout->addWidget(m_field);
        // Counts each returnPressed without asking the guard, so a count of 0 means that Enter did
        // not get through to the field at all.
        connect(m_field, &QLineEdit::returnPressed, this, [this] { ++m_submits; });
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->activateWindow();
        m_field->setFocus();
    }
    // The singletons are reset while the window and the clock still exist; the clock goes last.
    void cleanup() {
        service().resetForTests();
        ScannerEnterGuard::instance().resetForTests();
        CupomWedgeDetector::resetForTests();
        m_window.reset();
        m_clock.reset();
    }

    // A reader's 4000 + Enter: the characters reach the field, the Enter does not (the Enter
    // guard puts the field back as it was), the code opens, and the scanners stay paused
    // until 500 ms after the flow.
    void readerBurstOpensThePaymentAndHoldsThePause() {
        attach();
        // Text already in the field shows that the repair puts back what stood before the burst,
        // here "12", rather than emptying the field.
        m_field->setText(QStringLiteral("12"));
        typeCharacters(QStringLiteral("4000"), 10);
        QCOMPARE(m_field->text(), QStringLiteral("124000"));
        m_clock->advance(10);
        QTest::sendKeyEvent(QTest::Click, m_field, Qt::Key_Return, QStringLiteral("\r"), Qt::NoModifier);
        QCOMPARE(m_submits, 0);
        QCOMPARE(m_field->text(), QStringLiteral("12"));
        QVERIFY(CupomWedgeDetector::paused());
        QVERIFY(!m_field->hasFocus());
        QVERIFY(test::waitFor([&] { return m_opened == QStringList{QStringLiteral("4000")}; }));
        QVERIFY(ScannerEnterGuard::instance().deveIgnorarSubmitEnter());
        // While the flow runs, a burst is ordinary typing.
        m_field->setFocus();
        // This Enter reaches the field and raises the count from 0 to 1, and the code is missing
        // from m_opened at the end.
        type(QStringLiteral("5000"), 10);
        QCOMPARE(m_submits, 1);
        m_releaseFlow = true;
        m_clock->advance(10);  // the flow ends
        QVERIFY(test::waitFor([&] { return !m_flowRunning; }));
        // 480 ms after the flow the pause holds; the next 30 make 510, past the 500 ms limit.
        m_clock->advance(480);
        QVERIFY(CupomWedgeDetector::paused());
        m_clock->advance(30);
        QVERIFY(test::waitFor([] { return !CupomWedgeDetector::paused(); }));
        QCOMPARE(m_opened.size(), 1);
    }

    void personTypingSubmitsTheField() {
        attach();
        type(QStringLiteral("4000"), 150);
        QCOMPARE(m_submits, 1);
        // Gives an opening that was merely queued the chance to run, so the empty list below means
        // something.
        QCoreApplication::processEvents();
        QVERIFY(m_opened.isEmpty());
        QVERIFY(!CupomWedgeDetector::paused());
    }

    // Without a user who may open the cash desk every key resets the detector.
    void disabledWedgeIgnoresBursts() {
        m_enabled = false;
        attach();
        type(QStringLiteral("4000"), 10);
        QCOMPARE(m_submits, 1);
        QVERIFY(service().detector()->buffer().isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(m_opened.isEmpty());
    }

    // Attaching twice keeps one handler; detaching stops it.
    void attachTwiceThenDetach() {
        attach();
        attach();
        type(QStringLiteral("4000"), 10);
        QVERIFY(test::waitFor([&] { return m_opened.size() == 1; }));
        m_releaseFlow = true;
        // Covers both the opener's 10 ms poll and the 500 ms hold that follows it.
        m_clock->advance(600);
        QVERIFY(test::waitFor([] { return !CupomWedgeDetector::paused(); }, m_clock.get()));
        service().detach();
        QVERIFY(!service().isAttached());
        m_field->setFocus();
        type(QStringLiteral("4001"), 10);
        QCoreApplication::processEvents();
        QCOMPARE(m_opened.size(), 1);
        // The one submit is from 4001, typed after the detach; the Enter after 4000 was swallowed.
        QCOMPARE(m_submits, 1);
    }

    void noOpenerAndNoRouterIsLogged() {
        test::LogCapture log;
        attach(false);
        type(QStringLiteral("4000"), 10);
        QVERIFY(
            test::waitFor([&] { return log.contains(QStringLiteral("[CupomWedge] router indisponível")); }));
        QVERIFY(CupomWedgeDetector::paused());
        // With no flow to wait for, the hold counts from the failed opening.
        m_clock->advance(500);
        QVERIFY(test::waitFor([] { return !CupomWedgeDetector::paused(); }));
    }
};

VK_TEST_CLASS(GlobalCupomWedgeTest)
#include "test_global_cupom_wedge.moc"
