/*
 * Drives the fidelizacao tab with simulated clicks, drags and key presses against a fake server
 * and a fixed clock, then compares widgets and controller state with a canned JSON answer. init()
 * signs in and registers that answer, and each test then builds the tab through open(), which
 * starts the first load without a further call. A test that needs another answer registers it on
 * the same path before it triggers the next load. Waits go by the number of requests, the loading
 * flag or the error, not by fixed delays, and cleanup() takes the parts down in the order of their
 * dependencies.
 */
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/orders/view/orders_client_fidelizacao_tab.h"
#include "presentation/widgets/bottom_sheet.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <ctime>
#include <memory>

using namespace vk;

namespace fidelizacao_tab_test_detail {

// Used both to register answers and to count requests, so waitIdle() counts the same endpoint the
// tests answer for.
const char* kPath = "/api/orders/client-fidelizacao";

// The rows mix the spellings the tab has to accept: "FIEL" and " fidelizado " for one status, "Em
// risco" and "EmRisco" for another, camelCase and snake_case keys, and numbers sent as strings.
// Beto has no status, and the trailing 4 is not an object, so nine entries give eight rows. The
// summary total is far from the row count on purpose of telling the two apart: 9000 against 8.
QByteArray answer(int base = 9000) {
    return QStringLiteral(
               R"({"resumo":{"totalBase":%1,"fieis":2,"em_risco":2,"inativos":1,"emObservacao":1},)"
               R"("lista":[{"nome":"Bruno","fidelizacao":"FIEL","qtdPedidos":12,"valorTotal":1500,)"
               R"("dataCadastro":"2025-02-03","ultimaMovimentacao":"2026-01-10T08:00:00"},)"
               R"({"nome":"Carla Silva","fidelizacao":"Em risco","qtd_pedidos":"3","valor_total":"99.5"},)"
               R"({"nome":"ana","statusFidelizacao":" fidelizado "},)"
               R"({"nome":"Zé Silva","fidelizacao":"Em Observação"},)"
               R"({"nome":"Dora","fidelizacao":"observacao"},)"
               R"({"nome":"Abel SILVA","fidelizacao":"EmRisco"},)"
               R"({"nome":"Eva","fidelizacao":"inativo"},)"
               R"({"nome":"Beto"},4]})")
        .arg(base)
        .toUtf8();
}

// Reads the filtered and sorted rows from the controller rather than from a table model, so it
// also works in the compact layout, where table() is null.
QStringList visibleNames(const OrdersClientFidelizacaoTab& tab) {
    QStringList out;
    for (const auto& r : tab.controller().state().visible) out << r.name;
    return out;
}

}  // namespace fidelizacao_tab_test_detail

