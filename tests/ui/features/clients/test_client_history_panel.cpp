/*
 * Drives the client history panel against a fake HTTP server and reads back what a user would see:
 * label texts, button states, chart points and screenshots. Tests set the server's answers with
 * serveHistory before open builds the panel, which starts loading without any further call. Apart
 * from the test of two overlapping loads, they then wait on settled before they read figures. init
 * gives each test a new clock, a signed-in data source and the light theme; cleanup takes these
 * down in an order that lets running loads finish first.
 */
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/clients/controller/client_history_panel_controller.h"
#include "presentation/features/clients/widgets/client_history_panel.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <ctime>
#include <memory>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace client_history_panel_test_detail {

// Expected counts hang on this moment. On 20 March 2026 no served purchase is from today, 101 and
// 102 belong to the current year, and 103 of November 2025 falls outside it.
const QDateTime kNow(QDate(2026, 3, 20), QTime(15, 0));

// Any value that is not an array goes through toObject, so a plain number or string would come out
// as an empty object.
QByteArray compactJson(const QJsonValue& v) {
    return v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                       : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
}

// The same moment goes under both date keys. An empty `when` leaves both out, so the order then
// has no date at all instead of a blank one.
QJsonObject historyOrder(const QString& number, const QString& when, double total, const QString& kind) {
    QJsonObject o{{"orderNumber", number}, {"total", total}, {"tipo", kind}, {"clientName", "Ana Souza"}};
    if (!when.isEmpty()) {
        o.insert("timestamp", when);
        o.insert("data_hora", when);
    }
    return o;
}

// Ana Souza sold copper to the yard in March and May and bought iron once; with `empty` the
// server knows no order. The first purchase page is held when asked.
void serveHistory(DataSourceFixture& fx, bool empty, std::shared_ptr<bool> holdNext) {
    // The captures are copies; copying the shared pointer keeps the flag alive as long as the
    // handler and lets the test share it. A null pointer, which `{}` gives, means that no answer
    // is held.
    fx.server.on("GET", "/api/orders", [empty, holdNext](const RecordedRequest& r) {
        // Only `status` picks the rows, and any other status gets an empty list. Dates in the
        // query are not looked at, so the narrowing by period that the tests see does not come
        // from this handler.
        const QString status = r.query.queryItemValue("status");
        QJsonArray rows;
        if (!empty && status == "purchase")
            rows = {historyOrder("101", "2026-03-10T10:00:00", 1520.5, "compra"),
                    historyOrder("102", "2026-01-18T09:30:00", 380, "compra"),
                    historyOrder("103", "2025-11-02T08:00:00", 95, "compra")};
        if (!empty && status == "sale") rows = {historyOrder("201", "2026-03-15T08:00:00", 90, "venda")};
        FakeResponse answer = FakeResponse::json(200, compactJson(rows));
        // The flag is cleared as soon as one answer is held. The next purchase request is answered
        // at once, which is what lets a newer load overtake the held one.
        if (status == "purchase" && holdNext && *holdNext) {
            answer.held = true;
            *holdNext = false;
        }
        return answer;
    });
    // The ids asked for are ignored: the lines of all four orders come back each time, even with
    // `empty`. Only the lines of order 101 carry their own total, and 1320 + 200.5 gives the
    // 1520.5 of its order.
    fx.server.on("POST", "/api/orders/items-batch", [](const RecordedRequest&) {
        const QJsonObject all{
            {"101",
             QJsonArray{
                 QJsonObject{{"material", "Cobre misto"}, {"quantity", 120}, {"valor", 11}, {"total", 1320}},
                 QJsonObject{
                     {"material", "Alumínio latinha"}, {"quantity", 40}, {"valor", 5}, {"total", 200.5}}}},
            {"102", QJsonArray{QJsonObject{{"material", "Cobre misto"}, {"quantity", 30}, {"valor", 12.5}}}},
            {"103", QJsonArray{QJsonObject{{"material", "Ferro pesado"}, {"quantity", 190}, {"valor", 0.5}}}},
            {"201",
             QJsonArray{QJsonObject{{"material", "Ferro pesado"}, {"quantity", 100}, {"valor", 0.9}}}}};
        return FakeResponse::json(200, compactJson(all));
    });
    fx.server.onJson("GET", "/api/orders/*", 200, "[]");
    // Copper has both a sale price and a price, iron only a price, so both shapes of material
    // reach the panel. Requests to this path also serve the tests as the sign that a load took
    // place.
    fx.server.onJson(
        "GET", "/api/materials", 200,
        compactJson(QJsonArray{
            QJsonObject{
                {"id", "1"}, {"code", "CU"}, {"name", "Cobre misto"}, {"salePrice", 10}, {"price", 9}},
            QJsonObject{{"id", "2"}, {"code", "FE"}, {"name", "Ferro pesado"}, {"price", 0.6}}}));
}

