/*
 * Runs the partner tab end to end: keys and clicks go to the real widgets, the trading controller
 * talks to a fake HTTP server, and receipts go to a loopback printer or the PDF preview. init()
 * sets up the server's answers, clock, printer and configuration; a test may then change the
 * answers or configuration before build() loads the desk and shows the tab. Results are read from
 * three places: the controller's state, the tab's own state, which holds the expenses, and
 * m_messages, which collects what the tab reports. cleanup() takes it down in the reverse
 * direction, ending dialogs and tasks before the objects they use.
 */
#include "core/config/local_app_config_store.h"
#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/view/partner_form_mobile.h"
#include "presentation/features/sales/view/partner_section.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/partner_expense_dialog.h"
#include "presentation/features/sales/widgets/quick_partner_register_dialog.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/pdf_preview_view.h"
#include "presentation/widgets/sales_operation_field_style.h"
#include "presentation/widgets/selection_dialog.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/company_server.h"
#include "support/escpos_reader.h"
#include "support/fake_clock.h"
#include "support/pdf_reader.h"
#include "support/printer_sink.h"
#include "support/screen_checks.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/features/sales/partner_tab_driver.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_partner_section_detail {

using vk::test::openDialog;

// Expected texts go through the same formatter as the screen, so the tests check the amounts and
// not the money format.
QString partnerMoney(double v) {
    return fmt::money(v);
}

// Waits until an open VarkenDialog has a button with this label, then clicks it and lets the
// outcome settle. The condition also assigns the pointer, so a dialog that is replaced while
// waiting is picked up. False means no such button came in time, so callers wrap it in QVERIFY.
bool answer(const QString& label) {
    VarkenDialog* dialog = nullptr;
    if (!test::waitFor([&] { return (dialog = openDialog<VarkenDialog>()) && dialog->actionButton(label); }))
        return false;
    QTest::mouseClick(dialog->actionButton(label), Qt::LeftButton);
    test::PartnerTabDriver::settle();
    return true;
}

// Collects the titles in child order and leaves out hidden labels, which findChildren() would
// return as well. isVisibleTo() asks about visibility within the list only.
QStringList expenseTitles(QWidget* list) {
    QStringList titles;
    for (QLabel* label : list->findChildren<QLabel*>(QStringLiteral("partnerExpenseTitle")))
        if (label->isVisibleTo(list)) titles.append(label->text());
    return titles;
}

// Finds a named button in the row-th visible expense row, counting from 0. Hidden rows are skipped
// before seen goes up, so for row 1 the first visible line compares 0, the second 1 and is taken.
// Null when there are fewer rows or the row has no such child.
template <class W>
W* expenseButton(QWidget* list, const QString& name, int row) {
    int seen = 0;
    for (QWidget* line : list->findChildren<QWidget*>(QStringLiteral("partnerExpenseRow"))) {
        if (!line->isVisibleTo(list)) continue;
        if (seen++ == row) return line->findChild<W*>(name);
    }
    return nullptr;
}

}  // namespace test_partner_section_detail

