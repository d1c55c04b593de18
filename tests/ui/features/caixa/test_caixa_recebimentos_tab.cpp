/*
 * Exercises the receivables tab of the cash desk and its details dialog against a fake server,
 * with the clock fixed at 15 January 2026. The server's list answers are built from m_rows and
 * m_vencidas at the moment of each request, so a test can change the data up to then. A container
 * of callbacks replaces the services around the payment: it records notices, refreshes and the
 * lookups given to the financial dialog, and answers that dialog from m_payload. Tests therefore
 * set the data first, show the tab, wait until its controller is idle, act, and then compare the
 * requests and recorded calls. The later tests follow a payment through the whole screen and open,
 * attach and delete proofs in the details.
 */
#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/caixa/view/caixa_payment_by_code.h"
#include "presentation/features/caixa/view/caixa_recebimento_detalhes_dialog.h"
#include "presentation/features/caixa/view/caixa_screen.h"
#include "presentation/features/caixa/widgets/caixa_recebimentos_tab.h"
#include "presentation/state/write_follow_ups.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "services/notifications/in_app_notification_center.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_file_picker.h"
#include "support/keyboard_checks.h"
#include "support/multipart_reader.h"
#include "support/screen_checks.h"
#include "support/share_counts.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/pix_txid.h"

#include <QApplication>
#include <QBuffer>
#include <QHeaderView>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace test_caixa_recebimentos_tab_detail {

// Handlers are registered and requests counted through the same constants, so a count of 0 means
// that nothing was asked, not that a path was spelt differently.
const QString kList = QStringLiteral("/api/caixa/recebimentos");
const QString kLookup = QStringLiteral("/api/caixa/payment-by-code");
const QString kConfirm = QStringLiteral("/api/caixa/confirm-payment");

QJsonObject row(int paymentId, const QString& number, const QString& status, double pending, bool canReceive,
                const QString& due = QStringLiteral("2026-01-20")) {
    QJsonObject o;
    o.insert(QStringLiteral("paymentId"), paymentId);
    o.insert(QStringLiteral("saleNumber"), number);
    o.insert(QStringLiteral("clientName"), QStringLiteral("Reciclagem Conceição"));
    o.insert(QStringLiteral("saleDate"), QStringLiteral("2026-01-10T14:05:00"));
    o.insert(QStringLiteral("dueDate"), due);
    o.insert(QStringLiteral("valorOriginal"), 300);
    o.insert(QStringLiteral("valorRecebido"), 300 - pending);
    o.insert(QStringLiteral("valorPendente"), pending);
    o.insert(QStringLiteral("status"), status);
    o.insert(QStringLiteral("authCode"), QString(QStringLiteral("AB") + number));
    o.insert(QStringLiteral("lastPaymentDate"), QString());
    o.insert(QStringLiteral("canReceive"), canReceive);
    return o;
}

QByteArray itemsJson(const QJsonArray& items) {
    return QJsonDocument(QJsonObject{{"items", items}}).toJson(QJsonDocument::Compact);
}

// Builds the answer to a lookup. The number fills two places, so 4022 also yields the code AB4022,
// matching the code that row gives the same sale. Further members come in through extra, written
// without a leading comma: it is added here only when there is something to add, which keeps the
// JSON valid in both cases.
QByteArray lookupJson(int paymentId, const QString& number, const QString& kind = QStringLiteral("venda"),
                      const QString& extra = QString()) {
    return QStringLiteral(R"({"kind":"%3","number":"%2","name":"Reciclagem Conceição","paymentId":%1,)"
                          R"("valorOriginal":300,"valorFinal":300,"valorPendente":300,"status":"pendente",)"
                          R"("authCode":"AB%2")"
                          R"(%4})")
        .arg(QString::number(paymentId), number, kind,
             extra.isEmpty() ? QString() : QStringLiteral(",") + extra)
        .toUtf8();
}

// Encodes a real picture of 40 by 30 pixels in memory, so that the image viewer receives bytes it
// can decode.
QByteArray pngBytes() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(0x1E, 0x88, 0xE5));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}  // namespace test_caixa_recebimentos_tab_detail

