/*
 * Drives the new-expense wizard through simulated clicks and keystrokes and checks the JSON that
 * reaches a fake server. A harness signs a user in and answers the supplies routes from in-memory
 * lists, so what one request posts is what later reads return. One test opens the wizard from the
 * expenses tab and saves two expenses in a row, one builds the dialog directly to check how typed
 * amounts are parsed, shown and summed, and one cancels. Saving and loading are asynchronous, so
 * the tests wait on controller state or on the dialog's visibility before they assert. The harness
 * has to be created before the screen or dialog that uses it.
 */
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/supplies/controller/supplies_controller.h"
#include "presentation/features/supplies/view/despesas_tab.h"
#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"
#include "presentation/features/supplies/view/nova_despesa_wizard_dialog.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace nova_despesa_dialog_test_detail {

// The server's register: two categories of this yard (one with subtypes) and whatever the tab
// adds; the items created on the way.
struct Harness {
    // The route handlers capture this and read the lists at request time, so a POST handler that
    // appends a record changes what the next GET returns. For the same reason the harness must
    // stay at one address while the server can still be called.
    Harness() {
        fx.signIn();
        PermissionService::setFromLogin(false, {QStringLiteral("suprimentos.gerenciar")}, true,
                                        QStringLiteral("operador"));
        Json utilidades = Json::object();
        utilidades["id"] = 1;
        utilidades["nome"] = "Utilidades";
        Json internet = Json::object();
        internet["id"] = 10;
        internet["nome"] = "Internet";
        internet["icone"] = "wifi";
        // Choosing this subtype is expected to turn recurrence on without the user touching that
        // option; the monthly bill test depends on it.
        internet["sugere_recorrente"] = true;
        utilidades["subcategorias"] = Json::array({internet});
        Json epi = Json::object();
        epi["id"] = 2;
        epi["nome"] = "EPIs";
        epi["descricao"] = "Luvas, botas e óculos";
        categorias = Json::array({utilidades, epi});
        // The expenses come wrapped in an object under "items", while the categories and items
        // routes answer with a bare array.
        fx.server.on("GET", "/api/supplies/expenses", [this](const RecordedRequest&) {
            return FakeResponse::json(200, QByteArray::fromStdString(Json({{"items", despesas}}).dump()));
        });
        fx.server.on("GET", "/api/supplies/categories", [this](const RecordedRequest&) {
            return FakeResponse::json(200, QByteArray::fromStdString(categorias.dump()));
        });
        fx.server.on("POST", "/api/supplies/categories/upsert", [this](const RecordedRequest& r) {
            Json c = parseJson(r.body);
            c["id"] = int(categorias.size()) + 1;
            categorias.push_back(c);
            return FakeResponse::json(200, "{}");
        });
        fx.server.on("GET", "/api/supplies/items", [this](const RecordedRequest&) {
            return FakeResponse::json(200, QByteArray::fromStdString(itens.dump()));
        });
        fx.server.on("POST", "/api/supplies/items/upsert", [this](const RecordedRequest& r) {
            Json item = parseJson(r.body);
            // The id is taken before the append, so the first item created gets 70 + 0 = 70, the
            // number the stock purchase test waits for. Nothing is ever removed from the list, so
            // ids do not repeat.
            item["id"] = 70 + int(itens.size());
            itens.push_back(item);
            return FakeResponse::json(200, "{}");
        });
        fx.server.onJson("GET", "/api/supplies/items/*", 200, "[]");
        fx.server.on("POST", "/api/supplies/expenses/upsert", [this](const RecordedRequest& r) {
            Json e = parseJson(r.body);
            e["id"] = 100 + int(despesas.size());
            despesas.push_back(e);
            return FakeResponse::json(200, "{\"id\": 1}");
        });
        // A plain pointer to a member of this harness: whatever receives these services must be
        // gone before the harness is.
        services.supplies = &supplies;
        // This login is what the saved expenses are expected to carry as usuario_login.
        services.despesas.currentUser = [] {
            UserAccount user;
            user.usuarioLogin = QStringLiteral("ana");
            user.privilegio = QStringLiteral("operador");
            return std::optional<UserAccount>(user);
        };
    }
    // The permissions are set through static calls and outlive the harness, so they are cleared
    // here to keep one test from leaking its login into the next.
    ~Harness() { PermissionService::clear(); }
    // Returns the raw request bodies, so that callers can compare exact bytes. The tests read
    // first() and last() as the first and second expense saved.
    QList<QByteArray> sentExpenses() const {
        QList<QByteArray> out;
        for (const RecordedRequest& r : fx.server.requestsTo("POST", "/api/supplies/expenses/upsert"))
            out << r.body;
        return out;
    }
    // Members are built in declaration order, and the controller further down takes a reference to
    // the fixture's data source, so the fixture has to stay above it. The date fixed here is the
    // one the wizard proposes: the first expense is saved with 2025-03-15.
    test::FakeClock clock{QDateTime(QDate(2025, 3, 15), QTime(9, 0))};
    test::DataSourceFixture fx;
    SuppliesController supplies{*fx.dataSource};
    GestaoSuprimentosScreen::Services services;
    Json categorias;
    // Starts as an explicit empty array: a default-constructed Json is null and would be sent as
    // "null" instead of "[]".
    Json itens = Json::array();
    Json despesas = Json::array();
};

