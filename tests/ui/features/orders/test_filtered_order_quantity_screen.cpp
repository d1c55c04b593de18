/*
 * Drives the orders quantities screen against a fake server and a fixed clock, then checks what it
 * asks for and what it shows. Before each test, init builds the clock, the server with two canned
 * answers, and the orders controller; open then creates the screen, shows it and waits for its
 * first load. From there a test types, clicks, triggers actions or feeds the pickers, and compares
 * labels, rows, controller state and the requests recorded by the server. Tests that need other
 * answers must replace the handlers before the request they are meant for. cleanup takes
 * everything down in the reverse order.
 */
#include "core/formatting/br_format.h"
#include "core/theme/app_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/orders/controller/filtered_order_quantity_controller.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/filtered_order_quantity_screen.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;
namespace oq = orders_quantities;

namespace test_filtered_quantity_detail {

const QString kQuantities = QStringLiteral("/api/orders/material-quantities");
const QString kSummary = QStringLiteral("/api/orders/applied-summary");

// The rows mix the shapes the reader must cope with: "name" and "quantidade" in place of
// "material" and "quantity", plain numbers, and text in Brazilian notation, where "1.234,5" is
// 1234.5. One name is only blanks and one quantity is not a number. The zero totalWeight makes the
// screen fall back on its own sum of the rows.
QByteArray quantitiesJson() {
    return R"({"data":[{"material":"Ferro","quantity":"120,5"},{"name":"Alumínio","quantidade":35},
        {"material":"cobre","quantity":12.25},{"material":"Bateria","quantity":"1.234,5"},
        {"material":"  ","quantity":3},{"material":"Latão","quantity":"abc"}],"matchedOrders":4,"totalWeight":0})";
}

// The order count here (6) differs on purpose from matchedOrders in the quantities (4), so a label
// that read the wrong answer would fail. Purchases and sales also differ, which shows which total
// each mode takes. A plain %1 formats the number with a decimal point whatever the locale, so the
// text stays valid JSON.
QByteArray summaryJson(double profit) {
    return QStringLiteral(
               R"({"order_count":6,"total_compras":1520.4,"total_vendas":300,"lucro_aproximado":%1})")
        .arg(profit)
        .toUtf8();
}

QString labelText(QWidget* root, const QString& name) {
    auto* l = test::findByName<QLabel>(root, name);
    return l ? l->text() : QStringLiteral("<none>");
}

// Separators become "-", which lets one list comparison check grouping as well as order. They also
// keep their place, so positions in this list match the indexes used with menu->actions().at().
QStringList actionTexts(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

}  // namespace test_filtered_quantity_detail