// Keeps the surroundings of the tab and the records of what it calls. init rebuilds or resets the
// state the tests read, so no test depends on the one before it. Callbacks capture this object and
// read its members when they are called, which lets a test change the user, the payload or the
// rows halfway through.
class CaixaRecebimentosTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    // The tab holds a raw pointer to the data source in here, so this must outlive the host and
    // everything below it. cleanup keeps that order.
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<QWidget> m_host;
    // Not owned here: the tab belongs to m_host, or to the screen in the test of the whole road.
    // It is set to null whenever its owner goes.
    CaixaRecebimentosTab* m_tab = nullptr;
    // Read through a callback at each use, so a test can sign the user out after the list has
    // loaded.
    std::optional<UserAccount> m_user;
    std::optional<int> m_tenant;
    QStringList m_snacks;
    // Three separate signals are counted: a refresh requested through the container, the tab
    // telling that the cash desk changed, and the tab telling that its initial open was dealt
    // with.
    int m_bumps = 0;
    int m_caixaChanged = 0;
    int m_handled = 0;
    // One entry is added for each time the financial dialog is asked for, so the size of this list
    // tells how often a flow got that far.
    QList<CashPaymentLookup> m_dialogLookups;
    QList<CaixaFinancialDialogArgs> m_dialogArgs;
    // The financial dialog's scripted answer.
    std::optional<CaixaFinancialConfirmPayload> m_payload;
    // What the server returns for the ordinary list; m_vencidas below is what it returns when the
    // overdue filter is asked for.
    QJsonArray m_rows;
    QJsonArray m_vencidas;
    test::FakeFilePicker m_picker;

    // Builds the services for the payment flow. Each callback captures this object, so the
    // container must not be used after the test object is gone. No gallery callback is set, which
    // one of the tests relies on.
    std::shared_ptr<CaixaPaymentByCodeContainer> container() {
        auto c = std::make_shared<CaixaPaymentByCodeContainer>();
        c->currentUser = [this] { return m_user; };
        c->dataSource = m_fx->dataSource.get();
        c->ensureTenantLoaded = []() -> QCoro::Task<void> { co_return; };
        c->localTenant = [this] { return m_tenant; };
        c->bumpRefresh = [this] { ++m_bumps; };
        c->snack = [this](QWidget*, const QString& message) { m_snacks << message; };
        // Takes the place of the financial dialog without any window. It records what it was given
        // and answers at once with m_payload; an unset payload counts as a cancelled dialog. The
        // parameters are taken by value because a coroutine keeps its own copies of them.
        c->showFinancialDialog = [this](QWidget*, CashPaymentLookup lookup, CaixaFinancialDialogArgs args)
            -> QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> {
            m_dialogLookups << lookup;
            m_dialogArgs << args;
            co_return m_payload;
        };
        return c;
    }

    // Answers the list by the status in the query. The rows are read when a request arrives, not
    // when the handler is registered, so changes to m_rows made before the tab loads still count.
    void serveList() {
        m_fx->server.on(
            "GET", test_caixa_recebimentos_tab_detail::kList, [this](const test::RecordedRequest& r) {
                const bool vencidas = r.query.queryItemValue("status") == u"vencidas";
                return test::FakeResponse::json(
                    200, test_caixa_recebimentos_tab_detail::itemsJson(vencidas ? m_vencidas : m_rows));
            });
    }

    // Creates and shows the tab at a given width. The callbacks are set before the inputs, because
    // the inputs may carry a payment to open and its completion has to be counted. The host has no
    // layout, so host and tab are sized one after the other. A failed QVERIFY in here leaves this
    // helper only; the calling test goes on.
    void showTab(int width = 1366, CaixaRecebimentosTab::Inputs inputs = {}) {
        m_tab = new CaixaRecebimentosTab(m_fx->dataSource.get(), container(), m_host.get());
        m_tab->setOnCaixaChanged([this] { ++m_caixaChanged; });
        m_tab->setOnInitialOpenHandled([this] { ++m_handled; });
        m_tab->setInputs(inputs);
        m_host->resize(width, 700);
        m_tab->resize(width, 700);
        m_tab->show();
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
    }
    // Idle means that a load has started at least once, none is running and the controller is not
    // busy. Without the first condition this would be true right after construction, before the
    // first load has begun.
    bool waitIdle() {
        return test::waitFor([this] {
            return m_tab->controller().loadsStarted() > 0 && !m_tab->controller().loadInFlight() &&
                   !m_tab->controller().state().busy;
        });
    }
    // Counts since the server's record was last cleared, so tests that care about one action clear
    // it just before.
    int listRequests() const {
        return static_cast<int>(
            m_fx->server.requestsTo("GET", test_caixa_recebimentos_tab_detail::kList).size());
    }
    // A click on one of a table row's buttons.
    void clickTableButton(int row, CaixaRecebimentoButtons::Which which) {
        // The buttons are areas of a table cell, not widgets, so the click goes to a computed
        // point in the viewport.
        QTableView* table = m_tab->table();
        QVERIFY(m_tab->showsTable());
        const QModelIndex index = m_tab->model()->index(row, caixa_recebimentos::colAcoes);
        // The scroll must come first, since visualRect gives the cell's place as it is currently
        // scrolled.
        table->scrollTo(index);
        const QRect cell = table->visualRect(index);
        // Whether the row can be received affects which buttons it has, so the rectangle is asked
        // for with the row's own state.
        const bool canReceive = m_tab->model()->recordAt(row).receivable.canReceive;
        const QRect button =
            CaixaRecebimentoButtons::rect(cell, which, canReceive, table->fontMetrics(), false);
        // A button that the row does not have gives an empty rectangle. Clicking its centre would
        // hit something else, so that case stops here.
        QVERIFY(!button.isEmpty());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, button.center());
    }
    // Waits for the receipt question, which opens after the payment is confirmed, and presses the
    // button with the given label. It has to be called when that question is really due, because
    // it waits for it and fails otherwise.
    void answerReceipt(const QString& label) {
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (question = test::openVarkenDialog(QStringLiteral("Imprimir cupom"))); }));
        test::click(question->actionButton(label));
    }
    // A payment in one PIX part. With the default of 100 against a sale of 300 it leaves 200
    // pending. The proof is optional because it sets off a further upload after the confirmation,
    // with requests that most tests do not serve.
    CaixaFinancialConfirmPayload partialPayload(double value = 100.0, bool withProof = false) {
        CaixaFinancialConfirmPayload p;
        p.paymentParts = {CashConfirmationPart{QStringLiteral("PIX"), value, {}, {}, {}}};
        p.dataPagamento = QDateTime(QDate(2026, 1, 15), QTime(10, 0));
        if (withProof)
            p.comprovantesPendentes = {
                CaixaPendingComprovante{QStringLiteral("pix"), QByteArray("%PDF-1.4\n%x\n"),
                                        QStringLiteral("recibo.pdf"), QStringLiteral("application/pdf"), 0}};
        return p;
    }
    void shot(const QString& name) {
        test::grabToPng(m_host.get(), QStringLiteral("caixa_recebimentos_") + name);
    }

    // A dark desk palette for the looks checked in the dark.
    static void applyDarkPalette() {
        // The palette is set for the whole application, so it would leak into later tests. Each
        // caller creates a test::ScopedAppLook before calling this.
        QPalette p;
        p.setColor(QPalette::Window, QColor(0x12, 0x14, 0x16));
        p.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
        p.setColor(QPalette::Base, QColor(0x1C, 0x1F, 0x22));
        p.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
        p.setColor(QPalette::Button, QColor(0x2A, 0x2E, 0x33));
        p.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
        p.setColor(QPalette::Highlight, QColor(0x4F, 0x9D, 0xF0));
        QApplication::setPalette(p);
    }

  private Q_SLOTS:
    void init() {
        using namespace test_caixa_recebimentos_tab_detail;
        // Overdue is judged against this moment: a row due on 14 January is late, while one due on
        // 20 January is not.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 15), QTime(10, 0)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_user = UserAccount{};
        m_user->id = 7;
        m_user->usuarioLogin = QStringLiteral("ana");
        m_user->nomeCompleto = QStringLiteral("Ana Souza");
        m_user->isMaster = true;
        m_user->privilegio = QStringLiteral("master");
        m_tenant = 5;
        m_snacks.clear();
        m_bumps = m_caixaChanged = m_handled = 0;
        m_dialogLookups.clear();
        m_dialogArgs.clear();
        m_payload.reset();
        // Two rows can be received and the third is paid. The summary over them must read two
        // orders and 300 + 120.5 = 420.5 pending.
        m_rows = QJsonArray{row(90, "4021", "pendente", 300, true, "2026-01-14"),
                            row(91, "4022", "parcial", 120.5, true), row(92, "4023", "pago", 0, false)};
        m_vencidas = QJsonArray{row(90, "4021", "pendente", 300, true, "2026-01-14")};
        m_picker.answers.clear();
        // The picker is replaced through a global pointer to a member of this object, so cleanup
        // has to take it out again.
        FilePicker::setInstance(&m_picker);
        // The usual answer to a confirmation. Tests that need a refusal or a held answer register
        // their own handler for the same path afterwards.
        m_fx->server.onJson("POST", kConfirm, 200, R"({"status":"confirmed"})");
        m_host = std::make_unique<QWidget>();
    }
    // Takes things down from the outside in. Open dialogs are rejected while their parents still
    // exist, then the host goes with the tab inside it, and only then the data source they pointed
    // to. Resetting the data source earlier would leave the tab with a dangling pointer.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        m_host.reset();
        // The tab was deleted together with the host above, so the pointer is cleared before
        // anything can use it.
        m_tab = nullptr;
        FilePicker::setInstance(nullptr);
        m_fx.reset();
        m_clock.reset();
    }

    // ---- List, summary and filters ------------------------------------------------------

    void listAndSummary() {
        serveList();
        showTab();
        QVERIFY(waitIdle());
        QCOMPARE(m_tab->model()->rowCount(), 3);
        QVERIFY(m_tab->showsTable());
        // The paid sale 4023 is in the list but not in the summary: three rows, two orders
        // counted.
        QVERIFY(test::findByText<QLabel>(m_tab, QStringLiteral("2 pedidos")));
        QVERIFY(test::findByText<QLabel>(m_tab, QStringLiteral("R$ 420,50")));
        // The overdue row and only it is marked.
        QVERIFY(m_tab->model()->recordAt(0).overdue);
        QVERIFY(!m_tab->model()->recordAt(1).overdue);
        QCOMPARE(m_tab->model()->index(0, caixa_recebimentos::colVencimento).data().toString(),
                 QStringLiteral("14/01/2026"));
        QCOMPARE(m_tab->model()->index(1, caixa_recebimentos::colStatus).data().toString(),
                 QStringLiteral("Parcial"));
        // The first request after opening: all states and a limit of 500. The client parameter
        // must be left out entirely, not sent empty, while the search field is blank.
        const test::RecordedRequest first =
            m_fx->server.requestsTo("GET", test_caixa_recebimentos_tab_detail::kList)[0];
        QCOMPARE(first.query.queryItemValue("status"), QStringLiteral("todas"));
        QCOMPARE(first.query.queryItemValue("limit"), QStringLiteral("500"));
        QVERIFY(!first.query.hasQueryItem("cliente"));
        shot("table_light");
    }

    void filteredLoadSendsTwoRequests() {
        serveList();
        showTab();
        QVERIFY(waitIdle());
        // The text is put in without Enter, so it is sent along with the next load, which the chip
        // starts.
        test::replaceText(test::findByName<QLineEdit>(m_tab, "recebimentosSearch"), QStringLiteral("4021"));
        // Forgets the opening load, so that the count below belongs to the chip alone.
        m_fx->server.clear();
        test::click(test::findByName<QPushButton>(m_tab, "recebimentosChip_vencidas"));
        QVERIFY(waitIdle());
        const auto requests = m_fx->server.requestsTo("GET", test_caixa_recebimentos_tab_detail::kList);
        // One request brings the overdue rows to show, the other asks for all states to feed the
        // summary. Both carry the search, and since 4021 is a number it travels as numero_venda,
        // not as cliente.
        QCOMPARE(requests.size(), 2);
        QStringList statuses;
        for (const auto& r : requests) {
            statuses << r.query.queryItemValue("status");
            QCOMPARE(r.query.queryItemValue("numero_venda"), QStringLiteral("4021"));
            QVERIFY(!r.query.hasQueryItem("cliente"));
            QCOMPARE(r.query.queryItemValue("limit"), QStringLiteral("500"));
        }
        // The two requests may arrive in either order, so the states are sorted before the
        // comparison.
        statuses.sort();
        QCOMPARE(statuses, (QStringList{"todas", "vencidas"}));
        // The list is the filter's answer; the summary still counts every receivable row.
        QCOMPARE(m_tab->model()->rowCount(), 1);
        // Counted from the unfiltered answer, where 4021 and 4022 can be received, although the
        // table shows a single overdue row.
        QCOMPARE(m_tab->controller().state().receivableCount, 2);
        // The selected chip again changes nothing.
        m_fx->server.clear();
        test::click(test::findByName<QPushButton>(m_tab, "recebimentosChip_vencidas"));
        // Lets pending events run once, so a load started by mistake would have its chance to show
        // up in the count.
        QTest::qWait(0);
        QCOMPARE(listRequests(), 0);
        QVERIFY(test::findByName<QPushButton>(m_tab, "recebimentosChip_vencidas")->isChecked());
    }

    // Requests for a reload that come in during a running load are merged into one further load,
    // whatever their number.
    void loadsQueueIntoOneMore() {
        int answered = 0;
        m_fx->server.on("GET", test_caixa_recebimentos_tab_detail::kList,
                        [this, &answered](const test::RecordedRequest&) {
                            ++answered;
                            test::FakeResponse held = test::FakeResponse::json(
                                200, test_caixa_recebimentos_tab_detail::itemsJson(m_rows));
                            // Each answer is held, so the test decides when a load ends and the
                            // extra requests surely fall within it.
                            held.held = true;
                            return held;
                        });
        showTab();
        QVERIFY(test::waitFor([&] { return m_fx->server.heldCount() == 1; }));
        // Three asks during the load: Enter twice and a reload.
        QLineEdit* search = test::findByName<QLineEdit>(m_tab, "recebimentosSearch");
        test::pressKey(search, Qt::Key_Return);
        test::pressKey(search, Qt::Key_Return);
        // Goes past the filter button, which is disabled while the controller is busy, as checked
        // just below.
        m_tab->reload();
        QVERIFY(m_tab->controller().state().busy);
        QVERIFY(!test::findByName<QPushButton>(m_tab, "recebimentosFiltrar")->isEnabled());
        // The held answers keep their places after a release: the first is number 0, and the count
        // then rises to 2 when the follow-up load arrives as number 1.
        m_fx->server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return m_fx->server.heldCount() == 2; }));
        m_fx->server.releaseHeld(1);
        QVERIFY(waitIdle());
        // The opening load plus one for the three requests made meanwhile, two in all instead of
        // four.
        QCOMPARE(listRequests(), 2);
        QCOMPARE(m_tab->controller().loadsStarted(), 2);
    }

    void failedLoadKeepsTheList() {
        // The handler refers to this flag and reads it at each request, so the same path answers
        // well first and fails later.
        bool fail = false;
        m_fx->server.on("GET", test_caixa_recebimentos_tab_detail::kList,
                        [this, &fail](const test::RecordedRequest&) {
                            return fail ? test::FakeResponse::json(500, "{}")
                                        : test::FakeResponse::json(
                                              200, test_caixa_recebimentos_tab_detail::itemsJson(m_rows));
                        });
        showTab();
        QVERIFY(waitIdle());
        fail = true;
        test::click(test::findByName<QPushButton>(m_tab, "recebimentosFiltrar"));
        QVERIFY(test::waitFor([&] { return !m_snacks.isEmpty(); }));
        QVERIFY(waitIdle());
        QCOMPARE(m_snacks.last(), QStringLiteral("Nao foi possivel falar com o sistema. Tente de novo."));
        // The rows of the earlier load must stay; a failed reload tells the user but does not
        // empty the list.
        QCOMPARE(m_tab->model()->rowCount(), 3);
    }

    void breakpoint_data() {
        // The switch lies between these two widths of the list area: 979 shows cards and 980 is
        // the first width with the table.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("table");
        QTest::newRow("979") << 979 << false;
        QTest::newRow("980") << 980 << true;
    }
    void breakpoint() {
        QFETCH(int, width);
        serveList();
        showTab(width + 24);  // the tab's own margins
        QVERIFY(waitIdle());
        QWidget* area = test::findByName(m_tab, "recebimentosListArea");
        // Makes sure that the allowance for the margins is right: a tab 1004 wide must leave an
        // area of 980. Otherwise the test would be looking at a different width than its row says.
        QCOMPARE(area->width(), width);
        QTEST(m_tab->showsTable(), "table");
        QCOMPARE(m_tab->showsCards(), !m_tab->showsTable());
        // The table or the cards, whichever shows, is named for a screen reader, as is the rest.
        const QStringList unnamed = test::unnamedControls(m_tab);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
    }

    void emptyList() {
        // Has to be set before the tab is shown, since the opening load reads it.
        m_rows = {};
        serveList();
        showTab();
        QVERIFY(waitIdle());
        QLabel* empty = test::findByName<QLabel>(m_tab, "recebimentosEmpty");
        QVERIFY(empty->isVisible());
        QCOMPARE(empty->text(), QStringLiteral("Nenhum recebimento encontrado."));
        QVERIFY(test::findByText<QLabel>(m_tab, QStringLiteral("0 pedidos")));
    }

    // "Receber" is a filled button and "Detalhes" an outlined one on every row, in both looks:
    // the frame stands out from the row and the words read on the fill.
    void theRowButtonsReadAsButtons_data() {
        // Two independent switches give four rows: light or dark, each with the plain palette or
        // with the program's own theme applied.
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("appLook");
        QTest::newRow("light") << false << false;
        QTest::newRow("dark") << true << false;
        QTest::newRow("app light") << false << true;
        QTest::newRow("app dark") << true << true;
    }
    void theRowButtonsReadAsButtons() {
        QFETCH(bool, dark);
        QFETCH(bool, appLook);
        test::ScopedAppLook look;
        if (appLook)
            applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{},
                                                   dark ? ThemeBrightness::dark : ThemeBrightness::light));
        else if (dark)
            applyDarkPalette();
        serveList();
        showTab(1366);
        // The host was created in init, before the look changed, so it is given the current
        // palette explicitly.
        m_host->setPalette(QApplication::palette());
        QVERIFY(waitIdle());
        QTableView* table = m_tab->table();
        // Row 1 is the partly paid sale, which can still be received and therefore has both
        // buttons to measure.
        const QModelIndex index = m_tab->model()->index(1, caixa_recebimentos::colAcoes);
        QVERIFY(m_tab->model()->recordAt(1).receivable.canReceive);
        const QRect cell = table->visualRect(index);
        // The picture is taken of the viewport, because the cell and button rectangles are in its
        // coordinates and can then be used directly as pixel positions.
        const QImage shot = table->viewport()->grab().toImage();
        const QColor base = table->palette().color(QPalette::Base);
        const QRect receber = CaixaRecebimentoButtons::rect(cell, CaixaRecebimentoButtons::receber, true,
                                                            table->fontMetrics(), false);
        const QRect detalhes = CaixaRecebimentoButtons::rect(cell, CaixaRecebimentoButtons::detalhes, true,
                                                             table->fontMetrics(), false);
        // The fill of "Receber" (beside its words) and the frame of "Detalhes" against the row.
        const QColor fill = shot.pixelColor(receber.left() + 5, receber.center().y());
        // A contrast of 3 is the usual accessibility minimum for the shape of a control, and 4.5,
        // used below, the one for normal text.
        QVERIFY2(contrastRatio(fill, base) >= 3.0, qPrintable(fill.name()));
        // The middle of the top edge lies on the outline itself, away from the corners and the
        // words.
        const QColor frame = shot.pixelColor(detalhes.left() + detalhes.width() / 2, detalhes.top());
        QVERIFY2(contrastRatio(frame, base) >= 3.0, qPrintable(frame.name()));
        // The darkest or lightest pixel of the words inside "Receber" reads on its fill.
        double best = 1;
        // Walks along the middle line of the button, leaving out 8 pixels at each side so that the
        // frame is not taken for text. Smoothed letters have many half-tones, so the pixel with
        // the strongest contrast is taken to be the colour of the words.
        for (int x = receber.left() + 8; x < receber.right() - 8; ++x)
            best = std::max(best, contrastRatio(shot.pixelColor(x, receber.center().y()), fill));
        // The starting value is 1, the ratio of a colour with itself, so a button without any
        // visible words fails here.
        QVERIFY(best >= 4.5);
        // And the words of "Detalhes" read on the row.
        best = 1;
        // "Detalhes" has no fill of its own, so its words are measured against the row's
        // background.
        for (int x = detalhes.left() + 8; x < detalhes.right() - 8; ++x)
            best = std::max(best, contrastRatio(shot.pixelColor(x, detalhes.center().y()), base));
        QVERIFY2(best >= 4.5, qPrintable(QString::number(best)));
        // The name is put together from the two switches, so that the four rows do not overwrite
        // each other's picture.
        test::grabToPng(table, QStringLiteral("receivables_buttons_%1%2")
                                   .arg(appLook ? "app_" : "")
                                   .arg(dark ? "dark" : "light"));
    }

    void looks_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        // The light table has no row here because the list test already takes its picture.
        QTest::newRow("light cards") << false << 720;
        QTest::newRow("dark table") << true << 1366;
        QTest::newRow("dark cards") << true << 720;
    }
    void looks() {
        QFETCH(bool, dark);
        QFETCH(int, width);
        test::ScopedAppLook look;
        // The palette is in place before the tab is created, so the tab is built in the look that
        // is being checked.
        if (dark) applyDarkPalette();
        serveList();
        showTab(width);
        m_host->setPalette(QApplication::palette());
        QVERIFY(waitIdle());
        // The limit of 1000 just separates the two widths used here, 720 and 1366. The real switch
        // depends on the list area, not on the tab's full width.
        QCOMPARE(m_tab->showsCards(), width < 1000);
        // The overdue due date still reads in both looks.
        QCOMPARE(m_tab->model()
                     ->index(0, caixa_recebimentos::colVencimento)
                     .data(Qt::ForegroundRole)
                     .value<QColor>(),
                 caixa_recebimentos::overdueText(dark));
        // Turns the row's name into a file name, for example "dark cards" into dark_cards.
        shot(QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
    }

    // A sale of the largest figures a yard sees: on a card its number, value, status and amounts
    // show whole at any width, the card growing where they go on lines of their own.
    void largeFiguresShowWholeOnTheCards_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("grows");
        QTest::newRow("light 720") << false << 720 << false;
        QTest::newRow("dark 720") << true << 720 << false;
        QTest::newRow("light 330") << false << 330 << true;
        QTest::newRow("dark 330") << true << 330 << true;
    }
    void largeFiguresShowWholeOnTheCards() {
        using namespace test_caixa_recebimentos_tab_detail;
        QFETCH(bool, dark);
        QFETCH(int, width);
        QFETCH(bool, grows);
        test::ScopedAppLook look;
        if (dark) applyDarkPalette();
        // The helper assumes an original value of 300, so its received amount would be far below
        // zero for this pending one. The two inserts that follow replace both members with figures
        // that add up: 987654321.09 - 123456789.01 = 864197532.08.
        QJsonObject big =
            row(95, QStringLiteral("2026-0098765"), QStringLiteral("parcial"), 864197532.08, true);
        big.insert(QStringLiteral("valorOriginal"), 987654321.09);
        big.insert(QStringLiteral("valorRecebido"), 123456789.01);
        // The second row has ordinary figures and serves as the measure of a card's normal height.
        m_rows = QJsonArray{big, row(91, "4022", "parcial", 120.5, true)};
        serveList();
        showTab(width);
        m_host->setPalette(QApplication::palette());
        QVERIFY(waitIdle());
        QVERIFY(m_tab->showsCards());
        auto* cards = test::findByName<QListView>(m_tab, "recebimentosCards");
        QVERIFY(cards);
        const int big0 = cards->visualRect(m_tab->model()->index(0, 0)).height();
        const int small = cards->visualRect(m_tab->model()->index(1, 0)).height();
        // At 330 the long figures need lines of their own and the first card must be taller than
        // the second. At 720 they fit, so it must not be.
        QCOMPARE(big0 > small, grows);
        // The faults are collected first and judged after the picture is taken, so that a failing
        // look still leaves its image behind.
        const QStringList faults = test::cutLabels(m_tab);
        shot(QStringLiteral("grandes_") + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_'));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // ---- Receiving ------------------------------------------------------------------------

    void receiveFromARow() {
        serveList();
        m_fx->server.onJson("GET", test_caixa_recebimentos_tab_detail::kLookup, 200,
                            test_caixa_recebimentos_tab_detail::lookupJson(91, "4022"));
        // The scripted dialog pays 100 of the 300 pending, in one part.
        m_payload = partialPayload();
        showTab();
        QVERIFY(waitIdle());
        // Drops the opening load, so the requests counted below all follow from the click.
        m_fx->server.clear();
        clickTableButton(1, CaixaRecebimentoButtons::receber);
        answerReceipt(QStringLiteral("Não"));
        QVERIFY(test::waitFor(
            [&] { return m_snacks.contains(QStringLiteral("Recebimento confirmado com sucesso")); }));
        QVERIFY(waitIdle());
        const auto lookups = m_fx->server.requestsTo("GET", test_caixa_recebimentos_tab_detail::kLookup);
        // The row's own payment id is used for a single lookup; the code plays no part in finding
        // the sale again.
        QCOMPARE(lookups.size(), 1);
        QCOMPARE(lookups[0].query.queryItemValue("payment_id"), QStringLiteral("91"));
        QCOMPARE(m_dialogLookups.size(), 1);
        QCOMPARE(m_dialogLookups[0].number, QStringLiteral("4022"));
        QVERIFY(m_dialogArgs[0].onShowOrderImages == nullptr);  // no gallery in this container
        const auto confirms = m_fx->server.requestsTo("POST", test_caixa_recebimentos_tab_detail::kConfirm);
        QCOMPARE(confirms.size(), 1);
        // The confirmation must carry the id and code of the sale looked up and the id of the user
        // signed in by init.
        const QJsonObject body = QJsonDocument::fromJson(confirms[0].body).object();
        QCOMPARE(body.value("payment_id").toInteger(), 91);
        QCOMPARE(body.value("codigo").toString(), QStringLiteral("AB4022"));
        QCOMPARE(body.value("usuario_id").toInteger(), 7);
        QCOMPARE(body.value("paymentParts").toArray().size(), 1);
        // One payment gives exactly one refresh and one change notice. More would make other views
        // reload for nothing.
        QCOMPARE(m_bumps, 1);
        QCOMPARE(m_caixaChanged, 1);
        // Just a lower limit, since the number of reloads after a payment is not fixed here.
        QVERIFY(listRequests() >= 1);  // the list reloaded
    }

    // Calls the controller directly with records made by hand, because the table offers no button
    // that would lead to these states. Each refusal must come before any request is sent.
    void rowRefusals() {
        serveList();
        showTab();
        QVERIFY(waitIdle());
        CashReceivable closed;
        closed.paymentId = 92;
        closed.canReceive = false;
        test::await(m_tab->controller().receive(closed));
        QCOMPARE(m_snacks.last(), QStringLiteral("Este recebimento nao esta disponivel para confirmacao."));
        // It may be received but has no payment id, so it gets past the first refusal and must be
        // stopped by the second.
        CashReceivable noId;
        noId.canReceive = true;
        test::await(m_tab->controller().receive(noId));
        QCOMPARE(m_snacks.last(), QStringLiteral("Recebimento invalido."));
        // Here the id is present and the sale number is missing, which is enough to refuse the
        // details.
        CashReceivable noNumber;
        noNumber.paymentId = 9;
        test::await(m_tab->controller().openDetalhes(noNumber));
        QCOMPARE(m_snacks.last(), QStringLiteral("Recebimento invalido para detalhes."));
        // None of the refused records reached the server.
        QCOMPARE(m_fx->server.requestsTo("GET", test_caixa_recebimentos_tab_detail::kLookup).size(), 0);
        // A paid row has no "Receber" to click.
        QVERIFY(CaixaRecebimentoButtons::rect(QRect(0, 0, 300, 40), CaixaRecebimentoButtons::receber, false,
                                              m_tab->fontMetrics(), false)
                    .isEmpty());
    }

    // Each row stops the flow at another point and names the notice expected there; an empty text
    // means that nothing may be said. The order of the steps shows in the number of dialogs: an
    // inactive desk and a failed lookup stop before the financial dialog, a missing user and a
    // refusal after it.
    void flowStops_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("snack");
        QTest::newRow("inactive desk after the lookup") << "inactive"
                                                        << "Caixa esta desativado nas configuracoes";
        QTest::newRow("cancelled sends nothing") << "cancel"
                                                 << "";
        QTest::newRow("no user") << "nouser"
                                 << "Usuario invalido para confirmar recebimento";
        QTest::newRow("lookup fails") << "notfound"
                                      << "Recebimento nao encontrado: Recebimento não encontrado";
        QTest::newRow("refused confirmation") << "refused"
                                              << "Pagamento bloqueado pelo financeiro";
    }
    void flowStops() {
        QFETCH(QString, kind);
        QFETCH(QString, snack);
        serveList();
        // The server answers with success but with an empty list where a record is expected. The
        // tab must treat that as not found.
        if (kind == u"notfound")
            m_fx->server.onJson("GET", test_caixa_recebimentos_tab_detail::kLookup, 200, "[]");
        else
            m_fx->server.onJson("GET", test_caixa_recebimentos_tab_detail::kLookup, 200,
                                test_caixa_recebimentos_tab_detail::lookupJson(91, "4022"));
        if (kind == u"refused")
            m_fx->server.onJson("POST", test_caixa_recebimentos_tab_detail::kConfirm, 400,
                                R"({"message":"Pagamento bloqueado pelo financeiro"})");
        // Leaving the payload unset is what makes the scripted dialog behave as cancelled.
        if (kind != u"cancel") m_payload = partialPayload();
        CaixaRecebimentosTab::Inputs inputs;
        inputs.caixaActive = kind != u"inactive";
        showTab(1366, inputs);
        QVERIFY(waitIdle());
        // Done after the list has loaded and before the click, so it is the confirmation that
        // finds no user, not the loading.
        if (kind == u"nouser") m_user.reset();
        m_snacks.clear();
        clickTableButton(1, CaixaRecebimentoButtons::receber);
        // The lookup is sent in every row, even for the inactive desk, whose refusal comes after
        // it.
        QVERIFY(test::waitFor([&] {
            return m_fx->server.requestsTo("GET", test_caixa_recebimentos_tab_detail::kLookup).size() == 1;
        }));
        // The missing user belongs to the 1 here: the dialog is answered first, and the user is
        // checked afterwards.
        const int dialogs = kind == u"inactive" || kind == u"notfound" ? 0 : 1;
        if (!snack.isEmpty())
            QVERIFY2(test::waitFor([&] { return m_snacks.contains(snack); }), qPrintable(m_snacks.join('|')));
        QVERIFY(test::waitFor([&] { return m_dialogLookups.size() == dialogs; }));
        QVERIFY(waitIdle());
        // One more turn of the event loop, so that a late confirmation or notice would still be
        // caught by the checks below.
        QTest::qWait(0);
        const int confirms = static_cast<int>(
            m_fx->server.requestsTo("POST", test_caixa_recebimentos_tab_detail::kConfirm).size());
        // Just the refused row gets as far as sending a confirmation; the other rows must not post
        // anything.
        QCOMPARE(confirms, kind == u"refused" ? 1 : 0);
        QCOMPARE(m_dialogLookups.size(), dialogs);
        if (snack.isEmpty()) QCOMPARE(m_snacks, QStringList());
        // No row ended in a recorded payment, so none may ask for a refresh, and the controller
        // must be free for the next attempt.
        QCOMPARE(m_bumps, 0);
        QVERIFY(!m_tab->controller().state().busy);
    }

    void alreadyPaidShowsItsDialog() {
        serveList();
        // The same sale as before with one extra member that marks it as paid, though the list row
        // still offers "Receber". What the lookup says decides.
        m_fx->server.onJson(
            "GET", test_caixa_recebimentos_tab_detail::kLookup, 200,
            test_caixa_recebimentos_tab_detail::lookupJson(91, "4022", "venda", R"("alreadyPaid":true)"));
        showTab();
        QVERIFY(waitIdle());
        clickTableButton(1, CaixaRecebimentoButtons::receber);
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] { return (dialog = test::openDialog<VarkenDialog>()) != nullptr; }));
        // The sentence is accepted either in a label of its own or as part of the dialog's
        // message.
        QVERIFY(test::findByText<QLabel>(dialog, QStringLiteral("Esta operação já foi processada.")) ||
                dialog->messageLabel()->text().contains(QStringLiteral("Esta operação já foi processada.")));
        dialog->reject();
        QVERIFY(waitIdle());
        // A payment already made must never reach the financial dialog.
        QCOMPARE(m_dialogLookups.size(), 0);
    }

    void purchaseShowsItsDivergenceFirst() {
        serveList();
        // The purchase's item was priced at 40 while the table says 45, and both the item and the
        // whole purchase are marked as differing.
        m_fx->server.onJson("GET", test_caixa_recebimentos_tab_detail::kLookup, 200,
                            test_caixa_recebimentos_tab_detail::lookupJson(
                                91, "4022", "compra",
                                R"("precosDivergemTabela":true,"items":[{"material":"Cobre","quantity":1,)"
                                R"("unitPrice":40,"total":40,"precoDiverge":true,"precoTabela":45}])"));
        showTab();
        QVERIFY(waitIdle());
        clickTableButton(1, CaixaRecebimentoButtons::receber);
        VarkenDialog* notice = nullptr;
        QVERIFY(test::waitFor([&] { return (notice = test::openDialog<VarkenDialog>()) != nullptr; }));
        QCOMPARE(m_dialogLookups.size(), 0);  // the notice comes before the financial dialog
        // Dismissing the notice does not cancel anything: the flow goes on to the financial
        // dialog, which then ends it for lack of a payload.
        notice->reject();
        QVERIFY(test::waitFor([&] { return m_dialogLookups.size() == 1; }));
        QVERIFY(waitIdle());
    }

    // Confirming and uploading the proof are separate steps. When the second fails the money has
    // already been received, so the user is told to attach the proof later and must not see a
    // message that the payment failed.
    void failedUploadKeepsTheSuccess() {
        serveList();
        m_fx->server.onJson("GET", test_caixa_recebimentos_tab_detail::kLookup, 200,
                            test_caixa_recebimentos_tab_detail::lookupJson(91, "4022"));
        // The details the upload needs cannot be read.
        m_fx->server.onJson("GET", "/api/caixa/recebimentos/91/detalhes", 500, "{}");
        m_payload = partialPayload(100.0, true);
        showTab();
        QVERIFY(waitIdle());
        clickTableButton(1, CaixaRecebimentoButtons::receber);
        answerReceipt(QStringLiteral("Não"));
        QVERIFY(waitIdle());
        QVERIFY(
            m_snacks.contains(QStringLiteral("Pagamento confirmado, mas o comprovante não foi enviado. "
                                             "Anexe-o nos detalhes do recebimento.")));
        QVERIFY(!m_snacks.contains(QStringLiteral("Nao foi possivel confirmar o recebimento.")));
        // The refresh and the change notice follow the confirmation and must not depend on the
        // upload.
        QCOMPARE(m_bumps, 1);
        QCOMPARE(m_caixaChanged, 1);
    }

    // The tab closed while the server holds the confirmation: once it answers, the credit
    // request is linked, the picked proof uploaded once, and the outcome told through the bell.
    void confirmationClosedMidRequestFinishesItsFollowUp() {
        using namespace test_caixa_recebimentos_tab_detail;
        // The order of these locals matters. They are destroyed in reverse, so the guard takes the
        // global instance out first, then the follow-ups go, and last the notice centre they point
        // to.
        InAppNotificationCenter notices;
        WriteFollowUps followUps;
        followUps.setNotices(&notices);
        WriteFollowUps::setInstance(&followUps);
        const auto restore = qScopeGuard([] { WriteFollowUps::setInstance(nullptr); });
        serveList();
        // The client's id is added because linking the credit needs it: 33 has to turn up in the
        // path of the link request.
        m_fx->server.onJson(
            "GET", kLookup, 200,
            lookupJson(91, "4022", QStringLiteral("venda"), QStringLiteral("\"clienteId\":33")));
        // The answer is held, which leaves the tab waiting in the middle of the request. Its
        // movement number, 555, arrives only after the tab is gone and must still reach the link
        // request.
        m_fx->server.on("POST", kConfirm, [](const test::RecordedRequest&) {
            test::FakeResponse response =
                test::FakeResponse::json(200, R"({"status":"confirmed","creditoConcessaoMovimentoId":555})");
            response.held = true;
            return response;
        });
        // The details list the PIX part without a proof, so the upload has a part to belong to.
        m_fx->server.onJson("GET", "/api/caixa/recebimentos/91/detalhes", 200,
                            R"({"partes":[{"parte":1,"method":"PIX","methodKey":"pix","value":100}]})");
        m_fx->server.onJson("POST", "/api/orders/4022/attachments", 201, R"({"name":"recibo.pdf"})");
        // Put together from client 33 and credit request 12, the number set on the payload below.
        // A wrong value in either place would miss this handler.
        const QString link = QStringLiteral("/api/clients/33/credito/solicitacoes/12/vincular");
        m_fx->server.onJson("POST", link, 200, R"({"status":"ok"})");
        m_payload = partialPayload(100.0, true);
        m_payload->creditoSolicitacaoId = 12;
        showTab();
        QVERIFY(waitIdle());
        clickTableButton(1, CaixaRecebimentoButtons::receber);
        QVERIFY(test::waitFor([&] { return m_fx->server.heldCount() == 1; }));

        // The tab goes as its screen drops it.
        const QPointer<CaixaRecebimentosTab> tab = m_tab;
        // Cleared at once so that nothing later in the test, cleanup included, uses the tab
        // through this member. The guarded pointer above tells when it is really gone.
        m_tab = nullptr;
        tab->hide();
        tab->deleteLater();
        // Deferred deletions are not carried out by every kind of event processing, so they are
        // sent explicitly on each round until the guarded pointer turns null.
        QVERIFY(test::waitFor([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return tab.isNull();
        }));
        // Taken after the tab is gone and before the answer is released. The final comparison with
        // it shows that the late outcome was not put on a closed tab.
        const qsizetype snacksAtClose = m_snacks.size();
        m_fx->server.releaseHeld(0);

        QVERIFY(test::waitFor([&] { return !notices.items().isEmpty(); }));
        QCOMPARE(notices.items().first().body, QStringLiteral("Recebimento confirmado com sucesso"));
        QCOMPARE(notices.items().first().kind, InAppNotificationKind::writeFollowUp);
        // Exactly one upload: the follow-up must neither skip the proof nor send it twice.
        QCOMPARE(m_fx->server.requestsTo("POST", QStringLiteral("/api/orders/4022/attachments")).size(), 1);
        const auto links = m_fx->server.requestsTo("POST", link);
        QCOMPARE(links.size(), 1);
        // The number comes from the held confirmation, so the link was made with the server's own
        // answer.
        QCOMPARE(QJsonDocument::fromJson(links[0].body).object().value("movimentoId").toInteger(), 555);
        // Nothing is said on the tab that is gone.
        QCOMPARE(m_snacks.size(), snacksAtClose);
        QCOMPARE(m_bumps, 1);
    }

    // ---- Initial open ---------------------------------------------------------------------

    void initialOpen_data() {
        // A 0 or an empty text means that the route does not carry the value. Each row gives a
        // payment id, a code and a company, and the single lookup expected from them.
        QTest::addColumn<int>("paymentId");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("tenant");
        QTest::addColumn<QString>("lookupQuery");  // "" when the row was used without a lookup by code
        QTest::addColumn<QString>("snack");
        // The id wins over the code: AB4021 belongs to payment 90, yet payment 91 is opened.
        QTest::newRow("id before code") << 91 << "AB4021" << 0 << "payment_id=91"
                                        << "";
        // Blanks and letter case are ignored, so this matches AB4022 in the list, and the lookup
        // goes by the id of that row.
        QTest::newRow("code by case and blanks") << 0 << "  ab4022 " << 0 << "payment_id=91"
                                                 << "";
        // Without a matching row the lookup goes by the code itself, in capitals.
        QTest::newRow("code not in the list") << 0 << "zz77" << 0 << "codigo=ZZ77"
                                              << "";
        QTest::newRow("id not in the list") << 55 << "" << 0 << "payment_id=55"
                                            << "";
        // The row is in the list but already paid, so it is refused from the list alone and no
        // lookup is sent.
        QTest::newRow("id of a closed row") << 92 << "" << 0 << ""
                                            << "Este recebimento nao esta disponivel para confirmacao.";
        // The desk belongs to company 5. A route value of 1005 is accepted as the same one, while
        // 8 in the next row is refused before any request.
        QTest::newRow("tenant 1005 matches 5") << 91 << "" << 1005 << "payment_id=91"
                                               << "";
        QTest::newRow("foreign tenant")
            << 91 << "" << 8 << ""
            << QString::fromUtf8(
                   "Este QR PIX é de outra empresa (VK8). Não é possível abrir o pedido neste caixa.");
    }
    void initialOpen() {
        QFETCH(int, paymentId);
        QFETCH(QString, code);
        QFETCH(int, tenant);
        QFETCH(QString, lookupQuery);
        QFETCH(QString, snack);
        serveList();
        m_fx->server.on(
            "GET", test_caixa_recebimentos_tab_detail::kLookup, [](const test::RecordedRequest& r) {
                // A lookup by code has no id to repeat, so the answer uses 77 for it.
                const QString id = r.query.queryItemValue("payment_id");
                return test::FakeResponse::json(200, test_caixa_recebimentos_tab_detail::lookupJson(
                                                         id.isEmpty() ? 77 : id.toInt(), "4022"));
            });
        // The route's code in a buffer of its own, held twice here: whatever the tab takes of it,
        // it gives back exactly, once the tab is gone.
        const QString route = code.isEmpty() ? QString() : QString(code.constData(), code.size());
        // The second holder of the same text. Copies of a QString share their buffer, which is why
        // the holders can be counted at the end.
        const QString kept = route;
        {
            // Declared in a block of its own, so that the copy of the route's text in the inputs
            // is released before the holders are counted.
            CaixaRecebimentosTab::Inputs inputs;
            if (paymentId) inputs.initialPaymentId = paymentId;
            if (!code.isEmpty()) inputs.initialAuthCode = route;
            if (tenant) inputs.pixTenant = tenant;
            showTab(1366, inputs);
        }
        QVERIFY(waitIdle());
        QVERIFY(test::waitFor([&] { return m_handled == 1; }));
        QVERIFY(m_tab->controller().initialOpenHandled());
        const auto lookups = m_fx->server.requestsTo("GET", test_caixa_recebimentos_tab_detail::kLookup);
        if (lookupQuery.isEmpty()) {
            QCOMPARE(lookups.size(), 0);
        } else {
            QCOMPARE(lookups.size(), 1);
            // The whole query is compared, not one value of it, so an additional parameter would
            // also fail.
            QCOMPARE(lookups[0].query.toString(), lookupQuery);
            QCOMPARE(m_dialogLookups.size(), 1);  // cancelled: no payload scripted
        }
        if (!snack.isEmpty()) QVERIFY(m_snacks.contains(snack));
        // A later load does not open it again.
        m_tab->reload();
        QVERIFY(waitIdle());
        QCOMPARE(m_fx->server.requestsTo("GET", test_caixa_recebimentos_tab_detail::kLookup).size(),
                 lookups.size());
        // The reload above went through the same list again, and the initial open must neither be
        // repeated nor reported a second time.
        QCOMPARE(m_handled, 1);
        // Deleting the tab here also takes it out of its parent, so the host will not delete it
        // again in cleanup.
        delete m_tab;
        m_tab = nullptr;
        // Just route and kept may still hold the text. The wait allows for copies that are let go
        // a little later. An empty route has no buffer to count and is left out.
        if (!route.isEmpty()) QVERIFY(test::waitFor([&] { return test::textHolders(route) == 2; }));
        // The tab may trim and capitalise the code for its search, but the caller's text has to
        // stay as it was, blanks included.
        QCOMPARE(kept, code);
    }

    // An initial open belongs to the value of the route, not to the call. Setting the inputs again
    // opens something only when the payment asked for has changed.
    void newRouteValueOpensOnceMore() {
        serveList();
        m_fx->server.onJson("GET", test_caixa_recebimentos_tab_detail::kLookup, 200,
                            test_caixa_recebimentos_tab_detail::lookupJson(91, "4022"));
        CaixaRecebimentosTab::Inputs inputs;
        inputs.initialPaymentId = 91;
        showTab(1366, inputs);
        QVERIFY(waitIdle());
        QCOMPARE(m_dialogLookups.size(), 1);
        m_tab->setInputs(inputs);  // the same value again: nothing
        CaixaRecebimentosTab::Inputs tenantOnly = inputs;
        tenantOnly.pixTenant = 5;
        m_tab->setInputs(tenantOnly);  // a tenant change alone: nothing
        // Gives an unwanted open the chance to start before the count is taken.
        QTest::qWait(0);
        QVERIFY(waitIdle());
        QCOMPARE(m_dialogLookups.size(), 1);
        // Another payment id counts as a new request, which brings the second dialog and the
        // second report.
        inputs.initialPaymentId = 90;
        m_tab->setInputs(inputs);
        QVERIFY(test::waitFor([&] { return m_dialogLookups.size() == 2; }));
        QCOMPARE(m_handled, 2);
    }

    // ---- The whole road -------------------------------------------------------------------

    // "Abrir no Caixa" lands on the receivables tab with the sale's payment id; a partial
    // payment with a PDF proof is confirmed, the row turns partial, the summary follows, and the
    // details show the part with its proof, which opens in the program.
    void partialPaymentWithProofFromTheRoute() {
        using namespace test_caixa_recebimentos_tab_detail;
        // Makes the fake server remember. The confirmation sets this flag, and the list and the
        // details answer differently from then on, as a real one would after a payment.
        bool paid = false;
        m_rows = QJsonArray{row(91, "4022", "pendente", 300, true), row(92, "4023", "pago", 0, false)};
        m_fx->server.on("GET", kList, [this, &paid](const test::RecordedRequest&) {
            QJsonArray rows = m_rows;
            // The row after paying 100 of 300: 200 pending and still open for receiving.
            if (paid) rows[0] = row(91, "4022", "parcial", 200, true);
            return test::FakeResponse::json(200, itemsJson(rows));
        });
        m_fx->server.onJson("GET", kLookup, 200, lookupJson(91, "4022"));
        m_fx->server.on("POST", kConfirm, [&paid](const test::RecordedRequest&) {
            paid = true;
            return test::FakeResponse::json(200, R"({"status":"confirmed"})");
        });
        // Set by the upload. The details show the proof only afterwards, so finding its name in
        // the dialog proves that it was really sent.
        bool proofStored = false;
        m_fx->server.on(
            "GET", "/api/caixa/recebimentos/91/detalhes",
            [&paid, &proofStored](const test::RecordedRequest&) {
                if (!paid) return test::FakeResponse::json(200, R"({"partes":[]})");
                // Written with its leading comma, so that it can be added to the part or left out
                // without breaking the JSON.
                const QByteArray proof = proofStored ? R"(,"comprovante":{"name":"recibo.pdf"})" : "";
                return test::FakeResponse::json(
                    200,
                    QByteArray(
                        R"({"clientName":"Reciclagem Conceição","valorRecebido":100,"valorPendente":200,)"
                        R"("summary":[{"method":"PIX","count":1}],"partes":[{"parte":1,"method":"PIX",)"
                        R"("methodKey":"pix","value":100,"dateTime":"2026-01-15T10:00:00")") +
                        proof + "}]}");
            });
        m_fx->server.on("POST", "/api/orders/4022/attachments", [&proofStored](const test::RecordedRequest&) {
            proofStored = true;
            return test::FakeResponse::json(201, R"({"name":"recibo.pdf"})");
        });
        m_fx->server.on("GET", "/api/orders/4022/attachments/content", [](const test::RecordedRequest&) {
            return test::FakeResponse{200, QByteArray("%PDF-1.4\n%recibo\n"), "application/pdf"};
        });
        // The payment carries a PDF proof, which sets off the upload right after the confirmation.
        m_payload = partialPayload(100.0, true);
        // These parameters name the tab and the payment. Nothing is clicked to start the flow
        // below.
        CaixaRouteParams params;
        params.tab = QStringLiteral("recebimentos");
        params.paymentId = 91;
        CaixaScreenController::Services services;
        services.currentUser = [this] { return m_user; };
        services.paymentByCode = container();
        auto screen = std::make_unique<CaixaScreen>(*m_fx->dataSource, params, services);
        screen->resize(1366, 768);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        QVERIFY(screen->recebimentosTab());
        // Borrowed from the screen, so that the helpers work on it. The screen owns the tab and is
        // destroyed at the end of this function, which is why the member is cleared before that.
        m_tab = screen->recebimentosTab();
        // This question is the first thing to answer, since the route opened the payment and the
        // financial step was answered by the script.
        answerReceipt(QStringLiteral("Não"));
        QVERIFY(test::waitFor(
            [&] { return m_snacks.contains(QStringLiteral("Recebimento confirmado com sucesso")); }));
        // Waiting for idle alone could succeed before the reload begins. The new state of the
        // first row is therefore part of the condition.
        QVERIFY(test::waitFor([&] {
            return !m_tab->controller().loadInFlight() && !m_tab->controller().state().busy &&
                   m_tab->model()->rowCount() == 2 &&
                   m_tab->model()->recordAt(0).receivable.status == u"parcial";
        }));
        QVERIFY(proofStored);
        QCOMPARE(m_tab->model()->index(0, caixa_recebimentos::colStatus).data().toString(),
                 QStringLiteral("Parcial"));
        // 300 less the 100 received; the paid row adds nothing.
        QCOMPARE(m_tab->controller().state().pendingTotal, 200.0);
        // The route's payment counts as used, so the screen has no reason to open it again.
        QVERIFY(screen->controller().routeCodeConsumed());
        const auto confirms = m_fx->server.requestsTo("POST", kConfirm);
        QCOMPARE(confirms.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(confirms[0].body).object().value("payment_id").toInteger(), 91);
        test::grabToPng(screen.get(), QStringLiteral("caixa_recebimentos_screen"));

        clickTableButton(0, CaixaRecebimentoButtons::detalhes);
        CaixaRecebimentoDetalhesDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openDialog<CaixaRecebimentoDetalhesDialog>()) != nullptr; }));
        // The dialog opens before its data arrives, so the details are awaited before the labels
        // are looked for.
        QVERIFY(test::waitFor([&] { return dialog->controller().state().details.has_value(); }));
        QVERIFY(test::findByText<QLabel>(dialog, QString::fromUtf8("Pagamento 1 · PIX")));
        QVERIFY(test::findByName<QLabel>(dialog, "parteComprovanteNome"));
        test::click(test::findByName<QToolButton>(dialog, "parteVer"));
        PdfPreviewScreen* preview = nullptr;
        QVERIFY(test::waitFor([&] { return (preview = test::openDialog<PdfPreviewScreen>()) != nullptr; }));
        // The preview was opened from the details dialog, so it is closed first.
        preview->reject();
        dialog->reject();
        m_tab = nullptr;
    }

    // ---- Details --------------------------------------------------------------------------

    void details() {
        serveList();
        // Part 1 was received and has a proof; part 2 is merely expected and has neither a date
        // nor a proof. The account name has blanks around it, which must not show on screen.
        m_fx->server.onJson("GET", "/api/caixa/recebimentos/91/detalhes", 200, R"({
            "clientName":"Reciclagem Conceição","valorRecebido":179.5,"valorPendente":120.5,
            "summary":[{"method":"PIX","count":1}],
            "partes":[{"parte":1,"method":"PIX","methodKey":"pix","value":179.5,
                       "dateTime":"2026-01-12T09:05:00","accountName":" Maria ","note":"sinal",
                       "comprovante":{"name":"recibo.pdf","url":""}},
                      {"parte":2,"method":"Cartão","value":120.5,"dateTime":"","previsto":true}]})");
        // The content depends on the name asked for, so the dialog has to send the proof's own
        // name to get the PDF.
        m_fx->server.on("GET", "/api/orders/4022/attachments/content", [](const test::RecordedRequest& r) {
            if (r.query.queryItemValue("name") == u"recibo.pdf")
                return test::FakeResponse{200, QByteArray("%PDF-1.4\n%fake\n"), "application/pdf"};
            if (r.query.queryItemValue("name") == u"foto.png")
                return test::FakeResponse{200, test_caixa_recebimentos_tab_detail::pngBytes(), "image/png"};
            // The length is given because the bytes contain a zero, where a plain string would
            // end: 4 bytes before the word and 8 in it make 12.
            return test::FakeResponse{200, QByteArray("MZ\x90\x00programa", 12), "application/pdf"};
        });
        m_fx->server.onJson("POST", "/api/orders/4022/attachments", 201, R"({"name":"novo.png"})");
        m_fx->server.onJson("DELETE", "/api/orders/4022/attachments", 200, "{}");
        showTab();
        QVERIFY(waitIdle());
        clickTableButton(1, CaixaRecebimentoButtons::detalhes);
        CaixaRecebimentoDetalhesDialog* dialog = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (dialog = test::openDialog<CaixaRecebimentoDetalhesDialog>()) != nullptr; }));
        QVERIFY(test::waitFor([&] { return !dialog->controller().state().loading; }));
        QCOMPARE(dialog->windowTitle(), QString::fromUtf8("Detalhes — Venda 4022"));
        QVERIFY(test::findByText<QLabel>(dialog, QStringLiteral("1 pagamento com PIX")));
        // The two sums are the received and pending amounts of the answer, written with a decimal
        // comma.
        QVERIFY(
            test::findByText<QLabel>(dialog, QString::fromUtf8("Recebido: R$ 179,50 · Pendente: R$ 120,50")));
        QVERIFY(test::findByText<QLabel>(dialog, QStringLiteral("Recebido em: 12/01/2026 09:05")));
        QVERIFY(test::findByText<QLabel>(dialog, QStringLiteral("Enviado por: Maria")));
        QVERIFY(test::findByText<QLabel>(dialog, QStringLiteral("Obs.: sinal")));
        QVERIFY(
            test::findByText<QLabel>(dialog, QStringLiteral("Previsto (aguardando confirmacao no caixa)")));
        QVERIFY(test::findByText<QLabel>(dialog, QString::fromUtf8("Pagamento 2 · Cartão")));
        test::grabToPng(dialog, QStringLiteral("caixa_recebimento_detalhes"));

        // The PDF opens inside the app.
        test::click(test::findByName<QToolButton>(dialog, "parteVer"));
        PdfPreviewScreen* preview = nullptr;
        QVERIFY(test::waitFor([&] { return (preview = test::openDialog<PdfPreviewScreen>()) != nullptr; }));
        QCOMPARE(preview->title(), QStringLiteral("recibo.pdf"));
        preview->reject();

        // Attaching to part 2: an empty file is refused, a PNG is sent as such.
        m_picker.answers = {PickedFile{QStringLiteral("vazio.png"), QString(), QByteArray()},
                            test::FakeFilePicker::png(QStringLiteral("pix.PNG"))};
        QPushButton* attach = test::findByName<QPushButton>(dialog, "parteAnexar");
        test::click(attach);
        QVERIFY(test::waitFor([&] { return test::snackText(dialog) == u"Arquivo invalido ou vazio."; }));
        // The button is looked up again instead of being reused, since the dialog may have rebuilt
        // its parts in the meantime.
        test::click(test::findByName<QPushButton>(dialog, "parteAnexar"));
        QVERIFY(test::waitFor([&] { return test::snackText(dialog) == u"Comprovante anexado."; }));
        const auto uploads = m_fx->server.requestsTo("POST", "/api/orders/4022/attachments");
        // Two files were picked but one was sent, so the empty one was refused before any request.
        QCOMPARE(uploads.size(), 1);
        QString fields;
        QByteArray type;
        // Splits the form into its plain fields and its file: a part without a file name is a
        // field. The fields are joined in the order in which they came.
        for (const test::ReceivedPart& p : test::multipartParts(uploads[0])) {
            if (p.fileName.isEmpty())
                fields += p.name + QLatin1Char('=') + QString::fromUtf8(p.data) + QLatin1Char(';');
            else
                type = p.contentType;
        }
        // Compared as one text, so an additional field, a missing one or another order would fail.
        // The 2 shows that the file went to the part that had no proof yet.
        QCOMPARE(fields, QStringLiteral("tipo=pix;parte=2;metodo=transferencia;"));
        // The picked file ends in capital .PNG and must still be sent as a PNG picture.
        QCOMPARE(type, QByteArray("image/png"));

        // Delete asks first.
        test::click(test::findByName<QToolButton>(dialog, "parteExcluir"));
        // Nothing is deleted until this question is answered with its "Excluir" button.
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (question = test::openVarkenDialog(QStringLiteral("Excluir comprovante"))); }));
        QCOMPARE(question->messageLabel()->text(), QStringLiteral("Deseja remover este comprovante?"));
        test::click(question->actionButton(QStringLiteral("Excluir")));
        QVERIFY(test::waitFor([&] { return test::snackText(dialog) == u"Comprovante excluido."; }));
        const auto deletes = m_fx->server.requestsTo("DELETE", "/api/orders/4022/attachments");
        QCOMPARE(deletes.size(), 1);
        // The deletion names the file of part 1, not the one attached a moment ago.
        QCOMPARE(deletes[0].query.queryItemValue("name"), QStringLiteral("recibo.pdf"));
    }

    // Each row is the name of a stored proof and the notice expected on opening it; an empty
    // notice means that the picture viewer opens. The two missing files get the same 404 but
    // different sentences, so the ending of the name decides between the picture path and the PDF
    // path.
    void proofOpening_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("snack");
        QTest::newRow("picture in the viewer") << "foto.png"
                                               << "";
        QTest::newRow("not a real pdf") << "programa.pdf"
                                        << "Nao foi possivel abrir o arquivo.";
        QTest::newRow("missing picture") << "sumiu.jpg"
                                         << "Nao foi possivel carregar o comprovante.";
        QTest::newRow("missing pdf") << "sumiu.pdf"
                                     << "Nao foi possivel abrir o comprovante.";
    }
    void proofOpening() {
        QFETCH(QString, name);
        QFETCH(QString, snack);
        m_fx->server.on("GET", "/api/orders/4022/attachments/content", [](const test::RecordedRequest& r) {
            const QString n = r.query.queryItemValue("name");
            if (n == u"foto.png")
                return test::FakeResponse{200, test_caixa_recebimentos_tab_detail::pngBytes(), "image/png"};
            // Announced as a PDF by name and by content type, but the bytes do not begin like one.
            // The content has to decide, and the preview must not open.
            if (n == u"programa.pdf")
                return test::FakeResponse{200, QByteArray("MZ\x90\x00programa", 12), "application/pdf"};
            return test::FakeResponse::json(404, "{}");
        });
        m_fx->server.onJson(
            "GET", "/api/caixa/recebimentos/91/detalhes", 200,
            QStringLiteral(
                R"({"partes":[{"parte":1,"method":"PIX","value":10,"comprovante":{"name":"%1"}}]})")
                .arg(name)
                .toUtf8());
        m_host->resize(1366, 768);
        m_host->show();
        // The dialog is created directly, without a tab, because opening a proof needs just the
        // data source, the payment id and the sale number.
        auto* dialog =
            new CaixaRecebimentoDetalhesDialog(*m_fx->dataSource, 91, QStringLiteral("4022"), m_host.get());
        // Nobody here deletes the dialog, so closing it has to free it.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QVERIFY(test::waitFor([&] { return !dialog->controller().state().loading; }));
        test::click(test::findByName<QToolButton>(dialog, "parteVer"));
        if (snack.isEmpty()) {
            QDialog* viewer = nullptr;
            // The viewer is looked for as a child of the dialog and must be visible; finding the
            // object alone does not show that it opened.
            QVERIFY(test::waitFor([&] {
                return (viewer = dialog->findChild<QDialog*>(QStringLiteral("comprovanteImageViewer"))) &&
                       viewer->isVisible();
            }));
            QVERIFY(viewer->findChild<QLabel*>(QStringLiteral("attachmentImage")));
            test::grabToPng(viewer, QStringLiteral("caixa_recebimento_imagem"));
            viewer->reject();
        } else {
            QVERIFY(test::waitFor([&] { return test::snackText(dialog) == snack; }));
            // A refused or missing proof must leave no preview behind, not even an empty one.
            QVERIFY(!test::openDialog<PdfPreviewScreen>());
        }
        dialog->reject();
    }

    // A failed load leaves the dialog open with a sentence of its own, and the refresh button can
    // then recover within the same dialog.
    void detailsFailureIsWorded() {
        // The server sends a message of its own, yet the dialog is expected to show its fixed
        // sentence.
        m_fx->server.onJson("GET", "/api/caixa/recebimentos/91/detalhes", 500,
                            R"({"message":"erro interno"})");
        m_host->show();
        auto* dialog =
            new CaixaRecebimentoDetalhesDialog(*m_fx->dataSource, 91, QStringLiteral("4022"), m_host.get());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QVERIFY(test::waitFor([&] { return !dialog->controller().state().loading; }));
        QVERIFY(test::findByText<QLabel>(dialog, QStringLiteral("Nao foi possivel carregar os detalhes.")));
        // Registered again for the same path, so the next request succeeds, with a payment that
        // has no parts. Both the summary and the list then need their own words for nothing to
        // show.
        m_fx->server.onJson("GET", "/api/caixa/recebimentos/91/detalhes", 200, R"({"partes":[]})");
        test::click(test::findByName<QPushButton>(dialog, "detalhesAtualizar"));
        QVERIFY(test::waitFor([&] { return dialog->controller().state().details.has_value(); }));
        QVERIFY(
            test::findByText<QLabel>(dialog, QStringLiteral("Nenhuma forma de pagamento registrada ainda.")));
        QVERIFY(test::findByText<QLabel>(dialog, QStringLiteral("Nenhum pagamento registrado.")));
        // The width does not simply grow with the window: 719 gives 661 and 720 gives 640. The
        // pair fixes 720 as the first value that follows the other rule.
        QCOMPARE(CaixaRecebimentoDetalhesDialog::dialogWidth(719), 661);
        QCOMPARE(CaixaRecebimentoDetalhesDialog::dialogWidth(720), 640);
        dialog->reject();
    }
};

// Adds the class to the test runner. The moc output follows because the Q_OBJECT class is declared
// in a .cpp file, and its meta-object code has to be compiled along with it.
VK_TEST_CLASS(CaixaRecebimentosTabTest)

#include "test_caixa_recebimentos_tab.moc"
