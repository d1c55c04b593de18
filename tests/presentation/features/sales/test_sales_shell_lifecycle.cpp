/*
 * Checks when a sales desk takes and gives back the scale hold, when it shows the restored-draft
 * notice, how it reacts to the app coming back to the front, and how its shortcuts and material
 * hooks behave. One helper wires a desk to the fixture's members, so a test steers it through the
 * view, the input mode or a delay and reads the outcome from counters and lists. Sleeps end when a
 * test advances the fake clock, while queued work and requests need the event loop to run. Desks
 * are locals of a test, so they are gone before the shared state is reset.
 */
#include "core/app_lifecycle.h"
#include "core/async/guarded_spawn.h"
#include "core/config/local_app_config_store.h"
#include "presentation/features/sales/controller/sales_order_readers.h"
#include "presentation/features/sales/controller/sales_shell_lifecycle.h"
#include "presentation/features/sales/controller/sales_shell_material_hooks.h"
#include "presentation/features/sales/sales_test_support.h"
#include "services/dvr/balanca_dvr_canais_preferences.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::drainQueued;

namespace test_sales_shell_lifecycle_detail {

// Counts the holds taken and given back; a hold can be made to take time.
struct HoldRecorder {
    int taken = 0;
    int given = 0;
    qint64 reterDelayMs = 0;

    LiveWeightHolds holds() {
        LiveWeightHolds h;
        // The count goes up before the sleep, so a hold counts as taken from the moment it is
        // asked for. Captures of a coroutine lambda live in the closure, not in the coroutine
        // frame, so nothing captured may be read after the co_await: the desk that owns the
        // closure can be destroyed during the sleep.
        h.reter = [this]() -> QCoro::Task<void> {
            ++taken;
            const qint64 delay = reterDelayMs;
            if (delay > 0) co_await Clock::instance().sleep(delay);
        };
        h.liberar = [this]() -> QCoro::Task<void> {
            ++given;
            co_return;
        };
        return h;
    }
};

}  // namespace test_sales_shell_lifecycle_detail

class SalesShellLifecycleTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // The hold callbacks keep a pointer to this recorder, so it has to stay in place for as long
    // as a desk exists; init() assigns over it and does not move it.
    test_sales_shell_lifecycle_detail::HoldRecorder m_hub;
    SalesView m_view = SalesView::operations;
    QStringList m_messages;
    QList<RestoredDrafts> m_notices;

    // With no controller given, the desk gets a null sales pointer, which is enough for tests that
    // only sync the hold or run shortcuts. The pointer is not owned: the controller belongs to the
    // harness and can outlive the desk.
    std::unique_ptr<SalesShellLifecycle> makeLifecycle(SalesController* sales = nullptr) {
        SalesShellLifecycle::Services services;
        services.currentView = [this] { return m_view; };
        services.sales = sales;
        services.holds = m_hub.holds();
        services.showMessage = [this](QString text) { m_messages << text; };
        // The notice is recorded as soon as it opens and then stays up for 100 ms of fake time. A
        // test can thus look at the state while it is shown, and must advance the clock by 100 for
        // the start-up to go on.
        services.showRestoredDraftNotice = [this](RestoredDrafts drafts) -> QCoro::Task<void> {
            m_notices << drafts;
            co_await Clock::instance().sleep(100);
        };
        return std::make_unique<SalesShellLifecycle>(std::move(services));
    }

    void useMode(SalesQuantityInputMode mode) {
        await(SalesMobileSpecialPreferences::setQuantityInputMode(mode));
    }

  private Q_SLOTS:
    // Qt Test runs this before each test function and cleanup() after it. The fake clock is
    // installed first and removed last, so the resets in both run while it is in place. The stores
    // are process-wide, so a value left behind would leak into the next test.
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_hub = {};
        m_view = SalesView::operations;
        m_messages.clear();
        m_notices.clear();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        BalancaDvrPerfisPreferences::resetForTests();
        setBalancaDvrPerfilPicker({});
    }
    void cleanup() {
        SalesMobileSpecialPreferences::resetForTests();
        BalancaDvrOperacaoSessao::resetForTests();
        BalancaDvrPerfisPreferences::resetForTests();
        setBalancaDvrPerfilPicker({});
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
        m_clock.reset();
    }

    // Leaving and re-entering operations and closing the desk: every hold taken is given back.
    void theHoldFollowsTheView() {
        // Declared before the desk, so it is destroyed after it: the desk's closing work still
        // finds the temporary home.
        test::TempHome home;
        useMode(SalesQuantityInputMode::scaleOnly);
        auto shell = makeLifecycle();
        await(shell->sincronizarBalancaHubOperacoes());
        await(shell->sincronizarBalancaHubOperacoes(SalesView::operations));
        // Two syncs in operations count as one hold, because the desk already has it when the
        // second one runs.
        QCOMPARE(m_hub.taken, 1);
        QVERIFY(shell->hubHeld());
        await(shell->sincronizarBalancaHubOperacoes(SalesView::orders));
        QCOMPARE(m_hub.given, 1);
        await(shell->sincronizarBalancaHubOperacoes(SalesView::operations));
        QCOMPARE(m_hub.taken, 2);
        // Destroying the desk gives back the second hold at once; no clock advance or event loop
        // turn comes between this and the check.
        shell.reset();
        QCOMPARE(m_hub.given, 2);

        // In manual mode the desk never holds the scale.
        useMode(SalesQuantityInputMode::manual);
        auto manual = makeLifecycle();
        await(manual->sincronizarBalancaHubOperacoes());
        QVERIFY(!manual->hubHeld());
        manual.reset();
        // The recorder was not cleared between the two desks, so 2 and 2 are still the first
        // desk's totals and show that the manual one added nothing.
        QCOMPARE(m_hub.taken, 2);
        QCOMPARE(m_hub.given, 2);
    }

    // Two route syncs while the hub is still taking the hold take one hold; closing the desk
    // then gives back that one.
    void overlappingSyncsTakeOneHold() {
        test::TempHome home;
        useMode(SalesQuantityInputMode::manualAndScale);
        m_hub.reterDelayMs = 200;
        auto shell = makeLifecycle();
        // Spawned and not awaited, so that all of them start before the clock moves. The later
        // ones then meet the first while it is still inside its 200 ms sleep.
        spawn(shell.get(), shell->sincronizarBalancaHubOperacoes(SalesView::operations));
        spawn(shell.get(), shell->sincronizarBalancaHubOperacoes(SalesView::operations));
        spawn(shell.get(), shell->sincronizarBalancaHubOperacoes(SalesView::operations));
        QCOMPARE(m_hub.taken, 1);
        shell.reset();  // the hold is still being taken
        // 300 ms goes past the 200 ms the hold needs, so a take that was under way when the desk
        // closed has time to finish. The counts must then balance at one each, or the scale would
        // stay held by a desk that is gone.
        m_clock->advance(300);
        QCOMPARE(m_hub.taken, 1);
        QCOMPARE(m_hub.given, 1);
    }

    // The start-up loads the trading data, shows the notice once, consumes the flags after
    // it, then takes the hold; the operation's camera session is readied.
    void startUpShowsTheRestoredNoticeOnceThenHolds() {
        test::SalesHarness h(true);
        h.serveDesk();
        // One line of 2.0 at 30.0, which gives the notice its single purchase line and its total
        // of 60.0. No sale draft is stored, hence saleRestored stays false.
        await(PreferenceStore::setString(
            QString::fromLatin1(sales_orders::kPurchaseDraftKey),
            QStringLiteral(
                R"({"selectedSupplier":"Silva","items":[{"id":"p1","material":"Cobre","quantidade":2.0,)"
                R"("unitPrice":30.0}]})")));
        await(PreferenceStore::setString(
            BalancaDvrPerfisPreferences::kPerfis,
            QStringLiteral(R"([{"id":"p9","nome":"Patio","canal1":5,"canal2":6}])")));
        // The writes have to land before restart(), since the draft is expected to come back from
        // the store.
        PreferenceStore::waitForPendingWrites();
        h.restart();
        useMode(SalesQuantityInputMode::scaleOnly);
        auto shell = makeLifecycle(h.controller.get());
        // Attached before start(), so the signal cannot be missed however early it comes.
        QSignalSpy finished(shell.get(), &SalesShellLifecycle::startupFinished);
        shell->start();
        // The desk readies the camera session: the first stored profile becomes the active one.
        QVERIFY(QTest::qWaitFor([] { return BalancaDvrOperacaoSessao::perfilAtivo().has_value(); }, 10000));
        QCOMPARE(BalancaDvrOperacaoSessao::perfilAtivo()->id, QStringLiteral("p9"));
        // This waits in real time, up to 10 seconds, and does not move the fake clock. The notice
        // therefore stays open for the checks below.
        QVERIFY(QTest::qWaitFor([this] { return !m_notices.isEmpty(); }, 10000));
        QCOMPARE(m_notices.size(), 1);
        QVERIFY(m_notices[0].purchaseRestored);
        QVERIFY(!m_notices[0].saleRestored);
        QCOMPARE(m_notices[0].purchaseLines, 1);
        QCOMPARE(m_notices[0].purchaseTotal, 60.0);
        // While the notice is up the flags stay.
        QVERIFY(h.state().restoredPurchaseDraft);
        // The hold waits for the notice to close, so none is taken yet although the mode and view
        // already call for one.
        QCOMPARE(m_hub.taken, 0);
        // Exactly the time the notice stays up. Only after this can the flags be consumed, the
        // hold be taken and startupFinished be emitted.
        m_clock->advance(100);
        QVERIFY(QTest::qWaitFor([&finished] { return finished.count() == 1; }, 10000));
        QVERIFY(!h.state().restoredPurchaseDraft);
        QVERIFY(shell->restoredNoticeShown());
        QCOMPARE(m_hub.taken, 1);

        // Once per desk.
        h.controller->consumeRestoredDraftFlags();
        await(shell->showRestoredDraftNoticeIfNeeded());
        QCOMPARE(m_notices.size(), 1);

        // Back from the background: the trading data reload with force.
        const int before = h.requests(QStringLiteral("GET"), QStringLiteral("/api/materials"));
        AppLifecycle::instance().announce(Qt::ApplicationActive);  // not a return
        drainQueued();
        QCOMPARE(h.requests(QStringLiteral("GET"), QStringLiteral("/api/materials")), before);
        // Going inactive loads nothing by itself, but it is what makes the next active state a
        // return. The earlier active state had no such step before it and was ignored.
        AppLifecycle::instance().announce(Qt::ApplicationInactive);
        drainQueued();
        QCOMPARE(h.requests(QStringLiteral("GET"), QStringLiteral("/api/materials")), before);
        AppLifecycle::instance().announce(Qt::ApplicationActive);
        QVERIFY(QTest::qWaitFor(
            [&h, before] {
                return h.requests(QStringLiteral("GET"), QStringLiteral("/api/materials")) > before;
            },
            10000));
        shell.reset();
        QCOMPARE(m_hub.given, 1);
    }

    // A desk closed while its start-up load runs shows no notice, takes no hold, keeps the flags.
    void aDeskClosedDuringTheLoadLeavesTheFlags() {
        test::SalesHarness h(true);
        h.serveDesk();
        // The amounts are strings here, one with a decimal comma, unlike the numbers in the
        // purchase draft of the test above.
        await(PreferenceStore::setString(
            QString::fromLatin1(sales_orders::kSaleDraftKey),
            QStringLiteral(R"({"selectedClient":"Bia","items":[{"id":"s1","material":"Ferro","peso":"2",)"
                           R"("valor_unitario":"1,10"}]})")));
        PreferenceStore::waitForPendingWrites();
        h.restart();
        useMode(SalesQuantityInputMode::scaleOnly);
        auto shell = makeLifecycle(h.controller.get());
        shell->start();
        drainQueued();  // the load has started
        shell.reset();
        // The load belongs to the harness's controller, so it runs on to its end without the desk.
        // Waiting for it matters: the checks for no notice and no hold prove nothing until the
        // point where they would have come has passed.
        QVERIFY(QTest::qWaitFor([&h] { return h.controller->isLoaded(); }, 10000));
        // Gives whatever was waiting on the load its turn before the checks.
        drainQueued();
        QVERIFY(h.state().restoredSaleDraft);
        QVERIFY(m_notices.isEmpty());
        QCOMPARE(m_hub.taken, 0);
        QCOMPARE(m_hub.given, 0);
    }

    // F1 runs the picker registered last; F2 refuses outside operations, in manual mode and
    // without profiles, and picks a profile otherwise.
    void operationShortcuts() {
        test::TempHome home;
        auto shell = makeLifecycle();
        // Must simply do nothing while no picker is registered.
        shell->runSelectCounterparty();  // nothing registered yet
        QStringList picked;
        shell->registerOperationShortcuts([&picked] { picked << QStringLiteral("fornecedor"); }, {});
        // A later registration replaces the earlier one, so F1 adds only "cliente". The second
        // callback is empty in both calls, and runSelectDvrPerfil() has to cope with that.
        shell->registerOperationShortcuts([&picked] { picked << QStringLiteral("cliente"); }, {});
        shell->runSelectCounterparty();
        shell->runSelectDvrPerfil();
        QCOMPARE(picked, QStringList{QStringLiteral("cliente")});

        m_view = SalesView::orders;
        await(shell->handleSelectDvrPerfilShortcut());
        // Outside operations the shortcut is silent; the refusals that follow do tell the user
        // why.
        QVERIFY(m_messages.isEmpty());
        m_view = SalesView::operations;
        await(shell->handleSelectDvrPerfilShortcut());
        // No mode was set since init(), so this is the answer in the mode that a reset leaves.
        QCOMPARE(m_messages, QStringList{QStringLiteral("Fotos do DVR desativadas neste modo.")});

        useMode(SalesQuantityInputMode::scaleOnly);
        await(shell->handleSelectDvrPerfilShortcut());  // no channels yet
        QCOMPARE(m_messages.size(), 2);
        // With a channel stored the shortcut gets past the previous refusal and stops at the next
        // one, the missing profiles.
        await(BalancaDvrCanaisPreferences::salvarCanalPlataforma(4));
        await(shell->handleSelectDvrPerfilShortcut());
        QCOMPARE(m_messages.last(),
                 QStringLiteral("Cadastre perfis em Configuracoes > Balanca > DVR balancas."));

        await(PreferenceStore::setString(
            BalancaDvrPerfisPreferences::kPerfis,
            QStringLiteral(R"([{"id":"p1","nome":"Entrada","canal1":3,"canal2":4}])")));
        // The list was already looked up while empty, so the preferences are reset after the write
        // and before the shortcut reads the profiles again.
        BalancaDvrPerfisPreferences::resetForTests();
        setBalancaDvrPerfilPicker(
            [](QList<BalancaDvrPerfil> perfis) -> QCoro::Task<std::optional<BalancaDvrPerfil>> {
                // value(0) yields a default profile on an empty list where indexing would assert
                // or be undefined.
                const std::optional<BalancaDvrPerfil> first = perfis.value(0);
                co_return first;
            });
        await(shell->handleSelectDvrPerfilShortcut());
        QCOMPARE(m_messages.last(), QStringLiteral("Perfil DVR: Entrada (canal 3 + 4)"));
        QCOMPARE(BalancaDvrOperacaoSessao::perfilSelecionado(), std::optional<QString>(QStringLiteral("p1")));
        // A cancelled picker says nothing.
        setBalancaDvrPerfilPicker(
            [](QList<BalancaDvrPerfil>) -> QCoro::Task<std::optional<BalancaDvrPerfil>> {
                co_return std::nullopt;
            });
        const int said = static_cast<int>(m_messages.size());
        await(shell->handleSelectDvrPerfilShortcut());
        QCOMPARE(m_messages.size(), said);
    }

    // The material hooks: their log lines, the setter kept per owner, the focus after the frame
    // for purchase and sale only, the suggestions hidden 450 ms after the focus left.
    void materialHooks() {
        SalesShellMaterialHooks hooks;
        // Each ignoreMessage() also expects its message: the test fails if the line is not logged.
        // It has to stand before the call that logs it and covers one occurrence.
        QTest::ignoreMessage(QtDebugMsg, "TopSuggestions: input -> \"cob\"");
        hooks.handleMaterialInput(QStringLiteral("cob"));
        QCOMPARE(hooks.suggestionState(), SalesShellSuggestionState{});

        QObject form;
        QObject other;
        QTest::ignoreMessage(QtDebugMsg, "TopSuggestions: registered material setter");
        hooks.registerMaterialSetter(&form, [](const MaterialItem&) {});
        // Another owner must not remove the setter, so a form that closes late cannot unhook the
        // one that replaced it. No log line is expected for this call.
        hooks.unregisterMaterialSetter(&other);
        QVERIFY(hooks.hasMaterialSetter());
        QTest::ignoreMessage(QtDebugMsg, "TopSuggestions: unregistered material setter");
        hooks.unregisterMaterialSetter(&form);
        QVERIFY(!hooks.hasMaterialSetter());

        int focused = 0;
        hooks.registerMaterialFocusCallback([&focused] { ++focused; });
        hooks.scheduleMaterialFocusForSubmenu(SalesSubmenu::partner);
        // Of the two calls only this one leads to a focus, so the count after draining is 1.
        hooks.scheduleMaterialFocusForSubmenu(SalesSubmenu::sale);
        QCOMPARE(focused, 0);  // after the frame
        drainQueued();
        QCOMPARE(focused, 1);

        QTest::ignoreMessage(QtDebugMsg, "TopSuggestions: focus changed -> false");
        hooks.handleMaterialFocusChanged(false);
        QVERIFY(hooks.hasPendingHide());
        QTest::ignoreMessage(QtDebugMsg, "TopSuggestions: focus changed -> true");
        // Regaining the focus cancels the pending hide.
        hooks.handleMaterialFocusChanged(true);
        QVERIFY(!hooks.hasPendingHide());
        hooks.setPointerOnSuggestions(true);
        QTest::ignoreMessage(QtDebugMsg, "TopSuggestions: focus changed -> false");
        hooks.handleMaterialFocusChanged(false);
        QVERIFY(!hooks.hasPendingHide());  // the pointer is on the suggestions
        hooks.setPointerOnSuggestions(false);
        QTest::ignoreMessage(QtDebugMsg, "TopSuggestions: focus changed -> false");
        hooks.handleMaterialFocusChanged(false);
        // 449 ms is one short of the 450 ms delay, so the hide is still pending; the next single
        // millisecond completes it.
        m_clock->advance(449);
        QVERIFY(hooks.hasPendingHide());
        m_clock->advance(1);
        QVERIFY(!hooks.hasPendingHide());
        hooks.dispose();
        // A purchase would normally schedule a focus, but after dispose() it must not, so the
        // count stays at 1.
        hooks.scheduleMaterialFocusForSubmenu(SalesSubmenu::purchase);
        drainQueued();
        QCOMPARE(focused, 1);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in a .cpp file.
VK_TEST_CLASS(SalesShellLifecycleTest)
#include "test_sales_shell_lifecycle.moc"
