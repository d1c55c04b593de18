/*
 * Drives the cash desk's payment confirmation dialog as a user would and checks labels, controller
 * state, HTTP bodies and the final payload. Each test builds a CashPaymentLookup, passes it to
 * open(), which starts a coroutine awaiting the dialog, and then finds widgets by object name to
 * click or type in them. Server replies are canned on the fixture's fake server, so what appears
 * after a request can be told apart from what was computed locally. The coroutine writes its
 * outcome into members of the test class, and for that reason cleanup() closes the dialogs and
 * waits for it before tearing anything down.
 */
#include "core/ui/snack_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/view/caixa_financial_confirmation_dialog.h"
#include "presentation/features/caixa/widgets/caixa_materiais_sheet.h"
#include "presentation/features/pagamentos/widgets/payee_payout_picker_dialog.h"
#include "presentation/widgets/finalize_checklist_dialog.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "ui/support/visible_widget_lookups.h"
#include "utils/cupom_wedge_detector.h"
#include "utils/pix_txid.h"
#include "utils/scanner_pause_bridge.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace vk;

namespace test_caixa_review_flow_detail {

// The total is derived from quantity and price, so item fixtures stay consistent: 10 at 5 gives
// 50. The material id is offset by 100 from the item id (1 becomes 101), so the two differ in the
// data.
CashPurchaseItem reviewItem(qint64 id, const QString& material, double qty, double price) {
    CashPurchaseItem i;
    i.id = id;
    i.materialId = id + 100;
    i.material = material;
    i.quantity = qty;
    i.unitPrice = price;
    i.total = qty * price;
    return i;
}

// Base data for the purchase tests. The items add up to 50 + 10 = 60, matching valorOriginal and
// valorFinal; later expectations such as 40,00 or 65,00 are worked out from these numbers, so
// changing one means recalculating them.
CashPaymentLookup restrictedPurchase() {
    CashPaymentLookup p;
    p.kind = QStringLiteral("compra");
    p.number = QStringLiteral("501");
    p.name = QStringLiteral("Ferro Velho São João");
    p.valorOriginal = 60;
    p.valorFinal = 60;
    p.paymentId = 90;
    p.clienteId = 7;
    p.status = QStringLiteral("pendente");
    p.modoRestrito = true;
    p.items = {reviewItem(1, QStringLiteral("Cobre"), 10, 5), reviewItem(2, QStringLiteral("Latão"), 4, 2.5)};
    // The debt of 80 exceeds the purchase of 60, which makes the cap on the prefilled offset
    // visible. The count of 2 and the single open advance feed the warning texts checked in the
    // review test.
    p.clientAccount = JsonObject::fromVariantMap(
        {{"dividaPendente", 80},
         {"comprasSemAbatimento", 2},
         {"openOperations", QVariantList{QVariantMap{{"tipo", "ADIANTAMENTO"}, {"remainingAmount", 80}}}}});
    p.orderPaymentInfo = JsonObject::fromVariantMap({{"pagamento_id", 12},
                                                     {"nome_pix", "Ana Conceição"},
                                                     {"cpf_cnpj", "12345678901"},
                                                     {"chave_pix", "ana@reciclagem.com.br"},
                                                     {"tipo_chave_pix", "email"},
                                                     {"tipo_pagamento", "pix"}});
    return p;
}

// Reply to the review request. It deliberately disagrees with the local edit: 11 at 4.95 is 54.45,
// plus 10 gives 64.45, while the dialog alone would arrive at 65.00. Seeing 64,45 therefore proves
// the reply was adopted.
const QByteArray kReviewed =
    R"({"status":"ok","orderNumber":"501","total":64.45,
        "payment":{"kind":"compra","number":"501","valorOriginal":64.45,"valorFinal":64.45,"modoRestrito":true,
                   "clientAccount":{"dividaPendente":80},
                   "orderPaymentInfo":{"pagamento_id":12,"nome_pix":"Ana Conceição","chave_pix":"ana@reciclagem.com.br",
                                       "tipo_chave_pix":"email","tipo_pagamento":"pix"},
                   "items":[{"id":1,"material":"Cobre","quantity":11,"unitPrice":4.95,"total":54.45},
                            {"id":2,"material":"Latão","quantity":4,"unitPrice":2.5,"total":10}]}})";

