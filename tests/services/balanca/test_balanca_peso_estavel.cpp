/*
 * Drives BalancaPesoEstavelTracker, which judges from timed readings whether a weight has settled,
 * with text scripts and a fake clock. The data method mixes readings and expectations in one
 * script; the test sorts the steps by time, moves the clock to each and either feeds the tracker
 * or checks it. A weight can settle by an unbroken run of stable flags at nearly one weight for 2
 * s, or without flags by a history that stays close together over 2 s. A recent unstable flag
 * holds the verdict back.
 */
#include "services/balanca/balanca_peso_estavel.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QRegularExpression>
#include <QTest>

#include <algorithm>

using namespace vk;
using vk::test::FakeClock;

namespace {

// A script of timed steps separated by blanks, run in time order (steps of one instant in the
// order written):
//   "200=S12.34"  a reading at 200 ms with the scale's stable flag (U unstable, N no flag)
//   "200?1"       at 200 ms the verdict is stable (0 not stable)
//   "200!1"       at 200 ms the unstable veto holds (0 it does not)
//   "200#3"       at 200 ms three readings are kept
//   "200C"        at 200 ms a material capture begins
//   "200L-"       at 200 ms there is no last weight (L12.34: the last weight is 12.34)
QString fluxo(int de, int ate, int passo, const char* flag, const QStringList& pesos) {
    // Both ends are included and the weights repeat in turn: from 0 to 400 by 200 with flag S and
    // weights 10.00 and 10.01 this gives "0=S10.00 200=S10.01 400=S10.00".
    QStringList steps;
    int i = 0;
    for (int t = de; t <= ate; t += passo, ++i)
        steps << QStringLiteral("%1=%2%3").arg(t).arg(QLatin1String(flag), pesos[i % pesos.size()]);
    return steps.join(QLatin1Char(' '));
}

QString fluxo(int de, int ate, int passo, const char* flag, const char* peso) {
    return fluxo(de, ate, passo, flag, QStringList{QLatin1String(peso)});
}

}  // namespace

class BalancaPesoEstavelTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void verdictOverTimedReadings_data() {
        QTest::addColumn<QString>("script");
        const QStringList oscila{"10.00", "10.01", "10.02", "10.00"};

