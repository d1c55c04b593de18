/*
 * Runs the purchase line form through whole entries and checks what it hands over, what it refuses
 * and where the focus lands. Each test first stores a quantity mode, then builds the form, because
 * the mode and the supplier's price table have to be in place before the form exists. Keys go to
 * the form, weights travel from a pseudo-terminal through the hub, and prices come from the
 * catalogue or the fake server; finished lines gather in one list that the tests compare. Typing
 * and scale readings share one fake clock, so waits are measured in its milliseconds and not in
 * real time. Setup makes everything anew for each test or data row, and teardown destroys the
 * window before the objects it points to.
 */
#include "core/config/local_app_config_store.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/sales/controller/sales_shell_material_hooks.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/view/purchase_form_mobile.h"
#include "presentation/features/sales/widgets/balanca_peso_barra_titulo.h"
#include "presentation/features/sales/widgets/balanca_quantity_field.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/widgets/sales_operation_field_style.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_preferences.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/pty_pair.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "support/yard_scale.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_purchase_form_mobile_detail {

// The yard's catalogue as the server lists it; a search answers the materials whose name or
// code contains it, and "Zinco" fails.
const QByteArray kCatalogue =
    R"([{"id":10,"code":"COB","name":"Cobre","unit":"kg","price":30,"salePrice":35,"status":"ativo"},)"
    R"({"id":11,"code":"ALU","name":"Alumínio","price":6,"salePrice":7.5},)"
    R"({"id":12,"code":"FER","name":"Ferro","price":0.8,"salePrice":1.1},)"
    R"({"id":13,"code":"LAT","name":"Latão","price":0,"salePrice":0}])";

using vk::test::snackText;

}  // namespace test_purchase_form_mobile_detail

