/*
 * Plays a purchase through the real tab and dialogs and checks both ends of it: the order posted
 * to a fake server and the bytes that reach a printer sink on loopback. `init` prepares the canned
 * answers, the config file and the preferences, but leaves the window to `build`, which a test
 * calls itself once it has changed the theme or preferences it needs. The scenarios share the
 * clock, the printer and the tab through members, and drive the tab with the mouse, with keys
 * alone, or with the server's answer lost. Waits look at controller state, since the lines, the
 * receipt and the final message come at different moments.
 */
#include "core/config/local_app_config_store.h"
#include "core/config/ui_visibility_preferences.h"
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/view/purchase_finalize_flow.h"
#include "presentation/features/sales/view/purchase_form_mobile.h"
#include "presentation/features/sales/view/purchase_payee_mount.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/widgets/finalize_purchase_dialog.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/widgets/finalize_checklist_dialog.h"
#include "presentation/widgets/selection_dialog.h"
#include "presentation/widgets/wheel_selector.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/company_server.h"
#include "support/escpos_reader.h"
#include "support/fake_clock.h"
#include "support/keyboard_checks.h"
#include "support/printer_sink.h"
#include "support/temp_home.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/features/sales/purchase_tab_driver.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/scanner_enter_guard.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace vk;
using vk::test::await;

namespace test_purchase_to_receipt_detail {

// Payee 5 is the one that client 7 names in its `pagamento_id` in `init`, and the posted order is
// checked for the same 5, so the three places have to change together.
const QByteArray kSupplierPayee =
    R"({"data":{"id":5,"nome_completo":"Ferro Velho Silva","cpf_cnpj":"11222333000181",
        "telefone":"41999998888",
        "pix_principal":{"id":51,"chave_pix":"11.222.333/0001-81","tipo_chave_pix":"cnpj"}}})";
// The number and the code come back in the success message, and 812 is also looked for on the
// receipt. They have to agree with the `/api/orders/812` routes and with `serveDesk(812)` in
// `init`.
const QByteArray kStored = R"({"orderNumber":812,"authCode":"Q7","total":0,"insertedItems":[]})";

using vk::test::openDialog;

using vk::test::openVarkenDialog;

// Handling one event can post another, so a single pass might stop half-way through a chain. No
// time is waited for here: whatever depends on the server or the printer needs `waitFor` or
// `waitPaced` instead.
void settle() {
    for (int i = 0; i < 8; ++i) QCoreApplication::processEvents();
}

}  // namespace test_purchase_to_receipt_detail

