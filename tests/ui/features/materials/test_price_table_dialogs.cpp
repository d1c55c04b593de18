/*
 * Drives the price table dialogs of the materials screen with mouse and key events against a fake
 * API server, then checks what the dialogs show, what was posted to the upsert endpoint and what
 * the controller holds afterwards. A test opens the screen, picks a table when it needs a named
 * one, and finds the dialogs by their window titles. The fixture is rebuilt around each test, so
 * the recorded requests start empty. Server answers and printer settings have to be in place
 * before the screen is opened, because opening it starts the loading.
 */
#include "core/config/local_app_config_store.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/features/materials/view/catalogue_price_dialogs.h"
#include "presentation/features/materials/view/materials_screen.h"
#include "presentation/features/materials/view/price_table_dialogs.h"
#include "presentation/features/materials/widgets/material_card_list.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/sales/sales_test_support.h"
#include "support/company_server.h"
#include "support/escpos_reader.h"
#include "support/printer_sink.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace price_table_dialogs_test_detail {

// Several passes, because an event handled in one pass can queue more work for the next. It waits
// for no condition, so a result that depends on the server needs waitFor() instead.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Polls the visible top-level widgets for one of type T whose title matches exactly. The answer is
// null when the wait runs out, so callers check it before use. The loop does not stop at a match:
// with two of them, the later one in Qt's list is returned.
template <typename T>
T* waitForTop(const QString& title) {
    T* found = nullptr;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<T*>(w); d && d->isVisible() && d->windowTitle() == title) found = d;
        return found != nullptr;
    });
    return found;
}

// The assignment inside the condition keeps the last lookup, so the result is the dialog when the
// wait succeeds and null when it runs out.
VarkenDialog* waitForVarken(const QString& title) {
    VarkenDialog* found = nullptr;
    (void)test::waitFor([&] { return (found = test::openVarkenDialog(title)) != nullptr; });
    return found;
}

// Goes through key events because setText() raises no textEdited and would skip handlers tied to
// typing. The field is emptied first, so it passes through an empty value and through each partial
// text, such as "3" and "33" on the way to "33,5".
void retype(QLineEdit* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

}  // namespace price_table_dialogs_test_detail

class PriceTableDialogsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::SalesHarness> m_sales;
    // Uses the data source owned by m_sales and is lent to the screen as a raw pointer. The order
    // of these members makes plain destruction take the screen first, then this controller, then
    // m_sales, as cleanup() does.
    std::unique_ptr<OrdersController> m_orders;
    std::unique_ptr<MaterialsScreen> m_screen;
    std::unique_ptr<test::PrinterSink> m_printer;
    // Spans the whole run, from initTestCase() to cleanupTestCase(), while the other members are
    // renewed for each test.
    std::optional<test::ScopedAppLook> m_look;

    test::FakeApiServer& server() { return m_sales->fx.server; }

    // Builds the screen and returns after its first load. The screen borrows the two controllers,
    // so they must outlive it. The outcome of the waits is dropped: a load that does not finish
    // shows up as a failed check in the calling test. The reference holds until cleanup() or
    // another call replaces m_screen.
    MaterialsScreen& open() {
        MaterialsScreen::Services services;
        services.sales = m_sales->controller.get();
        services.orders = m_orders.get();
        services.currentUser = [] {
            UserAccount user;
            user.usuarioLogin = QStringLiteral("gerente");
            return std::optional<UserAccount>(user);
        };
        // Both installers fill the same object, so it is completed before being handed to the
        // services.
        MaterialsScreenHooks hooks;
        installCataloguePriceHooks(hooks);
        installPriceTableHooks(hooks);
        services.hooks = hooks;
        m_screen = std::make_unique<MaterialsScreen>(*m_sales->fx.dataSource, services);
        m_screen->resize(1366, 768);
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        (void)test::waitFor([this] {
            const auto& s = m_screen->controller().state();
            // A finished load is not enough: tests pick tables by name, so more than one name must
            // have arrived.
            return s.loadedOnce && !s.isLoading && s.priceTableNames.size() > 1;
        });
        price_table_dialogs_test_detail::settle();
        return *m_screen;
    }

    // Needs a screen from open(). A name missing from the selector gives index -1 and fails here,
    // before the selection is touched.
    void selectTable(const QString& name) {
        QComboBox* selector = m_screen->priceTableSelector();
        const int index = selector->findText(name);
        QVERIFY(index >= 0);
        selector->setFocus();
        selector->setCurrentIndex(index);
        // setCurrentIndex() does not raise activated(), which Qt keeps for a choice made by the
        // user, so the signal is sent by hand to have the screen react as to a real pick.
        Q_EMIT selector->activated(index);
        QCOMPARE(m_screen->controller().state().selectedPriceTable, name);
    }

    // Parses the bodies of the saves recorded since init(). The size is therefore the number of
    // saves the test caused, and zero proves that a refused save sent nothing.
    QList<QJsonObject> upserts() const {
        QList<QJsonObject> out;
        for (const test::RecordedRequest& r :
             m_sales->fx.server.requestsTo("POST", "/api/price-tables/upsert"))
            out << QJsonDocument::fromJson(r.body).object();
        return out;
    }
    // Finds a material's posted price by id or by code. The key is compared as text, and
    // toString() gives an empty string for a JSON number, so a numeric id would not match "10". No
    // match gives -1, which stays distinct from a posted price of 0.
    static double itemPrice(const QJsonObject& body, const QString& key) {
        for (const QJsonValue& v : body.value("items").toArray()) {
            const QJsonObject item = v.toObject();
            if (item.value("materialId").toString() == key || item.value("code").toString() == key)
                return item.value("purchasePrice").toDouble();
        }
        return -1;
    }

  private Q_SLOTS:
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }
    void init() {
        m_sales = std::make_unique<test::SalesHarness>();
        m_sales->serveDesk();
        server().onJson("GET", "/api/orders", 200, "[]");
        // Saves of new and existing tables get this same reply, so tests judge a save by the body
        // that was posted.
        server().onJson("POST", "/api/price-tables/upsert", 200, R"({"tableId":21})");
        server().onJson("GET", "/company/profile", 200, R"({"found":false})");
        m_orders = std::make_unique<OrdersController>(*m_sales->fx.dataSource);
        m_printer = std::make_unique<test::PrinterSink>();
        CompanyPreferences::resetForTests();
        // Follows the reset so that the preferences start clean and then turn to the server of
        // this test, which has its own address.
        vk::test::pointCompanyPreferencesAt(server().baseUrl());
    }
    // Background tasks end first, while the controllers and server they use still exist. Dialogs
    // close before the screen goes, and m_sales is released last because the data source and the
    // server live in it.
    void cleanup() {
        (void)test::waitFor([this] {
            // The screen is null when a test ended before open().
            return m_sales->controller->pendingTasks() == 0 &&
                   (!m_screen || m_screen->controller().pendingTasks() == 0);
        });
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->done(QDialog::Accepted);
        price_table_dialogs_test_detail::settle();
        m_screen.reset();
        // Runs pending deleteLater() calls now, before the controllers and the server are released
        // below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CompanyPreferences::resetForTests();
        vk::test::pointCompanyPreferencesAt(QString());
        CouponPreferences::resetForTests();
        m_printer.reset();
        m_orders.reset();
        m_sales.reset();
    }

    // A named table: the double tap edits one material's table price; a price above the sale
    // keeps the dialog open, then the saved price is listed.
    void doubleTapEditsTheTablePrice() {
        using namespace price_table_dialogs_test_detail;
        MaterialsScreen& screen = open();
        selectTable(QStringLiteral("Especial"));
        MaterialCardList* list = screen.list();
        // The event goes to the viewport, which is what receives mouse input in a scrolling list,
        // at the centre of the first card.
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->cardRect(0).center());
        auto* dialog = waitForTop<CataloguePriceDialog>(QStringLiteral("Editar compra (Especial)"));
        QVERIFY(dialog);
        QLineEdit* field = dialog->fields().first();
        // The starting value is the price in the chosen table: 32 in "Especial", where the "Ouro"
        // test finds 30 for the same material id.
        QCOMPARE(field->text(), QStringLiteral("32,00"));
        QVERIFY(field->hasFocus());
        retype(field, QStringLiteral("35,01"));
        // Typing alone brings up the error. The save click that follows must leave the dialog
        // open.
        QVERIFY(dialog->errorLabel()->isVisible());
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        settle();
        QVERIFY(dialog->isVisible());
        test::grabToPng(dialog, QStringLiteral("table_price_error"));
        // One decimal is enough: "33,5" clears the error and is posted as 33.5. Return then saves
        // just as the button would.
        retype(field, QStringLiteral("33,5"));
        QVERIFY(!dialog->errorLabel()->isVisible());
        QTest::keyClick(field, Qt::Key_Return);
        VarkenDialog* summary = waitForVarken(QStringLiteral("Preço da tabela atualizado"));
        QVERIFY(summary);
        QCOMPARE(summary->chipLabel()->text(), QStringLiteral("1 material"));
        // A single request in total shows that the refused 35,01 was not posted before the
        // accepted price.
        QCOMPARE(upserts().size(), 1);
        QCOMPARE(itemPrice(upserts().first(), "10"), 33.5);
        QCOMPARE(upserts().first().value("tableId").toInt(), 2);
        QTest::mouseClick(summary->actionButton(QStringLiteral("OK")), Qt::LeftButton);
        // The controller must know the new price as well, not just the server; the first material
        // is the one edited through the first card.
        QCOMPARE(screen.controller().purchasePriceFor(screen.controller().state().allMaterials.first()),
                 33.5);
    }

    // "Editar tabela": two prices and the colour; "Cancelar" asks first, then the save lists
    // both prices.
    void editorChangesPricesAndColour() {
        using namespace price_table_dialogs_test_detail;
        MaterialsScreen& screen = open();
        selectTable(QStringLiteral("Ouro"));
        QTest::mouseClick(screen.headerButton(QStringLiteral("Editar tabela")), Qt::LeftButton);
        auto* editor = waitForTop<PriceTableEditorDialog>(QStringLiteral("Editar tabela"));
        QVERIFY(editor);
        QCOMPARE(editor->nameLabel()->text(), QStringLiteral("Ouro"));
        // Rows are sorted by name, not by id: index 0 is material 11, index 1 is material 10 and
        // index 2 is material 12, which is how the posted prices are matched below.
        QList<QLineEdit*> fields = editor->fields();
        QCOMPARE(fields.size(), 3);  // Alumínio, Cobre, Ferro
        QCOMPARE(fields.at(0)->text(), QStringLiteral("7,00"));
        retype(fields.at(0), QStringLiteral("6,5"));
        retype(fields.at(2), QStringLiteral("0,9"));
        QTest::mouseClick(editor->changeColorButton(), Qt::LeftButton);
        auto* picker = waitForTop<PriceTableColorPicker>(QStringLiteral("Escolha uma cor"));
        QVERIFY(picker);
        QCOMPARE(picker->swatches().size(), 20);
        QTest::mouseClick(picker->swatches().at(7), Qt::LeftButton);  // yellow: a light tint
        QVERIFY(test::waitFor([&] { return !picker->isVisible(); }));
        settle();
        editor->resize(480, 720);
        test::grabToPng(editor, QStringLiteral("table_editor_yellow"));

        // Unsaved edits make this button ask. "Voltar" must return to the editor with the edits
        // intact, which the save further down proves by posting them.
        QTest::mouseClick(editor->cancelButton(), Qt::LeftButton);
        VarkenDialog* ask = waitForVarken(QStringLiteral("Cancelar alterações?"));
        QVERIFY(ask);
        QTest::mouseClick(ask->actionButton(QStringLiteral("Voltar")), Qt::LeftButton);
        settle();
        QVERIFY(editor->isVisible());

        QTest::mouseClick(editor->saveButton(), Qt::LeftButton);
        VarkenDialog* summary = waitForVarken(QStringLiteral("Tabela \"Ouro\" atualizada"));
        QVERIFY(summary);
        QCOMPARE(summary->chipLabel()->text(), QStringLiteral("2 materiais"));
        QCOMPARE(upserts().size(), 1);
        QCOMPARE(itemPrice(upserts().first(), "11"), 6.5);
        QCOMPARE(itemPrice(upserts().first(), "12"), 0.9);
        // The untouched row is posted too, with its old price of 30, while the chip above counts
        // just the two changed materials.
        QCOMPARE(itemPrice(upserts().first(), "10"), 30.0);
        QTest::mouseClick(summary->actionButton(QStringLiteral("OK")), Qt::LeftButton);
        // Swatch index 7 is the opaque colour FFEB3B; the leading FF is the alpha. The controller
        // keeps it under the table's name.
        QCOMPARE(screen.controller().state().priceTableColors.value(QStringLiteral("Ouro")),
                 std::optional<QColor>(QColor::fromRgba(0xFFFFEB3B)));
    }

    // The tinted editor for a light and a dark table colour, in both looks: nothing cut off and
    // the texts readable.
    void lookAtTheTintedEditor_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<uint>("color");
        // Colours are written as alpha, red, green, blue. The four rows cross a pale and a strong
        // swatch with the two looks.
        QTest::newRow("light look, light swatch") << false << 0xFFFFF9C4u;
        QTest::newRow("light look, dark swatch") << false << 0xFF9C27B0u;
        QTest::newRow("dark look, light swatch") << true << 0xFFFFF9C4u;
        QTest::newRow("dark look, dark swatch") << true << 0xFF9C27B0u;
    }
    void lookAtTheTintedEditor() {
        QFETCH(bool, dark);
        QFETCH(uint, color);
        // Applied before open(), so the screen and the editor are both built under the look being
        // checked.
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        MaterialsScreen& screen = open();
        // The editor is built directly rather than through the screen's button, so a colour can be
        // tried without saving it to a table first. The rows take the materials' own purchase
        // prices.
        PriceTableEditorInput input;
        input.tableName = QStringLiteral("Ouro");
        input.initialColor = QColor::fromRgba(color);
        input.selectedColor = input.initialColor;
        for (const MaterialItem& m : screen.controller().state().allMaterials) {
            const QString text = MaterialPriceRules::fieldText(m.purchasePrice);
            input.rows.append(PriceTableRow{m, m.id, m.purchasePrice, text, text});
        }
        PriceTableEditorDialog editor(input, &screen);
        editor.show();
        (void)QTest::qWaitForWindowExposed(&editor);
        price_table_dialogs_test_detail::settle();
        // The editor may be at most 728 high, which leaves 40 pixels of the 768 the screen is
        // given in open().
        QVERIFY(editor.height() <= 768 - 40);
        // The colour becomes eight hex digits, giving names such as table_editor_dark_ff9c27b0, so
        // the four pictures do not overwrite one another.
        test::grabToPng(&editor, QStringLiteral("table_editor_%1_%2")
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"))
                                     .arg(color, 8, 16, QLatin1Char('0')));
        const QStringList cut = test::cutLabels(&editor);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        const QStringList low = test::lowContrastTexts(&editor);
        QVERIFY2(low.isEmpty(), qPrintable(low.join('\n')));
        // The editor is a local object whose parent is the screen. It leaves scope here, before
        // cleanup() destroys the screen, so the parent has no child left to delete.
        editor.done(QDialog::Rejected);
    }

    // "Nova tabela": the default name is refused and the screen stays; a named table is saved
    // and the selector shows it.
    void newTableIsSaved() {
        using namespace price_table_dialogs_test_detail;
        MaterialsScreen& screen = open();
        QTest::mouseClick(screen.headerButton(QStringLiteral("Nova tabela")), Qt::LeftButton);
        auto* host = waitForTop<QDialog>(QStringLiteral("Nova tabela de preços"));
        QVERIFY(host);
        auto* table = host->findChild<PriceTableScreen*>();
        QVERIFY(table);
        QVERIFY(table->nameField()->hasFocus());
        QCOMPARE(table->fields().size(), 3);
        // The first attempt has an empty name and is answered on the form itself.
        QTest::mouseClick(table->saveButton(), Qt::LeftButton);
        QCOMPARE(test::snackText(table), QStringLiteral("Informe um nome para a tabela."));
        // The second attempt types the default name without its accent and must be refused as
        // well: the window stays open and no request goes out.
        QTest::keyClicks(table->nameField(), QStringLiteral("padrao"));
        QTest::mouseClick(table->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !table->isSaving(); }));
        settle();
        QVERIFY(host->isVisible());
        QCOMPARE(upserts().size(), 0);
        // The selection makes the next typing replace "padrao" instead of adding to it.
        table->nameField()->selectAll();
        QTest::keyClicks(table->nameField(), QStringLiteral("Sucata B"));
        retype(table->fields().at(1), QStringLiteral("29"));  // Cobre
        test::grabToPng(host, QStringLiteral("new_price_table"));
        QTest::mouseClick(table->saveButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return !host || !host->isVisible(); }));
        QCOMPARE(upserts().size(), 1);
        QCOMPARE(upserts().first().value("tabela_precos").toString(), QStringLiteral("Sucata B"));
        QCOMPARE(itemPrice(upserts().first(), "10"), 29.0);
        QComboBox* selector = screen.priceTableSelector();
        // The selector catches up after the window has closed, so its text is waited for.
        QVERIFY(test::waitFor([&] { return selector->currentText() == QLatin1String("Sucata B"); }));
        QVERIFY(test::waitFor(
            [&] { return test::snackText(&screen) == QLatin1String("Tabela \"Sucata B\" salva."); }));
    }

    // "Compartilhar" -> "Imprimir": the table reaches the receipt printer.
    void shareThenPrint() {
        using namespace price_table_dialogs_test_detail;
        // The sink's port differs from test to test, so it is written into the settings file here.
        // The resets below come after the write and before open(), so that settings read earlier
        // are not used in place of this file.
        test::writeFile(m_sales->fx.home.file(QStringLiteral(".varkendal/config.json")),
                        QStringLiteral(R"({"coupon_escpos_host":"127.0.0.1","coupon_escpos_port":"%1",)"
                                       R"("coupon_preferred_format":"mm80"})")
                            .arg(m_printer->port())
                            .toUtf8());
        LocalAppConfigStore::resetForTests();
        CouponPreferences::resetForTests();
        MaterialsScreen& screen = open();
        QTest::mouseClick(screen.headerButton(QStringLiteral("Compartilhar")), Qt::LeftButton);
        VarkenDialog* choice = waitForVarken(QStringLiteral("Compartilhar tabela de preços"));
        QVERIFY(choice);
        test::grabToPng(choice, QStringLiteral("share_table_choice"));
        QTest::mouseClick(choice->actionButton(QStringLiteral("Imprimir")), Qt::LeftButton);
        // The sender closing its connection marks the end of the job; parsing sooner could meet
        // half a receipt.
        QVERIFY(m_printer->waitForClosedBySender(1));
        const test::EscPosDocument doc = test::readEscPos(m_printer->received());
        QVERIFY(doc.lineContaining(QStringLiteral("R$:30,00")).has_value());
    }
};

VK_TEST_CLASS(PriceTableDialogsTest)
#include "test_price_table_dialogs.moc"
