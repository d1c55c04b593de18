#include "core/async/guarded_spawn.h"
#include "core/config/local_app_config_store.h"
#include "core/io/pending_io.h"
#include "infrastructure/sales/ops/payees_ops.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/utils/purchase_pricing.h"
#include "presentation/features/sales/view/purchase_finalize_flow.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/widgets/finalize_purchase_dialog.h"
#include "presentation/features/sales/widgets/pix_info_dialogs.h"
#include "presentation/features/sales/widgets/selected_payee_card.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/dialog_table_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/pix_key_types.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <optional>

using namespace vk;

namespace test_purchase_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

QByteArray data(const QByteArray& record) {
    return "{\"data\":" + record + "}";
}

// Maria's register: two keys and an account.
const QByteArray kMaria =
    R"({"id":9,"nome_completo":"Maria Aparecida de Souza Conceição","cpf_cnpj":"12345678909",
        "telefone":"41999998888",
        "pix":[{"id":91,"chave_pix":"41999998888","tipo_chave_pix":"telefone","principal":true},
               {"id":92,"chave_pix":"maria.aparecida.souza@reciclagem-conceicao.com.br","tipo_chave_pix":"email"}],
        "contas":[{"agencia":"1234","conta":"56789","banco_nome":"Banco do Brasil"}]})";

// What a row's dialog talks to, kept until the host window goes: made before the dialog and
// handed to the host after it, so it outlives the dialog it serves. The sales harness signs in on
// the fake company server, which also answers for the public bank list and the saved PIX data.
class Services : public QObject {
  public:
    std::unique_ptr<test::SalesHarness> sales = std::make_unique<test::SalesHarness>();

    Services() {
        test::FakeApiServer& server = sales->fx.server;
        server.onJson("GET", "/api/banks/v1", 200,
                      R"([{"code":1,"name":"Banco do Brasil"},{"code":104,"name":"Caixa Economica Federal"},
                         {"code":341,"name":"Itaú Unibanco"}])");
        SalesPayeesOps::resetRegisteredBanksCacheForTests();
        test::await(
            LocalAppConfigStore::writeString(SalesPayeesOps::publicDataServiceConfigKey(), server.baseUrl()));
        server.onJson("GET", "/api/usuarios-pagamento/9", 200, data(kMaria));
        server.onJson("GET", "/api/pagamentos-dados/lookup", 200, R"({"data":null})");
        server.onJson(
            "GET", "/api/pagamentos-dados/search", 200,
            data(R"([{"id":1,"nome_completo":"Açougue Central de São José","chave_pix":"acougue@central.com",
                                 "tipo_chave_pix":"email","tipo_pagamento":"pix"},
                                {"id":3,"nome_completo":"Ferro Velho Conceição","chave_pix":"41999998888",
                                 "tipo_chave_pix":"telefone","tipo_pagamento":"pix"},
                                {"id":4,"nome_pix":"João Batista","banco_codigo":"104","banco_nome":"Caixa",
                                 "agencia":"3057-1","conta":"90817","cpf_cnpj":"12345678909"}])"));
    }
    ~Services() override {
        (void)test::waitFor([] { return PendingIo::count() == 0; });
    }

    PurchasePaymentContext contextOver(QWidget* screen) const {
        PurchasePaymentContext context;
        context.screen = screen;
        context.controller = sales->controller.get();
        return context;
    }
    void keepWith(QWidget* host) { setParent(host); }
};

PixInfo maria() {
    PixInfo payee;
    payee.id = 9;
    payee.name = QStringLiteral("MARIA APARECIDA DE SOUZA CONCEIÇÃO");
    payee.type = QStringLiteral("Celular");
    payee.key = QStringLiteral("(41) 9 9999-8888");
    payee.phone = QStringLiteral("41999998888");
    payee.cpfCnpj = QStringLiteral("12345678909");
    return payee;
}

PixInfo mariasAccount() {
    PixInfo payee = maria();
    payee.type = pix_labels::conta;
    payee.key.clear();
    payee.bankName = QStringLiteral("Banco do Brasil");
    payee.agency = QStringLiteral("1234");
    payee.account = QStringLiteral("56789");
    payee.accountType = QStringLiteral("Corrente");
    return payee;
}

// A payee whose register has neither a key nor an account.
PixInfo withoutInstrument() {
    PixInfo payee = maria();
    payee.type.clear();
    payee.key.clear();
    return payee;
}

