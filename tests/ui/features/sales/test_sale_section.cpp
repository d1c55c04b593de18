/*
 * Drives the sale tab from material entry to the stored sale and its receipt, and checks both what
 * the operator reads and what the fake server was sent. Before a test, init() puts up the harness,
 * fake clock, scale, printer and hub; the test then calls configure() to write preferences and
 * build() to load data and show the tab, in that order. Server handlers and the tab's service
 * callbacks share the fixture's members: some steer the answers, others record what happened.
 * Waits that depend on timing run on the fake clock, and cleanup() takes everything down from the
 * window inwards.
 */
#include "core/async/guarded_spawn.h"
#include "core/config/local_app_config_store.h"
#include "core/config/ui_visibility_preferences.h"
#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/controller/sale_confirm_controller.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/features/sales/view/sale_form_mobile.h"
#include "presentation/features/sales/view/sale_section.h"
#include "presentation/features/sales/widgets/balanca_quantity_field.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/material_live_typeahead.h"
#include "presentation/features/sales/widgets/receipt_choice_dialogs.h"
#include "presentation/features/sales/widgets/sale_confirm_dialog.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/sales_operation_field_style.h"
#include "presentation/widgets/selection_dialog.h"
#include "presentation/widgets/wheel_selector.h"
#include "services/balanca/balanca_peso_ao_vivo_hub.h"
#include "services/balanca/balanca_preferences.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/company_server.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/printer_sink.h"
#include "support/pty_pair.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "support/yard_scale.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_sale_section_detail {

// The prices are chosen so that their source can be told apart: Cobre sells at 35 here but at 36
// from the price lookup, Alumínio at 7.5 in both, and Ferro at 1.1 here while the lookup gives 0.
// Cobre's averageCost of 30 is the base of the profit check.
const QByteArray kCatalogue =
    R"([{"id":10,"code":"COB","name":"Cobre","unit":"kg","price":30,"averageCost":30,"salePrice":35,"status":"ativo"},)"
    R"({"id":11,"code":"ALU","name":"Alumínio","price":6,"salePrice":7.5},)"
    R"({"id":12,"code":"FER","name":"Ferro","price":0.8,"salePrice":1.1}])";

// Refusal body with three shapes of warning: a name with the amount as text, an amount with an id
// but no name, and a bare string. The stock dialog is expected to show the first two and skip the
// third.
const QByteArray kShort = R"({"warnings":[{"requires_confirmation":true,"material":"Cobre","missing":"3"},)"
                          R"({"missing":12.5,"materialId":"11"},"x"]})";
// Order number 700 and code Z9 come back in the success messages, so changing them here means
// changing the expected texts too.
const QByteArray kStored = R"({"orderNumber":700,"authCode":"Z9","total":0,"insertedItems":[]})";

using vk::test::openDialog;

// Polls for up to 10 seconds and returns null when no dialog of type T opens, so callers check the
// pointer before using it. The wait's own result is dropped because the pointer already tells the
// outcome.
template <class T>
T* waitDialog() {
    T* found = nullptr;
    (void)QTest::qWaitFor([&] { return (found = openDialog<T>()) != nullptr; }, 10000);
    return found;
}

using vk::test::snackText;

}  // namespace test_sale_section_detail

