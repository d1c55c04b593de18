/*
 * Drives the inventory audit tab through real mouse and key events and checks what it shows
 * against canned JSON from a fake server. Before each test a fixed clock, a signed-in data source
 * and the audit route are set up; the test then opens the screen, switches to the audit tab and
 * waits for its first load. The same route answers both the material list and one material's
 * movements, told apart by a query parameter. Tests clear the recorded requests before an action,
 * so that whatever they read afterwards was caused by that action. Teardown drops the screen
 * before the fixture whose data source it uses.
 */
#include "core/ui/date_picker.h"
#include "presentation/features/inventory/controller/inventory_audit_controller.h"
#include "presentation/features/inventory/view/inventory_screen.h"
#include "presentation/features/inventory/view/inventory_stock_hooks.h"
#include "presentation/features/inventory/view/production_history_screen.h"
#include "presentation/features/inventory/widgets/inventory_audit_history_dialog.h"
#include "presentation/features/inventory/widgets/inventory_audit_tab.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/load_state_view.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace inventory_audit_tab_test_detail {

// Expected texts and orders in the tests are worked out from these rows. Cobre and Zinco have
// negative stock, which agrees with the summary count of 2, and both carry a totalAjusteSaida, so
// the "Ajuste (-)" chip keeps them. Keys are missing from some rows, Ferro has an empty code and
// Zinco has id 0, so reading must cope with all of these.
const char* const kAudit = R"({
  "resumo": {"materiaisNegativos": 2, "ultimoAjusteRealizadoEm": "2025-03-04T10:00:00"},
  "materiais": [
    {"materialId": 11, "codigo": "A1", "material": "Cobre", "estoqueAtual": -5, "saldoCalculado": 3,
     "diferenca": -8, "totalCompras": 10, "totalVendas": -15, "totalAjusteSaida": -2, "status": "ESTOQUE_NEGATIVO"},
    {"materialId": 12, "codigo": "B2", "material": "Alumínio latinha", "estoqueAtual": 1234.5, "totalCompras": 1300},
    {"materialId": 13, "codigo": "", "material": "Ferro", "estoqueAtual": 0, "totalOutrosSaida": -3},
    {"materialId": 0, "codigo": "Z9", "material": "Zinco sem cadastro", "estoqueAtual": -0.5,
     "totalAjusteSaida": -0.5, "status": ""}
  ]})";

// One movement for each kind the history tells apart: a purchase of 10, a sale of -15, a
// stock-taking exit of -2 that counts as "Ajuste (-)", and an entry of 2 with an empty origin that
// counts as "Outros". The last one has no date, which matters once a period is applied. The sum is
// 10 - 15 - 2 + 2 = -5, Cobre's current stock.
const char* const kMovements = R"({"materiais": [], "movimentacoes": [
  {"tipo": "entrada", "quantidade": 10, "origem": "pedido_compra", "referenciaId": "1520", "usuario": "joana",
   "data": "2025-03-03T08:10:00", "saldoAposMovimentacao": 10},
  {"tipo": "saida_venda", "quantidade": -15, "origem": "venda", "referenciaId": "1533", "usuario": "marcos",
   "data": "2025-03-05T14:40:00", "saldoAposMovimentacao": -5},
  {"tipo": "saida", "quantidade": -2, "origem": "Inventário geral", "usuario": "",
   "data": "2025-03-06T17:00:00", "saldoAposMovimentacao": -7},
  {"tipo": "entrada", "quantidade": 2, "origem": "", "saldoAposMovimentacao": -5}
]})";

// Several rounds, because handling one event can post others, such as layout and repaint requests,
// that a single pass may leave pending.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Matches the whole label and skips hidden chips; null when there is no such chip.
QPushButton* chip(const QList<QPushButton*>& chips, const QString& label) {
    for (QPushButton* c : chips)
        if (c->text() == label && c->isVisible()) return c;
    return nullptr;
}

// Names in display order, so comparing the list checks filtering and sorting at once. It reads the
// tab's items and not the list model, whose row count is checked separately.
QStringList listed(const InventoryAuditTab& tab) {
    QStringList names;
    for (const InventoryAuditItem& i : tab.displayedItems()) names << i.material;
    return names;
}