ContactSummary anaSouza() {
    ContactSummary c;
    c.nome = QStringLiteral("Ana Souza");
    return c;
}

// isVisibleTo leaves out labels that are hidden below `root`, such as those on a tab page not in
// front, and does not need the window itself to be on screen. The list is a snapshot: read it
// again after each tab or filter change.
QStringList labelTexts(QWidget* root) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->isVisibleTo(root)) out.append(l->text());
    return out;
}

// Returns the first match that is not hidden, or null, so callers check the pointer before use.
// The text must match exactly, including accents.
QPushButton* buttonNamed(QWidget* root, const QString& text) {
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisibleTo(root)) return b;
    return nullptr;
}

}  // namespace client_history_panel_test_detail

namespace chpt = client_history_panel_test_detail;

class ClientHistoryPanelTest : public QObject {
    Q_OBJECT

    bool m_hadTz = false;
    // qgetenv gives an empty array both for an unset variable and for an empty one; m_hadTz tells
    // the two apart when the zone is put back.
    QByteArray m_savedTz;
    std::unique_ptr<vk::test::FakeClock> m_clock;
    // The panel inside m_window is built on this fixture's data source, so the window has to be
    // destroyed before the fixture.
    std::unique_ptr<DataSourceFixture> m_fx;
    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through Qt parenting. QPointer turns null when the window is deleted, so
    // cleanup can test it even after a test has dropped the window itself.
    QPointer<ClientHistoryPanel> m_panel;

    // Assigning the new window deletes an earlier one together with its panel, so pointers from a
    // previous call are then dead. The size decides the layout: 700 wide gives the compact one.
    ClientHistoryPanel* open(int width, int height) {
        m_window = std::make_unique<QWidget>();
        m_window->resize(width, height);
        auto* layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_panel = new ClientHistoryPanel(*m_fx->dataSource, chpt::anaSouza(), ClientHistoryFilter::all,
                                         m_window.get());
        layout->addWidget(m_panel);
        m_window->show();
        return m_panel;
    }

    // An idle flag alone could be seen before the load has begun, so this also asks for no pending
    // I/O and at least one materials request. Earlier requests stay in the server's list, so that
    // last condition says nothing about a second load; cancellingTheSecondPickerStillReloads
    // compares counts for that.
    bool settled() {
        const bool ok = vk::test::waitFor([this] {
            return !m_panel->controller()->state().loading && PendingIo::count() == 0 &&
                   !m_fx->server.requestsTo("GET", "/api/materials").isEmpty();
        });
        if (!ok) {
            QStringList asked;
            for (const auto& r : m_fx->server.requests) asked.append(r.method + QStringLiteral(" ") + r.path);
            qWarning() << "not settled: loading" << m_panel->controller()->state().loading << "io"
                       << PendingIo::count() << asked << m_panel->isCompact();
        }
        return ok;
    }

