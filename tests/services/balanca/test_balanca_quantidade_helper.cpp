/*
 * Runs BalancaQuantidadeHelper against a real BalancaPesoAoVivoHub, with weight frames going in
 * through a pseudo-terminal and time kept by a FakeClock. Each test first stores the entry mode
 * with useMode, then binds a helper to m_text, usually through start, and runs its iniciar. After
 * that it plays the form: it focuses, types, chooses a material or asks for a capture, and checks
 * the text, the hint and the result. Captures that have to wait run as tasks, so the test can feed
 * frames, cancel them or close the form while they are pending.
 */
#include "core/config/local_app_config_store.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_preferences.h"
#include "services/balanca/balanca_quantidade_helper.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/running_task.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "support/yard_scale.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::FakeClock;
using vk::test::PtyPair;

namespace test_balanca_quantidade_helper_detail {

QString twoDecimals(double kg) {
    return QString::number(kg, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// What a capture by F6 ended with, once it ended.
using Resultado = std::optional<std::optional<QString>>;

}  // namespace test_balanca_quantidade_helper_detail

using test_balanca_quantidade_helper_detail::Resultado;

// The quantity helper over the real hub, fed by a pseudo-terminal scale on virtual time.
class BalancaQuantidadeHelperTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::TempHome> m_home;
    // Has to exist before the hub is built and outlive it; init and cleanup keep that order.
    std::unique_ptr<FakeClock> m_clock;
    std::unique_ptr<PtyPair> m_scale;
    std::unique_ptr<BalancaPesoAoVivoHub> m_hub;
    std::unique_ptr<BalancaQuantidadeHelper> m_helper;
    QString m_text;
    // What ativo() reports; a test sets it to false to act as a form that closes while a capture
    // is pending.
    bool m_open = true;
    // Grows only through the callback from redraw(), so it counts how often the helper asked for a
    // repaint.
    int m_redraws = 0;

    BalancaQuantidadeHelper::Ativo ativo() {
        // Reads m_open when called, not when created, so a change made after a capture has started
        // still reaches that capture.
        return [this] { return m_open; };
    }
    BalancaQuantidadeHelper::OnMudanca redraw() {
        return [this] { ++m_redraws; };
    }

    void useMode(SalesQuantityInputMode mode,
                 SalesManualAndScaleEntryStyle style = SalesManualAndScaleEntryStyle::focusLiveScale) {
        // Each step is awaited to its end, so mode and style are both stored before a test goes on
        // to create and start its helper.
        await(SalesMobileSpecialPreferences::ensureLoaded());
        await(SalesMobileSpecialPreferences::setQuantityInputMode(mode));
        await(SalesMobileSpecialPreferences::setManualAndScaleEntryStyle(style));
    }

    // A helper bound to m_text, started; the hub held over the scale when asked.
    void start(bool holdHub = true) {
        // The scale has to be stored before iniciar runs, because this helper is given no loader
        // of its own for the configuration.
        await(BalancaPreferences::upsert(vk::test::yardSerialScale(m_scale->linkPath())));
        m_helper = std::make_unique<BalancaQuantidadeHelper>(
            BalancaQuantidadeHelper::CampoQuantidade{[this] { return m_text; },
                                                     [this](const QString& t) {
                                                         // Acts as a field that reports every change, the
                                                         // helper's own writes included. The helper therefore
                                                         // has to tell its writes from typing, which the
                                                         // checks of deveTarjaQuantidadeManualNaCaptura after
                                                         // a capture rely on. m_helper is looked up at call
                                                         // time; during construction it would still be null.
                                                         m_text = t;
                                                         m_helper->registrarEdicaoManualQuantidade();
                                                     }},
            test_balanca_quantidade_helper_detail::twoDecimals, m_hub.get());
        await(m_helper->iniciar(redraw()));
        // This retention is not given back by the tests; the loop in cleanup releases it. With
        // holdHub false, a capture has to get its reading without the hub being held here.
        if (holdHub) await(m_hub->reter());
    }

    // Also moves the fake clock, which is why loops that only feed frames can measure their
    // waiting time in virtual milliseconds. The frame is passed without a line ending, unlike
    // direct writes to m_scale.
    bool feed(const QByteArray& line) { return feedScale(*m_scale, *m_hub, *m_clock, line); }

    // What the person types: every change reaches the helper as the field's own does.
    void type(const QString& text) {
        // The text changes before the helper is told, so a read through the field's getter sees
        // the new value.
        m_text = text;
        m_helper->registrarEdicaoManualQuantidade();
    }

    // Starts from an empty decoration, so whatever comes back was put there by the helper. A
    // missing hint and an empty one both give an empty string here.
    QString hint() const { return m_helper->decoracaoQuantidade({}).dica.value_or(QString()); }

  private Q_SLOTS:
    void init() {
        // The temporary home comes before the store resets, so nothing loaded afterwards is taken
        // from the user's real settings.
        m_home = std::make_unique<test::TempHome>();
        PreferenceStore::resetForTests();
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        m_clock = std::make_unique<FakeClock>();
        m_scale = std::make_unique<PtyPair>();
        QVERIFY(m_scale->isValid());
        m_hub = std::make_unique<BalancaPesoAoVivoHub>();
        m_text.clear();
        m_open = true;
        m_redraws = 0;
    }
    void cleanup() {
        // The helper goes first because it holds a bare pointer to the hub and callbacks into this
        // object. Its dispose is awaited before it is destroyed, and then the hub's remaining
        // retentions, however many a test left, are released one by one.
        if (m_helper) await(m_helper->dispose());
        m_helper.reset();
        while (m_hub->retencoes() > 0) await(m_hub->liberar());
        m_hub.reset();
        m_scale.reset();
        // Lets events still queued by the hub and the port run while the fake clock is in place.
        QTest::qWait(0);
        m_clock.reset();
        // The stores are reset while the temporary home still exists, so no value cached from it
        // reaches the next test.
        SalesMobileSpecialPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
        m_home.reset();
    }

    void manualModeStaysOutOfTheWay() {
        useMode(SalesQuantityInputMode::manual);
        // A scale is registered all the same, so the missing config below comes from the manual
        // mode and not from a lack of scales.
        start(false);
        QCOMPARE(m_helper->modo(), SalesQuantityInputMode::manual);
        QVERIFY(!m_helper->config());
        QVERIFY(!m_helper->bloqueiaEntradaManual());
        // The base carries a text of its own, so handing it back unchanged can be told apart from
        // returning an empty decoration.
        const DecoracaoQuantidade base{QStringLiteral("Quantidade"), BalancaIconeQuantidade::nenhum,
                                       BalancaCorIconeQuantidade::padrao};
        QCOMPARE(m_helper->decoracaoQuantidade(base), base);
        m_helper->aoFocarQuantidade();
        type(QStringLiteral("5"));
        QVERIFY(!m_helper->deveTarjaQuantidadeManualNaCaptura());
        // This capture answers with a message when it took no weight and with nullopt when it
        // succeeded. The capture for a chosen material answers with a plain bool instead.
        QCOMPARE(await(m_helper->capturarPesoEstavelParaCampo(ativo(), redraw())),
                 std::optional(BalancaQuantidadeHelper::kMsgCapturaDesativada));
        QVERIFY(!await(m_helper->capturarPesoAoSelecionarMaterial(ativo(), redraw())));
    }

    void withoutAScaleTheHintSaysSo() {
        useMode(SalesQuantityInputMode::scaleOnly);
        // Built by hand rather than through start, which would register a scale. The last argument
        // replaces the loading of the configuration with one that finds none.
        m_helper = std::make_unique<BalancaQuantidadeHelper>(
            BalancaQuantidadeHelper::CampoQuantidade{[this] { return m_text; },
                                                     [this](const QString& t) { m_text = t; }},
            test_balanca_quantidade_helper_detail::twoDecimals, m_hub.get(),
            []() -> QCoro::Task<std::optional<BalancaConfig>> { co_return std::nullopt; });
        // Before the start nothing is known yet.
        QCOMPARE(m_helper->decoracaoQuantidade({}),
                 (DecoracaoQuantidade{QStringLiteral("Balanca nao configurada"),
                                      BalancaIconeQuantidade::contorno, BalancaCorIconeQuantidade::padrao}));
        await(m_helper->iniciar(redraw()));
        // Exactly one repaint is expected from the start, which is what makes the new hint below
        // visible.
        QCOMPARE(m_redraws, 1);
        QCOMPARE(hint(), QStringLiteral("Nenhuma balanca padrao configurada."));
        QCOMPARE(m_helper->decoracaoQuantidade({}).icone, BalancaIconeQuantidade::contorno);
        // With no configuration both material paths give up at once: the capture returns false
        // without waiting, and the continuous reading does not become active.
        QVERIFY(!await(m_helper->capturarPesoAoSelecionarMaterial(ativo(), redraw())));
        m_helper->iniciarLeituraContinuaMaterial(ativo(), redraw());
        QVERIFY(!m_helper->leituraContinuaAtiva());
    }

    // Choosing a material empties the field and waits for a confirmed weight; a capture
    // superseded by a new material writes nothing, not even when its weight settles later.
    void scaleOnlyCapturesTheSettledWeight() {
        useMode(SalesQuantityInputMode::scaleOnly);
        start();
        QCOMPARE(hint(), QStringLiteral("Selecione o material para ler a balanca"));
        QVERIFY(m_helper->bloqueiaEntradaManual());
        // The hub already calls the weight stable before a material is chosen. The capture must
        // not accept that earlier stability and has to wait again from the moment of choice.
        for (int i = 0; i < 12; ++i) QVERIFY(feed("ST,GS,+025.400kg"));
        QVERIFY(m_hub->estado().estavel);

        m_text = QStringLiteral("9,99");
        const qint64 chosenAt = m_clock->monotonicMs();
        auto capture = test::startTask(m_helper->capturarPesoAoSelecionarMaterial(ativo(), redraw()));
        // The old quantity is already gone when startTask returns, before any new frame arrives,
        // so a weight of the previous material cannot stay in the field.
        QCOMPARE(m_text, QString());
        QVERIFY(m_helper->capturando());
        QCOMPARE(hint(), QStringLiteral("Aguardando peso estavel na balanca (2s)..."));
        QCOMPARE(
            m_helper->decoracaoQuantidade({}),
            (DecoracaoQuantidade{QStringLiteral("Aguardando peso estavel na balanca (2s)..."),
                                 BalancaIconeQuantidade::preenchido, BalancaCorIconeQuantidade::laranja}));
        // The limit is virtual time: a weight that never settles ends the loop after 4000 ms and
        // fails on the check of done, rather than hanging.
        while (!capture->done && m_clock->monotonicMs() - chosenAt < 4000) {
            QVERIFY(feed("ST,GS,+025.400kg"));
            if (!capture->done) QCOMPARE(m_text, QString());
        }
        QVERIFY(capture->done);
        QCOMPARE(capture->result, std::optional(true));
        // Only the lower bound is checked here; the loop above sets the upper one.
        QVERIFY(m_clock->monotonicMs() - chosenAt >= 2150);
        QCOMPARE(m_text, QStringLiteral("25,40"));
        QVERIFY(m_helper->valorDaBalanca());
        // The captured text came back through the setter as an edit, and still must not count as
        // typed.
        QVERIFY(!m_helper->deveTarjaQuantidadeManualNaCaptura());
        QCOMPARE(m_helper->decoracaoQuantidade({}),
                 (DecoracaoQuantidade{QStringLiteral("Peso da balanca (somente leitura)"),
                                      BalancaIconeQuantidade::preenchido, BalancaCorIconeQuantidade::verde}));
        m_helper->aoDesfocarQuantidade();
        QCOMPARE(hint(), QStringLiteral("Clique em Quantidade para usar o peso atual"));

        // A new material: the first wait is superseded by the second, which alone writes.
        auto first = test::startTask(m_helper->capturarPesoAoSelecionarMaterial(ativo(), redraw()));
        // capturando() turns false at once, but the pending task is only checked for its end after
        // the next frame, which lets it run on and return false.
        m_helper->cancelarCapturaMaterial();
        m_helper->pararLeituraContinuaMaterial();
        QVERIFY(!m_helper->capturando());
        QCOMPARE(hint(), QStringLiteral("Selecione o material para ler a balanca"));
        feed("ST,GS,+025.400kg");
        QVERIFY(first->done);
        QCOMPARE(first->result, std::optional(false));
        QCOMPARE(m_text, QString());
        auto second = test::startTask(m_helper->capturarPesoAoSelecionarMaterial(ativo(), redraw()));
        // Starting stale supersedes second, so stale is the one that ends with true and writes
        // 30,00, while second ends with false.
        auto stale = test::startTask(m_helper->capturarPesoAoSelecionarMaterial(ativo(), redraw()));
        const qint64 secondAt = m_clock->monotonicMs();
        while (!stale->done && m_clock->monotonicMs() - secondAt < 4000) QVERIFY(feed("ST,GS,+030.000kg"));
        QCOMPARE(second->result, std::optional(false));
        QCOMPARE(stale->result, std::optional(true));
        QCOMPARE(m_text, QStringLiteral("30,00"));

        // The form closes during a capture: nothing is written.
        auto closing = test::startTask(m_helper->capturarPesoAoSelecionarMaterial(ativo(), redraw()));
        // The field was emptied when the capture began. If the closed form were ignored, the
        // frames below would put 31,00 in it.
        m_open = false;
        for (int i = 0; i < 15 && !closing->done; ++i) feed("ST,GS,+031.000kg");
        QCOMPARE(closing->result, std::optional(false));
        QCOMPARE(m_text, QString());
    }

    // The scale goes away during a capture: the wait goes on and nothing is written.
    void aDisconnectedScaleWritesNothing() {
        useMode(SalesQuantityInputMode::scaleOnly);
        start();
        // Gives the hub a live connection and a known weight of 12 kg, so there is a value that
        // could wrongly end up in the field.
        QVERIFY(feed("US,GS,+012.000kg"));
        auto capture = test::startTask(m_helper->capturarPesoAoSelecionarMaterial(ativo(), redraw()));
        m_scale->closeMaster();
        m_scale->releaseSlave();
        // The hub learns of the lost port through real events, so this waits in real time before
        // the virtual clock moves.
        QTRY_VERIFY(!m_hub->estado().conectada);
        // Longer than the 4000 ms within which a steady weight is captured in the test above, so
        // the capture is not pending for want of time.
        m_clock->advance(5000);
        QVERIFY(!capture->done);
        QCOMPARE(m_text, QString());
        QVERIFY(!m_helper->conectada());
        m_helper->cancelarCapturaMaterial();
        // One round of the hub's clock lets the waiting capture run again, see that it was
        // cancelled and return false.
        m_clock->advance(BalancaPesoAoVivoHub::kRodadaMs);
        QCOMPARE(capture->result, std::optional(false));
        QCOMPARE(m_text, QString());
    }

    // Focus shows the live weight read-only; the first F6 releases typing and the field stays
    // empty while the scale publishes; a later F6 captures the latest weight.
    void focusLiveScaleReleaseThenCapture() {
        useMode(SalesQuantityInputMode::manualAndScale, SalesManualAndScaleEntryStyle::focusLiveScale);
        start();
        QVERIFY(feed("US,GS,+004.200kg"));
        // Starting the continuous reading is not enough to fill the field, although a weight is
        // already known; only focus does that.
        m_helper->iniciarLeituraContinuaMaterial(ativo(), redraw());
        QCOMPARE(m_text, QString());
        QCOMPARE(hint(), QStringLiteral("Clique em Quantidade para usar o peso atual"));
        m_helper->aoFocarQuantidade();
        // Focus writes the last known weight without waiting for a new frame, and takes it even
        // though that frame was marked US.
        QCOMPARE(m_text, QStringLiteral("4,20"));
        QVERIFY(m_helper->bloqueiaEntradaManual());
        QCOMPARE(
            m_helper->decoracaoQuantidade({}),
            (DecoracaoQuantidade{QStringLiteral("Peso da balanca (F6 para entrada manual)"),
                                 BalancaIconeQuantidade::preenchido, BalancaCorIconeQuantidade::laranja}));
        QVERIFY(feed("ST,GS,+004.500kg"));
        QCOMPARE(m_text, QStringLiteral("4,50"));
        QVERIFY(!m_helper->deveTarjaQuantidadeManualNaCaptura());

        // Releasing clears the weight, so the person starts from an empty field.
        m_helper->liberarEntradaManualPorF6();
        QCOMPARE(m_text, QString());
        QVERIFY(!m_helper->bloqueiaEntradaManual());
        QCOMPARE(hint(), QStringLiteral("Quantidade manual (balanca nao utilizada)"));
        QVERIFY(feed("ST,GS,+004.600kg"));
        // Leaving and entering the field must not end the release: a weight of 4.600 is known by
        // now, and focus still writes nothing.
        m_helper->aoDesfocarQuantidade();
        m_helper->aoFocarQuantidade();
        QCOMPARE(m_text, QString());
        type(QStringLiteral("3"));
        QVERIFY(m_helper->deveTarjaQuantidadeManualNaCaptura());

        // nullopt means success here. The weight already known replaces the typed 3.
        QCOMPARE(await(m_helper->capturarPesoEstavelParaCampo(ativo(), redraw())), std::optional<QString>());
        QCOMPARE(m_text, QStringLiteral("4,60"));
        // Released: the line counts as a manual quantity even with the scale's value.
        QVERIFY(m_helper->deveTarjaQuantidadeManualNaCaptura());

        // A new line ends the release.
        m_helper->reiniciarParaNovaCaptura();
        QVERIFY(m_helper->bloqueiaEntradaManual());
    }

    void emptyUntilF6TypesAndCaptures() {
        useMode(SalesQuantityInputMode::manualAndScale, SalesManualAndScaleEntryStyle::emptyUntilF6);
        start();
        m_helper->iniciarLeituraContinuaMaterial(ativo(), redraw());
        m_helper->aoFocarQuantidade();
        QVERIFY(m_helper->manualAndScaleCampoVazioAteF6());
        QVERIFY(!m_helper->bloqueiaEntradaManual());
        // The hub goes on receiving weights while the field has focus, and the text still stays
        // empty in this style.
        for (int i = 0; i < 3; ++i) QVERIFY(feed("ST,GS,+007.125kg"));
        QCOMPARE(m_text, QString());
        QCOMPARE(hint(), QStringLiteral("Digite ou F6 para peso da balanca"));
        type(QStringLiteral("2,5"));
        QVERIFY(m_helper->edicaoManual());
        QVERIFY(m_helper->deveTarjaQuantidadeManualNaCaptura());
        QCOMPARE(await(m_helper->capturarPesoEstavelParaCampo(ativo(), redraw())), std::optional<QString>());
        QCOMPARE(m_text, QStringLiteral("7,13"));
        // Unlike in the released state of focusLiveScale, here the capture removes the manual mark
        // that typing had set.
        QVERIFY(!m_helper->deveTarjaQuantidadeManualNaCaptura());
    }

    // Without the hub running and nothing on the scale, F6 reads the port for 2 s and gives up
    // with the field unchanged; with a weight arriving meanwhile it takes it.
    void f6ShortReading() {
        useMode(SalesQuantityInputMode::manualAndScale, SalesManualAndScaleEntryStyle::emptyUntilF6);
        start(false);
        m_text = QStringLiteral("1,00");
        QStringList messages;
        const qint64 startedAt = m_clock->monotonicMs();
        // Messages are gathered at each repaint because the opening text is only passing: by the
        // end another message has replaced it.
        auto capture = test::startTask(m_helper->capturarPesoEstavelParaCampo(ativo(), [&] {
            if (m_helper->mensagem()) messages.append(*m_helper->mensagem());
        }));
        QVERIFY(!capture->done);
        QVERIFY(messages.contains(QStringLiteral("Abrindo balanca...")));
        // Moves the fake clock in steps of 100 ms, so the reading can run out without real
        // waiting.
        QVERIFY(test::waitFor([&] { return capture->done; }, m_clock.get(), 5000, 100));
        QVERIFY(m_clock->monotonicMs() - startedAt >= BalancaQuantidadeHelper::kLeituraCurtaMs);
        // The outer optional says the task has ended, the inner one holds its message. The message
        // left on the helper afterwards, checked below, is a different one.
        QCOMPARE(capture->result, Resultado(BalancaQuantidadeHelper::kMsgAguardandoPeso));
        QCOMPARE(m_text, QStringLiteral("1,00"));
        QCOMPARE(m_helper->mensagem(), std::optional(BalancaQuantidadeHelper::kMsgSelecioneMaterial));
        QVERIFY(!m_helper->conectada());

        auto second = test::startTask(m_helper->capturarPesoEstavelParaCampo(ativo(), redraw()));
        QTRY_VERIFY(m_helper->conectada());
        // Part of the reading time passes before the weight comes, which shows that a late frame
        // is still accepted.
        m_clock->advance(300);
        QVERIFY(m_scale->write("US,GS,+002.340kg\r\n"));
        // The bytes cross the pseudo-terminal in real time. Moving the virtual clock before the
        // hub has them could use up the reading time first.
        QTRY_VERIFY(m_hub->tracker().ultimoPesoKg().has_value());
        QVERIFY(test::waitFor([&] { return second->done; }, m_clock.get(), 5000, 100));
        QCOMPARE(second->result, Resultado(std::optional<QString>()));
        QCOMPARE(m_text, QStringLiteral("2,34"));
        QVERIFY(m_helper->valorDaBalanca());
    }

    void closedFormCancelsTheShortReading() {
        useMode(SalesQuantityInputMode::manualAndScale, SalesManualAndScaleEntryStyle::emptyUntilF6);
        start(false);
        auto capture = test::startTask(m_helper->capturarPesoEstavelParaCampo(ativo(), redraw()));
        // Closed only after the capture has begun, so the result has to be the cancelled message
        // and not the one for a weight that did not arrive.
        m_open = false;
        QVERIFY(test::waitFor([&] { return capture->done; }, m_clock.get(), 5000, 100));
        QCOMPARE(capture->result, Resultado(BalancaQuantidadeHelper::kMsgLeituraCancelada));
    }
};

// The class with Q_OBJECT lives in a source file, so its moc output has to be included after it.
VK_TEST_CLASS(BalancaQuantidadeHelperTest)
#include "test_balanca_quantidade_helper.moc"
