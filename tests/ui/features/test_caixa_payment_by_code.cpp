/*
 * Drives the pay-by-code road of the cash desk end to end: a scanned or typed code is checked,
 * looked up, confirmed in a dialog, posted, then printed or previewed. The real data source talks
 * to a fake HTTP server and a printer sink, while the injected container replaces user,
 * configuration, snacks and, on request, the financial dialog. Roads run as coroutines kept in a
 * list; a test starts one, clicks through its dialogs and pumps the event loop on a fake clock
 * until the result arrives. Shared traces record the order of effects, and session-wide memories
 * are emptied before each test.
 */
#include "core/config/local_app_config_store.h"
#include "core/http/http_error.h"
#include "core/routing/route_location.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "domain/errors/api_error.h"
#include "presentation/features/caixa/view/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/view/caixa_payment_by_code.h"
#include "presentation/features/caixa/widgets/caixa_payment_notices.h"
#include "presentation/features/caixa/widgets/cupom_scan_to_caixa_dialog.h"
#include "presentation/features/orders/widgets/galeria_item_pedido_dialog.h"
#include "presentation/features/orders/widgets/item_pedido_galeria.h"
#include "presentation/features/orders/widgets/pedido_imagens_remotas.h"
#include "presentation/widgets/coupon_receipt_preview_screen.h"
#include "presentation/widgets/coupon_receipt_preview_widget.h"
#include "services/cupom/cupom_service.h"
#include "support/async.h"
#include "support/closed_address.h"
#include "support/data_source_fixture.h"
#include "support/escpos_reader.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/printer_sink.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/features/recording_navigator.h"
#include "ui/features/visible_widget_lookups.h"
#include "utils/auth_preferences.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/cupom_wedge_detector.h"
#include "utils/pix_emv_payload.h"
#include "utils/pix_txid.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrl>
#include <QUrlQuery>

#include <list>
#include <memory>
#include <optional>

using namespace vk;

namespace test_caixa_payment_by_code_detail {

using test::showsLabel;
using test::visibleButton;

using R = CaixaPaymentByCodeResult;

// The three server paths the road itself uses. The tests count requests per path, so a refusal can
// be shown to have stopped before the confirmation was posted.
const QString kLookup = QStringLiteral("/api/caixa/payment-by-code");
const QString kConfirm = QStringLiteral("/api/caixa/confirm-payment");
const QString kStatus = QStringLiteral("/api/caixa/session/status");

// The number fills the order number, the authCode and, without quotes, paymentId, so it must be
// all digits. The line item agrees with the order value: 10 x 100 = 1000. Extra is spliced in as
// further top-level fields and must not start with a comma: passing "blocked":true ends the object
// with ...}],"blocked":true}. Both values go into one arg call, so a percent marker inside them is
// not expanded again.
QByteArray purchaseJson(const QString& number, const QString& extra = QString()) {
    return QStringLiteral(
               R"({"kind":"compra","number":"%1","name":"João Sucatas","paymentId":%1,)"
               R"("valorOriginal":1000,"valorFinal":1000,"value":1000,"status":"pendente",)"
               R"("authCode":"AB%1","items":[{"material":"Cobre misto","quantity":10,"unitPrice":100,)"
               R"("total":1000}]%2})")
        .arg(number, extra.isEmpty() ? QString() : QStringLiteral(",") + extra)
        .toUtf8();
}

// The ids come back in the addresses the sale tests expect: 90 in /recebimentos/90/detalhes and 12
// in /clients/12/credito. The pending value of 300 decides whether a payment settles the sale, so
// payloads of 300 and 100 take different branches.
QByteArray saleJson(const QString& number) {
    return QStringLiteral(R"({"kind":"venda","number":"%1","name":"Reciclagem Conceição","paymentId":90,)"
                          R"("valorOriginal":300,"valorFinal":300,"valorPendente":300,"status":"pendente",)"
                          R"("clienteId":12,"clientAccount":{"clienteId":12}})")
        .arg(number)
        .toUtf8();
}

// Where every step of the road left a trace, in the order they happened.
struct Trace {
    // Events mixes dialogs, snacks, cache marks and refreshes in one sequence; snacks holds the
    // messages alone. The snack stub writes to both, so a test can check the order or just the
    // texts.
    QStringList events;
    QStringList snacks;
};

// A Qt message handler is a plain function pointer and cannot carry state, so the captured lines
// live in a function-local static. It outlasts a test, which is why init clears it.
QStringList& logLines() {
    static QStringList lines;
    return lines;
}

// Lines that isQtOwnLine claims are dropped, the others are kept without their level. Nothing is
// passed on to the previous handler, so messages logged during a test do not reach the usual
// output.
void captureLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (vk::test::isQtOwnLine(context)) return;
    logLines() << message;
}

// Code, options and the result slot are taken by value because the coroutine goes on after its
// caller has returned, and reference parameters would dangle. The slot stays empty until the road
// has ended, so has_value() doubles as the "finished" signal. A road that throws leaves it empty.
QCoro::Task<void> runInto(QWidget* context, QString code, CaixaPaymentByCodeOptions options,
                          std::shared_ptr<std::optional<R>> out) {
    *out = co_await openCaixaPaymentByCode(context, std::move(code), std::move(options));
}

}  // namespace test_caixa_payment_by_code_detail

// Qt Test runs init and cleanup around every test function and every data row, so each row gets
// its own clock, server, printer sink and host window. State that lives outside this object, such
// as the confirmed codes and the tenant, has to be reset there by hand.
class CaixaPaymentByCodeTest : public QObject {
    Q_OBJECT

    using R = CaixaPaymentByCodeResult;

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::PrinterSink> m_printer;
    std::unique_ptr<QWidget> m_host;
    std::shared_ptr<test_caixa_payment_by_code_detail::Trace> m_trace;
    // Owns the running coroutines for the length of a test. Cleanup empties it while the host
    // window, the data source and the clock still exist, since the roads use them.
    std::list<QCoro::Task<void>> m_running;
    // The container reads the user through this at the moment of the call, so changes made after
    // container() still count. An empty optional stands for nobody signed in.
    std::optional<UserAccount> m_user;
    bool m_cashActive = true;
    // The financial dialog's answer when it is scripted; none opens the real dialog.
    std::optional<std::optional<CaixaFinancialConfirmPayload>> m_scripted;
    // Both lists are filled by the scripted dialog alone. With m_scripted unset the real dialog
    // opens and they stay empty, so calling first() on them is valid only in scripted tests that
    // reached the dialog.
    QList<CashPaymentLookup> m_dialogLookups;
    QList<CaixaFinancialDialogArgs> m_dialogArgs;
    // Kept so that cleanup can put back the handler that was active before init installed
    // captureLog.
    QtMessageHandler m_previousHandler = nullptr;

