#include "core/async/guarded_spawn.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/caixa/utils/caixa_purchase_review.h"
#include "presentation/features/caixa/view/caixa_financial_confirmation_dialog.h"
#include "presentation/features/pagamentos/view/payment_user_management_screen.h"
#include "presentation/features/sales/controller/purchase_payment_preselection.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/widgets/purchase_payee_selection.h"
#include "support/app_look.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/fake_file_picker.h"
#include "support/screen_checks.h"
#include "support/screen_layout_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QPoint>
#include <QProgressBar>
#include <QPushButton>
#include <QRect>
#include <QStringList>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

using namespace vk;

namespace test_payment_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

// What a row's dialog talks to, kept until the host window goes: made before the dialog and
// handed to the host after it, so it outlives the dialog it serves.
class Services : public QObject {
  public:
    std::unique_ptr<test::SalesHarness> sales = std::make_unique<test::SalesHarness>();
    test::FakeFilePicker picker;
    void keepWith(QWidget* host) { setParent(host); }
};

// A purchase as the cashier finds it by its code: two materials, who brought them and the
// supplier's PIX key to pay.
CashPaymentLookup purchase() {
    CashPaymentLookup p;
    p.kind = QStringLiteral("compra");
    p.number = QStringLiteral("4821");
    p.name = QStringLiteral("Ferro Velho Conceição & Filhos Ltda.");
    p.paymentId = 4821;
    p.valorOriginal = 1287.5;
    p.valorFinal = 1287.5;
    p.value = 1287.5;
    p.status = QStringLiteral("pendente");
    p.clienteId = 7;
    CashPurchaseItem copper;
    copper.material = QStringLiteral("Cobre mel");
    copper.quantity = 25;
    copper.unitPrice = 38.5;
    copper.total = 962.5;
    CashPurchaseItem aluminium;
    aluminium.material = QStringLiteral("Alumínio latinha");
    aluminium.quantity = 50;
    aluminium.unitPrice = 6.5;
    aluminium.total = 325;
    p.items = {copper, aluminium};
    p.responsavelTrouxeNome = QStringLiteral("José da Conceição");
    p.orderPaymentInfo = JsonObject::parse(
        R"({"tipo_pagamento":"pix","chave_pix":"41999998888","tipo_chave_pix":"telefone",
            "nome_pix":"Maria Souza","cpf_cnpj":"12345678909","pagamento_id":9})");
    return p;
}

// A sale received in part before: what is left is received now.
CashPaymentLookup sale() {
    CashPaymentLookup p;
    p.kind = QStringLiteral("venda");
    p.number = QStringLiteral("777");
    p.name = QStringLiteral("Reciclagem Conceição Ltda.");
    p.paymentId = 90;
    p.valorOriginal = 500;
    p.valorFinal = 500;
    p.valorRecebido = 200;
    p.valorPendente = 300;
    p.status = QStringLiteral("parcial");
    p.lastPaymentDate = QStringLiteral("2026-03-09T16:20:00");
    return p;
}

CaixaFinancialDialogArgs argsFor(Services* services, bool withOrderActions) {
    CaixaFinancialDialogArgs a;
    a.creditOps = services->sales->fx.dataSource.get();
    a.filePicker = &services->picker;
    if (withOrderActions) {
        a.onShowOrderImages = []() -> QCoro::Task<void> { co_return; };
        a.onTermoDigital = [](QWidget*) -> QCoro::Task<void> { co_return; };
    }
    return a;
}

