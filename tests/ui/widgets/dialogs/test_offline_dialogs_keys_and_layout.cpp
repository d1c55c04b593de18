#include "core/async/guarded_spawn.h"
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/varken_dialog.h"
#include "offline/models/offline_sync_error.h"
#include "offline/offline_pending_counts.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/view/offline_orders_sync_screen.h"
#include "presentation/features/offline/view/offline_orders_tab.h"
#include "presentation/features/offline/view/offline_pagamentos_sync_screen.h"
#include "presentation/features/offline/widgets/offline_batch_insert_dialog.h"
#include "presentation/features/offline/widgets/offline_finalize_purchase_dialog.h"
#include "presentation/features/offline/widgets/offline_pagamento_send_flow.h"
#include "presentation/features/offline/widgets/offline_password_dialog.h"
#include "presentation/features/offline/widgets/offline_payment_form_dialog.h"
#include "presentation/features/offline/widgets/offline_post_login_prompt_dialogs.h"
#include "presentation/features/offline/widgets/offline_purchase_section_dialogs.h"
#include "presentation/features/offline/widgets/offline_sync_error_dialog.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>

using namespace vk;

namespace test_offline_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;
using test::waitForDialog;

// A purchase kept on this machine while the server was out of reach.
Json queuedPurchase() {
    Json item = Json::object();
    item["material"] = "Cobre mel";
    item["material_id"] = 1;
    item["quantity"] = 12.5;
    item["unitPrice"] = 38.5;
    item["total"] = 481.25;
    Json purchase = Json::object();
    purchase["type"] = "purchase";
    purchase["supplier"] = "Ferro Velho Ávila";
    purchase["supplierId"] = 7;
    purchase["client_id"] = 7;
    purchase["total"] = 481.25;
    purchase["items"] = Json::array({item});
    purchase["timestamp"] = "2026-01-15T09:30:00.000";
    return purchase;
}

// What the rows open their dialogs on: the fake server, and the offline store with one queued
// purchase and one payee registered offline.
struct Desk {
    test::DataSourceFixture fx;
    OfflineDatabase store{fx.home.file(QStringLiteral("offline.db"))};
    OfflinePagamentoService payees{nullptr, &store};

    Desk() {
        fx.signIn();
        OfflineDatabase::setInstance(&store);
        OfflineSupplierRow avila;
        avila.id = 7;
        avila.name = QStringLiteral("Ferro Velho Ávila");
        (void)test::await(
            store.replaceCatalog({OfflineMaterialRow{1, QStringLiteral("COB"), QStringLiteral("Cobre mel"),
                                                     QStringLiteral("KG"), 38.5, 9}},
                                 {avila}));
        (void)test::await(
            store.insertOrder(JsonObject(queuedPurchase()), 7, QStringLiteral("Ferro Velho Ávila"), 481.25));
        OfflinePagamentoInput payee;
        payee.nomeCompleto = QStringLiteral("Maria da Conceição Souza");
        payee.cpfCnpj = QStringLiteral("52998224725");
        payee.paymentKind = OfflinePaymentKind::pix;
        payee.chavePix = QStringLiteral("maria@exemplo.com");
        payee.tipoChavePix = QStringLiteral("E-mail");
        (void)test::await(payees.createLocal(payee));
    }
    ~Desk() {
        (void)test::waitFor([] { return PendingIo::count() == 0; });
        OfflineDatabase::setInstance(nullptr);
    }

    // The payee the rows edit, as the store keeps it.
    OfflinePagamentoRecord maria() {
        const QList<OfflinePagamentoRecord> pending = test::await(payees.listPendingForSync());
        return pending.isEmpty() ? OfflinePagamentoRecord{} : pending.first();
    }
};

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The dialog a helper of the offline mode shows over the host, found by its object name.
QDialog* shownDialogNamed(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->objectName() == name) return d;
    return nullptr;
}

// The payees' sending list over the host, its one payee listed.
OfflinePagamentosSyncScreen* payeeSending(Desk& desk, QWidget* host) {
    auto* screen = new OfflinePagamentosSyncScreen(desk.fx.dataSource.get(), host);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->open();
    (void)test::waitFor([&] { return !screen->isLoading() && screen->pending().size() == 1; });
    return screen;
}