// Clicks the shown row of that material.
bool clickRow(InventoryAuditTab& tab, const QString& material) {
    // Works on the first row whose display text begins with the name, since that text may go on
    // after it. Returns false when no row matches, so callers wrap it in QVERIFY.
    QListView* list = tab.materialsList();
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (!index.data().toString().startsWith(material)) continue;
        // Scrolling must come first: visualRect is relative to the viewport, and a row outside it
        // would give a point where the click misses.
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        return true;
    }
    return false;
}

// Searches all widgets and not only top-level ones, because the history can sit inside another
// window. Hidden instances are skipped, so null also means that a closed history is no longer on
// screen.
InventoryAuditHistoryDialog* shownHistory() {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* h = qobject_cast<InventoryAuditHistoryDialog*>(w); h && h->isVisible()) return h;
    return nullptr;
}

}  // namespace inventory_audit_tab_test_detail

// One object runs every test, so state left in the members would carry over; init and cleanup run
// around each test to rebuild and release it.
class InventoryAuditTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::FakeClock> m_clock;
    // Holds a raw pointer to the data source owned by m_fx, so it has to be destroyed before the
    // fixture. Being declared last, it also goes first when the members are destroyed.
    std::unique_ptr<InventoryScreen> m_screen;
    // HTTP status for the material list. The handler reads it at each request, so a test can
    // change it while the screen is open.
    int m_auditStatus = 200;

    void serve() {
        // Movement requests get 200 whatever m_auditStatus says; only the list load can be made to
        // fail. A failing answer still carries the full audit body, so the status alone has to
        // mark it as failed.
        m_fx->server.on("GET", "/api/inventory/audit", [this](const test::RecordedRequest& r) {
            if (r.query.hasQueryItem("include_movements"))
                return test::FakeResponse::json(200, inventory_audit_tab_test_detail::kMovements);
            return test::FakeResponse::json(m_auditStatus, inventory_audit_tab_test_detail::kAudit);
        });
        m_fx->server.onJson("GET", "/api/materials", 200, "[]");
    }

    // Returns a reference into m_screen, valid until cleanup or another call replaces the screen.
    // Anything that affects the first load, such as m_auditStatus or the picker answer, should be
    // set before calling it.
    InventoryAuditTab& openAudit(int width = 1366, int height = 768) {
        InventoryScreen::Services services;
        services.dataSource = m_fx->dataSource.get();
        services.embedded = false;
        // The hooks must be filled in before the services are moved into the screen.
        installInventoryAuditAndProductionHistory(services.hooks);
        m_screen = std::make_unique<InventoryScreen>(std::move(services));
        m_screen->resize(width, height);
        m_screen->show();
        (void)QTest::qWaitForWindowExposed(m_screen.get());
        QTabBar* tabs = m_screen->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        (void)test::waitFor([this] {
            // Not loading is not enough by itself, as that could also hold before the first
            // request goes out. Asking for a recorded request too makes sure that the load has
            // happened, whether it succeeded or failed.
            auto* tab =
                test::findShownByName<InventoryAuditTab>(m_screen.get(), QStringLiteral("inventoryAuditTab"));
            return tab && !tab->controller().state().loading &&
                   m_fx->server.requestsTo("GET", "/api/inventory/audit").size() > 0;
        });
        inventory_audit_tab_test_detail::settle();
        return *test::findShownByName<InventoryAuditTab>(m_screen.get(), QStringLiteral("inventoryAuditTab"));
    }

  private Q_SLOTS:
    void init() {
        // Fixed at 20 March 2025, shortly after the dates in the sample data, so that results do
        // not depend on the day the tests run.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_auditStatus = 200;
        serve();
    }
    void cleanup() {
        // Must be dropped even when a test stops early: the answer set by pickedPeriodIsSent
        // captures that test's local variables by reference, and they are gone by now.
        setDateRangePickerAnswerForTests({});
        m_screen.reset();
        // Dialogs may be windows of their own that outlive the screen. Deferred deletion avoids
        // destroying widgets while the list of pointers is being walked.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        inventory_audit_tab_test_detail::settle();
        m_fx.reset();
        m_clock.reset();
    }

    // The tab lists every material with both badges; search, chips and the sort narrow and order it.
    void listsFiltersAndSorts() {
        namespace d = inventory_audit_tab_test_detail;
        InventoryAuditTab& tab = openAudit();
        QCOMPARE(tab.negativesBadgeValue()->text(), QStringLiteral("2"));
        QCOMPARE(tab.lastAdjustmentBadgeValue()->text(), QStringLiteral("04/03/2025"));
        QCOMPARE(tab.periodButton()->text(), QStringLiteral("Todo o histórico"));
        QVERIFY(!tab.clearPeriodButton()->isVisible());
        // Default order is by name, not the order of the JSON, where Cobre comes first.
        QCOMPARE(d::listed(tab), (QStringList{"Alumínio latinha", "Cobre", "Ferro", "Zinco sem cadastro"}));
        QCOMPARE(tab.materialsList()->model()->rowCount(), 4);
        test::grabToPng(m_screen.get(), QStringLiteral("inventory_audit_tab_wide"));
        QVERIFY2(test::cutLabels(&tab).isEmpty(), qPrintable(test::cutLabels(&tab).join(", ")));

        QTest::mouseClick(d::chip(tab.kindChips(), QStringLiteral("Ajuste (-)")), Qt::LeftButton);
        QCOMPARE(d::listed(tab), (QStringList{"Cobre", "Zinco sem cadastro"}));
        QVERIFY(d::chip(tab.kindChips(), QStringLiteral("Ajuste (-)"))->isChecked());
        QVERIFY(!d::chip(tab.kindChips(), QStringLiteral("Todos"))->isChecked());

        // Back to all four rows, so that the sort check below covers the whole list.
        QTest::mouseClick(d::chip(tab.kindChips(), QStringLiteral("Todos")), Qt::LeftButton);
        tab.sortSelector()->setFocus();
        // One step down from the default entry selects the negative-stock order, lowest stock
        // first: -5, -0.5, 0, 1234.5.
        QTest::keyClick(tab.sortSelector(), Qt::Key_Down);
        d::settle();
        QCOMPARE(tab.controller().state().sortOrder, InventoryAuditSortOrder::negativeStock);
        QCOMPARE(d::listed(tab), (QStringList{"Cobre", "Zinco sem cadastro", "Ferro", "Alumínio latinha"}));

        // Typed in lower case, it matches only the code "Z9", so the search covers codes and
        // ignores case.
        test::typeText(tab.searchField(), QStringLiteral("z9"));
        QCOMPARE(d::listed(tab), QStringList{"Zinco sem cadastro"});
        test::replaceText(tab.searchField(), QStringLiteral("níquel"));
        QCOMPARE(tab.emptyLabel()->text(), QStringLiteral("Nenhum material encontrado para a busca."));
        QVERIFY(tab.emptyLabel()->isVisible());
    }

    // A picked period is sent as its first and last second, shown, and can be cleared.
    void pickedPeriodIsSent() {
        QDate shownFirst;
        QDate shownLast;
        // Stands in for the date picker: it notes the range of days offered, then answers 3 to 7
        // March.
        setDateRangePickerAnswerForTests([&](QDate, QDate, QDate first, QDate last) {
            shownFirst = first;
            shownLast = last;
            return std::make_optional(std::make_pair(QDate(2025, 3, 3), QDate(2025, 3, 7)));
        });
        InventoryAuditTab& tab = openAudit();
        // Without this the request made on opening would satisfy the wait below at once.
        m_fx->server.clear();
        QTest::mouseClick(tab.periodButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            return !m_fx->server.requestsTo("GET", "/api/inventory/audit").isEmpty() &&
                   !tab.controller().state().loading;
        }));
        QCOMPARE(shownFirst, QDate(2020, 1, 1));
        // The last day offered is the end of the year after the fake clock's.
        QCOMPARE(shownLast, QDate(2026, 12, 31));
        const QUrlQuery q = m_fx->server.requestsTo("GET", "/api/inventory/audit").last().query;
        // Full decoding is needed because the value holds a space and colons, which may be
        // percent-encoded in the query.
        QCOMPARE(q.queryItemValue("start", QUrl::FullyDecoded), QStringLiteral("2025-03-03 00:00:00"));
        QCOMPARE(q.queryItemValue("end", QUrl::FullyDecoded), QStringLiteral("2025-03-07 23:59:59"));
        QCOMPARE(q.queryItemValue("limit"), QStringLiteral("2000"));
        QCOMPARE(tab.periodButton()->text(), QStringLiteral("03/03/2025 até 07/03/2025"));
        QVERIFY(tab.clearPeriodButton()->isVisible());

        m_fx->server.clear();
        QTest::mouseClick(tab.clearPeriodButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            return !m_fx->server.requestsTo("GET", "/api/inventory/audit").isEmpty() &&
                   !tab.controller().state().loading;
        }));
        // Clearing leaves the parameter out altogether; it is not sent empty.
        QVERIFY(!m_fx->server.requestsTo("GET", "/api/inventory/audit").last().query.hasQueryItem("start"));
        QCOMPARE(tab.periodButton()->text(), QStringLiteral("Todo o histórico"));
    }

    // With nothing loaded a failure offers "Tentar novamente"; after a good load a failure keeps it.
    void failedAuditOffersRetry() {
        // Set before opening, since opening the tab triggers the load that has to fail.
        m_auditStatus = 500;
        InventoryAuditTab& tab = openAudit();
        QCOMPARE(tab.loadView()->face(), LoadStateView::Face::failed);
        QVERIFY(!tab.loadView()->showsContent());
        QCOMPARE(tab.loadView()->failureText(), QStringLiteral("Não foi possível carregar a auditoria."));
        test::grabToPng(m_screen.get(), QStringLiteral("inventory_audit_tab_failed"));
        m_auditStatus = 200;
        QTest::mouseClick(tab.loadView()->retryButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return tab.materialsList()->isVisible(); }));
        QCOMPARE(tab.materialsList()->model()->rowCount(), 4);
        m_auditStatus = 500;
        QTest::mouseClick(tab.refreshButton(), Qt::LeftButton);
        // Waits for the error and not for the list, which is visible all along because the earlier
        // rows stay.
        QVERIFY(test::waitFor([&] { return tab.controller().state().errorMessage.has_value(); }));
        QVERIFY(tab.materialsList()->isVisible());
        QCOMPARE(tab.materialsList()->model()->rowCount(), 4);
        QCOMPARE(tab.negativesBadgeValue()->text(), QStringLiteral("2"));
        // The rows kept are told as the last ones read: the sentence and its retry stand above them.
        QCOMPARE(tab.loadView()->failureText(), QStringLiteral("Não foi possível carregar a auditoria."));
        QVERIFY(tab.loadView()->retryButton()->isVisible());
    }

    // A tap on a material opens its classified movements: a dialog on a wide window.
    void historyOpensAsDialog() {
        namespace d = inventory_audit_tab_test_detail;
        InventoryAuditTab& tab = openAudit();
        m_fx->server.clear();
        QVERIFY(d::clickRow(tab, QStringLiteral("Cobre")));
        QVERIFY(test::waitFor([] { return d::shownHistory() != nullptr; }));
        InventoryAuditHistoryDialog* history = d::shownHistory();
        QVERIFY(!history->isCompact());
        const QUrlQuery q = m_fx->server.requestsTo("GET", "/api/inventory/audit").last().query;
        // The id of the Cobre row in the audit data.
        QCOMPARE(q.queryItemValue("material_id"), QStringLiteral("11"));
        QCOMPARE(q.queryItemValue("include_movements"), QStringLiteral("true"));
        QCOMPARE(history->countLabel()->text(), QStringLiteral("Movimentações (4)"));
        QCOMPARE(history->summaryValue(QStringLiteral("Compras (pedido)"))->text(), QStringLiteral("10"));
        QCOMPARE(history->summaryValue(QStringLiteral("Vendas (pedido)"))->text(), QStringLiteral("-15"));
        // The exit from "Inventário geral" is classed as a negative adjustment, and the entry
        // without an origin falls under "Outros".
        QCOMPARE(history->summaryValue(QStringLiteral("Ajuste (-)"))->text(), QStringLiteral("-2"));
        QCOMPARE(history->summaryValue(QStringLiteral("Outros"))->text(), QStringLiteral("2"));
        // Comes from the audit row, -5 in stock against a calculated 3; the movements answer lists
        // no materials.
        QCOMPARE(history->summaryValue(QStringLiteral("Diferença"))->text(), QStringLiteral("-8"));
        QWidget* dialog = history->window();
        QVERIFY(dialog != m_screen.get());
        // At most 1318 wide, which leaves 48 of the window's width free.
        QVERIFY(dialog->width() <= 1366 - 48);
        test::grabToPng(dialog, QStringLiteral("inventory_audit_history_dialog"));
        QVERIFY2(test::cutLabels(dialog).isEmpty(), qPrintable(test::cutLabels(dialog).join(", ")));

        QTest::mouseClick(d::chip(history->kindChips(), QStringLiteral("Venda")), Qt::LeftButton);
        QCOMPARE(history->countLabel()->text(), QStringLiteral("Movimentações (1)"));
        // The sums by kind follow the filter, so purchases drop from 10 to 0 with only the sale
        // left. Current stock is no such sum and stays at -5.
        QCOMPARE(history->summaryValue(QStringLiteral("Compras (pedido)"))->text(), QStringLiteral("0"));
        QCOMPARE(history->summaryValue(QStringLiteral("Estoque atual"))->text(), QStringLiteral("-5"));

        // A period hides the undated movement; "Limpar datas" brings it back.
        QTest::mouseClick(d::chip(history->kindChips(), QStringLiteral("Todos")), Qt::LeftButton);
        setDateRangePickerAnswerForTests([](QDate, QDate, QDate, QDate) {
            return std::make_optional(std::make_pair(QDate(2025, 3, 3), QDate(2025, 3, 5)));
        });
        QTest::mouseClick(history->periodButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([&] { return history->clearDatesButton()->isVisible(); }));
        QCOMPARE(lastDateRangePickerTexts().helpText, QStringLiteral("Período das movimentações"));
        // The sale on 5 March at 14:40 stays, so the last day counts in full. The exit on 6 March
        // and the undated entry drop out, leaving 2 of 4.
        QCOMPARE(history->countLabel()->text(), QStringLiteral("Movimentações (2)"));
        QCOMPARE(history->periodButton()->text(), QStringLiteral("03/03/2025 até 05/03/2025"));
        QTest::mouseClick(history->clearDatesButton(), Qt::LeftButton);
        QCOMPARE(history->countLabel()->text(), QStringLiteral("Movimentações (4)"));
        QCOMPARE(history->periodButton()->text(), QStringLiteral("Todo o período"));

        QTest::mouseClick(history->closeButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::shownHistory() == nullptr; }));
    }

    // Below 720 the history is a bottom sheet; a material without id opens with nothing sent.
    void historyOpensAsSheetBelow720() {
        namespace d = inventory_audit_tab_test_detail;
        // 700 is just under the limit at which the layout turns narrow and the history becomes a
        // sheet.
        InventoryAuditTab& tab = openAudit(700, 760);
        QVERIFY(tab.isNarrow());
        test::grabToPng(m_screen.get(), QStringLiteral("inventory_audit_tab_narrow"));
        QVERIFY2(test::cutLabels(&tab).isEmpty(), qPrintable(test::cutLabels(&tab).join(", ")));
        m_fx->server.clear();
        // Its materialId is 0, which counts as having no id, so there is nothing to ask the server
        // for.
        QVERIFY(d::clickRow(tab, QStringLiteral("Zinco sem cadastro")));
        QVERIFY(test::waitFor([] { return d::shownHistory() != nullptr; }));
        InventoryAuditHistoryDialog* history = d::shownHistory();
        QVERIFY(history->isCompact());
        QVERIFY(m_fx->server.requestsTo("GET", "/api/inventory/audit").isEmpty());
        QCOMPARE(history->countLabel()->text(), QStringLiteral("Movimentações (0)"));
        QVERIFY(history->emptyLabel()->isVisible());
        QVERIFY(BottomSheet::openOver(m_screen.get()) != nullptr);
        QTest::mouseClick(history->closeButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([] { return d::shownHistory() == nullptr; }));

        // Opening again on a material with an id shows that the sheet also loads movements, and
        // that the empty history before it leaves nothing behind.
        QVERIFY(d::clickRow(tab, QStringLiteral("Cobre")));
        QVERIFY(test::waitFor([] { return d::shownHistory() != nullptr; }));
        // The wait ends as soon as the sheet is visible; these extra rounds let pending events
        // finish before the picture and the count are taken.
        d::settle();
        test::grabToPng(m_screen.get(), QStringLiteral("inventory_audit_history_sheet"));
        QCOMPARE(d::shownHistory()->countLabel()->text(), QStringLiteral("Movimentações (4)"));
    }
};

// The moc include below is needed because a Q_OBJECT class is declared in a source file and not in
// a header.
VK_TEST_CLASS(InventoryAuditTabTest)
#include "test_inventory_audit_tab.moc"
