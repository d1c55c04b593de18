#pragma once

// What the tests of the cash desk's payment by code share: the server's paths and answers, the
// trace of the road, and the fixture (fake clock, data source, printer, host window, the
// container of the road's services, and the waits).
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
#include "support/company_server.h"
#include "support/data_source_fixture.h"
#include "support/escpos_reader.h"
#include "support/fake_clock.h"
#include "support/log_capture.h"
#include "support/printer_sink.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/support/recording_navigator.h"
#include "ui/support/visible_widget_lookups.h"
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

namespace vk::test {

namespace test_caixa_payment_by_code_detail {

using test::showsLabel;
using test::visibleButton;

using R = CaixaPaymentByCodeResult;

// init() registers answers for the confirm and status paths; the lookup answer, such as
// purchaseJson() or saleJson(), is left to the test. The shared prefix is what caixaRequests()
// counts by.
inline const QString kLookup = QStringLiteral("/api/caixa/payment-by-code");
inline const QString kConfirm = QStringLiteral("/api/caixa/confirm-payment");
inline const QString kStatus = QStringLiteral("/api/caixa/session/status");

// The number is also written unquoted as paymentId, so it must be plain digits without a leading
// zero: "501" gives number "501", paymentId 501 and authCode "AB501". Pass extra as bare JSON
// members without a leading comma, since the comma is added here when extra is not empty. Both
// values go in with one arg() call, so a "%1" inside extra is not replaced.
inline QByteArray purchaseJson(const QString& number, const QString& extra = QString()) {
    return QStringLiteral(
               R"({"kind":"compra","number":"%1","name":"João Sucatas","paymentId":%1,)"
               R"("valorOriginal":1000,"valorFinal":1000,"value":1000,"status":"pendente",)"
               R"("authCode":"AB%1","items":[{"material":"Cobre misto","quantity":10,"unitPrice":100,)"
               R"("total":1000}]%2})")
        .arg(number, extra.isEmpty() ? QString() : QStringLiteral(",") + extra)
        .toUtf8();
}

// Unlike the purchase, paymentId stays 90 whatever the number is, and the answer carries a pending
// value and a client.
inline QByteArray saleJson(const QString& number) {
    return QStringLiteral(R"({"kind":"venda","number":"%1","name":"Reciclagem Conceição","paymentId":90,)"
                          R"("valorOriginal":300,"valorFinal":300,"valorPendente":300,"status":"pendente",)"
                          R"("clienteId":12,"clientAccount":{"clienteId":12}})")
        .arg(number)
        .toUtf8();
}

// Where every step of the road left a trace, in the order they happened.
struct Trace {
    // Entries have the form "prefix:detail", for instance "dialog:501", apart from the bare
    // "refresh" and "receiptQuestion".
    QStringList events;
    // The same messages also stand in events with the prefix "snack:"; this list lets a test
    // compare the texts alone.
    QStringList snacks;
};

// A Qt message handler is a plain function pointer and can capture nothing, so the lines are
// reached through this function. Being inline, it gives the same list to every source file that
// includes the header.
inline QStringList& logLines() {
    static QStringList lines;
    return lines;
}

// Nothing is passed on to the earlier handler, so messages logged while this one is installed end
// up in logLines() or are dropped.
inline void captureLog(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (vk::test::isQtOwnLine(context)) return;
    logLines() << message;
}

// The parameters are taken by value because they live on in the coroutine's frame after start()
// has returned. The slot is filled when the road ends, so has_value() on it means "finished".
inline QCoro::Task<void> runInto(QWidget* context, QString code, CaixaPaymentByCodeOptions options,
                                 std::shared_ptr<std::optional<R>> out) {
    *out = co_await openCaixaPaymentByCode(context, std::move(code), std::move(options));
}

}  // namespace test_caixa_payment_by_code_detail

// The fixture of the payment-by-code tests. Not a test class: each one derives from it.
class CaixaPaymentByCodeFixture : public QObject {
  protected:
    using R = CaixaPaymentByCodeResult;

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<test::PrinterSink> m_printer;
    std::unique_ptr<QWidget> m_host;
    std::shared_ptr<test_caixa_payment_by_code_detail::Trace> m_trace;
    // Tasks started by start() stay here until cleanup() has closed the dialogs and run the event
    // loop for them.
    std::list<QCoro::Task<void>> m_running;
    std::optional<UserAccount> m_user;
    bool m_cashActive = true;
    // The financial dialog's answer when it is scripted; none opens the real dialog.
    std::optional<std::optional<CaixaFinancialConfirmPayload>> m_scripted;
    // Filled by the scripted dialog in container(); both lists stay empty when the real dialog
    // opens.
    QList<CashPaymentLookup> m_dialogLookups;
    QList<CaixaFinancialDialogArgs> m_dialogArgs;
    QtMessageHandler m_previousHandler = nullptr;