// A yard's purchase from the first typed line to the printed receipt: the tab, the supplier's
// payee, the checklist, "Finalizar compra", the register check and the submission against a
// fake company server, and the receipt on a network printer on loopback. Only the program's own
// parts run: every question is answered with real clicks on the real dialogs.
class PurchaseToReceiptTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_h;
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::PrinterSink> m_printer;
    std::unique_ptr<QWidget> m_window;
    // Not owned: the layout in `build` makes the tab a child of `m_window`, so the pointer dangles
    // once `cleanup` has reset the window, until the next `build` sets it.
    PurchaseSection* m_tab = nullptr;
    // Read by the order route at the moment a request arrives, so a test can switch from lost
    // answers to stored orders without registering the route again.
    bool m_dropOrders = false;
    // Made while the tab and the clock are still null and used after `init` and `build` have
    // filled them, so it must work on the members themselves and not on their first values. Its
    // declaration has to stay below theirs.
    test::PurchaseTabDriver m_driver{m_tab, m_clock};

    // Kept out of `init` so that a test can set the theme, the checklist or the receipt action
    // first and have the widgets created under those settings.
    void build() {
        m_window = std::make_unique<QWidget>();
        auto* column = new QVBoxLayout(m_window.get());
        column->setContentsMargins(0, 0, 0, 0);
        PurchaseSection::Services services;
        services.sales = m_h->controller.get();
        services.currentUser = [] { return test::signedInOperator(); };
        services.finalize = purchaseFinalizeHook();
        m_tab = new PurchaseSection(std::move(services));
        mountPurchasePayee(*m_tab);
        column->addWidget(m_tab);
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        // `init` and `cleanup` both reset the guard, so each window that is built has to attach it
        // again before any key is sent.
        ScannerEnterGuard::instance().ensureAttached();
        // The visibility preferences were reset in `init`, so this waits for the load that belongs
        // to this test. Going on earlier would let a click land while the tab may still change
        // what it shows.
        QVERIFY(test::waitFor([] { return UiVisibilityPreferences::isLoaded(); }));
        test_purchase_to_receipt_detail::settle();
    }

    // "Finalizar" on the open "Finalizar compra", then "Sim" on "Confirmar finalização".
    void finishDialog(FinalizePurchaseDialog* dialog) {
        namespace d = test_purchase_to_receipt_detail;
        QTest::mouseClick(dialog->finalizeButton(), Qt::LeftButton);
        VarkenDialog* confirm = nullptr;
        // The condition assigns and tests in one expression, so `confirm` is set exactly when the
        // wait succeeds. Looking it up by title tells it apart from other dialogs that are open at
        // the same time.
        QVERIFY(test::waitFor([&] {
            return (confirm = d::openVarkenDialog(QStringLiteral("Confirmar finalização"))) != nullptr;
        }));
        // As the operator sees it: the desk, the finalize dialog and the question over them.
        QTRY_VERIFY(confirm->isVisible());
        // The picture has the size of the desk's window, so whatever a dialog shows beyond the
        // window's edges is cut off.
        QImage screen(m_window->size(), QImage::Format_ARGB32);
        screen.fill(Qt::black);
        {
            // The inner block ends the painter before the image is saved below.
            QPainter painter(&screen);
            // Geometries of top-level windows are in screen coordinates, so the desk's corner is
            // subtracted. With the desk at 100,50 and a dialog at 300,200, the dialog is painted
            // at 200,150.
            const QPoint origin = m_window->geometry().topLeft();
            // Painted from back to front: each window covers what lies under it, so the order of
            // this list is the stacking order in the picture.
            for (QWidget* shown : {static_cast<QWidget*>(m_window.get()), static_cast<QWidget*>(dialog),
                                   static_cast<QWidget*>(confirm)})
                painter.drawPixmap(shown->geometry().topLeft() - origin, shown->grab());
        }
        // The file is written only when the variable names a folder; unset or blank, the picture
        // is composed and dropped, and the check below runs either way.
        if (const QString dir = qEnvironmentVariable("VK_SCREENSHOT_DIR").trimmed(); !dir.isEmpty())
            screen.save(dir + QStringLiteral("/finalize_confirmation_over_dialog.png"));
        // The question covers the finalize dialog's own buttons: no second row of them shows.
        const QRect buttons(dialog->finalizeButton()->mapToGlobal(QPoint(0, 0)),
                            dialog->finalizeButton()->size());
        // Only the centre of the finalize button is tested. A failure prints the question's
        // rectangle and then that point: `200,150 400x200 / 350,260` would pass, because 350 lies
        // in 200 to 599 and 260 in 150 to 349.
        QVERIFY2(confirm->geometry().contains(buttons.center()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4 / %5,%6")
                                .arg(confirm->geometry().x())
                                .arg(confirm->geometry().y())
                                .arg(confirm->geometry().width())
                                .arg(confirm->geometry().height())
                                .arg(buttons.center().x())
                                .arg(buttons.center().y())));
        // Returns right after the click, with the submission still to come, so callers wait for
        // its effects themselves.
        QTest::mouseClick(confirm->actionButton(QStringLiteral("Sim")), Qt::LeftButton);
    }
    // Returns null when no dialog appears in time, because `QVERIFY` can't be used in a function
    // that returns a value. The caller checks the pointer, which also ends the test at the right
    // place.
    FinalizePurchaseDialog* waitFinalizeDialog() {
        FinalizePurchaseDialog* dialog = nullptr;
        if (!test::waitFor([&] {
                return (dialog = test_purchase_to_receipt_detail::openDialog<FinalizePurchaseDialog>()) !=
                       nullptr;
            }))
            return nullptr;
        test_purchase_to_receipt_detail::settle();
        return dialog;
    }
    // Reads the message shown at the moment of the call. It serves as the failure text of several
    // waits too, since the message tells why a purchase was kept.
    QString snack() const { return vk::test::snackText(m_tab); }

  private Q_SLOTS:
    // The order matters: server routes first, then the printer and the config file that names its
    // port, then the resets that drop cached settings, and last the loads that read the file and
    // call the routes.
    void init() {
        namespace d = test_purchase_to_receipt_detail;
        m_h = std::make_unique<test::SalesHarness>();
        m_h->serveDesk(812);
        // Both prices are 0, so the amounts in the tests are the ones typed.
        m_h->fx.server.onJson("GET", "/api/price-tables/resolve", 200,
                              R"({"purchasePrice":0,"basePrice":0})");
        m_h->fx.server.onJson("GET", "/api/clients", 200, "[]");
        m_h->fx.server.onJson("GET", "/api/suppliers", 200, R"([{"name":"Ferro Velho Silva"}])");
        // Looking the supplier up by name yields client 7 and payee 5, which the posted order must
        // carry as `client_id` and `pagamento_id`.
        m_h->fx.server.onJson("GET", "/api/clients/Ferro Velho Silva", 200,
                              R"({"id":7,"nome":"Ferro Velho Silva","pagamento_id":5})");
        m_h->fx.server.onJson("GET", "/api/usuarios-pagamento/5", 200, d::kSupplierPayee);
        m_h->fx.server.onJson("GET", "/api/pix-cadastro-policy", 200, "{}");
        // The default answer to a purchase; the test of the lost answer puts its own handler on
        // this route.
        m_h->fx.server.onJson("POST", "/api/orders", 201, d::kStored);
        // The stored lines, which the photo upload after a purchase looks for.
        m_h->fx.server.onJson("GET", "/api/orders/812/details", 200,
                              R"([{"id":901,"material":"Cobre","material_id":10,"quantity":100}])");
        // After storing, the flow reads the order back under the number it was given, so the path,
        // the number and the code must match `kStored`.
        m_h->fx.server.onJson("GET", "/api/orders/812", 200,
                              R"({"numero_pedido":812,"codigo_autenticacao":"Q7",)"
                              R"("cliente":"Ferro Velho Silva","tipo":"compra"})");
        // The company logo is looked for on a closed local port, never on the network.
        vk::test::pointCompanyPreferencesAt(test::closedAddress());
        // The sink has to exist before the config text is built, because its port goes into it.
        m_printer = std::make_unique<test::PrinterSink>();
        const QByteArray config =
            QStringLiteral(R"({"coupon_escpos_host":"127.0.0.1","coupon_escpos_port":"%1",)"
                           R"("coupon_preferred_format":"mm80"})")
                .arg(m_printer->port())
                .toUtf8();
        // Written ahead of the resets below, so that the first load after them finds this file and
        // not the settings of an earlier test.
        test::writeFile(m_h->fx.home.file(QStringLiteral(".varkendal/config.json")), config);
        PreferenceStore::resetForTests();
        LocalAppConfigStore::resetForTests();
        UiVisibilityPreferences::resetForTests();
        CouponPreferences::resetForTests();
        CompanyPreferences::resetForTests();
        SalesMobileSpecialPreferences::resetForTests();
        ScannerEnterGuard::instance().resetForTests();
        m_clock = std::make_unique<test::FakeClock>();
        await(SalesMobileSpecialPreferences::ensureLoaded());
        // The tests type the quantity on the keyboard, so the input mode is fixed and not left to
        // a default.
        await(SalesMobileSpecialPreferences::setQuantityInputMode(SalesQuantityInputMode::manual));
        // On by default here; the keyboard test turns it off again before it builds its window.
        await(SalesMobileSpecialPreferences::setFinalizeChecklistEnabled(true));
        // The finalize dialog must open with this choice already made, which the first test checks
        // on the wheel. The test of the lost answer replaces it with `none`.
        await(CouponPreferences::setLastPurchaseReceiptAction(QStringLiteral("printReceipt")));
        await(m_h->controller->loadInitialData());
    }
    // Goes from the outside in: open dialogs are answered, running tasks finish, the window goes,
    // and only then the clock, the printer and the harness that its widgets were using.
    void cleanup() {
        ScannerEnterGuard::instance().resetForTests();
        // A test that stopped early can leave dialogs open with a flow waiting on them. Rejecting
        // them lets those flows end while the objects they use still exist.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Rejected);
        // Gives the flows a chance to react to the rejection before the pending tasks are counted.
        // The result of the wait is ignored, because the teardown has to go on in either case.
        test_purchase_to_receipt_detail::settle();
        (void)test::waitPaced([&] { return m_h->controller->pendingTasks() == 0; }, *m_clock);
        m_window.reset();
        // Objects given to `deleteLater` are destroyed now, while the controller in the harness is
        // still alive, and not in the middle of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTest::qWait(0);
        m_clock.reset();
        m_printer.reset();
        m_h.reset();
        vk::test::pointCompanyPreferencesAt(QString());
        // The theme belongs to the application and not to the window, so the dark row would
        // otherwise colour the tests that follow.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        // These stores outlive the test object's members; without the resets, settings read from
        // this test's home would be served to the next one.
        SalesMobileSpecialPreferences::resetForTests();
        UiVisibilityPreferences::resetForTests();
        CouponPreferences::resetForTests();
        CompanyPreferences::resetForTests();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
    }

    // Four lines from a supplier whose register has a PIX key: the checklist, "Finalizar
    // compra" with the supplier's payee and the remembered "Imprimir", one order sent with the
    // payee, an 80-mm receipt on the printer, and an empty tab under the success message.
    void purchaseFromFirstLineToPrintedReceipt_data() {
        // Both rows run the same steps. The value also ends the names of the saved pictures, so
        // the dark run doesn't overwrite the light one.
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void purchaseFromFirstLineToPrintedReceipt() {
        namespace d = test_purchase_to_receipt_detail;
        QFETCH(QString, look);
        // Applied before `build`, so the widgets are created under the theme being tested.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        build();
        m_driver.pickSupplier(QStringLiteral("Ferro Velho Silva"));
        QCOMPARE(m_h->state().selectedSupplier, std::optional<QString>("Ferro Velho Silva"));
        // The name is selected at once, but the client and the payee are still being read. Typing
        // lines and finalizing wait until those reads are over, so that the payee is there for the
        // dialog.
        QVERIFY(test::waitFor([&] { return m_h->controller->pendingTasks() == 0; }));
        m_driver.typeLine(QStringLiteral("COB"), QStringLiteral("100"), QStringLiteral("32"));
        m_driver.typeLine(QStringLiteral("ALU"), QStringLiteral("20"), QStringLiteral("6"));
        m_driver.typeLine(QStringLiteral("FER"), QStringLiteral("300"), QStringLiteral("0.8"));
        // A second line of the same material stays a line of its own: the state holds 4 purchases,
        // not 3, and the posted order has 4 items.
        m_driver.typeLine(QStringLiteral("COB"), QStringLiteral("5"), QStringLiteral("32"));
        QCOMPARE(m_h->state().purchases.size(), 4);
        QVERIFY(m_tab->requiresPurchaseFinalizeChecklist());
        QVERIFY(m_tab->finalizeButton()->isEnabled());

        QTest::mouseClick(m_tab->finalizeButton(), Qt::LeftButton);
        FinalizeChecklistDialog* checklist = nullptr;
        QVERIFY(
            test::waitFor([&] { return (checklist = d::openDialog<FinalizeChecklistDialog>()) != nullptr; }));
        // One card for each of the four lines. The clock moves on before each click so that the
        // clicks aren't taken as simultaneous, and the card's place is asked for anew each time
        // because the wheel may have turned.
        for (int i = 0; i < 4; ++i) {
            m_clock->advance(2000);
            QTest::mouseClick(checklist->wheel(), Qt::LeftButton, Qt::NoModifier,
                              checklist->wheel()->cardRect(i).center());
            d::settle();
        }
        QVERIFY(checklist->confirmButton()->isEnabled());
        QTest::mouseClick(checklist->confirmButton(), Qt::LeftButton);

        FinalizePurchaseDialog* dialog = waitFinalizeDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->receiptPreference(), ReceiptPreference::printReceipt);
        // The dialog's preference and the wheel's position are checked apart, since the wheel
        // could show another entry than the one that will be used.
        QCOMPARE(dialog->receiptWheel()->lastReportedIndex(), 1);
        QVERIFY(dialog->payee().has_value());
        QCOMPARE(dialog->payee()->id, std::optional<qint64>(5));
        QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("supplierLabel"))->text(),
                 QStringLiteral("Ferro Velho Silva"));
        test::grabToPng(dialog, QStringLiteral("compra_finalizar_") + look);
        finishDialog(dialog);

        QVERIFY2(test::waitPaced([&] { return m_h->state().purchases.isEmpty(); }, *m_clock),
                 qPrintable(snack()));
        // The closed connection marks the end of the receipt; reading the sink earlier could give
        // just a part of it.
        QVERIFY(test::waitPaced([&] { return m_printer->closedBySender() >= 1; }, *m_clock));
        // The lines go when the server stores the purchase; the flow still reads the order and
        // prints before it speaks and lets go.
        QVERIFY(test::waitPaced([&] { return !m_tab->controller().state().finalizeInProgress; }, *m_clock));
        const auto posts = m_h->fx.server.requestsTo("POST", "/api/orders");
        QCOMPARE(posts.size(), 1);
        const Json sent = parseJson(posts[0].body);
        // Compared as JSON numbers, so an id sent as the string "5" would fail.
        QVERIFY(sent["pagamento_id"] == Json(5));
        QVERIFY(sent["client_id"] == Json(7));
        QCOMPARE(sent["items"].size(), size_t(4));

        const test::EscPosDocument receipt = test::readEscPos(m_printer->received());
        QVERIFY2(receipt.problems.isEmpty(), qPrintable(receipt.problems.join(QStringLiteral("; "))));
        QVERIFY(receipt.indexOfText(QStringLiteral("Cobre")) >= 0);
        QVERIFY(receipt.indexOfText(QStringLiteral("812")) >= 0);
        // The widest line must be exactly 48: more would run over the roll, and less would mean
        // that no line was laid out for its full width.
        qsizetype widest = 0;
        for (const QString& line : receipt.texts()) widest = std::max(widest, line.size());
        QCOMPARE(widest, qsizetype(48));  // the 80-mm roll's columns
        QVERIFY(receipt.endsWithCut());

        // The number and code come from `kStored`. The last sentence belongs to a printed receipt:
        // with the action `none`, the test of the lost answer expects the message to end after the
        // code.
        QCOMPARE(snack(), QStringLiteral("Compra registrada com sucesso (pedido 812). Código legado: Q7. "
                                         "Comprovante enviado para impressão."));
        QVERIFY(!m_tab->linesTable()->showsList());
        QCOMPARE(m_tab->form()->materialField()->text(), QString());
        QVERIFY(!m_tab->controller().state().finalizeInProgress);
        // The next purchase starts where the hands are (the offscreen platform gives activation
        // back to no one when the last dialog closes).
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QCOMPARE(QApplication::focusWidget(), m_tab->form()->materialField());
        test::grabToPng(m_window.get(), QStringLiteral("compra_registrada_") + look);
    }

    // The same purchase with the keys alone, as an operator with the mouse out of reach does it:
    // Shift+Tab back from the material to "Fornecedor", the picker answered by typing and Enter,
    // "cobre" and Enter (the focus goes to the quantity), the quantity and the price with Enter,
    // F9 for "Compra", Tab to "Finalizar", Enter; Escape on "Confirmar finalização" answers
    // "Não" and keeps the purchase; Enter on it again answers "Sim" and the receipt prints.
    void purchaseWithTheKeysAlone() {
        namespace d = test_purchase_to_receipt_detail;
        await(SalesMobileSpecialPreferences::setFinalizeChecklistEnabled(false));
        build();
        // Asked anew for each key, because the focus moves between one key and the next.
        const auto focused = [] { return QApplication::focusWidget(); };
        // Keys go to whatever has the focus and not to a named widget, so a wrong tab order makes
        // the test fail instead of being passed over.
        const auto press = [&](Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
            QWidget* target = focused();
            QVERIFY2(target, "no widget has the focus");
            QTest::keyClick(target, key, mods);
            d::settle();
        };
        // Keys reach whichever window is active; the offscreen platform activates none by itself
        // once a dialog closes.
        const auto activate = [](QWidget* window) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
        };
        PurchaseFormMobile* form = m_tab->form();
        QVERIFY(test::waitFor([&] { return focused() == form->materialField(); }));
        QCOMPARE(m_tab->finalizeButton()->text(), QStringLiteral("Compra (F9)"));

        // The row of buttons is in the chain, ahead of the fields.
        for (int i = 0; i < 12 && focused() != m_tab->supplierButton(); ++i)
            press(Qt::Key_Tab, Qt::ShiftModifier);
        // The loop above gives up after 12 steps, so a button missing from the chain shows up here
        // as a failed comparison and not as an endless loop.
        QCOMPARE(focused(), m_tab->supplierButton());
        press(Qt::Key_Space);
        SelectionDialog* picker = nullptr;
        QVERIFY(test::waitFor([&] { return (picker = d::openDialog<SelectionDialog>()) != nullptr; }));
        activate(picker);
        // The names come from the server, so typing waits until there is something to filter.
        QVERIFY(test::waitFor([&] { return !picker->controller().state().labels.isEmpty(); }));
        QTest::keyClicks(focused(), QStringLiteral("Ferro"));
        d::settle();
        press(Qt::Key_Return);
        QVERIFY(test::waitFor([&] { return m_h->state().selectedSupplier.has_value(); }));
        QCOMPARE(*m_h->state().selectedSupplier, QStringLiteral("Ferro Velho Silva"));
        QVERIFY(test::waitFor([&] { return m_h->controller->pendingTasks() == 0; }));
        activate(m_window.get());

        for (int i = 0; i < 12 && focused() != form->materialField(); ++i) press(Qt::Key_Tab);
        QCOMPARE(focused(), form->materialField());
        // The letters are spaced out and Enter follows a pause on the fake clock, as in typing by
        // hand, with the scanner's Enter guard attached by `build`.
        test::typeAtPace(focused(), QStringLiteral("cobre"), *m_clock);
        test::enterAfterPause(focused(), *m_clock);
        QVERIFY(test::waitFor([&] { return form->controller().state().selectedMaterial.has_value(); }));
        // The next hand movement is the weight.
        QVERIFY(test::waitFor([&] { return focused() == form->quantityField(); }));
        test::typeAtPace(focused(), QStringLiteral("100"), *m_clock);
        test::enterAfterPause(focused(), *m_clock);
        QCOMPARE(focused(), form->unitPriceField());
        // Selects whatever the price field already holds, so that 32 replaces it and isn't added
        // to its digits.
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        test::typeAtPace(focused(), QStringLiteral("32"), *m_clock);
        m_clock->advance(1000);
        test::enterAfterPause(focused(), *m_clock);
        d::settle();
        QCOMPARE(m_h->state().purchases.size(), 1);
        QVERIFY(test::waitFor([&] { return focused() == form->materialField(); }));

        // Sent to the material field, which has the focus here. With the checklist off, the
        // finalize dialog is the next thing to open.
        press(Qt::Key_F9);
        FinalizePurchaseDialog* dialog = waitFinalizeDialog();
        QVERIFY(dialog);
        activate(dialog);
        QVERIFY(dialog->payee().has_value());
        for (int i = 0; i < 40 && focused() != dialog->finalizeButton(); ++i) press(Qt::Key_Tab);
        QCOMPARE(focused(), dialog->finalizeButton());
        test::grabToPng(dialog, QStringLiteral("compra_finalizar_teclado"));
        press(Qt::Key_Return);
        VarkenDialog* confirm = nullptr;
        QVERIFY(test::waitFor([&] {
            return (confirm = d::openVarkenDialog(QStringLiteral("Confirmar finalização"))) != nullptr;
        }));
        activate(confirm);
        // Escape is "Não": the purchase waits, the dialog stays.
        QCOMPARE(test::escapeFault(confirm, confirm->actionButton(QStringLiteral("Não"))), QString());
        d::settle();
        // The first question has to be gone before Enter is pressed again; otherwise the next
        // search by title could find the old dialog.
        QVERIFY(test::waitFor([&] { return !d::openVarkenDialog(QStringLiteral("Confirmar finalização")); }));
        QVERIFY(dialog->isVisible());
        QVERIFY(m_h->fx.server.requestsTo("POST", "/api/orders").isEmpty());
        activate(dialog);
        // The focus must be back on the same button, or the Enter that follows wouldn't ask the
        // question a second time.
        QCOMPARE(focused(), dialog->finalizeButton());
        press(Qt::Key_Return);
        QVERIFY(test::waitFor([&] {
            return (confirm = d::openVarkenDialog(QStringLiteral("Confirmar finalização"))) != nullptr;
        }));
        activate(confirm);
        QCOMPARE(focused(), confirm->actionButton(QStringLiteral("Sim")));
        press(Qt::Key_Return);

        QVERIFY2(test::waitPaced([&] { return m_h->state().purchases.isEmpty(); }, *m_clock),
                 qPrintable(snack()));
        QVERIFY(test::waitPaced([&] { return m_printer->closedBySender() >= 1; }, *m_clock));
        QVERIFY(test::waitPaced([&] { return !m_tab->controller().state().finalizeInProgress; }, *m_clock));
        // One order in total: nothing was sent for "Não" and exactly one for "Sim".
        QCOMPARE(m_h->fx.server.requestsTo("POST", "/api/orders").size(), 1);
        QVERIFY(test::readEscPos(m_printer->received()).indexOfText(QStringLiteral("812")) >= 0);
    }

    // The server's answer is lost on the way: the lines stay under the controller's warning,
    // and the second "Compra" sends the same key, so the server stores one purchase.
    void retryAfterALostAnswerSendsTheSameKey() {
        // Every try of the first press is lost, the client's own retries included.
        m_dropOrders = true;
        // A dropped connection still leaves the request on the server's record, which is how its
        // key can be read below.
        m_h->fx.server.on("POST", "/api/orders", [this](const test::RecordedRequest&) {
            if (!m_dropOrders) return test::FakeResponse::json(201, test_purchase_to_receipt_detail::kStored);
            test::FakeResponse dropped;
            dropped.dropConnection = true;
            return dropped;
        });
        await(CouponPreferences::setLastPurchaseReceiptAction(QStringLiteral("none")));
        build();
        m_driver.pickSupplier(QStringLiteral("Ferro Velho Silva"));
        QVERIFY(test::waitFor([&] { return m_h->controller->pendingTasks() == 0; }));
        m_driver.typeLine(QStringLiteral("COB"), QStringLiteral("40"), QStringLiteral("32"));
        QCOMPARE(m_h->state().purchases.size(), 1);

        // `init` left the checklist on, yet with a single line the finalize dialog is expected
        // straight away.
        QTest::mouseClick(m_tab->finalizeButton(), Qt::LeftButton);
        FinalizePurchaseDialog* dialog = waitFinalizeDialog();
        QVERIFY(dialog);
        finishDialog(dialog);
        // Waits for the flow to let go and not for the lines to vanish, because here they have to
        // stay.
        QVERIFY(test::waitPaced([&] { return !m_tab->controller().state().finalizeInProgress; }, *m_clock));
        QVERIFY2(snack().endsWith(QStringLiteral("confira em Pedidos antes de tentar de novo.")),
                 qPrintable(snack()));
        QCOMPARE(m_h->state().purchases.size(), 1);
        // The number of tries isn't fixed, as the client repeats a lost request by itself; at
        // least one must be on record.
        const auto lost = m_h->fx.server.requestsTo("POST", "/api/orders");
        QVERIFY(!lost.isEmpty());
        const QByteArray key = lost.first().header("Idempotency-Key");
        QVERIFY(!key.isEmpty());
        m_dropOrders = false;

        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QTest::mouseClick(m_tab->finalizeButton(), Qt::LeftButton);
        dialog = waitFinalizeDialog();
        QVERIFY(dialog);
        finishDialog(dialog);
        QVERIFY2(test::waitPaced([&] { return m_h->state().purchases.isEmpty(); }, *m_clock),
                 qPrintable(snack()));
        // The lines go when the server stores the purchase; the flow still reads the order
        // before it speaks and lets go.
        QVERIFY(test::waitPaced([&] { return !m_tab->controller().state().finalizeInProgress; }, *m_clock));
        QCOMPARE(snack(), QStringLiteral("Compra registrada com sucesso (pedido 812). Código legado: Q7."));
        const auto posts = m_h->fx.server.requestsTo("POST", "/api/orders");
        // The record still holds the lost tries, so it has to grow: 3 lost requests would become 4
        // or more. The loop then compares the key on the old and new ones alike.
        QVERIFY(posts.size() > lost.size());
        for (const test::RecordedRequest& post : posts) QCOMPARE(post.header("Idempotency-Key"), key);
        QCOMPARE(m_printer->connections(), 0);
    }
};

VK_TEST_CLASS(PurchaseToReceiptTest)
#include "test_purchase_to_receipt.moc"