  private Q_SLOTS:
    // The served timestamps name no zone, so what counts as a given day could follow the machine's
    // setting. Fixing TZ makes it the same everywhere, and tzset makes the C library take up the
    // new value.
    void initTestCase() {
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        m_savedTz = qgetenv("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }
    void cleanupTestCase() {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }
    // The clock is in place before the fixture, and both before a test opens its panel, so the
    // first load already sees kNow and a signed-in user.
    void init() {
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        m_clock = std::make_unique<vk::test::FakeClock>(chpt::kNow);
        m_fx = std::make_unique<DataSourceFixture>();
        m_fx->signIn();
    }
    void cleanup() {
        // The answer function may capture a test's local variables by reference; it must be gone
        // once that test has returned.
        setDatePickerAnswerForTests({});
        // A test that stopped at a failed check can leave an answer held. Without its release the
        // load would never end and the wait below would run into its time limit.
        if (m_fx)
            for (int i = 0; i < m_fx->server.heldCount(); ++i) m_fx->server.releaseHeld(i);
        // A load reads one page after another, so the count of open requests drops to zero
        // between two of them: wait for the load itself before the data source goes away.
        if (m_panel) (void)vk::test::waitFor([this] { return !m_panel->controller()->state().loading; });
        m_window.reset();
        m_panel = nullptr;
        // Objects passed to deleteLater are normally deleted by the event loop, which does not run
        // here by itself. This deletes them while the data source still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        (void)vk::test::waitFor([] { return PendingIo::count() == 0; });
        m_fx.reset();
        m_clock.reset();
        // A failed check in looksInBothThemes returns early with the dark theme still set, so the
        // light one is restored here too.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
    }

    void chipsStayUsableWhileLoading() {
        // With the flag set, the first purchase request of the "all" load stays unanswered until
        // releaseHeld.
        auto hold = std::make_shared<bool>(true);
        chpt::serveHistory(*m_fx, false, hold);
        ClientHistoryPanel* panel = open(1366, 768);
        QVERIFY(vk::test::waitFor([&] { return m_fx->server.heldCount() == 1; }));
        QVERIFY(panel->controller()->state().loading);
        QPushButton* clear = chpt::buttonNamed(panel, QStringLiteral("Limpar"));
        QPushButton* refresh = chpt::buttonNamed(panel, QStringLiteral("Atualizar"));
        QPushButton* today = chpt::buttonNamed(panel, QStringLiteral("Hoje"));
        QVERIFY(clear && refresh && today);
        QVERIFY(!clear->isEnabled());
        QVERIFY(!refresh->isEnabled());
        // Clearing and refreshing wait for the load, but a period can be picked during it; the
        // click below starts a second load beside the held one.
        QVERIFY(today->isEnabled());
        QTest::mouseClick(today, Qt::LeftButton);
        QCOMPARE(panel->controller()->state().filter, ClientHistoryFilter::today);
        QVERIFY(today->isChecked());
        // The newer load ends while the older one's first page is still held.
        QVERIFY(vk::test::waitFor([&] {
            return !panel->controller()->state().loading &&
                   !m_fx->server.requestsTo("GET", "/api/materials").isEmpty();
        }));
        // The newer load (today) published; the held older one must not overwrite it.
        m_fx->server.releaseHeld(0);
        QVERIFY(vk::test::waitFor([] { return PendingIo::count() == 0; }));
        QCoreApplication::processEvents();
        // The newest purchase is from 10 March, so "today" finds none. If the late answer of the
        // "all" load were taken over, this would be 3.
        QCOMPARE(panel->controller()->state().purchaseOrderCount, 0);
        QVERIFY(
            chpt::labelTexts(panel).contains(QStringLiteral("Sem histórico de compras para este período.")));
        QVERIFY(clear->isEnabled());
    }

    void showsPurchasesProfitAndChart() {
        chpt::serveHistory(*m_fx, false, {});
        ClientHistoryPanel* panel = open(1366, 768);
        QVERIFY(settled());
        QStringList texts = chpt::labelTexts(panel);
        QVERIFY(texts.contains(QStringLiteral("Número total de pedidos: 3")));
        QVERIFY(texts.contains(QStringLiteral("Cobre misto")));
        // Copper is summed over two orders: 120 from order 101 and 30 from 102.
        QVERIFY(texts.contains(QStringLiteral("Quantidade: 150,00")));

        QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(3).center());
        QCOMPARE(panel->tabBar()->currentIndex(), 3);
        texts = chpt::labelTexts(panel);
        QVERIFY(texts.contains(QStringLiteral("Pedidos no gráfico: 3")));
        // Three orders make two periods because "all" counts by year: one order in 2025 and two in
        // 2026.
        QVERIFY(texts.contains(QStringLiteral("Frequência: 2 período(s)")));
        // Chart order: oldest first.
        const auto points = panel->chartPoints();
        QCOMPARE(points.size(), 3);
        QCOMPARE(points.first().orderNumber, QStringLiteral("103"));
        // "Ano" keeps this year's orders and labels them by month.
        QPushButton* year = chpt::buttonNamed(panel, QStringLiteral("Ano"));
        QVERIFY(year);
        QTest::mouseClick(year, Qt::LeftButton);
        texts = chpt::labelTexts(panel);
        QVERIFY(texts.contains(QStringLiteral("Pedidos no gráfico: 2")));
        // The number is again 2, but the periods are now January and March of 2026.
        QVERIFY(texts.contains(QStringLiteral("Frequência: 2 período(s)")));
        bool march = false;
        for (const QString& t : texts)
            march = march || t.contains(QStringLiteral("Frequência em 03/2026: 1"));
        QVERIFY(march);
        // Changing the filter must leave the user on the chart tab.
        QCOMPARE(panel->tabBar()->currentIndex(), 3);

        QTest::mouseClick(panel->tabBar(), Qt::LeftButton, {}, panel->tabBar()->tabRect(2).center());
        texts = chpt::labelTexts(panel);
        QVERIFY(texts.contains(QStringLiteral("Histórico de lucro - Compras")));
        QVERIFY(texts.contains(QStringLiteral("Pedido 101")));
    }

    void emptyRangeTexts() {
        chpt::serveHistory(*m_fx, true, {});
        ClientHistoryPanel* panel = open(1366, 768);
        QVERIFY(settled());
        QVERIFY(chpt::labelTexts(panel).contains(QStringLiteral("Número total de pedidos: 0")));
        QVERIFY(
            chpt::labelTexts(panel).contains(QStringLiteral("Sem histórico de compras para este período.")));
        // Switching by index is enough here; the test before it already covers the mouse click on
        // a tab.
        panel->tabBar()->setCurrentIndex(3);
        const QStringList texts = chpt::labelTexts(panel);
        QVERIFY(texts.contains(QStringLiteral("Pedidos no gráfico: 0")));
        QVERIFY(texts.contains(QStringLiteral("Frequência: 0 período(s)")));
        QVERIFY(texts.contains(QStringLiteral("Sem pedidos para o filtro selecionado.")));
    }

    void cancellingTheSecondPickerStillReloads() {
        chpt::serveHistory(*m_fx, false, {});
        ClientHistoryPanel* panel = open(1366, 768);
        QVERIFY(settled());
        int asked = 0;
        QStringList helps;
        QStringList confirms;
        // Called once per picker. The help and confirm texts are stored inside the call because
        // the second picker replaces those of the first. The first answer is a date, the second
        // nullopt, which stands for cancelling.
        setDatePickerAnswerForTests([&](QDate, QDate first, QDate last) -> std::optional<QDate> {
            ++asked;
            helps.append(lastDatePickerHelpText());
            confirms.append(lastDatePickerConfirmText());
            if (asked == 1) {
                Q_ASSERT(first == QDate(2021, 1, 1) && last == QDate(2027, 12, 31));
                return QDate(2026, 3, 1);
            }
            return std::nullopt;
        });
        // The materials request of the first load is already in the list, so the reload is
        // recognised by exactly one more.
        const int before = static_cast<int>(m_fx->server.requestsTo("GET", "/api/materials").size());
        QPushButton* range = panel->findChild<QPushButton*>(QStringLiteral("clientHistoryRangeChip"));
        QVERIFY(range);
        QTest::mouseClick(range, Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] {
            return m_fx->server.requestsTo("GET", "/api/materials").size() == before + 1 &&
                   !panel->controller()->state().loading;
        }));
        QCOMPARE(helps, (QStringList{QStringLiteral("Selecione a data inicial"),
                                     QStringLiteral("Selecione a data final")}));
        QCOMPARE(confirms, (QStringList{QStringLiteral("Próximo"), QStringLiteral("Aplicar")}));
        // A start date alone does not make a range: the filter stays as it was.
        QCOMPARE(panel->controller()->state().filter, ClientHistoryFilter::all);