    // Truncate replaces the whole file, so keys from an earlier call are gone. The resets come
    // after close(), when the JSON is fully on disk, so that a store loading again finds the new
    // contents.
    void writeConfig(const QByteArray& json) {
        QDir().mkpath(m_fx->home.file(QStringLiteral(".varkendal")));
        QFile file(m_fx->home.file(QStringLiteral(".varkendal/config.json")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(json);
        file.close();
        LocalAppConfigStore::resetForTests();
        PreferenceStore::resetForTests();
        AuthPreferences::resetForTests();
        CouponPreferences::resetForTests();
        CompanyPreferences::resetForTests();
    }
    // The port goes in as a JSON string, so 9100 becomes "9100". signIn() comes last because
    // writeConfig() rewrites the configuration and resets AuthPreferences.
    void printerAt(quint16 port) {
        writeConfig(QStringLiteral(R"({"coupon_escpos_host":"127.0.0.1","coupon_escpos_port":"%1"})")
                        .arg(port)
                        .toUtf8());
        m_fx->signIn();
    }

    // The lambdas capture this and dataSource is a raw pointer into m_fx, so the container must
    // not be used once cleanup() has reset m_fx.
    std::shared_ptr<CaixaPaymentByCodeContainer> container() {
        auto c = std::make_shared<CaixaPaymentByCodeContainer>();
        // The lambdas hold their own share of the trace, so a late step still has a list to write
        // to.
        auto trace = m_trace;
        // Read at each call, as m_cashActive is below, so a test can change the user while a road
        // is running.
        c->currentUser = [this] { return m_user; };
        c->dataSource = m_fx->dataSource.get();
        c->loadCashConfig = [this]() -> QCoro::Task<CashLocalConfig> {
            CashLocalConfig config;
            config.active = m_cashActive;
            co_return config;
        };
        // There is nothing to load: init() has already put the tenant into PixTxidCache, where
        // localTenant reads it.
        c->ensureTenantLoaded = []() -> QCoro::Task<void> { co_return; };
        c->localTenant = [] { return PixTxidCache::tenant(); };
        // A call without an order number is recorded as "paidCache:*".
        c->invalidateOrderPaidCache = [trace](std::optional<QString> number) {
            trace->events << QStringLiteral("paidCache:") + number.value_or(QStringLiteral("*"));
        };
        c->bumpRefresh = [trace] { trace->events << QStringLiteral("refresh"); };
        c->snack = [trace](QWidget*, const QString& message) {
            trace->snacks << message;
            trace->events << QStringLiteral("snack:") + message;
        };
        // Whether the dialog is scripted is decided here, so m_scripted must be set before
        // container() or start() is called. The inner optional is the answer itself: when it is
        // empty, the road gets no payload, as when the cashier cancels.
        if (m_scripted) {
            c->showFinancialDialog = [this, trace](QWidget*, CashPaymentLookup lookup,
                                                   CaixaFinancialDialogArgs args)
                -> QCoro::Task<std::optional<CaixaFinancialConfirmPayload>> {
                trace->events << QStringLiteral("dialog:") + lookup.number;
                m_dialogLookups << lookup;
                m_dialogArgs << args;
                co_return *m_scripted;
            };
        }
        return c;
    }

    // A container is built only when the caller gave neither ref nor container; to change one
    // service, call container(), edit the result and pass it in options. The coroutine starts at
    // once and runs to its first suspension before start() returns, so answers and scripts must be
    // in place by then.
    std::shared_ptr<std::optional<R>> start(const QString& code, CaixaPaymentByCodeOptions options = {}) {
        if (!options.ref && !options.container) options.container = container();
        auto out = std::make_shared<std::optional<R>>();
        m_running.push_back(
            test_caixa_payment_by_code_detail::runInto(m_host.get(), code, std::move(options), out));
        return out;
    }
    // If the road does not finish within the turns of waitFor(), the result is an empty optional
    // rather than a hang.
    std::optional<R> run(const QString& code, CaixaPaymentByCodeOptions options = {}) {
        auto out = start(code, std::move(options));
        waitFor([&] { return out->has_value(); });
        return *out;
    }
    // Loopback answers take real time while the road's own waits run on the fake clock: the
    // clock moves a little per turn of the event loop, so no client deadline passes first.
    bool waitFor(const std::function<bool()>& reached, int turns = 4000) {
        // The condition is tested before each turn and once more after the last. The default
        // allows 4000 turns, which move the fake clock by 4000 x 2 = 8000 and take at least some
        // four real seconds.
        for (int i = 0; i < turns && !reached(); ++i) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            // processEvents() alone does not reliably deliver deferred deletes when no outer event
            // loop is running, and dialogs closed with deleteLater() would linger for later
            // lookups.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QTest::qSleep(1);
            m_clock->advance(2);
        }
        return reached();
    }

    VarkenDialog* waitVarken(const QString& title) {
        VarkenDialog* found = nullptr;
        waitFor([&] {
            found = test::openDialog<VarkenDialog>();
            return found && found->titleLabel()->text() == title;
        });
        // After a timeout, found may still point at a dialog with another title, so the title is
        // tested again.
        return found && found->titleLabel()->text() == title ? found : nullptr;
    }
    CaixaFinancialConfirmationDialog* waitFinancialDialog() {
        CaixaFinancialConfirmationDialog* dialog = nullptr;
        waitFor([&] { return (dialog = test::openDialog<CaixaFinancialConfirmationDialog>()) != nullptr; });
        return dialog;
    }
    // A failed check returns from this helper only, and the calling test goes on. The event marks
    // where the question fell among the other steps.
    void answerReceipt(const QString& label) {
        VarkenDialog* question = waitVarken(QStringLiteral("Imprimir cupom"));
        QVERIFY(question);
        m_trace->events << QStringLiteral("receiptQuestion");
        QCOMPARE(question->messageLabel()->text(),
                 QStringLiteral("Pagamento confirmado. Deseja imprimir o cupom do pedido?"));
        test::click(question->actionButton(label));
    }
    int requestsTo(const QString& method, const QString& path) const {
        return static_cast<int>(m_fx->server.requestsTo(method, path).size());
    }
    // Counts by prefix whatever the method, so zero means that the road asked nothing of the cash
    // desk's paths.
    int caixaRequests() const {
        int n = 0;
        for (const auto& r : m_fx->server.requests)
            if (r.path.startsWith(QLatin1String("/api/caixa/"))) ++n;
        return n;
    }
    void shot(QWidget* widget, const QString& name) {
        vk::test::grabToPng(widget, QStringLiteral("caixa_payment_") + name);
    }

    // A sale received by PIX that uses credit request 31 and carries a picked PDF proof.
    static CaixaFinancialConfirmPayload saleWithCreditAndProof(double paid = 300) {
        CaixaFinancialConfirmPayload payload;
        // The default of 300 equals the pending value in saleJson(); a smaller amount makes a
        // partial payment.
        payload.paymentParts = {CashConfirmationPart{QStringLiteral("pix"), paid, {}, {}, {}}};
        payload.dataPagamento = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
        payload.creditoSolicitacaoId = 31;
        payload.comprovantesPendentes = {
            CaixaPendingComprovante{QStringLiteral("pix"), QByteArray("%PDF-1.4\n"),
                                    QStringLiteral("pix.pdf"), QStringLiteral("application/pdf"), 0}};
        return payload;
    }

    // The purchase as the dialog confirms it: one PIX part of the full value.
    static CaixaFinancialConfirmPayload purchasePayload(double value = 1000) {
        CaixaFinancialConfirmPayload p;
        p.paymentParts = {CashConfirmationPart{QStringLiteral("pix"), value, {}, {}, {}}};
        p.dataPagamento = QDateTime(QDate(2026, 3, 10), QTime(9, 30));
        return p;
    }

    // Each test class calls these from its own init() and cleanup().
    void init() {
        using namespace test_caixa_payment_by_code_detail;
        // The clock is in place before the objects that may ask for the time, and cleanup()
        // releases it last.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 3, 10), QTime(9, 30)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        vk::test::pointCompanyPreferencesAt(test::closedAddress());
        m_printer = std::make_unique<test::PrinterSink>();
        // The printer must already exist, since its port is written into the configuration.
        printerAt(m_printer->port());
        m_trace = std::make_shared<Trace>();
        m_user = UserAccount{};
        m_user->id = 7;
        m_user->usuarioLogin = QStringLiteral("ana");
        m_user->nomeCompleto = QStringLiteral("Ana Souza");
        m_user->isMaster = true;
        m_user->privilegio = QStringLiteral("master");
        m_cashActive = true;
        m_scripted.reset();
        m_dialogLookups.clear();
        m_dialogArgs.clear();
        // Both collections outlive a single test, so a code confirmed in one test would still be
        // found there by the next.
        caixaPaymentConfirmedCodesThisSession().clear();
        caixaPaymentConfirmedByThisSession().clear();
        PixTxidCache::setTenantForTests(5);
        CupomWedgeDetector::resetForTests();
        // The defaults describe the plain good case: an open session and an accepted confirmation.
        m_fx->server.onJson("GET", kStatus, 200, R"({"hasOpenSession":true,"status":"aberto"})");
        m_fx->server.onJson("POST", kConfirm, 200,
                            R"({"status":"confirmed","creditoConcessaoMovimentoId":55})");
        m_fx->server.onJson("POST", "/api/clients/*", 200, R"({})");
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        // Capturing starts last, so lines logged by the setup above do not show up in logLines().
        test_caixa_payment_by_code_detail::logLines().clear();
        m_previousHandler = qInstallMessageHandler(captureLog);
    }
    void cleanup() {
        qInstallMessageHandler(m_previousHandler);
        // Rejecting a dialog can let the road show another at once, so the list of windows is read
        // afresh for five rounds.
        for (int round = 0; round < 5; ++round)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) d->reject();
        // The condition is never met, so this runs the full 300 turns and gives pending roads time
        // to end before their tasks are dropped.
        waitFor([] { return false; }, 300);
        m_running.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The host goes before the data source and the clock, as widgets under it may still use
        // them while being destroyed.
        m_host.reset();
        vk::test::pointCompanyPreferencesAt(QString());
        m_printer.reset();
        m_fx.reset();
        m_clock.reset();
        PixTxidCache::resetForTests();
        CupomWedgeDetector::resetForTests();
    }
};

}  // namespace vk::test
