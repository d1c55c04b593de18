/*
 * Exercises the client gains tab from end to end: simulated input on its chips, menus, headers and
 * search fields, requests recorded by a fake server, and the figures, chart and list that come
 * back. The clock and the time zone are fixed, because the requested date ranges are worked out
 * from the current day. init() registers a good answer, open() builds the tab and waits for its
 * first load, and a test then changes the period, the grouping or the server's answer and waits
 * for the next request. Request counts run on through a test, so each wait names the total
 * expected so far. cleanup() also clears the date picker's test answer, which is not tied to the
 * tab.
 */
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/orders/view/orders_client_gains_tab.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/series_line_chart.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <ctime>
#include <memory>

using namespace vk;

namespace gains_tab_test_detail {

// Used both to register answers and to look requests up, so the counts and lastRequest() refer to
// the endpoint being answered for.
const char* kPath = "/api/orders/client-gains";

// Holds values the tab must cope with: a rate sent as a string, a null "retencao60" with the
// number under "retencao_60", and text where "retencao90" should be a number. The series has a
// stray "x" between its points, and Zeca has no dates. The parameter sets the first figure, so a
// test can tell which answer is on screen.
QByteArray answer(int novos = 42) {
    return QStringLiteral(
               R"({"resumo":{"novosCadastros":%1,"taxa_conversao":"12.5","clientesRecorrentes":1234,)"
               R"("retencao30":40,"retencao60":null,"retencao_60":22.26,"retencao90":"x"},)"
               R"("serie":[{"periodo":"2026-1","ganhos":3},{"periodo":"2026-2","ganhos":5},"x",)"
               R"({"periodo":"2026-W03","ganhos":1}],)"
               R"("lista":[{"nome":"Ana MARIA","dataCadastro":"2026-01-05T12:00:00","primeiroPedido":"2026-01-06T09:30:00",)"
               R"("qtdPedidos":3,"valorTotal":1500.5,"ultimaMovimentacao":"2026-01-10T08:00:00"},)"
               R"({"nome":"Zeca","qtdPedidos":"2","valorTotal":"99.9"},)"
               R"({"nome":"bruno","dataCadastro":"2026-01-02","qtdPedidos":1,"valorTotal":10}]})")
        .arg(novos)
        .toUtf8();
}

// Takes the names in display order after search and sort, straight from the controller, so it does
// not depend on which layout is built.
QStringList visibleNames(const OrdersClientGainsTab& tab) {
    QStringList out;
    for (const auto& r : tab.controller().state().visible) out << r.name;
    return out;
}

}  // namespace gains_tab_test_detail

