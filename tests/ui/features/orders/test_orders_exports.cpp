/*
 * Drives a real OrdersScreen against a fake server, fake clock and fake file picker, and checks
 * how orders are marked, filtered and exported. Each test gets fresh fixtures from init(), then
 * calls open(), which shows the screen and waits for the first page of orders. Exports are then
 * started by a click or by a direct call, and judged by dialogs, snack bar texts, requests the
 * server received, and the text read back from the saved PDF. Page size, reported total and fiscal
 * outcome live in members that the fake handlers read when they are called. Answers that the first
 * load needs must therefore be in place before open().
 */
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "platform/file_picker.h"
#include "platform/url_launcher.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "presentation/features/orders/view/orders_screen.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/fake_file_picker.h"
#include "support/pdf_reader.h"
#include "support/recording_url_launcher.h"
#include "support/row_click_checks.h"
#include "support/running_task.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/support/recording_navigator.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace test_orders_exports_detail {

// Today's orders (15 January 2026 on the fake clock), numbers counting down from `from`: a
// purchase when n % 3 == 1, a sale when n % 3 == 0, a return otherwise.
QByteArray pageJson(int from, int count, qint64 total) {
    QByteArray rows = "[";
    for (int i = 0; i < count; ++i) {
        // With from = 100 the rows are 100, 99, 98, 97 and so on, which gives purchase, sale,
        // return, purchase, because 100 % 3 is 1, 99 % 3 is 0 and 98 % 3 is 2. The tests count on
        // this pattern when they pick rows by position.
        const int n = from - i;
        if (i) rows += ",";
        const QString type = n % 3 == 0   ? QStringLiteral("venda")
                             : n % 3 == 1 ? QStringLiteral("compra")
                                          : QStringLiteral("devolucao");
        // The client name holds an accented letter, so toUtf8() is needed to put valid JSON bytes
        // into the array. The number is used twice through %1, the order total is 100 + n (order
        // 100 costs 200), and the minute is padded to two digits, so order 97 is stamped 09:37.
        rows +=
            QStringLiteral(R"({"orderNumber":"%1","clientName":"Cliente Ávila %1","total":%2,"type":"%3",)"
                           R"("timestamp":"2026-01-15 09:%4:00","usuario":"joao","alreadyPaid":true})")
                .arg(n)
                .arg(100 + n)
                .arg(type)
                .arg(n % 60, 2, 10, QLatin1Char('0'))
                .toUtf8();
    }
    rows += "]";
    // The total is passed in apart from the row count, so a test can report 201 orders while
    // sending 30. has_more stays false, so the page does not announce a further one.
    return "{\"data\": " + rows + ", \"total\": " + QByteArray::number(total) + ", \"has_more\": false}";
}

// One line per order: copper for purchases, aluminium for the rest.
QByteArray itemsFor(const QVariantList& numbers) {
    // The answer is a map from order number to a list of lines, keyed by the very string that was
    // asked for. Orders that were not requested do not appear in it.
    QVariantMap answer;
    for (const QVariant& n : numbers) {
        const int number = n.toString().toInt();
        // Uses the same remainder as pageJson(), so copper goes with purchases. Each order weighs
        // "2,5", a string with a decimal comma, at a unit price of 10, which makes 25,00 per
        // order. The material summaries expected further down are built from these figures.
        const QString material = number % 3 == 1 ? QStringLiteral("Cobre") : QStringLiteral("Alumínio");
        answer.insert(n.toString(),
                      QVariantList{QVariantMap{{QStringLiteral("material"), material},
                                               {QStringLiteral("quantity"), QStringLiteral("2,5")},
                                               {QStringLiteral("valor_unitario"), 10}}});
    }
    return QJsonDocument::fromVariant(answer).toJson();
}

}  // namespace test_orders_exports_detail