// The cashier's confirmation over the host, as the payment by code opens it.
Opened confirmation(QWidget* host, CashPaymentLookup payment, bool withOrderActions,
                    const std::function<void(CaixaFinancialConfirmationDialog*)>& then = {}) {
    auto* services = new Services;
    if (payment.kind == QLatin1String("venda")) {
        CaixaFinancialLookupExtras extras;
        extras.paymentEvents =
            QVariantList{QVariantMap{{QStringLiteral("dateTime"), payment.lastPaymentDate},
                                     {QStringLiteral("method"), QStringLiteral("PIX")},
                                     {QStringLiteral("value"), 200.0},
                                     {QStringLiteral("accountName"), QStringLiteral("Ana Luíza Conceição")}}};
        CaixaFinancialDialogArgs a = argsFor(services, withOrderActions);
        a.extras = extras;
        spawn(host, showCaixaFinancialConfirmationDialog(host, std::move(payment), std::move(a)),
              [](std::optional<CaixaFinancialConfirmPayload>) {});
    } else {
        spawn(host,
              showCaixaFinancialConfirmationDialog(host, std::move(payment),
                                                   argsFor(services, withOrderActions)),
              [](std::optional<CaixaFinancialConfirmPayload>) {});
    }
    Opened o;
    CaixaFinancialConfirmationDialog* dialog = nullptr;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CaixaFinancialConfirmationDialog*>(w); d && d->isVisible()) dialog = d;
        return dialog != nullptr;
    });
    services->keepWith(host);
    if (!dialog) return o;
    if (then) then(dialog);
    o.dialog = dialog;
    o.primary = dialog->findChild<QPushButton*>(QStringLiteral("caixaFinancialConfirm"));
    o.wayOut = dialog->findChild<QPushButton*>(QStringLiteral("caixaFinancialCancel"));
    o.escapeRejects = true;
    return o;
}

// A dialog the purchase's confirmation opens from its button `button`, titled `title`, with its
// primary action and way out found by their texts.
Opened fromConfirmation(QWidget* host, const QString& button, const QString& title, const QString& primary,
                        const QString& wayOut) {
    const Opened confirming = confirmation(host, purchase(), true);
    if (!confirming.dialog) return {};
    // As on a screen of the host's size: the confirmation keeps to it, and what it opens to that.
    confirming.dialog->resize(confirming.dialog->size().boundedTo(host->size()));
    test::click(confirming.dialog->findChild<QWidget*>(button));
    return test::waitForDialog(title, primary, wayOut);
}

// The payee register the purchase desk's "Cadastro PIX/Conta" opens over the window.
Opened payeeRegister(QWidget* host) {
    auto* services = new Services;
    test::FakeApiServer& server = services->sales->fx.server;
    server.onJson("GET", "/api/usuarios-pagamento", 200,
                  R"({"data":[{"id":9,"nome_completo":"MARIA SOUZA","cpf_cnpj":"12345678909",
                               "telefone":"41999998888","chaves_pix":"41999998888",
                               "bancos":"Banco do Brasil ag 1234 cc 56789-0"},
                              {"id":12,"nome_completo":"JOSÉ DA CONCEIÇÃO","chaves_pix":"jose@conceicao.com"}],
                      "total_cadastros":2,"total_filtrados":2})");
    auto* column = new QVBoxLayout(host);
    PurchasePaymentContext context;
    context.screen = host;
    context.controller = services->sales->controller.get();
    auto* preselection = new PurchasePaymentPreselection(
        *services->sales->controller, [host] { return host->isVisible(); }, host);
    auto* buttons = new PurchasePaymentButtons(context, *preselection, host);
    column->addWidget(buttons);
    column->addStretch(1);
    buttons->show();
    test::click(buttons->registerButton());
    Opened o = test::waitForDialog(QStringLiteral("Usuários de Pagamento"), QString(), QString());
    services->keepWith(host);
    // The register's page of its own, over the whole window.
    if (o.dialog && o.dialog->objectName() != QLatin1String("paymentUsersPage")) return Opened{};
    // The register as it shows its list.
    if (auto* page = o.dialog ? o.dialog->findChild<PaymentUserManagementScreen*>() : nullptr)
        (void)test::waitFor([page] { return page->rows().size() == 2 && !page->busyBar()->isVisible(); });
    return o;
}