// The offline purchase's "Finalizar compra" over the host, the payee Maria already chosen.
Opened finalizing(Desk& desk, QWidget* host) {
    OfflineFinalizeDialogRequest request;
    request.pagamentoService = &desk.payees;
    request.initialPayee = desk.maria();
    request.lineCount = 2;
    request.orderLabel = QStringLiteral("OFF-2");
    request.total = 962.5;
    request.supplierId = 7;
    request.supplierName = QStringLiteral("Ferro Velho Ávila");
    OfflineFinalizeDialogHooks hooks;
    hooks.requirePayee = []() -> QCoro::Task<bool> { co_return true; };
    spawn(host, showOfflineFinalizePurchaseDialog(host, request, hooks),
          [](std::optional<OfflineFinalizePurchaseDialogResult>) {});
    return waitForDialog(QStringLiteral("Finalizar compra"), QStringLiteral("Finalizar"),
                         QStringLiteral("Cancelar"));
}

// A question of the offline purchase's section, asked through the section's own dialogs as its
// controller asks it; `ask` starts it.
template <typename Ask>
void askedBySection(QWidget* host, Ask ask) {
    spawn(host, ask(offlinePurchaseSectionDialogs(host)), [](auto) {});
}

// The orders' sending list over the host, its one order listed.
OfflineOrdersSyncScreen* orderSending(Desk& desk, QWidget* host) {
    OfflineOrdersSyncScreen::Services services;
    services.dataSource = desk.fx.dataSource.get();
    services.store = &desk.store;
    auto* screen = new OfflineOrdersSyncScreen(services, host);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->open();
    (void)test::waitFor([&] { return screen->controller().state().orders.size() == 1; });
    return screen;
}

// The typed-code question the offline orders' list asks before `act` (edit or delete) changes
// its one order.
Opened offlineOrderCode(Desk& desk, QWidget* host, bool deleting) {
    OfflineOrdersTab::Services services;
    services.store = &desk.store;
    auto* tab = new OfflineOrdersTab(services, host);
    tab->resize(host->size());
    tab->show();
    (void)test::waitFor([tab] { return tab->controller().state().rows.size() == 1; });
    if (tab->controller().state().rows.isEmpty()) return Opened{};
    const OfflineOrderRow row = tab->controller().state().rows.first();
    spawn(tab, deleting ? tab->controller().deleteOrder(row) : tab->controller().editOrder(row));
    const QString title =
        deleting ? QStringLiteral("Excluir pedido offline") : QStringLiteral("Editar pedido offline");
    // Guarded by the typed code, its confirmation is the default: Enter in the code field confirms.
    return waitForDialog(title, deleting ? QStringLiteral("Excluir") : QStringLiteral("Editar"),
                         QStringLiteral("Cancelar"));
}