// Returns the visible wizard below the screen, or null. Hidden ones are skipped because a closed
// dialog can remain a child for a while; the tests therefore use null both for "not open yet" and
// for "already closed".
NovaDespesaWizardDialog* wizardOf(QWidget* screen) {
    for (NovaDespesaWizardDialog* w : screen->findChildren<NovaDespesaWizardDialog*>())
        if (w->isVisible()) return w;
    return nullptr;
}

// Replaces the field's content rather than adding to it: Ctrl+A selects the old text and the first
// key overwrites it. Without that, typing 129,90 over a refused 0 would give 0129,90.
void typeInto(QLineEdit* edit, const QString& text) {
    test::click(edit);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

// Compares only the first line of the caption, exactly, so a button that carries further text
// below its title is still found by the title. Buttons hidden inside the root are passed over. The
// result is null when nothing matches, so callers must first bring up the right step.
QPushButton* visibleButton(QWidget* root, const QString& text) {
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->isVisibleTo(root) && b->text().section(QLatin1Char('\n'), 0, 0) == text) return b;
    return nullptr;
}

// Gives an empty string when no bar is showing, so a "not equal" check also passes when there is
// no message at all.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

}  // namespace nova_despesa_dialog_test_detail

// Qt Test runs each slot once per row of the _data slot with the matching name, and cleanup()
// after each of those runs.
class NovaDespesaWizardDialogTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() {
        // The installed answer can hold references to locals of the test that just ended, so it is
        // dropped before anything else could call it.
        setDatePickerAnswerForTests({});
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
    }

    // A monthly internet bill on day 5 and a purchase of two boxes of gloves, creating the item
    // on the way, both from the expenses tab.
    void recordsAMonthlyBillAndAStockPurchase_data() {
        // The width selects the layout: 768 is the widest screen that still gets the full-screen
        // wizard, 1366 gets the dialog.
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("look");
        QTest::newRow("dialog light") << 1366 << "light";
        QTest::newRow("dialog dark") << 1366 << "dark";
        QTest::newRow("full screen") << 768 << "light";
    }
    void recordsAMonthlyBillAndAStockPurchase() {
        namespace d = nova_despesa_dialog_test_detail;
        QFETCH(int, width);
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        d::Harness h;
        // Declared after the harness, so it is destroyed first, while the controller its services
        // point to still exists.
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(width, 768);
        screen.show();
        DespesasTab* tab = screen.despesasTab();
        QVERIFY(test::waitFor([&] { return !tab->controller().state().loading; }));
        // Gives each data row its own image names, for example light_1366 and light_768.
        const QString tag = look + QLatin1Char('_') + QString::number(width);

        // The monthly bill.
        test::click(tab->novaDespesaButton());
        NovaDespesaWizardDialog* w = nullptr;
        // The assignment inside the condition is intended: each poll stores the wizard in w, which
        // the following steps use.
        QVERIFY(test::waitFor([&] { return (w = d::wizardOf(&screen)) != nullptr; }));
        QCOMPARE(w->fullScreenLayout(), width <= 768);
        // The category buttons can only be looked up once the list has arrived; before that
        // visibleButton would return null.
        QVERIFY(test::waitFor([&] { return !w->controller().state().categories.isEmpty(); }));
        if (w->fullScreenLayout()) {
            QCOMPARE(w->findChild<QLabel*>(QStringLiteral("novaDespesaPasso"))->text(),
                     QStringLiteral("Passo 1 de 4"));
        } else {
            QVERIFY(test::findByText<QLabel>(w, QStringLiteral("4. Dados e confirmação")));
        }
        test::grabToPng(w, QStringLiteral("nova_despesa_categoria_") + tag);
        // One button serves all the steps of this wizard. On the last one its caption becomes
        // "Salvar despesa" and a click saves, so the pointer is good for as long as this dialog
        // is.
        QPushButton* next = w->findChild<QPushButton*>(QStringLiteral("novaDespesaNext"));
        test::click(d::visibleButton(w, QStringLiteral("Utilidades")));
        test::click(next);
        // A subtype must be chosen.
        test::click(next);
        QCOMPARE(d::snackText(w), QStringLiteral("Selecione o subtipo da despesa."));
        test::click(d::visibleButton(w, QStringLiteral("Internet")));
        QVERIFY(w->controller().state().recurring);
        QComboBox* dia = w->findChild<QComboBox*>(QStringLiteral("novaDespesaDia"));
        QVERIFY(dia->isVisibleTo(w));
        dia->setFocus();
        // Home goes to the first entry, day 1, and four steps down lead to 1 + 4 = day 5.
        QTest::keyClick(dia, Qt::Key_Home);
        for (int i = 0; i < 4; ++i) QTest::keyClick(dia, Qt::Key_Down);
        QCOMPARE(w->controller().state().recurrenceDay, 5);
        test::grabToPng(w, QStringLiteral("nova_despesa_subtipo_") + tag);
        test::click(next);
        QVERIFY(test::findByText<QLabel>(w, QStringLiteral("Valor mensal da despesa")));
        auto* valor = w->findChild<QLineEdit*>(QStringLiteral("novaDespesaValor"));
        d::typeInto(valor, QStringLiteral("0"));
        test::click(next);
        QCOMPARE(d::snackText(w), QStringLiteral("Informe o valor da despesa maior que zero."));
        d::typeInto(valor, QStringLiteral("129,90"));
        // Return in the amount field does the work of the next button. Steps count from zero, so 3
        // is the fourth and last.
        QTest::keyClick(valor, Qt::Key_Return);
        QCOMPARE(w->controller().state().currentStep, 3);
        // A recurring expense does not offer to change the date here; the one-off purchase further
        // down does use this button.
        QVERIFY(!w->findChild<QPushButton*>(QStringLiteral("novaDespesaAlterar"))->isVisibleTo(w));
        const QString resumo = w->findChild<QLabel*>(QStringLiteral("novaDespesaResumo"))->text();
        QVERIFY2(resumo.contains(QStringLiteral("Recorrente: todo dia 5 de cada mês")), qPrintable(resumo));
        QVERIFY(resumo.contains(QStringLiteral("Total: R$ 129,90")));
        // The bar from the refused amount may still be up. It has to be gone before the screenshot
        // and the contrast check, or it would be part of both.
        if (SnackBar* bar = SnackBar::current(w)) bar->dismiss();
        QVERIFY(test::waitFor([&] { return !SnackBar::current(w) || !SnackBar::current(w)->isVisible(); }));
        test::grabToPng(w, QStringLiteral("nova_despesa_resumo_") + tag);
        // Lists the offending texts, so an empty list passes and a failure prints which ones are
        // too faint.
        const QStringList faint = test::lowContrastTexts(w);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
        QCOMPARE(next->text(), QStringLiteral("Salvar despesa"));
        test::click(next);
        QVERIFY(test::waitFor([&] { return d::wizardOf(&screen) == nullptr; }));
        QVERIFY(test::waitFor([&] { return d::snackText(tab) == QStringLiteral("Despesa criada"); }));
        QCOMPARE(h.sentExpenses().size(), 1);
        // Compares exact bytes, so key order counts as well as values. The typed 129,90 becomes
        // 129.9, the observation is the subtype's name because none was typed, and the supplier
        // key is absent because that field was left empty.
        QCOMPARE(
            h.sentExpenses().first(),
            QByteArray("{\"data_despesa\":\"2025-03-15\",\"valor_total\":129.9,\"usuario_login\":\"ana\","
                       "\"observacao\":\"Internet\",\"categoria_id\":1,\"subcategoria_id\":10,"
                       "\"controla_estoque\":false,\"recorrente\":true,\"dia_recorrencia\":5}"));

        // The gloves, in the category without subtypes, creating the item on the way.
        QVERIFY(test::waitFor([&] { return !tab->controller().state().loading; }));
        test::click(tab->novaDespesaButton());
        QVERIFY(test::waitFor([&] { return (w = d::wizardOf(&screen)) != nullptr; }));
        // This is a new dialog with its own widgets, so the button is looked up again; the pointer
        // from the first wizard must not be reused.
        next = w->findChild<QPushButton*>(QStringLiteral("novaDespesaNext"));
        test::click(d::visibleButton(w, QStringLiteral("EPIs")));
        // This category has no subtypes, so the step after it is the question about how the
        // expense works, with nothing to select first.
        test::click(next);
        QVERIFY(test::findByText<QLabel>(w, QStringLiteral("Como funciona esta despesa?")));
        QCheckBox* estoque = test::findByText<QCheckBox>(w, QStringLiteral("Controlar estoque"));
        estoque->setFocus();
        QTest::keyClick(estoque, Qt::Key_Space);
        // Stock control is what makes the next step ask for items instead of a single amount.
        QVERIFY(w->controller().state().usaItensEstoque());
        test::click(next);
        QVERIFY(test::findByText<QLabel>(w, QStringLiteral("Itens em \"EPIs\"")));
        test::click(next);
        QCOMPARE(d::snackText(w), QStringLiteral("Adicione pelo menos um item à despesa."));
        test::click(d::visibleButton(w, QStringLiteral("Cadastrar novo item de despesa")));
        d::typeInto(w->findChild<QLineEdit*>(QStringLiteral("novaDespesaNovoNome")), QStringLiteral("Luvas"));
        d::typeInto(w->findChild<QLineEdit*>(QStringLiteral("novaDespesaNovoUnidade")), QStringLiteral("CX"));
        test::click(d::visibleButton(w, QStringLiteral("Cadastrar item")));
        // The upsert answer is an empty object without an id, so 70 can only come from reading the
        // item list again. Waiting for it ensures the new item is the one selected before the
        // amounts are typed.
        QVERIFY(test::waitFor(
            [&] { return w->controller().state().selectedItemId == std::optional<qint64>(70); }));
        // Two boxes at 35,00 make the 70,00 expected in the subtotal and in the saved total.
        d::typeInto(w->findChild<QLineEdit*>(QStringLiteral("novaDespesaQuantidade")), QStringLiteral("2"));
        d::typeInto(w->findChild<QLineEdit*>(QStringLiteral("novaDespesaUnitario")), QStringLiteral("35,00"));
        test::click(w->findChild<QPushButton*>(QStringLiteral("novaDespesaAdicionar")));
        QVERIFY(test::findByText<QLabel>(w, QStringLiteral("Itens adicionados (1)")));
        QVERIFY(test::findByText<QLabel>(w, QStringLiteral("Subtotal: R$ 70,00")));
        // After a row is added the quantity goes back to 1, ready for the next item.
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("novaDespesaQuantidade"))->text(),
                 QStringLiteral("1"));
        test::grabToPng(w, QStringLiteral("nova_despesa_itens_") + tag);
        test::click(next);
        // "Alterar" through the date picker, with its bounds.
        QDate asked[3];
        // Stands in for the user's choice in the date picker and records the arguments it was
        // asked with. It writes to a local array by reference, so it must not be called after this
        // function returns.
        setDatePickerAnswerForTests([&](QDate initial, QDate first, QDate last) -> std::optional<QDate> {
            asked[0] = initial;
            asked[1] = first;
            asked[2] = last;
            return QDate(2025, 3, 12);
        });
        test::click(w->findChild<QPushButton*>(QStringLiteral("novaDespesaAlterar")));
        QVERIFY(test::waitFor([&] {
            return w->findChild<QLineEdit*>(QStringLiteral("novaDespesaData"))->text() ==
                   QStringLiteral("2025-03-12");
        }));
        // The initial date comes from the fake clock, but the upper bound follows the real system
        // date: 1 January two years ahead, so a run during 2025 expects 2027-01-01. That is why it
        // is computed here and not written as a constant.
        QCOMPARE(asked[0], QDate(2025, 3, 15));
        QCOMPARE(asked[1], QDate(2000, 1, 1));
        QCOMPARE(asked[2], QDate(QDate::currentDate().year() + 2, 1, 1));
        // The spaces around the name are typed on purpose: the saved supplier must be trimmed to
        // "Casa do EPI".
        d::typeInto(w->findChild<QLineEdit*>(QStringLiteral("novaDespesaFornecedor")),
                    QStringLiteral("  Casa do EPI "));
        test::click(next);
        QVERIFY(test::waitFor([&] { return d::wizardOf(&screen) == nullptr; }));
        QVERIFY(test::waitFor(
            [&] { return h.sentExpenses().size() == 2 && !tab->controller().state().loading; }));
        // Here the total is the sum of the item rows, 2 × 35 = 70. The keys for observation,
        // subtype and recurrence day are absent, not null, whereas variacao_id inside the item is
        // sent as null.
        QCOMPARE(
            h.sentExpenses().last(),
            QByteArray("{\"data_despesa\":\"2025-03-12\",\"fornecedor\":\"Casa do EPI\",\"valor_total\":70.0,"
                       "\"usuario_login\":\"ana\",\"categoria_id\":2,\"controla_estoque\":true,"
                       "\"recorrente\":false,\"itens\":[{\"item_id\":70,\"variacao_id\":null,"
                       "\"quantidade\":2.0,\"valor_unitario\":35.0,\"valor_total\":70.0}]}"));
        // The item must have been created exactly once, under the category chosen in the wizard
        // and with stock control on, although the user typed only its name and unit.
        const auto itemPosts = h.fx.server.requestsTo("POST", "/api/supplies/items/upsert");
        QCOMPARE(itemPosts.size(), 1);
        QCOMPARE(itemPosts.first().body,
                 QByteArray("{\"nome\":\"Luvas\",\"categoria_id\":2,\"unidade\":\"CX\","
                            "\"controla_estoque\":true,\"ativo\":1}"));
        // The tab has reloaded by now, so both saved expenses appear as rows.
        QCOMPARE(tab->rows().size(), 2);
    }

    // Fuel is quoted with three decimals: the amounts the user typed are what the row shows, what
    // the subtotal adds and what is saved, never their text read again as thousands.
    void aRowKeepsTheAmountsAsTyped_data() {
        QTest::addColumn<QString>("quantidade");
        QTest::addColumn<QString>("unitario");
        QTest::addColumn<QString>("rowText");
        QTest::addColumn<QString>("subtotal");
        // A fragment of the saved item at full precision, while the two text columns before it
        // hold the values rounded for display.
        QTest::addColumn<QByteArray>("item");
        // The price is shown as 6,20 but multiplied as 6.199: 100 × 6.199 = 619.90. Using the
        // displayed price would give 620,00.
        QTest::newRow("100 L of diesel at 6,199")
            << QStringLiteral("100") << QStringLiteral("6,199") << QStringLiteral("Qtd: 100 • Unit.: R$ 6,20")
            << QStringLiteral("R$ 619,90")
            << QByteArray("\"quantidade\":100.0,\"valor_unitario\":6.199,\"valor_total\":619.9");
        // Both numbers have three decimals after the comma. The product 13.172875 is shown as
        // 13,17 and saved unrounded; read as thousands, the quantity would be 2125.
        QTest::newRow("2,125 at 6,199")
            << QStringLiteral("2,125") << QStringLiteral("6,199")
            << QStringLiteral("Qtd: 2,125 • Unit.: R$ 6,20") << QStringLiteral("R$ 13,17")
            << QByteArray("\"quantidade\":2.125,\"valor_unitario\":6.199,\"valor_total\":13.172875");
        // With both separators present, the dot groups thousands and the comma marks the decimals:
        // 1500.0.
        QTest::newRow("2 at 1.500,00")
            << QStringLiteral("2") << QStringLiteral("1.500,00")
            << QStringLiteral("Qtd: 2 • Unit.: R$ 1.500,00") << QStringLiteral("R$ 3.000,00")
            << QByteArray("\"quantidade\":2.0,\"valor_unitario\":1500.0,\"valor_total\":3000.0");
        QTest::newRow("2,125 at 12,5")
            << QStringLiteral("2,125") << QStringLiteral("12,5")
            << QStringLiteral("Qtd: 2,125 • Unit.: R$ 12,50") << QStringLiteral("R$ 26,56")
            << QByteArray("\"quantidade\":2.125,\"valor_unitario\":12.5,\"valor_total\":26.5625");
        // The counterpart of 2,125: a dot followed by three digits groups thousands, so 1.500 is
        // 1500 and the total is 1500 × 12.5 = 18750.
        QTest::newRow("1.500 kg at 12,5")
            << QStringLiteral("1.500") << QStringLiteral("12,5")
            << QStringLiteral("Qtd: 1.500 • Unit.: R$ 12,50") << QStringLiteral("R$ 18.750,00")
            << QByteArray("\"quantidade\":1500.0,\"valor_unitario\":12.5,\"valor_total\":18750.0");
    }
    void aRowKeepsTheAmountsAsTyped() {
        namespace d = nova_despesa_dialog_test_detail;
        QFETCH(QString, quantidade);
        QFETCH(QString, unitario);
        QFETCH(QString, rowText);
        QFETCH(QString, subtotal);
        QFETCH(QByteArray, item);
        d::Harness h;
        NovaDespesaWizardController::Services services;
        services.supplies = &h.supplies;
        services.currentUser = h.services.despesas.currentUser;
        // The dialog receives its lists directly, without the tab. With a single category and a
        // single item the test never clicks either one: it expects both to be selected already.
        const QList<JsonObject> categorias{JsonObject::parse(R"({"id": 4, "nome": "Combustível"})")};
        const QList<JsonObject> itens{
            JsonObject::parse(R"({"id": 80, "nome": "Diesel S10", "categoria_id": 4})")};
        NovaDespesaWizardDialog w(services, categorias, itens, false);
        w.resize(900, 700);
        // The qualified name picks the show() inherited through QDialog, whatever the wizard class
        // may declare under that name. It returns at once, so the test can go on driving the
        // window.
        w.QDialog::show();
        QPushButton* next = w.findChild<QPushButton*>(QStringLiteral("novaDespesaNext"));
        test::click(next);
        QCheckBox* estoque = test::findByText<QCheckBox>(&w, QStringLiteral("Controlar estoque"));
        estoque->setFocus();
        QTest::keyClick(estoque, Qt::Key_Space);
        test::click(next);
        QVERIFY(test::findByText<QLabel>(&w, QStringLiteral("Itens em \"Combustível\"")));
        d::typeInto(w.findChild<QLineEdit*>(QStringLiteral("novaDespesaQuantidade")), quantidade);
        d::typeInto(w.findChild<QLineEdit*>(QStringLiteral("novaDespesaUnitario")), unitario);
        test::click(w.findChild<QPushButton*>(QStringLiteral("novaDespesaAdicionar")));
        // Name and amounts share one label, separated by a line break.
        QVERIFY(test::findByText<QLabel>(&w, QStringLiteral("Diesel S10\n") + rowText));
        QVERIFY(test::findByText<QLabel>(&w, subtotal));
        QVERIFY(test::findByText<QLabel>(&w, QStringLiteral("Subtotal: ") + subtotal));
        // One image is enough, so the other rows skip it. Wrapping the literal in QByteArray
        // compares the text of the tag, not two pointers.
        if (QTest::currentDataTag() == QByteArray("2,125 at 6,199"))
            test::grabToPng(&w, QStringLiteral("nova_despesa_combustivel"));
        // The first click leaves the items step for the final one, the second saves.
        test::click(next);
        test::click(next);
        // Saved: the wizard closes with true once the server has answered.
        QVERIFY(test::waitFor([&] { return w.result().has_value(); }));
        QCOMPARE(w.result(), std::optional<bool>(true));
        QCOMPARE(h.sentExpenses().size(), 1);
        const QByteArray body = h.sentExpenses().first();
        // The closing brackets are part of the expected text, so it also proves that the list
        // holds exactly one item and that nothing follows the amounts.
        const QByteArray esperado =
            QByteArray("\"itens\":[{\"item_id\":80,\"variacao_id\":null,") + item + "}]";
        QVERIFY2(body.contains(esperado), body.constData());
        const Json sent = parseJson(body);
        // With one row, the expense total must be the very same number as the row's, for example
        // 13.172875 and not the displayed 13.17, so exact comparison of doubles is right here.
        QCOMPARE(sent["valor_total"].get<double>(), sent["itens"][0]["valor_total"].get<double>());
        // Nothing left in flight while the server is still up.
        QVERIFY2(test::waitFor([] { return PendingIo::count() == 0; }),
                 qPrintable(QString::number(PendingIo::count())));
    }

    void cancelAnswersFalseAndNothingIsSent() {
        namespace d = nova_despesa_dialog_test_detail;
        d::Harness h;
        GestaoSuprimentosScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        DespesasTab* tab = screen.despesasTab();
        QVERIFY(test::waitFor([&] { return !tab->controller().state().loading; }));
        test::click(tab->novaDespesaButton());
        NovaDespesaWizardDialog* w = nullptr;
        QVERIFY(test::waitFor([&] { return (w = d::wizardOf(&screen)) != nullptr; }));
        test::click(d::visibleButton(w, QStringLiteral("Cancelar")));
        // Waits for the tab to leave its opening state as well as for the dialog to vanish, so the
        // checks below run after the tab has handled the cancelled result.
        QVERIFY(test::waitFor([&] {
            return d::wizardOf(&screen) == nullptr && !tab->controller().state().abrindoNovaDespesa;
        }));
        QVERIFY(h.sentExpenses().isEmpty());
        QVERIFY(d::snackText(tab) != QStringLiteral("Despesa criada"));
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the .moc include that follows is needed
// to bring in its meta-object code; without it the test would not link.
VK_TEST_CLASS(NovaDespesaWizardDialogTest)
#include "test_nova_despesa_wizard_dialog.moc"