// The time zone is set once for the whole class; the clock, the server fixture and the tab are
// made anew for each test.
class OrdersClientGainsTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // Lends its data source to the tab as a raw pointer, so it has to outlive m_tab; cleanup() and
    // the declaration order both see to that.
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<OrdersClientGainsTab> m_tab;
    QByteArray m_savedTz;
    // Tells a TZ that was not set from one that was set but empty, which the saved bytes alone
    // cannot do.
    bool m_hadTz = false;

    // Pass wait = false when the first answer is held back, since waitIdle(1) needs that load to
    // have ended.
    void open(int width, int height = 720, bool wait = true) {
        OrdersClientGainsTab::Services services;
        services.dataSource = m_fx->dataSource.get();
        m_tab = std::make_unique<OrdersClientGainsTab>(services);
        m_tab->resize(width, height);
        m_tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tab.get()));
        if (wait) waitIdle(1);
    }

    // Needs both the running total of requests and an idle controller. Without the count, the wait
    // could end before the click just made has led to a request; without the flag, it could end
    // before the answer is in.
    void waitIdle(int requests) {
        QVERIFY(test::waitFor([this, requests] {
            return m_fx->server.requestsTo("GET", gains_tab_test_detail::kPath).size() >= requests &&
                   !m_tab->controller().state().loading;
        }));
    }

    // Returns a copy of the newest request. At least one must have been made, because last() may
    // not be called on an empty list, so call it after open() or waitIdle().
    test::RecordedRequest lastRequest() const {
        return m_fx->server.requestsTo("GET", gains_tab_test_detail::kPath).last();
    }

    // Searches the period chips and then the grouping chips by exact text, and gives null when
    // none matches. The custom period chip changes its text once a range is chosen, so its test
    // keeps a pointer to it instead.
    QPushButton* chip(const QString& text) const {
        for (QPushButton* c : m_tab->periodChips() + m_tab->groupChips())
            if (c->text() == text) return c;
        return nullptr;
    }

  private Q_SLOTS:
    // Local dates and times must not depend on the machine running the tests. tzset() is needed
    // after the variable changes, so that the C library takes up the new zone.
    void initTestCase() {
        m_savedTz = qgetenv("TZ");
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }
    void cleanupTestCase() {
        // Restores the exact earlier state, including "not set", for whatever runs later in the
        // same process.
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }
    void init() {
        // A Wednesday.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 14), QTime(10, 0)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_fx->server.onJson("GET", gains_tab_test_detail::kPath, 200, gains_tab_test_detail::answer());
    }
    void cleanup() {
        // The picker's answer is set through a free function and would outlast the test, while the
        // lambda given to it refers to that test's local variables. It has to be cleared before
        // another test can open the picker.
        setDateRangePickerAnswerForTests({});
        m_tab.reset();
        // Requests left behind by the tab must end while the server still exists, so the fixture
        // is released only after this wait.
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        m_fx.reset();
        m_clock.reset();
    }

    void loadsTheMonthWithItsFiguresChartAndList() {
        namespace d = gains_tab_test_detail;
        open(1200);
        // With the clock on 14 January, the default period covers the whole month up to the 31st,
        // not just up to today. The bounds are sent as the first and last second of their days.
        const test::RecordedRequest first = lastRequest();
        QCOMPARE(first.query.queryItemValue("start", QUrl::FullyDecoded),
                 QStringLiteral("2026-01-01 00:00:00"));
        QCOMPARE(first.query.queryItemValue("end", QUrl::FullyDecoded),
                 QStringLiteral("2026-01-31 23:59:59"));
        QCOMPARE(first.query.queryItemValue("group_by", QUrl::FullyDecoded), QStringLiteral("day"));
        QCOMPARE(first.query.queryItemValue("limit", QUrl::FullyDecoded), QStringLiteral("5000"));
        QVERIFY(chip("Este Mes")->isChecked());
        QVERIFY(chip("Por Dia")->isChecked());
        const QStringList titles{"Novos cadastros", "Usaram em mais de um pedido",
                                 "Conversao",       "Retencao 30d",
                                 "Retencao 60d",    "Retencao 90d"};
        // Numbers are written the Brazilian way: 1234 becomes "1.234" and "12.5" becomes "12,5%".
        // 22.26 from the snake_case key is rounded to "22,3%", and the unreadable "x" counts as
        // zero.
        const QStringList values{"42", "1.234", "12,5%", "40,0%", "22,3%", "0,0%"};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(m_tab->metricTitle(i), titles[i]);
            QCOMPARE(m_tab->metricValue(i), values[i]);
        }
        QCOMPARE(m_tab->metricCards()[0]->size(), QSize(210, 120));

        // Grouped by week: the server is asked again and the tooltips name the weeks.
        QTest::mouseClick(chip("Por Semana"), Qt::LeftButton);
        waitIdle(2);
        QCOMPARE(lastRequest().query.queryItemValue("group_by", QUrl::FullyDecoded), QStringLiteral("week"));
        QVERIFY(chip("Por Semana")->isChecked() && !chip("Por Dia")->isChecked());
        // Four series entries give three points, because the stray "x" is skipped.
        const auto& points = m_tab->chart()->config().points;
        QCOMPARE(points.size(), 3);
        QCOMPARE(points[0].label, QStringLiteral("2026-1"));
        QCOMPARE(points[0].value, 3.0);
        // Week 1 of 2026 is the week holding Thursday 1 January, so it starts on Monday 29
        // December 2025. The label "2026-W03" is not in the year-number form, and its tooltip
        // shows it unchanged.
        QCOMPARE(points[0].tooltip, QStringLiteral("Semana de 29/12/2025\nCadastros novos: 3"));
        QCOMPARE(points[2].tooltip, QStringLiteral("2026-W03\nCadastros novos: 1"));
        QCOMPARE(m_tab->chart()->config().height, 280.0);
        QCOMPARE(m_tab->chart()->config().maxPointsWithoutScroll, 6);
        QCOMPARE(m_tab->chartTitle()->text(),
                 QStringLiteral("Contas PIX convertidas por periodo (1o pedido)"));
        test::grabToPng(m_tab.get(), QStringLiteral("gains_grafico"));

        // The list: sortable columns, the header arrow, search on each keystroke.
        QTabBar* tabs = m_tab->innerTabs()->tabBar();
        QCOMPARE(tabs->tabText(0), QStringLiteral("Grafico"));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        QCOMPARE(m_tab->innerTabs()->currentIndex(), 1);
        QTableView* table = m_tab->table();
        QCOMPARE(table->model()->rowCount(), 3);
        // The server sent Zeca before bruno, so the list is already put in order before a header
        // is clicked.
        QCOMPARE(d::visibleNames(*m_tab), (QStringList{"Ana MARIA", "bruno", "Zeca"}));
        QCOMPARE(table->model()->index(0, 4).data().toString(), QStringLiteral("R$ 1.500,50"));
        QCOMPARE(table->model()->index(0, 2).data().toString(), QStringLiteral("06/01/2026 09:30"));
        QCOMPARE(table->model()->index(2, 1).data().toString(), QStringLiteral("-"));
        QHeaderView* header = table->horizontalHeader();
        // Clicks the middle of a section, away from the edges where a press would start a resize.
        // The click goes to the viewport because that is the widget that receives a header's mouse
        // events.
        const auto clickHeader = [header](int section) {
            const int x = header->sectionViewportPosition(section) + header->sectionSize(section) / 2;
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
        };
        // The first click on a column sorts upwards, and a missing date counts as the lowest: Zeca
        // has none, bruno has 2 January, Ana 5 January. The second click on the same column turns
        // the order round.
        clickHeader(1);
        QCOMPARE(d::visibleNames(*m_tab), (QStringList{"Zeca", "bruno", "Ana MARIA"}));
        QVERIFY(header->isSortIndicatorShown());
        QCOMPARE(header->sortIndicatorSection(), 1);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        clickHeader(1);
        QCOMPARE(d::visibleNames(*m_tab), (QStringList{"Ana MARIA", "bruno", "Zeca"}));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        clickHeader(0);
        // Sorting by name goes by character code, so the capital Z of "Zeca" comes before the
        // small b of "bruno".
        QCOMPARE(d::visibleNames(*m_tab), (QStringList{"Ana MARIA", "Zeca", "bruno"}));
        QCOMPARE(m_tab->searchField()->placeholderText(), QStringLiteral("Pesquisar conta PIX"));
        // The search ignores case and matches inside the name: "mar" finds "MARIA".
        QTest::keyClicks(m_tab->searchField(), QStringLiteral("mar"));
        QCOMPARE(d::visibleNames(*m_tab), QStringList{"Ana MARIA"});
        test::grabToPng(m_tab.get(), QStringLiteral("gains_lista"));
        // A reload keeps the search and the sort.
        QTest::mouseClick(chip("Hoje"), Qt::LeftButton);
        waitIdle(3);
        QCOMPARE(lastRequest().query.queryItemValue("start", QUrl::FullyDecoded),
                 QStringLiteral("2026-01-14 00:00:00"));
        QCOMPARE(d::visibleNames(*m_tab), QStringList{"Ana MARIA"});
        QCOMPARE(m_tab->controller().state().sortKey, std::optional<QString>(QStringLiteral("nome")));
        // Choosing the current period again loads again.
        QTest::mouseClick(chip("Hoje"), Qt::LeftButton);
        waitIdle(4);
        QVERIFY(chip("Hoje")->isChecked());
    }

    // An empty text marks the case whose exact message is not fixed; the test then checks its
    // prefix and the words it must not contain.
    void failuresZeroTheFigures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<QString>("text");
        QTest::newRow("server error")
            << 500 << false << "Falha ao carregar: Nao foi possivel falar com o sistema. Tente de novo.";
        QTest::newRow("no summary") << 200 << false
                                    << "Falha ao carregar: Resposta sem resumo de ganhos de clientes.";
        QTest::newRow("dropped") << 0 << true << "";
    }
    void failuresZeroTheFigures() {
        QFETCH(int, status);
        QFETCH(bool, drop);
        QFETCH(QString, text);
        open(1200);
        // Makes sure that real figures are on screen first, so that the zeros checked later can
        // only come from the failure.
        QCOMPARE(m_tab->metricValue(0), QStringLiteral("42"));
        // The same body serves all three cases. It has a list but no summary, which is what makes
        // the 200 answer fail as well.
        m_fx->server.on("GET", gains_tab_test_detail::kPath, [status, drop](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(status, QByteArray("{\"lista\":[]}"));
            r.dropConnection = drop;
            return r;
        });
        QTest::mouseClick(m_tab->refreshButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([this] { return m_tab->controller().state().error.has_value(); }));
        QVERIFY(m_tab->errorLabel()->isVisible());
        if (!text.isEmpty()) {
            QCOMPARE(m_tab->errorLabel()->text(), text);
        } else {
            // A transport failure reads in Portuguese, never the network library's English.
            const QString shown = m_tab->errorLabel()->text();
            QVERIFY(shown.startsWith(QStringLiteral("Falha ao carregar: ")));
            QVERIFY2(!shown.contains(QStringLiteral("closed"), Qt::CaseInsensitive), qPrintable(shown));
            QVERIFY2(!shown.contains(QStringLiteral("Connection"), Qt::CaseInsensitive), qPrintable(shown));
        }
        // Counts fall back to "0" and percentages to "0,0%", so either text is accepted for each
        // card.
        for (int i = 0; i < 6; ++i)
            QVERIFY(m_tab->metricValue(i) == u"0" || m_tab->metricValue(i) == u"0,0%");
        // The chart's empty label is laid out, and so shown, one event after the error.
        QVERIFY(test::waitFor([this] {
            return m_tab->chart()->emptyLabel() && m_tab->chart()->emptyLabel()->isVisibleTo(m_tab.get());
        }));
        QCOMPARE(m_tab->chart()->emptyLabel()->text(), QStringLiteral("Sem dados no periodo."));
        QCOMPARE(m_tab->table()->model()->rowCount(), 0);
        QVERIFY(m_tab->refreshButton()->isEnabled());
        // The next load clears the error.
        m_fx->server.onJson("GET", gains_tab_test_detail::kPath, 200, gains_tab_test_detail::answer());
        QTest::mouseClick(m_tab->refreshButton(), Qt::LeftButton);
        // Waits for the end of the load as well as for the error to go, so the label is checked in
        // its settled state.
        QVERIFY(test::waitFor([this] {
            return !m_tab->controller().state().error.has_value() && !m_tab->controller().state().loading;
        }));
        QVERIFY(!m_tab->errorLabel()->isVisible());
    }

    // The month's answer is held with 111 while "Hoje" is asked for and answered with 7. Releasing
    // the older answer afterwards must not overwrite the newer period's figures.
    void anOlderAnswerChangesNothing() {
        namespace d = gains_tab_test_detail;
        int calls = 0;
        m_fx->server.on("GET", d::kPath, [&calls](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(200, d::answer(calls == 0 ? 111 : 7));
            r.held = calls == 0;
            ++calls;
            return r;
        });
        open(1200, 720, false);
        // The first load is held; the chips stay usable while it runs and "Atualizar" does not.
        QVERIFY(test::waitFor([this] { return m_fx->server.heldCount() == 1; }));
        QVERIFY(m_tab->controller().state().loading);
        QVERIFY(!m_tab->refreshButton()->isEnabled());
        QVERIFY(chip("Hoje")->isEnabled());
        QTest::mouseClick(chip("Hoje"), Qt::LeftButton);
        // The total of two includes the held request. The tab has to be idle as soon as the newer
        // answer is in, with the older one still open.
        waitIdle(2);
        QCOMPARE(m_tab->metricValue(0), QStringLiteral("7"));
        m_fx->server.releaseHeld(0);
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        // Lets the event loop run a little longer, so that a late update from the released answer
        // would be seen by the checks below.
        QTest::qWait(20);
        QCOMPARE(m_tab->metricValue(0), QStringLiteral("7"));
        QVERIFY(!m_tab->controller().state().loading);
        QVERIFY(chip("Hoje")->isChecked());
    }

    void theCustomPeriodSendsItsDays() {
        // The old clock is destroyed before the new one is built. Assigning directly would build
        // the new one first and run the old one's destructor after it.
        m_clock.reset();
        // Half an hour before midnight in São Paulo it is already 02:30 on the 21st in UTC, so a
        // date taken from UTC would show up as one day too many.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 3, 20), QTime(23, 30)));
        open(1200);
        QDate seenFirst, seenLast, seenStart, seenEnd;
        // The lambda below reads this variable by reference, so emptying it later turns the same
        // picker answer into a cancel.
        std::optional<std::pair<QDate, QDate>> reply = std::make_pair(QDate(2026, 3, 10), QDate(2026, 3, 12));
        setDateRangePickerAnswerForTests([&](QDate start, QDate end, QDate first, QDate last) {
            seenStart = start;
            seenEnd = end;
            seenFirst = first;
            seenLast = last;
            return reply;
        });
        QPushButton* custom = m_tab->periodChips().last();
        QCOMPARE(custom->text(), QStringLiteral("Periodo"));
        QTest::mouseClick(custom, Qt::LeftButton);
        waitIdle(2);
        const DateRangePickerTexts texts = lastDateRangePickerTexts();
        QCOMPARE(texts.helpText, QStringLiteral("Selecione o periodo"));
        QCOMPARE(texts.cancelText, QStringLiteral("Cancelar"));
        QCOMPARE(texts.confirmText, QStringLiteral("Aplicar"));
        // The picker allows days from 2020 up to tomorrow. With no range chosen yet it opens on
        // the current month up to today, 1 to 20 March, although the month period itself runs to
        // the end of the month.
        QCOMPARE(seenFirst, QDate(2020, 1, 1));
        QCOMPARE(seenLast, QDate(2026, 3, 21));
        QCOMPARE(seenStart, QDate(2026, 3, 1));
        QCOMPARE(seenEnd, QDate(2026, 3, 20));
        QCOMPARE(lastRequest().query.queryItemValue("start", QUrl::FullyDecoded),
                 QStringLiteral("2026-03-10 00:00:00"));
        QCOMPARE(lastRequest().query.queryItemValue("end", QUrl::FullyDecoded),
                 QStringLiteral("2026-03-12 23:59:59"));
        QCOMPARE(custom->text(), QStringLiteral("10/03/2026 - 12/03/2026"));
        QVERIFY(custom->isChecked());
        // Another period: the chip says "Periodo" again, and the picker reopens on the range.
        QTest::mouseClick(chip("Ultimos 90 dias"), Qt::LeftButton);
        waitIdle(3);
        QCOMPARE(custom->text(), QStringLiteral("Periodo"));
        QCOMPARE(lastRequest().query.queryItemValue("start", QUrl::FullyDecoded),
                 QStringLiteral("2025-12-21 00:00:00"));
        reply.reset();
        QTest::mouseClick(custom, Qt::LeftButton);
        // A cancel sends no request that could be waited for, so a short fixed wait gives an
        // unwanted one time to appear.
        QTest::qWait(20);
        // The last custom range is remembered even though the 90-day period is the one in use.
        QCOMPARE(seenStart, QDate(2026, 3, 10));
        QCOMPARE(seenEnd, QDate(2026, 3, 12));
        // Cancelled: nothing changes and nothing is asked.
        QCOMPARE(m_fx->server.requestsTo("GET", gains_tab_test_detail::kPath).size(), 3);
        QCOMPARE(m_tab->controller().state().period, GainsPeriodFilter::last90);
    }

    void theCompactLayout() {
        namespace d = gains_tab_test_detail;
        open(700, 720);
        QVERIFY(m_tab->isNarrow());
        QVERIFY(!m_tab->table());
        QCOMPARE(m_tab->periodField()->text(), QStringLiteral("Mes"));
        QCOMPARE(m_tab->metricTitle(1), QStringLiteral("Recorrentes"));
        QCOMPARE(m_tab->metricCards()[0]->size(), QSize(148, 88));
        QCOMPARE(m_tab->chartTitle()->text(), QStringLiteral("Contas PIX convertidas"));
        QCOMPARE(m_tab->handle()->pillText(), QStringLiteral("3 contas"));
        QMenu* menu = m_tab->periodField()->menu();
        QStringList entries;
        for (QAction* a : menu->actions()) entries << (a->isSeparator() ? QStringLiteral("--") : a->text());
        QCOMPARE(entries, (QStringList{"Hoje", "Esta semana", "Este mes", "Ultimos 90 dias", "--",
                                       "Periodo personalizado…"}));
        // Entry 1 is "Esta semana". Weeks start on Monday, so from Wednesday 14 January the range
        // begins on the 12th.
        menu->actions()[1]->trigger();
        waitIdle(2);
        QCOMPARE(m_tab->periodField()->text(), QStringLiteral("Semana"));
        QCOMPARE(lastRequest().query.queryItemValue("start", QUrl::FullyDecoded),
                 QStringLiteral("2026-01-12 00:00:00"));
        // The segmented control loads only on a change.
        QCOMPARE(m_tab->segments()[0]->text(), QStringLiteral("Dia"));
        // "Dia" is already the chosen grouping, so the total must stay at 2; the short wait gives
        // a wrong request time to arrive. Segment 2 is a real change and brings the third request.
        QTest::mouseClick(m_tab->segments()[0], Qt::LeftButton);
        QTest::qWait(20);
        QCOMPARE(m_fx->server.requestsTo("GET", d::kPath).size(), 2);
        QTest::mouseClick(m_tab->segments()[2], Qt::LeftButton);
        waitIdle(3);
        QCOMPARE(lastRequest().query.queryItemValue("group_by", QUrl::FullyDecoded), QStringLiteral("month"));
        test::grabToPng(m_tab.get(), QStringLiteral("gains_compact"));

        // The handle opens the sheet; its search filters the cards at once.
        BottomSheetHandle* handle = m_tab->handle();
        // A plain click is enough to open the sheet; no drag is needed.
        QTest::mouseClick(handle, Qt::LeftButton);
        QVERIFY(BottomSheet::openOver(m_tab.get()));
        QCOMPARE(m_tab->sheetList()->model()->rowCount(), 3);
        QCOMPARE(m_tab->sheetSearchField()->placeholderText(), QStringLiteral("Buscar"));
        test::grabToPng(m_tab.get(), QStringLiteral("gains_compact_sheet"));
        QTest::keyClicks(m_tab->sheetSearchField(), QStringLiteral("zec"));
        QCOMPARE(m_tab->sheetList()->model()->rowCount(), 1);
        QCOMPARE(handle->pillText(), QStringLiteral("1 conta"));
        // The keys are added to "zec", giving "zeczzz", which matches no name. The pill is then
        // hidden and the sheet's own message takes over.
        QTest::keyClicks(m_tab->sheetSearchField(), QStringLiteral("zzz"));
        QVERIFY(!handle->showsPill());
        QVERIFY(m_tab->sheetEmptyLabel()->isVisible());
        QCOMPARE(m_tab->sheetEmptyLabel()->text(), QStringLiteral("Nenhuma conta neste filtro."));
    }

    // 768 is the last compact width and 769 the first wide one. The wrap value of the 768 row is
    // not compared, because the test looks at wrapping only in the wide layout.
    void layoutsOnBothSidesOfTheBreakpoints_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<bool>("wrap");
        QTest::newRow("768") << 768 << true << false;
        QTest::newRow("769") << 769 << false << false;
        QTest::newRow("900") << 900 << false << true;
    }
    void layoutsOnBothSidesOfTheBreakpoints() {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        QFETCH(bool, wrap);
        open(width);
        QCOMPARE(m_tab->isNarrow(), narrow);
        if (!narrow) QCOMPARE(m_tab->cardsWrap(), wrap);
        // The handle that opens the sheet exists in the compact layout and is null in the wide
        // one.
        QCOMPARE(m_tab->handle() != nullptr, narrow);
    }

    void staysWholeInBothLooks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void staysWholeInBothLooks() {
        QFETCH(bool, dark);
        // Made before the application-wide theme changes and kept until the test returns. The tab
        // is opened after the theme is applied, so it is built with those colours.
        test::ScopedAppLook keep;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        open(1366, 768 - 56);
        test::grabToPng(m_tab.get(), QStringLiteral("gains_%1").arg(dark ? "dark" : "light"));
        // Joins the results of the three checks, so that a single failure lists all the faults
        // found, one per line.
        const QStringList faults = test::cutLabels(m_tab.get()) + test::unreachableButtons(m_tab.get()) +
                                   test::emptyIcons(m_tab.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

// The moc output must be included here, after the class, because Q_OBJECT is used in a .cpp file.
VK_TEST_CLASS(OrdersClientGainsTabTest)
#include "test_orders_client_gains_tab.moc"