// The sale tab offscreen with real keys and clicks, on the trading controller over a fake
// company server, a pseudo-terminal scale and a network receipt printer on loopback.
class SaleSectionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_h;
    // The same clock paces typed keys, scale readings and timed waits, which is why the helpers
    // below pass it on instead of sleeping.
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::PtyPair> m_scale;
    std::unique_ptr<BalancaPesoAoVivoHub> m_hub;
    std::unique_ptr<test::PrinterSink> m_printer;
    std::unique_ptr<QWidget> m_window;
    // Not owned here: the window's layout makes the tab a child of m_window, so resetting m_window
    // deletes it and build() assigns a new one.
    SaleSection* m_tab = nullptr;
    // Routes the tab asked to open, in order; navigation is recorded and goes nowhere.
    QStringList m_navigated;
    QStringList m_previews;
    // Counts sale posts as they reach the server handler, refused ones included.
    int m_saleRequests = 0;
    // While true, a sale post is refused with 409 unless its body mentions allow_negative_stock.
    // The handler reads it on arrival, so a test may change it after init().
    bool m_stockShort = true;
    bool m_previewFails = false;
    // Collects the tab's messages in order, whereas shown() gives just the snack bar's present
    // text. Use this list when a flow says more than one thing.
    QStringList m_messages;
    QList<QList<FinalizeChecklistEntry>> m_checklists;
    bool m_checklistAnswer = true;

    // Call it after init(), which supplies the temporary home and the printer port, and before
    // build(). Preferences that a test adds go after this call, since it rewrites the config file
    // and resets the preference classes. With printerUp false the receipt goes to a closed port,
    // so printing fails.
    void configure(SalesQuantityInputMode mode, bool printerUp = true) {
        const QByteArray config =
            QStringLiteral(R"({"coupon_escpos_host":"127.0.0.1","coupon_escpos_port":"%1",)"
                           R"("coupon_preferred_format":"mm80"})")
                .arg(printerUp ? m_printer->port() : static_cast<quint16>(QUrl(test::closedAddress()).port()))
                .toUtf8();
        test::writeFile(m_h->fx.home.file(QStringLiteral(".varkendal/config.json")), config);
        // The file was replaced behind the stores' backs, so they are reset here to stop a later
        // read from using values loaded earlier.
        LocalAppConfigStore::resetForTests();
        CouponPreferences::resetForTests();
        CompanyPreferences::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        await(SalesMobileSpecialPreferences::ensureLoaded());
        await(SalesMobileSpecialPreferences::setQuantityInputMode(mode));
    }

    // Shows a new tab on the harness's controller. It can be called again within a test once the
    // old window is gone; the controller and its sale live in the harness and carry over.
    void build() {
        await(m_h->controller->loadInitialData());
        test::drainQueued();
        m_window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        SaleSection::Services services;
        services.sales = m_h->controller.get();
        services.hub = m_hub.get();
        services.navigate = [this](QString to) { m_navigated.append(to); };
        // Stands in for the receipt viewer. The title and format are noted before the possible
        // throw, so a failed preview still leaves its entry, such as "Comprovante - Pedido 700
        // mm80".
        services.previewReceipt = [this](QWidget*, CupomResolved prepared,
                                         QString title) -> QCoro::Task<void> {
            m_previews.append(title + QStringLiteral(" ") + enumName(prepared.format));
            // The text of this exception is what the operator is expected to see as the tab's
            // message when a preview fails.
            if (m_previewFails) throw std::runtime_error("Falha ao abrir o visualizador.");
            co_return;
        };
        // Answers at once without a dialog: true lets the finalize go on, false is an operator
        // leaving the checklist.
        services.runChecklist = [this](QWidget*, QList<FinalizeChecklistEntry> entries) -> QCoro::Task<bool> {
            m_checklists.append(entries);
            co_return m_checklistAnswer;
        };
        m_tab = new SaleSection(std::move(services));
        // Connected before the window is shown, so messages from the tab's first moments are kept
        // as well.
        connect(m_tab, &SaleSection::messageShown, this,
                [this](const QString& text) { m_messages.append(text); });
        column->addWidget(m_tab);
        m_window->resize(1366, 768);
        m_window->show();
        // Focus checks read QApplication::focusWidget(), which needs an active window to give a
        // useful answer.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // init() resets this shared guard, so it is attached again for the tab under test.
        ScannerEnterGuard::instance().ensureAttached();
        // The form prepares its scale side asynchronously; typing starts after it reports ready.
        QVERIFY(test::waitFor([this] { return m_tab->form()->balancaReady(); }));
        m_tab->focusMaterialEntryField();
    }

    void typeAt(QWidget* target, const QString& text) { test::typeAtPace(target, text, *m_clock); }
    void enter(QWidget* target) { test::enterAfterPause(target, *m_clock); }
    bool feed(const QByteArray& line) { return test::feedScale(*m_scale, *m_hub, *m_clock, line); }
    // Picks a suggestion by its code, not by its text or position. Returns false when the list
    // does not open or holds no such code, leaving the caller to fail the test.
    bool clickOption(const QString& code) {
        MaterialLiveTypeahead* typeahead = m_tab->form()->materialTypeahead();
        if (!test::waitFor([&] { return typeahead->optionList() && typeahead->optionList()->isVisible(); }))
            return false;
        QListView* list = typeahead->optionList();
        for (int row = 0; row < list->model()->rowCount(); ++row) {
            // The row number indexes both the view's model and options(), so the two have to keep
            // the same order.
            if (typeahead->options().at(row).code != code) continue;
            const QRect rect = list->visualRect(list->model()->index(row, 0));
            QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
            return true;
        }
        return false;
    }
    // A weighed line: the material chosen from the suggestions, the settled weight, the
    // server's sale price, Enter.
    void weighLine(const QString& typed, const QString& code, const QByteArray& weight,
                   const QString& price) {
        QLineEdit* material = m_tab->form()->materialField();
        // Readings are sent before the material is typed, so the scale already has a live weight
        // when the option is chosen.
        for (int i = 0; i < 4; ++i) QVERIFY(feed(weight));
        typeAt(material, typed);
        QVERIFY(clickOption(code));
        // The price comes from a server lookup started by the choice. Waiting for it keeps Enter
        // from saving the line before the price is in.
        QVERIFY(test::waitFor([&] { return m_tab->form()->unitPriceField()->text() == price; }));
        // The limit below is 5000 ms of fake time, counted from the moment the price was shown,
        // not from the first reading.
        const qint64 chosenAt = m_clock->monotonicMs();
        // Keeps the same weight coming until the form accepts it as settled and fills the
        // quantity. A feed that fails, or the limit, ends the loop.
        while (m_tab->form()->quantityField()->text().isEmpty() && m_clock->monotonicMs() - chosenAt < 5000)
            QVERIFY(feed(weight));
        // The form moves the focus to the price by itself once the weight is taken, and Enter
        // there is what saves the line.
        QVERIFY(
            test::waitFor([&] { return QApplication::focusWidget() == m_tab->form()->unitPriceField(); }));
        enter(m_tab->form()->unitPriceField());
        test::drainQueued();
    }
    // Accepts the result of waitDialog() directly, because a null dialog fails here. A missing
    // button fails with its label printed, which tells which answer was not offered.
    void clickAction(VarkenDialog* dialog, const QString& label) {
        QVERIFY(dialog);
        QPushButton* button = dialog->actionButton(label);
        QVERIFY2(button, qPrintable(label));
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // For conditions that depend on timed steps, such as the end of a finalize. test::waitFor does
    // not take the fake clock, so it suits steps that need none.
    bool paced(const std::function<bool()>& reached) { return test::waitPaced(reached, *m_clock); }
    QString shown() const { return test_sale_section_detail::snackText(m_tab); }

  private Q_SLOTS:
    // Runs before each data row too, so a row starts with its own server, home directory, clock
    // and devices.
    void init() {
        m_h = std::make_unique<test::SalesHarness>();
        m_h->serveDesk(700);
        m_h->fx.server.onJson("GET", "/api/materials", 200, test_sale_section_detail::kCatalogue);
        m_h->fx.server.onJson("GET", "/api/clients", 200,
                              R"([{"id":"7","nome":"Joao"},{"id":"8","nome":"Ana"}])");
        m_h->fx.server.onJson("GET", "/api/clients/8", 200, R"({"id":8,"nome":"Ana","pagamento_id":4})");
        m_h->fx.server.onJson("POST", "/api/clients/upsert", 200, "{}");
        // The answer depends on the material alone: 36 for id 10, one above the catalogue's 35,
        // and 7.5 for id 11, equal to the catalogue. Tests that need another answer register their
        // own handler for the same path.
        m_h->fx.server.on("GET", "/api/price-tables/resolve", [](const test::RecordedRequest& r) {
            const QString material = r.query.queryItemValue(QStringLiteral("material_id"));
            if (material == QLatin1String("10")) return test::FakeResponse::json(200, R"({"salePrice":36})");
            if (material == QLatin1String("11")) return test::FakeResponse::json(200, R"({"salePrice":7.5})");
            // Zero stands for "no sale price": Ferro then falls back to a typed price or to the
            // catalogue's 1.10, as the batch rows show.
            return test::FakeResponse::json(200, R"({"salePrice":0,"baseSalePrice":0})");
        });
        m_saleRequests = 0;
        m_h->fx.server.on("POST", "/api/sales", [this](const test::RecordedRequest& r) {
            ++m_saleRequests;
            // With the stock short, the first post gets 409 and the retry, which carries
            // allow_negative_stock, gets 201. With m_stockShort false even the first post is
            // stored.
            if (!m_stockShort || r.body.contains("allow_negative_stock"))
                return test::FakeResponse::json(201, test_sale_section_detail::kStored);
            return test::FakeResponse::json(409, test_sale_section_detail::kShort);
        });
        // Company preferences are pointed at a closed address so that these tests do not depend on
        // an answer from there; cleanup() undoes it.
        vk::test::pointCompanyPreferencesAt(test::closedAddress());
        PreferenceStore::resetForTests();
        ScannerEnterGuard::instance().resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        m_scale = std::make_unique<test::PtyPair>();
        QVERIFY(m_scale->isValid());
        m_printer = std::make_unique<test::PrinterSink>();
        // The tab reads the slave end as its serial scale while feed() writes at the other end.
        // The settings are stored before the hub is created.
        await(BalancaPreferences::upsert(vk::test::yardSerialScale(m_scale->slavePath())));
        m_hub = std::make_unique<BalancaPesoAoVivoHub>();
        // One fixture object serves all tests, so recordings and switches are put back here, or a
        // row would inherit those of the row before.
        m_navigated.clear();
        m_previews.clear();
        m_messages.clear();
        m_checklists.clear();
        m_checklistAnswer = true;
        m_stockShort = true;
        m_previewFails = false;
    }
    // Also runs after a failed check, when dialogs may still be open and a finalize may be waiting
    // for an answer. The order matters: dialogs, background tasks, window, hub, then devices,
    // clock and harness.
    void cleanup() {
        // Rejecting open dialogs gives the flows waiting on them an answer, so they can end before
        // their objects are destroyed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        ScannerEnterGuard::instance().resetForTests();
        // The controller's background steps (the reload after a sale) finish on the clock.
        (void)paced([&] { return m_h->controller->pendingTasks() == 0; });
        // The tab holds raw pointers to the hub and the controller, so it goes before both.
        m_window.reset();
        // Objects released with deleteLater() are destroyed now, while the hub and controller they
        // may use still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        while (m_hub->retencoes() > 0) await(m_hub->liberar());
        // The loop above has given back the remaining holds, including the one a test took itself
        // and did not release.
        m_hub.reset();
        m_scale.reset();
        // One turn of the event loop handles what closing the hub and scale left queued, while the
        // clock still exists.
        QTest::qWait(0);
        m_clock.reset();
        m_printer.reset();
        m_h.reset();
        vk::test::pointCompanyPreferencesAt(QString());
        // The theme belongs to the whole application, so the dark row would otherwise colour the
        // tests that follow.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        SalesMobileSpecialPreferences::resetForTests();
        CouponPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    // Two weighed lines sold to a client as a barter: the server first refuses for stock, the
    // retry stores the sale with negative stock allowed and the barter days, the receipt
    // reaches the network printer and the tab is empty under the success message.
    void weighedBarterSaleFromFirstLineToReceipt_data() {
        // The look selects the theme and ends the names of the saved pictures, so the two rows do
        // not overwrite each other's.
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void weighedBarterSaleFromFirstLineToReceipt() {
        namespace d = test_sale_section_detail;
        QFETCH(QString, look);
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        configure(SalesQuantityInputMode::scaleOnly);
        // Remembered before the tab is built; the confirm dialog should then open with its wheel
        // on index 1, "Imprimir".
        await(CouponPreferences::setLastSaleReceiptAction(QStringLiteral("print")));
        // Takes a hold on the hub for the test itself, in addition to any the form takes.
        // cleanup() releases it.
        await(m_hub->reter());
        build();
        // The client from the picker of the "Cliente" button.
        QTest::mouseClick(m_tab->counterpartyButtons()->partnerRow()->selectButton(), Qt::LeftButton);
        SelectionDialog* picker = d::waitDialog<SelectionDialog>();
        QVERIFY(picker);
        QListView* list = picker->listView();
        // The picker fills after it opens, so its two clients are awaited before the rows are
        // searched.
        QVERIFY(test::waitFor([&] { return list->model()->rowCount() >= 2; }));
        int ana = -1;
        // The row is found by name, so the test does not depend on how the picker sorts Joao and
        // Ana.
        for (int r = 0; r < list->model()->rowCount(); ++r)
            if (list->model()->index(r, 0).data().toString().contains(QStringLiteral("Ana"))) ana = r;
        QVERIFY(ana >= 0);
        // The press alone is enough to choose the client; no release is sent, as the dialog may be
        // closing by then.
        QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualRect(list->model()->index(ana, 0)).center());
        QVERIFY(test::waitFor([&] { return m_h->state().selectedClient == QStringLiteral("Ana"); }));
        test::drainQueued();
        QVERIFY(test::waitFor([&] { return !d::openDialog<SelectionDialog>(); }));
        // The offscreen platform hands activation back to no one when a dialog closes.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // weighLine() types into the material field, so the focus has to be back there after the
        // picker. On failure the name of the widget holding it is printed.
        QVERIFY2(
            test::waitFor([&] { return QApplication::focusWidget() == m_tab->form()->materialField(); }),
            QApplication::focusWidget() ? qPrintable(QApplication::focusWidget()->objectName()) : "none");
        QPushButton* finalize = m_tab->operationButtons()->operationRow()->finalizeButton();
        // A client without any line is not enough to finalize.
        QVERIFY(!finalize->isEnabled());

        // "co" is enough to bring up Cobre. The expected 36,00 is the server's price for this
        // material, not the catalogue's 35.
        weighLine(QStringLiteral("co"), QStringLiteral("COB"), "ST,GS,+025.400kg", QStringLiteral("36,00"));
        weighLine(QStringLiteral("alu"), QStringLiteral("ALU"), "ST,GS,+010.000kg", QStringLiteral("7,50"));
        QCOMPARE(m_h->state().sales.size(), 2);
        QCOMPARE(m_h->state().sales[0].material, QStringLiteral("Cobre"));
        QCOMPARE(m_h->state().sales[0].quantity, 25.4);
        QCOMPARE(m_h->state().sales[0].unitPrice, 36.0);
        QCOMPARE(m_h->state().sales[1].quantity, 10.0);
        QCOMPARE(m_tab->linesTable()->rows().size(), size_t(2));
        // The table shows two decimals and the unit in capitals, so 25.4 kg reads "25,40 KG".
        QCOMPARE(m_tab->linesTable()->rows()[0].quantityText, QStringLiteral("25,40 KG"));
        // Profit is taken against the average cost: (36 - 30) x 25.4 = 152.40.
        QCOMPARE(m_tab->linesTable()->rows()[0].profitText, fmt::money(6 * 25.4));
        // After a save the form is ready for the next weighing without a click.
        QCOMPARE(QApplication::focusWidget(), m_tab->form()->materialField());
        QVERIFY(finalize->isEnabled());
        test::grabToPng(m_window.get(), QStringLiteral("venda_aba_linhas_") + look);

        QTest::mouseClick(finalize, Qt::LeftButton);
        // Cobre at 36 against its sale price 35.
        VarkenDialog* divergence = d::waitDialog<VarkenDialog>();
        QVERIFY(divergence);
        QCOMPARE(divergence->titleLabel()->text(), QStringLiteral("Divergência de preço na venda"));
        // Alumínio was sold at 7,50, the same as its catalogue price, so Cobre's line is the whole
        // text.
        QCOMPARE(divergence->findChild<QLabel*>(QStringLiteral("divergenceLines"))->text(),
                 QStringLiteral("- Cobre: informado R$ 36,00 | tabela R$ 35,00"));
        test::grabToPng(divergence, QStringLiteral("venda_divergencia_") + look);
        clickAction(divergence, QStringLiteral("Confirmar e continuar"));

        SaleConfirmDialog* confirm = d::waitDialog<SaleConfirmDialog>();
        QVERIFY(confirm);
        QCOMPARE(confirm->couponWheel()->lastReportedIndex(), 1);  // the remembered "Imprimir"
        QCOMPARE(confirm->controller().state().couponAction, CouponAction::print);
        // Clicked near the left edge, where a check box has its indicator; the middle of a
        // stretched check box can be empty space that ignores clicks.
        QTest::mouseClick(confirm->permutaBox(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, confirm->permutaBox()->height() / 2));
        QVERIFY(confirm->prazoField()->isVisible());
        // Ticking the barter box reveals the term with 30 days filled in. finalizeOutcomes()
        // leaves that value and expects it in the post.
        QCOMPARE(confirm->prazoField()->text(), QStringLiteral("30"));
        confirm->prazoField()->selectAll();
        // An empty term blocks the confirmation and explains why; typing 15 afterwards lifts the
        // block.
        QTest::keyClick(confirm->prazoField(), Qt::Key_Backspace);
        QVERIFY(!confirm->confirmButton()->isEnabled());
        QCOMPARE(confirm->prazoError()->text(), QStringLiteral("Informe um prazo de pelo menos 1 dia."));
        QTest::keyClicks(confirm->prazoField(), QStringLiteral("15"));
        QVERIFY(confirm->confirmButton()->isEnabled());
        test::grabToPng(confirm, QStringLiteral("venda_confirmar_") + look);
        QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);

        VarkenDialog* stock = nullptr;
        // The price divergence and the stock question share a dialog type, so the title is checked
        // as well to be sure this is the second one.
        QVERIFY(test::waitFor([&] {
            stock = d::openDialog<VarkenDialog>();
            return stock && stock->titleLabel()->text() == QLatin1String("Estoque insuficiente");
        }));
        // From kShort: the text "3" becomes 3,00. The entry with just materialId 11 is shown as
        // unidentified although that id is in the catalogue, and the bare "x" gives no line.
        QCOMPARE(stock->findChild<QLabel*>(QStringLiteral("stockShortageLines"))->text(),
                 QStringLiteral("- Cobre: falta 3,00\n- Material não identificado: falta 12,50"));
        test::grabToPng(stock, QStringLiteral("venda_estoque_") + look);
        // The refusal must not cost the operator the lines while the question is open.
        QCOMPARE(m_h->state().sales.size(), 2);
        clickAction(stock, QStringLiteral("Vender mesmo assim"));

        // The lines being gone is not the end of the flow, so the finalize flag has to be released
        // too before the receipt and message are checked.
        QVERIFY2(paced([&] {
                     return m_h->state().sales.isEmpty() && !m_tab->sectionState().state().finalizeStarted;
                 }),
                 qPrintable(shown()));
        // The received bytes are complete once the sender has closed its connection; looking
        // earlier could miss part of the receipt.
        QVERIFY(m_printer->waitForClosedBySender(1));
        QVERIFY(m_printer->received().contains("Cobre"));
        // The refused post and its retry. Only the second is read for the negative stock flag and
        // the 15 days typed above.
        const auto posts = m_h->fx.server.requestsTo("POST", "/api/sales");
        QCOMPARE(posts.size(), 2);
        const Json retry = parseJson(posts[1].body);
        QVERIFY(retry["allow_negative_stock"] == Json(true));
        QVERIFY(retry["prazo_dias"] == Json(15));
        // The retry is a different request with a different body, so it must not reuse the key of
        // the refused one.
        QVERIFY(posts[0].header("Idempotency-Key") != posts[1].header("Idempotency-Key"));
        // The message is put together from parts: the order number, the stock note because of the
        // retry, the code from the server's answer, and the receipt's fate.
        QCOMPARE(shown(),
                 QStringLiteral("Venda registrada com sucesso (pedido 700). Estoque pode ter ficado negativo "
                                "para os materiais sem saldo. Código legado: Z9. Comprovante enviado para "
                                "impressão."));
        QVERIFY(!m_h->state().selectedClient.has_value());
        QVERIFY(!m_tab->linesTable()->showsList());
        QCOMPARE(m_tab->form()->materialField()->text(), QString());
        // The action used for this sale is still the remembered one, ready to preselect the next
        // dialog.
        QCOMPARE(await(CouponPreferences::getLastSaleReceiptAction()),
                 std::optional<QString>(QStringLiteral("print")));
        test::grabToPng(m_window.get(), QStringLiteral("venda_registrada_") + look);
    }

    // The tab's messages for what it refuses or does, and the lines kept through them.
    void tabMessages() {
        namespace d = test_sale_section_detail;
        configure(SalesQuantityInputMode::manual);
        build();
        // Belongs to the first tab and is valid until m_window.reset() further down; the tab built
        // after that has its own field.
        QLineEdit* material = m_tab->form()->materialField();
        // Enter on an empty material field with no lines does nothing.
        enter(material);
        test::drainQueued();
        QVERIFY(!d::openDialog<SaleConfirmDialog>());
        QCOMPARE(shown(), QString());
        // "Limpar Cliente" without a client shows nothing; with one it clears it.
        QPushButton* clear = m_tab->counterpartyButtons()->partnerRow()->clearButton();
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(shown(), QString());
        // Goes straight to the controller, as the picker is not what is being tested here.
        m_h->controller->selectClient(QStringLiteral("Ana"));
        test::drainQueued();
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(shown(), QStringLiteral("Cliente removido da operação."));
        QVERIFY(!m_h->state().selectedClient.has_value());

        // Batch insert without a material in the form.
        QPushButton* batch = m_tab->operationButtons()->operationRow()->batchButton();
        QVERIFY(batch && batch->isVisible());
        QTest::mouseClick(batch, Qt::LeftButton);
        // The message arrives after the click has returned, so it is waited for and the text shown
        // instead is printed on failure.
        QVERIFY2(test::waitFor([&] {
                     return shown() ==
                            QStringLiteral(
                                "Selecione um material no formulário antes de usar inserir itens em lote.");
                 }),
                 qPrintable(shown()));

        // Empty fields are refused by the form; a material not in the catalogue by the tab.
        QTest::mouseClick(m_tab->operationButtons()->operationRow()->addButton(), Qt::LeftButton);
        QVERIFY(m_h->state().sales.isEmpty());
        // Typed without Enter, so no material gets selected; submit() then has to refuse on the
        // name alone, although quantity and price are filled.
        typeAt(material, QStringLiteral("Zinco"));
        QTest::keyClick(m_tab->form()->quantityField(), Qt::Key_5);
        QTest::keyClicks(m_tab->form()->unitPriceField(), QStringLiteral("2"));
        m_tab->form()->submit();
        QVERIFY(test::waitFor([&] {
            return shown() == QLatin1String("Selecione um material valido da lista antes de salvar.");
        }));
        QVERIFY(m_h->state().sales.isEmpty());
        // The refused name is removed from the field. The later Enter checks depend on starting
        // from an empty one.
        QCOMPARE(material->text(), QString());

        // A typed line; Enter on the empty material field then starts the finalize, which asks
        // for the missing client first.
        typeAt(material, QStringLiteral("Ferro"));
        enter(material);
        QVERIFY(test::waitFor([&] { return QApplication::focusWidget() == m_tab->form()->quantityField(); }));
        QVERIFY(test::waitFor([&] { return !m_tab->form()->unitPriceField()->text().isEmpty(); }));
        // No sale price on the server: the form keeps what it held (nothing), so type one.
        typeAt(m_tab->form()->quantityField(), QStringLiteral("4"));
        enter(m_tab->form()->quantityField());
        // The selection makes the typed price replace whatever the field holds instead of being
        // added to it.
        m_tab->form()->unitPriceField()->selectAll();
        typeAt(m_tab->form()->unitPriceField(), QStringLiteral("1,10"));
        enter(m_tab->form()->unitPriceField());
        QVERIFY(test::waitFor([&] { return m_h->state().sales.size() == 1; }));
        QCOMPARE(m_h->state().sales[0].quantity, 4.0);
        // The same key on the same empty field did nothing at the start of the test; the one line
        // now in the sale is what makes it start a finalize.
        enter(material);
        QVERIFY(test::waitFor([&] {
            return shown() ==
                   QLatin1String("Cliente obrigatorio. Selecione um cliente para finalizar a venda.");
        }));
        QDialog* picker = nullptr;
        // The client picker is recognised by its text, not its type. The scan keeps the last
        // visible dialog, and the wait ends once that one contains "Selecionar cliente".
        QVERIFY(test::waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* dlg = qobject_cast<QDialog*>(w); dlg && dlg->isVisible()) picker = dlg;
            return picker != nullptr && test::findWidgetByText(picker, QStringLiteral("Selecionar cliente"));
        }));
        // Leaving the picker without a client ends the finalize: no confirm dialog follows and the
        // line stays.
        picker->reject();
        test::drainQueued();
        QVERIFY(!d::openDialog<SaleConfirmDialog>());
        QCOMPARE(m_h->state().sales.size(), 1);

        // "Cancelar" asks; "Não" keeps everything, "Sim" clears the sale.
        m_h->controller->selectClient(QStringLiteral("Ana"));
        // A client is selected first so that "Sim" has both a line and a client to clear.
        QTest::mouseClick(m_tab->operationButtons()->operationRow()->cancelButton(), Qt::LeftButton);
        VarkenDialog* ask = d::waitDialog<VarkenDialog>();
        QVERIFY(ask);
        QCOMPARE(ask->messageLabel()->text(),
                 QStringLiteral("Deseja cancelar a venda e limpar todos os campos?"));
        clickAction(ask, QStringLiteral("Não"));
        test::drainQueued();
        QCOMPARE(m_h->state().sales.size(), 1);
        QTest::mouseClick(m_tab->operationButtons()->operationRow()->cancelButton(), Qt::LeftButton);
        // The second click opened a new dialog, so the pointer to the answered one must be
        // replaced.
        ask = d::waitDialog<VarkenDialog>();
        clickAction(ask, QStringLiteral("Sim"));
        QVERIFY(test::waitFor([&] { return shown() == QLatin1String("Venda cancelada."); }));
        QVERIFY(m_h->state().sales.isEmpty());
        QVERIFY(!m_h->state().selectedClient.has_value());

        // Hiding money survives a new tab (the program started again).
        QVERIFY(m_tab->summary()->fields().moneyVisible);
        QToolButton* eye = nullptr;
        // The summary may hold several toggles with this name, so the visible one is taken for the
        // click.
        QVERIFY(test::waitFor([&] {
            for (QToolButton* b :
                 m_tab->summary()->findChildren<QToolButton*>(QStringLiteral("summaryMoneyToggle")))
                if (b->isVisible()) eye = b;
            return eye != nullptr;
        }));
        QTest::mouseClick(eye, Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !m_tab->summary()->fields().moneyVisible; }));
        test::drainQueued();
        // The old tab goes first, then the cached preferences are reset, so the new tab has to get
        // the hidden state from what was stored.
        m_window.reset();
        LocalAppConfigStore::resetForTests();
        UiVisibilityPreferences::resetForTests();
        build();
        QVERIFY(test::waitFor([&] { return !m_tab->summary()->fields().moneyVisible; }));
    }

    // Saving an edited line: a changed quantity drops its weight discount, an unchanged one
    // keeps it.
    void quantityEditDropsTheWeightDiscount_data() {
        // The quantity is what the operator types over the line's 8; keepsDiscount is whether the
        // weight details should survive the save.
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<bool>("keepsDiscount");
        QTest::newRow("changed") << "9" << false;
        QTest::newRow("unchanged") << "8" << true;
    }
    void quantityEditDropsTheWeightDiscount() {
        QFETCH(QString, quantity);
        QFETCH(bool, keepsDiscount);
        configure(SalesQuantityInputMode::manual);
        build();
        const QString id = m_h->controller->addSaleLine(QStringLiteral("Ferro"), 12, 10, 1.1);
        // A gross weight of 10 less a tare of 2 gives the line's net quantity of 8, so the
        // discount explains that quantity and no other.
        SalesLineUpdateOptions tara;
        tara.pesoBruto = 10;
        tara.descontoPeso = 2;
        tara.tipoDesconto = ItemPesoDescontoTipo::tara;
        m_h->controller->updateSaleLine(id, QStringLiteral("Ferro"), 12, false, 8, 1.1, tara);
        test::drainQueued();
        // Loads the line into the form and marks it as being edited; from here Enter updates that
        // line instead of adding one.
        await(m_tab->handleEdit(m_h->state().sales[0]));
        QVERIFY(m_tab->linesTable()->rows()[0].isBeingEdited);
        QCOMPARE(m_tab->form()->quantityField()->text(), QStringLiteral("8,00"));
        m_tab->form()->quantityField()->selectAll();
        typeAt(m_tab->form()->quantityField(), quantity);
        enter(m_tab->form()->quantityField());
        enter(m_tab->form()->unitPriceField());
        // The editing id is dropped once the save is through, which makes it the sign to read the
        // line.
        QVERIFY(test::waitFor([&] { return !m_tab->sectionState().state().editingLineId.has_value(); }));
        const SaleLine line = m_h->state().sales[0];
        // The line is updated in place: same id, new quantity.
        QCOMPARE(line.id, id);
        QCOMPARE(line.quantity, quantity.toDouble());
        // With 9 typed, 10 - 2 no longer explains the quantity, so discount and gross weight both
        // go. With 8 typed again both stay.
        QCOMPARE(line.descontoPeso.has_value(), keepsDiscount);
        QCOMPARE(line.pesoBruto.has_value(), keepsDiscount);
    }

    // What the operator sees after "Confirmar venda" for each receipt action and stock answer:
    // a registered sale is never reported as failed, and a refused one keeps its lines.
    void finalizeOutcomes_data() {
        // The first four columns set the scene and answers lists the buttons pressed in order; the
        // rest is what must be seen. The messages are compared as a whole list, so an extra or
        // swapped one fails the row.
        QTest::addColumn<bool>("stockShort");
        QTest::addColumn<QString>("remembered");
        QTest::addColumn<bool>("printerUp");
        QTest::addColumn<bool>("previewFails");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("cleared");
        QTest::addColumn<QStringList>("previews");
        QTest::addColumn<QStringList>("navigated");
        // Message for a sale stored at the first attempt: it carries the barter note, because the
        // test ticks that box.
        const QString ok = QStringLiteral(
            "Venda registrada com sucesso (pedido 700). Registrada como permuta no "
            "extrato do cliente. Código legado: Z9.");
        // After a stock retry the message carries the note on negative stock and not the barter
        // sentence.
        const QString retried = QStringLiteral(
            "Venda registrada com sucesso (pedido 700). Estoque pode ter ficado "
            "negativo para os materiais sem saldo. Código legado: Z9.");
        // The previewReceipt recorder appends the format to the dialog title, hence the "mm80" at
        // the end.
        const QString title = QStringLiteral("Comprovante - Pedido 700 mm80");
        // The printer points at a closed port. The failure is told first and the sale is still
        // reported as registered and cleared from the tab, with no receipt sentence.
        QTest::newRow("print fails") << false << "print" << false << false << QStringList()
                                     << QStringList{QStringLiteral("Falha ao imprimir comprovante."), ok}
                                     << true << QStringList() << QStringList();
        QTest::newRow("nothing") << false << "none" << true << false << QStringList() << QStringList{ok}
                                 << true << QStringList() << QStringList();
        QTest::newRow("preview on A4")
            << false << "preview" << true << false << QStringList{QStringLiteral("Visualizar PDF A4")}
            << QStringList{ok + QStringLiteral(" Comprovante disponível para visualização.")} << true
            << QStringList{title} << QStringList();
        // The title is still expected in previews because the recorder notes the call before it
        // throws.
        QTest::newRow("preview fails")
            << false << "preview" << true << true << QStringList{QStringLiteral("Visualizar PDF A4")}
            << QStringList{QStringLiteral("Falha ao abrir o visualizador."), ok} << true << QStringList{title}
            << QStringList();
        // Declining the format does not undo the sale: the success message comes without a receipt
        // sentence and nothing is previewed.
        QTest::newRow("preview cancelled")
            << false << "preview" << true << false << QStringList{QStringLiteral("Cancelar")}
            << QStringList{ok} << true << QStringList() << QStringList();
        // Two questions in a row: the stock answer triggers the retry, and the format is asked
        // only after that one is stored.
        QTest::newRow("retry previewed on A4")
            << true << "preview" << true << false
            << QStringList{QStringLiteral("Vender mesmo assim"), QStringLiteral("Visualizar PDF A4")}
            << QStringList{retried + QStringLiteral(" Comprovante disponível para visualização.")} << true
            << QStringList{title} << QStringList();
        // A refused sale keeps its lines and client, hence cleared is false.
        QTest::newRow("stock short, cancelled")
            << true << "none" << true << false << QStringList{QStringLiteral("Cancelar")}
            << QStringList{QStringLiteral("Venda cancelada. Nenhuma alteração foi realizada.")} << false
            << QStringList() << QStringList();
        // Like cancelling, but the operator is also taken to the inventory screen with the sale
        // left as it was.
        QTest::newRow("stock short, entry first")
            << true << "none" << true << false << QStringList{QStringLiteral("Adicionar entrada antes")}
            << QStringList{QStringLiteral(
                   "Venda cancelada. Abra a tela de Estoque para registrar a entrada e finalize novamente.")}
            << false << QStringList() << QStringList{QStringLiteral("/sales/inventory")};
    }
    void finalizeOutcomes() {
        namespace d = test_sale_section_detail;
        QFETCH(bool, stockShort);
        QFETCH(QString, remembered);
        QFETCH(bool, printerUp);
        QFETCH(bool, previewFails);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, cleared);
        QFETCH(QStringList, previews);
        QFETCH(QStringList, navigated);
        // Both switches are read when a request or preview happens, so setting them here, after
        // init() gave the defaults, is early enough.
        m_stockShort = stockShort;
        m_previewFails = previewFails;
        configure(SalesQuantityInputMode::manual, printerUp);
        await(CouponPreferences::setLastSaleReceiptAction(remembered));
        build();
        m_h->controller->selectClient(QStringLiteral("Ana"));
        // Priced at the catalogue's 35, so no divergence question comes before the confirm dialog.
        m_h->controller->addSaleLine(QStringLiteral("Cobre"), 10, 2, 35);
        test::drainQueued();
        QTest::mouseClick(m_tab->operationButtons()->operationRow()->finalizeButton(), Qt::LeftButton);
        SaleConfirmDialog* confirm = d::waitDialog<SaleConfirmDialog>();
        QVERIFY(confirm);
        // A second finalize while this one runs is refused.
        await(m_tab->finalizeSale());
        // The exact list shows that the second call was turned away with this message and nothing
        // else; the first dialog is still open.
        QCOMPARE(m_messages, QStringList{QStringLiteral("Aguarde: finalização em andamento.")});
        // Emptied so that the comparison at the end covers just the flow confirmed below.
        m_messages.clear();
        QTest::mouseClick(confirm->permutaBox(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(8, confirm->permutaBox()->height() / 2));
        QTest::mouseClick(confirm->confirmButton(), Qt::LeftButton);
        for (const QString& answer : answers) {
            VarkenDialog* dialog = nullptr;
            // Waits for a dialog that offers this answer, not merely for a dialog, since the one
            // answered before may still be closing.
            QVERIFY2(paced([&] {
                         dialog = d::openDialog<VarkenDialog>();
                         return dialog && dialog->actionButton(answer);
                     }),
                     qPrintable(answer));
            clickAction(dialog, answer);
        }
        // Released at the end of the flow, whether the sale was stored or refused, so it serves as
        // the finish line for all rows.
        QVERIFY2(paced([&] { return !m_tab->sectionState().state().finalizeStarted; }),
                 qPrintable(m_messages.join(QLatin1Char('|'))));
        QCOMPARE(m_messages, messages);
        QCOMPARE(m_h->state().sales.isEmpty(), cleared);
        // Client and lines go together: both are cleared after a stored sale and both are kept
        // after a refused one.
        QCOMPARE(m_h->state().selectedClient.has_value(), !cleared);
        QCOMPARE(m_previews, previews);
        QCOMPARE(m_navigated, navigated);
        QVERIFY(!m_tab->sectionState().state().saleSubmitting);
        // The last post is the retry in rows that have one, so this also shows that the barter
        // term is not lost on the way. 30 is the dialog's default.
        const auto posts = m_h->fx.server.requestsTo("POST", "/api/sales");
        QVERIFY(parseJson(posts.last().body)["prazo_dias"] == Json(30));
        // A failed print or a cancelled preview does not change the remembered action.
        QCOMPARE(await(CouponPreferences::getLastSaleReceiptAction()), std::optional<QString>(remembered));
    }

    // The confirm dialog closed with "Cancelar": nothing is said, the flags are released and the
    // finalize can start again at once.
    void confirmCancelledReleasesTheFlow() {
        namespace d = test_sale_section_detail;
        configure(SalesQuantityInputMode::manual);
        build();
        m_h->controller->selectClient(QStringLiteral("Ana"));
        m_h->controller->addSaleLine(QStringLiteral("Cobre"), 10, 2, 35);
        test::drainQueued();
        QTest::mouseClick(m_tab->operationButtons()->operationRow()->finalizeButton(), Qt::LeftButton);
        SaleConfirmDialog* confirm = d::waitDialog<SaleConfirmDialog>();
        QVERIFY(confirm);
        QCOMPARE(confirm->couponWheel()->lastReportedIndex(), 0);  // nothing remembered: "Visualizar"
        QTest::mouseClick(confirm->cancelButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !m_tab->sectionState().state().finalizeStarted; }));
        QVERIFY(m_messages.isEmpty());
        QVERIFY(m_tab->operationButtons()->operationRow()->finalizeButton()->isEnabled());
        // Cancelling comes before any request, so the server saw no sale at all.
        QCOMPARE(m_saleRequests, 0);
        QTest::mouseClick(m_tab->operationButtons()->operationRow()->finalizeButton(), Qt::LeftButton);
        // Shows that the flow starts anew. The dialog is left open for cleanup() to reject.
        QVERIFY(d::waitDialog<SaleConfirmDialog>());
    }

    // Batch lines are sold at sale prices: the server's sale price for the client's table, else
    // a typed price above 0, else the material's sale price.
    void batchPrice_data() {
        QTest::addColumn<QString>("material");
        QTest::addColumn<QString>("typedPrice");
        QTest::addColumn<QString>("batchPrice");
        // The server's 36 wins although the operator typed 50.
        QTest::newRow("server sale price over a typed one") << "Cobre"
                                                            << "50"
                                                            << "36,00";
        QTest::newRow("typed price") << "Ferro"
                                     << "2,00"
                                     << "2,00";
        // Nothing typed and a lookup answer of 0 leave the catalogue's 1.1, shown as "1,10".
        QTest::newRow("material sale price") << "Ferro"
                                             << ""
                                             << "1,10";
    }
    void batchPrice() {
        QFETCH(QString, material);
        QFETCH(QString, typedPrice);
        QFETCH(QString, batchPrice);
        configure(SalesQuantityInputMode::manual);
        build();
        m_h->controller->selectClient(QStringLiteral("Ferro Velho Silva"));
        test::drainQueued();
        QLineEdit* field = m_tab->form()->materialField();
        typeAt(field, material);
        enter(field);
        // The price is filled in after the material is taken; waiting for it keeps a late arrival
        // from landing on the typed one.
        QVERIFY(test::waitFor([&] { return !m_tab->form()->unitPriceField()->text().isEmpty(); }));
        QLineEdit* price = m_tab->form()->unitPriceField();
        price->selectAll();
        // Empties the field first, so the row with no typed price really leaves it blank.
        QTest::keyClick(price, Qt::Key_Backspace);
        QTest::keyClicks(price, typedPrice);
        QTest::mouseClick(m_tab->operationButtons()->operationRow()->batchButton(), Qt::LeftButton);
        BatchInsertDialog* batch = test_sale_section_detail::waitDialog<BatchInsertDialog>();
        QVERIFY(batch);
        QCOMPARE(batch->unitPriceField()->text(), batchPrice);
        const auto asked = m_h->fx.server.requestsTo("GET", "/api/price-tables/resolve");
        // The latest lookup is the one behind the price shown; it has to ask for a sale price.
        QCOMPARE(asked.last().query.queryItemValue("price_type"), QStringLiteral("sale"));
        // The selected client's price table is "Especial", and its name has to travel with the
        // lookup.
        QCOMPARE(asked.last().query.queryItemValue("table", QUrl::FullyDecoded), QStringLiteral("Especial"));
        QTest::keyClicks(batch->quantityField(), QStringLiteral("5"));
        QTest::mouseClick(batch->addButton(), Qt::LeftButton);
        QTest::keyClicks(batch->quantityField(), QStringLiteral("7"));
        QTest::mouseClick(batch->addButton(), Qt::LeftButton);
        test::grabToPng(batch, QStringLiteral("venda_lote"));
        QTest::mouseClick(batch->finishButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return m_h->state().sales.size() == 2; }));
        // The unit price is given once in the dialog and goes to the lines of the batch; the
        // quantities 5 and 7 are their own.
        QCOMPARE(m_h->state().sales[0].unitPrice, parseToDouble(batchPrice));
        QCOMPARE(m_h->state().sales[1].quantity, 7.0);
        // The count in the text is the number of lines inserted, here the two added above.
        QCOMPARE(m_messages.last(), QStringLiteral("2 item(ns) inserido(s) em lote."));
    }

    // No line is priced from a lookup that could not be made: the batch and the line form say
    // so; the batch opens on the typed price (else empty, for the operator to give one), never
    // on the catalogue's, and the form's price stays as it was. With the server answering, the
    // client's table price comes as before.
    void failedPriceLookupPricesNothing_data() {
        // The status of the lookup: addFailureRows() supplies the failing ones, and 200 is the
        // control that keeps the handler from init().
        QTest::addColumn<int>("status");
        test::addFailureRows();
        QTest::newRow("control: the server answers") << 200;
    }
    void failedPriceLookupPricesNothing() {
        QFETCH(int, status);
        configure(SalesQuantityInputMode::manual);
        // Replaces the handler from init() before the tab is built, so the very first lookup fails
        // as well. The status is captured by value because the handler runs later.
        if (status != 200)
            m_h->fx.server.on("GET", "/api/price-tables/resolve",
                              [status](const test::RecordedRequest&) { return test::failingAnswer(status); });
        build();
        m_h->controller->selectClient(QStringLiteral("Ferro Velho Silva"));
        test::drainQueued();
        // Counts lookups made so far; the waits below use it to follow attempts that run into
        // time-outs.
        const auto lookups = [this] { return m_h->requests("GET", "/api/price-tables/resolve"); };
        SaleFormMobile* form = m_tab->form();
        QLineEdit* price = form->unitPriceField();
        // 9,90 is neither the server's 36,00 nor the catalogue's 35,00, so the field's text later
        // tells where the price came from.
        QTest::keyClicks(price, QStringLiteral("9,90"));
        QLineEdit* field = form->materialField();
        field->setFocus();
        typeAt(field, QStringLiteral("Cobre"));
        enter(field);
        const QString unread =
            QStringLiteral("Não foi possível consultar o preço do material. Tente novamente.");
        // The sign that the lookup is over differs by row: with an answer the price changes from
        // 9,90, with a failure the field shows the message.
        QVERIFY(test::finishAfterTimeOuts(
            *m_clock,
            [&] {
                return status == 200 ? price->text() != QStringLiteral("9,90")
                                     : form->unitPriceDecoration()->validationMessage() == unread;
            },
            lookups, status));
        if (status != 200) QCOMPARE(price->text(), QStringLiteral("9,90"));

        // Earlier lookups are subtracted so that the second wait counts just those caused by the
        // batch button.
        const int before = lookups();
        QTest::mouseClick(m_tab->operationButtons()->operationRow()->batchButton(), Qt::LeftButton);
        BatchInsertDialog* batch = nullptr;
        QVERIFY(test::finishAfterTimeOuts(
            *m_clock, [&] { return (batch = test::openDialog<BatchInsertDialog>()) != nullptr; },
            [&] { return lookups() - before; }, status));
        // Never the catalogue's 35,00 for the client's table.
        QCOMPARE(batch->unitPriceField()->text(),
                 status == 200 ? QStringLiteral("36,00") : QStringLiteral("9,90"));
        // The form shows the failure at its price field, while the batch reports it as a message
        // of the tab.
        if (status != 200) QVERIFY(m_messages.contains(unread));
        // Opening the batch and leaving it adds nothing to the sale.
        QTest::mouseClick(batch->cancelButton(), Qt::LeftButton);
        QVERIFY(m_h->state().sales.isEmpty());
    }

    // The form on a server that fails the price: the price typed before stays; a scanner's
    // burst and Enter in the price field saves nothing; a person's Enter does and the form
    // comes back empty with the focus on the material.
    void formKeepsThePriceAndIgnoresTheScanner() {
        configure(SalesQuantityInputMode::manual);
        m_h->fx.server.onJson("GET", "/api/price-tables/resolve", 500, R"({"message":"falhou"})");
        build();
        SaleFormMobile* form = m_tab->form();
        QLineEdit* material = form->materialField();
        QLineEdit* quantity = form->quantityField();
        QLineEdit* price = form->unitPriceField();
        // Typed before the material is chosen, so that a failed lookup has a price it could
        // wrongly wipe.
        QTest::keyClicks(price, QStringLiteral("9,90"));
        material->setFocus();
        typeAt(material, QStringLiteral("alu"));
        enter(material);
        QVERIFY(test::waitFor([&] { return form->controller().state().selectedMaterial.has_value(); }));
        // Waits until the lookup has reached the server; the queue is then drained so that its
        // failure is handled before the price is checked.
        QVERIFY(test::waitFor([&] { return m_h->requests("GET", "/api/price-tables/resolve") == 1; }));
        test::drainQueued();
        QCOMPARE(material->text(), QStringLiteral("Alumínio"));
        QCOMPARE(price->text(), QStringLiteral("9,90"));
        QCOMPARE(QApplication::focusWidget(), quantity);
        // The suggestion shows the catalogue's price, which needs no lookup and is therefore there
        // despite the failing server.
        QCOMPARE(form->controller().suggestionSubtitle(form->controller().state().selectedMaterial.value()),
                 QStringLiteral("Codigo: ALU • Preco: R$ 7,50"));
        // The comma is the decimal sign: "1,250" is saved as 1.25, not as 1250.
        typeAt(quantity, QStringLiteral("1,250"));
        enter(quantity);
        QCOMPARE(QApplication::focusWidget(), price);
        // Thirteen digits at the explicit pace of 8 followed by Return with no pause, as a scanner
        // sends a code. The guard has to keep this Return from saving a line.
        test::typeAtPace(price, QStringLiteral("7891234567895"), *m_clock, 8);
        QTest::keyClick(price, Qt::Key_Return);
        test::drainQueued();
        QVERIFY(m_h->state().sales.isEmpty());
        // Selects the scanned digits so that the 8 replaces them.
        price->selectAll();
        typeAt(price, QStringLiteral("8"));
        // A second of fake time separates this Return from the typing, which makes it a person's
        // and lets it save.
        m_clock->advance(1000);
        QTest::keyClick(price, Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return m_h->state().sales.size() == 1; }));
        QCOMPARE(m_h->state().sales[0].quantity, 1.25);
        QCOMPARE(m_h->state().sales[0].unitPrice, 8.0);
        QCOMPARE(material->text(), QString());
        QCOMPARE(quantity->text(), QString());
        QCOMPARE(price->text(), QString());
        QCOMPARE(QApplication::focusWidget(), material);
        // Empty fields: the validators' messages.
        m_tab->form()->submit();
        // After the save the fields are empty, so a submit is stopped by the field checks and the
        // sale stays at one line.
        QCOMPARE(form->quantityInput()->decoration()->validationMessage(),
                 std::optional<QString>(QStringLiteral("Informe a quantidade")));
        QCOMPARE(form->unitPriceDecoration()->validationMessage(),
                 std::optional<QString>(QStringLiteral("Informe o valor")));
        QCOMPARE(m_h->state().sales.size(), 1);
    }

    // Four lines and a client with the checklist switch on: the checklist gets one entry per
    // line, and leaving it ends the finalize with its message.
    void checklistBeforeConfirm() {
        configure(SalesQuantityInputMode::manual);
        // Set after configure(), which resets these preferences, and before the tab is built.
        await(SalesMobileSpecialPreferences::setFinalizeChecklistEnabled(true));
        // Makes the recorder answer as an operator who leaves the checklist.
        m_checklistAnswer = false;
        build();
        // The tab loads the switch asynchronously; finalizing before it arrives could skip the
        // checklist.
        QVERIFY(test::waitFor([&] { return m_tab->sectionState().state().finalizeChecklistEnabled; }));
        m_h->controller->selectClient(QStringLiteral("Ana"));
        // Quantities 1 to 4 make the lines different, so entries[1] can be recognised as the one
        // with 2 kg.
        for (int i = 0; i < 4; ++i) m_h->controller->addSaleLine(QStringLiteral("Cobre"), 10, 1 + i, 35);
        test::drainQueued();
        QTest::mouseClick(m_tab->operationButtons()->operationRow()->finalizeButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !m_tab->sectionState().state().finalizeStarted; }));
        QCOMPARE(m_checklists.size(), 1);
        const QList<FinalizeChecklistEntry>& entries = m_checklists.first();
        QCOMPARE(entries.size(), 4);
        // Titles count from 1, so index 1 is "2.".
        QCOMPARE(entries[1].title, QStringLiteral("2. Cobre"));
        QCOMPARE(entries[1].subtitle, QStringLiteral("Quantidade: 2,00 KG · Valor unitário: R$ 35,00"));
        QCOMPARE(entries[1].id, std::optional<QString>(m_h->state().sales[1].id));
        // The fingerprint joins line id, "m" with the material id, the quantity with six decimals
        // and the price with four. Changing the quantity or the price of a line therefore gives
        // another fingerprint.
        QCOMPARE(entries[1].fingerprint,
                 std::optional<QString>(m_h->state().sales[1].id + QStringLiteral("|m10|2.000000|35.0000")));
        QCOMPARE(m_messages, QStringList{QStringLiteral("Finalização cancelada na etapa de conferência.")});
        QCOMPARE(m_h->state().sales.size(), 4);
        // Three lines never ask.
        m_h->controller->removeSaleLine(m_h->state().sales[0].id);
        test::drainQueued();
        QTest::mouseClick(m_tab->operationButtons()->operationRow()->finalizeButton(), Qt::LeftButton);
        // The recorder would still answer false, so reaching the confirm dialog shows that the
        // checklist was not consulted; the unchanged count confirms it.
        QVERIFY(test_sale_section_detail::waitDialog<SaleConfirmDialog>());
        QCOMPARE(m_checklists.size(), 1);
    }

    // "Gerar comprovante" opens on "Visualizar" even after "Imprimir" was chosen, and answers
    // what the wheel shows.
    void couponActionDialog() {
        configure(SalesQuantityInputMode::manual);
        await(CouponPreferences::setLastSaleReceiptAction(QStringLiteral("print")));
        build();
        // Two levels are needed: the outer optional tells whether the dialog has answered, the
        // inner one is the answer and can be empty.
        std::optional<std::optional<CouponAction>> answer;
        // Started without awaiting, because the test itself has to press the dialog's button; the
        // callback delivers the result.
        spawn(m_tab, askCouponAction(m_tab), [&](std::optional<CouponAction> a) { answer = a; });
        VarkenDialog* dialog = test_sale_section_detail::waitDialog<VarkenDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Gerar comprovante"));
        auto* wheel = dialog->findChild<WheelSelector*>(QStringLiteral("couponActionWheel"));
        QVERIFY(wheel);
        // Index 0 is "Visualizar", although "print" was stored above. The confirm dialog of a
        // sale, by contrast, opens on the remembered action.
        QCOMPARE(wheel->lastReportedIndex(), 0);
        clickAction(dialog, QStringLiteral("Confirmar"));
        QVERIFY(test::waitFor([&] { return answer.has_value(); }));
        QCOMPARE(*answer, std::optional<CouponAction>(CouponAction::preview));
    }

    // With the keys alone: the drum has the focus, an arrow moves it, Enter answers.
    void couponActionByKeys() {
        configure(SalesQuantityInputMode::manual);
        build();
        std::optional<std::optional<CouponAction>> answer;
        spawn(m_tab, askCouponAction(m_tab), [&](std::optional<CouponAction> a) { answer = a; });
        VarkenDialog* dialog = test_sale_section_detail::waitDialog<VarkenDialog>();
        QVERIFY(dialog);
        auto* wheel = dialog->findChild<WheelSelector*>(QStringLiteral("couponActionWheel"));
        // Asks the dialog for its own focus child, which does not depend on the dialog being the
        // active window.
        QVERIFY(test::waitFor([&] { return dialog->focusWidget() == wheel; }));
        // One step right goes from index 0, preview, to index 1, print.
        QTest::keyClick(wheel, Qt::Key_Right);
        // Return on the wheel confirms the dialog, so no button is clicked in this test.
        QTest::keyClick(wheel, Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return answer.has_value(); }));
        QCOMPARE(*answer, std::optional<CouponAction>(CouponAction::print));
    }

    // Clients the server could not give are no empty list: the "Cliente" picker opens on its
    // failed face with "Tentar novamente", never on "Nenhum…"; the retry lists them.
    void clientsThatCouldNotBeReadAreNoEmptyPicker() {
        namespace d = test_sale_section_detail;
        configure(SalesQuantityInputMode::scaleOnly);
        build();
        // The failure starts after build(), so the tab has loaded normally and it is the read made
        // for the picker that fails.
        m_h->fx.server.onJson("GET", "/api/clients", 500, R"({"message":"falhou"})");
        QTest::mouseClick(m_tab->counterpartyButtons()->partnerRow()->selectButton(), Qt::LeftButton);
        SelectionDialog* picker = d::waitDialog<SelectionDialog>();
        QVERIFY(picker);
        QVERIFY(test::waitFor([&] { return picker->loadView()->face() == LoadStateView::Face::failed; }));
        QCOMPARE(picker->loadView()->failureText(),
                 QStringLiteral("Não foi possível consultar os clientes. Tente novamente."));
        QVERIFY(!picker->emptyLabel()->isVisible());
        // The server recovers with a single client whose name was not served before, so seeing
        // Zeca proves that the list comes from the retry.
        m_h->fx.server.onJson("GET", "/api/clients", 200, R"([{"nome":"Zeca"}])");
        test::click(picker->loadView()->retryButton());
        QVERIFY(test::waitFor([&] { return picker->loadView()->face() == LoadStateView::Face::content; }));
        // The content face and the filled model are waited for separately, so the row is read when
        // both are there.
        QVERIFY(test::waitFor([&] { return picker->listView()->model()->rowCount() == 1; }));
        QVERIFY(picker->listView()->model()->index(0, 0).data().toString().contains(QStringLiteral("Zeca")));
        picker->reject();
        test::drainQueued();
        QVERIFY(!m_h->state().selectedClient);
    }
};

// The test class is declared in this source file with Q_OBJECT, so the .moc include that follows
// is needed to bring in its meta-object code.
VK_TEST_CLASS_IN_PARTS(SaleSectionTest, 3)
#include "test_sale_section.moc"