// Each test gets a new clock, server fixture and tab, so request counts start from zero and no
// filter or search text carries over.
class OrdersClientFidelizacaoTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // Owns the data source whose raw pointer open() hands to the tab, so it must outlive m_tab.
    // Being declared before m_tab, it is also destroyed after it when the members go down on their
    // own.
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<OrdersClientFidelizacaoTab> m_tab;

    // The width chooses the layout: the tests use 1200 for the wide one and 700 for the compact
    // one. Pass wait = false when the first answer is held back, because waitIdle(1) could not
    // succeed while that load is still running.
    void open(int width, int height = 720, bool wait = true) {
        OrdersClientFidelizacaoTab::Services services;
        services.dataSource = m_fx->dataSource.get();
        m_tab = std::make_unique<OrdersClientFidelizacaoTab>(services);
        m_tab->resize(width, height);
        m_tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tab.get()));
        if (wait) waitIdle(1);
    }

    // The number is the total since init(), so the wait after a second load passes 2, not 1. Both
    // conditions are needed: the flag alone also holds before a load has begun, and the count
    // alone is met before the answer has been applied.
    void waitIdle(int requests) {
        QVERIFY(test::waitFor([this, requests] {
            return m_fx->server.requestsTo("GET", fidelizacao_tab_test_detail::kPath).size() >= requests &&
                   !m_tab->controller().state().loading;
        }));
    }

    // Matches the exact title and gives null when there is none. The compact layout shortens
    // titles ("Base" for "Base total"), so its test goes by index instead.
    FidelizacaoKpiCard* card(const QString& title) const {
        for (auto* c : m_tab->cards())
            if (c->title() == title) return c;
        return nullptr;
    }

    QStringList chipTexts(const QList<QPushButton*>& chips) const {
        QStringList out;
        for (auto* c : chips) out << c->text();
        return out;
    }

  private Q_SLOTS:
    void init() {
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 14), QTime(10, 0)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_fx->server.onJson("GET", fidelizacao_tab_test_detail::kPath, 200,
                            fidelizacao_tab_test_detail::answer());
    }
    // The tab goes first because it uses the fixture's data source. Requests still in flight must
    // then finish while the server exists, and only after that can the fixture and the clock go.
    void cleanup() {
        m_tab.reset();
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        m_fx.reset();
        m_clock.reset();
    }

    void classifiesFiltersAndSearches() {
        namespace d = fidelizacao_tab_test_detail;
        open(1200);
        QCOMPARE(m_fx->server.requestsTo("GET", d::kPath)
                     .first()
                     .query.queryItemValue("limit", QUrl::FullyDecoded),
                 QStringLiteral("5000"));
        QCOMPARE(m_tab->headerLabel()->text(),
                 QStringLiteral("Fidelizacao da base PIX completa (nao limitada ao periodo de cadastro)."));
        // The five counts come from the summary, not from counting rows: the total is 9000
        // although eight rows arrived.
        QCOMPARE(card("Base total")->count(), 9000);
        QCOMPARE(card("Observacao")->count(), 1);
        QCOMPARE(card("Fidelizado")->count(), 2);
        QCOMPARE(card("Em risco")->count(), 2);
        QCOMPARE(card("Inativo")->count(), 1);
        QCOMPARE(card("Base total")->height(), 96);
        QVERIFY(card("Base total")->isCurrent());
        QCOMPARE(card("Base total")->fillOpacity(), 0.95);
        QCOMPARE(card("Fidelizado")->fillOpacity(), 0.82);
        // "Todos" counts the rows received, the others the server's summary.
        QCOMPARE(chipTexts(m_tab->chips()), (QStringList{"Todos (8)", "Observacao (1)", "Fidelizado (2)",
                                                         "Em risco (2)", "Inativo (1)"}));
        // Rows are grouped by status (Fidelizado, Observacao, Em risco, Inativo, then the rest)
        // and ordered by name without regard to case inside a group, so "ana" precedes "Bruno". Zé
        // Silva lands in the last group because the accented "Em Observação" is not matched to a
        // known status.
        QCOMPARE(d::visibleNames(*m_tab), (QStringList{"ana", "Bruno", "Dora", "Abel SILVA", "Carla Silva",
                                                       "Eva", "Beto", "Zé Silva"}));
        QTableView* table = m_tab->table();
        // Row numbers follow the order above: 1 is Bruno, 6 is Beto, 7 is Zé Silva. Bruno's "FIEL"
        // is shown under the tab's own name for it, Beto's missing status as "-", and Zé's
        // unmatched one just as the server wrote it.
        QCOMPARE(table->model()->rowCount(), 8);
        QCOMPARE(table->model()->index(1, 1).data().toString(), QStringLiteral("Fidelizado"));
        QCOMPARE(table->model()->index(1, 1).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("🟢 Fidelizado"));
        QCOMPARE(table->model()->index(1, 3).data().toString(), QStringLiteral("R$ 1.500,00"));
        QCOMPARE(table->model()->index(1, 4).data().toString(), QStringLiteral("03/02/2025"));
        QCOMPARE(table->model()->index(6, 1).data().toString(), QStringLiteral("-"));
        QCOMPARE(table->model()->index(7, 1).data().toString(), QStringLiteral("Em Observação"));
        QCOMPARE(table->model()->index(7, 5).data().toString(), QStringLiteral("-"));
        test::grabToPng(m_tab.get(), QStringLiteral("fidelizacao_wide"));

        // A card tapped twice returns to "Todos".
        QTest::mouseClick(card("Fidelizado"), Qt::LeftButton);
        // Both spellings pass the filter: "FIEL" from Bruno and the padded " fidelizado " from
        // ana. The chip row must follow a choice made on a card, as the next checks show.
        QCOMPARE(d::visibleNames(*m_tab), (QStringList{"ana", "Bruno"}));
        QVERIFY(card("Fidelizado")->isCurrent() && !card("Base total")->isCurrent());
        QVERIFY(m_tab->chips()[2]->isChecked());
        QTest::mouseClick(card("Fidelizado"), Qt::LeftButton);
        QCOMPARE(m_tab->controller().state().filtro, FidelizacaoFiltro::todos);
        QVERIFY(m_tab->chips()[0]->isChecked());
        // The chosen chip tapped again stays chosen.
        QTest::mouseClick(m_tab->chips()[3], Qt::LeftButton);
        QTest::mouseClick(m_tab->chips()[3], Qt::LeftButton);
        QCOMPARE(m_tab->controller().state().filtro, FidelizacaoFiltro::emRisco);
        QVERIFY(m_tab->chips()[3]->isChecked() && !m_tab->chips()[0]->isChecked());
        QTest::keyClicks(m_tab->searchField(), QStringLiteral("silva"));
        // Search and filter apply together. Zé Silva matches the text too, but is left out because
        // his row does not count as Em risco.
        QCOMPARE(d::visibleNames(*m_tab), (QStringList{"Abel SILVA", "Carla Silva"}));
        // The keys are appended to what is already typed, so the search is now "silvazz" and
        // matches nothing.
        QTest::keyClicks(m_tab->searchField(), QStringLiteral("zz"));
        QVERIFY(m_tab->emptyLabel()->isVisible());
        QCOMPARE(m_tab->emptyLabel()->text(), QStringLiteral("Nenhuma conta neste filtro."));
        QVERIFY(!m_tab->table()->isVisible());
        // "Atualizar" keeps the filter and the search, and asks the server again.
        QTest::mouseClick(m_tab->refreshButton(), Qt::LeftButton);
        waitIdle(2);
        QCOMPARE(m_tab->controller().state().filtro, FidelizacaoFiltro::emRisco);
        QCOMPARE(m_tab->searchField()->text(), QStringLiteral("silvazz"));
    }

    // The failure arrives with status 200 and an error object in the body, so the tab has to look
    // at the content and not just at the HTTP status.
    void aFailureEmptiesTheRowsAndKeepsTheCounts() {
        open(1200);
        m_fx->server.onJson("GET", fidelizacao_tab_test_detail::kPath, 200,
                            QByteArray("{\"error\":\"sem_acesso\",\"message\":\"Sem acesso\"}"));
        QTest::mouseClick(m_tab->refreshButton(), Qt::LeftButton);
        // Waits for the error itself, since it is the outcome under test; the rows and labels are
        // read after it is set.
        QVERIFY(test::waitFor([this] { return m_tab->controller().state().error.has_value(); }));
        QCOMPARE(m_tab->errorLabel()->text(), QStringLiteral("Falha ao carregar: sem_acesso: Sem acesso"));
        QVERIFY(m_tab->errorLabel()->isVisible());
        QCOMPARE(card("Base total")->count(), 9000);
        QCOMPARE(card("Fidelizado")->count(), 2);
        QCOMPARE(m_tab->chips()[0]->text(), QStringLiteral("Todos (0)"));
        QCOMPARE(m_tab->chips()[2]->text(), QStringLiteral("Fidelizado (2)"));
        QVERIFY(m_tab->emptyLabel()->isVisible());
        QVERIFY(m_tab->refreshButton()->isEnabled());
    }

    // Two loads overlap and the first one to start is the last to be answered. The first carries
    // 111 and is held, the second carries 222 and is answered at once, so the number on the card
    // tells which answer was applied.
    void anOlderAnswerChangesNothing() {
        namespace d = fidelizacao_tab_test_detail;
        int calls = 0;
        m_fx->server.on("GET", d::kPath, [&calls](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(200, d::answer(calls == 0 ? 111 : 222));
            r.held = calls == 0;
            ++calls;
            return r;
        });
        open(1200, 720, false);
        QVERIFY(test::waitFor([this] { return m_fx->server.heldCount() == 1; }));
        QVERIFY(!m_tab->refreshButton()->isEnabled());
        // Only a caller outside the tab can start a second load while the first runs.
        m_tab->load();
        // The held request counts as one of the two. Loading must end with the newer answer, even
        // though the older one is still open.
        waitIdle(2);
        QCOMPARE(card("Base total")->count(), 222);
        m_fx->server.releaseHeld(0);
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        // Gives the event loop a little more time, so that a late update from the released answer
        // would show before the card is read again.
        QTest::qWait(20);
        QCOMPARE(card("Base total")->count(), 222);
        QVERIFY(!m_tab->controller().state().loading);
    }

    void theCompactLayoutAndItsSheet() {
        namespace d = fidelizacao_tab_test_detail;
        open(700, 720);
        QVERIFY(m_tab->isNarrow());
        QVERIFY(!m_tab->table());
        QCOMPARE(m_tab->headerLabel()->text(), QStringLiteral("Base PIX completa (todas as contas)."));
        QCOMPARE(m_tab->refreshButton()->toolTip(), QStringLiteral("Atualizar"));
        QCOMPARE(m_tab->cards()[0]->title(), QStringLiteral("Base"));
        QCOMPARE(m_tab->cards()[0]->height(), 72);
        // The fifth card takes a whole row: two card widths plus the 8 px gap between them. Cards
        // of 200 px would make it 408.
        QCOMPARE(m_tab->cards()[4]->width(), m_tab->cards()[0]->width() * 2 + 8);
        QCOMPARE(m_tab->narrowHint()->text(),
                 QStringLiteral("Toque na alça para ver a lista e filtrar por status."));
        QCOMPARE(m_tab->handle()->pillText(), QStringLiteral("8 contas"));
        test::grabToPng(m_tab.get(), QStringLiteral("fidelizacao_compact"));
        // A drag of 5 px up does not open the sheet; one of more does.
        BottomSheetHandle* handle = m_tab->handle();
        const QPoint c = handle->rect().center();
        // Both moves are measured from the press point, so the second is 11 px in all. The sheet
        // has to open during the drag, before the button is released.
        QTest::mousePress(handle, Qt::LeftButton, {}, c);
        QTest::mouseMove(handle, c - QPoint(0, 5));
        QVERIFY(!BottomSheet::openOver(m_tab.get()));
        QTest::mouseMove(handle, c - QPoint(0, 11));
        QVERIFY(BottomSheet::openOver(m_tab.get()));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, c - QPoint(0, 11));
        QCOMPARE(chipTexts(m_tab->sheetChips()),
                 (QStringList{"Todos (8)", "Obs. (1)", "Fidelizado (2)", "Risco (2)", "Inativo (1)"}));
        QCOMPARE(m_tab->sheetList()->model()->rowCount(), 8);
        test::grabToPng(m_tab.get(), QStringLiteral("fidelizacao_compact_sheet"));
        // The sheet's chips drive the same controller as the wide layout's, and the pill on the
        // handle follows the filtered count, with the singular for one row.
        QTest::mouseClick(m_tab->sheetChips()[4], Qt::LeftButton);
        QCOMPARE(d::visibleNames(*m_tab), QStringList{"Eva"});
        QCOMPARE(m_tab->handle()->pillText(), QStringLiteral("1 conta"));
        QVERIFY(m_tab->sheetChips()[4]->isChecked());
        QTest::keyClicks(m_tab->sheetSearchField(), QStringLiteral("x"));
        QVERIFY(m_tab->sheetEmptyLabel()->isVisible());
        // With no row left the pill is hidden rather than showing a zero.
        QVERIFY(!m_tab->handle()->showsPill());
    }

    void staysWholeInBothLooks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void staysWholeInBothLooks() {
        QFETCH(bool, dark);
        // Created before the application-wide theme is changed and alive until the test ends. The
        // theme is applied before open(), so the tab is built under the look being checked.
        test::ScopedAppLook keep;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        open(1366, 768 - 56);
        test::grabToPng(m_tab.get(), QStringLiteral("fidelizacao_%1").arg(dark ? "dark" : "light"));
        // The status cards' texts ("Em risco" on yellow among them) read on their fills too.
        const QStringList faults = test::cutLabels(m_tab.get()) + test::unreachableButtons(m_tab.get()) +
                                   test::emptyIcons(m_tab.get()) + test::lowContrastTexts(m_tab.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// Q_OBJECT in a .cpp file needs the moc output included in that same file, after the class.
VK_TEST_CLASS(OrdersClientFidelizacaoTabTest)
#include "test_orders_client_fidelizacao_tab.moc"