// The purchase line entry form alone, offscreen, with real keys and clicks, on the trading
// controller over a fake company server and the real hub fed by a pseudo-terminal scale.
class PurchaseFormMobileTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_h;
    // The one time source for typing, scale readings and the waits the tests measure. It is
    // created before the hub and destroyed after it.
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::PtyPair> m_scale;
    // The form and the title bar indicator get this as a raw pointer, so it must outlive m_window.
    std::unique_ptr<BalancaPesoAoVivoHub> m_hub;
    std::unique_ptr<SalesShellMaterialHooks> m_hooks;
    std::unique_ptr<QWidget> m_window;
    // Not owned here: the form lives in m_window's widget tree and dies with it, so the pointer
    // dangles after m_window.reset().
    PurchaseFormMobile* m_form = nullptr;
    BalancaPesoBarraTitulo* m_indicator = nullptr;
    // One entry per onSaveLine call. An empty list after Enter is the proof that the form refused
    // the line.
    QList<PurchaseLineSubmission> m_saved;
    int m_finalized = 0;
    // Search texts in the order the server received them. Requests without a search text are left
    // out, so a plain catalogue load adds nothing.
    QStringList m_searches;

    // Setup clears the stored preferences, so each test calls this before build. Both steps are
    // awaited, so the mode is already written when the form is constructed.
    void useMode(SalesQuantityInputMode mode) {
        await(SalesMobileSpecialPreferences::ensureLoaded());
        await(SalesMobileSpecialPreferences::setQuantityInputMode(mode));
    }

    // The desk loaded, the supplier chosen, the form shown under a top bar with the indicator.
    void build(PurchaseFormMobile::Options options, const std::optional<QString>& supplier) {
        // The desk is loaded before a supplier is selected, and the queue is drained before the
        // form is made, so the form starts with the supplier's price table already active. Without
        // a supplier the default table stays in use.
        await(m_h->controller->loadInitialData());
        if (supplier) m_h->controller->selectSupplier(*supplier);
        test::drainQueued();
        m_window = std::make_unique<QWidget>();
        m_window->setObjectName(QStringLiteral("purchaseHost"));
        auto* column = new QVBoxLayout(m_window.get());
        auto* bar = new QFrame;
        bar->setObjectName(QStringLiteral("salesTopBar"));
        auto* barRow = new QHBoxLayout(bar);
        barRow->addStretch(1);
        // The indicator and the form are given the same hub, so a single fed reading reaches both.
        m_indicator = new BalancaPesoBarraTitulo(40, m_hub.get());
        barRow->addWidget(m_indicator);
        barRow->addStretch(1);
        column->addWidget(bar);
        options.sales = m_h->controller.get();
        options.hub = m_hub.get();
        options.hooks = m_hooks.get();
        // The callback writes to this fixture, which outlives the form.
        options.onSaveLine = [this](PurchaseLineSubmission line) { m_saved.append(line); };
        m_form = new PurchaseFormMobile(std::move(options));
        column->addWidget(painelCamposOperacao(m_form), 1);
        m_window->resize(1366, 768);
        m_window->show();
        // Qt reports a focus widget only while one of the application's windows is active. Without
        // this wait the focus checks could see null.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // Setup reset the guard, so it has to be attached again before the first key is sent.
        ScannerEnterGuard::instance().ensureAttached();
        // Holds the tests back until the form has finished its scale setup. It turns true in
        // manual mode too, where there is no scale helper.
        QVERIFY(test::waitFor([this] { return m_form->balancaReady(); }));
        m_form->focusMaterialField();
    }

    void typeAt(QWidget* target, const QString& text) { test::typeAtPace(target, text, *m_clock); }
    // The pause on the fake clock sets this Enter apart from a scanner's. The scanner case sends a
    // bare key click straight after a fast burst instead.
    void enter(QWidget* target) { test::enterAfterPause(target, *m_clock); }

    // Returns the result instead of checking it, so that a QVERIFY at the call stops the test
    // itself and not just a helper.
    bool feed(const QByteArray& line) { return test::feedScale(*m_scale, *m_hub, *m_clock, line); }

    // Finds the row by its code in the typeahead's options and clicks the same row number in the
    // list, which relies on both keeping the same order. Returns false when the panel is closed or
    // the code is not offered, and clicks nothing then.
    bool clickOption(const QString& code) {
        MaterialLiveTypeahead* typeahead = m_form->materialTypeahead();
        QListView* list = typeahead->optionList();
        if (!list || !list->isVisible()) return false;
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            if (typeahead->options().at(row).code != code) continue;
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            // Item views take mouse events on their viewport, and visualRect is in viewport
            // coordinates, so the centre needs no mapping.
            QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            return true;
        }
        return false;
    }

    QWidget* focused() const { return QApplication::focusWidget(); }
    // Counts requests that have arrived, including one whose answer is still held back.
    int priceRequests() const { return m_h->requests("GET", "/api/price-tables/resolve"); }

  private Q_SLOTS:
    // Qt Test runs this before each data row as well, so the light and dark rows share no state.
    void init() {
        m_h = std::make_unique<test::SalesHarness>();
        m_h->serveDesk();
        // Any search but "Zinco" gets the full catalogue, "co" included. The single suggestion the
        // scale test expects is therefore narrowed down after the answer, not here.
        m_h->fx.server.on("GET", "/api/materials", [this](const test::RecordedRequest& r) {
            const QString search = r.query.queryItemValue(QStringLiteral("search"), QUrl::FullyDecoded);
            if (!search.isEmpty()) m_searches.append(search);
            if (search == QLatin1String("Zinco"))
                return test::FakeResponse::json(500, R"({"message":"falhou"})");
            return test::FakeResponse::json(200, test_purchase_form_mobile_detail::kCatalogue);
        });
        // Three outcomes: Cobre (10) under "Especial" costs 32.5, Latão (13) is held back under
        // any table, and the rest get 0. Cobre under the default table falls in the last group, so
        // its local price of 30 has to survive a 0 from the server.
        m_h->fx.server.on("GET", "/api/price-tables/resolve", [](const test::RecordedRequest& r) {
            const QString table = r.query.queryItemValue(QStringLiteral("table"), QUrl::FullyDecoded);
            const QString material = r.query.queryItemValue(QStringLiteral("material_id"));
            if (table == QLatin1String("Especial") && material == QLatin1String("10"))
                return test::FakeResponse::json(200, R"({"purchasePrice":32.5})");
            if (material == QLatin1String("13")) {
                // Kept back until the test lets it go: a late answer for a material left behind.
                test::FakeResponse late = test::FakeResponse::json(200, R"({"purchasePrice":9.99})");
                late.held = true;
                return late;
            }
            return test::FakeResponse::json(200, R"({"purchasePrice":0,"basePrice":0})");
        });
        // The stores and the guard outlive a single test, so they are cleared before anything
        // reads or writes a preference.
        PreferenceStore::resetForTests();
        LocalAppConfigStore::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        ScannerEnterGuard::instance().resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        m_scale = std::make_unique<test::PtyPair>();
        QVERIFY(m_scale->isValid());
        // The scale preference names the pseudo-terminal's slave end and is stored before the hub
        // is created. Tests write readings through the same pair.
        await(BalancaPreferences::upsert(vk::test::yardSerialScale(m_scale->slavePath())));
        m_hub = std::make_unique<BalancaPesoAoVivoHub>();
        m_hooks = std::make_unique<SalesShellMaterialHooks>();
        m_saved.clear();
        m_finalized = 0;
        m_searches.clear();
    }
    // Goes from users to used: first the window, then the hooks and the hub it points to, then the
    // scale, the clock and the server harness.
    void cleanup() {
        ScannerEnterGuard::instance().resetForTests();
        m_window.reset();
        // Objects passed to deleteLater are not freed by plain event processing outside their
        // loop. Flushing them here destroys them while the hub and the hooks still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_hooks.reset();
        while (m_hub->retencoes() > 0) await(m_hub->liberar());
        // The loop above gives back the holds that tests took with reter and did not release, so
        // the hub goes away with none left.
        m_hub.reset();
        m_scale.reset();
        QTest::qWait(0);
        m_clock.reset();
        m_h.reset();
        // The theme is applied to the whole application, so the dark row would otherwise colour
        // the tests that run later.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        SalesMobileSpecialPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    // In "Somente balança": the chosen material empties the quantity, the settled weight fills
    // it, the supplier's table proposes the price and the server's price for that table
    // replaces it; Enter hands the line over; the indicator shows the weight in green.
    void scaleOnlyLineFromTheSettledWeight_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void scaleOnlyLineFromTheSettledWeight() {
        QFETCH(QString, look);
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        useMode(SalesQuantityInputMode::scaleOnly);
        // Takes a hold on the hub before the form exists, so readings can be fed before a material
        // is chosen. Teardown releases it.
        await(m_hub->reter());
        build({}, QStringLiteral("Ferro Velho Silva"));
        // Choosing the supplier is what switched the desk to this table; the price checks below
        // depend on it.
        QCOMPARE(m_h->state().activePurchasePriceTable, QStringLiteral("Especial"));
        QVERIFY(m_form->balancaHelper());
        QLineEdit* material = m_form->materialField();
        QLineEdit* quantity = m_form->quantityField();
        QLineEdit* price = m_form->unitPriceField();
        QCOMPARE(focused(), material);
        QVERIFY(quantity->isReadOnly());
        QCOMPARE(quantity->placeholderText(), QStringLiteral("Selecione o material para ler a balanca"));

        // The load is already on the scale and steady before a material is chosen. These readings
        // must not fill the quantity, which is still empty right after the click below.
        for (int i = 0; i < 4; ++i) QVERIFY(feed("ST,GS,+025.400kg"));
        typeAt(material, QStringLiteral("co"));
        QVERIFY(m_form->materialTypeahead()->isPanelShown());
        QCOMPARE(m_form->materialTypeahead()->options().size(), 1);
        const MaterialItem cobre = m_form->materialTypeahead()->options().first();
        // Cobre costs 30 in the catalogue, but the supplier's table makes it 32,00 here. The
        // server's 32,50 comes only after the choice.
        QCOMPARE(m_form->controller().suggestionSubtitle(cobre),
                 QStringLiteral("COD: COB • kg • Preco: R$ 32,00"));
        test::grabToPng(m_window.get(), QStringLiteral("compra_form_sugestoes_") + look);

        // Read before the click, so the wait measured from here covers the whole capture.
        const qint64 chosenAt = m_clock->monotonicMs();
        QVERIFY(clickOption(QStringLiteral("COB")));
        QCOMPARE(material->text(), QStringLiteral("Cobre"));
        QCOMPARE(m_form->controller().state().selectedMaterial->id, QStringLiteral("10"));
        QCOMPARE(focused(), quantity);
        QCOMPARE(quantity->text(), QString());
        QCOMPARE(quantity->placeholderText(), QStringLiteral("Aguardando peso estavel na balanca (2s)..."));
        QCOMPARE(price->text(), QStringLiteral("32,00"));
        // The named table's server price replaces the local one.
        QVERIFY(test::waitFor([&] { return price->text() == QLatin1String("32,50"); }));
        const auto asked = m_h->fx.server.requestsTo("GET", "/api/price-tables/resolve");
        // Exactly one request: the choice asks once, and typing the search asked for no price.
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].query.queryItemValue("material_id"), QStringLiteral("10"));
        QCOMPARE(asked[0].query.queryItemValue("table"), QStringLiteral("Especial"));
        QCOMPARE(asked[0].query.queryItemValue("price_type"), QStringLiteral("purchase"));
        test::grabToPng(m_window.get(), QStringLiteral("compra_form_aguardando_") + look);

        // Keeps sending the same weight until the form accepts it. The limit of 5000 is in fake
        // milliseconds, so a slow machine cannot use it up.
        while (quantity->text().isEmpty() && m_clock->monotonicMs() - chosenAt < 5000)
            QVERIFY(feed("ST,GS,+025.400kg"));
        QCOMPARE(quantity->text(), QStringLiteral("25,40"));
        // The steady readings from before the choice do not shorten the wait: at least 2150 ms
        // pass on the fake clock after the material is chosen.
        QVERIFY(m_clock->monotonicMs() - chosenAt >= 2150);
        // The captured weight moves the focus on by itself; no key was pressed in the quantity
        // field.
        QVERIFY(test::waitFor([&] { return focused() == price; }));
        QCOMPARE(m_indicator->pesoTexto(), QStringLiteral("25,40"));
        QCOMPARE(m_indicator->visual(),
                 (BalancaStatusVisual{BalancaStatusCor::verde, BalancaStatusMarca::balanca}));
        test::grabToPng(m_window.get(), QStringLiteral("compra_form_pesado_") + look);

        enter(price);
        QCOMPARE(m_saved.size(), 1);
        QCOMPARE(m_saved[0],
                 (PurchaseLineSubmission{QStringLiteral("Cobre"), 25.4, 32.5, std::nullopt, false}));
        // After a hand-over the form is empty with the focus on the material, ready for the next
        // line.
        QCOMPARE(material->text(), QString());
        QCOMPARE(quantity->text(), QString());
        QCOMPARE(price->text(), QString());
        QVERIFY(!m_form->controller().state().selectedMaterial);
        QCOMPARE(focused(), material);

        // A material changed during the wait: the settled weight writes nothing.
        typeAt(material, QStringLiteral("alu"));
        QVERIFY(clickOption(QStringLiteral("ALU")));
        QVERIFY(m_form->balancaHelper()->capturando());
        material->setFocus();
        // One more character means the text no longer stands for the chosen material. The
        // selection is dropped, and the running capture with it.
        typeAt(material, QStringLiteral("x"));
        QVERIFY(!m_form->controller().state().selectedMaterial);
        QVERIFY(!m_form->balancaHelper()->capturando());
        // The same weight that filled the first line keeps coming. An empty quantity afterwards
        // shows that the cancelled capture does not write late.
        for (int i = 0; i < 15; ++i) QVERIFY(feed("ST,GS,+025.400kg"));
        QCOMPARE(quantity->text(), QString());
    }

    // In "Somente manual": a typed material resolved on Enter, quantity and price typed; the
    // default table asks no server price; bad numbers and a scanner's Enter hand nothing over.
    void typedLineInManualMode() {
        useMode(SalesQuantityInputMode::manual);
        // No supplier, so the default table applies and the catalogue's own prices are used.
        build({}, std::nullopt);
        QVERIFY(!m_form->balancaHelper());
        QLineEdit* material = m_form->materialField();
        QLineEdit* quantity = m_form->quantityField();
        QLineEdit* price = m_form->unitPriceField();
        QVERIFY(!quantity->isReadOnly());
        QVERIFY(quantity->placeholderText().isEmpty());

        // A failing search resolves nothing and the focus stays on the material.
        typeAt(material, QStringLiteral("Zinco"));
        enter(material);
        QVERIFY(test::waitFor([&] { return m_searches.contains(QStringLiteral("Zinco")); }));
        // The server records the search before its 500 reaches the form, so queued work is run
        // before checking that nothing was selected.
        test::drainQueued();
        QVERIFY(!m_form->controller().state().selectedMaterial);
        QCOMPARE(focused(), material);

        // Selecting the text makes "alu" replace "Zinco" instead of being added to it.
        material->selectAll();
        typeAt(material, QStringLiteral("alu"));
        enter(material);
        // Enter starts a search, and the material is set only when the answer arrives, hence the
        // wait.
        QVERIFY(test::waitFor([&] { return m_form->controller().state().selectedMaterial.has_value(); }));
        QCOMPARE(material->text(), QStringLiteral("Alumínio"));
        // This is the catalogue's purchase price of 6, not its sale price of 7.5.
        QCOMPARE(price->text(), QStringLiteral("6,00"));
        QCOMPARE(focused(), quantity);
        test::drainQueued();
        QCOMPARE(priceRequests(), 0);

        // "," reads as 0 without being zeros.
        typeAt(quantity, QStringLiteral(","));
        enter(quantity);
        // Enter in the quantity only moves on, even with a bad number in it. The line is checked
        // on Enter in the price field.
        QCOMPARE(focused(), price);
        price->selectAll();
        typeAt(price, QStringLiteral("2,50"));
        enter(price);
        QVERIFY(m_saved.isEmpty());
        // The price of 2,50 is valid, so the error belongs on the quantity field, the one that
        // blocked the line.
        QCOMPARE(m_form->quantityInput()->decoration()->validationMessage(),
                 std::optional<QString>("Valor inválido"));
        test::grabToPng(m_window.get(), QStringLiteral("compra_form_invalido"));

        quantity->selectAll();
        quantity->setFocus();
        // The dot groups thousands and the comma marks decimals, so "1.234,5" must be handed over
        // as 1234.5.
        typeAt(quantity, QStringLiteral("1.234,5"));
        enter(quantity);
        QCOMPARE(focused(), price);
        // A scanner's burst and Enter in the price field saves nothing.
        test::typeAtPace(price, QStringLiteral("7891234567895"), *m_clock, 8);
        // Sent with no pause after the 13 fast digits, so it counts as the end of the scan and not
        // as a wish to save.
        QTest::keyClick(price, Qt::Key_Return);
        QVERIFY(m_saved.isEmpty());
        // The scanned digits are gone from the field too, and the price typed before them is back.
        QCOMPARE(price->text(), QStringLiteral("2,50"));
        // With a second of fake time passed, the same key press counts as a person's and saves the
        // line at 2.5.
        m_clock->advance(1000);
        QTest::keyClick(price, Qt::Key_Return);
        QCOMPARE(m_saved.size(), 1);
        QCOMPARE(m_saved[0],
                 (PurchaseLineSubmission{QStringLiteral("Alumínio"), 1234.5, 2.5, std::nullopt, false}));
        QCOMPARE(quantity->text(), QString());
        QCOMPARE(focused(), material);
    }

    // The restricted mode shows no price and takes it from the tables; the server is asked even
    // for the default table; a material without any price is refused.
    void restrictedModeRefusesAPricelessMaterial() {
        useMode(SalesQuantityInputMode::manual);
        PurchaseFormMobile::Options options;
        options.restrictedMode = true;
        options.canEditPrice = false;
        options.canShowSuggestionPrice = false;
        build(std::move(options), std::nullopt);
        QVERIFY(!m_form->unitPriceField());
        // The label still exists in the widget tree but is hidden, so the check is on visibility
        // and not on absence.
        QVERIFY(!test::findByText<QWidget>(m_window.get(), QStringLiteral("Valor unitário"))->isVisible());
        // With no price field the quantity is the last input, so Enter there hands the line over.
        QCOMPARE(m_form->quantityInput()->textInputAction(), TextInputAction::done);
        QLineEdit* material = m_form->materialField();
        QLineEdit* quantity = m_form->quantityField();

        typeAt(material, QStringLiteral("lat"));
        // Latão has no unit in the catalogue and prices are switched off, so only the code is
        // left; the unit and price parts are dropped, not shown empty.
        QCOMPARE(m_form->controller().suggestionSubtitle(m_form->materialTypeahead()->options().first()),
                 QStringLiteral("COD: LAT"));
        QVERIFY(clickOption(QStringLiteral("LAT")));
        // The request has arrived but its answer is held, so during the Enter below the only known
        // price is the catalogue's 0.
        QVERIFY(test::waitFor([&] { return m_h->fx.server.heldCount() == 1; }));
        QCOMPARE(priceRequests(), 1);
        QCOMPARE(
            m_h->fx.server.requestsTo("GET", "/api/price-tables/resolve")[0].query.queryItemValue("table"),
            QStringLiteral("Padrão"));
        typeAt(quantity, QStringLiteral("3"));
        enter(quantity);
        QVERIFY(m_saved.isEmpty());
        QCOMPARE(
            test_purchase_form_mobile_detail::snackText(m_form),
            QStringLiteral("Preço da tabela indisponível para este material. Não é permitido gravar preço 0 "
                           "no modo restrito."));
        // A refusal keeps what was typed, so the quantity is still there to correct.
        QCOMPARE(quantity->text(), QStringLiteral("3"));
        test::grabToPng(m_window.get(), QStringLiteral("compra_form_restrito"));

        material->setFocus();
        material->selectAll();
        typeAt(material, QStringLiteral("cob"));
        QVERIFY(clickOption(QStringLiteral("COB")));
        // Cobre's own request is out before Latão's answer is released, which puts the late answer
        // after the change of material.
        QVERIFY(test::waitFor([&] { return priceRequests() == 2; }));
        // Latão's price arrives after Cobre was chosen: it is not Cobre's.
        m_h->fx.server.releaseHeld(0);
        // The answer travels over loopback; give it the time to land (it must change nothing).
        QTest::qWait(200);
        test::drainQueued();
        QCOMPARE(m_form->materialField()->text(), QStringLiteral("Cobre"));
        // 30 is the catalogue price. The late 9.99 was for Latão, and the server's 0 for Cobre
        // under the default table does not replace a known price.
        QCOMPARE(m_form->currentUnitPriceValue(), 30.0);
        quantity->setFocus();
        quantity->selectAll();
        typeAt(quantity, QStringLiteral("2"));
        enter(quantity);
        QCOMPARE(m_saved.size(), 1);
        QCOMPARE(m_saved[0],
                 (PurchaseLineSubmission{QStringLiteral("Cobre"), 2.0, 30.0, std::nullopt, false}));
    }

    void emptyEnterFinalizesOnlyWithTheAction_data() {
        QTest::addColumn<bool>("finalizable");
        QTest::newRow("Compra enabled") << true;
        QTest::newRow("no finalize action") << false;
    }
    // An empty form turns Enter in the material field into the finalize action. Without a callback
    // the key does nothing and the focus stays.
    void emptyEnterFinalizesOnlyWithTheAction() {
        QFETCH(bool, finalizable);
        useMode(SalesQuantityInputMode::manual);
        PurchaseFormMobile::Options options;
        if (finalizable) options.onFinalize = [this] { ++m_finalized; };
        build(std::move(options), std::nullopt);
        enter(m_form->materialField());
        QCOMPARE(m_finalized, finalizable ? 1 : 0);
        QCOMPARE(focused(), m_form->materialField());
        // Something typed elsewhere: Enter resolves instead.
        m_form->unitPriceField()->setText(QStringLiteral("1"));
        enter(m_form->materialField());
        // The count has not moved since the first Enter: still 1 with the action, still 0 without
        // it. One filled field is enough to stop finalizing.
        QCOMPARE(m_finalized, finalizable ? 1 : 0);
    }

    // Editing a line: in "Somente balança" the quantity empties and waits for a new weight; in
    // "Somente manual" it is shown for correction. The line keeps its id.
    void populateForEditing_data() {
        QTest::addColumn<bool>("scaleOnly");
        QTest::newRow("scale only") << true;
        QTest::newRow("manual") << false;
    }
    // The saved line has 12.5 at 31, which differs from the catalogue price of 30, so the checks
    // can tell the line's own values from fresh ones.
    void populateForEditing() {
        QFETCH(bool, scaleOnly);
        useMode(scaleOnly ? SalesQuantityInputMode::scaleOnly : SalesQuantityInputMode::manual);
        if (scaleOnly) await(m_hub->reter());
        build({}, std::nullopt);
        PurchaseLine line;
        line.id = QStringLiteral("linha-7");
        line.material = QStringLiteral("Cobre");
        line.materialId = 10;
        line.quantity = 12.5;
        line.unitPrice = 31;
        m_form->populate(line);
        QLineEdit* quantity = m_form->quantityField();
        QCOMPARE(m_form->materialField()->text(), QStringLiteral("Cobre"));
        // Populating keeps the line's price; the catalogue's 30 does not overwrite it.
        QCOMPARE(m_form->unitPriceField()->text(), QStringLiteral("31,00"));
        QCOMPARE(m_form->currentUnitPriceValue(), 31.0);
        QCOMPARE(m_form->currentMaterialText(), QStringLiteral("Cobre"));
        if (scaleOnly) {
            QCOMPARE(quantity->text(), QString());
            // populate starts the capture itself, with no suggestion clicked.
            QVERIFY(m_form->balancaHelper()->capturando());
            const qint64 at = m_clock->monotonicMs();
            while (quantity->text().isEmpty() && m_clock->monotonicMs() - at < 5000)
                QVERIFY(feed("ST,GS,+013.000kg"));
            QCOMPARE(quantity->text(), QStringLiteral("13,00"));
        } else {
            QCOMPARE(quantity->text(), QStringLiteral("12,50"));
        }
        // In manual mode nothing has moved the focus to the price, so it is set here for both
        // rows.
        m_form->unitPriceField()->setFocus();
        enter(m_form->unitPriceField());
        QCOMPARE(m_saved.size(), 1);
        QCOMPARE(m_saved[0].lineId, std::optional<QString>(QStringLiteral("linha-7")));
        // Scale mode hands over the new 13.0 and not the stored 12.5; manual mode keeps 12.5
        // because nobody changed it.
        QCOMPARE(m_saved[0].quantity, scaleOnly ? 13.0 : 12.5);

        // The form's material setter is the desk's until the form goes away.
        QCOMPARE(m_hooks->materialSetterOwner(), static_cast<QObject*>(m_form));
        // Destroying the form must also withdraw its setter, or the hooks would call into a dead
        // widget. m_form must not be used after this line; the second reset in cleanup finds null
        // and does nothing.
        m_window.reset();
        QVERIFY(!m_hooks->hasMaterialSetter());
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated .moc is included below it; without
// that include the meta-object code would be missing at link time.
VK_TEST_CLASS(PurchaseFormMobileTest)
#include "test_purchase_form_mobile.moc"