        QTest::newRow("scale flag held 2 s")
            << fluxo(0, 3000, 200, "S", "12.34") + " 0?0 1800?0 2000?1 3000?1";
        // The first flagged reading at 0 ms starts the count, so the flag alone waits 2 s.
        QTest::newRow("flag run restarts beyond tolerance")
            << fluxo(0, 2400, 200, "S", "12.34") + " 2400?1 2600=S12.37 2600?0 " +
                   fluxo(2800, 4600, 200, "S", "12.37") + " 4400?0 4600?1";
        // A step of 0.01 keeps the run going, where the 0.03 of the row above broke it.
        QTest::newRow("flag run kept within tolerance")
            << fluxo(0, 2400, 200, "S", "12.34") + " 2400?1 2600=S12.35 2600?1 2600L12.35";
        // The veto is over at exactly 2000 ms: it holds at 4800 and is gone at 5000. The weight
        // never moved, so the verdict returns at once, although the first S after the U is only
        // 1800 ms old.
        QTest::newRow("unstable flag vetoes for 2 s")
            << fluxo(0, 2800, 200, "S", "12.34") + " 2800?1 3000=U12.34 3000?0 3000!1 " +
                   fluxo(3200, 5000, 200, "S", "12.34") + " 4800?0 4800!1 5000!0 5000?1";
        QTest::newRow("no flags settle once history spans 2 s")
            << fluxo(0, 3000, 200, "N", oscila) + " 1800?0 2000?1 3000?1";
        // The 10.05 still counts at 5000, when it is exactly 2 s old, and has left the window by
        // 5200.
        QTest::newRow("a swing keeps it unsettled for 2 s")
            << fluxo(0, 2800, 200, "N", oscila) + " 2800?1 3000=N10.05 3000?0 " +
                   fluxo(3200, 5400, 200, "N", "10.00") + " 4800?0 5000?0 5200?1";
        // At one reading per 1500 ms a 2 s window never holds more than two, which is too few even
        // for a constant weight.
        QTest::newRow("too few readings never settle")
            << fluxo(0, 9000, 1500, "N", "10.00") + " 1000?0 3000?0 4500?0 8000?0 9000?0";
        // Zero means an empty scale: last weight, history and flag run all go, and the count
        // restarts with the reading at 2800, so 4600 is too early and 4800 is enough.
        QTest::newRow("zero empties the history")
            << fluxo(0, 2400, 200, "S", "12.34") + " 2400?1 2600=N0 2600?0 2600L- 2600#0 " +
                   fluxo(2800, 5000, 200, "S", "12.34") + " 4600?0 4800?1";
        QTest::newRow("negative reads as zero")
            << fluxo(0, 2400, 200, "S", "5") + " 2400?1 2600=N-1 2600?0 2600L-";
        // Starting a capture empties the history but keeps the flag run, so the verdict stays true
        // with no reading kept. The two counted at 3400 are those of 3200 and 3400.
        QTest::newRow("capture keeps a flagged stable weight")
            << fluxo(0, 3000, 200, "S", "12.34") + " 3000C 3000?1 3000#0 " +
                   fluxo(3200, 3400, 200, "S", "12.34") + " 3400?1 3400#2";
        // Without flags nothing carries over, so the weight has to settle again from 3200: 1800 ms
        // at 5000 is too short, 2000 ms at 5200 is enough.
        QTest::newRow("capture forgets the veto and the history")
            << fluxo(0, 2800, 200, "N", "7") + " 3000=U7 3000!1 3000C 3000!0 3000#0 3200=N7 3200?0 " +
                   fluxo(3400, 5200, 200, "N", "7") + " 5000?0 5200?1";
        // At 4001 the reading from 0 is 4001 ms old and goes, which leaves those of 4000 and 4001.
        QTest::newRow("a reading exactly 4 s old stays") << "0=N1 4000=N1 4000#2 4001=N1 4001#2";
        // Readings from 6000 to 10000 by 100 remain, both ends included, which makes 41.
        QTest::newRow("old readings are pruned at registration")
            << fluxo(0, 10000, 100, "N", "3") + " 10000#41";
    }
    void verdictOverTimedReadings() {
        QFETCH(QString, script);
        FakeClock clock;
        BalancaPesoEstavelTracker tracker;
        // Static, so the sort lambda below can use it without a capture.
        static const QRegularExpression step(QStringLiteral("^(\\d+)([=?!#CL])(.*)$"));
        QStringList tokens = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Times are compared as numbers, since as text 200 would sort after 1000. The sort must be
        // stable: a check written after a reading of the same instant relies on that reading being
        // registered first.
        std::stable_sort(tokens.begin(), tokens.end(), [](const QString& a, const QString& b) {
            return step.match(a).captured(1).toLongLong() < step.match(b).captured(1).toLongLong();
        });
        for (const QString& token : std::as_const(tokens)) {
            const QRegularExpressionMatch m = step.match(token);
            // A malformed step has no captured time and sorts as 0, so it turns up here early and
            // is named in the failure.
            QVERIFY2(m.hasMatch(), qPrintable(token));
            const qint64 at = m.captured(1).toLongLong();
            // Script times are absolute, so only the difference is advanced; steps of one instant
            // advance by 0.
            clock.advance(at - clock.monotonicMs());
            const QChar kind = m.captured(2).front();
            const QString arg = m.captured(3);
            if (kind == QLatin1Char('=')) {
                const QChar flag = arg.front();
                // The first character is the flag and the rest the weight, so "N-1" is an
                // unflagged reading of -1.
                const std::optional<bool> estavel = flag == QLatin1Char('S')   ? std::optional(true)
                                                    : flag == QLatin1Char('U') ? std::optional(false)
                                                                               : std::nullopt;
                tracker.registrarLeitura(estavel, arg.mid(1).toDouble());
            } else if (kind == QLatin1Char('?')) {
                const bool stable = arg == QLatin1String("1");
                QVERIFY2(tracker.pesoEstavelParaExibicao() == stable, qPrintable(token));
                // The stable weight must agree with the verdict: it equals the last weight when
                // settled and is empty otherwise.
                QCOMPARE(tracker.pesoEstavelKg(), stable ? tracker.ultimoPesoKg() : std::nullopt);
            } else if (kind == QLatin1Char('!')) {
                QVERIFY2(tracker.protocoloInstavelRecente() == (arg == QLatin1String("1")),
                         qPrintable(token));
            } else if (kind == QLatin1Char('#')) {
                QVERIFY2(tracker.leituras().size() == arg.toInt(),
                         qPrintable(token + QStringLiteral(" kept %1").arg(tracker.leituras().size())));
            } else if (kind == QLatin1Char('C')) {
                tracker.reiniciarCapturaMaterial();
                QCOMPARE(tracker.inicioCapturaEm(), std::optional(clock.now()));
            } else if (kind == QLatin1Char('L')) {
                if (arg == QLatin1String("-"))
                    QVERIFY2(!tracker.ultimoPesoKg(), qPrintable(token));
                else
                    QCOMPARE(tracker.ultimoPesoKg(), std::optional(arg.toDouble()));
            }
        }
    }

    void resetForgetsEverything() {
        FakeClock clock;
        BalancaPesoEstavelTracker tracker;
        for (int i = 0; i <= 15; ++i) {
            tracker.registrarLeitura(true, 4.0);
            clock.advance(200);
        }
        tracker.reiniciarCapturaMaterial();
        // Still true after the capture start because the flag run survives it; this shows that the
        // reset below has something to clear.
        QVERIFY(tracker.pesoEstavelParaExibicao());
        tracker.reiniciar();
        QVERIFY(!tracker.pesoEstavelParaExibicao());
        QVERIFY(!tracker.ultimoPesoKg());
        QVERIFY(!tracker.inicioCapturaEm());
        QVERIFY(tracker.leituras().isEmpty());
        // The flag run is gone too: one more flagged reading starts a new 2 s count.
        tracker.registrarLeitura(true, 4.0);
        // One reading is enough here: a flag run ages with the clock and needs no second reading,
        // and it settles at exactly 2000 ms, not at 1999.
        clock.advance(1999);
        QVERIFY(!tracker.pesoEstavelParaExibicao());
        clock.advance(1);
        QVERIFY(tracker.pesoEstavelParaExibicao());
    }
};

VK_TEST_CLASS(BalancaPesoEstavelTest)
#include "test_balanca_peso_estavel.moc"