// The partner tab offscreen with real keys and clicks, on the trading controller over a fake
// company server, with a network receipt printer on loopback and the program's PDF preview.
class PartnerSectionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_h;
    // Moved by the typing helpers and handed to waitPaced(), so it has to outlive the last wait in
    // cleanup().
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::PrinterSink> m_printer;
    // Owns the tab through its layout, so m_tab dangles from the moment this is reset until the
    // next build().
    std::unique_ptr<QWidget> m_window;
    PartnerSection* m_tab = nullptr;
    // Built while the tab is null and the clock empty, so it has to refer to the two members and
    // not to their values. It must stay declared after both and be used only after build().
    test::PartnerTabDriver m_driver{m_tab, m_clock};
    // Texts from the tab's messageShown signal in the order they arrive; the tests compare the
    // whole list, so an extra message fails too.
    QStringList m_messages;
    // This and the flag below are read when a partner transaction is posted, not when the handler
    // is registered, so a test can set them after init().
    int m_postStatus = 201;
    bool m_holdPosts = false;

    // Writes the printer's address and the mm80 format to the configuration file, then resets the
    // preferences so they are read afresh. With printerUp false the port is that of a closed
    // address, so printing fails although a printer is configured. Call it after m_printer exists
    // and before build().
    void configure(bool printerUp = true) {
        const QByteArray config =
            QStringLiteral(R"({"coupon_escpos_host":"127.0.0.1","coupon_escpos_port":"%1",)"
                           R"("coupon_preferred_format":"mm80"})")
                .arg(printerUp ? m_printer->port() : static_cast<quint16>(QUrl(test::closedAddress()).port()))
                .toUtf8();
        test::writeFile(m_h->fx.home.file(QStringLiteral(".varkendal/config.json")), config);
        LocalAppConfigStore::resetForTests();
        CouponPreferences::resetForTests();
        CompanyPreferences::resetForTests();
    }

    // Loads the desk before the tab is made, so the tab starts on complete data, then waits until
    // the window is active and the material field has the focus. The tests send keys right after
    // this, so returning earlier would lose them or send them elsewhere.
    void build(int width = 1366, int height = 768) {
        await(m_h->controller->loadInitialData());
        test::drainQueued();
        m_window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        PartnerSection::Services services;
        // A plain pointer: the harness keeps ownership of the controller, which is why cleanup()
        // resets the window before the harness.
        services.sales = m_h->controller.get();
        services.currentUser = [] { return test::signedInOperator(); };
        m_tab = new PartnerSection(std::move(services));
        connect(m_tab, &PartnerSection::messageShown, this,
                [this](const QString& text) { m_messages.append(text); });
        column->addWidget(m_tab);
        m_window->resize(width, height);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // init() has reset the guard, so it is attached again before the first key.
        ScannerEnterGuard::instance().ensureAttached();
        test::PartnerTabDriver::settle();
        QVERIFY(
            test::waitFor([this] { return QApplication::focusWidget() == m_tab->form()->materialField(); }));
    }

    // Any name other than "dark" gives the light theme. It changes the whole application, and
    // cleanup() sets it back to light.
    void look(const QString& which) {
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, which == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
    }
    // Uses the default pace of typeAtPace(); the scanner case calls that function itself with a
    // gap of 8.
    void typeAt(QWidget* target, const QString& text) { test::typeAtPace(target, text, *m_clock); }
    // The pause before Enter is what makes it pass for a person's key.
    void enter(QWidget* target) { test::enterAfterPause(target, *m_clock); }
    // The row actions are areas of the list view, not widgets of their own, so the click is sent
    // to the viewport at the centre of the action's rectangle. An empty rectangle means the action
    // is not shown for that row.
    void clickRowAction(int row, LineAction action) {
        LinesTable* table = m_tab->linesTable();
        const QRect rect = table->actionRect(row, action);
        QVERIFY2(!rect.isEmpty(), "action not shown");
        QTest::mouseClick(table->listView()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        test::PartnerTabDriver::settle();
    }
    // The expense dialog from "Adicionar despesa" (or a row's pencil), filled and saved.
    PartnerExpenseDialog* waitExpenseDialog() {
        PartnerExpenseDialog* dialog = nullptr;
        (void)test::waitFor([&] { return (dialog = test::openDialog<PartnerExpenseDialog>()) != nullptr; });
        // Null when no dialog came in time, so callers check it before use.
        return dialog;
    }
    // The lines as the controller holds them, so a check sees a change before any repaint of the
    // table.
    const QList<PartnerLine>& lines() const { return m_h->state().partnerLines; }
    // A missing chip gives a text of its own instead of a null access, so the comparison fails
    // with a readable value.
    QString chip(const QString& label) const {
        QLabel* c = m_tab->metricChip(label);
        return c ? c->text() : QStringLiteral("<no chip>");
    }
    // Two lines, a partner, a 40 % share and a fuel expense, set straight on the desk.
    void prepareOperation() {
        // After the material id come purchase price, quantity and sale price. Cobre earns 100 ×
        // (36 − 30) = 600 and Alumínio loses 50 × (6 − 5) = 50, so the gross is 550. Less the
        // expense of 120 that is 430, shared as 172 for the partner at 40 % and 258 for the
        // company.
        m_h->controller->addPartnerLine(QStringLiteral("Cobre"), 10, 30, 100, 36);
        m_h->controller->addPartnerLine(QStringLiteral("Alumínio"), 11, 6, 50, 5);
        m_h->controller->selectPartner(QStringLiteral("Zé das Sucatas"));
        m_h->controller->updatePartnerShare(0.4);
        // Expenses live in the tab's controller, not in the trading controller, so build() must
        // have run before this call.
        m_tab->controller().saveExpense(PartnerExpenseEntry{
            QStringLiteral("9"), QStringLiteral("Combustível"), QStringLiteral("Diesel"), 120});
        // Queued notifications are delivered here, so the widgets show the new desk when the
        // caller goes on.
        test::drainQueued();
    }

  private Q_SLOTS:
    // Runs before each test and each data row. The server's handlers must be in place before
    // build() asks for anything, and configure() comes last because it needs the printer's port.
    void init() {
        m_h = std::make_unique<test::SalesHarness>();
        m_h->serveDesk(61);
        // One partner is a bare string and the other an object with "nome"; the picker is expected
        // to list both by name.
        m_h->fx.server.onJson("GET", "/api/partners", 200, R"(["Zé das Sucatas",{"nome":"Ana Sócia"}])");
        m_h->fx.server.on("POST", "/api/partners", [this](const test::RecordedRequest& r) {
            // The register grows by the new name.
            const Json body = parseJson(r.body);
            m_h->fx.server.onJson("GET", "/api/partners", 200,
                                  QByteArray(R"(["Zé das Sucatas",")") +
                                      QByteArray::fromStdString(body["nome"].get<std::string>()) + "\"]");
            return test::FakeResponse::json(201, "{}");
        });
        // Answers per material and price type: 10 is bought at 30 and sold at 36, 11 bought at 6
        // and sold at 5. Any other material gets zeros, which stand for a table without a price,
        // so the operator has to type them.
        m_h->fx.server.on("GET", "/api/price-tables/resolve", [](const test::RecordedRequest& r) {
            const QString material = r.query.queryItemValue(QStringLiteral("material_id"));
            const bool sale = r.query.queryItemValue(QStringLiteral("price_type")) == QLatin1String("sale");
            if (material == QLatin1String("10"))
                return test::FakeResponse::json(200,
                                                sale ? R"({"salePrice":36})" : R"({"purchasePrice":30})");
            if (material == QLatin1String("11"))
                return test::FakeResponse::json(200, sale ? R"({"salePrice":5})" : R"({"purchasePrice":6})");
            return test::FakeResponse::json(200, R"({"salePrice":0,"purchasePrice":0})");
        });
        m_postStatus = 201;
        m_holdPosts = false;
        m_h->fx.server.on("POST", "/api/partner-transactions", [this](const test::RecordedRequest&) {
            test::FakeResponse r =
                test::FakeResponse::json(m_postStatus, R"({"orderNumber":61,"authCode":"61"})");
            // A held reply stays at the server until releaseHeld(), which keeps a submission in
            // flight for as long as a test needs.
            r.held = m_holdPosts;
            return r;
        });
        m_h->fx.server.onJson("GET", "/api/orders/61", 200,
                              R"({"numero_pedido":61,"codigo_autenticacao":"61","socio":"Zé das Sucatas"})");
        // Nothing answers at this address, so company data cannot come from a real server.
        vk::test::pointCompanyPreferencesAt(test::closedAddress());
        PreferenceStore::resetForTests();
        ScannerEnterGuard::instance().resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        // The sink has to exist before configure() below asks it for its port.
        m_printer = std::make_unique<test::PrinterSink>();
        m_messages.clear();
        configure();
    }
    // Order matters here: open dialogs are ended first, so that tasks waiting on them can finish;
    // then pending tasks are waited for with the fake clock; only then do the window, the clock,
    // the printer and the harness go. After a failed check a dialog may well still be open.
    void cleanup() {
        // done() is used because a dialog may refuse close(), as the expense dialog does.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        ScannerEnterGuard::instance().resetForTests();
        test::PartnerTabDriver::settle();
        (void)test::waitPaced([&] { return m_h->controller->pendingTasks() == 0; }, *m_clock);
        // The wait's result is ignored, so the teardown goes on even when a task has not finished
        // in time.
        m_window.reset();
        // Deferred deletions are carried out now, while the clock and the harness that the widgets
        // may still use exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(0);
        m_clock.reset();
        m_printer.reset();
        m_h.reset();
        vk::test::pointCompanyPreferencesAt(QString());
        // The theme and the preferences are shared by the whole process, so they are put back for
        // the next test class.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        SalesMobileSpecialPreferences::resetForTests();
        CouponPreferences::resetForTests();
        CompanyPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    // The partner registered from the picker, two lines typed with the table's prices and
    // over them, one edited and one removed, the share typed and slid, an expense added and
    // edited: every figure of the card follows.
    void anOperatorBuildsAPartnerOperation_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    // One long session in which each step builds on the last: partner, lines, share, expenses,
    // edit, removal. The figures asserted late depend on the values typed early, so a change to
    // one step moves the sums below it.
    void anOperatorBuildsAPartnerOperation() {
        namespace d = test_partner_section_detail;
        QFETCH(QString, which);
        test::ScopedAppLook kept;
        look(which);
        build();
        PartnerFormMobile* form = m_tab->form();
        QCOMPARE(form->titleLabel()->text(), QStringLiteral("Adicionar item de sociedade"));
        // With no line and no partner there is nothing to finalize.
        QVERIFY(!form->buttons()->operationRow()->finalizeButton()->isEnabled());
        QVERIFY(test::findWidgetByText(m_tab, QStringLiteral("Nenhum item de sociedade cadastrado.")));
        QVERIFY(test::findWidgetByText(m_tab, QStringLiteral("Nenhuma despesa adicional cadastrada.")));
        QCOMPARE(m_tab->summary()->fields().counterpartyText, QStringLiteral("Não selecionado"));
        QCOMPARE(m_tab->summary()->fields().orderText, QStringLiteral("61"));
        QCOMPARE(m_tab->shareLabel()->text(), QStringLiteral("Participação do sócio: 50,0%"));
        QCOMPARE(m_tab->shareField()->text(), QStringLiteral("50,0"));
        test::grabToPng(m_window.get(), QStringLiteral("socio_aba_vazia_") + which);

        // The partner is not in the register: "Cadastrar sócio" from the picker.
        QTest::mouseClick(form->buttons()->partnerRow()->selectButton(), Qt::LeftButton);
        SelectionDialog* picker = nullptr;
        QVERIFY(test::waitFor([&] { return (picker = test::openDialog<SelectionDialog>()) != nullptr; }));
        test::PartnerTabDriver::settle();
        QCOMPARE(picker->windowTitle(), QStringLiteral("Selecionar sócio"));
        // The labels keep the order of the server's answer.
        QCOMPARE(picker->controller().state().labels, (QStringList{"Zé das Sucatas", "Ana Sócia"}));
        QVERIFY(picker->createButton());
        // Only the end is compared, as the button's text may begin with something else.
        QVERIFY(picker->createButton()->text().endsWith(QStringLiteral("Cadastrar sócio")));
        test::grabToPng(picker, QStringLiteral("socio_seletor_") + which);
        QTest::mouseClick(picker->createButton(), Qt::LeftButton);
        QuickPartnerRegisterDialog* quick = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (quick = test::openDialog<QuickPartnerRegisterDialog>()) != nullptr; }));
        QVERIFY(test::waitFor([&] { return quick->nameField()->hasFocus(); }));
        test::typeText(quick->nameField(), QStringLiteral("  Sucataria Irmãos  "));
        QTest::mouseClick(quick->saveButton(), Qt::LeftButton);
        // Saving in the small dialog is enough: the new partner becomes the selected one and the
        // picker closes without another click.
        QVERIFY(test::waitFor([&] { return m_h->state().selectedPartner.has_value(); }));
        QCOMPARE(*m_h->state().selectedPartner, QStringLiteral("Sucataria Irmãos"));
        QVERIFY(test::waitFor([&] { return !test::openDialog<SelectionDialog>(); }));
        // Exactly one request, with the blanks around the typed name removed.
        QCOMPARE(m_h->fx.server.requestsTo("POST", "/api/partners").size(), 1);
        QVERIFY(parseJson(m_h->fx.server.requestsTo("POST", "/api/partners")[0].body)["nome"] ==
                Json("Sucataria Irmãos"));
        // The desk is read again after a pick.
        QVERIFY(test::waitFor([&] { return m_h->requests("GET", "/api/orders/next-number") >= 2; }));
        // The reload has to be over before lines are typed, or it could still change the desk
        // under them.
        QVERIFY(test::waitFor([&] { return m_h->controller->pendingTasks() == 0; }));
        QCOMPARE(m_tab->summary()->fields().counterpartyText, QStringLiteral("Sucataria Irmãos"));
        // Two dialogs have held the activation, so the window is activated again before keys are
        // sent to it.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));

        // Cobre at the table's prices; Ferro's table has none, so the operator types them.
        m_driver.typeLine(QStringLiteral("COB"), QStringLiteral("100"), QString(), QString());
        QCOMPARE(lines().size(), 1);
        QCOMPARE(lines()[0].material, QStringLiteral("Cobre"));
        QCOMPARE(lines()[0].purchaseUnitPrice, 30.0);
        QCOMPARE(lines()[0].saleUnitPrice, 36.0);
        // After a save the focus is back on an empty material field, ready for the next line.
        QCOMPARE(QApplication::focusWidget(), form->materialField());
        QCOMPARE(form->materialField()->text(), QString());
        // Read before the Ferro line is typed, so the count covers Cobre alone: one request for
        // the purchase price, then one for the sale price.
        const auto asked = m_h->fx.server.requestsTo("GET", "/api/price-tables/resolve");
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].query.queryItemValue("price_type"), QStringLiteral("purchase"));
        QCOMPARE(asked[1].query.queryItemValue("price_type"), QStringLiteral("sale"));
        QCOMPARE(asked[0].query.queryItemValue("table", QUrl::FullyDecoded), QStringLiteral("Padrão"));
        // The typed prices take the place of the zeros that the table gives for Ferro.
        m_driver.typeLine(QStringLiteral("FER"), QStringLiteral("50"), QStringLiteral("0,80"),
                          QStringLiteral("1,10"));
        QCOMPARE(lines().size(), 2);
        QCOMPARE(lines()[1].material, QStringLiteral("Ferro"));
        QCOMPARE(lines()[1].purchaseUnitPrice, 0.8);
        QCOMPARE(lines()[1].saleUnitPrice, 1.1);
        QCOMPARE(form->lineCountLabel()->text(), QStringLiteral("Total de itens: 2"));
        QCOMPARE(form->quantityTotalLabel()->text(), QStringLiteral("Total de materiais: 150,00 KG"));
        // Profit and not turnover: 100 × (36 − 30) = 600 for Cobre and 50 × (1.10 − 0.80) = 15 for
        // Ferro.
        QCOMPARE(m_tab->summary()->fields().totalText, d::partnerMoney(600 + 15));
        const std::vector<LineRowData>& rows = m_tab->linesTable()->rows();
        QCOMPARE(rows.size(), size_t(2));
        QCOMPARE(rows[0].quantityText, QStringLiteral("100,00 KG"));
        QCOMPARE(rows[0].unitPriceText, QStringLiteral("Compra: ") + d::partnerMoney(30) +
                                            QStringLiteral(" | Venda: ") + d::partnerMoney(36));
        QCOMPARE(rows[0].totalText, d::partnerMoney(600));
        // Half of the gross 615 to the partner, no expenses: Cobre carries 600/615 of it.
        QCOMPARE(rows[0].profitText, QStringLiteral("Custo efetivo: ") + d::partnerMoney(3000 + 300));
        QCOMPARE(LineRow::textsFor(rows[0], false).profit,
                 QStringLiteral("Custo efetivo: ") + d::partnerMoney(3000 + 300));
        QVERIFY(form->buttons()->operationRow()->finalizeButton()->isEnabled());

        // The share: typed with Enter, then one step of the slider by key.
        m_tab->shareField()->setFocus();
        m_tab->shareField()->selectAll();
        typeAt(m_tab->shareField(), QStringLiteral("40"));
        QTest::keyClick(m_tab->shareField(), Qt::Key_Return);
        QCOMPARE(m_h->state().partnerShare, 0.4);
        QCOMPARE(m_tab->shareLabel()->text(), QStringLiteral("Participação do sócio: 40,0%"));
        // The slider counts whole percent while the state holds a fraction: 40 here is 0.4 there,
        // and one key step is 0.01.
        QCOMPARE(m_tab->shareSlider()->value(), 40);
        m_tab->shareSlider()->setFocus();
        QTest::keyClick(m_tab->shareSlider(), Qt::Key_Right);
        QCOMPARE(m_h->state().partnerShare, 0.41);
        QCOMPARE(m_tab->shareField()->text(), QStringLiteral("41,0"));
        // Back to 40 %, the share that the later sums are worked out with.
        QTest::keyClick(m_tab->shareSlider(), Qt::Key_Left);
        QCOMPARE(m_h->state().partnerShare, 0.4);

        // An expense: refused while blank, then a fuel one; then edited in place.
        QTest::mouseClick(m_tab->addExpenseButton(), Qt::LeftButton);
        PartnerExpenseDialog* expense = waitExpenseDialog();
        QVERIFY(expense);
        QCOMPARE(expense->windowTitle(), QStringLiteral("Adicionar despesa"));
        QCOMPARE(expense->typeBox()->currentText(), QStringLiteral("Combustível"));
        // The description is blank as well; the dialog has one message for both faults.
        test::typeText(expense->valueField(), QStringLiteral("0"));
        QTest::mouseClick(expense->saveButton(), Qt::LeftButton);
        QVERIFY(expense->isVisible());
        QCOMPARE(expense->errorLabel()->text(), QStringLiteral("Informe descrição e valor maior que zero."));
        test::typeText(expense->descriptionField(), QStringLiteral("Diesel ida e volta"));
        // Replaced, because the refused "0" is still in the field.
        test::replaceText(expense->valueField(), QStringLiteral("120,50"));
        test::grabToPng(expense, QStringLiteral("socio_despesa_") + which);
        QTest::mouseClick(expense->saveButton(), Qt::LeftButton);
        // The dialog hands its entry back to a waiting task, so the list is polled and not read
        // right after the click.
        QVERIFY(test::waitFor([&] { return m_tab->controller().state().expenses.size() == 1; }));
        test::PartnerTabDriver::settle();
        QCOMPARE(d::expenseTitles(m_tab->expenseList()),
                 QStringList{QStringLiteral("Combustível · Diesel ida e volta")});
        QCOMPARE(chip(QStringLiteral("Total despesas")),
                 QStringLiteral("Total despesas: ") + d::partnerMoney(120.5));
        // A new expense's id is the moment it is saved.
        m_clock->advance(1000);
        QTest::mouseClick(m_tab->addExpenseButton(), Qt::LeftButton);
        expense = waitExpenseDialog();
        QVERIFY(expense);
        expense->typeBox()->setCurrentIndex(3);  // "Pedágio"
        test::typeText(expense->descriptionField(), QStringLiteral("BR-116"));
        test::typeText(expense->valueField(), QStringLiteral("14,50"));
        QTest::mouseClick(expense->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return m_tab->controller().state().expenses.size() == 2; }));
        test::PartnerTabDriver::settle();
        // Fetched anew each time: adding an expense may rebuild the rows, so a button kept from
        // before could be gone.
        QToolButton* editFirst =
            d::expenseButton<QToolButton>(m_tab->expenseList(), QStringLiteral("editPartnerExpense"), 0);
        QVERIFY(editFirst);
        QCOMPARE(editFirst->toolTip(), QStringLiteral("Editar despesa"));
        QTest::mouseClick(editFirst, Qt::LeftButton);
        expense = waitExpenseDialog();
        QVERIFY(expense);
        QCOMPARE(expense->windowTitle(), QStringLiteral("Editar despesa"));
        QCOMPARE(expense->valueField()->text(), QStringLiteral("120,50"));
        test::replaceText(expense->valueField(), QStringLiteral("115,50"));
        QTest::mouseClick(expense->saveButton(), Qt::LeftButton);
        // value(0) gives a default entry when the list is empty, so the polling cannot read out of
        // range.
        QVERIFY(test::waitFor([&] { return m_tab->controller().state().expenses.value(0).amount == 115.5; }));
        test::PartnerTabDriver::settle();
        // The edited expense keeps the first place; it is not removed and added at the end.
        QCOMPARE(d::expenseTitles(m_tab->expenseList()),
                 (QStringList{"Combustível · Diesel ida e volta", "Pedágio · BR-116"}));
        // Both rows show whole, without scrolling.
        QVERIFY(m_tab->expenseList()->parentWidget()->height() >= m_tab->expenseList()->sizeHint().height());
        QVERIFY(m_tab->expenseList()->sizeHint().height() > 60);
        // Gross 615, expenses 130, net 485; 40 % to the partner.
        QCOMPARE(chip(QStringLiteral("Total compra")),
                 QStringLiteral("Total compra: ") + d::partnerMoney(3040));
        QCOMPARE(chip(QStringLiteral("Total venda")),
                 QStringLiteral("Total venda: ") + d::partnerMoney(3655));
        QCOMPARE(chip(QStringLiteral("Lucro bruto")), QStringLiteral("Lucro bruto: ") + d::partnerMoney(615));
        QCOMPARE(chip(QStringLiteral("Lucro líquido")),
                 QStringLiteral("Lucro líquido: ") + d::partnerMoney(485));
        QCOMPARE(chip(QStringLiteral("Valor do sócio")),
                 QStringLiteral("Valor do sócio: ") + d::partnerMoney(194));
        // What the partner does not get: 485 − 194 = 291.
        QCOMPARE(chip(QStringLiteral("Valor da empresa")),
                 QStringLiteral("Valor da empresa: ") + d::partnerMoney(291));
        // The materials' final cost takes in the expenses and the partner's part but not the
        // company's: 3040 + 130 + 194 = 3364.
        QCOMPARE(chip(QStringLiteral("Custo final materiais")),
                 QStringLiteral("Custo final materiais: ") + d::partnerMoney(3040 + 130 + 194));
        test::grabToPng(m_window.get(), QStringLiteral("socio_aba_simulacao_") + which);
        QVERIFY2(test::lowContrastTexts(m_tab).isEmpty(),
                 qPrintable(test::lowContrastTexts(m_tab).join("\n")));
        // Looks for labels with a money amount that is cut short; the message lists them if there
        // are any.
        QVERIFY2(test::cutLabels(m_tab, QStringLiteral("R$")).isEmpty(),
                 qPrintable(test::cutLabels(m_tab, QStringLiteral("R$")).join("\n")));
        // Removing takes it out at once.
        QTest::mouseClick(
            d::expenseButton<QToolButton>(m_tab->expenseList(), QStringLiteral("removePartnerExpense"), 1),
            Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return m_tab->controller().state().expenses.size() == 1; }));

        // The Ferro line edited: the form holds it, its row is marked, saving keeps its place.
        clickRowAction(1, LineAction::edit);
        // A line is loaded into the form only after this question is answered.
        QVERIFY(d::answer(QStringLiteral("Editar")));
        QCOMPARE(form->titleLabel()->text(), QStringLiteral("Editar item de sociedade"));
        QVERIFY(m_tab->linesTable()->rows()[1].isBeingEdited);
        QCOMPARE(form->materialField()->text(), QStringLiteral("Ferro"));
        // The numbers come back in the form's own notation, with a comma and two decimals, so that
        // saving can parse them again.
        QCOMPARE(form->quantityField()->text(), QStringLiteral("50,00"));
        QCOMPARE(form->purchaseValueField()->text(), QStringLiteral("0,80"));
        QCOMPARE(form->saleValueField()->text(), QStringLiteral("1,10"));
        test::grabToPng(m_window.get(), QStringLiteral("socio_aba_editando_") + which);
        QLineEdit* quantity = form->quantityField();
        quantity->setFocus();
        quantity->selectAll();
        typeAt(quantity, QStringLiteral("60"));
        // Enter goes from field to field: quantity, purchase value, then sale value, where it
        // saves the line.
        enter(quantity);
        enter(form->purchaseValueField());
        m_clock->advance(1000);
        enter(form->saleValueField());
        test::PartnerTabDriver::settle();
        QCOMPARE(lines().size(), 2);
        // Still at index 1, so the edit replaced the line and did not append a new one.
        QCOMPARE(lines()[1].material, QStringLiteral("Ferro"));
        QCOMPARE(lines()[1].quantity, 60.0);
        QCOMPARE(form->titleLabel()->text(), QStringLiteral("Adicionar item de sociedade"));
        // The mark goes together with the title's change back to adding.
        QVERIFY(!m_tab->linesTable()->rows()[1].isBeingEdited);

        // The Cobre line removed after the question.
        clickRowAction(0, LineAction::remove);
        QVERIFY(d::answer(QStringLiteral("Excluir")));
        QCOMPARE(lines().size(), 1);
        QCOMPARE(lines()[0].material, QStringLiteral("Ferro"));
        // The expense and the share stay through the line edits.
        QCOMPARE(m_tab->controller().state().expenses.size(), 1);
        QCOMPARE(m_h->state().partnerShare, 0.4);
    }

    // Finalizing from "Finalizar operacao" to the message, for each receipt action and failure;
    // the lines, partner, share and expenses stay on a failure, and go after a stored operation.
    void finalizeOutcomes_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("printerUp");
        QTest::addColumn<int>("receipt");  // wheel index; -1 cancels; -2 never asked
        QTest::addColumn<QStringList>("messages");
        const QString ok = QStringLiteral("Operação com sócio registrada (pedido 61).");
        // The printed row expects one message with the receipt's outcome joined to the success
        // text.
        QTest::newRow("printed") << 201 << true << 1
                                 << QStringList{ok + QStringLiteral(" Comprovante enviado para impressão.")};
        // Here the printing failure comes first as a message of its own, then the plain success:
        // the operation is stored whether or not it prints.
        QTest::newRow("print fails") << 201 << false << 1
                                     << QStringList{QStringLiteral("Falha ao imprimir comprovante."), ok};
        QTest::newRow("previewed") << 201 << true << 0
                                   << QStringList{
                                          ok + QStringLiteral(" Comprovante disponível para visualização.")};
        QTest::newRow("no receipt") << 201 << true << 2 << QStringList{ok};
        QTest::newRow("choice cancelled") << 201 << true << -1 << QStringList{ok};
        // No receipt is offered for an operation that was not stored, hence -2.
        QTest::newRow("the server fails")
            << 500 << true << -2
            << QStringList{QStringLiteral(
                   "Falha ao registrar a operação com sócio. Verifique os dados e tente novamente.")};
    }
    // One body for all rows: receipt decides which dialogs are answered, status what must be left
    // on the desk afterwards.
    void finalizeOutcomes() {
        namespace d = test_partner_section_detail;
        QFETCH(int, status);
        QFETCH(bool, printerUp);
        QFETCH(int, receipt);
        QFETCH(QStringList, messages);
        m_postStatus = status;
        // Repeated with the row's printer state before build(), replacing what init() wrote.
        configure(printerUp);
        build();
        prepareOperation();
        QPushButton* finalize = m_tab->form()->buttons()->operationRow()->finalizeButton();
        QVERIFY(finalize->isEnabled());
        QTest::mouseClick(finalize, Qt::LeftButton);
        // Checked right after the click, with no wait: the lock has to be set before the first
        // reply, or a change could slip in while the operation is being sent.
        QVERIFY(m_tab->controller().state().submitting);
        QVERIFY(!m_tab->addExpenseButton()->isEnabled());
        QVERIFY(!m_tab->shareSlider()->isEnabled());
        QVERIFY(!finalize->isEnabled());
        // For -2 no choice appears, so waiting for one would fail the row; -1 does open it and
        // cancels.
        if (receipt >= -1) m_driver.chooseReceipt(receipt);
        if (receipt == 0) {
            PdfPreviewScreen* preview = nullptr;
            // The fake clock is passed in, because the steps up to the preview can depend on time
            // that would not move by itself.
            QVERIFY(test::waitPaced(
                [&] { return (preview = test::openDialog<PdfPreviewScreen>()) != nullptr; }, *m_clock));
            QCOMPARE(preview->title(), QStringLiteral("Comprovante - Pedido 61"));
            QVERIFY(preview->formatMenuButton()->isVisible());
            QVERIFY(preview->templateMenuButton()->isVisible());
            QCOMPARE(preview->format(), std::optional<CouponFormat>(CouponFormat::mm80));
            // The receipt read back from its PDF: the division that was sent in its footer.
            QVERIFY(test::waitFor([preview] { return preview->view()->isReady(); }));
            const QString text = test::pdfText(preview->view()->pdf());
            // The amounts of prepareOperation(): 258 for the company and 172 for the partner.
            QVERIFY2(text.contains(QStringLiteral("Lucro empresa: ") + d::partnerMoney(258)),
                     qPrintable(text));
            QVERIFY2(text.contains(d::partnerMoney(172)), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("Zé das Sucatas")), qPrintable(text));
            test::grabToPng(preview, QStringLiteral("socio_comprovante_previa"));
            QTest::mouseClick(preview->closeButton(), Qt::LeftButton);
        }
        QVERIFY2(test::waitPaced([&] { return !m_tab->controller().state().submitting; }, *m_clock),
                 qPrintable(m_messages.join(QLatin1Char('|'))));
        // Compared as a whole, so a missing, additional or reordered message fails.
        QCOMPARE(m_messages, messages);
        // One flag serves the checks below: a stored operation empties the desk, a failed one
        // leaves it for another try.
        const bool stored = status < 300;
        QCOMPARE(lines().isEmpty(), stored);
        QCOMPARE(m_h->state().selectedPartner.has_value(), !stored);
        // The default share is one half; 0.4 is what prepareOperation() had set.
        QCOMPARE(m_h->state().partnerShare, stored ? 0.5 : 0.4);
        QCOMPARE(m_tab->controller().state().expenses.isEmpty(), stored);
        // The button can be used again only after a failure, since the lines and the partner are
        // then still there. After a stored operation it stays off because the desk is empty.
        QVERIFY(test::waitFor([&] {
            return m_tab->form()->buttons()->operationRow()->finalizeButton()->isEnabled() == !stored;
        }));
        QVERIFY(m_tab->addExpenseButton()->isEnabled());
        if (receipt == 1 && printerUp) {
            // The bytes are read only once the sender has closed the connection; earlier the
            // receipt could be incomplete.
            QVERIFY(m_printer->waitForClosedBySender(1));
            const test::EscPosDocument printed = test::readEscPos(m_printer->received());
            QVERIFY(printed.indexOfText(QStringLiteral("Cobre")) >= 0);
        }
    }

    // A second press while the server has not answered sends nothing more.
    void aSecondFinalizeWhileOneRunsIsIgnored() {
        // Set before the click, because the handler copies the flag into the reply when the
        // request arrives.
        m_holdPosts = true;
        build();
        prepareOperation();
        QPushButton* finalize = m_tab->form()->buttons()->operationRow()->finalizeButton();
        QTest::mouseClick(finalize, Qt::LeftButton);
        // From here on the first request is known to be at the server and unanswered.
        QVERIFY(test::waitFor([&] { return m_h->fx.server.heldCount() == 1; }));
        finalize->setEnabled(true);  // even a button that did not grey out
        QTest::mouseClick(finalize, Qt::LeftButton);
        // Calls the action directly, without the button. It has to come back while the first reply
        // is still held, so the test would hang here if the second call waited for the first.
        await(m_tab->finalizePartner());
        test::PartnerTabDriver::settle();
        QCOMPARE(m_h->requests("POST", "/api/partner-transactions"), 1);
        // The first operation now runs on to its receipt question, and its single message shows
        // that the ignored presses left nothing behind.
        m_h->fx.server.releaseHeld(0);
        m_driver.chooseReceipt(2);
        QVERIFY(test::waitPaced([&] { return !m_tab->controller().state().submitting; }, *m_clock));
        QCOMPARE(m_messages, QStringList{QStringLiteral("Operação com sócio registrada (pedido 61).")});
    }

    // An edited operation whose old order cannot be deleted: stored, and the operator is told.
    void anEditWhoseOldOrderStaysIsReported() {
        // Only the deletion fails; the new operation's own request is still answered with 201.
        m_h->fx.server.onJson("DELETE", "/api/orders/55", 500, R"({"message":"bloqueado"})");
        build();
        // Prices, quantity and material come from the stored order itself. Number 55 is the old
        // order, while the operation saved from it gets 61.
        const JsonObject order(parseJson(
            R"({"header":{"orderNumber":"55","socio":"Zé das Sucatas","timestamp":"2024-05-01 10:00:00"},)"
            R"("items":[{"material":"Cobre","material_id":10,"quantity":3,"purchaseUnitPrice":30,"saleUnitPrice":36}]})"));
        QVERIFY(await(m_h->controller->loadOrderForEditing(QStringLiteral("55"), order)));
        test::drainQueued();
        // Without this state the finalizing below would be an ordinary new operation with no old
        // order to delete.
        QVERIFY(m_h->controller->isEditingPartner());
        QTest::mouseClick(m_tab->form()->buttons()->operationRow()->finalizeButton(), Qt::LeftButton);
        m_driver.chooseReceipt(2);
        QVERIFY(test::waitPaced([&] { return !m_tab->controller().state().submitting; }, *m_clock));
        // One message with both parts, so the operator learns that the operation is stored and
        // that order 55 is still there.
        QCOMPARE(m_messages,
                 QStringList{QStringLiteral("Operação com sócio registrada (pedido 61). Operação gravada, "
                                            "mas o pedido anterior 55 não pôde ser excluído.")});
        // The failed deletion is not tried again.
        QCOMPARE(m_h->requests("DELETE", "/api/orders/55"), 1);
        // Editing ends in spite of the failure; were it still on, another finalize would store the
        // same operation twice.
        QVERIFY(!m_h->controller->isEditingPartner());
    }

    // "Cancelar" asks first; "Não" keeps everything, "Sim" clears the desk and the expenses.
    void cancelAsksFirst() {
        namespace d = test_partner_section_detail;
        build();
        prepareOperation();
        QTest::mouseClick(m_tab->form()->buttons()->operationRow()->cancelButton(), Qt::LeftButton);
        // The dialog is examined before it is answered; d::answer() then finds it again by its
        // button.
        VarkenDialog* ask = nullptr;
        QVERIFY(test::waitFor([&] { return (ask = test::openDialog<VarkenDialog>()) != nullptr; }));
        QCOMPARE(ask->titleLabel()->text(), QStringLiteral("Confirmar cancelamento"));
        QCOMPARE(ask->messageLabel()->text(), QStringLiteral("Deseja cancelar e limpar todos os campos?"));
        QCOMPARE(ask->options().type, VarkenDialogType::danger);
        QVERIFY(d::answer(QStringLiteral("Não")));
        // Nothing has changed yet, neither in the trading controller's lines nor in the tab's
        // expenses.
        QCOMPARE(lines().size(), 2);
        QCOMPARE(m_tab->controller().state().expenses.size(), 1);
        QTest::mouseClick(m_tab->form()->buttons()->operationRow()->cancelButton(), Qt::LeftButton);
        QVERIFY(d::answer(QStringLiteral("Sim")));
        // The list must hold this message alone, which also shows that answering "Não" reported
        // nothing.
        QVERIFY(
            test::waitFor([&] { return m_messages == QStringList{QStringLiteral("Operação cancelada.")}; }));
        QVERIFY(lines().isEmpty());
        QVERIFY(!m_h->state().selectedPartner);
        // The share returns to its default instead of keeping the 0.4 of the cancelled operation.
        QCOMPARE(m_h->state().partnerShare, 0.5);
        QVERIFY(m_tab->controller().state().expenses.isEmpty());
        // Looks at the visible rows as well as the state, so a row left on screen fails.
        QCOMPARE(d::expenseTitles(m_tab->expenseList()), QStringList());
        QVERIFY(test::findWidgetByText(m_tab, QStringLiteral("Nenhuma despesa adicional cadastrada.")));
    }

    // What the form refuses: empty fields with their messages, a material not in the list (the
    // form is emptied all the same), and a scanner's Enter in the sale value.
    void badLines() {
        build();
        PartnerFormMobile* form = m_tab->form();
        // Pressed with all four fields empty: the messages come together, not one at a time.
        QTest::mouseClick(form->buttons()->operationRow()->addButton(), Qt::LeftButton);
        QCOMPARE(form->materialDecoration()->validationMessage(),
                 std::optional<QString>(QStringLiteral("Informe um valor")));
        QCOMPARE(form->quantityInput()->decoration()->validationMessage(),
                 std::optional<QString>(QStringLiteral("Informe a quantidade")));
        QCOMPARE(form->purchaseValueDecoration()->validationMessage(),
                 std::optional<QString>(QStringLiteral("Informe o valor de compra")));
        QCOMPARE(form->saleValueDecoration()->validationMessage(),
                 std::optional<QString>(QStringLiteral("Informe o valor de venda")));
        test::grabToPng(m_window.get(), QStringLiteral("socio_form_recusado"));
        QVERIFY(lines().isEmpty());

        QLineEdit* material = form->materialField();
        material->setFocus();
        // "Zinco" is typed in full but names no material of the list.
        typeAt(material, QStringLiteral("Zinco"));
        typeAt(form->quantityField(), QStringLiteral("0"));
        typeAt(form->purchaseValueField(), QStringLiteral("2"));
        typeAt(form->saleValueField(), QStringLiteral("3"));
        QTest::mouseClick(form->buttons()->operationRow()->addButton(), Qt::LeftButton);
        // value(0) is an empty string until the message arrives, so the condition can be polled
        // from the start.
        QVERIFY(test::waitFor([&] {
            return m_messages.value(0) ==
                   QLatin1String("Selecione um material valido da lista antes de salvar.");
        }));
        QVERIFY(lines().isEmpty());
        QCOMPARE(material->text(), QString());
        QCOMPARE(form->saleValueField()->text(), QString());
        // The message left by the first refusal is gone too.
        QVERIFY(!form->materialDecoration()->validationMessage());

        // A scanner's burst and Enter in the sale value saves nothing; a person's Enter does.
        m_driver.typeLine(QStringLiteral("ALU"), QStringLiteral("2"), QString(), QString());
        QCOMPARE(lines().size(), 1);
        material->setFocus();
        typeAt(material, QStringLiteral("COB"));
        enter(material);
        // The table's price arrives after the material is chosen. It is waited for, because a late
        // answer could overwrite what the burst types into this field.
        QVERIFY(test::waitFor([&] { return form->saleValueField()->text() == QLatin1String("36,00"); }));
        typeAt(form->quantityField(), QStringLiteral("5"));
        form->saleValueField()->setFocus();
        form->saleValueField()->selectAll();
        // Thirteen digits 8 ms apart, with Enter straight after them and no pause: the timing of a
        // scanner.
        test::typeAtPace(form->saleValueField(), QStringLiteral("7891234567895"), *m_clock, 8);
        QTest::keyClick(form->saleValueField(), Qt::Key_Return);
        test::PartnerTabDriver::settle();
        // Still only the Alumínio line from above.
        QCOMPARE(lines().size(), 1);
        // At 1366 pixels the four fields share one row.
        QVERIFY(!form->fieldsOnTwoRows());
    }

    // On a 1024-pixel window the four fields take two rows; every money value and button
    // still shows whole, in both looks.
    void aNarrowWindow_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void aNarrowWindow() {
        QFETCH(QString, which);
        test::ScopedAppLook kept;
        look(which);
        // Built narrow from the start, so the first layout already has to choose two rows.
        build(1024, 768);
        prepareOperation();
        QVERIFY(test::waitFor([&] { return m_tab->form()->fieldsOnTwoRows(); }));
        // Both positions are mapped to the tab, since y() alone is relative to each field's own
        // parent.
        QVERIFY(m_tab->form()->quantityField()->mapTo(m_tab, QPoint()).y() <
                m_tab->form()->purchaseValueField()->mapTo(m_tab, QPoint()).y());
        test::grabToPng(m_window.get(), QStringLiteral("socio_aba_1024_") + which);
        QVERIFY2(test::unreachableButtons(m_tab).isEmpty(),
                 qPrintable(test::unreachableButtons(m_tab).join("\n")));
        QVERIFY2(test::lowContrastTexts(m_tab).isEmpty(),
                 qPrintable(test::lowContrastTexts(m_tab).join("\n")));
        // Widening the same window must bring the fields back into one row, so the choice has to
        // follow each resize and not only the first layout.
        m_window->resize(1920, 1080);
        QVERIFY(test::waitFor([&] { return !m_tab->form()->fieldsOnTwoRows(); }));
        test::grabToPng(m_window.get(), QStringLiteral("socio_aba_1920_") + which);
        // The other look recolours the chips on the look's own surface.
        look(which == QLatin1String("dark") ? QStringLiteral("light") : QStringLiteral("dark"));
        // The restyling has to be finished before the style sheet is read.
        test::PartnerTabDriver::settle();
        // The colour is taken from the tab's current theme, after the switch, so a chip still
        // carrying the first look's surface colour fails.
        QVERIFY2(m_tab->metricChip(QStringLiteral("Total compra"))
                     ->styleSheet()
                     .contains(themeOf(m_tab).colors.surfaceContainerHighest.name()),
                 qPrintable(m_tab->metricChip(QStringLiteral("Total compra"))->styleSheet()));
    }
};

// The class is defined in a .cpp, so its moc output has to be included below it.
VK_TEST_CLASS(PartnerSectionTest)
#include "test_partner_section.moc"