// The purchase's confirmation with its payee's register on the server, and its "Trocar chave ou
// conta" pressed: the cashier is asked which of Maria's keys and accounts is paid.
Opened payeeOptionFromConfirmation(QWidget* host) {
    auto* services = new Services;
    services->sales->fx.server.onJson(
        "GET", "/api/usuarios-pagamento/9", 200,
        R"({"data":{"id":9,"nome_completo":"Maria Souza","cpf_cnpj":"12345678909","telefone":"41999998888",
                    "pix":[{"id":3,"chave_pix":"41999998888","tipo_chave_pix":"telefone","principal":true},
                           {"id":4,"chave_pix":"maria.souza@reciclagem.com.br","tipo_chave_pix":"email"}],
                    "contas":[{"id":5,"banco_nome":"Caixa Econômica Federal","agencia":"0412",
                               "conta":"000123456-7"}]}})");
    CaixaFinancialDialogArgs args = argsFor(services, true);
    args.payeeOps = services->sales->fx.dataSource.get();
    spawn(host, showCaixaFinancialConfirmationDialog(host, purchase(), std::move(args)),
          [](std::optional<CaixaFinancialConfirmPayload>) {});
    CaixaFinancialConfirmationDialog* dialog = nullptr;
    (void)test::waitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<CaixaFinancialConfirmationDialog*>(w); d && d->isVisible()) dialog = d;
        return dialog != nullptr;
    });
    services->keepWith(host);
    if (!dialog) return {};
    dialog->resize(dialog->size().boundedTo(host->size()));
    test::click(dialog->findChild<QPushButton*>(QStringLiteral("caixaPaymentUnfold")));
    QPushButton* change = nullptr;
    (void)test::waitFor([&] {
        return (change = dialog->findChild<QPushButton*>(QStringLiteral("caixaTrocarChaveOuConta")));
    });
    if (!change) return {};
    test::click(change);
    // Each line takes its own key or account; no button is the default and Escape chooses none.
    return test::waitForDialog(QStringLiteral("Selecionar chave PIX ou conta de Maria Souza"), QString(),
                               QString());
}

// A question the purchase's confirmation asks over itself, started by `ask` on the dialog as its
// controller starts it (the removal of a line, the review's summary, the receipt's offer).
template <typename Ask>
Opened askedByConfirmation(QWidget* host, Ask ask, const QString& title, const QString& primary,
                           const QString& wayOut) {
    const Opened confirming = confirmation(host, purchase(), true);
    auto* dialog = qobject_cast<CaixaFinancialConfirmationDialog*>(confirming.dialog.data());
    if (!dialog) return {};
    dialog->resize(dialog->size().boundedTo(host->size()));
    spawn(dialog, ask(dialog), [](auto) {});
    return test::waitForDialog(title, primary, wayOut);
}