// Qt Test runs each private slot as a test, once per row where a matching _data slot exists, with
// init() before and cleanup() after every run. The helpers above the slots are ordinary methods
// and are not run as tests.
class OrdersExportsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // Owns the fake server and the data source. The controller is built on a reference to that
    // data source and the screen gets a raw pointer to it, so the fixture has to outlive both.
    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Shared by the screen and the tests: the screen gets it as a raw pointer, while tests look at
    // its state to see what a click changed.
    std::unique_ptr<OrdersController> m_orders;
    std::unique_ptr<test::RecordingNavigator> m_navigator;
    std::unique_ptr<OrdersScreen> m_screen;
    std::unique_ptr<test::FakeFilePicker> m_picker;
    // Read through a callback each time the screen asks for the current user, so a change made
    // after open() is still seen.
    std::optional<UserAccount> m_user;
    // What the server claims as the number of matching orders. It need not equal m_rows, the
    // number of rows really sent.
    qint64 m_total = 30;
    int m_rows = 30;
    // The fiscal export as the screen runs it: what it got, what it reported, how it ends.
    QList<QList<OrderSummary>> m_fiscalRuns;
    // Filled by the fake fiscal export with the text found on screen right after each progress
    // report, not with the text it reported. An empty entry would mean that no progress window was
    // visible at that moment.
    QStringList m_progressSeen;
    // When set, the fake fiscal export throws with this text after its progress reports; when
    // empty, it returns a result.
    std::optional<QString> m_fiscalFailure;
    // Path put into the fiscal result as the ZIP. Left empty it stands for a run that made a
    // folder but no ZIP.
    std::optional<QString> m_fiscalZip;

    // Takes the list by value because it adds one code of its own: every test may see other users'
    // orders, whatever else it grants. Permissions are global state, which is why cleanup() resets
    // them.
    void grant(QStringList codes) {
        codes << QStringLiteral("pedidos.ver_outros_usuarios");
        PermissionService::setFromLogin(false, codes, true, QStringLiteral("gerente"));
    }

    // Builds and shows the screen at the given size and returns once the first page is on it. The
    // window size selects the wide or narrow layout, so the caller decides here which widgets it
    // will find.
    void open(QSize size) {
        OrdersScreen::Services services;
        services.orders = m_orders.get();
        services.dataSource = m_fx->dataSource.get();
        services.currentUser = [this] { return m_user; };
        // Stands in for the fiscal export. It is a coroutine that never suspends, so the progress
        // reports and the result come in one go. The orders arrive by value and live in the
        // coroutine frame. The list must not be empty, since the second progress text uses
        // orders.first().
        services.fiscalExport = [this](FiscalTermosExportService::Progress progress,
                                       QList<OrderSummary> orders) -> QCoro::Task<FiscalTermosExportResult> {
            m_fiscalRuns.append(orders);
            progress(QStringLiteral("Carregando itens do dia 2026-01-15..."), 0.1);
            // Read straight after the callback returns, with no event processing in between, so
            // the label has to be updated within the progress call itself.
            m_progressSeen << currentProgressText();
            progress(QStringLiteral("Dia 2026-01-15 · pedido ") + orders.first().orderNumber +
                         QStringLiteral(" (1/") + QString::number(orders.size()) + QStringLiteral(")"),
                     0.5);
            m_progressSeen << currentProgressText();
            // Thrown inside a coroutine, the exception is held in the task and comes out where the
            // task is awaited, so the screen meets it at its own co_await.
            if (m_fiscalFailure) throw std::runtime_error(m_fiscalFailure->toStdString());
            FiscalTermosExportResult r;
            r.caminhoPasta = QStringLiteral("/tmp/export_fiscal_termos_compra_20260115");
            r.caminhoZip = m_fiscalZip;
            r.totalPedidos = int(orders.size());
            // One order with a term and the rest without, so ten orders give 1 and 9 and the two
            // figures add up to totalPedidos.
            r.comTermo = 1;
            r.semTermo = int(orders.size()) - 1;
            r.dias = 1;
            co_return r;
        };
        // The services are moved in, so the lambdas, which hold this test object's pointer, now
        // live as long as the screen does.
        m_screen = std::make_unique<OrdersScreen>(std::move(services));
        m_screen->resize(size);
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
        // Waits for the request itself before looking at the loading flag. Before the first
        // request is out, a flag that says "not loading" would prove nothing.
        QVERIFY(test::waitFor([this] { return m_fx->server.requestsTo("GET", "/api/orders").size() >= 1; }));
        // Needs at least one visible order, so a test whose server sends an empty page would run
        // into the timeout here.
        QVERIFY(test::waitFor([this] {
            return !m_orders->state().loading && m_screen->listView() && !m_screen->visibleOrders().isEmpty();
        }));
        // Lets events that are still queued be handled before the test looks at widgets or clicks
        // on them.
        QCoreApplication::processEvents();
    }

    // Looks through the top-level windows rather than the children of the screen, and skips hidden
    // ones, so a closed progress window does not pass its old text on. With none visible the
    // result is a null string.
    static QString currentProgressText() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"ordersExportProgress" && w->isVisible())
                if (auto* label = w->findChild<QLabel*>(QStringLiteral("ordersExportProgressText")))
                    return label->text();
        return {};
    }

    // Clicks on the list's viewport, because visualRect() gives viewport coordinates. Nothing is
    // scrolled first, so the row has to be in view already. The click lands 60 pixels in from the
    // row's left edge, at half its height.
    void tapRow(int row) {
        QListView* list = m_screen->listView();
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 60, r.center().y()));
    }

    // Gives null when no shown widget has that name, and the tests use this both ways: as a
    // pointer to click on, and as proof that a button is absent from the current layout.
    template <class W = QWidget>
    W* shown(const QString& name) const {
        return test::findShownByName<W>(m_screen.get(), name);
    }

  private Q_SLOTS:
    // Sets up a signed-in user, a server with 30 orders and a picker without answers. The fiscal
    // members are cleared here because Qt Test uses one object for the whole class, so values from
    // an earlier test would otherwise remain.
    void init() {
        m_clock = std::make_unique<test::FakeClock>();
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_total = 30;
        m_rows = 30;
        // Captures this and reads m_rows and m_total on each request, so a test may set them after
        // init() as long as it does so before the request it wants to shape.
        m_fx->server.on("GET", "/api/orders", [this](const RecordedRequest&) {
            return FakeResponse::json(200, test_orders_exports_detail::pageJson(100, m_rows, m_total));
        });
        // Answers exactly the numbers found in the request body, so the materials in a PDF depend
        // on what the screen asked for.
        m_fx->server.on("POST", "/api/orders/items-batch", [](const RecordedRequest& r) {
            const QVariantMap body = QJsonDocument::fromJson(r.body).toVariant().toMap();
            return FakeResponse::json(200, test_orders_exports_detail::itemsFor(
                                               body.value(QStringLiteral("order_numbers")).toList()));
        });
        m_orders = std::make_unique<OrdersController>(*m_fx->dataSource);
        m_navigator = std::make_unique<test::RecordingNavigator>();
        m_picker = std::make_unique<test::FakeFilePicker>();
        // The picker is registered globally as a raw pointer; m_picker keeps the ownership.
        FilePicker::setInstance(m_picker.get());
        UserAccount user;
        user.id = 3;
        user.usuarioLogin = QStringLiteral("joao");
        user.nomeCompleto = QStringLiteral("João Pereira");
        m_user = user;
        m_fiscalRuns.clear();
        m_progressSeen.clear();
        m_fiscalFailure.reset();
        m_fiscalZip.reset();
        grant({});
    }
    // Takes things down from user to used: the screen before the controller it points to, the
    // controller before the data source it refers to. The global picker pointer is cleared before
    // the picker is freed, so it never dangles.
    void cleanup() {
        test::closeVisibleDialogs();
        m_screen.reset();
        m_navigator.reset();
        m_orders.reset();
        PermissionService::resetForTests();
        FilePicker::setInstance(nullptr);
        m_picker.reset();
        m_fx.reset();
        m_clock.reset();
    }

    void layoutsEitherSideOfBreakpoint_data() {
        // The pair sits right at the edge: 720 pixels still gives the wide layout, and one pixel
        // less gives the narrow one.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::newRow("720 desktop") << 720 << false;
        QTest::newRow("719 mobile") << 719 << true;
    }
    void layoutsEitherSideOfBreakpoint() {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        open(QSize(width, 700));
        // Checks the real width first. If the window had been forced to another size, the layout
        // checks below would say nothing about the breakpoint.
        QCOMPARE(m_screen->width(), width);
        QCOMPARE(m_screen->isNarrowLayout(), narrow);
        // Each widget is checked for presence in one layout and absence in the other, so a build
        // that shows both toolbars at once fails too.
        QCOMPARE(shown(QStringLiteral("mobileOrdersLayout")) != nullptr, narrow);
        QCOMPARE(shown(QStringLiteral("ordersToolbar")) != nullptr, !narrow);
        QCOMPARE(shown<QPushButton>(QStringLiteral("ordersExportPdf")) != nullptr, !narrow);
        QCOMPARE(shown<QToolButton>(QStringLiteral("ordersMobileExportFiscal")) != nullptr, narrow);
        // One search field and count bar, in whichever layout is up.
        QVERIFY(m_screen->searchField()->isVisibleTo(m_screen.get()));
        QCOMPARE(m_screen->countBar()->text(), QStringLiteral("Pedidos: 30 · Hoje"));
        QCOMPARE(m_screen->searchField()->placeholderText(),
                 QStringLiteral("Pesquisar por cliente ou número"));
        // A resize across the breakpoint keeps what was typed.
        test::typeText(m_screen->searchField(), QStringLiteral("Ávila"));
        // Goes to the far side of the breakpoint: a narrow window grows to 1024 and a wide one
        // shrinks to 600. Both rows thus test a switch, one in each direction.
        m_screen->resize(narrow ? 1024 : 600, 700);
        QCoreApplication::processEvents();
        QCOMPARE(m_screen->width(), narrow ? 1024 : 600);
        QCOMPARE(m_screen->isNarrowLayout(), !narrow);
        QCOMPARE(m_screen->searchField()->text(), QStringLiteral("Ávila"));
        QVERIFY(m_screen->searchField()->isVisibleTo(m_screen.get()));
    }

    // The narrow filter panel: a kind chip reloads and closes the sheet; "Limpar" keeps the field.
    void mobileFiltersPanel() {
        open(QSize(600, 700));
        auto* menu = shown<QToolButton>(QStringLiteral("ordersMobileFiltersButton"));
        QVERIFY(menu);
        // Counted before the sheet opens, so the later check for a larger number shows that
        // choosing a chip sent a new request and not just that the first load took place.
        const int before = m_fx->server.requestsTo("GET", "/api/orders").size();
        test::click(menu);
        QDialog* sheet = nullptr;
        // Waits for the object name as well as for a dialog, so a different dialog would not be
        // taken for the sheet.
        QVERIFY(test::waitFor([&] {
            sheet = test::openDialog<QDialog>();
            return sheet && sheet->objectName() == u"ordersMobileFilters";
        }));
        QCOMPARE(test::findByName<QToolButton>(sheet, QStringLiteral("ordersMobileFiltersToggle"))->text(),
                 QStringLiteral("Filtros"));
        QVERIFY(test::findByName<QPushButton>(sheet, QStringLiteral("mobilePeriod_OrdersFilter.today"))
                    ->isChecked());
        test::click(
            test::findByName<QPushButton>(sheet, QStringLiteral("mobileKind_OrdersTransactionFilter.sale")));
        QVERIFY(test::waitFor([&] { return test::openDialog<QDialog>() == nullptr; }));
        // Checked without a further wait, so the reload has to have reached the server by the time
        // the sheet is gone.
        QVERIFY(m_fx->server.requestsTo("GET", "/api/orders").size() > before);
        QVERIFY(m_orders->state().transactionFilter == OrdersTransactionFilter::sale);
    }

    // What the issue is done by: three orders marked by tap in the narrow layout, exported, saved
    // and read back with their material summary split into purchases and sales.
    void narrowMarkThreeAndExport() {
        open(QSize(600, 768));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("marcados.pdf"));
        // The answer is queued before the export starts, because the picker replies by itself when
        // the screen asks for a file name.
        m_picker->saveAnswers << target;
        QVERIFY(!m_screen->markingBar()->isVisible());
        test::click(shown<QToolButton>(QStringLiteral("ordersMobileMark")));
        QVERIFY(m_screen->markingMode());
        QVERIFY(m_screen->markingBar()->isVisible());
        QVERIFY(shown(QStringLiteral("ordersMobileMarkingBanner")));
        QCOMPARE(
            test::findByName<QLabel>(m_screen->markingBar(), QStringLiteral("ordersMarkingText"))->text(),
            QStringLiteral("Modo marcação — toque nos pedidos para marcar"));
        // The same button pointer is used again after marking mode is left, so the bar has to keep
        // its button when its text changes.
        auto* pdf = test::findByName<QPushButton>(m_screen->markingBar(), QStringLiteral("ordersMarkingPdf"));
        QVERIFY(!pdf->isEnabled());
        // 100 and 97 are purchases, 99 a sale; a second tap takes a mark off again.
        tapRow(0);
        tapRow(1);
        tapRow(3);
        tapRow(2);
        tapRow(2);
        // Rows 0, 1 and 3 are orders 100, 99 and 97. Row 2, order 98, was tapped twice and is
        // therefore absent.
        QCOMPARE(m_screen->markedOrderList(), (QStringList{"100", "99", "97"}));
        // While marking, a tap must not open the order as well.
        QVERIFY(m_navigator->pushed.isEmpty());
        // Leaving marking mode keeps the marks: the bar stays in use, now shows the count, and its
        // PDF button is enabled.
        test::click(
            test::findByName<QPushButton>(m_screen->markingBar(), QStringLiteral("ordersMarkingExit")));
        QVERIFY(!m_screen->markingMode());
        QCOMPARE(
            test::findByName<QLabel>(m_screen->markingBar(), QStringLiteral("ordersMarkingText"))->text(),
            QStringLiteral("3 pedido(s) marcado(s)"));
        QVERIFY(pdf->isEnabled());
        test::grabToPng(m_screen.get(), QStringLiteral("orders_narrow_marked"));
        test::click(pdf);
        QVERIFY(test::waitFor([&] { return QFile::exists(target) && test::openDialog<PdfPreviewScreen>(); }));
        // The filter keeps the single expected name, since it contains the prefix, so the
        // comparison covers the full name with its date and the time 10:00 from the fake clock.
        QCOMPARE(m_picker->suggestedNames,
                 QStringList{QStringLiteral("pedidos_marcados_20260115_1000.pdf")}.filter(
                     QStringLiteral("pedidos_marcados_")));
        // Three orders, one request: the lines are fetched together.
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/orders/items-batch").size(), 1);
        test::closeVisibleDialogs();
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // simplified() turns line breaks and runs of spaces into single spaces, so a table heading
        // and its cells can be matched as one string.
        const QString text = test::pdfText(file.readAll()).simplified();
        QVERIFY2(text.contains(QStringLiteral("Pedidos selecionados - detalhado")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Quantidade de pedidos: 3")));
        for (const char* n : {"Pedido 100", "Pedido 99", "Pedido 97"})
            QVERIFY(text.contains(QString::fromLatin1(n)));
        // Orders 100 and 97 are the two purchases: 2 × 2,5 kg gives 5,000 kg, and at 10 per kg
        // that is R$ 50,00.
        QVERIFY(text.contains(
            QStringLiteral("RESUMO POR MATERIAL - COMPRAS Material Peso total (kg) Valor total Cobre "
                           "5,000 R$ 50,00")));
        // Order 99 is the one sale, so its 2,500 kg and R$ 25,00 stand alone. A summary that mixed
        // both kinds would break one of these two checks.
        QVERIFY(
            text.contains(QStringLiteral("RESUMO POR MATERIAL - VENDAS Material Peso total (kg) Valor total "
                                         "Alumínio 2,500 R$ 25,00")));
        // The marks outlive the export.
        QCOMPARE(m_screen->markedOrderList().size(), 3);
        test::click(
            test::findByName<QPushButton>(m_screen->markingBar(), QStringLiteral("ordersMarkingClear")));
        QVERIFY(!m_screen->markingBar()->isVisible());
        QVERIFY(m_screen->markedOrderList().isEmpty());
    }

    // A marked order that is neither loaded nor readable is counted, not dropped in silence.
    void unreadableMarkedOrderIsCounted() {
        open(QSize(1366, 768));
        QTemporaryDir dir;
        m_picker->saveAnswers << dir.filePath(QStringLiteral("a.pdf"));
        // Written as "100.0" on purpose: the message below speaks of one unread order out of two
        // marks, so this spelling has to be matched with order 100 of the loaded page.
        m_screen->toggleOrderMark(QStringLiteral("100.0"));
        m_screen->toggleOrderMark(QStringLiteral("5555"));
        spawn(m_screen.get(), m_screen->exportMarkedOrdersPdf());
        QVERIFY(test::waitFor([&] { return test::openDialog<PdfPreviewScreen>() != nullptr; }));
        // The preview is closed before the message is awaited. The PDF is still made with the
        // order that could be read; the other one is reported afterwards.
        test::closeVisibleDialogs();
        QVERIFY(test::waitFor([&] {
            return test::snackText(m_screen.get()) ==
                   QStringLiteral("1 pedido(s) não puderam ser lidos e ficaram fora do PDF.");
        }));
    }

    // An order whose lines could not be read gives no PDF: the export stops, names it, and
    // saves nothing; with the server answering the PDF is saved as before. (A silent batch is
    // left out: the fake server would keep the connection the order reads come next on.)
    void anOrderNotReadGivesNoPdf_data() {
        QTest::addColumn<QString>("pdf");  // "marcados" or "filtrados"
        QTest::addColumn<int>("status");   // 200: the server answers
        for (const char* pdf : {"marcados", "filtrados"}) {
            QTest::addRow("%s 500", pdf) << QString::fromLatin1(pdf) << 500;
            QTest::addRow("%s 503", pdf) << QString::fromLatin1(pdf) << 503;
            QTest::addRow("%s time-out", pdf) << QString::fromLatin1(pdf) << test::kTimeOut;
            QTest::addRow("%s answered", pdf) << QString::fromLatin1(pdf) << 200;
        }
    }
    void anOrderNotReadGivesNoPdf() {
        QFETCH(QString, pdf);
        QFETCH(int, status);
        // Two rows give orders 100 and 99, the two that the "marcados" case marks, so both kinds
        // of export cover the same orders and can share one expected message.
        m_rows = 2;
        m_total = 2;
        open(QSize(1366, 768));
        QTemporaryDir dir;
        const QString target = dir.filePath(pdf + QStringLiteral(".pdf"));
        m_picker->saveAnswers << target;
        if (status != 200) {
            const auto failing = [status](const RecordedRequest&) { return test::failingAnswer(status); };
            // The batch read fails too, which sends the export to the reads of single orders. In
            // the time-out case the batch answers 404 instead of staying silent, so that the
            // silence comes from order 99 alone.
            m_fx->server.on("POST", "/api/orders/items-batch", [status](const RecordedRequest&) {
                return test::failingAnswer(status == test::kTimeOut ? 404 : status);
            });
            // Order 100 can be read, so the failure has to name 99 and not simply the first order
            // in the list.
            m_fx->server.onJson("GET", "/api/orders/100/details", 200,
                                R"([{"material":"Cobre","quantity":1}])");
            m_fx->server.on("GET", "/api/orders/99/details", failing);
        }
        const bool marked = pdf == QLatin1String("marcados");
        if (marked) {
            m_screen->toggleOrderMark(QStringLiteral("100"));
            m_screen->toggleOrderMark(QStringLiteral("99"));
        }
        // Number of times the lines of order 99 were asked for so far. The loop below uses it to
        // notice each new attempt.
        const auto lines = [this] {
            return int(m_fx->server.requestsTo("GET", "/api/orders/99/details").size());
        };
        // Both exports are wrapped as a plain task so one handle serves either case; its done flag
        // tells when the export has ended, whether or not it succeeded.
        auto exporting = test::startTask(test::finished(QCoro::Task<void>(
            marked ? m_screen->exportMarkedOrdersPdf() : m_screen->exportFilteredOrdersPdf())));
        if (status == 200) {
            QVERIFY(test::waitFor([&] { return test::openDialog<PdfPreviewScreen>() != nullptr; }));
            test::closeVisibleDialogs();
            QVERIFY(test::waitFor([&] { return exporting->done; }));
            QVERIFY(QFile::exists(target));
            QVERIFY(test::snackText(m_screen.get()).startsWith(QStringLiteral("PDF salvo: ")));
            return;
        }
        // A silent read is given up once the clock passes the client's wait (30 s), and no further:
        // the message that follows keeps its own time on screen.
        for (int seen = 0; !exporting->done;) {
            // Waits for the end or for a new read of order 99 that has really been sent. Moving
            // the clock before the request is out would not time out that request.
            QVERIFY(QTest::qWaitFor(
                [&] { return exporting->done || (lines() > seen && PendingIo::unsent() == 0); }, 10000));
            seen = lines();
            // One millisecond past 30 s, once for each attempt seen, so repeated attempts run out
            // one by one. With 500 and 503 the server answers by itself and the clock stays still.
            if (!exporting->done && status == test::kTimeOut) m_clock->advance(30001);
        }
        QCOMPARE(test::snackText(m_screen.get()),
                 QStringLiteral("Falha ao gerar o PDF: Não foi possível carregar os itens do pedido 99. "
                                "Tente novamente."));
        QVERIFY(!QFile::exists(target));
        // The name was asked before the work; nothing was written to it.
        QCOMPARE(m_picker->suggestedNames.size(), 1);
        QVERIFY(!test::openDialog<PdfPreviewScreen>());
    }

    // A marked order outside the list that could not be read stops the PDF and is named.
    void aMarkedOrderNotReadGivesNoPdf() {
        open(QSize(1366, 768));
        QTemporaryDir dir;
        m_picker->saveAnswers << dir.filePath(QStringLiteral("a.pdf"));
        // Order 5555 is not on the page, which starts at 100, so it has to be looked up on its
        // own. The body is HTML, so the message cannot be built from a JSON error text.
        m_fx->server.onJson("GET", "/api/orders/5555", 503, "<html>Service Unavailable</html>");
        m_screen->toggleOrderMark(QStringLiteral("100"));
        m_screen->toggleOrderMark(QStringLiteral("5555"));
        auto exporting =
            test::startTask(test::finished(QCoro::Task<void>(m_screen->exportMarkedOrdersPdf())));
        QVERIFY(test::waitFor([&] { return exporting->done; }));
        QCOMPARE(test::snackText(m_screen.get()),
                 QStringLiteral(
                     "Falha ao gerar o PDF: Não foi possível consultar o pedido 5555. Tente novamente."));
        // The missing order is looked up before the file name is asked and before any lines are
        // read. A failure there costs the user no dialog and the server no batch.
        QVERIFY(m_picker->suggestedNames.isEmpty());
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/orders/items-batch").size(), 0);
    }

    // A long period: the name is asked before any line is read, the lines come 200 orders to a
    // request (never one request per order), the wait shows the count of orders done, and the
    // PDF holds every order. Cancelling the name reads nothing.
    void aLongPeriodAsksTheNameFirstAndReadsInBatches() {
        m_rows = 450;
        m_total = 450;
        open(QSize(1366, 768));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("periodo.pdf"));
        m_picker->saveAnswers << target;
        QStringList progressAtEachBatch;
        QList<int> batchSizes;
        int namesAskedAtFirstBatch = -1;
        // Takes the place of the handler from init() once the page is loaded. It notes what is on
        // screen at the moment each batch arrives. The captured variables are locals of this test,
        // so it must not be called after the test returns.
        m_fx->server.on("POST", "/api/orders/items-batch", [&](const RecordedRequest& r) {
            const QVariantList numbers = QJsonDocument::fromJson(r.body)
                                             .toVariant()
                                             .toMap()
                                             .value(QStringLiteral("order_numbers"))
                                             .toList();
            // Set by the first batch alone. A value of 1 afterwards proves that the name had been
            // asked by then; 0 would mean that reading began first.
            if (namesAskedAtFirstBatch < 0) namesAskedAtFirstBatch = int(m_picker->suggestedNames.size());
            batchSizes << int(numbers.size());
            progressAtEachBatch << currentProgressText();
            return FakeResponse::json(200, test_orders_exports_detail::itemsFor(numbers));
        });
        auto exporting =
            test::startTask(test::finished(QCoro::Task<void>(m_screen->exportFilteredOrdersPdf())));
        VarkenDialog* question = nullptr;
        // 450 orders are past the threshold of 200, so the export first asks whether to go on.
        QVERIFY(test::waitFor(
            [&] { return (question = test::openVarkenDialog(QStringLiteral("Exportar PDF"))); }));
        QVERIFY(question->options().message.contains(QStringLiteral("cerca de 4 s")));
        test::click(question->actionButton(QStringLiteral("Continuar")));
        QVERIFY(test::waitFor([&] { return test::openDialog<PdfPreviewScreen>() != nullptr; }));
        test::closeVisibleDialogs();
        QVERIFY(test::waitFor([&] { return exporting->done; }));
        QCOMPARE(namesAskedAtFirstBatch, 1);
        // 450 splits into 200, 200 and a remainder of 50.
        QCOMPARE(batchSizes, (QList<int>{200, 200, 50}));
        // Each text is caught as its batch arrives, so it counts the orders finished before that
        // batch: 0, then 200, then 400. The figure 450 is never expected here, as no request
        // follows the last batch.
        QCOMPARE(progressAtEachBatch,
                 (QStringList{QStringLiteral("Gerando PDF detalhado... 0 de 450 pedidos"),
                              QStringLiteral("Gerando PDF detalhado... 200 de 450 pedidos"),
                              QStringLiteral("Gerando PDF detalhado... 400 de 450 pedidos")}));
        QVERIFY(m_fx->server.requestsTo("GET", "/api/orders/100/details").isEmpty());
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = test::pdfText(file.readAll()).simplified();
        QVERIFY(text.contains(QStringLiteral("Quantidade de pedidos: 450")));

        // The name dialog closed without a name: no read, no PDF, the screen free again.
        const int batches = int(m_fx->server.requestsTo("POST", "/api/orders/items-batch").size());
        // Only one answer was queued and the first export used it, so this second request for a
        // name gets none, as if the user had cancelled.
        auto again = test::startTask(test::finished(QCoro::Task<void>(m_screen->exportFilteredOrdersPdf())));
        QVERIFY(test::waitFor(
            [&] { return (question = test::openVarkenDialog(QStringLiteral("Exportar PDF"))); }));
        test::click(question->actionButton(QStringLiteral("Continuar")));
        QVERIFY(test::waitFor([&] { return again->done; }));
        QCOMPARE(m_picker->suggestedNames.size(), 2);
        // Compared with the count taken just before, since the first export already left its
        // batches in the server's record.
        QCOMPARE(int(m_fx->server.requestsTo("POST", "/api/orders/items-batch").size()), batches);
        QVERIFY(!test::openDialog<PdfPreviewScreen>());
    }

    // Enter on the current row does what a tap on its body does: opens the order, or marks it
    // while marking; the list has no row only the mouse works.
    void enterOpensOrMarksTheCurrentRow() {
        open(QSize(1366, 768));
        QListView* list = m_screen->listView();
        // Collects the rows that react to the mouse but not to the keyboard; they are joined into
        // the failure message so a failing run shows which ones they are.
        const QStringList mouseOnly = test::mouseOnlyRows(m_screen.get());
        QVERIFY2(mouseOnly.isEmpty(), qPrintable(mouseOnly.join(QLatin1Char('\n'))));
        list->setFocus(Qt::TabFocusReason);
        // Return acts on the current index, so focus and current row are both set first. Row 0 is
        // order 100, whose number appears in the route.
        list->setCurrentIndex(list->model()->index(0, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(m_navigator->pushed, QStringList{QStringLiteral("/sales/orders/pedido?numero=100")});
        // Emptied so that the last check of this test sees just what the second key press did.
        m_navigator->pushed.clear();
        test::click(shown<QPushButton>(QStringLiteral("ordersMarkButton")));
        QVERIFY(m_screen->markingMode());
        list->setFocus(Qt::TabFocusReason);
        list->setCurrentIndex(list->model()->index(1, 0));
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(m_screen->markedOrderList(), QStringList{QStringLiteral("99")});
        QVERIFY(m_navigator->pushed.isEmpty());
    }

    void exportChoice() {
        open(QSize(1366, 768));
        // Marking on with nothing marked: asked to mark first.
        test::click(shown<QPushButton>(QStringLiteral("ordersMarkButton")));
        QCOMPARE(shown<QPushButton>(QStringLiteral("ordersMarkButton"))->text(), QStringLiteral("Marcando"));
        QVERIFY(shown(QStringLiteral("ordersMarkingBanner")));
        test::click(shown<QPushButton>(QStringLiteral("ordersExportPdf")));
        // The snack bar is polled because the click starts the export handler and the message may
        // come later.
        QVERIFY(test::waitFor([&] {
            return test::snackText(m_screen.get()) ==
                   QStringLiteral("Marque os pedidos desejados antes de gerar o PDF.");
        }));
        // Marking has to be switched off again: with it on and nothing marked, the button asks for
        // marks instead of exporting the whole filter.
        test::click(shown<QPushButton>(QStringLiteral("ordersMarkButton")));
        QCOMPARE(shown<QPushButton>(QStringLiteral("ordersMarkButton"))->text(), QStringLiteral("Marcar"));
        // Marking off, nothing marked: the whole filter, without a question at 30 orders.
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("filtro.pdf"));
        m_picker->saveAnswers << target;
        test::click(shown<QPushButton>(QStringLiteral("ordersExportPdf")));
        QVERIFY(test::waitFor([&] { return test::openDialog<PdfPreviewScreen>() != nullptr; }));
        QVERIFY(!test::openVarkenDialog(QStringLiteral("Exportar PDF")));
        QCOMPARE(m_picker->suggestedNames.size(), 1);
        // The name carries the bounds of the period, from 00:00 to 23:59 of the fake clock's day.
        // Just the start of the name is checked.
        QVERIFY(m_picker->suggestedNames.first().startsWith(
            QStringLiteral("pedidos_20260115_0000_20260115_2359")));
        test::closeVisibleDialogs();
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString text = test::pdfText(file.readAll()).simplified();
        QVERIFY2(text.contains(QStringLiteral("Pedidos do período filtrado")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Período: 15/01/2026 a 15/01/2026")));
        QVERIFY(text.contains(QStringLiteral("Pedidos: 30")));
        QVERIFY(text.contains(QStringLiteral("Quantidade de pedidos: 30")));
        // The page also holds returns, such as 98, which are neither purchases nor sales and must
        // still show up in the PDF.
        QVERIFY(text.contains(QStringLiteral("OUTROS")));
    }

    void filteredQuestionPastThreshold_data() {
        QTest::addColumn<qint64>("total");
        QTest::addColumn<bool>("asks");
        // The threshold itself does not ask: 200 goes straight on and 201 is the first total with
        // a question.
        QTest::newRow("200") << qint64(200) << false;
        QTest::newRow("201") << qint64(201) << true;
    }
    void filteredQuestionPastThreshold() {
        QFETCH(qint64, total);
        QFETCH(bool, asks);
        // m_rows stays at 30, so the question has to follow the total reported by the server and
        // not the number of rows loaded.
        m_total = total;
        open(QSize(1366, 768));
        test::click(shown<QPushButton>(QStringLiteral("ordersExportPdf")));
        if (!asks) {
            // No question: straight to gathering the whole filter.
            QVERIFY(test::waitFor([&] {
                return test::openDialog<PdfPreviewScreen>() != nullptr ||
                       (m_picker->suggestedNames.size() == 1 && !test::openDialog<QDialog>());
            }));
            QVERIFY(!test::openVarkenDialog(QStringLiteral("Exportar PDF")));
            return;
        }
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (question = test::openVarkenDialog(QStringLiteral("Exportar PDF"))); }));
        QCOMPARE(
            question->options().message,
            QStringLiteral("Há aproximadamente 201 pedidos no período filtrado.\n\nA geração do PDF pode "
                           "demorar até cerca de 2 s. Deseja continuar?"));
        // Refusing must stop the export before anything happens: no lines are read and no file
        // name is asked.
        test::click(question->actionButton(QStringLiteral("Cancelar")));
        QVERIFY(test::waitFor([&] { return !test::openDialog<QDialog>(); }));
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/orders/items-batch").size(), 0);
        QVERIFY(m_picker->suggestedNames.isEmpty());
    }

    void restrictedModeRefusesExports() {
        // Granted before open() so the screen is built under the restriction and can leave its
        // export buttons out.
        grant({QStringLiteral("operacoes.compra.modo_restrito")});
        open(QSize(1366, 768));
        QVERIFY(!shown(QStringLiteral("ordersExportPdf")));
        QVERIFY(!shown(QStringLiteral("ordersExportFiscal")));
        m_screen->toggleOrderMark(QStringLiteral("100"));
        // isVisibleTo() asks whether the button is hidden inside its bar, whatever the state of
        // the windows above it. Marking still works in this mode; the PDF button alone is
        // withheld.
        QVERIFY(!test::findByName<QPushButton>(m_screen->markingBar(), QStringLiteral("ordersMarkingPdf"))
                     ->isVisibleTo(m_screen->markingBar()));
        // The buttons are hidden, so the handlers are called directly. This shows that each
        // refuses by itself and does not rely on its button being out of reach.
        spawn(m_screen.get(), m_screen->handleOrdersPdfExport());
        QVERIFY(test::waitFor([&] {
            return test::snackText(m_screen.get()) ==
                   QStringLiteral("Exportacao de PDF indisponivel no modo restrito de compra.");
        }));
        spawn(m_screen.get(), m_screen->exportFiscalTermosCompra());
        QVERIFY(test::waitFor([&] {
            return test::snackText(m_screen.get()) ==
                   QStringLiteral("Export fiscal indisponível no modo restrito de compra.");
        }));
        QCOMPARE(m_fx->server.requestsTo("POST", "/api/orders/items-batch").size(), 0);
    }

    void fiscalExportFlow() {
        // The launcher is not handed to the screen, but the folder and ZIP clicks are read back
        // from it, so it has to exist for the whole test.
        test::RecordingUrlLauncher launcher;
        m_fiscalZip = QStringLiteral("/tmp/export_fiscal_termos_compra_20260115.zip");
        open(QSize(1366, 768));
        test::click(shown<QPushButton>(QStringLiteral("ordersExportFiscal")));
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (question = test::openVarkenDialog(QStringLiteral("Export fiscal — termos"))); }));
        QVERIFY(question->options().message.startsWith(
            QStringLiteral("Gera uma pasta (e ZIP, se possível) por dia")));
        test::click(question->actionButton(QStringLiteral("Exportar")));
        VarkenDialog* result = nullptr;
        // This dialog appears once the fake export has returned, so the records it left in
        // m_fiscalRuns and m_progressSeen are complete from here on.
        QVERIFY(test::waitFor(
            [&] { return (result = test::openVarkenDialog(QStringLiteral("Export fiscal concluído"))); }));
        // Only the purchases went in (n % 3 == 1 among 100..71: ten of them).
        QCOMPARE(m_fiscalRuns.size(), 1);
        // The purchases are 100, 97, 94 and so on down to 73, that is (100 - 73) / 3 + 1 = 10.
        QCOMPARE(m_fiscalRuns.first().size(), 10);
        // The second text is built from the first order and the list size, so it also shows that
        // the purchases keep the order of the page, with 100 in front.
        QCOMPARE(m_progressSeen, (QStringList{QStringLiteral("Carregando itens do dia 2026-01-15..."),
                                              QStringLiteral("Dia 2026-01-15 · pedido 100 (1/10)")}));
        // The result dialog may itself be the open dialog found here, so the check rules out the
        // progress window and not dialogs in general.
        QVERIFY(!test::openDialog<QDialog>() ||
                test::openDialog<QDialog>()->objectName() != u"ordersExportProgress");
        QVERIFY(result->options().message.startsWith(
            QStringLiteral("Pedidos processados: 10\nCom termo baixado: 1\n")));
        QVERIFY(result->options().message.endsWith(
            QStringLiteral("ZIP:\n/tmp/export_fiscal_termos_compra_20260115.zip")));
        // Opening the folder leaves the dialog open, so the ZIP can be opened from the same dialog
        // afterwards.
        test::click(result->actionButton(QStringLiteral("Abrir pasta")));
        QVERIFY(result->isVisible());
        test::click(result->actionButton(QStringLiteral("Abrir ZIP")));
        QCOMPARE(launcher.opened,
                 (QList<QUrl>{
                     QUrl::fromLocalFile(QStringLiteral("/tmp/export_fiscal_termos_compra_20260115")),
                     QUrl::fromLocalFile(QStringLiteral("/tmp/export_fiscal_termos_compra_20260115.zip"))}));
        // Makes the launcher report failure from now on. The list of opened addresses was compared
        // before this, so the extra attempt does not disturb it.
        launcher.answer = false;
        test::click(result->actionButton(QStringLiteral("Abrir pasta")));
        QCOMPARE(test::snackText(m_screen.get()),
                 QStringLiteral("Não foi possível abrir: /tmp/export_fiscal_termos_compra_20260115"));
        test::click(result->actionButton(QStringLiteral("OK")));
        QVERIFY(test::waitFor(
            [&] { return !test::openVarkenDialog(QStringLiteral("Export fiscal concluído")); }));
    }

    void fiscalExportWithoutZipAndFailure() {
        open(QSize(1366, 768));
        spawn(m_screen.get(), m_screen->exportFiscalTermosCompra());
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (question = test::openVarkenDialog(QStringLiteral("Export fiscal — termos"))); }));
        test::click(question->actionButton(QStringLiteral("Exportar")));
        VarkenDialog* result = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (result = test::openVarkenDialog(QStringLiteral("Export fiscal concluído"))); }));
        // init() left m_fiscalZip empty, so there must be no button for a ZIP, and the message
        // ends with the folder.
        QVERIFY(!result->actionButton(QStringLiteral("Abrir ZIP")));
        QVERIFY(result->options().message.endsWith(
            QStringLiteral("Pasta:\n/tmp/export_fiscal_termos_compra_20260115")));
        test::click(result->actionButton(QStringLiteral("OK")));
        QVERIFY(test::waitFor(
            [&] { return !test::openVarkenDialog(QStringLiteral("Export fiscal concluído")); }));

        // The fake export reads this when it runs, so setting it between two runs on the same
        // screen is enough to make the second one fail.
        m_fiscalFailure = QStringLiteral("Nenhum pedido de compra no período.");
        spawn(m_screen.get(), m_screen->exportFiscalTermosCompra());
        QVERIFY(test::waitFor(
            [&] { return (question = test::openVarkenDialog(QStringLiteral("Export fiscal — termos"))); }));
        test::click(question->actionButton(QStringLiteral("Exportar")));
        QVERIFY(test::waitFor([&] {
            return test::snackText(m_screen.get()) ==
                   QStringLiteral("Falha no export fiscal: Nenhum pedido de compra no período.");
        }));
        // After a failure neither the progress window nor a result dialog may remain open.
        QVERIFY(!test::openDialog<QDialog>());
    }

    void fiscalExportWithoutPurchases() {
        m_rows = 1;
        m_total = 1;
        // Replaces the handler from init(), whose numbering starts at 100, a purchase. Order 99
        // alone is a sale, which leaves nothing for the fiscal export. It has to be set before
        // open() loads the page.
        m_fx->server.on("GET", "/api/orders", [](const RecordedRequest&) {
            return FakeResponse::json(200, test_orders_exports_detail::pageJson(99, 1, 1));
        });
        open(QSize(1366, 768));
        spawn(m_screen.get(), m_screen->exportFiscalTermosCompra());
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (question = test::openVarkenDialog(QStringLiteral("Export fiscal — termos"))); }));
        test::click(question->actionButton(QStringLiteral("Exportar")));
        QVERIFY(test::waitFor([&] {
            return test::snackText(m_screen.get()) ==
                   QStringLiteral("Nenhum pedido de compra no período filtrado para exportar.");
        }));
        // The screen must stop before it calls the export function, which expects at least one
        // order.
        QVERIFY(m_fiscalRuns.isEmpty());
        QVERIFY(!test::openVarkenDialog(QStringLiteral("Muitos pedidos de compra")));
    }

    void looks_data() {
        // Crosses both colour looks with both layouts, since the marking bar has to sit correctly
        // in each.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::newRow("light wide") << false << 1366;
        QTest::newRow("dark wide") << true << 1366;
        QTest::newRow("light narrow") << false << 600;
        QTest::newRow("dark narrow") << true << 600;
    }
    void looks() {
        QFETCH(bool, dark);
        QFETCH(int, width);
        test::ScopedAppLook look;
        test::applyLook(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        open(QSize(width, 768));
        // Marks set from code bring the bar up without marking mode, so the picture shows the bar
        // together with marked rows.
        m_screen->toggleOrderMark(QStringLiteral("100"));
        m_screen->toggleOrderMark(QStringLiteral("99"));
        QCoreApplication::processEvents();
        test::grabToPng(m_screen.get(),
                        QStringLiteral("orders_exports_%1_%2").arg(dark ? "dark" : "light").arg(width));
        // QRect::bottom() is the last pixel row inside the bar, so on a screen 768 high it may be
        // 756 at most. The left edge has to be at exactly 12.
        QVERIFY(m_screen->markingBar()->geometry().bottom() <= m_screen->height() - 12);
        QVERIFY(m_screen->markingBar()->geometry().left() == 12);
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so its moc output has to be included here,
// after the class, for the test slots to be compiled in.
VK_TEST_CLASS(OrdersExportsTest)
#include "test_orders_exports.moc"