    // Replaces the whole config file in the fixture's home, so settings from an earlier call are
    // gone unless they are written again. A failing QVERIFY here leaves just this helper: the
    // failure is recorded, but the calling test carries on.
    void writeConfig(const QByteArray& json) {
        QDir().mkpath(m_fx->home.file(QStringLiteral(".varkendal")));
        QFile file(m_fx->home.file(QStringLiteral(".varkendal/config.json")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        file.close();
        // The resets follow the close, so a store that loads again finds the complete new file
        // rather than values read before it.
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
        AuthPreferences::resetForTests();
        CouponPreferences::resetForTests();
        CompanyPreferences::resetForTests();
    }
    // Points receipt printing at a port on this machine. The port is written as a JSON string, not
    // as a number. Init calls it with the sink's port; a test may call it again to redirect the
    // printer.
    void printerAt(quint16 port) {
        writeConfig(QStringLiteral(R"({"coupon_escpos_host":"127.0.0.1","coupon_escpos_port":"%1"})")
                        .arg(port)
                        .toUtf8());
        // Signing in comes last because writeConfig has just replaced the file and reset
        // AuthPreferences.
        m_fx->signIn();
    }

    // Builds the services the road needs: the real data source on the fake server, and recording
    // stubs for what would touch the rest of the program. The trace is captured by shared pointer,
    // so callbacks may still write to it late. Whether the dialog is scripted is decided here, so
    // m_scripted must be set before this is called.
    std::shared_ptr<CaixaPaymentByCodeContainer> container() {
        auto c = std::make_shared<CaixaPaymentByCodeContainer>();
        auto trace = m_trace;
        c->currentUser = [this] { return m_user; };
        c->dataSource = m_fx->dataSource.get();
        // Stands for the local configuration read. It makes no request, so of the three reads at
        // the start the server sees two.
        c->loadCashConfig = [this]() -> QCoro::Task<CashLocalConfig> {
            CashLocalConfig config;
            config.active = m_cashActive;
            co_return config;
        };
        c->ensureTenantLoaded = []() -> QCoro::Task<void> { co_return; };
        // Reads the tenant when asked, so a test can change it with setTenantForTests up to the
        // moment the road checks it.
        c->localTenant = [] { return PixTxidCache::tenant(); };
        c->invalidateOrderPaidCache = [trace](std::optional<QString> number) {
            // A call without a number is recorded as "paidCache:*", which keeps it apart from a
            // call for one order, such as "paidCache:777".
            trace->events << QStringLiteral("paidCache:") + number.value_or(QStringLiteral("*"));
        };
        c->bumpRefresh = [trace] { trace->events << QStringLiteral("refresh"); };
        // Records the message instead of showing it. No SnackBar widget appears for the road's own
        // messages; tests that look at SnackBar::current exercise functions that do not go through
        // this container.
        c->snack = [trace](QWidget*, const QString& message) {
            trace->snacks << message;
            trace->events << QStringLiteral("snack:") + message;
        };
        // Without a script showFinancialDialog keeps its default and the real dialog opens, which
        // the test then has to find and click.
        if (m_scripted) {
            c->showFinancialDialog = [this, trace](QWidget*, CashPaymentLookup lookup,
                                                   CaixaFinancialDialogArgs args)
                -> QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> {
                trace->events << QStringLiteral("dialog:") + lookup.number;
                m_dialogLookups << lookup;
                m_dialogArgs << args;
                // The inner optional is the answer: a payload means the cashier confirmed, an
                // empty one means the dialog was cancelled. The outer one must still be set at
                // this point.
                co_return *m_scripted;
            };
        }
        return c;
    }

    // Starts the road and returns while it is still waiting, so that the test can answer its
    // dialogs. A default container is supplied when the options name neither a ref nor a
    // container; a test with its own callbacks sets options.container itself.
    std::shared_ptr<std::optional<R>> start(const QString& code, CaixaPaymentByCodeOptions options = {}) {
        if (!options.ref && !options.container) options.container = container();
        auto out = std::make_shared<std::optional<R>>();
        // A QCoro task begins at once, so by the time this returns the road has run to its first
        // real wait, and its early steps may already be in the trace.
        m_running.push_back(
            test_caixa_payment_by_code_detail::runInto(m_host.get(), code, std::move(options), out));
        return out;
    }
    // For roads that end without a click. If the road never ends, the wait runs out and an empty
    // optional comes back, so the comparison in the test fails instead of hanging.
    std::optional<R> run(const QString& code, CaixaPaymentByCodeOptions options = {}) {
        auto out = start(code, std::move(options));
        waitFor([&] { return out->has_value(); });
        return *out;
    }
    // Loopback answers take real time while the road's own waits run on the fake clock: the
    // clock moves a little per turn of the event loop, so no client deadline passes first.
    bool waitFor(const std::function<bool()>& reached, int turns = 4000) {
        // The default of 4000 turns moves the clock by up to 8000 ms and sleeps for at least 4 s
        // of real time. The condition is checked before each turn, so one that already holds costs
        // nothing. It is evaluated once more after the loop, so it must give the same answer when
        // asked again.
        for (int i = 0; i < turns && !reached(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            // processEvents does not deliver deferred deletions, so they are sent explicitly.
            // Without this, widgets closed with deleteLater would linger and the lookups for open
            // dialogs could meet them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qSleep(1);
            m_clock->advance(2);
        }
        return reached();
    }

    // Several notices of the road share the VarkenDialog class and can follow one another, so the
    // title tells which one has arrived. Returns null if it has not come in time.
    VarkenDialog* waitVarken(const QString& title) {
        VarkenDialog* found = nullptr;
        waitFor([&] {
            found = test::openDialog<VarkenDialog>();
            return found && found->titleLabel()->text() == title;
        });
        // The title is compared again because the wait may have run out with a different dialog
        // open, and returning that one would let a test click the wrong notice.
        return found && found->titleLabel()->text() == title ? found : nullptr;
    }
    // Waits for the real financial dialog, which opens only when m_scripted is unset. Null means
    // it did not appear in time.
    CaixaFinancialConfirmationDialog* waitFinancialDialog() {
        CaixaFinancialConfirmationDialog* dialog = nullptr;
        waitFor([&] { return (dialog = test::openDialog<CaixaFinancialConfirmationDialog>()) != nullptr; });
        return dialog;
    }
    // Answers the question that follows a successful confirmation. Label is the button to press:
    // "Não", "Imprimir" or "Visualizar". When a check fails here the caller continues, so a later
    // failure in the test may be just a consequence.
    void answerReceipt(const QString& label) {
        VarkenDialog* question = waitVarken(QStringLiteral("Imprimir cupom"));
        QVERIFY(question);
        // The marker puts the moment of the question into the same sequence as the road's own
        // events, so a test can show what ran before the answer and what after it.
        m_trace->events << QStringLiteral("receiptQuestion");
        QCOMPARE(question->messageLabel()->text(),
                 QStringLiteral("Pagamento confirmado. Deseja imprimir o cupom do pedido?"));
        test::click(question->actionButton(label));
    }
    int requestsTo(const QString& method, const QString& path) const {
        return static_cast<int>(m_fx->server.requestsTo(method, path).size());
    }
    // Counts by path prefix and for any method, so it covers the session status and the lookup as
    // well as the confirmation.
    int caixaRequests() const {
        int n = 0;
        for (const auto& r : m_fx->server.requests)
            if (r.path.startsWith(QLatin1String("/api/caixa/"))) ++n;
        return n;
    }
    void shot(QWidget* widget, const QString& name) {
        vk::test::grabToPng(widget, QStringLiteral("caixa_payment_") + name);
    }

    // The purchase as the dialog confirms it: one PIX part of the full value.
    static CaixaFinancialConfirmPayload purchasePayload(double value = 1000) {
        CaixaFinancialConfirmPayload p;
        // The default of 1000 equals valorFinal in purchaseJson, so the purchase is paid in full
        // by a single part.
        p.paymentParts = {CashConfirmationPart{QStringLiteral("pix"), value, {}, {}, {}}};
        p.dataPagamento = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
        return p;
    }

  private Q_SLOTS:
    // The order matters: the printer configuration needs the fixture's home and the sink's port,
    // and signing in needs the written configuration. The defaults set here are a master user, an
    // active desk, an open session and a confirmation that succeeds; a test changes just what it
    // is about.
    void init() {
        using namespace test_caixa_payment_by_code_detail;
        // Created before the fixture, so time read during the set-up already starts at 09:30 on 10
        // March 2026, the same moment the payloads carry.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        CompanyPreferences::setBaseUrlForTests(test::closedAddress());
        m_printer = std::make_unique<test::PrinterSink>();
        printerAt(m_printer->port());
        m_trace = std::make_shared<Trace>();
        m_user = UserAccount{};
        m_user->id = 7;
        m_user->usuarioLogin = QStringLiteral("ana");
        m_user->nomeCompleto = QStringLiteral("Ana Souza");
        // Full rights by default, so that the permission check lets the road through;
        // refusedBeforeAnyRequest takes both the flag and the privilege away.
        m_user->isMaster = true;
        m_user->privilegio = QStringLiteral("master");
        m_cashActive = true;
        m_scripted.reset();
        m_dialogLookups.clear();
        m_dialogArgs.clear();
        // These memories last for the whole process. Left filled, a number confirmed by one test
        // would be answered as already paid in the next, without any request.
        caixaPaymentConfirmedCodesThisSession().clear();
        caixaPaymentConfirmedByThisSession().clear();
        // The desk belongs to tenant 5, so a code like VK5P4003 is accepted and VK7P4000 is
        // refused.
        PixTxidCache::setTenantForTests(5);
        CupomWedgeDetector::resetForTests();
        // Default answers for the session, the confirmation and the client calls. A test that
        // registers the same method and path again replaces them. The lookup has no default: each
        // test that gets that far supplies its own.
        m_fx->server.onJson("GET", kStatus, 200, R"({"hasOpenSession":true,"status":"aberto"})");
        m_fx->server.onJson("POST", kConfirm, 200,
                            R"({"status":"confirmed","creditoConcessaoMovimentoId":55})");
        m_fx->server.onJson("POST", "/api/clients/*", 200, R"({})");
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
        // The dialogs open over this window, and focus and screenshots depend on it being on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        // Clearing and capturing come last, so lines logged during the set-up do not end up in the
        // captured list.
        test_caixa_payment_by_code_detail::logLines().clear();
        m_previousHandler = qInstallMessageHandler(captureLog);
    }
    // Takes things down in reverse order of need: dialogs first, then the roads that waited on
    // them, then the window, the printer, the server and finally the clock that drove the waits.
    void cleanup() {
        qInstallMessageHandler(m_previousHandler);
        // Rejecting one dialog may bring another forward, so the list of top-level windows is
        // asked for anew in each of five rounds.
        for (int round = 0; round < 5; ++round)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        // The condition is never true, so this always runs 300 turns, which is 600 ms on the
        // clock. That gives roads released by the rejected dialogs time to finish before their
        // tasks are dropped.
        waitFor([] { return false; }, 300);
        m_running.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_host.reset();
        CompanyPreferences::setBaseUrlForTests(QString());
        m_printer.reset();
        m_fx.reset();
        m_clock.reset();
        PixTxidCache::resetForTests();
        CupomWedgeDetector::resetForTests();
    }

    // Refusals that never reach the server.
    void refusedBeforeAnyRequest_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("rights");
        // The numeric columns use marker values: a localTenant of 0 means the desk knows no
        // tenant, and an expectedTenant of 0 means the option is not set at all. An expectedTenant
        // of -1 is passed on as it is.
        QTest::addColumn<int>("localTenant");
        QTest::addColumn<int>("expectedTenant");
        // The expected result travels as an int, so the test data needs no meta type for the enum;
        // the test casts it back.
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        // A well-formed PIX payload whose txid, ABC123, names neither a tenant nor an order. It
        // shows that a valid QR is still refused when it cannot be tied to an order.
        const QString foreignPix = buildPixEmvPayload(QStringLiteral("12345678909"), QStringLiteral("Fulano"),
                                                      10.0, QStringLiteral("CPF"), QStringLiteral("ABC123"));
        QTest::newRow("no rights") << "4000" << false << 5 << 0 << int(R::noPermission)
                                   << "Sem permissão para abrir o caixa.";
        // The code doubles as a marker that makes the test remove the user. Since this text is no
        // order number and the result is still noPermission, rights are checked before the code is
        // judged.
        QTest::newRow("signed out") << "signed out" << false << 5 << 0 << int(R::noPermission)
                                    << "Sem permissão para abrir o caixa.";
        // A blank code ends quietly: the empty message column means that no snack is shown at all.
        QTest::newRow("blank") << "   " << true << 5 << 0 << int(R::invalidCode) << "";
        QTest::newRow("foreign PIX")
            << foreignPix << true << 5 << 0 << int(R::invalidCode)
            << "QR PIX sem identificação Varkendal do pedido. Use o número do pedido ou o "
               "QR do cupom Varkendal.";
        // VK7P4000 reads as tenant 7, order 4000. The desk is tenant 5, so the road is blocked and
        // the message names VK7.
        QTest::newRow("another company's txid")
            << "VK7P4000" << true << 5 << 0 << int(R::blocked)
            << "Este QR PIX é de outra empresa (VK7). Não é possível abrir o pedido neste caixa.";
        // The code is a plain number and says nothing about a company; the mismatch comes from the
        // tenant handed over in the options, 2005 against 5.
        QTest::newRow("route tenant of another company")
            << "4000" << true << 5 << 2005 << int(R::blocked)
            << "Este QR PIX é de outra empresa (VK2005). Não é possível abrir o pedido neste caixa.";
        // With -1 there is no tenant to name, so the message leaves out the number in brackets but
        // still blocks the road.
        QTest::newRow("route tenant that cannot be read")
            << "42" << true << 5 << -1 << int(R::blocked)
            << "Este QR PIX é de outra empresa. Não é possível abrir o pedido neste caixa.";
        // A desk without a tenant cannot prove that a tenant code is its own, so even VK5 is
        // refused rather than let through.
        QTest::newRow("desk without a tenant")
            << "VK5P4000" << true << 0 << 0 << int(R::blocked)
            << "Este QR PIX é de outra empresa (VK5). Não é possível abrir o pedido neste caixa.";
    }
    void refusedBeforeAnyRequest() {
        QFETCH(QString, code);
        QFETCH(bool, rights);
        QFETCH(int, localTenant);
        QFETCH(int, expectedTenant);
        QFETCH(int, result);
        QFETCH(QString, message);
        // Both the master flag and the privilege have to change, because init grants rights
        // through each of them.
        if (!rights) {
            m_user->isMaster = false;
            m_user->privilegio = QStringLiteral("balanceiro");
        }
        if (code == QLatin1String("signed out")) m_user.reset();
        // Zero becomes an empty optional, so "no tenant" is tested as a missing value and not as a
        // tenant numbered 0.
        PixTxidCache::setTenantForTests(localTenant > 0 ? std::optional<int>(localTenant) : std::nullopt);
        CaixaPaymentByCodeOptions options;
        if (expectedTenant != 0) options.expectedPixTenant = expectedTenant;
        QCOMPARE(run(code, std::move(options)), std::optional<R>(static_cast<R>(result)));
        QCOMPARE(m_trace->snacks, message.isEmpty() ? QStringList() : QStringList{message});
        // Not even the session status was asked for, so these checks all come before the three
        // reads.
        QCOMPARE(caixaRequests(), 0);
    }

    // Calls the function directly, since start() would fill in a container. With neither a ref nor
    // a container the mistake surfaces as a logic_error instead of a result the caller might
    // overlook.
    void withoutServicesItFails() {
        QVERIFY_THROWS_EXCEPTION(std::logic_error, test::await(openCaixaPaymentByCode(m_host.get(), "4000")));
    }

    // What the lookup answers ends the road before the dialog.
    void endedByTheLookup_data() {
        QTest::addColumn<bool>("active");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        // The lookup itself succeeds here; the local switch ends the road all the same.
        QTest::newRow("desk switched off")
            << false << 200 << test_caixa_payment_by_code_detail::purchaseJson("4000")
            << int(R::caixaInactive) << "Caixa está desativado nas configurações";
        // For a 404 the server's own text "x" is replaced by a fixed message, while the 400 in the
        // next row keeps the server's text. Both count as notFound.
        QTest::newRow("404") << true << 404 << QByteArray(R"({"message":"x"})") << int(R::notFound)
                             << "Código não encontrado";
        QTest::newRow("server message") << true << 400 << QByteArray(R"({"message":"Pedido cancelado"})")
                                        << int(R::notFound) << "Pedido cancelado";
    }
    void endedByTheLookup() {
        QFETCH(bool, active);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, result);
        QFETCH(QString, message);
        m_cashActive = active;
        m_fx->server.onJson("GET", test_caixa_payment_by_code_detail::kLookup, status, body);
        QCOMPARE(run(QStringLiteral("4000")), std::optional<R>(static_cast<R>(result)));
        QCOMPARE(m_trace->snacks, QStringList{message});
        // The three reads were made; nothing else.
        QCOMPARE(requestsTo("GET", test_caixa_payment_by_code_detail::kLookup), 1);
        // The status is asked for once even when the desk is switched off or the lookup fails,
        // because the reads start together. The third read is the local configuration, which sends
        // no request.
        QCOMPARE(requestsTo("GET", test_caixa_payment_by_code_detail::kStatus), 1);
        QCOMPARE(requestsTo("POST", test_caixa_payment_by_code_detail::kConfirm), 0);
    }

    void lookupRefusedConnectionIsNotFound() {
        // The connection is dropped without an answer, so the client sees a network failure and
        // not an HTTP status.
        m_fx->server.on("GET", test_caixa_payment_by_code_detail::kLookup, [](const test::RecordedRequest&) {
            test::FakeResponse r;
            r.dropConnection = true;
            return r;
        });
        QCOMPARE(run(QStringLiteral("4000")), std::optional<R>(R::notFound));
        // Retried 450 ms later on the clock, then the connection message.
        QVERIFY(requestsTo("GET", test_caixa_payment_by_code_detail::kLookup) >= 2);
        // However often the lookup is retried, the cashier gets a single message. Its wording is
        // left open here.
        QCOMPARE(m_trace->snacks.size(), 1);
        QVERIFY(!m_trace->snacks.first().isEmpty());
    }

    // An already paid lookup: its dialog names who finished it and who received it.
    void alreadyPaidLookup() {
        m_fx->server.onJson("GET", test_caixa_payment_by_code_detail::kLookup, 200,
                            test_caixa_payment_by_code_detail::purchaseJson(
                                "4000", R"("alreadyPaid":true,"blockedMessage":"Pago antes",)"
                                        R"("confirmedByFirstName":"Ana","confirmedByLastName":"Souza")"));
        // Uses start() and not run(), because the road stays in the notice until it is
        // acknowledged and run() would wait in vain.
        auto out = start(QStringLiteral("4000"));
        VarkenDialog* dialog = waitVarken(QStringLiteral("Pagamento já realizado"));
        QVERIFY(dialog);
        QCOMPARE(dialog->chipLabel()->text(), QStringLiteral("Pedido 4000"));
        QVERIFY(!dialog->messageLabel());  // the confirmer is known
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(dialog, QStringLiteral("Finalizado por")));
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(dialog, QStringLiteral("Ana Souza")));
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(dialog, QStringLiteral("Beneficiário")));
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(dialog, QStringLiteral("João Sucatas")));
        (void)QTest::qWaitForWindowExposed(dialog);
        shot(dialog, QStringLiteral("already_paid"));
        test::click(dialog->actionButton(QStringLiteral("Entendi")));
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::alreadyPaid));
        QCOMPARE(requestsTo("POST", test_caixa_payment_by_code_detail::kConfirm), 0);
    }

    // A blocked order takes the same notice and result as a paid one. No confirmer is given, so,
    // unlike in alreadyPaidLookup, the message label exists and carries blockedMessage, and the
    // confirmer is shown as unidentified.
    void blockedLookupIsAlreadyPaid() {
        m_fx->server.onJson(
            "GET", test_caixa_payment_by_code_detail::kLookup, 200,
            test_caixa_payment_by_code_detail::purchaseJson(
                "4000", R"("blocked":true,"blockedMessage":"Pedido bloqueado pelo gerente")"));
        auto out = start(QStringLiteral("4000"));
        VarkenDialog* dialog = waitVarken(QStringLiteral("Pagamento já realizado"));
        QVERIFY(dialog);
        QCOMPARE(dialog->messageLabel()->text(), QStringLiteral("Pedido bloqueado pelo gerente"));
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(dialog,
                                                              QStringLiteral("Usuário não identificado")));
        test::click(dialog->actionButton(QStringLiteral("Entendi")));
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::alreadyPaid));
    }

    // A purchase priced off the table is announced first; the road then goes on.
    void priceDivergenceBeforeTheDialog() {
        // The outer optional is set and the inner one is empty: the scripted dialog is reached and
        // answers as cancelled, which ends the road right after the step under test.
        m_scripted = std::optional<CaixaFinancialConfirmPayload>();
        // Three items cover three cases: a diverging one with both prices, one that does not
        // diverge, and one with the snake_case flag, a blank name and its price as the text "3,5".
        // Two cards are expected from them.
        m_fx->server.onJson(
            "GET", test_caixa_payment_by_code_detail::kLookup, 200,
            R"({"kind":"compra","number":"4000","tabelaPrecosNome":"Varejo","items":[)"
            R"({"material":"Cobre","precoDiverge":true,"precoVigente":42,"precoInserido":45},)"
            R"({"material":"Latão","precoDiverge":false},{"material":" ","preco_diverge":true,"unitPrice":"3,5"}]})");
        auto out = start(QStringLiteral("4000"));
        VarkenDialog* notice = waitVarken(QStringLiteral("Preços divergem do vigente"));
        QVERIFY(notice);
        QVERIFY(m_trace->events.isEmpty());  // the financial dialog waits
        QCOMPARE(notice->messageLabel()->text(),
                 QStringLiteral(
                     "Há materiais com preço diferente do vigente da tabela \"Varejo\". O pagamento usa o "
                     "valor do pedido (fotografia). Confira em Ver materiais antes de pagar."));
        const auto cards = notice->findChildren<QWidget*>(QStringLiteral("divergenceCard"));
        QCOMPARE(cards.size(), 2);
        // The blank material name falls back to "Item". That item has no precoInserido, so its
        // order price comes from unitPrice, where "3,5" is read with a decimal comma and shown as
        // R$ 3,50.
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(notice, QStringLiteral("Item")));
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(notice, QStringLiteral("No pedido: R$ 3,50")));
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(notice, QStringLiteral("Vigente: R$ 42,00")));
        (void)QTest::qWaitForWindowExposed(notice);
        shot(notice, QStringLiteral("price_divergence"));
        test::click(notice->actionButton(QStringLiteral("Entendi")));
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::cancelled));
        // The dialog event appears only after the notice was acknowledged, and the cancelled
        // dialog leaves its one message.
        QCOMPARE(m_trace->events, (QStringList{"dialog:4000", "snack:Confirmação cancelada."}));
    }

    void priceDivergenceCards_data() {
        QTest::addColumn<int>("diverging");
        QTest::addColumn<bool>("orderFlag");
        QTest::addColumn<int>("cards");
        QTest::addColumn<QString>("last");
        // The order says that prices diverge but no item does, so there is no card to draw and a
        // hint sends the reader to the materials instead.
        QTest::newRow("only the order's flag")
            << 0 << true << 0 << "Abra Ver materiais para conferir os preços.";
        QTest::newRow("eight") << 8 << false << 8 << "";
        // At most eight cards are drawn. With nine diverging items eight are shown and 9 - 8 = 1
        // is counted in the closing line; with exactly eight there is no such line.
        QTest::newRow("nine") << 9 << false << 8 << "… e mais 1 item(ns)";
    }
    void priceDivergenceCards() {
        QFETCH(int, diverging);
        QFETCH(bool, orderFlag);
        QFETCH(int, cards);
        QFETCH(QString, last);
        QVariantList items;
        for (int i = 0; i < diverging; ++i)
            items << QVariantMap{{"material", QStringLiteral("M%1").arg(i)}, {"precoDiverge", true}};
        const QVariantMap payment{
            {"items", items}, {"precosDivergemTabela", orderFlag}, {"orderNumber", "12"}};
        QVERIFY(caixaPaymentHasPriceDivergence(payment));
        // Opens the notice directly, without the road, so no lookup or container is involved. The
        // task is kept in the list because the notice stays open while the test inspects it.
        m_running.push_back(showCaixaPriceDivergenceDialog(m_host.get(), payment));
        VarkenDialog* notice = waitVarken(QStringLiteral("Preços divergem do vigente"));
        QVERIFY(notice);
        QCOMPARE(notice->chipLabel()->text(), QStringLiteral("Pedido 12"));
        QCOMPARE(notice->findChildren<QWidget*>(QStringLiteral("divergenceCard")).size(), cards);
        QLabel* more = notice->findChild<QLabel*>(QStringLiteral("divergenceMore"));
        QLabel* hint = notice->findChild<QLabel*>(QStringLiteral("divergenceHint"));
        // Either label may be missing. The "more" line is taken first, then the hint, and an empty
        // text means that neither was drawn, as in the row with eight items.
        const QString shown = more ? more->text() : hint ? hint->text() : QString();
        QCOMPARE(shown, last);
        // The payment names no price table, so the message uses "Padrão".
        QCOMPARE(notice->messageLabel()->text().contains(QStringLiteral("\"Padrão\"")), true);
        test::click(notice->actionButton(QStringLiteral("Entendi")));
        // The flag being present is not enough: a value of false must not announce a divergence.
        QVERIFY(!caixaPaymentHasPriceDivergence(
            QVariantMap{{"items", QVariantList{QVariantMap{{"precoDiverge", false}}}}}));
    }

    void confirmerAndBeneficiary_data() {
        QTest::addColumn<QVariantMap>("info");
        QTest::addColumn<QString>("confirmer");
        QTest::addColumn<QString>("beneficiary");
        // First and last name are trimmed and joined, and they win over confirmedBy, whose "x"
        // must not show up.
        QTest::newRow("first and last name") << QVariantMap{{"confirmedByFirstName", " Ana "},
                                                            {"confirmedByLastName", "Souza"},
                                                            {"confirmedBy", "x"}}
                                             << "Ana Souza"
                                             << "";
        // The text "NULL" counts as no name in either letter case, so the search moves on from
        // paidBy to usuario.
        QTest::newRow("null names skipped") << QVariantMap{{"paidBy", "NULL"}, {"usuario", "Rui"}} << "Rui"
                                            << "";
        // The PIX name keys come before the plain name, and "null" in nome_pix is skipped in
        // favour of nomePix. The value in name is not reached.
        QTest::newRow("beneficiary key")
            << QVariantMap{{"confirmedBy", "Rui"}, {"nome_pix", "null"}, {"nomePix", "Maria"}, {"name", "Zé"}}
            << "Rui"
            << "Maria";
        // After trimming and ignoring case, the counterpart equals the confirmer. It is then left
        // out, since the notice would otherwise show one person in both roles.
        QTest::newRow("counterpart is the confirmer")
            << QVariantMap{{"confirmedBy", "Rui"}, {"name", " rui "}} << "Rui"
            << "";
        QTest::newRow("counterpart") << QVariantMap{{"name", "Zé"}} << ""
                                     << "Zé";
    }
    void confirmerAndBeneficiary() {
        QFETCH(QVariantMap, info);
        QFETCH(QString, confirmer);
        QTEST(caixa_notices::resolveConfirmedByName(info), "confirmer");
        // Passes the expected confirmer from the row and not the value resolved above, so the
        // beneficiary check does not depend on the other function.
        QTEST(caixa_notices::resolveBeneficiaryName(info, confirmer), "beneficiary");
    }

    // After "Confirmar": the confirmation, the credit link, the proofs, the memory, the
    // receipt, the paid mark, the refresh and the caller, in that order.
    void confirmedSaleInOrder_data() {
        QTest::addColumn<double>("paid");
        QTest::addColumn<bool>("remembered");
        // The sale has 300 pending. Paying 300 settles it and the code is remembered; paying 100
        // leaves 200 open, so the code must stay usable for the rest.
        QTest::newRow("settled") << 300.0 << true;
        QTest::newRow("partly received") << 100.0 << false;
    }
    void confirmedSaleInOrder() {
        QFETCH(double, paid);
        QFETCH(bool, remembered);
        using namespace test_caixa_payment_by_code_detail;
        CaixaFinancialConfirmPayload payload;
        payload.paymentParts = {CashConfirmationPart{QStringLiteral("pix"), paid, {}, {}, {}}};
        payload.dataPagamento = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
        // The request id and the pending proof each switch on a step after the confirmation:
        // linking the credit, and uploading the file as an attachment of the order.
        payload.creditoSolicitacaoId = 31;
        payload.comprovantesPendentes = {
            CaixaPendingComprovante{QStringLiteral("pix"), QByteArray("%PDF-1.4\n"),
                                    QStringLiteral("pix.pdf"), QStringLiteral("application/pdf"), 0}};
        m_scripted = payload;
        m_fx->server.onJson("GET", kLookup, 200, saleJson(QStringLiteral("777")));
        // The upload is preceded by a read of the receipt's parts. The 90 in the path is the
        // paymentId from saleJson.
        m_fx->server.onJson("GET", "/api/caixa/recebimentos/90/detalhes", 200, R"({"partes":[{"parte":1}]})");
        m_fx->server.onJson("POST", "/api/orders/777/attachments", 201, R"({"name":"pix.pdf"})");
        int after = 0;
        CaixaPaymentByCodeOptions options;
        options.container = container();
        auto trace = m_trace;
        // Captures the counter by reference, which holds because the test waits for the road to
        // end before it returns.
        options.onAfterConfirmed = [&after, trace] {
            ++after;
            trace->events << QStringLiteral("after");
        };
        auto out = start(QStringLiteral("777"), std::move(options));
        answerReceipt(QStringLiteral("Não"));
        // The code was registered (or not) before the receipt question.
        QCOMPARE(caixaPaymentConfirmedCodesThisSession().contains(QStringLiteral("777")), remembered);
        // The confirmer's name is kept in both rows, even after a partial payment, where the code
        // itself is not remembered.
        QCOMPARE(caixaPaymentConfirmedByThisSession().value(QStringLiteral("777")),
                 QStringLiteral("Ana Souza"));
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::confirmed));
        QCOMPARE(after, 1);
        // The success message comes before the receipt question, while the paid mark, the refresh
        // and the caller's callback wait for its answer. Moving one of them ahead of the question
        // would break this sequence.
        QCOMPARE(m_trace->events, (QStringList{"dialog:777", "snack:Pagamento confirmado com sucesso",
                                               "receiptQuestion", "paidCache:777", "refresh", "after"}));
        QStringList paths;
        // Keeps the posts and the read of the parts. The reads at the start are left out because
        // they run side by side and have no fixed order.
        for (const auto& r : m_fx->server.requests)
            if (r.method == QLatin1String("POST") || r.path.contains(QLatin1String("detalhes")))
                paths << r.path;
        QCOMPARE(paths, (QStringList{kConfirm, "/api/clients/12/credito/solicitacoes/31/vincular",
                                     "/api/caixa/recebimentos/90/detalhes", "/api/orders/777/attachments"}));
        const auto confirm = m_fx->server.requestsTo("POST", kConfirm).first();
        const QString body = QString::fromUtf8(confirm.body);
        QVERIFY2(body.contains(QStringLiteral("\"codigo\":\"777\"")) || body.contains(QStringLiteral("777")),
                 confirm.body.constData());
        QVERIFY(body.contains(QStringLiteral("\"creditoSolicitacaoId\":31")));
        QVERIFY(body.contains(QStringLiteral("2026-03-10 09:30:00")));
        // Comes from hasOpenSession in the default session answer; threeReadsStartTogether covers
        // the closed case.
        QVERIFY(m_dialogArgs.first().caixaAberto);
        QVERIFY(m_dialogArgs.first().onShowOrderImages == nullptr);  // no gallery given
    }

    // A sale's client pays the yard: the paid receipt names the client, and no beneficiary.
    void paidSaleReceiptNamesTheClientOnly() {
        using namespace test_caixa_payment_by_code_detail;
        CaixaFinancialConfirmPayload payload;
        payload.paymentParts = {CashConfirmationPart{QStringLiteral("dinheiro"), 300, {}, {}, {}}};
        payload.dataPagamento = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
        m_scripted = payload;
        m_fx->server.onJson("GET", kLookup, 200, saleJson(QStringLiteral("778")));
        auto out = start(QStringLiteral("778"));
        answerReceipt(QStringLiteral("Imprimir"));
        QVERIFY(waitFor([&] { return out->has_value(); }));
        // The sender closing its connection marks the end of the receipt. Reading the bytes
        // earlier could catch half of it.
        QVERIFY(m_printer->waitForClosedBySender(1));
        const QString printed = test::readEscPos(m_printer->received()).texts().join(QLatin1Char('\n'));
        // The name may be printed as stored or in capitals, depending on the receipt's layout, so
        // both spellings are accepted.
        QVERIFY2(printed.contains(QStringLiteral("Cliente: Reciclagem Conceição")) ||
                     printed.contains(QStringLiteral("Cliente: RECICLAGEM CONCEIÇÃO")),
                 qPrintable(printed));
        QVERIFY2(printed.contains(QStringLiteral("STATUS: PAGO")), qPrintable(printed));
        QVERIFY2(!printed.contains(QStringLiteral("Beneficiario"), Qt::CaseInsensitive), qPrintable(printed));
    }

    // The payment went through: a proof that did not go up or a credit link that failed
    // leave it confirmed.
    void confirmedEvenWhenTheAftermathFails() {
        using namespace test_caixa_payment_by_code_detail;
        CaixaFinancialConfirmPayload payload;
        payload.paymentParts = {CashConfirmationPart{QStringLiteral("pix"), 300, {}, {}, {}}};
        payload.dataPagamento = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
        payload.creditoSolicitacaoId = 31;
        payload.comprovantesPendentes = {
            CaixaPendingComprovante{QStringLiteral("pix"), QByteArray("%PDF-1.4\n"),
                                    QStringLiteral("pix.pdf"), QStringLiteral("application/pdf"), 0}};
        m_scripted = payload;
        m_fx->server.onJson("GET", kLookup, 200, saleJson(QStringLiteral("777")));
        // Replaces the success that init registered for client calls, so linking the credit fails.
        // The attachment below fails as well, and both happen after the server has taken the
        // payment.
        m_fx->server.onJson("POST", "/api/clients/*", 500, R"({"message":"falhou"})");
        m_fx->server.onJson("GET", "/api/caixa/recebimentos/90/detalhes", 200, R"({"partes":[{"parte":1}]})");
        m_fx->server.onJson("POST", "/api/orders/777/attachments", 500, R"({"message":"disco cheio"})");
        auto out = start(QStringLiteral("777"));
        answerReceipt(QStringLiteral("Não"));
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::confirmed));
        // Looks for this message among the others, so the success message and its place in the
        // list stay open.
        QVERIFY(
            m_trace->snacks.contains(QStringLiteral("Pagamento confirmado, mas o comprovante não foi "
                                                    "enviado. Anexe-o nos detalhes do recebimento.")));
        // The aftermath must not undo the memory: the sale was settled with 300 of 300, and
        // scanning it again must not lead to a second payment.
        QVERIFY(caixaPaymentConfirmedCodesThisSession().contains(QStringLiteral("777")));
        QVERIFY(m_trace->events.contains(QStringLiteral("refresh")));
    }

    void confirmationRefused_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("drop");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("shown");
        // The body is not JSON at all, and the next row has JSON without a message. Both fall back
        // to the same fixed text, so the notice is never blank.
        QTest::newRow("409 without a message") << 409 << QByteArray("conflict") << false
                                               << int(R::alreadyPaid) << "Esta operação já foi processada.";
        QTest::newRow("409 object without a message")
            << 409 << QByteArray("{}") << false << int(R::alreadyPaid) << "Esta operação já foi processada.";
        QTest::newRow("409 with a message")
            << 409 << QByteArray(R"({"message":"Pagamento já foi confirmado"})") << false
            << int(R::alreadyPaid) << "Pagamento já foi confirmado";
        // A refusal other than 409 does not mean the order is paid. It ends as an error, shows the
        // server's text as a snack and opens no notice.
        QTest::newRow("other refusal") << 400 << QByteArray(R"({"message":"Valor acima do pendente"})")
                                       << false << int(R::error) << "Valor acima do pendente";
        QTest::newRow("dropped connection")
            << 200 << QByteArray() << true << int(R::error)
            << "Não foi possível confirmar o pagamento agora. Verifique a conexão e tente novamente.";
    }
    void confirmationRefused() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, drop);
        QFETCH(int, result);
        QFETCH(QString, shown);
        m_scripted = purchasePayload();
        m_fx->server.onJson("GET", test_caixa_payment_by_code_detail::kLookup, 200,
                            test_caixa_payment_by_code_detail::purchaseJson("4000"));
        m_fx->server.on("POST", test_caixa_payment_by_code_detail::kConfirm,
                        [status, body, drop](const test::RecordedRequest&) {
                            // One row's body is plain text, so the answer is built from raw bytes
                            // and not through the JSON helper. With drop set, status and body play
                            // no part.
                            test::FakeResponse r = test::FakeResponse::guessed(status, body);
                            r.dropConnection = drop;
                            return r;
                        });
        auto out = start(QStringLiteral("4000"));
        // A 409 ends in a notice that must be acknowledged before the road returns; the error rows
        // end by themselves. Waiting for the result without this click would run out of time.
        if (static_cast<R>(result) == R::alreadyPaid) {
            VarkenDialog* dialog = waitVarken(QStringLiteral("Pagamento já realizado"));
            QVERIFY(dialog);
            QCOMPARE(dialog->messageLabel()->text(), shown);
            test::click(dialog->actionButton(QStringLiteral("Entendi")));
        }
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(static_cast<R>(result)));
        // Comparing the whole list also shows that no success message came before or after the
        // error.
        if (static_cast<R>(result) == R::error) QCOMPARE(m_trace->snacks, QStringList{shown});
        // Nothing after the refused confirmation ran.
        QVERIFY(!caixaPaymentConfirmedCodesThisSession().contains(QStringLiteral("4000")));
        QVERIFY(!m_trace->events.contains(QStringLiteral("refresh")));
    }

    void invalidUserAfterTheDialog() {
        m_scripted = purchasePayload();
        m_fx->server.onJson("GET", test_caixa_payment_by_code_detail::kLookup, 200,
                            test_caixa_payment_by_code_detail::purchaseJson("4000"));
        // The user is still a master, so the permission check passes and the dialog opens. The id
        // is checked afterwards, before anything is posted, so that no payment is recorded without
        // a user.
        m_user->id = 0;
        QCOMPARE(run(QStringLiteral("4000")), std::optional<R>(R::error));
        QCOMPARE(m_trace->snacks, QStringList{QStringLiteral("Usuário inválido para confirmar pagamento")});
        QCOMPARE(requestsTo("POST", test_caixa_payment_by_code_detail::kConfirm), 0);
    }

    // The three reads start together and the time of each is logged.
    void threeReadsStartTogether() {
        using namespace test_caixa_payment_by_code_detail;
        m_scripted = std::optional<CaixaFinancialConfirmPayload>();
        // Both answers are held back. Two held requests at the same time are possible only if the
        // second was sent without waiting for the first, which is what the test is after.
        m_fx->server.on("GET", kStatus, [](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(200, R"({"hasOpenSession":false})");
            r.held = true;
            return r;
        });
        m_fx->server.on("GET", kLookup, [](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(200, purchaseJson("4000"));
            r.held = true;
            return r;
        });
        auto out = start(QStringLiteral("4000"));
        QVERIFY(waitFor([&] { return m_fx->server.heldCount() == 2; }));
        QVERIFY(!out->has_value());
        // Released in reverse order of arrival, so the outcome cannot rest on the first request
        // being answered first.
        m_fx->server.releaseHeld(1);
        m_fx->server.releaseHeld(0);
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::cancelled));
        // A closed session does not stop the road: the dialog still opens and is told that the
        // desk is closed.
        QVERIFY(!m_dialogArgs.first().caixaAberto);
        bool logged = false;
        // The measured times vary from run to run, so only the fixed parts of the log line are
        // compared.
        for (const QString& line : test_caixa_payment_by_code_detail::logLines())
            logged |= line.startsWith(QStringLiteral("[caixa] boot pedido=4000 sessao=")) &&
                      line.contains(QStringLiteral("ms lookup=")) && line.endsWith(QStringLiteral("ms"));
        QVERIFY(logged);
    }

    // A newer code before the older one's dialog opens: only the newer dialog opens.
    void supersededBeforeTheDialog() {
        using namespace test_caixa_payment_by_code_detail;
        m_scripted = std::optional<CaixaFinancialConfirmPayload>();
        m_fx->server.on("GET", kLookup, [](const test::RecordedRequest& request) {
            // Echoes the code that was asked for, which lets one handler serve both roads. Only
            // the answer for 4000 is held, so the newer road overtakes the older one.
            const QString code = request.query.queryItemValue(QStringLiteral("codigo"));
            test::FakeResponse r = test::FakeResponse::json(200, purchaseJson(code));
            r.held = code == QLatin1String("4000");
            return r;
        });
        auto first = start(QStringLiteral("4000"));
        QVERIFY(waitFor([&] { return m_fx->server.heldCount() == 1; }));
        auto second = start(QStringLiteral("4001"));
        QVERIFY(waitFor([&] { return second->has_value(); }));
        m_fx->server.releaseHeld(0);
        QVERIFY(waitFor([&] { return first->has_value(); }));
        QCOMPARE(*first, std::optional<R>(R::cancelled));
        QCOMPARE(*second, std::optional<R>(R::cancelled));  // its scripted dialog was closed
        // The older road opened no dialog and showed no message, so the one cancel message belongs
        // to 4001.
        QCOMPARE(m_trace->events, (QStringList{"dialog:4001", "snack:Confirmação cancelada."}));
        QVERIFY(test_caixa_payment_by_code_detail::logLines().contains(
            QStringLiteral("[caixa] abertura supersedida por bip mais recente")));
    }

    // A newer code while the older one's dialog is open closes it.
    void supersededWhileTheDialogIsOpen() {
        using namespace test_caixa_payment_by_code_detail;
        m_fx->server.on("GET", kLookup, [](const test::RecordedRequest& request) {
            return test::FakeResponse::json(
                200, purchaseJson(request.query.queryItemValue(QStringLiteral("codigo"))));
        });
        auto first = start(QStringLiteral("4000"));
        CaixaFinancialConfirmationDialog* older = waitFinancialDialog();
        QVERIFY(older);
        // The older dialog may be deleted once it is closed. The guarded pointer then turns null,
        // where the raw pointer would dangle.
        QPointer<CaixaFinancialConfirmationDialog> olderGuard(older);
        auto second = start(QStringLiteral("4001"));
        QVERIFY(waitFor([&] { return first->has_value(); }));
        QCOMPARE(*first, std::optional<R>(R::cancelled));
        // Unlike a road overtaken before its dialog, one whose open dialog is closed tells the
        // cashier that the confirmation was cancelled.
        QCOMPARE(m_trace->snacks, QStringList{QStringLiteral("Confirmação cancelada.")});
        QVERIFY(waitFor([&] {
            auto* d = test::openDialog<CaixaFinancialConfirmationDialog>();
            // The older dialog may still be found for a few turns, so the wait asks for a
            // different one before clicking.
            return d && d != olderGuard.data();
        }));
        QVERIFY(!olderGuard || !olderGuard->isVisible());
        test::click(test::openDialog<CaixaFinancialConfirmationDialog>()->findChild<QPushButton*>(
            QStringLiteral("caixaFinancialCancel")));
        QVERIFY(waitFor([&] { return second->has_value(); }));
        QCOMPARE(*second, std::optional<R>(R::cancelled));
        QCOMPARE(requestsTo("POST", kConfirm), 0);
    }

    // Three purchases handed in three ways, each confirmed through the dialog and printed on
    // the network printer; the first one again is answered from memory.
    void threePurchasesPrinted() {
        using namespace test_caixa_payment_by_code_detail;
        m_fx->server.on("GET", kLookup, [](const test::RecordedRequest& request) {
            const QString code = request.query.queryItemValue(QStringLiteral("codigo"));
            return test::FakeResponse::json(200, purchaseJson(code));
        });
        const QString pixQr =
            buildPixEmvPayload(QStringLiteral("12345678909"), QStringLiteral("Joao Sucatas"), 1000.0,
                               QStringLiteral("CPF"), QStringLiteral("VK5P4003"));
        // Each pair is what the scanner delivers and the number it must come down to: the bare
        // number, the authCode taken from an address with a fragment, and a PIX QR whose txid
        // VK5P4003 means tenant 5, order 4003.
        const QList<QPair<QString, QString>> codes{
            {QStringLiteral("4001"), QStringLiteral("4001")},
            {QStringLiteral("https://v.example/cupom?authCode=4002#x"), QStringLiteral("4002")},
            {pixQr, QStringLiteral("4003")}};
        int round = 0;
        for (const auto& [code, number] : codes) {
            // Counts taken before each round, so the checks measure what this purchase added and
            // not the running total.
            const int confirmsBefore = requestsTo("POST", kConfirm);
            const qint64 bytesBefore = m_printer->received().size();
            auto out = start(code);
            CaixaFinancialConfirmationDialog* dialog = waitFinancialDialog();
            QVERIFY(dialog);
            (void)QTest::qWaitForWindowExposed(dialog);
            if (round == 0) shot(dialog, QStringLiteral("financial_dialog"));
            test::click(visibleButton(dialog, QStringLiteral("Confirmar")));
            // The real dialog asks once more before it returns its payload, so two clicks on
            // "Confirmar" are needed.
            VarkenDialog* question = waitVarken(QStringLiteral("Confirmação de pagamento"));
            QVERIFY(question);
            test::click(question->actionButton(QStringLiteral("Confirmar")));
            VarkenDialog* receipt = waitVarken(QStringLiteral("Imprimir cupom"));
            QVERIFY(receipt);
            if (round == 0) {
                (void)QTest::qWaitForWindowExposed(receipt);
                shot(receipt, QStringLiteral("receipt_question"));
            }
            test::click(receipt->actionButton(QStringLiteral("Imprimir")));
            QVERIFY(waitFor([&] { return out->has_value(); }));
            QCOMPARE(*out, std::optional<R>(R::confirmed));
            QCOMPARE(requestsTo("POST", kConfirm), confirmsBefore + 1);
            const QString confirmBody =
                QString::fromUtf8(m_fx->server.requestsTo("POST", kConfirm).last().body);
            // The number is searched for with its quotes, so a bare numeric paymentId with the
            // same digits, or a longer number, does not match.
            QVERIFY2(confirmBody.contains(QStringLiteral("\"") + number + QStringLiteral("\"")),
                     qPrintable(confirmBody));
            // Each receipt uses its own connection, so after round n the sink must have seen n + 1
            // of them closed.
            QVERIFY(m_printer->waitForClosedBySender(round + 1));
            QVERIFY(m_printer->received().size() > bytesBefore);
            QVERIFY(m_trace->snacks.contains(QStringLiteral("Cupom enviado para impressão.")));
            QVERIFY(caixaPaymentConfirmedCodesThisSession().contains(number));
            ++round;
        }
        const QString printed = test::readEscPos(m_printer->received()).texts().join(QLatin1Char('\n'));
        QVERIFY2(printed.contains(QStringLiteral("4003")), qPrintable(printed));

        // The total is taken before the repeat. It must not change, since a code settled in this
        // session is answered from memory without even asking for the session status.
        const int before = static_cast<int>(m_fx->server.requests.size());
        auto again = start(QStringLiteral("4001"));
        VarkenDialog* paid = waitVarken(QStringLiteral("Pagamento já realizado"));
        QVERIFY(paid);
        // There was no lookup, so the confirmer's name comes from the session memory filled by the
        // first payment.
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(paid, QStringLiteral("Ana Souza")));
        test::click(paid->actionButton(QStringLiteral("Entendi")));
        QVERIFY(waitFor([&] { return again->has_value(); }));
        QCOMPARE(*again, std::optional<R>(R::alreadyPaid));
        QCOMPARE(static_cast<int>(m_fx->server.requests.size()), before);
    }

    void printerDownKeepsConfirmed() {
        m_scripted = purchasePayload();
        // Redirects the printer from the sink to the port of the closed address, so sending the
        // receipt fails while the payment itself succeeds.
        printerAt(static_cast<quint16>(QUrl(test::closedAddress()).port()));
        m_fx->server.onJson("GET", test_caixa_payment_by_code_detail::kLookup, 200,
                            test_caixa_payment_by_code_detail::purchaseJson("4000"));
        auto out = start(QStringLiteral("4000"));
        answerReceipt(QStringLiteral("Imprimir"));
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::confirmed));
        QVERIFY(!test::openDialog<QDialog>());  // the overlay closed
        // The success message comes first and the printer's failure second. The road still returns
        // confirmed, because the money was already recorded when printing began.
        QCOMPARE(m_trace->snacks.size(), 2);
        QCOMPARE(m_trace->snacks.first(), QStringLiteral("Pagamento confirmado com sucesso"));
        QVERIFY(!m_trace->snacks.last().isEmpty());
        QVERIFY(m_trace->snacks.last() != QStringLiteral("Cupom enviado para impressão."));
        bool failed = false;
        for (const QString& line : test_caixa_payment_by_code_detail::logLines())
            failed |= line.startsWith(QStringLiteral("[caixa] impressao cupom: falhou order=4000 err="));
        QVERIFY(failed);
    }

    // "Visualizar": the roll-width receipt in the PDF preview.
    void previewShowsTheRollReceipt() {
        m_scripted = purchasePayload();
        m_fx->server.onJson("GET", test_caixa_payment_by_code_detail::kLookup, 200,
                            test_caixa_payment_by_code_detail::purchaseJson("4000"));
        // The server no longer has the order: the receipt is built from the payment alone.
        auto asked = std::make_shared<int>(0);
        m_fx->server.on("GET", "/api/orders/*", [asked](const test::RecordedRequest&) {
            test::FakeResponse r = test::FakeResponse::json(404, R"({"message":"nao encontrado"})");
            r.held = (*asked)++ == 0;
            return r;
        });
        auto out = start(QStringLiteral("4000"));
        answerReceipt(QStringLiteral("Visualizar"));
        QVERIFY(waitFor([&] { return m_fx->server.heldCount() == 1; }));
        QDialog* busy = nullptr;
        QVERIFY(waitFor([&] {
            // The overlay is looked up by object name, since it is a plain QDialog with no class
            // of its own to search for.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("caixaReceiptBusy") && w->isVisible())
                    busy = qobject_cast<QDialog*>(w);
            return busy != nullptr;
        }));
        QVERIFY(test_caixa_payment_by_code_detail::showsLabel(busy, QStringLiteral("Preparando cupom...")));
        QTest::keyClick(busy, Qt::Key_Escape);  // it does not give way
        QVERIFY(busy->isVisible());
        shot(busy, QStringLiteral("busy"));
        // The overlay may be deleted when it closes, so the last check goes through a guarded
        // pointer.
        const QPointer<QDialog> busyGuard(busy);
        m_fx->server.releaseHeld(0);
        CouponReceiptPreviewScreen* preview = nullptr;
        QVERIFY(
            waitFor([&] { return (preview = test::openDialog<CouponReceiptPreviewScreen>()) != nullptr; }));
        QCOMPARE(preview->title(), QStringLiteral("Cupom do pedido 4000"));
        // The roll receipt on screen as the printer prints it, on the prepared 80 mm format.
        QCOMPARE(preview->state().format, CouponFormat::mm80);
        // The receipt's content arrives after the screen has opened, so it is waited for before
        // its lines are read.
        QVERIFY(waitFor([&] { return preview->thermalView()->content().has_value(); }));
        QVERIFY(!preview->thermalView()->content()->lines.isEmpty());
        (void)QTest::qWaitForWindowExposed(preview);
        shot(preview, QStringLiteral("preview"));
        QVERIFY(!out->has_value());  // the road waits for the preview
        test::click(preview->backButton());
        QVERIFY(waitFor([&] { return out->has_value(); }));
        QCOMPARE(*out, std::optional<R>(R::confirmed));
        // Previewing alone sends nothing to the printer.
        QCOMPARE(m_printer->connections(), 0);
        QVERIFY(!busyGuard || !busyGuard->isVisible());  // closed once, never left open
    }

    void unexpectedFailureMessages_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // The messages are chosen from the text of the error: a mention of 404, "processada" and a
        // socket failure each have their own, and anything else gets the general one.
        QTest::newRow("404")
            << "DioException: status code of 404"
            << "Número do pedido não encontrado. Confira o número no cupom (ou código legado "
               "antigo) e tente de novo.";
        QTest::newRow("processada") << "ja processada"
                                    << "Esta operação já foi processada.";
        QTest::newRow("socket")
            << "SocketException: refused"
            << "Não foi possível confirmar o pagamento agora. Verifique a conexão e tente "
               "novamente.";
        QTest::newRow("other") << "boom"
                               << "Não foi possível confirmar o pagamento. Tente novamente.";
    }
    void unexpectedFailureMessages() {
        QFETCH(QString, text);
        // The function takes an exception pointer, so the text is wrapped in a runtime_error
        // without being thrown here.
        const auto error = std::make_exception_ptr(std::runtime_error(text.toStdString()));
        QTEST(caixa_payment_by_code::mensagemErroCaixaPagamento(error), "message");
    }

    // The code dialog: a blank Enter does nothing, cancelling lifts the pause, a code goes to
    // the cash desk with a fresh "_scan" each time.
    void codeDialogRoutesToTheCashDesk() {
        // Must exist before the dialog opens: no container is passed, so the code leaves through
        // the router, and this object collects the routes.
        test::RecordingNavigator navigator;
        m_running.push_back(openCupomScanToCaixa(m_host.get()));
        CupomScanToCaixaDialog* dialog = nullptr;
        QVERIFY(waitFor([&] { return (dialog = test::openDialog<CupomScanToCaixaDialog>()) != nullptr; }));
        QVERIFY(CupomWedgeDetector::paused());
        (void)QTest::qWaitForWindowExposed(dialog);
        // Key presses go to the field, so the test waits until it has the focus.
        QVERIFY(waitFor([&] { return dialog->field()->hasFocus(); }));
        // Enter and the button are both tried on an empty field. Neither may close the dialog, or
        // a blank code would be routed.
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        test::click(dialog->findChild<QPushButton*>(QStringLiteral("cupomScanOpen")));
        QVERIFY(dialog->isVisible());
        test::typeText(dialog->field(), QStringLiteral("4000"));
        shot(dialog, QStringLiteral("code_dialog"));
        QTest::keyClick(dialog->field(), Qt::Key_Return);
        QVERIFY(waitFor([&] { return navigator.gone.size() == 1; }));
        QVERIFY(waitFor([] { return !CupomWedgeDetector::paused(); }));
        const RouteLocation first(navigator.gone.first());
        QCOMPARE(first.path(), QStringLiteral("/caixa"));
        QCOMPARE(first.queryValue(QStringLiteral("authCode")),
                 std::optional<QString>(QStringLiteral("4000")));
        QVERIFY(first.queryValue(QStringLiteral("_scan")).has_value());

        // The fake clock stands still unless it is moved. Stepping it gives the second routing a
        // later time, and its _scan must differ so that scanning again counts as a new request.
        m_clock->advance(5);
        test::await(navigateCupomScanToCaixaWithRouter(navigator, QStringLiteral("VK5P4000")));
        const RouteLocation second(navigator.gone.last());
        // The txid is taken apart: VK5P4000 puts the tenant 5 into its own query value, which the
        // road later compares with the desk's tenant.
        QCOMPARE(second.queryValue(QStringLiteral("pixTenant")), std::optional<QString>(QStringLiteral("5")));
        QVERIFY(second.queryValue(QStringLiteral("_scan")) != first.queryValue(QStringLiteral("_scan")));

        // Cancelling: nothing happens and the pause is lifted.
        m_running.push_back(openCupomScanToCaixa(m_host.get()));
        QVERIFY(waitFor([&] { return (dialog = test::openDialog<CupomScanToCaixaDialog>()) != nullptr; }));
        QVERIFY(CupomWedgeDetector::paused());
        test::click(dialog->findChild<QPushButton*>(QStringLiteral("cupomScanCancel")));
        QVERIFY(waitFor([] { return !CupomWedgeDetector::paused(); }));
        // The count is still the two routes from before, so cancelling added none.
        QCOMPARE(navigator.gone.size(), 2);
    }

    // The code dialog and the already-paid notice in the dark look.
    void darkLook() {
        // Declared before the theme is applied, so its destructor runs when the test ends and the
        // dark look does not carry over to later tests.
        test::ScopedAppLook look;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::dark));
        // The dialog's task yields an optional code, while the list holds tasks without a value.
        // The empty continuation drops the answer.
        m_running.push_back(showCupomScanToCaixaDialog(m_host.get()).then([](std::optional<QString>) {}));
        CupomScanToCaixaDialog* dialog = nullptr;
        QVERIFY(waitFor([&] { return (dialog = test::openDialog<CupomScanToCaixaDialog>()) != nullptr; }));
        (void)QTest::qWaitForWindowExposed(dialog);
        test::typeText(dialog->field(), QStringLiteral("4000"));
        shot(dialog, QStringLiteral("code_dialog_dark"));
        dialog->reject();
        const QVariantMap info{{"confirmedBy", "Rui"}, {"nome_pix", "Conceição"}, {"number", "12"}};
        m_running.push_back(showCaixaAlreadyPaidDialog(m_host.get(), std::nullopt, info));
        VarkenDialog* paid = waitVarken(QStringLiteral("Pagamento já realizado"));
        QVERIFY(paid);
        (void)QTest::qWaitForWindowExposed(paid);
        shot(paid, QStringLiteral("already_paid_dark"));
        test::click(paid->actionButton(QStringLiteral("Entendi")));
    }

    // The order's photos from the financial dialog: every line's records in one gallery.
    void orderPhotosGallery() {
        // Two lines, of which only the first has a picture, so the gallery must hold one slide and
        // cope with a line that has no imagens field.
        m_fx->server.onJson("GET", "/api/orders/4000/details", 200,
                            R"([{"id":1,"material":"Cobre","imagens":[{"id":3,"tipo":"painel_balanca",)"
                            R"("content_url":"/api/x/3"}]},{"id":2,"material":"Latão"}])");
        m_running.push_back(
            mostrarImagensRemotasPedido(m_host.get(), *m_fx->dataSource, QStringLiteral("4000")));
        GaleriaItemPedidoDialog* gallery = nullptr;
        QVERIFY(waitFor([&] { return (gallery = test::openDialog<GaleriaItemPedidoDialog>()) != nullptr; }));
        QCOMPARE(gallery->slides().size(), 1);
        gallery->reject();

        // A number of blanks counts as missing: a message is shown instead of asking the server
        // for an order without a number.
        m_running.push_back(
            mostrarImagensRemotasPedido(m_host.get(), *m_fx->dataSource, QStringLiteral("  ")));
        QVERIFY(waitFor([&] { return SnackBar::current(m_host.get()) != nullptr; }));
        QCOMPARE(SnackBar::current(m_host.get())->text(),
                 QStringLiteral("Pedido sem número para buscar imagens."));
    }

    // The text is neither an order number nor a tenant code. The cashier gets a message and the
    // route stays as it was, so the cash desk never opens with a code it cannot use.
    void unrecognisedCodeIsNotRouted() {
        test::RecordingNavigator navigator;
        test::await(navigateCupomScanToCaixa(m_host.get(), QStringLiteral("abc")));
        QVERIFY(navigator.gone.isEmpty());
        SnackBar* snack = SnackBar::current(m_host.get());
        QVERIFY(snack);
        QCOMPARE(
            snack->text(),
            QStringLiteral("Cupom/código não reconhecido. Use o número do pedido ou o QR PIX Varkendal."));
    }

    // With the program's services the dialog opens the payment over the current screen.
    void codeDialogWithServicesOpensThePayment() {
        // Must be set before container() is called below, because the scripted dialog is wired in
        // at that moment.
        m_scripted = std::optional<CaixaFinancialConfirmPayload>();
        m_fx->server.onJson("GET", test_caixa_payment_by_code_detail::kLookup, 200,
                            test_caixa_payment_by_code_detail::purchaseJson("4000"));
        test::RecordingNavigator navigator;
        m_running.push_back(openCupomScanToCaixa(m_host.get(), container()));
        CupomScanToCaixaDialog* dialog = nullptr;
        QVERIFY(waitFor([&] { return (dialog = test::openDialog<CupomScanToCaixaDialog>()) != nullptr; }));
        test::typeText(dialog->field(), QStringLiteral("4000"));
        test::click(dialog->findChild<QPushButton*>(QStringLiteral("cupomScanOpen")));
        QVERIFY(waitFor([&] { return m_trace->events.contains(QStringLiteral("dialog:4000")); }));
        // With a container the payment opens over the current screen, so no route is recorded, in
        // contrast to codeDialogRoutesToTheCashDesk.
        QVERIFY(navigator.gone.isEmpty());
        // The pause has to end on this way out too, or later scans would go unnoticed.
        QVERIFY(waitFor([] { return !CupomWedgeDetector::paused(); }));
    }
};

// Makes the class known to the test runner. The .moc include after it is needed because a Q_OBJECT
// class is defined in a .cpp file; without it the meta-object code would be missing at link time.
VK_TEST_CLASS(CaixaPaymentByCodeTest)
#include "test_caixa_payment_by_code.moc"