// The dialogs of the offline mode and of its sending back once online, each opened over the
// host window as the mode opens it; the plain question a screen places on the window too.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Acessar offline"),
         [](Desk&, QWidget* host) {
             spawn(host, showOfflinePasswordDialog(host), [](std::optional<QString>) {});
             return waitForDialog(QStringLiteral("Acessar offline"), QStringLiteral("Entrar"),
                                  QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Enviar pedidos offline"),
         [](Desk& desk, QWidget* host) {
             Opened o;
             o.dialog = orderSending(desk, host);
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Não enviar pedido"),
         [](Desk& desk, QWidget* host) {
             OfflineOrdersSyncScreen* screen = orderSending(desk, host);
             QWidget* drop = nullptr;
             (void)test::waitFor([&] {
                 drop = screen->findChild<QWidget*>(QStringLiteral("offlineSyncDismiss"));
                 return drop && drop->isVisible();
             });
             if (drop) test::click(drop);
             Opened o =
                 waitForDialog(QStringLiteral("Não enviar pedido?"), QString(), QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Corrigir PIX/conta do pedido"),
         [](Desk& desk, QWidget* host) {
             // The sending of orders opens this when the server refuses an order's payee; getting
             // that refusal needs a whole failed round, so the row opens the same review with the
             // screen's own title.
             spawn(host,
                   revisarEEnviarPagamentoOffline(
                       host, desk.maria(), std::make_shared<OfflinePagamentoService>(nullptr, &desk.store),
                       QStringLiteral("Corrigir PIX/conta do pedido")),
                   [](std::optional<qint64>) {});
             return waitForDialog(QStringLiteral("Corrigir PIX/conta do pedido"), QStringLiteral("Salvar"),
                                  QStringLiteral("Cancelar"), true);
         }},
        {QStringLiteral("Enviar cadastros PIX - Conta"),
         [](Desk& desk, QWidget* host) {
             Opened o;
             o.dialog = payeeSending(desk, host);
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Revisar cadastro"),
         [](Desk& desk, QWidget* host) {
             // The payees' sending list opens it from a payee's "Revisar e enviar", titled by the
             // payee; the row opens the same review with that title.
             spawn(host,
                   revisarEEnviarPagamentoOffline(
                       host, desk.maria(), std::make_shared<OfflinePagamentoService>(nullptr, &desk.store),
                       QStringLiteral("Revisar cadastro (Maria da Conceição Souza)")),
                   [](std::optional<qint64>) {});
             return waitForDialog(QStringLiteral("Revisar cadastro (Maria da Conceição Souza)"),
                                  QStringLiteral("Salvar"), QStringLiteral("Cancelar"), true);
         }},
        {QStringLiteral("Não importar cadastro"),
         [](Desk& desk, QWidget* host) {
             OfflinePagamentosSyncScreen* screen = payeeSending(desk, host);
             QAbstractButton* skip = nullptr;
             (void)test::waitFor([&] {
                 skip = buttonTitled(screen, QStringLiteral("Nao importar"));
                 return skip && skip->isEnabled();
             });
             if (skip) test::click(skip);
             Opened o = waitForDialog(QStringLiteral("Não importar cadastro?"), QString(),
                                      QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Pedido possivelmente duplicado"),
         [](Desk&, QWidget* host) {
             OfflineSyncErrorInfo info;
             info.kind = OfflineSyncErrorKind::orderDuplicate;
             info.message = QStringLiteral("Um pedido igual a este já foi recebido pelo servidor hoje.");
             info.hints = {QStringLiteral("Confira a lista de pedidos antes de enviar de novo.")};
             spawn(host, showOfflineSyncErrorDialog(host, info, QStringLiteral("OFF-1")),
                   [](std::optional<OfflineSyncResolution>) {});
             Opened o = waitForDialog(QStringLiteral("Pedido possivelmente duplicado"),
                                      QStringLiteral("Tentar novamente"), QStringLiteral("Cancelar envio"));
             // The same dialog by the name it keeps whatever the refusal.
             if (o.dialog && shownDialogNamed(QStringLiteral("offlineSyncErrorDialog")) != o.dialog)
                 return Opened{};
             return o;
         }},
        {QStringLiteral("Documento já cadastrado"),
         [](Desk&, QWidget* host) {
             OfflineSyncErrorInfo info;
             info.kind = OfflineSyncErrorKind::paymentDocumentDuplicate;
             info.message = QStringLiteral("Já existe um cadastro online com este CPF.");
             spawn(host,
                   showOfflineSyncErrorDialog(host, info, QStringLiteral("MARIA DA CONCEIÇÃO SOUZA"), true),
                   [](std::optional<OfflineSyncResolution>) {});
             Opened o = waitForDialog(QStringLiteral("Documento já cadastrado"),
                                      QStringLiteral("Usar cadastro online existente"),
                                      QStringLiteral("Cancelar envio"));
             return o;
         }},
        {QStringLiteral("Inserir itens em lote"),
         [](Desk&, QWidget* host) {
             OfflineBatchDialogRequest request;
             request.materialName = QStringLiteral("Cobre mel");
             request.materialUnit = QStringLiteral("kg");
             request.unitPrice = 38.5;
             auto* dialog = new OfflineBatchInsertDialog(request, host);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             Opened o;
             o.dialog = dialog;
             o.primary = dialog->finishButton();
             o.wayOut = buttonTitled(dialog, QStringLiteral("Cancelar"));
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Novo PIX - Conta"),
         [](Desk& desk, QWidget* host) {
             auto* dialog = new OfflinePaymentFormDialog(desk.payees, std::nullopt, std::nullopt, host);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             Opened o;
             o.dialog = dialog;
             o.primary = buttonTitled(dialog, QStringLiteral("Salvar"));
             o.wayOut = buttonTitled(dialog, QStringLiteral("Cancelar"));
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Editar cadastro"),
         [](Desk& desk, QWidget* host) {
             auto* dialog = new OfflinePaymentFormDialog(desk.payees, desk.maria(), std::nullopt, host);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             Opened o;
             o.dialog = dialog;
             o.primary = buttonTitled(dialog, QStringLiteral("Salvar"));
             o.wayOut = buttonTitled(dialog, QStringLiteral("Cancelar"));
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Finalizar compra offline"), finalizing},
        {QStringLiteral("Confirmar finalização"),
         [](Desk& desk, QWidget* host) {
             const Opened finalize = finalizing(desk, host);
             if (!finalize.primary) return Opened{};
             test::click(finalize.primary);
             return waitForDialog(QStringLiteral("Confirmar finalização"), QStringLiteral("Sim, finalizar"),
                                  QStringLiteral("Não"));
         }},
        {QStringLiteral("Selecionar pagamento"),
         [](Desk& desk, QWidget* host) {
             const Opened finalize = finalizing(desk, host);
             QAbstractButton* pick =
                 finalize.dialog ? buttonTitled(finalize.dialog, QStringLiteral("Selecionar PIX/Conta"))
                                 : nullptr;
             if (!pick) return Opened{};
             test::click(pick);
             Opened o;
             (void)test::waitFor([&] {
                 return (o.dialog = test::shownDialogTitled(QStringLiteral("Selecionar pagamento")));
             });
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Cancelar"));
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Confirmar cancelamento"),
         [](Desk&, QWidget* host) {
             askedBySection(host, [](OfflinePurchaseSectionController::Ui ui) { return ui.confirmCancel(); });
             Opened o =
                 waitForDialog(QStringLiteral("Confirmar cancelamento"), QString(), QStringLiteral("Não"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Confirmar edicao"),
         [](Desk&, QWidget* host) {
             // As the section asks before a line is edited.
             askedBySection(host, [](OfflinePurchaseSectionController::Ui ui) {
                 return ui.confirmItem(QStringLiteral("Editar"),
                                       QStringLiteral("Deseja realmente editar este item?"),
                                       QStringLiteral("Confirmar edicao"));
             });
             return waitForDialog(QStringLiteral("Confirmar edicao"), QStringLiteral("Editar"),
                                  QStringLiteral("Não"));
         }},
        {QStringLiteral("Confirmar exclusao"),
         [](Desk&, QWidget* host) {
             // As the section asks before a line is removed.
             askedBySection(host, [](OfflinePurchaseSectionController::Ui ui) {
                 return ui.confirmItem(QStringLiteral("Excluir"),
                                       QStringLiteral("Deseja realmente excluir este item?"),
                                       QStringLiteral("Confirmar exclusao"));
             });
             Opened o = waitForDialog(QStringLiteral("Confirmar exclusao"), QString(), QStringLiteral("Não"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Editar pedido offline"),
         [](Desk& desk, QWidget* host) { return offlineOrderCode(desk, host, false); }},
        {QStringLiteral("Excluir pedido offline"),
         [](Desk& desk, QWidget* host) { return offlineOrderCode(desk, host, true); }},
        {QStringLiteral("Compra salva"),
         [](Desk&, QWidget* host) {
             // As the section asks once an offline purchase is saved, titled by its provisional code.
             askedBySection(host, [](OfflinePurchaseSectionController::Ui ui) {
                 return ui.confirmItem(QStringLiteral("Imprimir"),
                                       QStringLiteral("Deseja imprimir o comprovante offline?"),
                                       QStringLiteral("Compra OFF-2 salva"));
             });
             return waitForDialog(QStringLiteral("Compra OFF-2 salva"), QStringLiteral("Imprimir"),
                                  QStringLiteral("Não"));
         }},
        {QStringLiteral("Dados offline para enviar"),
         [](Desk& desk, QWidget* host) {
             // After a login, with one purchase and one payee kept on this machine.
             OfflinePendingCounts counts;
             counts.orders = []() -> QCoro::Task<int> { co_return 1; };
             counts.payees = []() -> QCoro::Task<int> { co_return 1; };
             counts.sender = desk.fx.dataSource.get();
             spawn(host, showOfflinePostLoginSyncPrompt(host, counts));
             return waitForDialog(QStringLiteral("Dados offline para enviar"), QStringLiteral("Enviar agora"),
                                  QStringLiteral("Depois"));
         }},
        {QStringLiteral("Pergunta da tela"),
         [](Desk&, QWidget* host) {
             spawn(host,
                   showConfirmActionDialog(host, QStringLiteral("Excluir registro?"),
                                           QStringLiteral("O registro de Maria da Conceição Souza será "
                                                          "excluído e não poderá ser recuperado."),
                                           QStringLiteral("Excluir"), QStringLiteral("Cancelar"), true),
                   [](bool) {});
             Opened o =
                 waitForDialog(QStringLiteral("Excluir registro?"), QString(), QStringLiteral("Cancelar"));
             o.enterTakesNothing = true;
             return o;
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays, with the scales
// where they show. A failing row of theirs is an expected failure that prints the faults; one that
// passes fails, to take the dialog off the list. The list only shrinks.
test::KnownFault knownFaults(const QString& dialog) {
    static const QHash<QString, test::KnownFault> known = {};
    return known.value(dialog);
}

}  // namespace test_offline_dialogs_keys_and_layout_detail

// The dialogs of the offline mode (its entry, its purchase's batch and finalize, its payee form)
// and of the sending of what it kept, with their questions, opened over a window of a 1366 x 768
// screen at 100, 150 and 200 %, in both looks: each fits the screen, no control cut or under
// another, no label cut, every control named, every Tab stop shows its ring in reading order,
// Enter presses its primary action and Escape answers it as its way out.
class OfflineDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_offline_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_offline_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_offline_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_offline_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }
};

VK_TEST_CLASS(OfflineDialogsKeysAndLayoutTest)
#include "test_offline_dialogs_keys_and_layout.moc"
