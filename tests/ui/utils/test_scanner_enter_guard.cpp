/*
 * Plays timed key sequences into a line edit and checks whether the scanner guard takes the
 * closing Enter for a person's or a reader's, and what text it leaves behind. The field submits
 * through runIfHumanEnter, so the submit counter shows the guard's verdict. Most scenarios take
 * their timing from a fake clock, while one posts events that carry their own timestamps. The
 * guard's log lines are diverted into a global list for the tests to compare. The guard is a
 * singleton, so it is reset before and after each test and attached again once the field has
 * focus.
 */
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;

namespace test_scanner_enter_guard_detail {

// Global because a Qt message handler is a plain function pointer and cannot carry the test
// object.
QStringList g_lines;
QtMessageHandler g_previous = nullptr;

// Keeps the guard's lines out of the output and hands the rest to the handler that was installed
// before, so ordinary messages still show up.
void captureLines(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QStringLiteral("[ScannerEnterGuard] "))) {
        g_lines << message;
        return;
    }
    if (g_previous) g_previous(type, context, message);
}

// One step of a typing scenario: a key, and the virtual milliseconds before it.
struct Step {
    // Passes before this key is sent, so the first step's gap separates it from whatever came
    // earlier.
    qint64 gapMs;
    Qt::Key key;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Maps digits and the letters A to Z: 'c' is upper-cased, lies 2 after 'A' and becomes Key_C,
// while the text sent stays "c". Other characters get a wrong key, so a blank has to be added as a
// Step of its own.
QList<Step> chars(const QString& text, qint64 gapMs, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QList<Step> steps;
    for (const QChar c : text) {
        const Qt::Key key = c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue())
                                        : Qt::Key(Qt::Key_A + (c.toUpper().unicode() - 'A'));
        steps << Step{gapMs, key, QString(c), modifiers};
    }
    return steps;
}

// For keys that insert nothing, such as Enter and Escape: the text is empty.
Step key(Qt::Key k, qint64 gapMs = 10) {
    return Step{gapMs, k, QString()};
}

}  // namespace test_scanner_enter_guard_detail

using test_scanner_enter_guard_detail::chars;
using test_scanner_enter_guard_detail::g_lines;
using test_scanner_enter_guard_detail::key;
using test_scanner_enter_guard_detail::Step;

// Lets a data column hold a list of steps. The macro specialises a Qt template and so stands at
// global scope, after the using declarations that make Step visible there.
Q_DECLARE_METATYPE(QList<Step>)

class ScannerEnterGuardTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<QWidget> m_window;
    QLineEdit* m_field = nullptr;
    QPushButton* m_button = nullptr;
    int m_submits = 0;

    // Sends each key straight to the target, whichever widget has the focus.
    void play(QWidget* target, const QList<Step>& steps) {
        for (const Step& s : steps) {
            m_clock->advance(s.gapMs);
            QTest::sendKeyEvent(QTest::Click, target, s.key, s.text, s.modifiers);
        }
    }

  private Q_SLOTS:
    void initTestCase() {
        test_scanner_enter_guard_detail::g_previous =
            qInstallMessageHandler(test_scanner_enter_guard_detail::captureLines);
    }
    // Puts the earlier handler back, so later test classes do not log through this one.
    void cleanupTestCase() { qInstallMessageHandler(test_scanner_enter_guard_detail::g_previous); }

    void init() {
        g_lines.clear();
        m_submits = 0;
        m_clock = std::make_unique<test::FakeClock>();
        ScannerEnterGuard::instance().resetForTests();
        m_window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(m_window.get());
        m_field = new QLineEdit(m_window.get());
        m_button = new QPushButton(QStringLiteral("Botão"), m_window.get());
        layout->addWidget(m_field);
        layout->addWidget(m_button);
        // Counts the submits the guard lets through. An Enter that reaches the field but is
        // refused leaves the count alone, unlike a counter tied directly to returnPressed.
        connect(m_field, &QLineEdit::returnPressed, this,
                [this] { ScannerEnterGuard::runIfHumanEnter([this] { ++m_submits; }); });
        m_window->show();
        // The focus object depends on an active window, and the repair works on the focused field,
        // so being exposed is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        m_field->setFocus();
        QCOMPARE(QGuiApplication::focusObject(), m_field);
        ScannerEnterGuard::instance().ensureAttached();
    }
    void cleanup() {
        ScannerEnterGuard::instance().resetForTests();
        m_window.reset();
        m_clock.reset();
    }

    // Each row types its steps behind `before`. An accepted Enter leaves both parts, "7,5" and
    // "12" giving "7,512"; a refused one must bring back `before` exactly.
    void tellsScannerFromPerson_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<bool>("submitted");
        QTest::addColumn<QString>("after");
        const QString t = QStringLiteral("7,5");
        QTest::newRow("two digits at a person's pace")
            << t << (chars("12", 200) << key(Qt::Key_Return, 300)) << true << "7,512";
        QTest::newRow("five digits 20 ms apart")
            << t << (chars("12345", 20) << key(Qt::Key_Return)) << false << t;
        QTest::newRow("keypad Enter after a burst")
            << t << (chars("12345", 20) << key(Qt::Key_Enter)) << false << t;
        QTest::newRow("five digits 150 ms apart")
            << t << (chars("12345", 150) << key(Qt::Key_Return)) << true << "7,512345";
        QTest::newRow("six digits 70 ms apart")
            << t << (chars("123456", 70) << key(Qt::Key_Return, 70)) << false << t;
        // With the 80 ms row below this fixes the limit: a gap of 80 still belongs to a burst, one
        // of 81 does not.
        QTest::newRow("five digits 81 ms apart")
            << t << (chars("12345", 81) << key(Qt::Key_Return)) << true << "7,512345";
        QTest::newRow("five digits exactly 80 ms apart")
            << t << (chars("12345", 80) << key(Qt::Key_Return)) << false << t;
        // Fixes the smallest burst: four characters pass even 1 ms apart, while five at 20 ms are
        // refused above.
        QTest::newRow("four characters at any speed")
            << t << (chars("1234", 1) << key(Qt::Key_Return)) << true << "7,51234";
        // Escape starts the count again, so five quick digits become runs of two and three, both
        // too short.
        QTest::newRow("Escape inside the burst")
            << t << (chars("12", 10) << key(Qt::Key_Escape) << chars("345", 10) << key(Qt::Key_Return))
            << true << "7,512345";
        // chars() puts the 200 ms before the 4 and before the 5, so the longest run is the first
        // three digits.
        QTest::newRow("a pause splits the burst")
            << t << (chars("123", 10) << chars("45", 200) << key(Qt::Key_Return)) << true << "7,512345";
        QTest::newRow("Shift held over upper-case letters")
            << "" << (chars("ABCDEF", 10, Qt::ShiftModifier) << key(Qt::Key_Return)) << false << "";
        // A person typing a supplier's name at 40 ms a key: kept and submitted.
        QTest::newRow("a name typed 40 ms a key")
            << "" << (chars("Mariana", 40) << key(Qt::Key_Return, 40)) << true << "Mariana";
        QTest::newRow("a name with a blank, 40 ms a key")
            << ""
            << (chars("Ana", 40) << Step{40, Qt::Key_Space, QStringLiteral(" ")} << chars("Souza", 40)
                                 << key(Qt::Key_Return, 40))
            << true << "Ana Souza";
        // Same pace as the names above, but with digits among the letters, and this one is
        // refused. At 10 ms even the letters-only "ABCDEF" is refused, so both pace and content
        // count.
        QTest::newRow("a code scanned at 40 ms a key")
            << "" << (chars("A1B2C3", 40) << key(Qt::Key_Return, 40)) << false << "";
        // The gap before Enter is not held to the 80 ms limit; the run of characters before it
        // decides.
        QTest::newRow("Enter long after a fast burst still ends it")
            << t << (chars("12345", 20) << key(Qt::Key_Return, 2000)) << false << t;
    }
    void tellsScannerFromPerson() {
        QFETCH(QString, before);
        QFETCH(QList<Step>, steps);
        QFETCH(bool, submitted);
        QFETCH(QString, after);
        m_field->setText(before);
        play(m_field, steps);
        QCOMPARE(m_submits, submitted ? 1 : 0);
        QCOMPARE(m_field->text(), after);
        if (submitted) {
            QVERIFY(g_lines.isEmpty());
        } else {
            // A refusal logs two lines in a fixed order, first the detection with the burst's
            // length and then the ignored submit.
            QCOMPARE(g_lines.size(), 2);
            QVERIFY(g_lines[0].startsWith(QStringLiteral("[ScannerEnterGuard] Enter de leitor detectado (")));
            QVERIFY(g_lines[0].endsWith(QStringLiteral(" chars) — bloqueia submit do campo")));
            QCOMPARE(g_lines[1],
                     QStringLiteral("[ScannerEnterGuard] Enter de leitor ignorado (não grava/submete)"));
        }
    }

    // Keys that waited in the queue (a dialog opening, a search running) arrive together: the
    // guard times them by their own time, so a person's keys 130 ms apart stay typing however
    // late they are handled, and a scanner's 10 ms apart are still a burst.
    void timesTheKeysByTheirOwnTime_data() {
        QTest::addColumn<qint64>("gapMs");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("submitted");
        QTest::addColumn<QString>("after");
        QTest::newRow("an amount typed 130 ms apart") << qint64(130) << "1.500,00" << true << "1.500,00";
        QTest::newRow("a quantity typed 130 ms apart") << qint64(130) << "212,4" << true << "212,4";
        QTest::newRow("a code 10 ms apart") << qint64(10) << "40001234" << false << "";
        QTest::newRow("just over the limit, 81 ms apart") << qint64(81) << "123456" << true << "123456";
    }
    // The fake clock stands still throughout. Measured by it, all gaps would be 0 and the amounts
    // typed 130 ms apart would look like bursts.
    void timesTheKeysByTheirOwnTime() {
        QFETCH(qint64, gapMs);
        QFETCH(QString, typed);
        QFETCH(bool, submitted);
        QFETCH(QString, after);
        quint64 at = 90'000'000;
        // Stamps the event and then moves `at` on by one gap. With 10 ms gaps the eight digits of
        // "40001234" run from 90,000,000 to 90,000,070 and Enter gets 90,000,080. The event is on
        // the heap because postEvent takes ownership of it.
        const auto post = [&](int key, const QString& text) {
            auto* event = new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text);
            event->setTimestamp(at);
            QCoreApplication::postEvent(m_field, event);
            at += quint64(gapMs);
        };
        // Anything that is neither a digit nor a point is sent as a comma, so the data rows must
        // keep to those characters.
        for (const QChar c : typed)
            post(c.isDigit()             ? Qt::Key_0 + c.digitValue()
                 : c == QLatin1Char('.') ? int(Qt::Key_Period)
                                         : int(Qt::Key_Comma),
                 QString(c));
        post(Qt::Key_Return, QStringLiteral("\r"));
        // All of them handled at one moment of the process clock.
        QCoreApplication::sendPostedEvents(m_field);
        QCOMPARE(m_submits, submitted ? 1 : 0);
        QCOMPARE(m_field->text(), after);
        QCOMPARE(ScannerEnterGuard::instance().deveIgnorarSubmitEnter(), !submitted);
    }

    // The guard is the gate a dialog asks before its Enter accepts, while it watches the keys.
    void isTheEnterGateWhileAttached() {
        // The cast gives both sides of the comparison the base pointer type.
        QCOMPARE(EnterSubmitGate::instance(), static_cast<EnterSubmitGate*>(&ScannerEnterGuard::instance()));
        QVERIFY(!EnterSubmitGate::instance()->refuseEnterSubmit());
        play(m_field, chars("123456", 10) << key(Qt::Key_Return));
        QVERIFY(EnterSubmitGate::instance()->refuseEnterSubmit());
        // Detaching withdraws the gate although it was refusing a moment ago, so whoever asks for
        // the gate has to allow for null.
        ScannerEnterGuard::instance().detach();
        QCOMPARE(EnterSubmitGate::instance(), nullptr);
    }

    // The length counts the six characters and leaves out the Enter.
    void logsTheBurstLength() {
        play(m_field, chars("123456", 10) << key(Qt::Key_Return));
        QCOMPARE(g_lines.value(0),
                 QStringLiteral(
                     "[ScannerEnterGuard] Enter de leitor detectado (6 chars) — bloqueia submit do campo"));
    }

    void ignoreWindowEdges_data() {
        QTest::addColumn<qint64>("afterMs");
        QTest::addColumn<bool>("runs");
        QTest::newRow("at once") << qint64(0) << false;
        QTest::newRow("599 ms") << qint64(599) << false;
        // The window is half open: 599 ms after the mark is still inside it, 600 is already
        // outside.
        QTest::newRow("600 ms") << qint64(600) << true;
        QTest::newRow("601 ms") << qint64(601) << true;
    }
    void ignoreWindowEdges() {
        QFETCH(qint64, afterMs);
        QFETCH(bool, runs);
        // Opens the window directly, with no burst, so the elapsed time alone decides.
        ScannerEnterGuard::instance().marcarEnterDeLeitor();
        m_clock->advance(afterMs);
        int ran = 0;
        ScannerEnterGuard::runIfHumanEnter([&ran] { ++ran; });
        QCOMPARE(ran, runs ? 1 : 0);
        QCOMPARE(ScannerEnterGuard::instance().deveIgnorarSubmitEnter(), !runs);
    }

    // With no burst typed, the guard has no earlier text to restore and judges the content: the
    // field is either left as it is or emptied.
    void repairWithoutSnapshot_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::newRow("short number stays") << "12,5"
                                            << "12,5";
        QTest::newRow("eleven digits stay") << "12345678901"
                                            << "12345678901";
        // One digit more than the row above, which marks the limit: eleven stay, twelve go.
        QTest::newRow("twelve digits go") << "123456789012"
                                          << "";
        QTest::newRow("a letter goes") << "12a"
                                       << "";
        QTest::newRow("an upper-case letter goes") << "Z"
                                                   << "";
        // Seven digits and no letter, so neither the length nor the letter rule explains why it is
        // cleared.
        QTest::newRow("PIX payload mark goes") << "9000201"
                                               << "";
        QTest::newRow("accented letter is not A to Z") << "é"
                                                       << "é";
    }
    void repairWithoutSnapshot() {
        QFETCH(QString, text);
        QFETCH(QString, after);
        m_field->setText(text);
        ScannerEnterGuard::instance().limparCampoFocadoSePoluido();
        QCOMPARE(m_field->text(), after);
    }

    // The caret starts behind the 1, so the burst lands inside the number: "1", "99999" and "0,5".
    // The text that results has eight digits and no letter, which the rule without a snapshot
    // would keep; it is the snapshot that brings "10,5" back.
    void repairWithSnapshotPutsTheCaretAtTheEnd() {
        m_field->setText(QStringLiteral("10,5"));
        m_field->setCursorPosition(1);
        play(m_field, chars("99999", 5));
        QCOMPARE(m_field->text(), QStringLiteral("199999"
                                                 "0,5"));
        ScannerEnterGuard::instance().limparCampoFocadoSePoluido();
        QCOMPARE(m_field->text(), QStringLiteral("10,5"));
        // The caret goes to 4, the length of "10,5", not back to the 1 where it stood.
        QCOMPARE(m_field->cursorPosition(), 4);
        QVERIFY(!m_field->hasSelectedText());
    }

    void withoutTextFieldOnlyTheWindowOpens() {
        // Holds letters, so a repair aimed at this field by mistake would empty it and show up
        // below.
        m_field->setText(QStringLiteral("abc"));
        m_button->setFocus();
        QCOMPARE(QGuiApplication::focusObject(), m_button);
        play(m_button, chars("12345", 10) << key(Qt::Key_Return));
        QVERIFY(ScannerEnterGuard::instance().deveIgnorarSubmitEnter());
        QCOMPARE(m_field->text(), QStringLiteral("abc"));
    }

    // A password manager types as fast as a scanner; what lands in a hidden field is the
    // user's, taken as typed, in every echo mode that hides it.
    void passwordFieldIsNeverRewritten_data() {
        QTest::addColumn<int>("echoMode");
        QTest::newRow("password") << int(QLineEdit::Password);
        QTest::newRow("password echo on edit") << int(QLineEdit::PasswordEchoOnEdit);
        QTest::newRow("no echo") << int(QLineEdit::NoEcho);
    }
    void passwordFieldIsNeverRewritten() {
        QFETCH(int, echoMode);
        m_field->setEchoMode(QLineEdit::EchoMode(echoMode));
        // Twelve mixed characters at 5 ms, which in a visible field would be refused as a scan.
        play(m_field, chars("SENHA2024ABC", 5) << key(Qt::Key_Return, 5));
        QCOMPARE(m_field->text(), QStringLiteral("SENHA2024ABC"));
        QCOMPARE(m_submits, 1);
        QVERIFY(!ScannerEnterGuard::instance().deveIgnorarSubmitEnter());
        QVERIFY(g_lines.isEmpty());
        // Nor does an ignore window opened elsewhere clear it.
        ScannerEnterGuard::instance().marcarEnterDeLeitor();
        QCOMPARE(m_field->text(), QStringLiteral("SENHA2024ABC"));
    }

    // Two real presses and five repeats make seven quick key presses. If repeats counted, the run
    // would reach five and Enter would be refused.
    void keyRepeatDoesNotCount() {
        play(m_field, chars("12", 5));
        for (int i = 0; i < 5; ++i) {
            m_clock->advance(5);
            // Built by hand to set the last argument, which marks the press as an auto-repeat.
            // sendEvent does not take ownership, so it can live on the stack.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"), true);
            QApplication::sendEvent(m_field, &repeat);
        }
        play(m_field, {key(Qt::Key_Return)});
        QCOMPARE(m_submits, 1);
    }

    // init() has attached once already. Counted even twice, the three characters would make six
    // and pass the limit of five, and the submit would be lost.
    void attachingTwiceCountsEachKeyOnce() {
        ScannerEnterGuard::instance().ensureAttached();
        ScannerEnterGuard::instance().ensureAttached();
        play(m_field, chars("123", 5) << key(Qt::Key_Return));
        QCOMPARE(m_submits, 1);
        QVERIFY(ScannerEnterGuard::instance().isAttached());
    }

    // The submit still goes through runIfHumanEnter, which runs it because a detached guard sees
    // no burst and opens no ignore window.
    void detachedGuardLetsEverySubmitRun() {
        ScannerEnterGuard::instance().detach();
        QVERIFY(!ScannerEnterGuard::instance().isAttached());
        play(m_field, chars("123456", 5) << key(Qt::Key_Return));
        QCOMPARE(m_submits, 1);
        QVERIFY(g_lines.isEmpty());
    }
};

VK_TEST_CLASS(ScannerEnterGuardTest)
#include "test_scanner_enter_guard.moc"