        // The new answer function counts on the same variable, so it must start from zero again to
        // give 1 March first and 12 March second.
        asked = 0;
        setDatePickerAnswerForTests([&](QDate, QDate, QDate) -> std::optional<QDate> {
            return ++asked == 1 ? QDate(2026, 3, 1) : QDate(2026, 3, 12);
        });
        QTest::mouseClick(range, Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] {
            return panel->controller()->state().filter == ClientHistoryFilter::customRange &&
                   !panel->controller()->state().loading && PendingIo::count() == 0;
        }));
        QVERIFY(settled());
        QCOMPARE(range->text(), QStringLiteral("01/03/2026 - 12/03/2026"));
        // Of the three purchases only 101, of 10 March, lies between 1 and 12 March.
        QCOMPARE(panel->controller()->state().purchaseOrderCount, 1);
    }

    void compactMenuWaitsForTheLoad() {
        auto hold = std::make_shared<bool>(true);
        chpt::serveHistory(*m_fx, false, hold);
        ClientHistoryPanel* panel = open(700, 900);
        QVERIFY(panel->isCompact());
        auto* menu = panel->findChild<QToolButton*>(QStringLiteral("clientHistoryFilterMenu"));
        QVERIFY(menu && menu->isVisible());
        QVERIFY(vk::test::waitFor([&] { return m_fx->server.heldCount() == 1; }));
        QVERIFY(!menu->isEnabled());
        m_fx->server.releaseHeld(0);
        QVERIFY(settled());
        QVERIFY(menu->isEnabled());
        QCOMPARE(menu->text(), QStringLiteral("Filtros · Todos"));
        panel->tabBar()->setCurrentIndex(3);
        // From here on this local name hides the method open, so the panel cannot be opened again
        // further down in this scope.
        auto* open = panel->findChild<QPushButton*>(QStringLiteral("clientHistoryOpenOrders"));
        QVERIFY(open);
        QCOMPARE(open->text(), QStringLiteral("Ver pedidos do gráfico (3)"));
    }

    void looksInBothThemes() {
        chpt::serveHistory(*m_fx, false, {});
        // One set of answers serves both sizes; each size gets its own window, and both themes are
        // applied to that same window while it is open.
        for (const QSize size : {QSize(1366, 768), QSize(700, 900)}) {
            ClientHistoryPanel* panel = open(size.width(), size.height());
            QVERIFY(settled());
            for (ThemeBrightness look : {ThemeBrightness::light, ThemeBrightness::dark}) {
                applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look));
                QCoreApplication::processEvents();
                const QString name = QStringLiteral("%1_%2")
                                         .arg(look == ThemeBrightness::light ? QStringLiteral("light")
                                                                             : QStringLiteral("dark"))
                                         .arg(size.width());
                // File names carry theme, width and tab, for example
                // client_history_light_1366_tab0. The events are processed before each grab so
                // that the new tab is laid out and painted.
                for (int tab : {0, 2, 3}) {
                    panel->tabBar()->setCurrentIndex(tab);
                    QCoreApplication::processEvents();
                    vk::test::grabToPng(m_window.get(),
                                        QStringLiteral("client_history_%1_tab%2").arg(name).arg(tab));
                }
                // Checked once per theme, with tab 3 in front; an empty list means that no label
                // text is cut off.
                QCOMPARE(vk::test::cutLabels(m_window.get()), QStringList());
            }
            applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
            m_window.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

// The class has Q_OBJECT inside a .cpp file, so the moc output included below is needed for it to
// build.
VK_TEST_CLASS(ClientHistoryPanelTest)
#include "test_client_history_panel.moc"