// "Finalizar compra" over the host as the purchase tab opens it, on the desk's controller with
// the program's own steps, `payee` already chosen (the one the tab showed).
FinalizePurchaseDialog* finalizing(QWidget* host, Services& services, const PixInfo& payee) {
    FinalizePurchaseDialogFields fields;
    fields.context = services.contextOver(host);
    fields.state.selectedSupplier = QStringLiteral("Ferro Velho Silva");
    PurchaseLine line;
    line.material = QStringLiteral("Cobre mel");
    line.quantity = 12.5;
    line.unitPrice = 38.5;
    fields.state.purchases = {line};
    fields.preselected = payee;
    fields.now = QDateTime(QDate(2026, 1, 15), QTime(10, 7, 33));
    auto* dialog = new FinalizePurchaseDialog(std::move(fields), {}, host);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    services.keepWith(host);
    return dialog;
}

// "Finalizar" pressed on "Finalizar compra" with `payee`: its confirmation.
Opened finalizeConfirmation(QWidget* host, Services& services, const PixInfo& payee) {
    FinalizePurchaseDialog* dialog = finalizing(host, services, payee);
    test::click(dialog->finalizeButton());
    return test::waitForDialog(QStringLiteral("Confirmar finalização"), QStringLiteral("Sim"),
                               QStringLiteral("Não"));
}

// The payee card of "Finalizar compra" (Maria's key or account), `action` of it pressed.
template <class Button>
void pressOnCard(QWidget* host, Services& services, const PixInfo& payee, const QString& action) {
    FinalizePurchaseDialog* dialog = finalizing(host, services, payee);
    SelectedPayeeCard* card = nullptr;
    (void)test::waitFor([&] { return (card = dialog->findChild<SelectedPayeeCard*>()) != nullptr; });
    if (!card) return;
    if (Button* button = card->findChild<Button*>(action)) test::click(button);
}

// "Trocar conta" on Maria's account: the compact PIX form over the finalize dialog, its banks read.
Opened purchasePixForm(QWidget* host, Services& services) {
    pressOnCard<QPushButton>(host, services, mariasAccount(), QStringLiteral("trocarConta"));
    Opened o = test::waitForDialog(QStringLiteral("PIX da compra"), QStringLiteral("Usar na compra"),
                                   QStringLiteral("Cancelar"));
    if (auto* content = o.dialog ? o.dialog->findChild<PixInfoDialogContent*>() : nullptr)
        (void)test::waitFor([content] { return !content->bankSuggestions().isEmpty(); });
    return o;
}

// The full PIX form ("Dados PIX") over the host, by its own function: `account` on the bank
// account's face.
Opened fullPixForm(QWidget* host, Services& services, bool account) {
    spawn(host, showPixInfoDialog(services.contextOver(host), account ? mariasAccount() : maria()),
          [](std::optional<PixInfo>) {});
    services.keepWith(host);
    Opened o = test::waitForDialog(QStringLiteral("Dados PIX"), QStringLiteral("Confirmar"),
                                   QStringLiteral("Cancelar"));
    if (auto* content = o.dialog ? o.dialog->findChild<PixInfoDialogContent*>() : nullptr)
        (void)test::waitFor([content] { return !content->bankSuggestions().isEmpty(); });
    return o;
}

// "Buscar beneficiario salvo" on the full form: the saved search of its kind, its rows read.
Opened savedSearch(QWidget* host, bool account) {
    auto* services = new Services;
    const Opened form = fullPixForm(host, *services, account);
    if (!form.dialog) return {};
    test::click(buttonTitled(form.dialog, QStringLiteral("Buscar beneficiario salvo")));
    Opened o = test::waitForDialog(
        account ? QStringLiteral("Buscar conta bancaria") : QStringLiteral("Buscar chave PIX"), QString(),
        QStringLiteral("Fechar"));
    auto* content = o.dialog ? o.dialog->findChild<SavedPixSearchDialogContent*>() : nullptr;
    if (!content) return {};
    (void)test::waitFor([content] { return !content->loading() && !content->shownRows().isEmpty(); });
    return o;
}

// The purchase tab over the host, on the desk's controller, buying copper from Ferro Velho Silva
// (whose table pays 32) at `price`; "Compra" pressed.
Opened fromPurchaseFinalize(QWidget* host, double price) {
    auto* services = new Services;
    test::SalesHarness& sales = *services->sales;
    sales.serveDesk();
    test::await(sales.controller->loadInitialData());
    PurchaseSection::Services s;
    s.sales = sales.controller.get();
    s.currentUser = [] { return test::signedInOperator(); };
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    auto* tab = new PurchaseSection(std::move(s), host);
    column->addWidget(tab);
    tab->show();
    services->keepWith(host);
    sales.controller->selectSupplier(QStringLiteral("Ferro Velho Silva"));
    sales.controller->addPurchaseLine(QStringLiteral("Cobre"), 10, 25.4, price);
    (void)test::waitFor([&sales] {
        return !PurchasePricing::collectPurchasePriceDivergences(sales.controller->state()).isEmpty();
    });
    PurchaseFinalizeFlowServices flow;
    flow.restricted = [] { return false; };
    spawn(tab, finalizePurchase(tab, nullptr, std::move(flow)));
    return test::waitForDialog(QStringLiteral("Divergência de preço na compra"),
                               QStringLiteral("Confirmar e continuar"), QStringLiteral("Cancelar"));
}