// Qt Test runs all slots on one object, calling init and cleanup around each test and around each
// data row. Whatever a test changes in these members must therefore be set again in init. Each
// member is built on those declared above it, the screen on the orders controller and that on the
// fixture's data source.
class FilteredOrderQuantityScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<OrdersController> m_orders;
    std::unique_ptr<FilteredOrderQuantityScreen> m_screen;
    // Read by the summary handler at the time of each request, so a test may change it after init
    // as long as it does so before open.
    double m_profit = 212.75;

    // The default period is the whole of 15 January 2026, the day the fake clock stands on. Mode,
    // login and the own-orders limit keep their defaults; tests that need others set them on the
    // returned copy.
    FilteredOrderQuantityInputs inputs() const {
        FilteredOrderQuantityInputs in;
        in.start = QDateTime(QDate(2026, 1, 15), QTime(0, 0));
        in.end = QDateTime(QDate(2026, 1, 15), QTime(23, 59, 59, 999));
        in.showProfit = true;
        return in;
    }

    // Counts only the quantities requests, not the summary ones. Tests take the number before an
    // action and compare it afterwards to tell a reload from a mere redraw.
    int reads() const {
        return m_fx->server.requestsTo("GET", test_filtered_quantity_detail::kQuantities).size();
    }

    // Call it once the server handlers, m_profit and the theme are as the test wants them, because
    // the first load starts here. The size is set before show, so the first visible layout is
    // already the wide or the narrow one.
    void open(FilteredOrderQuantityInputs in, QSize size = QSize(1366, 768)) {
        m_screen = std::make_unique<FilteredOrderQuantityScreen>(*m_orders, std::move(in));
        // The first frame is the loading state.
        QVERIFY(m_screen->controller().state().loading);
        m_screen->resize(size);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        // The load finishes through the event loop, so the state has to be polled; reading labels
        // straight after show would find the loading frame.
        QVERIFY(test::waitFor([this] { return !m_screen->controller().state().loading; }));
        // Gives events queued by the finished load a turn before the caller looks at widgets.
        QCoreApplication::processEvents();
    }

    // With nothing recorded it returns an empty request, so the caller's comparison fails on an
    // empty value instead of calling last() on an empty list.
    RecordedRequest lastRequest(const QString& path) const {
        const auto all = m_fx->server.requestsTo("GET", path);
        return all.isEmpty() ? RecordedRequest{} : all.last();
    }

  private Q_SLOTS:
    void init() {
        // A Thursday.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // Restores the default after a data row of looks has put its own profit here.
        m_profit = 212.75;
        m_fx->server.onJson("GET", test_filtered_quantity_detail::kQuantities, 200,
                            test_filtered_quantity_detail::quantitiesJson());
        // A handler rather than a fixed answer, because the body must be built from m_profit as it
        // is when the request arrives.
        m_fx->server.on("GET", test_filtered_quantity_detail::kSummary, [this](const RecordedRequest&) {
            return FakeResponse::json(200, test_filtered_quantity_detail::summaryJson(m_profit));
        });
        m_orders = std::make_unique<OrdersController>(*m_fx->dataSource);
    }
    // The picker answers go first: stepByStepPeriod installs lambdas that refer to its local
    // lists, and those are gone once the slot has returned. After that each object is destroyed
    // before the one it was built on.
    void cleanup() {
        setDatePickerAnswerForTests({});
        setTimePickerAnswerForTests({});
        m_screen.reset();
        m_orders.reset();
        m_fx.reset();
        m_clock.reset();
    }

    // Qt Test pairs this with looks by name. The column names and types must match the QFETCH
    // lines there, and each row runs looks once. The loss row covers the negative profit style
    // together with the dark theme.
    void looks_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<double>("profit");
        QTest::newRow("light") << false << 212.75;
        QTest::newRow("dark, a loss") << true << -48.5;
    }
    // The period's summary, both value cards and the materials, largest first, in both looks.
    void looks() {
        namespace t = test_filtered_quantity_detail;
        QFETCH(bool, dark);
        QFETCH(double, profit);
        m_profit = profit;
        test::ScopedAppLook keep;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        // The opener's period runs backwards: it is shown and asked for the right way round.
        FilteredOrderQuantityInputs in = inputs();
        // Gives a start of 23:59:59.999 and an end of 00:00 on the same day; the request and the
        // period label below must both show them in order again.
        std::swap(in.start, in.end);
        open(in);
        const RecordedRequest q = lastRequest(t::kQuantities);
        QCOMPARE(q.query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded),
                 QStringLiteral("2026-01-15 00:00:00"));
        QCOMPARE(q.query.queryItemValue(QStringLiteral("end"), QUrl::FullyDecoded),
                 QStringLiteral("2026-01-15 23:59:59"));
        QCOMPARE(q.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded),
                 QStringLiteral("purchase"));
        // The default inputs set no own-orders limit, so the user parameter must be missing
        // altogether. queryItemValue could not show that, since it returns an empty string for a
        // missing item too.
        QVERIFY(!q.query.hasQueryItem(QStringLiteral("usuario")));
        QCOMPARE(lastRequest(t::kSummary).query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded),
                 QStringLiteral("purchase"));
        QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityPeriod")),
                 QStringLiteral("15/01/2026 00:00 -> 15/01/2026 23:59"));
        // No weight from the server: the rows' sum, "1.234,5" included; the blank name drops, the
        // unreadable quantity is listed and said to be left out of the sum.
        QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityWeight")),
                 QStringLiteral("Comprado: 1.402,25 kg"));
        QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityUnreadableNote")),
                 QStringLiteral("Sem contar 1 material de quantidade ilegível."));
        // The 6 comes from order_count in the summary, while the 4 in the next label is
        // matchedOrders from the quantities. The 5 materials include the unreadable Latão but not
        // the blank name.
        QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityOrders")),
                 QStringLiteral("Pedidos: 6"));
        QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityMatched")),
                 QStringLiteral("Com itens de compra: 4  •  Materiais: 5"));
        QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityValueCardTitle")),
                 QStringLiteral("Valor aplicado"));
        QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityValueCardValue")),
                 QStringLiteral("R$ 1.520,40"));
        QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityProfitCardValue")), fmt::money(profit));
        auto* profitCard = test::findShownByName(m_screen.get(), QStringLiteral("quantityProfitCard"));
        QVERIFY(profitCard);
        QCOMPARE(profitCard->property("vkProfit").toString(),
                 profit >= 0 ? QStringLiteral("positive") : QStringLiteral("negative"));
        // Largest first: 1234.5, 120.5, 35, 12.25, which add up to the 1.402,25 kg above. The
        // unreadable row goes last and shows the server's raw text instead of a number.
        QCOMPARE(m_screen->shownRows(),
                 (QStringList{"Bateria|1.234,50 kg", "Ferro|120,50 kg", "Alumínio|35,00 kg", "cobre|12,25 kg",
                              "Latão|Quantidade ilegível (\"abc\")"}));
        QVERIFY(!m_screen->isNarrowLayout());
        QVERIFY(test::findShownByName(m_screen.get(), QStringLiteral("quantityQuickButtons")));
        QVERIFY(!test::findShownByName(m_screen.get(), QStringLiteral("quantityMenuButton")));
        // These helpers return lists, and comparing them with an empty one makes a failure print
        // the offending entries.
        QCOMPARE(test::cutLabels(m_screen.get()), QStringList());
        QCOMPARE(test::lowContrastTexts(m_screen.get()), QStringList());
        QCOMPARE(test::emptyIcons(m_screen.get()), QStringList());
        test::grabToPng(m_screen.get(), QStringLiteral("orders_quantities_") + (dark ? "dark" : "light"));
    }

    void userFilter_data() {
        QTest::addColumn<bool>("ownOnly");
        QTest::addColumn<QString>("login");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<bool>("asked");
        QTest::newRow("own orders with a login") << true << "joao"
                                                 << "joao" << true;
        // The login is given but must not be sent. An expected "" matches a parameter that is
        // missing or empty.
        QTest::newRow("everybody's orders") << false << "joao"
                                            << "" << true;
        // Two blanks count as no login. The screen must then make no request, because an
        // unfiltered one would return other users' orders.
        QTest::newRow("own orders without a login") << true << "  "
                                                    << "" << false;
    }
    // A user limited to his own orders asks with his login; without one nothing is asked or shown.
    void userFilter() {
        namespace t = test_filtered_quantity_detail;
        QFETCH(bool, ownOnly);
        QFETCH(QString, login);
        QFETCH(QString, sent);
        QFETCH(bool, asked);
        FilteredOrderQuantityInputs in = inputs();
        in.mode = oq::FilteredQuantityMode::sale;
        in.ownOrdersOnly = ownOnly;
        in.userLogin = login;
        open(in);
        // open has already waited for loading to end, so a count of zero here means nothing was
        // asked, not that the request is still to come.
        QCOMPARE(reads() > 0, asked);
        if (asked) {
            const RecordedRequest q = lastRequest(t::kSummary);
            QCOMPARE(q.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded),
                     QStringLiteral("sale"));
            QCOMPARE(q.query.queryItemValue(QStringLiteral("usuario"), QUrl::FullyDecoded), sent);
            QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityWeight")),
                     QStringLiteral("Vendido: 1.402,25 kg"));
            QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityValueCardTitle")),
                     QStringLiteral("Valor total de vendas"));
            QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityValueCardValue")),
                     QStringLiteral("R$ 300,00"));
        } else {
            QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityOrders")),
                     QStringLiteral("Pedidos: 0"));
            QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityEmpty")),
                     QStringLiteral("Sem materiais comprados nesse período."));
        }
    }

    // A failed read says so where the list goes, never "no materials in the period"; without the
    // profit right only the value card is shown, across the row.
    void failureIsShownAndNoProfitCard() {
        namespace t = test_filtered_quantity_detail;
        // Replaces the answers set in init, which has to happen before open sends the first
        // requests.
        m_fx->server.onJson("GET", t::kQuantities, 500, R"({"message":"falhou"})");
        m_fx->server.onJson("GET", t::kSummary, 500, R"({"message":"falhou"})");
        FilteredOrderQuantityInputs in = inputs();
        in.showProfit = false;
        open(in);
        QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityWeight")),
                 QStringLiteral("Comprado: 0,00 kg"));
        QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityValueCardValue")),
                 QStringLiteral("R$ 0,00"));
        QVERIFY(test::findShownByName(m_screen.get(), QStringLiteral("quantityEmpty")));
        QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityEmpty")),
                 QStringLiteral("Não foi possível carregar as quantidades do período. Tente novamente."));
        QVERIFY(!test::findShownByName(m_screen.get(), QStringLiteral("quantityProfitCard")));
        auto* value = test::findShownByName(m_screen.get(), QStringLiteral("quantityValueCard"));
        auto* row = test::findShownByName(m_screen.get(), QStringLiteral("quantityValueRow"));
        QVERIFY(value && row);
        // The two pixels leave room for rounding or a thin frame; a space still reserved for the
        // profit card would be far wider.
        QVERIFY(value->width() >= row->width() - 2);
        // The failure is told in the list area only, so no dialog may be waiting on top of the
        // screen.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Typing narrows at each key and the sort menu reorders; neither asks the server again.
    void searchAndSortsOnlyRedraw() {
        namespace t = test_filtered_quantity_detail;
        open(inputs());
        const int before = reads();
        test::typeText(m_screen->searchField(), QStringLiteral("FE"));
        // "FE" finds Ferro, so the match ignores case.
        QCOMPARE(m_screen->shownRows(), QStringList{"Ferro|120,50 kg"});
        test::replaceText(m_screen->searchField(), QStringLiteral("prata"));
        QVERIFY(test::findShownByName(m_screen.get(), QStringLiteral("quantityEmpty")));
        QCOMPARE(t::labelText(m_screen.get(), QStringLiteral("quantityEmpty")),
                 QStringLiteral("Nenhum material encontrado para \"prata\"."));
        // Blanks alone count as no search, so all five materials return.
        test::replaceText(m_screen->searchField(), QStringLiteral("   "));
        QCOMPARE(m_screen->shownRows().size(), 5);

        auto* sort = test::findShownByName<QToolButton>(m_screen.get(), QStringLiteral("quantitySortMenu"));
        QVERIFY(sort);
        QCOMPARE(sort->text(), QStringLiteral("Classificar: Estoque maior"));
        QCOMPARE(t::actionTexts(sort->menu()), (QStringList{"Estoque maior", "Estoque menor",
                                                            "Nome do material A-Z", "Nome do material Z-A"}));
        // Index 2 is the A-Z entry of the list checked above. The order ignores case: lower-case
        // cobre falls between Bateria and Ferro instead of after all the capitals.
        sort->menu()->actions().at(2)->trigger();
        QCOMPARE(sort->text(), QStringLiteral("Classificar: Nome A-Z"));
        QCOMPARE(m_screen->shownRows(),
                 (QStringList{"Alumínio|35,00 kg", "Bateria|1.234,50 kg", "cobre|12,25 kg", "Ferro|120,50 kg",
                              "Latão|Quantidade ilegível (\"abc\")"}));
        // Smallest first puts cobre with 12.25 at the top. Latão still comes last, so an
        // unreadable quantity is not sorted as zero.
        sort->menu()->actions().at(1)->trigger();
        QCOMPARE(m_screen->shownRows().first(), QStringLiteral("cobre|12,25 kg"));
        QCOMPARE(m_screen->shownRows().last(), QStringLiteral("Latão|Quantidade ilegível (\"abc\")"));
        QCOMPARE(reads(), before);
    }

    // Below 760 px the quick actions move into the "Menu" beside the search.
    void narrowMenu() {
        test::ScopedAppLook keep;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        open(inputs(), QSize(700, 760));
        QVERIFY(m_screen->isNarrowLayout());
        QVERIFY(!test::findShownByName(m_screen.get(), QStringLiteral("quantityQuickButtons")));
        auto* menuButton =
            test::findShownByName<QToolButton>(m_screen.get(), QStringLiteral("quantityMenuButton"));
        QVERIFY(menuButton);
        QCOMPARE(menuButton->text(), QStringLiteral("Menu"));
        QCOMPARE(menuButton->toolTip(), QStringLiteral("Abrir menu de filtros"));
        QMenu* menu = menuButton->menu();
        // Emits the signal without opening a popup, which lets the screen bring the entries up to
        // date before they are read.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QCOMPARE(test_filtered_quantity_detail::actionTexts(menu),
                 (QStringList{"Filtrar por período", "Ordenar A-Z", "-", "Hoje", "Semana", "Mês"}));
        menu->actions().at(1)->trigger();
        QCOMPARE(m_screen->controller().state().sortMode, oq::SortMode::byNameAsc);
        // The second entry offers the order not in use, so after sorting by name it must offer
        // quantity. The signal is sent again because the text is refreshed on it.
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QCOMPARE(menu->actions().at(1)->text(), QStringLiteral("Ordenar por quantidade"));
        // "Semana" from the menu: the Monday to the Sunday of this week.
        const int before = reads();
        // Index 4 is "Semana", as the separator at index 2 counts too.
        menu->actions().at(4)->trigger();
        // Both conditions are needed: loading may still be false before the reload starts, and the
        // request may be recorded before its answer has been applied.
        QVERIFY(test::waitFor([&] { return reads() > before && !m_screen->controller().state().loading; }));
        QCOMPARE(m_screen->controller().state().start, QDateTime(QDate(2026, 1, 12), QTime(0, 0)));
        QCOMPARE(m_screen->controller().state().end, QDateTime(QDate(2026, 1, 18), QTime(23, 59, 59, 999)));
        QCOMPARE(test::cutLabels(m_screen.get()), QStringList());
        QCOMPARE(test::lowContrastTexts(m_screen.get()), QStringList());
        test::grabToPng(m_screen.get(), QStringLiteral("orders_quantities_narrow_dark"));
    }

    // The quick buttons set their period and reload; the chosen one shows checked.
    void quickButtons() {
        namespace t = test_filtered_quantity_detail;
        open(inputs());
        auto* day = test::findByText<QPushButton>(m_screen.get(), QStringLiteral("Dia"));
        auto* month = test::findByText<QPushButton>(m_screen.get(), QStringLiteral("Mês"));
        QVERIFY(day && month);
        // The opened period is the fake clock's own day, so "Dia" is already checked before any
        // click.
        QVERIFY(day->isChecked());
        const int before = reads();
        test::click(month);
        QVERIFY(test::waitFor([&] { return reads() > before && !m_screen->controller().state().loading; }));
        QCOMPARE(
            lastRequest(t::kQuantities).query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded),
            QStringLiteral("2026-01-01 00:00:00"));
        QCOMPARE(lastRequest(t::kQuantities).query.queryItemValue(QStringLiteral("end"), QUrl::FullyDecoded),
                 QStringLiteral("2026-01-31 23:59:59"));
        QVERIFY(month->isChecked());
        QVERIFY(!day->isChecked());
    }

    // The four steps with their texts; an end before the start is swapped; a cancelled step
    // changes nothing.
    void stepByStepPeriod() {
        namespace t = test_filtered_quantity_detail;
        open(inputs());
        QStringList dateSteps;
        QStringList timeSteps;
        // The first answers make 20 January 18:30 and the second 10 January 07:15. Date and time
        // must be swapped together, giving a period from the 10th at 07:15 to the 20th at 18:30.
        QList<QDate> dates{QDate(2026, 1, 20), QDate(2026, 1, 10)};
        QList<QTime> times{QTime(18, 30), QTime(7, 15)};
        // Stands in for the user: records the help text, button text and initial date of each
        // step, then hands out the next date. Returning nullopt means the step was cancelled.
        setDatePickerAnswerForTests([&](QDate initial, QDate first, QDate last) -> std::optional<QDate> {
            dateSteps << lastDatePickerHelpText() + QLatin1Char('|') + lastDatePickerConfirmText() +
                             QLatin1Char('|') + initial.toString(Qt::ISODate);
            // A wrong selectable range cancels the step, so no reload follows and the wait below
            // fails.
            if (first != QDate(2016, 1, 1) || last != QDate(2027, 12, 31)) return std::nullopt;
            if (dates.isEmpty()) return std::nullopt;
            return dates.takeFirst();
        });
        setTimePickerAnswerForTests([&](QTime initial) -> std::optional<QTime> {
            timeSteps << lastTimePickerHelpText() + QLatin1Char('|') + lastTimePickerConfirmText() +
                             QLatin1Char('|') + initial.toString(QStringLiteral("HH:mm"));
            if (times.isEmpty()) return std::nullopt;
            return times.takeFirst();
        });
        const int before = reads();
        test::click(test::findByName<QPushButton>(m_screen.get(), QStringLiteral("quantityPickPeriod")));
        QVERIFY(test::waitFor([&] { return reads() > before && !m_screen->controller().state().loading; }));
        // The final date still starts at the 15th, the end of the period on screen, not at the
        // 20th just chosen.
        QCOMPARE(dateSteps, (QStringList{"Selecione a data inicial|Avançar|2026-01-15",
                                         "Selecione a data final|Avançar|2026-01-15"}));
        QCOMPARE(timeSteps,
                 (QStringList{"Selecione hora inicial|Avançar|00:00", "Selecione hora final|Aplicar|23:59"}));
        QCOMPARE(m_screen->controller().state().start, QDateTime(QDate(2026, 1, 10), QTime(7, 15)));
        QCOMPARE(m_screen->controller().state().end, QDateTime(QDate(2026, 1, 20), QTime(18, 30)));
        QCOMPARE(lastRequest(t::kSummary).query.queryItemValue(QStringLiteral("end"), QUrl::FullyDecoded),
                 QStringLiteral("2026-01-20 18:30:00"));

        // Cancelled at the third step: the period and the figures stay.
        dates = {QDate(2026, 1, 2)};
        // The lambdas hold these lists by reference, so refilling them is enough. One date and one
        // time answer the first two steps; the third asks for a date, finds the list empty and is
        // cancelled.
        times = {QTime(8, 0)};
        const int again = reads();
        spawn(m_screen.get(), m_screen->executeQuickAction(oq::QuantityQuickAction::selecionarPeriodo));
        // Empty lists show only that the second step was answered; the events processed next give
        // the third step its turn to be cancelled before the reads are counted.
        QVERIFY(test::waitFor([&] { return dates.isEmpty() && times.isEmpty(); }));
        QCoreApplication::processEvents();
        QCOMPARE(reads(), again);
        QCOMPARE(m_screen->controller().state().start, QDateTime(QDate(2026, 1, 10), QTime(7, 15)));
    }

    // Two periods chosen quickly: the figures shown are those of the latest, whatever answers last.
    void latestPeriodWins() {
        namespace t = test_filtered_quantity_detail;
        open(inputs());
        // Installed after open, so the first load was answered at once and only the reloads are
        // held. The start date tells them apart: the week begins on Monday the 12th, the month on
        // the 1st.
        m_fx->server.on("GET", t::kQuantities, [](const RecordedRequest& r) {
            FakeResponse answer =
                FakeResponse::json(200, r.query.queryItemValue(QStringLiteral("start"), QUrl::FullyDecoded)
                                                .startsWith(QLatin1String("2026-01-12"))
                                            ? R"({"data":[{"material":"Semana","quantity":7}]})"
                                            : R"({"data":[{"material":"Mes","quantity":30}]})");
            answer.held = true;
            return answer;
        });
        bool monthDone = false;
        bool weekDone = false;
        spawn(m_screen.get(), m_screen->executeQuickAction(oq::QuantityQuickAction::periodoMes),
              [&] { monthDone = true; });
        // Waiting here puts the month's request at index 0 before the week's is sent, which the
        // releaseHeld calls below rely on.
        QVERIFY(test::waitFor([&] { return m_fx->server.heldCount() == 1; }));
        spawn(m_screen.get(), m_screen->executeQuickAction(oq::QuantityQuickAction::periodoSemana),
              [&] { weekDone = true; });
        QVERIFY(test::waitFor([&] { return m_fx->server.heldCount() == 2; }));
        // Answers the newer request first, while the month's stays open.
        m_fx->server.releaseHeld(1);
        QVERIFY(test::waitFor([&] { return weekDone; }));
        QCOMPARE(m_screen->shownRows(), QStringList{"Semana|7,00 kg"});
        // The month's answer comes last and is dropped.
        m_fx->server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return monthDone; }));
        // The late answer must change neither the rows nor the loading flag. Waiting for monthDone
        // first makes sure it has really been handled, so the check cannot pass too early.
        QVERIFY(!m_screen->controller().state().loading);
        QCOMPARE(m_screen->shownRows(), QStringList{"Semana|7,00 kg"});
    }
};

// The generated .moc is included below because a class with Q_OBJECT declared in a .cpp needs its
// meta-object code in the same translation unit.
VK_TEST_CLASS(FilteredOrderQuantityScreenTest)
#include "test_filtered_order_quantity_screen.moc"
