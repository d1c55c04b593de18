/*
 * Runs the live weight hub against a scale played by a pseudo-terminal, with the scale settings
 * kept in a temporary home. Two kinds of time matter: advancing the fake clock fires the hub's
 * timers, while bytes and a lost port arrive through the real event loop and are awaited with the
 * QTRY macros. The tests save a scale, take a hold with reter and watch the published state. A
 * capture runs as a coroutine beside the test, which moves the clock and looks at the capture's
 * fields in between. cleanup releases the hub before its port and clock go away.
 */
#include "platform/serial_port.h"
#include "services/balanca/balanca_live_reader_io.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_preferences.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/yard_scale.h"
#include "utils/preference_store.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeClock;
using vk::test::PtyPair;

namespace test_balanca_peso_ao_vivo_hub_detail {

// The rate and protocol are fixed because the tests lean on them: holdsAreCounted expects 9600 in
// the status message, and the ST and US flags fed below are read under toledoPrix.
BalancaConfig serialScale(const QString& id, const QString& port) {
    BalancaConfig c;
    c.id = id;
    c.nome = QStringLiteral("Balança ") + id;
    c.tipo = BalancaTipoConexao::serial;
    c.portaSerial = port;
    c.baudRate = 9600;
    c.protocolo = BalancaProtocolo::toledoPrix;
    return c;
}

// A capture wait running while the test moves the clock.
struct Captura {
    // Set last by the coroutine, so once it is true, result and endedAtMs are final.
    bool done = false;
    std::optional<PesoBalancaConfirmado> result;
    // Fake clock time at the end of the wait, or -1 while it still runs.
    qint64 endedAtMs = -1;
    // The test flips this flag and the next while the wait is suspended; the predicates read them
    // afresh on each call.
    bool ativa = true;
    bool cancelada = false;
    // The coroutine behind this task writes to the struct through a raw pointer, so the struct
    // must outlive the wait.
    QCoro::Task<void> runner;
};

std::unique_ptr<Captura> startCapture(BalancaPesoAoVivoHub& hub, FakeClock& clock) {
    // On the heap the struct keeps its address when ownership passes to the caller.
    auto c = std::make_unique<Captura>();
    // The lambda captures nothing and takes pointers as parameters. Parameters are copied into the
    // coroutine frame, whereas captures would live in the closure, which is gone once startCapture
    // returns while the wait goes on.
    auto body = [](Captura* c, BalancaPesoAoVivoHub* hub, FakeClock* clock) -> QCoro::Task<void> {
        auto cancelada = [c] { return c->cancelada; };
        auto ativa = [c] { return c->ativa; };
        c->result = co_await hub->aguardarPesoEstavelParaCaptura(cancelada, ativa);
        c->endedAtMs = clock->monotonicMs();
        c->done = true;
    };
    // A QCoro task starts at once, so the wait has already run to its first suspension when
    // startCapture returns and done can be checked straight away.
    c->runner = body(c.get(), &hub, &clock);
    return c;
}

}  // namespace test_balanca_peso_ao_vivo_hub_detail

class BalancaPesoAoVivoHubTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    // Members are destroyed in reverse order of declaration, so hub, port, clock and home go in
    // the same order as in cleanup.
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<PtyPair> m_scale;
    std::unique_ptr<BalancaPesoAoVivoHub> m_hub;

    // Hands back the outcome instead of checking it, since a QVERIFY in here would leave only this
    // helper and not the test. Feeding also moves the fake clock, which is what ends the timed
    // loops below.
    bool feed(const QByteArray& line) { return feedScale(*m_scale, *m_hub, *m_clock, line); }

    // The scale is saved before the hold because the hub takes its configuration when it starts
    // reading.
    void holdOverTheScale() {
        await(BalancaPreferences::upsert(
            test_balanca_peso_ao_vivo_hub_detail::serialScale(QStringLiteral("a"), m_scale->linkPath())));
        await(m_hub->reter());
    }

  private Q_SLOTS:
    void init() {
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
        m_clock = std::make_unique<FakeClock>();
        m_scale = std::make_unique<PtyPair>();
        QVERIFY(m_scale->isValid());
        // Made last, when home, store and clock are in place.
        m_hub = std::make_unique<BalancaPesoAoVivoHub>();
    }
    void cleanup() {
        // init can stop at its QVERIFY before a hub exists, so the pointer is checked first.
        if (m_hub) await(m_hub->liberar());
        m_hub.reset();
        m_scale.reset();
        // Lets events that are already due run while the clock still exists.
        QTest::qWait(0);
        m_clock.reset();
        PreferenceStore::resetForTests();
        m_home.reset();
    }

    void holdsAreCounted() {
        int publications = 0;
        connect(m_hub.get(), &BalancaPesoAoVivoHub::estadoPublicado, this, [&] { ++publications; });
        // A release without a hold is ignored: the count stays at 0 instead of going to -1, and
        // nothing is published.
        await(m_hub->liberar());
        QCOMPARE(m_hub->retencoes(), 0);
        QCOMPARE(publications, 0);

        holdOverTheScale();
        await(m_hub->reter());
        QCOMPARE(m_hub->retencoes(), 2);
        QVERIFY(m_hub->lendo());
        QVERIFY(m_hub->estado().conectada);
        QCOMPARE(m_hub->estado().mensagem,
                 std::optional(m_scale->linkPath() + QStringLiteral(" @ 9600 bps")));
        QVERIFY(feed("ST,GS,+003.000kg"));
        // One of two holds is left, so reading goes on and the weight stays.
        await(m_hub->liberar());
        QVERIFY(m_hub->lendo());
        QCOMPARE(m_hub->estado().pesoKg, 3.0);
        await(m_hub->liberar());
        QVERIFY(!m_hub->lendo());
        // The last release puts the state back to its default, empties the tracker and leaves no
        // timer on the clock.
        QCOMPARE(m_hub->estado(), BalancaPesoAoVivoEstado{});
        QVERIFY(!m_hub->tracker().ultimoPesoKg());
        QCOMPARE(m_clock->pendingTimers(), 0);
        publications = 0;
        await(m_hub->liberar());
        QCOMPARE(publications, 0);
        QCOMPARE(m_hub->retencoes(), 0);
    }

    // The whole road: connected, stable after the hold time, a confirmed capture, then the
    // scale goes away and its last weight goes with it.
    void liveWeightSettlesIsCapturedAndGoesWithTheScale() {
        holdOverTheScale();
        QVERIFY(m_hub->estado().conectada);
        QVERIFY(feed("ST,GS,+010.000kg"));
        const qint64 firstAt = m_clock->monotonicMs();
        // Flagged readings of one weight that span less than the 2 s hold must not settle; the
        // first reading after the loop completes it.
        while (m_clock->monotonicMs() - firstAt < 1800) {
            QVERIFY(feed("ST,GS,+010.000kg"));
            QVERIFY(!m_hub->estado().estavel);
        }
        QVERIFY(feed("ST,GS,+010.000kg"));
        QVERIFY(m_hub->estado().estavel);
        QCOMPARE(m_hub->estado().pesoKg, 10.0);
        QVERIFY(m_hub->estado().conectada);

        m_hub->prepararCapturaMaterial();
        // The loop below gives up after 4000 ms of fake time, so a capture that never ends fails
        // at the done check instead of hanging.
        const qint64 captureAt = m_clock->monotonicMs();
        auto capture = test_balanca_peso_ao_vivo_hub_detail::startCapture(*m_hub, *m_clock);
        while (!capture->done && m_clock->monotonicMs() - captureAt < 4000) QVERIFY(feed("ST,GS,+010.000kg"));
        QVERIFY(capture->done);
        QCOMPARE(capture->result, std::optional(PesoBalancaConfirmado{10.0}));
        // 2150 is the 2 s hold, counted afresh after prepararCapturaMaterial, plus the 150 ms
        // recheck.
        QVERIFY(capture->endedAtMs >= captureAt + 2150);

        m_scale->closeMaster();
        m_scale->releaseSlave();
        // The loss of the port is noticed through real I/O, so the event loop has to run; moving
        // the fake clock would not be enough.
        QTRY_VERIFY(!m_hub->estado().conectada);
        QCOMPARE(m_hub->estado().pesoKg, 0.0);
        QVERIFY(!m_hub->estado().estavel);
        QVERIFY(m_hub->estado().mensagem.has_value());
        const std::optional<QString> message = m_hub->estado().mensagem;
        // The next tick must publish the same message again and must not bring the old weight
        // back.
        m_clock->advance(BalancaPesoAoVivoHub::kTickMs);
        QCOMPARE(m_hub->estado(), (BalancaPesoAoVivoEstado{0.0, false, false, false, message}));

        // The weight of a scale that went away is never captured.
        auto late = test_balanca_peso_ao_vivo_hub_detail::startCapture(*m_hub, *m_clock);
        // 5 s is well past the 2150 ms a capture needs, so only the missing weight can be holding
        // it up.
        m_clock->advance(5000);
        QVERIFY(!late->done);
        late->ativa = false;
        m_clock->advance(BalancaPesoAoVivoHub::kRodadaMs);
        QVERIFY(late->done);
        QVERIFY(!late->result);
    }

    void unflaggedScaleSettlesByTheTickAlone() {
        BalancaConfig numeric =
            test_balanca_peso_ao_vivo_hub_detail::serialScale(QStringLiteral("n"), m_scale->linkPath());
        // This protocol never reports stability, so the verdict rests on the history of weights
        // alone.
        numeric.protocolo = BalancaProtocolo::linhaNumerica;
        await(BalancaPreferences::upsert(numeric));
        await(m_hub->reter());
        for (int i = 0; i <= 10; ++i) QVERIFY(feed("+00012.50"));
        QVERIFY(m_hub->estado().estavel);
        // No reading for 2 s: the window empties, and the tick alone turns the verdict.
        m_clock->advance(2000);
        QVERIFY(!m_hub->estado().estavel);
        // Only the verdict drops; the last weight stays published.
        QCOMPARE(m_hub->estado().pesoKg, 12.5);
    }

    void unstableFlagIsPublished() {
        holdOverTheScale();
        QVERIFY(feed("US,GS,+001.000kg"));
        QVERIFY(m_hub->estado().instavelRecente);
        // No new reading arrives, so the flag is cleared by the passing of time alone.
        m_clock->advance(BalancaPesoEstavelTracker::kVetoInstavelMs);
        QVERIFY(!m_hub->estado().instavelRecente);
    }

    void recheckDiscardsAMovedWeight() {
        holdOverTheScale();
        for (int i = 0; i <= 11; ++i) QVERIFY(feed("ST,GS,+010.000kg"));
        QVERIFY(m_hub->estado().estavel);
        auto capture = test_balanca_peso_ao_vivo_hub_detail::startCapture(*m_hub, *m_clock);
        QVERIFY(!capture->done);  // rechecking for 150 ms
        // Written straight to the port instead of through feed, which would move the clock and
        // could end the recheck before the new weight is in.
        QVERIFY(m_scale->write("ST,GS,+010.020kg\r\n"));
        QTRY_COMPARE(m_hub->tracker().ultimoPesoKg(), std::optional(10.02));
        m_clock->advance(BalancaPesoAoVivoHub::kReconfirmacaoMs);
        QVERIFY(!capture->done);  // moved by 0.02 kg: judged again at once, no pause
        m_clock->advance(BalancaPesoAoVivoHub::kReconfirmacaoMs);
        QVERIFY(capture->done);
        // A change of 0.02 kg is small enough to keep the weight stable but too large for the
        // recheck, so 10.0 is thrown away and a second full recheck confirms 10.02.
        QCOMPARE(capture->result, std::optional(PesoBalancaConfirmado{10.02}));
    }

    void captureWaitEndsWithItsPredicates() {
        holdOverTheScale();
        // No reading has been fed, so the wait can end only through its predicates, which are
        // looked at again within one round of kRodadaMs.
        auto inactive = test_balanca_peso_ao_vivo_hub_detail::startCapture(*m_hub, *m_clock);
        m_clock->advance(1000);
        QVERIFY(!inactive->done);
        inactive->ativa = false;
        m_clock->advance(BalancaPesoAoVivoHub::kRodadaMs);
        QVERIFY(inactive->done);
        QVERIFY(!inactive->result);

        auto cancelled = test_balanca_peso_ao_vivo_hub_detail::startCapture(*m_hub, *m_clock);
        // Cancelling ends the wait like going inactive does: done, with no result.
        cancelled->cancelada = true;
        m_clock->advance(BalancaPesoAoVivoHub::kRodadaMs);
        QVERIFY(cancelled->done);
        QVERIFY(!cancelled->result);
    }

    void changedActiveScaleIsUsedAtTheNextStart() {
        PtyPair other;
        holdOverTheScale();
        QCOMPARE(m_hub->config()->portaSerial, m_scale->linkPath());
        await(m_hub->liberar());
        // Saved while nothing holds the hub, so it is the following reter that picks up scale b
        // and its port.
        await(BalancaPreferences::upsert(
            test_balanca_peso_ao_vivo_hub_detail::serialScale(QStringLiteral("b"), other.slavePath())));
        await(m_hub->reter());
        QCOMPARE(m_hub->config()->id, QStringLiteral("b"));
        QVERIFY(m_hub->estado().conectada);
        QVERIFY(other.write("ST,GS,+004.000kg\r\n"));
        QTRY_COMPARE(m_hub->estado().pesoKg, 4.0);
    }

    // While the hub holds the port, a short reading of the same scale cannot open it.
    void shortReadingCannotTakeTheHubsPort() {
        holdOverTheScale();
        QList<QPair<bool, QString>> status;
        // Captures nothing, for the same reason as in startCapture; the port goes in by value so
        // that the coroutine frame owns its own copy.
        auto body = [](QList<QPair<bool, QString>>* status, QString port) -> QCoro::Task<void> {
            auto onStatus = [status](bool c, std::optional<QString> m) {
                status->append({c, m.value_or(QString())});
            };
            co_await BalancaLiveReader::lerPorDuracao(
                test_balanca_peso_ao_vivo_hub_detail::serialScale(QStringLiteral("a"), port), 2000,
                [](double, std::optional<bool>) {}, onStatus);
        };
        auto run = body(&status, m_scale->linkPath());
        // Both status calls have come by the time the task is first suspended, and the last one
        // reports not connected.
        QCOMPARE(status.size(), 2);
        QVERIFY(!status.last().first);
        // Lets the whole 2000 ms reading time pass, to show that the failed attempt does not
        // disturb the hub's own connection later either.
        m_clock->advance(2000);
        QVERIFY(m_hub->estado().conectada);
    }
};

VK_TEST_CLASS(BalancaPesoAoVivoHubTest)
#include "test_balanca_peso_ao_vivo_hub.moc"