// Payment and args are taken by value so they live in the coroutine frame across the co_await. The
// host, result and done pointers are not owned and must stay valid until the coroutine ends. The
// flag is set after the result, so whoever sees done can already read the payload.
QCoro::Task<void> openInto(QWidget* host, CashPaymentLookup payment, CaixaFinancialDialogArgs args,
                           std::optional<CaixaFinancialConfirmPayload>* result, bool* done) {
    *result = co_await showCaixaFinancialConfirmationDialog(host, std::move(payment), std::move(args));
    *done = true;
}

// Finds a button by its exact visible text, for question dialogs whose buttons are told apart by
// caption. Hidden buttons are skipped, and null is returned when nothing matches.
QPushButton* actionOf(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisible() && button->text() == text) return button;
    return nullptr;
}

}  // namespace test_caixa_review_flow_detail

using namespace test_caixa_review_flow_detail;

// Holds what the tests share: a fresh fixture and host window per test, one app look for the whole
// class, and the running dialog coroutine with the two members it writes to.
class CaixaReviewFlowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Parent window for the dialog. It has to outlive the coroutine that was given its raw
    // pointer.
    std::unique_ptr<QWidget> m_host;
    std::optional<test::ScopedAppLook> m_look;
    // Task of the dialog currently open; empty when a test has not opened one, which cleanup()
    // checks before waiting.
    std::optional<QCoro::Task<void>> m_running;
    std::optional<CaixaFinancialConfirmPayload> m_result;
    // Set by the coroutine once the dialog has returned. Tests wait on it before reading m_result.
    bool m_done = false;

    // Starts the dialog coroutine and polls until the dialog is on screen. The caller gets a
    // borrowed pointer, or null when the wait runs out, so each test verifies it before use.
    CaixaFinancialConfirmationDialog* open(CashPaymentLookup payment) {
        CaixaFinancialDialogArgs args;
        args.payeeOps = m_fx->dataSource.get();
        args.orderOps = m_fx->dataSource.get();
        args.canReviewRestrictedPurchase = true;
        SalesLocalDataSource* ds = m_fx->dataSource.get();
        // Routes the review through the real data source to the fake server, so the test can
        // inspect the request body. The raw pointer is captured by value and stays valid because
        // cleanup() destroys the fixture last.
        args.onReviewPurchase = [ds](QList<CashPurchaseItem> items, QString reason, double expected) {
            return ds->reviewCashPurchase(QStringLiteral("CX501"), std::move(items), std::move(reason), 7,
                                          expected);
        };
        // Cleared before the task is created, because a QCoro task begins running at once;
        // clearing it afterwards could wipe out a completion that had already been signalled.
        m_done = false;
        m_running.emplace(openInto(m_host.get(), std::move(payment), std::move(args), &m_result, &m_done));
        CaixaFinancialConfirmationDialog* dialog = nullptr;
        test::waitFor(
            [&] { return (dialog = test::openDialog<CaixaFinancialConfirmationDialog>()) != nullptr; });
        if (dialog) (void)QTest::qWaitForWindowExposed(dialog);
        return dialog;
    }

    // Suffix for screenshot names, read from the environment, trimmed and lowercased: " Dark "
    // becomes "dark". Unset or blank falls back to "light".
    QString look() const {
        const QString l = qEnvironmentVariable("VK_TEST_LOOK").trimmed().toLower();
        return l.isEmpty() ? QStringLiteral("light") : l;
    }
    void shot(QWidget* widget, const QString& name) {
        test::grabToPng(widget, QStringLiteral("caixa_review_") + name + QLatin1Char('_') + look());
    }

  private Q_SLOTS:
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }
    // Builds everything anew for each test, so recorded requests and canned replies do not carry
    // over. The resets cover process-wide state that a new fixture would not replace.
    void init() {
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        PixTxidCache::setTenantForTests(12);
        CupomWedgeDetector::resetForTests();
        ScannerPauseBridge::resetForTests();
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
        m_host->show();
        m_result.reset();
    }
    // The order matters. Closing the dialogs lets the awaiting coroutine finish, and the wait
    // keeps it from writing to members or touching the host after they are gone. The fixture goes
    // last because the dialog arguments hold raw pointers into its data source.
    void cleanup() {
        test::closeVisibleDialogs();
        if (m_running) test::waitFor([this] { return m_done; });
        m_running.reset();
        m_host.reset();
        PixTxidCache::resetForTests();
        CupomWedgeDetector::resetForTests();
        ScannerPauseBridge::resetForTests();
        m_fx.reset();
    }

    // A cashier sees the client's debt, offsets part of it, corrects a weight, applies the
    // review with a reason, sees the value follow the server and confirms: the payload carries
    // the offset and the reviewed total.
    void restrictedPurchaseIsReviewedThenPaid() {
        // Registered before the dialog opens, so the reply is ready when the review is applied
        // much later in the test.
        m_fx->server.onJson("POST", "/api/caixa/review-purchase", 200, kReviewed);
        CaixaFinancialConfirmationDialog* dialog = open(restrictedPurchase());
        QVERIFY(dialog);
        QVERIFY(test::showsLabel(dialog, QStringLiteral("Este cliente possui 1 adiantamento em aberto.")));
        QVERIFY(test::showsLabel(dialog, QStringLiteral("Saldo devedor total: R$ 80,00")));
        QVERIFY(test::showsLabel(dialog, QStringLiteral("• Adiantamento em aberto: R$ 80,00")));
        QVERIFY(test::showsLabel(
            dialog,
            QStringLiteral("Já trouxe material 2 vezes neste ciclo de crédito sem abater nada da dívida.")));
        QVERIFY(test::showsLabel(dialog, QStringLiteral("Vencimento")));
        QVERIFY(test::showsLabel(dialog, QStringLiteral("Quem trouxe (termo)")));
        auto* trouxeName = test::findShownByName<QLabel>(dialog, QStringLiteral("caixaPartyTrouxeName"));
        QVERIFY(trouxeName);
        QCOMPARE(trouxeName->text(), QStringLiteral("Ana Conceição"));
        auto* ver = test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaVerMateriais"));
        QVERIFY(ver);
        QCOMPARE(ver->text(), QStringLiteral("Ver materiais (2)"));

        auto* abater = test::findShownByName<QCheckBox>(dialog, QStringLiteral("caixaUsarAbatimento"));
        QVERIFY(abater);
        auto* valor = test::findShownByName<QLineEdit>(dialog, QStringLiteral("caixaAbatimentoValor"));
        // The amount field stays locked until the box is ticked. Ticking it prefills 60,00 and not
        // the full debt of 80,00, since the offset cannot exceed the value of the purchase.
        QVERIFY(!valor->isEnabled());
        test::click(abater);
        QCOMPARE(valor->text(), QStringLiteral("60,00"));
        QVERIFY(valor->isEnabled());
        // Lowering the offset to 20 must reach the controller and also shrink the payment part: 60
        // - 20 = 40.
        test::replaceText(valor, QStringLiteral("20"));
        QCOMPARE(dialog->controller().state().abatimentoText, QStringLiteral("20"));
        auto* part = test::findShownByName<QLineEdit>(dialog, QStringLiteral("caixa_pay_value_0"));
        QCOMPARE(part->text(), QStringLiteral("40,00"));
        shot(dialog, "account");

        // The sheet opens on top of the dialog, which stays alive behind it; the checks below read
        // both.
        test::click(ver);
        CaixaMateriaisSheet* sheet = nullptr;
        QVERIFY(test::waitFor([&] { return (sheet = test::openDialog<CaixaMateriaisSheet>()) != nullptr; }));
        (void)QTest::qWaitForWindowExposed(sheet);
        QVERIFY(test::showsLabel(sheet, QStringLiteral("10 KG X R$ 5,00")));
        test::click(test::findShownByName<QToolButton>(sheet, QStringLiteral("caixaMaterialEdit_0")));
        QLineEdit* qty = nullptr;
        QVERIFY(test::waitFor([&] {
            return (qty = test::findShownByName<QLineEdit>(sheet, QStringLiteral("caixaMaterialQty_0"))) !=
                   nullptr;
        }));
        // Weights are edited with three decimals, although the row shows the same value as "10
        // KG".
        QCOMPARE(qty->text(), QStringLiteral("10,000"));
        test::replaceText(qty, QStringLiteral("11"));
        // The field must keep focus while the totals are recalculated. If a keystroke rebuilt the
        // row, the cashier would be thrown out of the editor and the qty pointer would go stale.
        QCOMPARE(qty, sheet->focusWidget());
        // The unapplied edit already flows through every total: 11 x 5 = 55 for the row, 55 + 10 =
        // 65 for the purchase, and 65 - 20 = 45 left to pay after the offset.
        QCOMPARE(test::findShownByName<QLabel>(sheet, QStringLiteral("caixaMaterialTotal_0"))->text(),
                 QStringLiteral("Total: R$ 55,00"));
        QCOMPARE(test::findByName<QLabel>(dialog, QStringLiteral("caixaInfoValorOriginal"))->text(),
                 QStringLiteral("R$ 65,00"));
        QCOMPARE(part->text(), QStringLiteral("45,00"));
        shot(sheet, "sheet_editing");
        test::click(test::findShownByName<QToolButton>(sheet, QStringLiteral("caixaMateriaisClose")));
        QVERIFY(test::waitFor([] { return !test::openDialog<CaixaMateriaisSheet>(); }));

        // Unapplied edits: "Confirmar" is refused and the sheet comes back.
        test::click(test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaFinancialConfirm")));
        QVERIFY(test::waitFor([&] { return (sheet = test::openDialog<CaixaMateriaisSheet>()) != nullptr; }));
        QVERIFY(test::showsLabel(
            dialog, QStringLiteral("Aplique a revisão dos materiais antes de confirmar o pagamento.")));
        // Checked after the sheet has come back, so the refusal has been processed by then and the
        // missing payment question is meaningful.
        QVERIFY(!test::openVarkenDialog(QStringLiteral("Confirmação de pagamento")));

        auto* reason = test::findShownByName<QPlainTextEdit>(sheet, QStringLiteral("caixaReviewReason"));
        QVERIFY(reason);
        // Four characters, one below the minimum of five, so applying must show the message. The
        // next typing continues the same text, as the full reason in the request body confirms.
        test::typeText(reason, QStringLiteral("Peso"));
        test::click(test::findShownByName<QPushButton>(sheet, QStringLiteral("caixaAplicarRevisao")));
        QVERIFY(test::showsLabel(sheet, QStringLiteral("Informe o motivo da revisão (mín. 5 caracteres).")));
        test::typeText(reason, QStringLiteral(" conferido na balança"));
        test::click(test::findShownByName<QPushButton>(sheet, QStringLiteral("caixaAplicarRevisao")));
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor([&] {
            return (question = test::openVarkenDialog(QStringLiteral("Confirmar revisão"))) != nullptr;
        }));
        // The question compares the values from before the edit with the local ones, so it shows
        // 65,00; the server's 64,45 is not known yet.
        QVERIFY(test::showsLabel(question, QStringLiteral("Peso: 10 → 11 kg")));
        QVERIFY(test::showsLabel(question, QStringLiteral("Total: R$ 60,00 → R$ 65,00")));
        shot(question, "question");
        test::click(actionOf(question, QStringLiteral("Confirmar")));
        // Two waits are needed: the request being recorded only shows that it was sent, while
        // itemsDirty turning false shows that the reply has been applied to the state.
        QVERIFY(test::waitFor(
            [&] { return !m_fx->server.requestsTo("POST", "/api/caixa/review-purchase").isEmpty(); }));
        QVERIFY(test::waitFor([&] { return !dialog->controller().state().itemsDirty; }));
        const QJsonObject body =
            QJsonDocument::fromJson(
                m_fx->server.requestsTo("POST", "/api/caixa/review-purchase").first().body)
                .object();
        QCOMPARE(body.value("motivo").toString(), QStringLiteral("Peso conferido na balança"));
        // The expected total is the purchase value before the edit, 60, whereas the items carry
        // the new weight of 11.
        QCOMPARE(body.value("expectedTotal").toDouble(), 60.0);
        QCOMPARE(body.value("items").toArray().first().toObject().value("quantity").toDouble(), 11.0);
        // The server's answer decides: 11 kg at R$ 4,95.
        QVERIFY(test::showsLabel(sheet, QStringLiteral("11 KG X R$ 4,95")));
        // The offset of 20 survives the review and the payment part is recalculated from the
        // server's total: 64.45 - 20 = 44.45. The reason field is emptied once it has been used.
        QCOMPARE(test::findByName<QLabel>(dialog, QStringLiteral("caixaInfoValorOriginal"))->text(),
                 QStringLiteral("R$ 64,45"));
        QCOMPARE(part->text(), QStringLiteral("44,45"));
        QCOMPARE(reason->toPlainText(), QString());
        test::click(test::findShownByName<QToolButton>(sheet, QStringLiteral("caixaMateriaisClose")));
        QVERIFY(test::waitFor([] { return !test::openDialog<CaixaMateriaisSheet>(); }));

        // With no pending edits left, the same button now leads to the payment question.
        test::click(test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaFinancialConfirm")));
        VarkenDialog* final = nullptr;
        QVERIFY(test::waitFor([&] {
            return (final = test::openVarkenDialog(QStringLiteral("Confirmação de pagamento"))) != nullptr;
        }));
        test::click(actionOf(final, QStringLiteral("Confirmar")));
        // The payload is written when the coroutine resumes, so m_result is read only after
        // m_done. Offset and payment part together give the reviewed value: 20 + 44.45 = 64.45.
        QVERIFY(test::waitFor([this] { return m_done; }));
        QVERIFY(m_result.has_value());
        QCOMPARE(m_result->abatimentoDivida, 20.0);
        QCOMPARE(m_result->paymentParts.size(), 1);
        QCOMPARE(m_result->paymentParts.first().value, 44.45);
    }

    // Covers three outcomes of the remove button: declined, accepted, and refused for the last
    // remaining item. No review is applied, so the totals here are purely local.
    void removingAMaterialAsksFirst() {
        CaixaFinancialConfirmationDialog* dialog = open(restrictedPurchase());
        QVERIFY(dialog);
        dialog->openMateriaisSheet();
        CaixaMateriaisSheet* sheet = nullptr;
        QVERIFY(test::waitFor([&] { return (sheet = test::openDialog<CaixaMateriaisSheet>()) != nullptr; }));
        test::click(test::findShownByName<QToolButton>(sheet, QStringLiteral("caixaMaterialRemove_1")));
        VarkenDialog* ask = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (ask = test::openVarkenDialog(QStringLiteral("Excluir material"))) != nullptr; }));
        test::click(actionOf(ask, QStringLiteral("Manter material")));
        // The first question must be gone before the button is clicked again; otherwise the next
        // wait could pick up the old dialog.
        QVERIFY(test::waitFor([] { return !test::openVarkenDialog(QStringLiteral("Excluir material")); }));
        QCOMPARE(dialog->controller().state().items.size(), 2);
        test::click(test::findShownByName<QToolButton>(sheet, QStringLiteral("caixaMaterialRemove_1")));
        QVERIFY(test::waitFor(
            [&] { return (ask = test::openVarkenDialog(QStringLiteral("Excluir material"))) != nullptr; }));
        test::click(actionOf(ask, QStringLiteral("Excluir material")));
        QVERIFY(test::waitFor([&] { return dialog->controller().state().items.size() == 1; }));
        // The state changes first and the rows follow, hence a second wait for the button of row 1
        // to disappear. Removing the item worth 10 leaves 60 - 10 = 50.
        QVERIFY(test::waitFor([&] {
            return !test::findShownByName<QToolButton>(sheet, QStringLiteral("caixaMaterialRemove_1"));
        }));
        QCOMPARE(test::findByName<QLabel>(dialog, QStringLiteral("caixaInfoValorOriginal"))->text(),
                 QStringLiteral("R$ 50,00"));
        // The surviving item sits at index 0. Removing it is refused with a message in the sheet,
        // and waiting for that message first makes the check for an absent question reliable.
        test::click(test::findShownByName<QToolButton>(sheet, QStringLiteral("caixaMaterialRemove_0")));
        QVERIFY(test::waitFor([&] {
            return test::showsLabel(sheet,
                                    QStringLiteral("Não é possível excluir o único material do pedido."));
        }));
        QVERIFY(!test::openVarkenDialog(QStringLiteral("Excluir material")));
    }

    // "Conferir pedido" runs the conference checklist of the items; "Consultar itens" lists them.
    void checklistAndConsultOfTheItems() {
        CaixaFinancialConfirmationDialog* dialog = open(restrictedPurchase());
        QVERIFY(dialog);
        test::click(test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaConferirPedido")));
        FinalizeChecklistDialog* checklist = nullptr;
        QVERIFY(test::waitFor(
            [&] { return (checklist = test::openDialog<FinalizeChecklistDialog>()) != nullptr; }));
        // The checklist dialog is given its own confirm caption for this use. Its entries are
        // numbered from 1 and start unchecked, one per item of the purchase.
        QCOMPARE(test::findByName<QPushButton>(checklist, QStringLiteral("checklistConfirm"))->text(),
                 QStringLiteral("Conferência concluída"));
        QCOMPARE(checklist->model().count(), 2);
        QCOMPARE(checklist->model().entries().first().title, QStringLiteral("1. Cobre"));
        QCOMPARE(checklist->model().entries().first().subtitle,
                 QStringLiteral("Quantidade: 10 kg · Valor unitário: R$ 5,00"));
        QCOMPARE(checklist->model().checkedCount(), 0);
        // Cancelling leaves the payment dialog open and reports through its snack bar, so the test
        // can go on with the second button.
        test::click(checklist->cancelButton());
        QVERIFY(test::waitFor(
            [&] { return test::snackText(dialog) == QStringLiteral("Conferência cancelada."); }));

        test::click(test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaConsultarItens")));
        VarkenDialog* consult = nullptr;
        // Looked up by type because no title is matched here: the loop scans the visible top-level
        // windows and keeps the last VarkenDialog it meets.
        QVERIFY(test::waitFor([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<VarkenDialog*>(w); d && d->isVisible()) consult = d;
            return consult != nullptr;
        }));
        QVERIFY(test::showsLabel(consult, QStringLiteral("2. Latão")));
        shot(consult, "consult");
        test::closeVisibleDialogs();
    }

    // "Trocar" under "Quem trouxe (termo)": the picker of payees alone, then the order holds the
    // new person at once.
    void broughtByChangeFromTheCard() {
        m_fx->server.onJson("GET", "/api/usuarios-pagamento", 200,
                            R"({"data":[{"id":30,"nome_completo":"João Silva","cpf_cnpj":"98765432100",
                                          "telefone":"11912345678","chaves_pix":"","bancos":""}],
                                "total_cadastros":1,"total_filtrados":1})");
        // The reply is an empty object, so the new name shown on the card cannot come from it; it
        // has to come from the entry picked in the list.
        m_fx->server.onJson("POST", "/api/orders/501/payment", 200, "{}");
        CaixaFinancialConfirmationDialog* dialog = open(restrictedPurchase());
        QVERIFY(dialog);
        test::click(test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaPartyTrouxeTrocar")));
        PayeePayoutPickerDialog* picker = nullptr;
        QVERIFY(
            test::waitFor([&] { return (picker = test::openDialog<PayeePayoutPickerDialog>()) != nullptr; }));
        QCOMPARE(picker->windowTitle(), QStringLiteral("Quem trouxe (termo)"));
        // While the picker is open for one party, the change button of the other is disabled, so
        // two changes cannot overlap. It is enabled again once the order has been updated.
        QVERIFY(!test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaPartyRecebedorTrocar"))
                     ->isEnabled());
        // The rows arrive with the server's reply; before loading ends there is no first row to
        // click.
        QVERIFY(test::waitFor([&] { return !picker->controller().state().loading; }));
        auto* list = test::findByName<QListView>(picker, QStringLiteral("payeePickerList"));
        // List rows are painted by the view and are not widgets, so the click goes to the
        // viewport, at the centre of the rectangle the view reports for row 0.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
        QVERIFY(test::waitFor(
            [&] { return !m_fx->server.requestsTo("POST", "/api/orders/501/payment").isEmpty(); }));
        QVERIFY(test::waitFor([&] { return !dialog->controller().state().changingPayee; }));
        const QJsonObject body =
            QJsonDocument::fromJson(m_fx->server.requestsTo("POST", "/api/orders/501/payment").first().body)
                .object();
        // Only the person who brought the material changes: the body carries the picked id 30 and
        // no payout key, and the receiver's name on the card stays as it was.
        QCOMPARE(body.value("responsavel_trouxe_pagamento_id").toInt(), 30);
        QVERIFY(!body.contains("chave_pix"));
        QVERIFY(test::waitFor([&] {
            auto* name = test::findShownByName<QLabel>(dialog, QStringLiteral("caixaPartyTrouxeName"));
            return name && name->text() == QStringLiteral("João Silva");
        }));
        QCOMPARE(test::findShownByName<QLabel>(dialog, QStringLiteral("caixaPartyRecebedorName"))->text(),
                 QStringLiteral("Ana Conceição"));
        QVERIFY(test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaPartyRecebedorTrocar"))
                    ->isEnabled());
        QVERIFY(test::waitFor(
            [&] { return test::snackText(dialog) == QStringLiteral("Quem trouxe atualizado no pedido."); }));
        shot(dialog, "brought_by");
    }

    // A sale with 100 of 300 already received. It checks that the card swaps the due date for the
    // last receipt and leaves out the purchase-only parts.
    void partlyReceivedSaleShowsItsLastReceipt() {
        CashPaymentLookup sale;
        sale.kind = QStringLiteral("venda");
        sale.number = QStringLiteral("777");
        sale.name = QStringLiteral("Metalúrgica Boa Vista");
        sale.valorOriginal = 300;
        sale.valorFinal = 300;
        sale.valorRecebido = 100;
        sale.valorPendente = 200;
        // Padding and a capital letter are intentional: the expectations below must hold for a
        // status that has not been normalised.
        sale.status = QStringLiteral(" Parcial ");
        // An ISO timestamp, expected on screen as 09/03/2026 14:30, day before month and without
        // seconds.
        sale.lastPaymentDate = QStringLiteral("2026-03-09T14:30:00");
        sale.items = {reviewItem(1, QStringLiteral("Cobre"), 10, 30)};
        sale.clientAccount = JsonObject::fromVariantMap({{"creditoDisponivel", 40}});
        CaixaFinancialConfirmationDialog* dialog = open(sale);
        QVERIFY(dialog);
        QVERIFY(test::showsLabel(dialog, QStringLiteral("Último recebimento")));
        QVERIFY(test::showsLabel(dialog, QStringLiteral("09/03/2026 14:30")));
        QVERIFY(!test::showsLabel(dialog, QStringLiteral("Vencimento")));
        QVERIFY(!test::findShownByName<QPushButton>(dialog, QStringLiteral("caixaVerMateriais")));
        QVERIFY(!test::findShownByName<QWidget>(dialog, QStringLiteral("caixaPartiesCard")));
        QVERIFY(test::showsLabel(dialog, QStringLiteral("Crédito disponível: R$ 40,00")));
        auto* usar = test::findShownByName<QCheckBox>(dialog, QStringLiteral("caixaUsarCredito"));
        QVERIFY(usar);
        // Using the credit fills in all 40 of it, and the payment part is based on what is still
        // pending and not on the full value: 200 - 40 = 160.
        test::click(usar);
        QCOMPARE(test::findShownByName<QLineEdit>(dialog, QStringLiteral("caixaCreditoValor"))->text(),
                 QStringLiteral("40,00"));
        QCOMPARE(test::findShownByName<QLineEdit>(dialog, QStringLiteral("caixa_pay_value_0"))->text(),
                 QStringLiteral("160,00"));
        // A sale offers the client's credit; the debt offset seen in the purchase test must not
        // appear beside it.
        QVERIFY(!test::findShownByName<QCheckBox>(dialog, QStringLiteral("caixaUsarAbatimento")));
        shot(dialog, "sale");
    }
};

// Registers the class with the test runner. The moc include after it is required because a
// Q_OBJECT class defined in a .cpp has its meta-object code generated into that file, and linking
// fails without it.
VK_TEST_CLASS(CaixaReviewFlowTest)
#include "test_caixa_review_flow.moc"