using Opener = std::function<Opened(QWidget*)>;

// The dialogs of the purchase's finalize: each opened over the host window as the purchase tab
// and its finalize dialog open it.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Divergência de preço na compra"),
         [](QWidget* host) { return fromPurchaseFinalize(host, 33.5); }},
        {QStringLiteral("Confirmar finalização"),
         [](QWidget* host) {
             auto* services = new Services;
             return finalizeConfirmation(host, *services, maria());
         }},
        {QStringLiteral("Definir forma de recebimento"),
         [](QWidget* host) {
             // A register with neither a key nor an account: "Sim" on the confirmation asks for one.
             auto* services = new Services;
             const Opened confirmation = finalizeConfirmation(host, *services, withoutInstrument());
             if (!confirmation.primary) return Opened{};
             test::click(confirmation.primary);
             return test::waitForDialog(QStringLiteral("Definir forma de recebimento"),
                                        QStringLiteral("Chave PIX"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Selecionar chave PIX"),
         [](QWidget* host) {
             auto* services = new Services;
             pressOnCard<QToolButton>(host, *services, maria(), QStringLiteral("switchKey"));
             return test::waitForDialog(QStringLiteral("Selecionar chave PIX"), QString(), QString());
         }},
        {QStringLiteral("PIX da compra"),
         [](QWidget* host) {
             auto* services = new Services;
             return purchasePixForm(host, *services);
         }},
        {QStringLiteral("PIX já cadastrado"),
         [](QWidget* host) {
             // A key typed on the compact form that another register holds.
             auto* services = new Services;
             services->sales->fx.server.onJson(
                 "GET", "/api/pagamentos-dados/lookup", 200,
                 R"({"data":{"id":70,"nome_pix":"Sucata Ávila Comércio de Metais","chave_pix":"41988887777",
                     "tipo_chave_pix":"telefone"}})");
             const Opened form = purchasePixForm(host, *services);
             auto* content = form.dialog ? form.dialog->findChild<PixInfoDialogContent*>() : nullptr;
             if (!content) return Opened{};
             test::click(buttonTitled(form.dialog, QStringLiteral("PIX")));
             if (auto* type = form.dialog->findChild<QComboBox*>(QStringLiteral("keyType"))) {
                 const int celular = type->findText(pix_labels::celular);
                 type->setCurrentIndex(celular);
                 Q_EMIT type->activated(celular);
             }
             test::replaceText(content->field(QStringLiteral("key")), QStringLiteral("41988887777"));
             test::replaceText(content->field(QStringLiteral("contact")), QStringLiteral("41988887777"));
             test::click(form.primary);
             return test::waitForDialog(QStringLiteral("PIX já cadastrado"), QStringLiteral("Sim"),
                                        QStringLiteral("Não"));
         }},
        // The full form is the purchase code's own too, though no screen of this build opens it:
        // opened by its function, and its saved search from its button.
        {QStringLiteral("Dados PIX"),
         [](QWidget* host) {
             auto* services = new Services;
             return fullPixForm(host, *services, false);
         }},
        {QStringLiteral("Buscar chave PIX"), [](QWidget* host) { return savedSearch(host, false); }},
        {QStringLiteral("Buscar conta bancaria"), [](QWidget* host) { return savedSearch(host, true); }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays. A failing row
// of theirs is an expected failure that prints the faults; one that passes fails, to take the
// dialog off the list. The list only shrinks.
QString knownFaults(const QString& dialog) {
    static const QHash<QString, QString> known = {};
    return known.value(dialog);
}

}  // namespace test_purchase_dialogs_keys_and_layout_detail

// The dialogs of the purchase's finalize (the price divergence, the confirmation, the payment
// kind to define, the payee card's key and account switches, the PIX forms and their saved
// search), opened over a window of a 1366 x 768 screen at 100, 150 and 200 %, in both looks:
// each fits the screen, no control cut or under another, no label cut, every control named,
// every Tab stop shows its ring in reading order, Enter presses its primary action and Escape
// answers it as its way out.
class PurchaseDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { test::closeVisibleDialogs(); }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_purchase_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_purchase_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(name, open, look, scale, d::knownFaults(name));
    }
};

VK_TEST_CLASS_IN_PARTS(PurchaseDialogsKeysAndLayoutTest, 2)
#include "test_purchase_dialogs_keys_and_layout.moc"