// The dialogs the cashier pays and receives with, each opened over the host window.
const QList<QPair<QString, std::function<Opened(QWidget*)>>>& dialogs() {
    static const QList<QPair<QString, std::function<Opened(QWidget*)>>> all = {
        {QStringLiteral("Confirmação financeira — Compra"),
         [](QWidget* host) { return confirmation(host, purchase(), true); }},
        {QStringLiteral("Confirmação financeira — Compra, dados PIX"),
         [](QWidget* host) {
             return confirmation(host, purchase(), true, [](CaixaFinancialConfirmationDialog* dialog) {
                 test::click(dialog->findChild<QPushButton*>(QStringLiteral("caixaPaymentUnfold")));
                 (void)test::waitFor([&] {
                     return dialog->findChild<QPushButton*>(QStringLiteral("caixaPaymentHide")) != nullptr;
                 });
             });
         }},
        {QStringLiteral("Confirmação financeira — Venda"),
         [](QWidget* host) { return confirmation(host, sale(), false); }},
        {QStringLiteral("Confirmação financeira — Compra, abater dívida"),
         [](QWidget* host) {
             CashPaymentLookup owing = purchase();
             owing.clientAccount = JsonObject::parse(
                 R"({"clienteId":7,"dividaPendente":350,"operacoesAbertas":[{"tipo":"adiantamento",
                     "remainingAmount":350}]})");
             return confirmation(host, owing, true, [](CaixaFinancialConfirmationDialog* dialog) {
                 test::click(dialog->findChild<QWidget*>(QStringLiteral("caixaUsarAbatimento")));
             });
         }},
        {QStringLiteral("Confirmação financeira — Venda, utilizar crédito"),
         [](QWidget* host) {
             CashPaymentLookup credited = sale();
             credited.clientAccount = JsonObject::parse(R"({"clienteId":12,"creditoDisponivel":120})");
             return confirmation(host, credited, false, [](CaixaFinancialConfirmationDialog* dialog) {
                 test::click(dialog->findChild<QWidget*>(QStringLiteral("caixaUsarCredito")));
             });
         }},
        {QStringLiteral("Confirmação de pagamento"),
         [](QWidget* host) {
             return fromConfirmation(host, QStringLiteral("caixaFinancialConfirm"),
                                     QStringLiteral("Confirmação de pagamento"), QStringLiteral("Confirmar"),
                                     QStringLiteral("Voltar"));
         }},
        {QStringLiteral("Materiais do pedido"),
         [](QWidget* host) {
             return fromConfirmation(host, QStringLiteral("caixaVerMateriais"),
                                     QStringLiteral("Materiais do pedido"), QString(), QString());
         }},
        {QStringLiteral("Checklist de conferência"),
         [](QWidget* host) {
             Opened o = fromConfirmation(host, QStringLiteral("caixaConferirPedido"),
                                         QStringLiteral("Checklist de conferência - Pedido (compra)"),
                                         QString(), QStringLiteral("Cancelar"));
             return o;
         }},
        {QStringLiteral("Conferir itens"),
         [](QWidget* host) {
             return fromConfirmation(host, QStringLiteral("caixaConsultarItens"),
                                     QStringLiteral("Conferir itens"), QStringLiteral("Fechar"),
                                     QStringLiteral("Fechar"));
         }},
        {QStringLiteral("Cadastro PIX-Conta"), payeeRegister},
        {QStringLiteral("Selecionar chave PIX ou conta"), payeeOptionFromConfirmation},
        {QStringLiteral("Excluir cadastro de pagamento"),
         [](QWidget* host) {
             const Opened shown = payeeRegister(host);
             auto* page = shown.dialog ? shown.dialog->findChild<PaymentUserManagementScreen*>() : nullptr;
             auto* remove =
                 page ? page->findChild<QToolButton*>(QStringLiteral("paymentUserDelete")) : nullptr;
             if (!remove) return Opened{};
             test::click(remove);
             // The code typed back guards it: Enter in the field, or on the default, deletes.
             return test::waitForDialog(QStringLiteral("Excluir cadastro"),
                                        QStringLiteral("Excluir cadastro"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Excluir material"),
         [](QWidget* host) {
             Opened o = askedByConfirmation(
                 host,
                 [](CaixaFinancialConfirmationDialog* d) {
                     return d->askRemoveMaterialOwned(
                         QStringLiteral("Remover \"Alumínio latinha\" (50 kg) deste pedido?\n\nAo aplicar a "
                                        "revisão, o estoque "
                                        "será recalculado (sai a entrada deste material). Esta ação exige "
                                        "motivo e só vale em "
                                        "compra ainda não paga."));
                 },
                 QStringLiteral("Excluir material"), QString(), QStringLiteral("Manter material"));
             o.enterTakesNothing = true;
             return o;
         }},
        {QStringLiteral("Confirmar revisão"),
         [](QWidget* host) {
             return askedByConfirmation(
                 host,
                 [](CaixaFinancialConfirmationDialog* d) {
                     CaixaReviewSummary summary;
                     summary.removed = {QStringLiteral("Alumínio latinha")};
                     CaixaReviewChangeLine copper;
                     copper.material = QStringLiteral("Cobre mel");
                     copper.qtyChanged = true;
                     copper.qtyBefore = 25;
                     copper.qtyAfter = 24.5;
                     summary.changes = {copper};
                     summary.totalBefore = CaixaAmount::fromReais(1287.5);
                     summary.totalAfter = CaixaAmount::fromReais(943.25);
                     summary.reason = QStringLiteral("Pesagem conferida de novo na balança do pátio.");
                     return d->askReviewConfirmationOwned(summary);
                 },
                 QStringLiteral("Confirmar revisão"), QStringLiteral("Confirmar"),
                 QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Comprovante de pagamento"),
         [](QWidget* host) {
             return askedByConfirmation(
                 host,
                 [](CaixaFinancialConfirmationDialog* d) {
                     return d->askWantComprovanteOwned(QStringLiteral("PIX"), QStringLiteral("R$ 1.287,50"));
                 },
                 QStringLiteral("Comprovante de pagamento"), QStringLiteral("Sim, anexar"),
                 QStringLiteral("Nao"));
         }},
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

}  // namespace test_payment_dialogs_keys_and_layout_detail

// The cashier's financial confirmation and the payee register of the purchase desk, opened over
// a window of a 1366 x 768 screen at 100, 150 and 200 %, in both looks: each fits the screen, no
// control cut or under another, no label cut, every control named, every Tab stop shows its ring
// in reading order, Enter presses its primary action and Escape answers it as its way out.
class PaymentDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void cleanup() { test::closeVisibleDialogs(); }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_payment_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_payment_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        test::verifyDialogRow(d::dialogs().at(index).first, d::dialogs().at(index).second, look, scale,
                              d::knownFaults(d::dialogs().at(index).first));
    }

    // The cashier walks the purchase's confirmation with Tab from its first stop, past both
    // "Trocar" of the parties' card, to "Confirmar": Enter there asks the final question, and
    // no picker of who brought the material or who is paid opens. Both looks; side by side at
    // 100 %, one column under the other at 200 %.
    void enterOnConfirmarConfirms_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("scale");
        for (const char* look : {"light", "dark"})
            for (const int scale : {100, 200})
                QTest::addRow("%s %d", look, scale) << QString::fromLatin1(look) << scale;
    }
    void enterOnConfirmarConfirms() {
        namespace d = test_payment_dialogs_keys_and_layout_detail;
        QFETCH(QString, look);
        QFETCH(int, scale);
        test::ScopedAppLook restore;
        test::applyLook(look);
        QWidget host;
        host.resize(test::windowAtScale(scale));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const test::Opened opened = d::confirmation(&host, d::purchase(), true);
        QVERIFY(opened.dialog && opened.primary);
        QDialog* dialog = opened.dialog;
        dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto* close = dialog->findChild<QWidget*>(QStringLiteral("caixaFinancialClose"));
        QVERIFY(close);
        close->setFocus(Qt::TabFocusReason);
        QStringList met;
        for (int i = 0; i < 60 && QApplication::focusWidget() != opened.primary; ++i) {
            QWidget* focused = QApplication::focusWidget();
            QVERIFY(focused);
            if (auto* button = qobject_cast<QAbstractButton*>(focused)) met << button->text();
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QCOMPARE(QApplication::focusWidget(), opened.primary.data());
        QVERIFY2(met.count(QStringLiteral("Trocar")) == 2, qPrintable(met.join(QStringLiteral(", "))));
        test::grabAtScale(dialog, QStringLiteral("confirmacao_financeira_enter_%1_%2").arg(look).arg(scale),
                          scale);
        QTest::keyClick(opened.primary, Qt::Key_Return);
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (question = test::openVarkenDialog(QStringLiteral("Confirmação de pagamento"))); }));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* other = qobject_cast<QDialog*>(w); other && other->isVisible())
                QVERIFY2(other == dialog || other == question, qPrintable(other->windowTitle()));
        QVERIFY(dialog->isVisible());
    }

    // Every text of the dialogs, and the payee row's "Cadastro PIX/Conta" on the desk, reads at
    // 4.5:1 in both looks.
    void everyTextReads_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("look");
        const auto& all = test_payment_dialogs_keys_and_layout_detail::dialogs();
        for (int i = 0; i < all.size(); ++i)
            for (const char* look : {"light", "dark"})
                QTest::addRow("%s %s", qPrintable(all.at(i).first), look) << i << QString::fromLatin1(look);
    }
    void everyTextReads() {
        namespace d = test_payment_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        test::ScopedAppLook restore;
        test::applyLook(look);
        QWidget host;
        host.resize(test::windowAtScale(100));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        const test::Opened opened = d::dialogs().at(index).second(&host);
        QVERIFY(opened.dialog);
        QVERIFY(QTest::qWaitForWindowExposed(opened.dialog));
        opened.dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(opened.dialog));
        test::settleLayouts(opened.dialog);
        QStringList faults = test::lowContrastTexts(opened.dialog);
        // The desk's own row under the register: the button that opened it, on the page.
        if (auto* button = host.findChild<QWidget*>(QStringLiteral("paymentRegister"))) {
            QString detail;
            const QRect area(button->mapTo(&host, QPoint(0, 0)), button->size());
            const double contrast = test::textContrast(host.grab().toImage(), area, &detail);
            if (contrast < 4.5)
                faults << QStringLiteral("\"Cadastro PIX/Conta\": %1 reads at %2:1")
                              .arg(detail)
                              .arg(contrast, 0, 'f', 2);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS_IN_PARTS(PaymentDialogsKeysAndLayoutTest, 2)
#include "test_payment_dialogs_keys_and_layout.moc"
