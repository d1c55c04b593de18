/*
 * Exercises the orders list, its row menu and the attachments sheet against a fake server, a fake
 * clock and recording callbacks. init() serves numbered pages whose kind, user and paid flag
 * follow from the order number, so a test can tell from a row's position what it must show; open()
 * then builds the screen and waits for the first page. Actions that leave the list (print, pay,
 * reopen) end in lists the tests compare, while deletions and uploads are read from the server's
 * recorded requests. Extra routes and changes of user belong before open(), but m_locked is read
 * at each request.
 */
#include "app/desk_views_wiring.h"
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_code_confirm_dialog.h"
#include "core/ui/varken_dialog.h"
#include "domain/usecases/order_attachments_rules.h"
#include "platform/url_launcher.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/utils/order_attachment_copies.h"
#include "presentation/features/orders/utils/orders_list_rules.h"
#include "presentation/features/orders/view/order_attachments_sheet.h"
#include "presentation/features/orders/view/orders_client_fidelizacao_tab.h"
#include "presentation/features/orders/view/orders_client_gains_tab.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/features/orders/widgets/order_kind_colors.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/widgets/load_state_view.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/fake_file_picker.h"
#include "support/painted_text_checks.h"
#include "support/screen_checks.h"
#include "support/slow_pipe.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/support/recording_navigator.h"
#include "utils/coupon_shared.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPdfDocument>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QSignalSpy>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <memory>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_orders_screen_detail {

// Today's page on the fake clock's day (15 January 2026): sales and purchases, one of them the
// logged-in user's, one of no known kind.
QByteArray pageJson(int from, int count, qint64 total) {
    // Numbers run downwards from `from`, so row i of a page is order from - i. With from 100 and
    // count 30 the page holds 100 to 71; total is passed on as given and may be larger than the
    // rows, which is how a further page is announced.
    QByteArray rows = "[";
    for (int i = 0; i < count; ++i) {
        const int n = from - i;
        if (i) rows += ",";
        // The remainder by 3 picks the kind: 99 is a sale, 100 and 97 are purchases, 98 is a kind
        // that is neither. Tests count on these numbers, so a change here moves the expected
        // counts all over the class.
        const QString type = n % 3 == 0   ? QStringLiteral("venda")
                             : n % 3 == 1 ? QStringLiteral("compra")
                                          : QStringLiteral("devolucao");
        // Odd numbers belong to the login that init() signs in, so 15 of the 30 orders from 100 to
        // 71 are that user's own.
        const QString user = n % 2 ? QStringLiteral("joao") : QStringLiteral("maria");
        // Multiples of 4 are paid: 100 is, 99 and 97 are not. The minute is the number modulo 60
        // in two digits, so order 100 is stamped 09:40 and order 99 is stamped 09:39.
        rows +=
            QStringLiteral(R"({"orderNumber":"%1","clientName":"Cliente Ávila %1","total":%2,"type":"%3",)"
                           R"("timestamp":"2026-01-15 09:%4:00","usuario":"%5","alreadyPaid":%6})")
                .arg(n)
                .arg(100.5 + n)
                .arg(type)
                .arg(n % 60, 2, 10, QLatin1Char('0'))
                .arg(user)
                .arg(n % 4 == 0 ? QStringLiteral("true") : QStringLiteral("false"))
                .toUtf8();
    }
    rows += "]";
    return "{\"data\": " + rows + ", \"total\": " + QByteArray::number(total) + "}";
}

// Takes the place of the system's launcher: it notes each address and opens nothing, so a test can
// check both what was passed on and what was held back.
class RecordingLauncher : public UrlLauncher {
  public:
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return answer;
    }
    QList<QUrl> opened;
    // What the caller is told about the opening; true reports success.
    bool answer = true;
};

// One empty page of 200 by 200 points. The same bytes serve as the picked file, as the served
// attachment and as a pattern to look for in an upload's body.
QByteArray tinyPdf() {
    return QByteArrayLiteral(
        "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count "
        "1>>endobj\n"
        "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");
}

// Answers the sheet's two questions for a PIX proof from a file.
void chooseProofFile() {
    // Both questions are the same dialog class, and the first may still be found while the second
    // is being built. The second wait therefore compares the title as well, not just that a dialog
    // is there.
    VarkenDialog* dialog = nullptr;
    QVERIFY(test::waitFor([&] { return (dialog = test::openDialog<VarkenDialog>()) != nullptr; }));
    QTest::mouseClick(dialog->actionButton(QStringLiteral("Comprovante PIX")), Qt::LeftButton);
    QVERIFY(test::waitFor([&] {
        dialog = test::openDialog<VarkenDialog>();
        return dialog && dialog->options().title == QStringLiteral("Adicionar comprovante");
    }));
    QTest::mouseClick(dialog->actionButton(QStringLiteral("Carregar arquivo (PDF/Foto)")), Qt::LeftButton);
}

}  // namespace test_orders_screen_detail

class OrdersScreenTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // The order of these members matters: the controller refers to the fixture's data source, and
    // the screen holds plain pointers to both. Declared in this order they are destroyed from the
    // screen backwards, as cleanup() also does by hand.
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<OrdersController> m_orders;
    std::unique_ptr<test::RecordingNavigator> m_navigator;
    std::unique_ptr<OrdersScreen> m_screen;
    // The screen asks for this through a callback, so a test may change the login in place before
    // open().
    std::optional<UserAccount> m_user;
    QList<CupomRequest> m_printed;
    QStringList m_paid;
    // One entry per reopened order: the number, followed by ":order" when the order's data came
    // along with it.
    QStringList m_reopened;
    // Order numbers that the finance-batch route reports as already paid. It is read at each
    // request, so a test can lock or unlock an order while the screen is open.
    QSet<QString> m_locked;

    // Lets a test replace the wide set of rights from init() with a narrower one, before opening
    // or while the screen is shown.
    void grant(const QStringList& codes) {
        PermissionService::setFromLogin(false, codes, true, QStringLiteral("gerente"));
    }

    // Builds the screen with callbacks that record and answer at once. QCoro tasks start running
    // when they are called and these bodies never suspend, so the record exists as soon as the
    // call returns. A QVERIFY that fails in here ends open() only, and the calling test goes on.
    void open(std::optional<QString> openOrder = std::nullopt, QSize size = QSize(1366, 768)) {
        OrdersScreen::Services services;
        services.orders = m_orders.get();
        services.dataSource = m_fx->dataSource.get();
        services.currentUser = [this] { return m_user; };
        services.openOrder = openOrder;
        services.printReceipt = [this](CupomRequest request) -> QCoro::Task<void> {
            m_printed.append(request);
            co_return;
        };
        // Calls `after` right away, as if the payment had gone through, so the screen's follow-up
        // runs too.
        services.payByCode = [this](QWidget*, QString code,
                                    std::function<void()> after) -> QCoro::Task<void> {
            m_paid.append(code);
            after();
            co_return;
        };
        services.reopen = [this](QString number, std::optional<JsonObject> order) -> QCoro::Task<bool> {
            m_reopened.append(number + (order ? QStringLiteral(":order") : QString()));
            co_return true;
        };
        m_screen = std::make_unique<OrdersScreen>(std::move(services));
        m_screen->resize(size);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        // The request is waited for before the loading flag: a flag that is still false because
        // the load has not begun would otherwise pass for a finished load.
        QVERIFY(test::waitFor([this] { return m_fx->server.requestsTo("GET", "/api/orders").size() >= 1; }));
        QVERIFY(test::waitFor([this] { return !m_orders->state().loading && m_screen->listView(); }));
        QCoreApplication::processEvents();
    }

    // In viewport coordinates, which is what the mouse events below need; a row scrolled out of
    // view has its rectangle outside the viewport.
    QRect rowRect(int row) const {
        QListView* list = m_screen->listView();
        return list->visualRect(list->model()->index(row, 0));
    }

    // Clicks 30 px from the row's right end, where the menu button is painted; there is no widget
    // to look for. Gives null when no popup came in time, so callers check the result before using
    // it.
    QMenu* openRowMenu(int row) {
        QListView* list = m_screen->listView();
        const QRect r = rowRect(row);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 30, r.center().y()));
        QMenu* menu = nullptr;
        test::waitFor([&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            return menu != nullptr;
        });
        return menu;
    }

    // A separator would appear as an empty text, so comparing the whole list also shows that there
    // is none.
    static QStringList labelsOf(QMenu* menu) {
        QStringList out;
        for (QAction* a : menu->actions()) out << a->text();
        return out;
    }

  private Q_SLOTS:
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // A request with last_id is one for a following page and gets 70 to 41, which continues
        // the first page's 100 to 71 without gap or overlap. Every such request gets the same
        // rows, so the tests work with two pages at most.
        m_fx->server.on("GET", "/api/orders", [](const RecordedRequest& r) {
            if (r.query.hasQueryItem("last_id"))
                return FakeResponse::json(200, test_orders_screen_detail::pageJson(70, 30, 75));
            return FakeResponse::json(200, test_orders_screen_detail::pageJson(100, 30, 75));
        });
        // Answers for exactly the numbers asked, each with a flag taken from m_locked at that
        // moment. The badges and the check before editing both depend on it.
        m_fx->server.on("POST", "/api/orders/finance-batch", [this](const RecordedRequest& r) {
            const QVariantMap body = QJsonDocument::fromJson(r.body).toVariant().toMap();
            QVariantMap answer;
            for (const QVariant& n : body.value(QStringLiteral("order_numbers")).toList())
                answer.insert(n.toString(),
                              QVariantMap{{QStringLiteral("alreadyPaid"), m_locked.contains(n.toString())}});
            return FakeResponse::json(200, QJsonDocument::fromVariant(answer).toJson());
        });
        // The cache is shared by the whole process: without this a sheet could open on a list that
        // another test left behind.
        order_attachments::AttachmentsCache::resetForTests();
        m_orders = std::make_unique<OrdersController>(*m_fx->dataSource);
        m_navigator = std::make_unique<test::RecordingNavigator>();
        UserAccount user;
        user.id = 3;
        user.usuarioLogin = QStringLiteral("joao");
        user.nomeCompleto = QStringLiteral("João Pereira");
        m_user = user;
        m_printed.clear();
        m_paid.clear();
        m_reopened.clear();
        m_locked.clear();
        // The rights that most tests start with. Without the first one the list narrows to the
        // user's own orders and stops paging, which ownOrdersOnly() relies on.
        grant({QStringLiteral("pedidos.ver_outros_usuarios"), QStringLiteral("pedidos.editar"),
               QStringLiteral("pedidos.excluir"), QStringLiteral("pedidos.anexos.visualizar"),
               QStringLiteral("pedidos.anexos.adicionar"), QStringLiteral("pedidos.anexos.excluir"),
               QStringLiteral("caixa.confirmar_pagamento")});
    }
    void cleanup() {
        // Taken down in the reverse order of use, the screen before the controller and data source
        // it points to and the clock last. The picker and launcher are objects local to single
        // tests, so the global pointers to them are cleared as well.
        m_screen.reset();
        m_navigator.reset();
        m_orders.reset();
        PermissionService::resetForTests();
        FilePicker::setInstance(nullptr);
        UrlLauncher::setInstance(nullptr);
        m_fx.reset();
        m_clock.reset();
    }

    // Opening starts on today's orders of every kind with an empty search, whatever was chosen.
    void startsOnTodayWithCountAndRows() {
        // Set before opening on purpose: each of the three must be back at its starting value
        // afterwards.
        m_orders->setFilter(OrdersFilter::month);
        m_orders->setTransactionFilter(OrdersTransactionFilter::sale);
        m_orders->applyQuery(QStringLiteral("x"));
        open();
        const OrdersState& s = m_orders->state();
        QVERIFY(s.filter == OrdersFilter::today);
        QVERIFY(s.transactionFilter == OrdersTransactionFilter::all);
        QCOMPARE(s.query, QString());
        // The bar shows the server's total of 75, while the model holds the 30 rows read so far.
        QCOMPARE(m_screen->countBar()->text(), QStringLiteral("Pedidos: 75 · Hoje"));
        QCOMPARE(m_screen->listView()->model()->rowCount(), 30);
        QCOMPARE(m_screen->tabBar()->count(), 6);
        QCOMPARE(m_screen->tabBar()->tabText(5), QStringLiteral("Análise de clientes"));
        // A tap opens the order's details.
        const QRect r = rowRect(0);
        // A click near the left end is a tap on the row itself; one near the right end would open
        // the menu instead. Row 0 is order 100.
        QTest::mouseClick(m_screen->listView()->viewport(), Qt::LeftButton, {},
                          QPoint(r.left() + 40, r.center().y()));
        QCOMPARE(m_navigator->pushed, QStringList{QStringLiteral("/sales/orders/pedido?numero=100")});
    }

    // The client gains and loyalty tabs are built on their first visit, in place of a placeholder.
    void theAnalysisTabsAreBuiltOnTheirFirstVisit() {
        m_fx->server.onJson("GET", "/api/orders/client-gains", 200,
                            QByteArray(R"({"resumo":{"novosCadastros":3}})"));
        m_fx->server.onJson("GET", "/api/orders/client-fidelizacao", 200,
                            QByteArray(R"({"resumo":{"totalBase":4}})"));
        open();
        // Proves the tab is not there yet, so that finding it after the tab change means the visit
        // built it.
        QVERIFY(!m_screen->findChild<OrdersClientGainsTab*>());
        m_screen->tabBar()->setCurrentIndex(2);
        QVERIFY(test::waitFor([this] { return m_screen->findChild<OrdersClientGainsTab*>() != nullptr; }));
        m_screen->tabBar()->setCurrentIndex(3);
        QVERIFY(
            test::waitFor([this] { return m_screen->findChild<OrdersClientFidelizacaoTab*>() != nullptr; }));
        // Exactly one request for each: building a tab must read its data, and moving on to the
        // next tab must not read it again.
        QVERIFY(test::waitFor([this] {
            return m_fx->server.requestsTo("GET", "/api/orders/client-gains").size() == 1 &&
                   m_fx->server.requestsTo("GET", "/api/orders/client-fidelizacao").size() == 1;
        }));
    }

    void looks_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<bool>("restricted");
        QTest::newRow("light") << "light" << false;
        QTest::newRow("dark restricted") << "dark" << true;
    }
    // A restricted user sees purchase amounts masked, sales in full.
    void looks() {
        QFETCH(QString, look);
        QFETCH(bool, restricted);
        // The theme is set on the application, which the other tests share, so this scoped object
        // is taken before the change.
        test::ScopedAppLook keep;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        if (restricted)
            grant({QStringLiteral("pedidos.ver_outros_usuarios"),
                   QStringLiteral("operacoes.compra.modo_restrito")});
        open();
        const QImage shot = m_screen->grab().toImage();
        QVERIFY(!shot.isNull());
        test::grabToPng(m_screen.get(), QStringLiteral("orders_screen_") + look);
    }

    // The screens yards have, under the program's 56 px bar, in both looks: every button and text
    // reads whole and at 4.5:1, every icon draws.
    void staysWholeOnYardScreens_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        // Two widths by two looks give four rows, named like "1024_dark"; the screenshot's name
        // follows the same pattern.
        for (int width : {1024, 1366})
            for (bool dark : {false, true})
                QTest::addRow("%d_%s", width, dark ? "dark" : "light") << width << dark;
    }
    void staysWholeOnYardScreens() {
        QFETCH(int, width);
        QFETCH(bool, dark);
        test::ScopedAppLook keep;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        // The program's bar takes 56 of the 768 px, which leaves 712 for the screen.
        open(std::nullopt, QSize(width, 768 - 56));
        const QString name = QStringLiteral("orders_%1_%2").arg(width).arg(dark ? "dark" : "light");
        test::grabToPng(m_screen.get(), name);
        // The findings of the four checks are joined before the verdict, so that one run reports
        // every fault at this size and not just the first.
        const QStringList faults = test::cutLabels(m_screen.get()) +
                                   test::unreachableButtons(m_screen.get()) +
                                   test::lowContrastTexts(m_screen.get()) + test::emptyIcons(m_screen.get());
        QVERIFY2(faults.isEmpty(), qPrintable(name + QStringLiteral(":\n") + faults.join(QLatin1Char('\n'))));
    }

    // The list paints its amounts and pills itself: their colours read at 4.5:1 on the row's card
    // and on the pill's own tint, in both looks.
    void paintedColoursRead_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void paintedColoursRead() {
        QFETCH(bool, dark);
        test::ScopedAppLook keep;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        // Read after the theme has been applied, since the palette changes with the look.
        const QColor card = QApplication::palette().color(QPalette::Base);
        const std::pair<const char*, QColor> inks[] = {{"sale", order_kind_colors::sale(dark)},
                                                       {"purchase", order_kind_colors::purchase(dark)},
                                                       {"pending", order_kind_colors::pending(dark)}};
        for (const auto& [name, ink] : inks) {
            const QColor tint = order_kind_colors::pillBackground(ink);
            // Blends a translucent tint over the card, one channel at a time: with alpha 0.2, an
            // ink channel of 200 over a card channel of 255 gives 200 * 0.2 + 255 * 0.8 = 244.
            const auto mix = [&](int a, int b) {
                return qRound(a * tint.alphaF() + b * (1 - tint.alphaF()));
            };
            // The contrast has to be taken against the opaque colour the eye sees; the tint alone,
            // with its alpha, is not that colour.
            const QColor pill(mix(ink.red(), card.red()), mix(ink.green(), card.green()),
                              mix(ink.blue(), card.blue()));
            // The same ink is used bare on the card for amounts and on its tint in pills, and the
            // tint lies closer to the ink than the card does, so both backgrounds are checked.
            QVERIFY2(contrastRatio(ink, card) >= 4.5, name);
            QVERIFY2(contrastRatio(ink, pill) >= 4.5, name);
        }
    }

    void typingReloadsOnceAfterTheLastKey() {
        open();
        // Requests are counted from here, because opening the screen has already made at least
        // one.
        const int before = m_fx->server.requestsTo("GET", "/api/orders").size();
        QLineEdit* search = m_screen->searchField();
        QCOMPARE(search->placeholderText(), QStringLiteral("Pesquisar por cliente ou número"));
        search->setFocus();
        test::typeText(search, QStringLiteral("ávi"));
        // 200 ms are not yet the pause. The next key must start the wait anew: at 249 ms after it,
        // 449 ms have passed since the "i" and still nothing may be sent; one more millisecond
        // completes the 250.
        m_clock->advance(200);
        // Watches from before the last key, so a reset caused by typing alone would be counted.
        QSignalSpy resets(m_screen->listView()->model(), &QAbstractItemModel::modelReset);
        QTest::keyClick(search, Qt::Key_L);
        m_clock->advance(249);
        QCoreApplication::processEvents();
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/orders").size(), before);
        // Until the pause nothing is narrowed: the list stays as it was, every row in it.
        QCOMPARE(m_orders->state().query, QString());
        QCOMPARE(resets.count(), 0);
        QCOMPARE(m_screen->listView()->model()->rowCount(), 30);
        m_clock->advance(1);
        QVERIFY(test::waitFor(
            [&] { return m_fx->server.requestsTo("GET", "/api/orders").size() == before + 1; }));
        // The last request carries the full text, not just the letter typed after the pause began.
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/orders").last().query.queryItemValue("q"),
                 QStringLiteral("ávil"));
    }

    // Own orders only: the user's rows and their number; without a login none at all.
    void ownOrdersOnly_data() {
        QTest::addColumn<QString>("login");
        QTest::addColumn<int>("rows");
        // Of the orders 100 to 71 the 15 odd ones carry this login. An empty login must match no
        // row, rather than lift the restriction.
        QTest::newRow("joao") << "joao" << 15;
        QTest::newRow("no login") << "" << 0;
    }
    void ownOrdersOnly() {
        QFETCH(QString, login);
        QFETCH(int, rows);
        grant({QStringLiteral("pedidos.listar")});
        // Changed before open(), so the first load already sees this login.
        m_user->usuarioLogin = login;
        open();
        QCOMPARE(m_screen->listView()->model()->rowCount(), rows);
        // The bar counts the user's own rows here; the server's total of 75 includes other users'
        // orders and must not show.
        QCOMPARE(m_screen->countBar()->text(), QStringLiteral("Pedidos: %1 · Hoje").arg(rows));
        // Such lists never page on scroll.
        QScrollBar* bar = m_screen->listView()->verticalScrollBar();
        // An empty list has no scroll range to wait for. With rows, the range appears only after
        // the layout, and without it setting the maximum would move nothing.
        if (rows > 0) QVERIFY(test::waitFor([bar] { return bar->maximum() > 0; }));
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        // last_id marks a paging request, so its absence from each recorded request shows that the
        // scroll to the end asked for no further page.
        for (const RecordedRequest& r : m_fx->server.requestsTo("GET", "/api/orders"))
            QVERIFY(!r.query.hasQueryItem("last_id"));
    }

    void scrollingPastSixtyPercentLoadsTheNextPage() {
        open();
        QScrollBar* bar = m_screen->listView()->verticalScrollBar();
        QVERIFY(test::waitFor([bar] { return bar->maximum() > 0; }));
        // Half way stays below the threshold, so the single request from opening must remain the
        // only one.
        bar->setValue(static_cast<int>(bar->maximum() * 0.5));
        QCoreApplication::processEvents();
        QVERIFY(m_fx->server.requestsTo("GET", "/api/orders").size() == 1);
        // The + 1 makes up for the cut to an integer: with a maximum of 10, 6.1 becomes 6, which
        // is exactly 60 %, and adding one gives 7, clearly past it.
        bar->setValue(static_cast<int>(bar->maximum() * 0.61) + 1);
        QVERIFY(test::waitFor([this] { return m_orders->state().orders.size() == 60; }));
    }

    // A page read on scroll adds its rows below the shown ones: the list is not set again and
    // the scroll stays. A narrowing changed afterwards reads every loaded row again.
    void aPageAddsItsRowsBelowTheShownOnes() {
        open();
        QListView* list = m_screen->listView();
        QAbstractItemModel* model = list->model();
        // Reads the order numbers from the model, which is what the user sees, while `loaded`
        // below reads them from the controller's state; comparing the two shows that the model
        // neither drops nor reorders rows.
        auto shown = [model] {
            QStringList out;
            for (int i = 0; i < model->rowCount(); ++i) out << model->index(i, 0).data().toString();
            return out;
        };
        auto loaded = [this](auto keep) {
            QStringList out;
            for (const OrderSummary& o : m_orders->state().orders)
                if (keep(o)) out << o.orderNumber;
            return out;
        };
        const QStringList first = shown();
        QCOMPARE(first.size(), 30);
        // Both spies start after the first page is in, so they see the second page only. A reset
        // would lose the scroll position and any selection, which is why the rows must arrive as
        // inserts.
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
        QScrollBar* bar = list->verticalScrollBar();
        QVERIFY(test::waitFor([bar] { return bar->maximum() > 0; }));
        bar->setValue(static_cast<int>(bar->maximum() * 0.61) + 1);
        // Noted after the scroll that triggers the load, then compared once the rows are in: the
        // longer list may change the bar's range but not its value.
        const int scroll = bar->value();
        QVERIFY(test::waitFor([model] { return model->rowCount() == 60; }));
        QCOMPARE(resets.count(), 0);
        QVERIFY(inserted.count() >= 1);
        QCOMPARE(bar->value(), scroll);
        const QStringList all = shown();
        QCOMPARE(all.mid(0, 30), first);
        QCOMPARE(all, loaded([](const OrderSummary&) { return true; }));
        // 70 and 41 are the first and the last order of the second page.
        QVERIFY(all.contains(QStringLiteral("70")) && all.contains(QStringLiteral("41")));
        QCOMPARE(m_screen->visibleOrders().size(), 60);
        // The purchases of both pages, at once, before the reload answers.
        auto* purchases =
            m_screen->findChild<QPushButton*>(QStringLiteral("kind_OrdersTransactionFilter.purchase"));
        QVERIFY(purchases);
        QTest::mouseClick(purchases, Qt::LeftButton);
        // No wait between the click and this check: the narrowing works on the rows already
        // loaded. Each page of 30 holds ten purchases (100 down to 73, then 70 down to 43), so 20
        // remain.
        QCOMPARE(shown().size(), 20);
        QCOMPARE(shown(),
                 loaded([](const OrderSummary& o) { return orders_list::isPurchase(o.transactionType); }));
    }

    void initialOrderOpensOnce() {
        // The blanks around the number are part of the test: the address must carry it trimmed.
        open(QStringLiteral(" 88 "));
        QCOMPARE(m_navigator->pushed, QStringList{QStringLiteral("/sales/orders/pedido?numero=88")});
        // A repaint after opening must not open the same order a second time.
        m_screen->update();
        QCoreApplication::processEvents();
        QCOMPARE(m_navigator->pushed.size(), 1);
    }

    // The menu of an unpaid sale for a user with every right; a paid one has no payment,
    // edit or delete entries.
    void rowMenuOfUnpaidAndPaidOrders() {
        open();
        // Row 1 is order 99: a sale, not paid.
        QMenu* menu = openRowMenu(1);
        QVERIFY(menu);
        QCOMPARE(labelsOf(menu),
                 (QStringList{"Marcar", "Imprimir", "Comprovantes / Anexos", "Conferir pedido", "Receber",
                              "Editar pedido", "Excluir pedido"}));
        test::grabToPng(m_screen.get(), QStringLiteral("orders_row_menu_screen"));
        test::grabToPng(menu, QStringLiteral("orders_row_menu"));
        menu->close();
        // Row 0 is order 100: paid.
        menu = openRowMenu(0);
        QVERIFY(menu);
        QCOMPARE(labelsOf(menu), (QStringList{"Marcar", "Imprimir", "Comprovantes / Anexos"}));
        // The first entry is the one that marks the row; its effect is read back from the screen's
        // set of marked orders.
        menu->actions().at(0)->trigger();
        QVERIFY(test::waitFor([this] { return m_screen->markedOrders().contains(QStringLiteral("100")); }));
    }

    // The row's menu opens under its "⋮" (the right end of the row), not at the row's left; a
    // right click opens it where the pointer is.
    void theRowMenuOpensAtItsButton() {
        // Within the headless screen (800 wide), so that the menu is not pushed by its edge.
        open(std::nullopt, QSize(790, 560));
        QListView* list = m_screen->listView();
        const QRect r = rowRect(1);
        // The same point that openRowMenu() clicks, in global coordinates, since the menu's
        // geometry is global too.
        const QPoint button = list->viewport()->mapToGlobal(QPoint(r.right() - 30, r.center().y()));
        QMenu* menu = openRowMenu(1);
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        // Under the button, beside it (QMenu may move it left to stay on the screen, never to the
        // row's far left).
        QVERIFY2(menu->geometry().top() >= button.y(), qPrintable(QString::number(menu->geometry().top())));
        QVERIFY2(menu->geometry().right() >= button.x() - 40,
                 qPrintable(QStringLiteral("%1 %2").arg(menu->geometry().right()).arg(button.x())));
        // Either is enough: the menu starts more than 40 px to the right of the row's left end, or
        // it reaches the button. This leaves room for a menu that was shifted to stay on the
        // screen.
        QVERIFY(menu->geometry().left() > list->viewport()->mapToGlobal(r.topLeft()).x() + 40 ||
                menu->geometry().right() >= button.x());
        menu->close();
    }

    // A new filter shows its rows from their top; the same filter read again keeps the place.
    void aNewFilterStartsTheListAtItsTop() {
        // The low window makes sure that 30 rows do not fit, so there is a scroll position to
        // lose.
        open(std::nullopt, QSize(1366, 500));
        QListView* list = m_screen->listView();
        QScrollBar* bar = list->verticalScrollBar();
        QVERIFY(test::waitFor([bar] { return bar->maximum() > 0; }));
        bar->setValue(static_cast<int>(bar->maximum() * 0.4));
        QVERIFY(bar->value() > 0);
        // Counted before the click. The list already has 30 rows and is not loading, so without a
        // newer request the wait below would be met by the old state.
        const int asked = int(m_fx->server.requestsTo("GET", "/api/orders").size());
        auto* month = m_screen->findChild<QPushButton*>(QStringLiteral("period_OrdersFilter.month"));
        QVERIFY(month);
        QTest::mouseClick(month, Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            return int(m_fx->server.requestsTo("GET", "/api/orders").size()) > asked &&
                   !m_orders->state().loading && list->model()->rowCount() == 30;
        }));
        QCOMPARE(bar->value(), 0);
        // The bar's value alone could be 0 with another row on top; the row under the upper corner
        // settles it.
        QCOMPARE(list->indexAt(QPoint(5, 5)).row(), 0);
    }

    void printSendsTheHeaderKeys() {
        // Row 3 is order 97, a purchase. Its "usuario" is the signed-in login in capitals, and the
        // header must still get that user's full name, so the two are matched without regard to
        // case.
        m_fx->server.onJson("GET", "/api/orders/97", 200,
                            R"({"orderNumber":"97","type":"compra","usuario":"JOAO","total":10})");
        m_fx->server.onJson("GET", "/api/orders/97/details", 200,
                            R"([{"id":1,"material":"Cobre","quantity":2}])");
        m_fx->server.onJson("GET", "/api/orders/97/payment", 200, R"({"codigo_autenticacao":"AB12"})");
        open();
        QMenu* menu = openRowMenu(3);
        QVERIFY(menu);
        // Entry 1 is the print entry, after the one that marks the row.
        menu->actions().at(1)->trigger();
        QVERIFY(test::waitFor([this] { return !m_printed.isEmpty(); }));
        const CupomRequest& request = m_printed.first();
        QCOMPARE(request.orderNumber, QStringLiteral("97"));
        QCOMPARE(request.documentType, std::optional<CupomDocumentoTipo>(CupomDocumentoTipo::pedido));
        QVERIFY(request.header);
        QCOMPARE(request.header->value("operatorName").toString(), QStringLiteral("João Pereira"));
        QCOMPARE(request.header->value("nomeCompleto").toString(), QStringLiteral("João Pereira"));
        // For these two settings only the presence of the keys is checked, not their values.
        QVERIFY(request.header->contains("pix_include_amount_in_qr"));
        QVERIFY(request.header->contains("pixIncludeOrderTxidInQr"));
        QCOMPARE(request.items.size(), 1);
        QVERIFY(test::waitFor([this] {
            return SnackBar::current(m_screen.get()) && SnackBar::current(m_screen.get())->text() ==
                                                            QStringLiteral("Cupom enviado para impressão.");
        }));
    }

    void payOpensTheCashierByCode() {
        open();
        QMenu* menu = openRowMenu(1);
        QVERIFY(menu);
        // The entry is found by its text, not its place, because the rights and the paid state
        // change which entries the menu has.
        for (QAction* a : menu->actions())
            if (a->text() == QStringLiteral("Receber")) a->trigger();
        QVERIFY(test::waitFor([this] { return m_paid == QStringList{QStringLiteral("99")}; }));
    }

    // Delete: the order's code typed, the irreversible question, then the DELETE with the user.
    void deleteThroughBothDialogs() {
        m_fx->server.onJson("GET", "/api/orders/99", 200, R"({"orderNumber":"99","type":"venda"})");
        // The pattern covers the sub-resources of the order, such as its details, that the
        // deletion may read before it asks.
        m_fx->server.onJson("GET", "/api/orders/99/*", 200, "[]");
        m_fx->server.onJson("DELETE", "/api/orders/99", 200, "{}");
        open();
        QMenu* menu = openRowMenu(1);
        QVERIFY(menu);
        // The delete entry comes last in the menu of an unpaid order.
        menu->actions().last()->trigger();
        VarkenCodeConfirmDialog* code = nullptr;
        QVERIFY(
            test::waitFor([&] { return (code = test::openDialog<VarkenCodeConfirmDialog>()) != nullptr; }));
        QCOMPARE(code->expectedCode(), QStringLiteral("99"));
        // One digit off: the dialog must stay open and the deletion must not go on.
        QTest::keyClicks(code->codeField(), QStringLiteral("98"));
        QTest::mouseClick(code->actionButton(QStringLiteral("Continuar")), Qt::LeftButton);
        QVERIFY(code->isVisible());  // a wrong code deletes nothing
        code->codeField()->clear();
        QTest::keyClicks(code->codeField(), QStringLiteral("99"));
        QTest::mouseClick(code->actionButton(QStringLiteral("Continuar")), Qt::LeftButton);
        VarkenDialog* sure = nullptr;
        QVERIFY(test::waitFor([&] {
            // Told apart by title, because several questions in this flow use the same dialog
            // class.
            sure = test::openDialog<VarkenDialog>();
            return sure && sure->options().title == QStringLiteral("Confirmação irreversível");
        }));
        QTest::mouseClick(sure->actionButton(QStringLiteral("Excluir definitivamente")), Qt::LeftButton);
        QVERIFY(
            test::waitFor([this] { return !m_fx->server.requestsTo("DELETE", "/api/orders/99").isEmpty(); }));
        QVERIFY(test::waitFor([this] {
            return SnackBar::current(m_screen.get()) && SnackBar::current(m_screen.get())->text() ==
                                                            QStringLiteral("Pedido 99 excluído com sucesso.");
        }));
    }

    // Proofs that could not be read show the sheet's failed face, never "no proofs", and are
    // never kept as the order's last known list; a list shown before stays under the failure.
    // With the server answering, the sheet lists the proof and keeps it for the next opening.
    void receiptsNotReadShowTheFailedFace_data() {
        QTest::addColumn<int>("status");   // 200: the server answers
        QTest::addColumn<bool>("cached");  // the sheet opened before on this order
        // Two openings by four answers make eight rows; "cached" stands for a list that an earlier
        // opening left in the cache.
        for (const bool cached : {false, true}) {
            const char* how = cached ? "reopened" : "first opening";
            QTest::addRow("%s 500", how) << 500 << cached;
            QTest::addRow("%s 503", how) << 503 << cached;
            QTest::addRow("%s time-out", how) << test::kTimeOut << cached;
            QTest::addRow("%s answered", how) << 200 << cached;
        }
    }
    void receiptsNotReadShowTheFailedFace() {
        QFETCH(int, status);
        QFETCH(bool, cached);
        const QVariantMap before{{"name", "antigo.pdf"}, {"tipo", "nfe"}};
        // Puts a list in the cache directly, in place of opening and closing a first sheet. The
        // file's name differs from the served one, so the test can tell which list is shown.
        if (cached) order_attachments::AttachmentsCache::put(QStringLiteral("56"), {before});
        m_fx->server.on("GET", "/api/orders/56/attachments", [status](const RecordedRequest&) {
            if (status != 200) return test::failingAnswer(status);
            return FakeResponse::json(200, R"({"attachments":[{"name":"pix.jpg","tipo":"pix"}]})");
        });
        auto* host = new QWidget;
        host->resize(1366, 768);
        host->show();
        auto* sheet = new OrderAttachmentsSheet(*m_fx->dataSource, QStringLiteral("56"), true, true, host);
        // The read starts on the next turn of the loop; a reopened sheet already shows the known
        // list, so only the end of the read tells that the answer was taken.
        QSignalSpy finished(sheet, &OrderAttachmentsSheet::loadFinished);
        sheet->show();
        const auto asked = [this] {
            return int(m_fx->server.requestsTo("GET", "/api/orders/56/attachments").size());
        };
        // The clock may move only once the read has been sent. Moved earlier, it would pass before
        // the time-out had begun to count, and the read would then wait on.
        QVERIFY(test::waitFor([&] { return asked() == 1 && PendingIo::unsent() == 0; }));
        if (status == test::kTimeOut) m_clock->advance(45001);
        QVERIFY(test::waitFor([&] { return finished.count() == 1; }));
        // The signal came once and the generation is 1: a single read ended, and no second one
        // started by itself.
        QVERIFY(sheet->loadGeneration() == 1 && !sheet->isLoading());
        QVERIFY(status == 200 ? sheet->attachments().size() == 1 : !sheet->errorText().isEmpty());
        const std::optional<QList<QVariantMap>> kept =
            order_attachments::AttachmentsCache::get(QStringLiteral("56"));
        if (status == 200) {
            QCOMPARE(sheet->loadView()->face(), LoadStateView::Face::content);
            QCOMPARE(sheet->attachments().first().value("name").toString(), QStringLiteral("pix.jpg"));
            QVERIFY(kept && kept->size() == 1 && kept->first().value("name") == QStringLiteral("pix.jpg"));
        } else {
            const QString failure =
                QStringLiteral("Não foi possível carregar os comprovantes do pedido 56. Tente novamente.");
            QCOMPARE(sheet->errorText(), failure);
            QCOMPARE(sheet->loadView()->failureText(), failure);
            // The text for an empty list may exist in the widget tree, but it must not be visible:
            // a failed read says nothing about whether proofs exist.
            auto* empty = test::findByText<QLabel>(sheet, QStringLiteral("Nenhum comprovante encontrado."));
            QVERIFY(!empty || !empty->isVisibleTo(sheet));
            // Never kept: the next opening reads again, the list known before stays known.
            QCOMPARE(kept.has_value(), cached);
            QCOMPARE(sheet->loadView()->face(), LoadStateView::Face::failed);
            // With a list known from before, the failure is shown together with that list; on a
            // first opening there is nothing to show under it.
            QCOMPARE(sheet->loadView()->showsContent(), cached);
            if (cached) {
                QCOMPARE(sheet->attachments(), QList<QVariantMap>{before});
                QCOMPARE(*kept, QList<QVariantMap>{before});
            }
        }
        delete host;
    }

    // The sheet: upload a PDF proof, open it in the app, delete it; other kinds only if safe.
    void attachmentsUploadOpenAndDelete() {
        // Acts as the server's storage: the upload adds to it, the deletion empties it and the
        // listing returns what is left, so the sheet's later reads agree with what it did before.
        QList<QVariantMap> stored;
        m_fx->server.on("GET", "/api/orders/55/attachments", [&stored](const RecordedRequest&) {
            QVariantList list;
            for (const auto& a : stored) list.append(a);
            return FakeResponse::json(
                200, QJsonDocument::fromVariant(QVariantMap{{"attachments", list}}).toJson());
        });
        m_fx->server.on("POST", "/api/orders/55/attachments", [&stored](const RecordedRequest&) {
            const QVariantMap a{{"name", "prova.pdf"},
                                {"tipo", "pix"},
                                {"created_at", "2026-01-15 09:30:00"},
                                {"mime_type", "application/pdf"}};
            stored.append(a);
            return FakeResponse::json(201,
                                      QJsonDocument::fromVariant(QVariantMap{{"attachment", a}}).toJson());
        });
        const QByteArray pdf = test_orders_screen_detail::tinyPdf();
        m_fx->server.on("GET", "/api/orders/55/attachments/content", [pdf](const RecordedRequest&) {
            return FakeResponse{200, pdf, "application/pdf"};
        });
        m_fx->server.on("DELETE", "/api/orders/55/attachments", [&stored](const RecordedRequest&) {
            stored.clear();
            return FakeResponse::json(200, "{}");
        });
        test::FakeFilePicker picker;
        // Two identical answers, one for each time the picker is asked; the second stands for the
        // user choosing the same file again.
        picker.answers = {PickedFile{QStringLiteral("prova.pdf"), QString(), pdf},
                          PickedFile{QStringLiteral("prova.pdf"), QString(), pdf}};
        FilePicker::setInstance(&picker);
        auto* host = new QWidget;
        host->resize(1366, 768);
        host->show();
        auto* sheet = new OrderAttachmentsSheet(*m_fx->dataSource, QStringLiteral("55"), true, true, host);
        sheet->show();
        QVERIFY(test::waitFor([&] { return !sheet->isLoading(); }));
        QVERIFY(test::findByText<QLabel>(sheet, QStringLiteral("Nenhum comprovante encontrado.")));
        // The task starts at once and stops at its first question. It is awaited only after both
        // dialogs have been answered, as it cannot end before.
        auto task = sheet->addAttachment();
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] { return (dialog = test::openDialog<VarkenDialog>()) != nullptr; }));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Comprovante PIX")), Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            dialog = test::openDialog<VarkenDialog>();
            return dialog && dialog->options().title == QStringLiteral("Adicionar comprovante");
        }));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Carregar arquivo (PDF/Foto)")),
                          Qt::LeftButton);
        test::await(std::move(task));
        QCOMPARE(sheet->attachments().size(), 1);
        QCOMPARE(sheet->attachments().first().value("name").toString(), QStringLiteral("prova.pdf"));
        test::grabToPng(sheet, QStringLiteral("orders_attachments_sheet"));
        // The same file again within 20 s is ignored.
        auto again = sheet->addAttachment();
        QVERIFY(test::waitFor([&] { return (dialog = test::openDialog<VarkenDialog>()) != nullptr; }));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Comprovante PIX")), Qt::LeftButton);
        QVERIFY(test::waitFor([&] {
            dialog = test::openDialog<VarkenDialog>();
            return dialog && dialog->options().title == QStringLiteral("Adicionar comprovante");
        }));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Carregar arquivo (PDF/Foto)")),
                          Qt::LeftButton);
        test::await(std::move(again));
        // Still one upload after the second choice of the same file.
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/orders/55/attachments").size(), 1);

        // Opened in the program's PDF preview.
        auto opening = sheet->openAttachment(sheet->attachments().first());
        QDialog* preview = nullptr;
        QVERIFY(test::waitFor([&] {
            // The preview is recognised by its class name, so the test needs no header for it;
            // hidden windows left from before are passed over.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("vk::PdfPreviewScreen") && w->isVisible())
                    preview = qobject_cast<QDialog*>(w);
            return preview != nullptr;
        }));
        preview->close();
        test::await(std::move(opening));

        // Deleting asks first: the DELETE goes out only after the button in the dialog, and the
        // list is empty when the task has ended.
        auto deleting = sheet->deleteAttachment(sheet->attachments().first());
        QVERIFY(test::waitFor([&] { return (dialog = test::openDialog<VarkenDialog>()) != nullptr; }));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Excluir")), Qt::LeftButton);
        test::await(std::move(deleting));
        QVERIFY(sheet->attachments().isEmpty());
        QCOMPARE(m_fx->server.requestsTo("DELETE", "/api/orders/55/attachments").size(), 1);
        delete host;
    }

    // A proof on a slow share: the sheet says it is reading and goes on answering (its refresh
    // still works); the file is sent whole once it arrives. Seen in both looks.
    void attachmentFromASlowShare_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void attachmentFromASlowShare() {
        QFETCH(QString, look);
        test::ScopedAppLook keepLook;
        test::applyLook(look);
        m_fx->server.onJson("GET", "/api/orders/61/attachments", 200, R"({"attachments": []})");
        m_fx->server.onJson("POST", "/api/orders/61/attachments", 201,
                            R"({"attachment": {"name": "na_rede.pdf", "tipo": "pix"}})");
        // A path whose bytes arrive only when release() is called, so the test decides how long
        // the read lasts.
        test::SlowPipe pipe;
        QVERIFY(pipe.isValid());
        test::FakeFilePicker picker;
        picker.answers = {test::FakeFilePicker::onDisk(QStringLiteral("na_rede.pdf"), pipe.path())};
        FilePicker::setInstance(&picker);
        auto* host = new QWidget;
        host->resize(1366, 768);
        host->show();
        auto* sheet = new OrderAttachmentsSheet(*m_fx->dataSource, QStringLiteral("61"), true, true, host);
        sheet->show();
        QVERIFY(test::waitFor([&] { return !sheet->isLoading(); }));
        auto task = sheet->addAttachment();
        test_orders_screen_detail::chooseProofFile();
        // Kept for the end of the test, where the same label must be hidden again.
        auto* status = sheet->findChild<QLabel*>(QStringLiteral("attachmentsUploading"));
        QVERIFY(test::waitFor(
            [&] { return status->isVisible() && status->text() == QStringLiteral("Lendo o arquivo..."); }));
        test::grabToPng(sheet, QStringLiteral("orders_attachments_reading_") + look);
        // Still answering while the file has not come: a refresh is asked for and served.
        QVERIFY(test::eventLoopAnswers());
        // Counted just before the click, because the sheet has already read its list once on
        // opening.
        const qsizetype reads = m_fx->server.requestsTo("GET", "/api/orders/61/attachments").size();
        QTest::mouseClick(sheet->findChild<QToolButton*>(QStringLiteral("attachmentsRefresh")),
                          Qt::LeftButton);
        QVERIFY(test::waitFor(
            [&] { return m_fx->server.requestsTo("GET", "/api/orders/61/attachments").size() > reads; }));
        // Nothing is uploaded while the bytes are missing; a part of the file must not go out.
        QVERIFY(m_fx->server.requestsTo("POST", "/api/orders/61/attachments").isEmpty());
        const QByteArray pdf = test_orders_screen_detail::tinyPdf();
        pipe.release(pdf);
        test::await(std::move(task));
        const QList<RecordedRequest> sent = m_fx->server.requestsTo("POST", "/api/orders/61/attachments");
        QCOMPARE(sent.size(), 1);
        // The file's bytes are looked for within the body, which may carry other form fields
        // around them.
        QVERIFY(sent.first().body.contains(pdf));
        QVERIFY(!status->isVisible());
        // The picker is a local object, so the global pointer is cleared before it goes out of
        // scope.
        FilePicker::setInstance(nullptr);
        delete host;
    }

    // A proof past the cap is refused with its size, before it is read or sent.
    void attachmentPastTheCapIsRefused() {
        m_fx->server.onJson("GET", "/api/orders/62/attachments", 200, R"({"attachments": []})");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("scan.pdf"));
        QFile big(path);
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte over the cap: 20 * 1024 * 1024 + 1 = 20971521. Setting the size avoids writing
        // 20 MB of data for the test.
        QVERIFY(big.resize(20LL * 1024 * 1024 + 1));
        big.close();
        test::FakeFilePicker picker;
        picker.answers = {test::FakeFilePicker::onDisk(QStringLiteral("scan.pdf"), path)};
        FilePicker::setInstance(&picker);
        auto* host = new QWidget;
        host->resize(1366, 768);
        host->show();
        auto* sheet = new OrderAttachmentsSheet(*m_fx->dataSource, QStringLiteral("62"), true, true, host);
        sheet->show();
        QVERIFY(test::waitFor([&] { return !sheet->isLoading(); }));
        auto task = sheet->addAttachment();
        test_orders_screen_detail::chooseProofFile();
        test::await(std::move(task));
        // The notice belongs to the sheet, not to the orders screen, which this test does not
        // open.
        SnackBar* snack = SnackBar::current(sheet);
        QVERIFY(snack);
        QCOMPARE(snack->text(), QStringLiteral("O arquivo tem mais de 20 MB."));
        QVERIFY(m_fx->server.requestsTo("POST", "/api/orders/62/attachments").isEmpty());
        // After a refusal another file can be chosen at once.
        QVERIFY(sheet->findChild<QToolButton*>(QStringLiteral("attachmentsAdd"))->isEnabled());
        FilePicker::setInstance(nullptr);
        delete host;
    }

    // A program stored as an attachment is never handed to the system; a web page only over http(s).
    void unsafeKindsAndAddressesAreRefused() {
        m_fx->server.onJson("GET", "/api/orders/56/attachments", 200, R"({"attachments": []})");
        // The content and its type are those of a script, so neither gives a reason to open it.
        m_fx->server.on("GET", "/api/orders/56/attachments/content", [](const RecordedRequest&) {
            return FakeResponse{200, QByteArrayLiteral("#!/bin/sh\n"), "application/octet-stream"};
        });
        test_orders_screen_detail::RecordingLauncher launcher;
        UrlLauncher::setInstance(&launcher);
        auto* host = new QWidget;
        host->resize(1366, 768);
        host->show();
        auto* sheet = new OrderAttachmentsSheet(*m_fx->dataSource, QStringLiteral("56"), false, false, host);
        sheet->show();
        QVERIFY(test::waitFor([&] { return !sheet->isLoading(); }));
        // The name tries to climb out of its folder and ends in an extension that is not approved.
        // The launcher must receive nothing, and the user sees that the file could not be opened.
        test::await(sheet->openAttachment(QVariantMap{{"name", "../../run.sh"}}));
        QVERIFY(launcher.opened.isEmpty());
        QCOMPARE(SnackBar::current(sheet)->text(), QStringLiteral("Não foi possível abrir o anexo."));
        // A local path given as an address is refused before it reaches the launcher. The https
        // address below does reach it, which shows that the launcher is connected and that the
        // empty list above means a refusal.
        sheet->openUrl(QStringLiteral("file:///etc/passwd"));
        QVERIFY(launcher.opened.isEmpty());
        QCOMPARE(SnackBar::current(sheet)->text(), QStringLiteral("Não foi possível abrir o arquivo."));
        sheet->openUrl(QStringLiteral("https://example.com/a.pdf"));
        QCOMPARE(launcher.opened.size(), 1);
        delete host;
    }

    // A document handed to the system's viewer is a private copy: in the program's own folder
    // (owner only), readable by this user only, named with the approved extension, and gone once
    // the sheet closes; copies a crashed run left are removed at start.
    void externalCopiesArePrivateAndRemoved() {
        namespace oa = order_attachments;
        m_fx->server.onJson("GET", "/api/orders/59/attachments", 200, R"({"attachments": []})");
        m_fx->server.on("GET", "/api/orders/59/attachments/content", [](const RecordedRequest&) {
            return FakeResponse{200, QByteArrayLiteral("a;b\n1;2\n"), "text/csv"};
        });
        test_orders_screen_detail::RecordingLauncher launcher;
        UrlLauncher::setInstance(&launcher);
        auto* host = new QWidget;
        host->resize(1366, 768);
        host->show();
        auto* sheet = new OrderAttachmentsSheet(*m_fx->dataSource, QStringLiteral("59"), false, false, host);
        sheet->show();
        QVERIFY(test::waitFor([&] { return !sheet->isLoading(); }));
        // Two awkward names: one of nothing but dots before its extension, one with a second
        // extension and a backslash inside. The copies must still end in .csv and .txt.
        test::await(sheet->openAttachment(QVariantMap{{"name", "....csv"}}));
        test::await(sheet->openAttachment(QVariantMap{{"name", "x.sh\\.txt"}}));
        QCOMPARE(launcher.opened.size(), 2);
        const QString folder = oa::copiesFolder();
        // The mask keeps the owner (0x7000), group (0x0070) and other (0x0007) bits and leaves out
        // Qt's "user" bits (0x0700), which repeat the rights of the current user. The folder must
        // give 0x7000: everything for its owner, nothing for the rest.
        QCOMPARE(QFileInfo(folder).permissions() & 0x7077,
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QStringList paths;
        for (const QUrl& url : std::as_const(launcher.opened)) paths << url.toLocalFile();
        QVERIFY2(paths[0].endsWith(QLatin1String(".csv")), qPrintable(paths[0]));
        QVERIFY2(paths[1].endsWith(QLatin1String(".txt")), qPrintable(paths[1]));
        for (const QString& path : std::as_const(paths)) {
            // Each copy lies directly in the folder, so nothing in an attachment's name can add a
            // path of its own.
            QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
            // Read and write for the owner, 0x6000, and no right to execute.
            QCOMPARE(QFileInfo(path).permissions() & 0x7077,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Read back whole: the narrow rights must not keep the program's own user from the
            // content.
            QCOMPARE(file.readAll(), QByteArrayLiteral("a;b\n1;2\n"));
        }
        // Closing the sheet is what removes the copies; both files must be gone directly
        // afterwards, with no wait.
        sheet->reject();
        for (const QString& path : std::as_const(paths)) QVERIFY2(!QFileInfo::exists(path), qPrintable(path));

        // What a run that ended without closing its sheet left behind.
        const std::optional<QString> leftover = oa::saveCopy(QStringLiteral("anexo_1_2_nota.xml"), "<x/>");
        QVERIFY(leftover.has_value());
        oa::removeAllCopies();
        QVERIFY(!QFileInfo::exists(*leftover));
        delete host;
    }

    QString snackText(QWidget* anchor) const { return vk::test::snackText(anchor); }

    // A locked order shows the blocking notice; an open one is reopened after the typed code.
    void editIsLockedOrReopenedThroughTheTypedCode() {
        m_fx->server.onJson("GET", "/api/orders/99", 200, R"({"orderNumber":"99","tipo":"venda"})");
        m_fx->server.onJson("GET", "/api/orders/99/*", 200, "[]");
        open();
        // Locked after opening: the list's row still says the order is unpaid, so the notice can
        // only come from a fresh question to the server when the entry is chosen.
        m_locked.insert(QStringLiteral("99"));
        // Row 1 is order 99, an unpaid sale.
        const OrderSummary order = m_screen->visibleOrders().at(1);
        auto locked = m_screen->handleRowMenuChoice(order, QStringLiteral("edit"), false);
        VarkenDialog* notice = nullptr;
        QVERIFY(test::waitFor([&] { return (notice = test::openDialog<VarkenDialog>()) != nullptr; }));
        QCOMPARE(notice->options().title, QStringLiteral("Edição bloqueada"));
        QVERIFY(notice->options().message.contains(
            QStringLiteral("Anexos e comprovantes continuam disponíveis")));
        QTest::mouseClick(notice->actionButton(QStringLiteral("OK")), Qt::LeftButton);
        test::await(std::move(locked));
        QVERIFY(m_reopened.isEmpty());

        // The same row object is used again: with the lock gone the same choice now leads to the
        // typed code.
        m_locked.clear();
        auto reopen = m_screen->handleRowMenuChoice(order, QStringLiteral("edit"), false);
        VarkenCodeConfirmDialog* code = nullptr;
        QVERIFY(
            test::waitFor([&] { return (code = test::openDialog<VarkenCodeConfirmDialog>()) != nullptr; }));
        QCOMPARE(code->options().title, QStringLiteral("Reabrir pedido"));
        QTest::keyClicks(code->codeField(), code->expectedCode());
        QTest::mouseClick(code->actionButton(QStringLiteral("Reabrir")), Qt::LeftButton);
        test::await(std::move(reopen));
        // The suffix shows that the order's data was handed over too, not just its number.
        QCOMPARE(m_reopened, QStringList{QStringLiteral("99:order")});
        // The kind in brackets comes from the order as the server gave it, here under the key
        // "tipo".
        QCOMPARE(snackText(m_screen.get()),
                 QStringLiteral("Pedido 99 aberto para edição com sucesso (venda)."));
    }

    // The code confirmed, the list is closed while the order is read: the order still reaches
    // the desk, and nothing is shown on the closed list.
    void aConfirmedReopenReachesTheDeskAfterTheListCloses() {
        // The answer is held back, which keeps the order's read open for as long as the test needs
        // it.
        m_fx->server.on("GET", "/api/orders/99", [](const RecordedRequest&) {
            FakeResponse held = FakeResponse::json(200, R"({"orderNumber":"99","tipo":"venda"})");
            held.held = true;
            return held;
        });
        m_fx->server.onJson("GET", "/api/orders/99/*", 200, "[]");
        open();
        // A copy, since the screen that owns the list is destroyed further down.
        const OrderSummary order = m_screen->visibleOrders().at(1);
        auto reopen = m_screen->handleRowMenuChoice(order, QStringLiteral("edit"), false);
        VarkenCodeConfirmDialog* code = nullptr;
        QVERIFY(
            test::waitFor([&] { return (code = test::openDialog<VarkenCodeConfirmDialog>()) != nullptr; }));
        QTest::keyClicks(code->codeField(), code->expectedCode());
        QTest::mouseClick(code->actionButton(QStringLiteral("Reabrir")), Qt::LeftButton);
        // One held request means that the code was accepted and the read is under way; closing the
        // list earlier would test a different moment.
        QVERIFY(test::waitFor([&] { return m_fx->server.heldCount() == 1; }));
        // The coroutine is still waiting when its screen goes. What runs after the read must
        // therefore use nothing that belongs to the screen, while the reopen callback must remain
        // callable.
        m_screen.reset();
        m_fx->server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return !m_reopened.isEmpty(); }));
        QCOMPARE(m_reopened, QStringList{QStringLiteral("99:order")});
    }

    void rightsAreCheckedAgainAtChoice() {
        open();
        // Rights taken away after the list was built, as when a menu is already open. Each choice
        // is made directly through the handler, and each must end in its own refusal without a
        // dialog.
        grant({QStringLiteral("pedidos.ver_outros_usuarios")});
        const OrderSummary order = m_screen->visibleOrders().at(1);
        test::await(m_screen->handleRowMenuChoice(order, QStringLiteral("delete"), false));
        QCOMPARE(snackText(m_screen.get()), QStringLiteral("Sem permissão para excluir pedido."));
        test::await(m_screen->handleRowMenuChoice(order, QStringLiteral("pagar"), false));
        QCOMPARE(snackText(m_screen.get()), QStringLiteral("Sem permissão para pagar/receber pedido."));
        test::await(m_screen->handleRowMenuChoice(order, QStringLiteral("attachments"), false));
        QCOMPARE(snackText(m_screen.get()), QStringLiteral("Sem permissão para ver anexos."));
        // The refused payment must not have reached the cashier callback.
        QVERIFY(m_paid.isEmpty());
    }

    // More than a year asks first; a declined question leaves the period as it was.
    void longCustomRangeAsksFirst() {
        open();
        // From 1 January 2025 to 1 January 2026 is 365 days from date to date and passes without a
        // question; ending one day later makes 366 and asks.
        const QDateTime start(QDate(2025, 1, 1), QTime(0, 0));
        QVERIFY(test::await(
            m_screen->applyCustomRange(start, QDateTime(QDate(2026, 1, 1), QTime(23, 59, 59, 999)))));
        QVERIFY(m_orders->state().filter == OrdersFilter::customRange);
        // Set back to today, so that a declined question can be seen to leave exactly this filter.
        m_orders->setFilter(OrdersFilter::today);
        auto asking = m_screen->applyCustomRange(start, QDateTime(QDate(2026, 1, 2), QTime(23, 59, 59, 999)));
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor([&] { return (question = test::openDialog<VarkenDialog>()) != nullptr; }));
        QCOMPARE(question->options().title, QStringLiteral("Período extenso"));
        QTest::mouseClick(question->actionButton(QStringLiteral("Cancelar")), Qt::LeftButton);
        // The result tells whether the range was applied: true above, false after cancelling.
        QVERIFY(!test::await(std::move(asking)));
        QVERIFY(m_orders->state().filter == OrdersFilter::today);
    }

    // A slow first page is pointed out once.
    void slowLoadIsAnnouncedOnce() {
        m_fx->server.on("GET", "/api/orders", [this](const RecordedRequest&) {
            // Moves the clock while the page is being answered, so the load appears to have taken
            // just over 8 seconds without any real wait.
            m_clock->advance(8001);
            return FakeResponse::json(200, test_orders_screen_detail::pageJson(10, 5, 5));
        });
        open();
        QVERIFY(test::waitFor(
            [this] { return snackText(m_screen.get()).startsWith(QStringLiteral("Carregamento lento: ")); }));
        QVERIFY(snackText(m_screen.get()).contains(QStringLiteral("Considere reduzir o período")));
        // Dismissed first, so that an empty text afterwards means no second notice was shown.
        SnackBar::current(m_screen.get())->dismiss();
        m_orders->applyQuery(QStringLiteral("10"));
        QCoreApplication::processEvents();
        QCOMPARE(snackText(m_screen.get()), QString());
    }

    // A reopened sheet shows the last list at once; an empty quiet refresh never empties it,
    // and a failed deletion puts the file back.
    void attachmentsCacheQuietRefreshAndRollback() {
        // The route reads this variable at each request, so assigning to it later changes what the
        // server answers to the next sheet.
        QByteArray listed =
            R"({"attachments":[{"name":"pix.png","tipo":"pix","created_at":"2026-01-15 09:00:00"}]})";
        m_fx->server.on("GET", "/api/orders/57/attachments",
                        [&listed](const RecordedRequest&) { return FakeResponse::json(200, listed); });
        m_fx->server.onJson("DELETE", "/api/orders/57/attachments", 500, "{}");
        auto* host = new QWidget;
        host->resize(1366, 768);
        host->show();
        auto* first = new OrderAttachmentsSheet(*m_fx->dataSource, QStringLiteral("57"), false, true, host);
        first->show();
        QVERIFY(test::waitFor([&] { return !first->isLoading(); }));
        QCOMPARE(first->attachments().size(), 1);
        first->close();
        // From here on the server reports no files, while the cache still has the one from the
        // first sheet.
        listed = R"({"attachments":[]})";
        auto* second = new OrderAttachmentsSheet(*m_fx->dataSource, QStringLiteral("57"), false, true, host);
        second->show();
        // Checked straight after show(), before the loop has run: the list comes from the cache
        // and not from an answer.
        QVERIFY(!second->isLoading());
        QCOMPARE(second->attachments().size(), 1);
        const int before = m_fx->server.requestsTo("GET", "/api/orders/57/attachments").size();
        // Both conditions are needed: the request has been made, and its answer has been taken in.
        // Only then does the one remaining row show that the empty answer was not used.
        QVERIFY(test::waitFor([&] {
            return m_fx->server.requestsTo("GET", "/api/orders/57/attachments").size() > before &&
                   second->loadGeneration() >= 1;
        }));
        // A second quiet refresh, now awaited to its end, with the same empty answer.
        test::await(second->load(true));
        QCOMPARE(second->attachments().size(), 1);
        auto deleting = second->deleteAttachment(second->attachments().first());
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor([&] { return (question = test::openDialog<VarkenDialog>()) != nullptr; }));
        QCOMPARE(question->options().message, QStringLiteral("Deseja excluir o arquivo \"pix.png\"?"));
        QTest::mouseClick(question->actionButton(QStringLiteral("Excluir")), Qt::LeftButton);
        test::await(std::move(deleting));
        // The server refused with 500, so the row must be in the list again and the user told.
        QCOMPARE(second->attachments().size(), 1);
        QCOMPARE(snackText(second), QStringLiteral("Falha ao excluir comprovante."));
        delete host;
    }
    // A purchase whose stock cannot cover its items asks once more; the DELETE carries the
    // go-ahead and the acting user.
    void deleteWithTheStockWarning() {
        m_fx->server.onJson("GET", "/api/orders/97", 200, R"({"orderNumber":"97","type":"compra"})");
        // The purchase brought in 12 and the stock holds 10, so taking it back leaves 2 missing;
        // the question writes this as "falta 2,00".
        m_fx->server.onJson("GET", "/api/orders/97/details", 200, R"([{"material":"Cobre","quantity":12}])");
        m_fx->server.onJson("GET", "/api/materials", 200, R"([{"name": "Cobre", "quantity": 10}])");
        m_fx->server.onJson("DELETE", "/api/orders/97", 200, "{}");
        open();
        // Row 3 is order 97, which is a purchase and not paid.
        const OrderSummary order = m_screen->visibleOrders().at(3);
        QCOMPARE(order.orderNumber, QStringLiteral("97"));
        auto deleting = m_screen->handleRowMenuChoice(order, QStringLiteral("delete"), false);
        VarkenCodeConfirmDialog* code = nullptr;
        QVERIFY(
            test::waitFor([&] { return (code = test::openDialog<VarkenCodeConfirmDialog>()) != nullptr; }));
        QTest::keyClicks(code->codeField(), QStringLiteral("97"));
        QTest::mouseClick(code->actionButton(QStringLiteral("Continuar")), Qt::LeftButton);
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] {
            dialog = test::openDialog<VarkenDialog>();
            return dialog && dialog->options().title == QStringLiteral("Confirmação irreversível");
        }));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Excluir definitivamente")), Qt::LeftButton);
        // The third question in a row and the second of the same class, again told apart by its
        // title.
        QVERIFY(test::waitFor([&] {
            dialog = test::openDialog<VarkenDialog>();
            return dialog && dialog->options().title == QStringLiteral("Estoque insuficiente");
        }));
        QVERIFY(dialog->options().message.contains(QStringLiteral("Cobre: falta 2,00")));
        QTest::mouseClick(dialog->actionButton(QStringLiteral("Continuar")), Qt::LeftButton);
        test::await(std::move(deleting));
        const auto deletes = m_fx->server.requestsTo("DELETE", "/api/orders/97");
        // Just one DELETE: the stock is compared before sending, not learned from a refused first
        // attempt.
        QCOMPARE(deletes.size(), 1);
        const QVariantMap body = QJsonDocument::fromJson(deletes.first().body).toVariant().toMap();
        QCOMPARE(body.value("usuario").toString(), QStringLiteral("joao"));
        // The go-ahead is sent only as a result of the last button; without it the server could
        // not tell that the shortage had been accepted.
        QCOMPARE(body.value("proceedWithInsufficientStock").toBool(), true);
        QCOMPARE(snackText(m_screen.get()), QStringLiteral("Pedido 97 excluído com sucesso."));
    }

    // The desk's orders view is this screen once the module put it there.
    void theDeskBuildsTheOrdersScreen() {
        SalesViewFactories views;
        // Registers a builder for the orders view; nothing is built until createView() is called
        // with a context for that view.
        registerOrdersView(views, *m_fx->dataSource, *m_orders, [this] { return m_user; });
        SalesViewContext context;
        context.view = SalesView::orders;
        context.openOrder = QStringLiteral("12");
        // Built without a parent, so the test has to own the page.
        std::unique_ptr<QWidget> page(views.createView(context));
        QVERIFY(qobject_cast<OrdersScreen*>(page.get()));
    }
    // Badges: the row's flag, else the badge's reading of the status (a cancelled order is
    // pending there), else one lookup; other kinds have none.
    void badgesFollowFlagStatusOrLookup() {
        // One order for each source of the badge: 5 has the flag, 4 and 3 have only a status, 2
        // has neither and must be looked up, and 1 is of another kind.
        m_fx->server.onJson("GET", "/api/orders", 200, R"({"data": [
            {"orderNumber":"5","timestamp":"2026-01-15 09:00:00","clientName":"A","type":"venda","alreadyPaid":true},
            {"orderNumber":"4","timestamp":"2026-01-15 09:00:00","clientName":"B","type":"venda","status_pagamento":"cancelado"},
            {"orderNumber":"3","timestamp":"2026-01-15 09:00:00","clientName":"C","type":"compra","status_pagamento":"não pago"},
            {"orderNumber":"2","timestamp":"2026-01-15 09:00:00","clientName":"D","type":"compra"},
            {"orderNumber":"1","timestamp":"2026-01-15 09:00:00","clientName":"E","type":"outro"}], "total": 5})");
        // Entered before opening, because the lookup for order 2 may start as soon as the rows are
        // shown.
        m_locked.insert(QStringLiteral("2"));
        open();
        QCOMPARE(m_screen->badgePaid("5"), std::optional<bool>(true));
        QCOMPARE(m_screen->badgePaid("4"), std::optional<bool>(false));
        QCOMPARE(m_screen->badgePaid("3"), std::optional<bool>(false));
        // The one badge that needs a request, so the one that is waited for. The others are known
        // from the row itself and are compared at once.
        QVERIFY(test::waitFor([this] { return m_screen->badgePaid("2") == std::optional<bool>(true); }));
        QCOMPARE(m_screen->badgePaid("1"), std::nullopt);
    }
    // A row's long names (the counterparty, the operator) give way to its amount and date, which
    // show whole, and show whole on the pointer, at 150 % and 200 % of a 1366 px screen.
    void longNamesShowWholeOnThePointer_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dark");
        // 1366 px at 150 % leaves 911 and at 200 % leaves 683 logical pixels.
        for (int width : {911, 683})
            for (bool dark : {false, true})
                QTest::addRow("%d_%s", width, dark ? "dark" : "light") << width << dark;
    }
    void longNamesShowWholeOnThePointer() {
        QFETCH(int, width);
        QFETCH(bool, dark);
        test::ScopedAppLook keep;
        test::applyLook(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        const QString client =
            QStringLiteral("Cooperativa dos Catadores de Materiais Recicláveis do Vale do Paraíba Ltda.");
        const QString login = QStringLiteral("maria.aparecida.albuquerque.nascimento");
        m_fx->server.onJson(
            "GET", "/api/orders", 200,
            QStringLiteral(R"({"data": [{"orderNumber":"98765","timestamp":"2026-01-15 09:00:00",)"
                           R"("clientName":"%1","type":"compra","total":1080898.97,)"
                           R"("usuario":"%2"}], "total": 1})")
                .arg(client, login)
                .toUtf8());
        open(std::nullopt, QSize(width, 768 - 56));
        test::grabToPng(m_screen.get(),
                        QStringLiteral("orders_long_names_%1_%2").arg(width).arg(dark ? "dark" : "light"));
        const QStringList faults = test::cutLabels(m_screen.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        QListView* list = m_screen->listView();
        const QModelIndex first = list->model()->index(0, 0);
        // The row is painted by the list and has no labels, so its texts are taken from the
        // painting itself, each with the place where its ink lies.
        const QList<test::PaintedText> texts = test::paintedTexts(list, first, list->visualRect(first));
        QStringList read;
        for (const test::PaintedText& t : texts) read << t.text;
        // Amount and date must appear complete among the painted texts, as it is the names that
        // have to give way.
        QVERIFY2(read.contains(QStringLiteral("R$ 1.080.898,97")), qPrintable(read.join(QLatin1Char('|'))));
        QVERIFY2(read.contains(QStringLiteral("Data: 15/01/2026 09:00:00")),
                 qPrintable(read.join(QLatin1Char('|'))));
        // Each name cut short shows whole in the row's tooltip.
        const auto cut = std::find_if(texts.cbegin(), texts.cend(), [](const test::PaintedText& t) {
            // U+2026 is the ellipsis that ends a shortened text. At least one must be found, or
            // the tooltip would not be tested at all.
            return t.text.endsWith(QChar(0x2026));
        });
        QVERIFY2(cut != texts.cend(), qPrintable(read.join(QLatin1Char('|'))));
        const QPoint over = cut->ink.center().toPoint();
        // Sent directly to the viewport, which spares the test the delay before a tooltip appears
        // on hovering.
        QHelpEvent help(QEvent::ToolTip, over, list->viewport()->mapToGlobal(over));
        QApplication::sendEvent(list->viewport(), &help);
        QTRY_VERIFY(QToolTip::isVisible());
        for (const test::PaintedText& t : texts) {
            if (!t.text.endsWith(QChar(0x2026))) continue;
            // The operator's line is known by its prefix; any other shortened text is taken to be
            // the counterparty, named as supplier because this order is a purchase.
            const QString whole = t.text.startsWith(QStringLiteral("Op: "))
                                      ? QStringLiteral("Op: ") + login
                                      : QStringLiteral("Fornecedor: ") + client;
            QVERIFY2(QToolTip::text().contains(whole), qPrintable(QToolTip::text()));
        }
        // The tooltip belongs to the application and would otherwise still be visible in the next
        // data row.
        QToolTip::hideText();
    }

    // A picture opens in the program and zooms with the wheel; a broken one offers the browser.
    void imagesOpenInTheProgram() {
        QImage picture(80, 60, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        m_fx->server.onJson("GET", "/api/orders/58/attachments", 200, R"({"attachments": []})");
        m_fx->server.on("GET", "/api/orders/58/attachments/content", [png](const RecordedRequest& r) {
            // Only foto.png gets a real picture. Any other name gets text labelled as a JPEG, so
            // the failure comes from decoding and not from the status or the type.
            if (r.query.queryItemValue("name") == QStringLiteral("foto.png"))
                return FakeResponse{200, png, "image/png"};
            return FakeResponse{200, QByteArrayLiteral("not a picture"), "image/jpeg"};
        });
        test_orders_screen_detail::RecordingLauncher launcher;
        UrlLauncher::setInstance(&launcher);
        auto* host = new QWidget;
        host->resize(1366, 768);
        host->show();
        auto* sheet = new OrderAttachmentsSheet(*m_fx->dataSource, QStringLiteral("58"), false, false, host);
        sheet->show();
        QVERIFY(test::waitFor([&] { return !sheet->isLoading(); }));

        auto opening = sheet->openAttachment(QVariantMap{{"name", "foto.png"}});
        VarkenDialog* viewer = nullptr;
        QVERIFY(test::waitFor([&] { return (viewer = test::openDialog<VarkenDialog>()) != nullptr; }));
        QLabel* image = viewer->findChild<QLabel*>(QStringLiteral("attachmentImage"));
        QVERIFY(image && !image->pixmap().isNull());
        const int before = image->width();
        // An angle of 120 is one notch of a usual wheel; turned forwards it must enlarge the
        // picture.
        QWheelEvent wheel(QPointF(10, 10), image->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(image, &wheel);
        QVERIFY(image->width() > before);
        QTest::mouseClick(viewer->actionButton(QStringLiteral("Fechar")), Qt::LeftButton);
        test::await(std::move(opening));

        // This attachment also carries an address, which is what the browser button opens.
        auto broken =
            sheet->openAttachment(QVariantMap{{"name", "quebrada.jpg"}, {"url", "https://x.example/q.jpg"}});
        QVERIFY(test::waitFor([&] { return (viewer = test::openDialog<VarkenDialog>()) != nullptr; }));
        QVERIFY(
            test::findByText<QLabel>(viewer, QStringLiteral("Não foi possível carregar a imagem no app.")));
        QTest::mouseClick(viewer->actionButton(QStringLiteral("Abrir no navegador")), Qt::LeftButton);
        test::await(std::move(broken));
        // One address in total, so the first picture was shown without going to the launcher.
        QCOMPARE(launcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://x.example/q.jpg"))});
        delete host;
    }
    // The exports' list: the visible one when it is complete, else one range load narrowed
    // by the words and kind; the visible list when that load brings nothing.
    void allFilteredOrdersForTheExports() {
        // Replaces the route from init(): a range load gets nine orders, 300 to 292, and a plain
        // page the usual 30. The different numbers tell which of the two answers a result came
        // from.
        m_fx->server.on("GET", "/api/orders", [](const RecordedRequest& r) {
            if (r.query.queryItemValue("limit") == QStringLiteral("500") ||
                r.query.hasQueryItem("start_date") || r.query.hasQueryItem("startDate"))
                return FakeResponse::json(200, test_orders_screen_detail::pageJson(300, 9, 9));
            return FakeResponse::json(200, test_orders_screen_detail::pageJson(100, 30, 75));
        });
        open();
        const int before = m_fx->server.requestsTo("GET", "/api/orders").size();
        m_orders->setTransactionFilter(OrdersTransactionFilter::purchase);
        // The visible list is incomplete, 30 rows of 75, so the range load has to take place.
        const std::optional<QList<OrderSummary>> loaded = test::await(m_screen->resolveAllFilteredOrders());
        QVERIFY(loaded.has_value());
        const QList<OrderSummary>& all = *loaded;
        QVERIFY(m_fx->server.requestsTo("GET", "/api/orders").size() > before);
        // 298, 295 and 292 are the purchases in the range. The route does not look at the kind, so
        // the narrowing must happen after the answer has arrived.
        QCOMPARE(all.size(), 3);  // the purchases among the nine of the range, not the visible ten
        for (const OrderSummary& o : all) QVERIFY(orders_list::isPurchase(o.transactionType));
        QVERIFY(!m_screen->findChild<QWidget*>(QStringLiteral("ordersLoadingAll")) || test::waitFor([this] {
            return !m_screen->window()->findChild<QWidget*>(QStringLiteral("ordersLoadingAll"));
        }));
    }
};

// The moc include that follows has to stay after the classes, as it needs their full definitions.
VK_TEST_CLASS(OrdersScreenTest)
#include "test_orders_screen.moc"
