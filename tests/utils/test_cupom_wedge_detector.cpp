/*
 * Checks when CupomWedgeDetector takes a run of fast key presses ending in Enter as a scanned
 * code, and when it lets the keys through. The helpers build QKeyEvent objects and hand them
 * straight to handleKeyEvent, so no window or focus is involved. Tests advance a FakeClock between
 * events, which makes limits such as 120 ms against 121 ms exact. An accepted code reaches the
 * callback and lands in m_scans, while the return value tells whether the Enter was consumed. Some
 * state lives in statics and a singleton, so init resets it before each test and data row.
 */
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/test_registry.h"
#include "utils/cupom_wedge_detector.h"
#include "utils/scanner_enter_guard.h"
#include "utils/scanner_pause_bridge.h"

#include <QKeyEvent>
#include <QTest>

using namespace vk;

namespace test_cupom_wedge_detector_detail {

// The defaults describe a key that carries no text, such as Shift or Escape. Key code and text are
// separate inputs to the detector, so a test can give either one without the other.
QKeyEvent press(int key, const QString& text = QString(), Qt::KeyboardModifiers mods = Qt::NoModifier,
                bool autoRepeat = false) {
    return QKeyEvent(QEvent::KeyPress, key, mods, text, autoRepeat);
}

// Fills in both the key code and the text, as a keyboard does. For '4' the key is Key_0 + 4, which
// is Key_4; for 'a' the upper case letter gives Key_A + 0. Characters such as '-' or '+' get
// Key_unknown, so the detector has just the text to go by.
QKeyEvent charPress(QChar c) {
    const int key = c.isLetter()  ? Qt::Key_A + (c.toUpper().unicode() - 'A')
                    : c.isDigit() ? Qt::Key_0 + (c.unicode() - '0')
                                  : Qt::Key_unknown;
    return press(key, QString(c));
}

// Types each character with the gap (ms of the fake clock) before it, then Enter after
// enterGap; gives whether the Enter was consumed.
bool typeWithEnter(CupomWedgeDetector& detector, test::FakeClock& clock, const QString& text, int gapMs,
                   int enterGapMs) {
    for (int i = 0; i < text.size(); ++i) {
        // No gap comes before the first character, so "4000" with 10 and 10 spans 3 * 10 + 10 = 40
        // ms from its first key to the Enter.
        if (i > 0) clock.advance(gapMs);
        QKeyEvent e = charPress(text.at(i));
        if (detector.handleKeyEvent(e)) return true;  // characters are never consumed
    }
    clock.advance(enterGapMs);
    // The Enter carries "\r" as its text, which must end the code and not join it: bursts compares
    // the scan with the bare text.
    QKeyEvent enter = press(Qt::Key_Return, QStringLiteral("\r"));
    return detector.handleKeyEvent(enter);
}

}  // namespace test_cupom_wedge_detector_detail

class CupomWedgeDetectorTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // Codes passed to the callback, in order of arrival. The callback writes here through this, so
    // the list has to outlive the detector; it is declared first and therefore destroyed later.
    QStringList m_scans;
    std::unique_ptr<CupomWedgeDetector> m_detector;

  private Q_SLOTS:
    // Qt Test runs init and cleanup around each test function and each data row, all on the same
    // object, so whatever a row leaves in the members has to be replaced here.
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_scans.clear();
        CupomWedgeDetector::resetForTests();
        ScannerPauseBridge::resetForTests();
        ScannerEnterGuard::instance().resetForTests();
        m_detector =
            std::make_unique<CupomWedgeDetector>([this](const QString& code) { m_scans.append(code); });
        // Far from any earlier scan, so the repeat guard is out of the way.
        m_clock->advance(10000);
    }
    void cleanup() {
        // The detector goes before the clock, the reverse of the order in init, so it never exists
        // without the fake time in place.
        m_detector.reset();
        CupomWedgeDetector::resetForTests();
        ScannerEnterGuard::instance().resetForTests();
        m_clock.reset();
    }

    // Lengths, gaps and the burst window just under and over each limit.
    void bursts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("gap");
        QTest::addColumn<int>("enterGap");
        QTest::addColumn<bool>("scan");
        QTest::newRow("reader 4000 at 10 ms") << "4000" << 10 << 10 << true;
        // 150 ms is also over the 120 ms allowed for a single gap, so each character starts a new
        // burst and one character is left when the Enter comes.
        QTest::newRow("person at 150 ms") << "4000" << 150 << 150 << false;
        QTest::newRow("three characters") << "400" << 1 << 1 << false;
        QTest::newRow("average gap 55") << "40001" << 55 << 10 << true;
        // Here the wait before the Enter is 56 ms as well, so the average is 56 whether or not
        // that wait is counted.
        QTest::newRow("average gap 56") << "40001" << 56 << 56 << false;
        // 100 characters have 99 gaps: 99 * 50 = 4950 ms, plus 50 or 51 ms before the Enter gives
        // 5000 or 5001. The average stays near 50, under its own limit, so the total time alone
        // separates the two rows.
        const QString hundred = QString(QLatin1Char('4')).repeated(100);
        QTest::newRow("window of 5000 ms") << hundred << 50 << 50 << true;
        QTest::newRow("window of 5001 ms") << hundred << 50 << 51 << false;
        QTest::newRow("long code fast") << "400012345" << 20 << 20 << true;
        QTest::newRow("hyphenated auth code") << "AB12-CD34" << 10 << 10 << true;
    }
    void bursts() {
        QFETCH(QString, text);
        QFETCH(int, gap);
        QFETCH(int, enterGap);
        QFETCH(bool, scan);
        const bool consumed =
            test_cupom_wedge_detector_detail::typeWithEnter(*m_detector, *m_clock, text, gap, enterGap);
        QCOMPARE(consumed, scan);
        QCOMPARE(m_scans, scan ? QStringList{text} : QStringList{});
        // Holds for refused bursts too: characters left behind by a slow Enter could otherwise end
        // up at the front of the next code.
        QVERIFY(m_detector->buffer().isEmpty());
    }

    // A gap of 120 ms is part of the burst; above it, that character starts a new one.
    void longestGap_data() {
        QTest::addColumn<int>("gap");
        QTest::addColumn<QString>("buffer");
        QTest::addColumn<bool>("scan");
        // The gaps are 120, 1 and 1 ms, an average of about 41, so the single long gap decides. At
        // 121 ms the '4' is dropped and the remaining "000" is one character short of a code.
        QTest::newRow("120 ms") << 120 << "4000" << true;
        QTest::newRow("121 ms") << 121 << "000" << false;
    }
    void longestGap() {
        QFETCH(int, gap);
        QFETCH(QString, buffer);
        QFETCH(bool, scan);
        namespace d = test_cupom_wedge_detector_detail;
        QKeyEvent four = d::charPress(QLatin1Char('4'));
        m_detector->handleKeyEvent(four);
        m_clock->advance(gap);
        for (const QChar c : QStringLiteral("000")) {
            QKeyEvent e = d::charPress(c);
            m_detector->handleKeyEvent(e);
            m_clock->advance(1);
        }
        // Read before the Enter is sent, because the Enter empties the buffer.
        QCOMPARE(m_detector->buffer(), buffer);
        QKeyEvent enter = d::press(Qt::Key_Return, QStringLiteral("\r"));
        QCOMPARE(m_detector->handleKeyEvent(enter), scan);
    }

    // A 6-character code in one or two key events has fewer than 2 gaps; 4 or 5 pass within 100 ms.
    void codesArrivingInFewEvents_data() {
        QTest::addColumn<QStringList>("chunks");
        QTest::addColumn<int>("enterGap");
        QTest::addColumn<bool>("scan");
        QTest::newRow("6 in one event") << QStringList{"400012"} << 5 << false;
        QTest::newRow("6 in two events") << QStringList{"400", "012"} << 5 << false;
        // With no gap between characters to measure, the wait before the Enter has to decide.
        QTest::newRow("5 in one event within 100 ms") << QStringList{"40001"} << 100 << true;
        QTest::newRow("5 in one event after 101 ms") << QStringList{"40001"} << 101 << false;
    }
    void codesArrivingInFewEvents() {
        QFETCH(QStringList, chunks);
        QFETCH(int, enterGap);
        QFETCH(bool, scan);
        for (int i = 0; i < chunks.size(); ++i) {
            if (i > 0) m_clock->advance(5);
            // The whole chunk travels as the text of one key event, and the key code says nothing
            // about it.
            QKeyEvent e(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, chunks[i]);
            m_detector->handleKeyEvent(e);
        }
        m_clock->advance(enterGap);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
        QCOMPARE(m_detector->handleKeyEvent(enter), scan);
        QCOMPARE(m_scans.size(), scan ? 1 : 0);
    }

    // Shift and key repeats leave the burst alone; Escape and Backspace end it; keypad Enter ends it too.
    void modifiersRepeatsAndResets() {
        namespace d = test_cupom_wedge_detector_detail;
        for (const QChar c : QStringLiteral("40")) {
            QKeyEvent e = d::charPress(c);
            m_detector->handleKeyEvent(e);
            m_clock->advance(10);
        }
        QKeyEvent shift = d::press(Qt::Key_Shift, QString(), Qt::ShiftModifier);
        QVERIFY(!m_detector->handleKeyEvent(shift));
        // This event carries a real "0", so its text cannot tell it from a typed one; the
        // auto-repeat flag has to. If it were added, the buffer would hold "400".
        QKeyEvent repeat = d::press(Qt::Key_0, QStringLiteral("0"), Qt::NoModifier, true);
        QVERIFY(!m_detector->handleKeyEvent(repeat));
        QCOMPARE(m_detector->buffer(), QStringLiteral("40"));
        for (const QChar c : QStringLiteral("01")) {
            QKeyEvent e = d::charPress(c);
            m_detector->handleKeyEvent(e);
            m_clock->advance(10);
        }
        // No text this time, so the key code alone has to be recognised as Enter.
        QKeyEvent keypadEnter(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
        QVERIFY(m_detector->handleKeyEvent(keypadEnter));
        QCOMPARE(m_scans, QStringList{QStringLiteral("4001")});

        // Moves past both the 800 ms repeat window and the 120 ms gap, so the scan above has no
        // part in what follows.
        m_clock->advance(1000);
        for (const int key : {Qt::Key_Escape, Qt::Key_Backspace}) {
            for (const QChar c : QStringLiteral("4000")) {
                QKeyEvent e = d::charPress(c);
                m_detector->handleKeyEvent(e);
                m_clock->advance(10);
            }
            QKeyEvent reset = d::press(key);
            // The key ends the burst but is not consumed, so it can still do its usual work
            // elsewhere.
            QVERIFY(!m_detector->handleKeyEvent(reset));
            QVERIFY(m_detector->buffer().isEmpty());
        }
    }

    // The reader's second Enter within 800 ms is consumed, marks the Enter guard, opens nothing.
    void repeatGuardWindow_data() {
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("opensAgain");
        QTest::newRow("799 ms") << 799 << false;
        QTest::newRow("800 ms") << 800 << true;
    }
    void repeatGuardWindow() {
        QFETCH(int, after);
        QFETCH(bool, opensAgain);
        namespace d = test_cupom_wedge_detector_detail;
        QVERIFY(d::typeWithEnter(*m_detector, *m_clock, QStringLiteral("4000"), 1, 1));
        // The second read takes 3 + 1 ms; the gap before it makes up the rest.
        m_clock->advance(after - 4);
        // Removes the mark left by the first read, so the check at the end depends on the second
        // read alone.
        ScannerEnterGuard::instance().resetForTests();
        QVERIFY(d::typeWithEnter(*m_detector, *m_clock, QStringLiteral("4000"), 1, 1));
        // The Enter is consumed in both rows; the number of scans is what shows whether the second
        // read opened something.
        QCOMPARE(m_scans.size(), opensAgain ? 2 : 1);
        QVERIFY(ScannerEnterGuard::instance().deveIgnorarSubmitEnter());
    }

    // Another origin's PIX payload passes both tests but has no route: logged and consumed.
    void foreignPixPayloadIsConsumedAndLogged() {
        test::LogCapture log;
        // 125 characters at 5 ms take 625 ms in all, well inside the 5000 ms window. The '+', '.',
        // '*' and blanks arrive with Key_unknown and count through their text.
        const QString payload = QStringLiteral(
            "00020126360014BR.GOV.BCB.PIX0114+5511999999999520400005303986540510.005802BR"
            "5913OUTRA EMPRESA6009SAO PAULO62070503***6304ABCD");
        QVERIFY(test_cupom_wedge_detector_detail::typeWithEnter(*m_detector, *m_clock, payload, 5, 5));
        QVERIFY(m_scans.isEmpty());
        QVERIFY(log.contains(QStringLiteral("[CupomWedge] Enter rápido ignorado (não é cupom/pedido): ")));
    }

    void pausedDetectorIgnoresEverything() {
        // The flag is static and stays set when this test ends, so the tests after it depend on
        // resetForTests.
        CupomWedgeDetector::setPaused(true);
        QVERIFY(!test_cupom_wedge_detector_detail::typeWithEnter(*m_detector, *m_clock,
                                                                 QStringLiteral("4000"), 10, 10));
        QVERIFY(m_scans.isEmpty());
        // The characters were not even collected, so nothing typed during a pause can join a burst
        // after it.
        QVERIFY(m_detector->buffer().isEmpty());
    }

    void printableCharacters_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("text") << int(Qt::Key_A) << "a"
                              << "a";
        QTest::newRow("tab") << int(Qt::Key_Tab) << "\t"
                             << "";
        QTest::newRow("control") << int(Qt::Key_A) << QString(QChar(1)) << "";
        // Some events come without text; the character is then derived from the key code.
        QTest::newRow("digit without text") << int(Qt::Key_7) << ""
                                            << "7";
        QTest::newRow("label without text") << int(Qt::Key_Minus) << ""
                                            << "-";
        QTest::newRow("function key") << int(Qt::Key_F5) << ""
                                      << "";
    }
    void printableCharacters() {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, text);
        // An absent character is compared as an empty string, so the rows expecting "" do not tell
        // the two apart.
        QCOMPARE(CupomWedgeDetector::printableChar(e).value_or(QString()), expected);
    }

    void pauseGoesThroughTheBridge() {
        QList<bool> told;
        // The listener holds a reference to the local list, so it has to be removed before this
        // function returns; the reset at the end does that.
        ScannerPauseBridge::setListener([&told](bool paused) { told.append(paused); });
        {
            // The pause lasts as long as this object: its constructor sends true and leaving the
            // block sends false.
            ScopedScannerPause pause;
            QVERIFY(CupomWedgeDetector::paused());
        }
        QVERIFY(!CupomWedgeDetector::paused());
        QCOMPARE(told, (QList<bool>{true, false}));
        ScannerPauseBridge::resetForTests();
    }
};

VK_TEST_CLASS(CupomWedgeDetectorTest)
#include "test_cupom_wedge_detector.moc"
