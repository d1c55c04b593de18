/*
 * Tests purchase and payee dialogs through one table that pairs a row name with an opener. An
 * opener gets the host window, builds the data its dialog needs, shows the dialog and returns an
 * Opened with the dialog, its primary button, its way out and how Escape behaves. The data slot
 * turns the table's names into test rows, and the test slot uses the fetched index to take the
 * opener from that same table and hand it to the shared checks. Openers that need a server make a
 * SessionKeeper first and give it to the host once the dialog is up.
 */
#include "core/async/guarded_spawn.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "presentation/features/pagamentos/widgets/pix_name_confirm_dialog.h"
#include "presentation/features/pagamentos/widgets/user_form_dialog.h"
#include "presentation/features/pagamentos/widgets/usuario_pagamento_save.h"
#include "presentation/features/sales/sales_test_support.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "presentation/features/sales/widgets/finalize_purchase_dialog.h"
#include "presentation/features/sales/widgets/incomplete_beneficiario_confirm.h"
#include "presentation/features/sales/widgets/purchase_payee_selection.h"
#include "presentation/features/sales/widgets/selected_payee_card.h"
#include "presentation/widgets/selection_dialog.h"
#include "support/close_dialogs.h"
#include "support/dialog_table_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractButton>
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace vk;

namespace test_dialog_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;
using test::shownDialogTitled;

// Finishes without suspending, so the selection dialog gets its three names with no server behind
// it.
QCoro::Task<ReadResult<QList<QString>>> suppliers() {
    co_return QList<QString>{QStringLiteral("Ferro Velho Silva"), QStringLiteral("José da Conceição"),
                             QStringLiteral("Sucata Ávila Ltda.")};
}

FinalizePurchaseDialogServices finalizeServices() {
    FinalizePurchaseDialogServices out;
    out.search = [](QString) -> QCoro::Task<ReadResult<QList<PixInfo>>> { co_return QList<PixInfo>{}; };
    // The result carries an empty optional: the read is done and there is no payee to start from.
    out.bootstrap = []() -> QCoro::Task<ReadResult<std::optional<PixInfo>>> {
        co_return std::optional<PixInfo>();
    };
    out.confirm = [](QWidget*) -> QCoro::Task<bool> { co_return false; };
    // Hands back the record it was given, as if the user had kept that same option;
    // defineInstrument below returns nothing instead.
    out.chooseOption = [](QWidget*, PixInfo record) -> QCoro::Task<std::optional<PixInfo>> {
        co_return record;
    };
    out.defineInstrument = [](QWidget*, PixInfo) -> QCoro::Task<std::optional<PixInfo>> {
        co_return std::nullopt;
    };
    out.incomplete = [](QWidget*, PixInfo) -> QCoro::Task<IncompleteBeneficiarioConfirmResult> {
        co_return IncompleteBeneficiarioConfirmResult::stop();
    };
    return out;
}

// A signed-in session with its fake server, kept until the host window goes: made before the
// dialog and handed to the host after it, so it outlives the dialog it serves.
class SessionKeeper : public QObject {
  public:
    // Owned by the keeper, so the harness, its fake server and its controller all go when the
    // keeper is deleted.
    std::unique_ptr<test::SalesHarness> sales = std::make_unique<test::SalesHarness>();
    // The moment of this call matters: QObject deletes its children in the order they were added,
    // so a dialog parented to the host earlier is destroyed before the session it points into.
    // Until this is called nothing owns the keeper, so an opener must reach it on every path that
    // returns.
    void keepWith(QWidget* host) { setParent(host); }
};

// Joins text without parsing it, so the argument must already be valid JSON. Both an object (one
// payee) and an array (a search's result) are passed in.
QByteArray data(const QByteArray& record) {
    return "{\"data\":" + record + "}";
}

// The full record behind id 9, served at /api/usuarios-pagamento/9. It has two PIX keys and one
// bank account, so there is more than one way to pay her.
const QByteArray kMaria =
    R"({"id":9,"nome_completo":"Maria Souza","cpf_cnpj":"12345678909","telefone":"41999998888",
        "pix":[{"id":91,"chave_pix":"41999998888","tipo_chave_pix":"telefone","principal":true},
               {"id":92,"chave_pix":"maria@souza.com","tipo_chave_pix":"email"}],
        "contas":[{"agencia":"1234","conta":"56789","banco_nome":"Banco do Brasil"}]})";

// The same payee as kMaria, as the purchase already holds her. The id must stay 9 to reach the
// route registered for the record, and the upper-case name is part of a dialog title that a row
// below waits for.
PixInfo maria() {
    PixInfo payee;
    payee.id = 9;
    payee.name = QStringLiteral("MARIA SOUZA");
    payee.type = QStringLiteral("Celular");
    payee.key = QStringLiteral("(41) 9 9999-8888");
    payee.phone = QStringLiteral("41999998888");
    payee.cpfCnpj = QStringLiteral("12345678909");
    return payee;
}

// The context borrows both pointers and owns neither: the controller belongs to the session, so
// the session has to outlive whatever is opened with this context.
PurchasePaymentContext contextOver(QWidget* host, SessionKeeper* session) {
    PurchasePaymentContext context;
    context.screen = host;
    context.controller = session->sales->controller.get();
    return context;
}

// Shared by the similar-record row and the security-confirmation row. Of its two look-alikes the
// second has no cpf_cnpj, so a record without a document is covered too.
UsuarioPagamentoSuspectDuplicateException similarPayee() {
    return UsuarioPagamentoSuspectDuplicateException(
        QStringLiteral("Encontramos cadastros com dados parecidos. Digite o número abaixo para confirmar."),
        QStringLiteral("desafio-1"), QStringLiteral("482913"),
        {JsonObject::parse(
             R"({"nome_completo":"MARIA SOUZA","cpf_cnpj":"12345678909","telefone":"41999998888"})"),
         JsonObject::parse(R"({"nome_completo":"MARIA DE SOUZA","telefone":"41988887777"})")});
}

// A payee card on the host whose "Nova chave PIX" is asked for; the warning it shows first.
Opened newPixKeyWarning(QWidget* host, SessionKeeper* session) {
    // Leaves the session to the caller, which calls keepWith after its last dialog: one row stops
    // at this warning, another goes on to open a second dialog from it.
    auto* column = new QVBoxLayout(host);
    auto* card = new SelectedPayeeCard(contextOver(host, session), maria(), false, 150.5, {}, {}, host);
    column->addWidget(card);
    column->addStretch(1);
    // A child made after its parent is already visible stays hidden until shown, and the click
    // below needs the card on screen.
    card->show();
    test::click(card->toolButton(QStringLiteral("addKey")));
    return test::waitForDialog(QStringLiteral("Adicionar nova chave PIX"), QStringLiteral("Continuar"),
                               QStringLiteral("Cancelar"));
}

// The new payee form as the purchase's quick create opens it, on its person or company face.
Opened payeeForm(QWidget* host, bool company) {
    // The form takes the data source by reference, so the session is made before it and handed to
    // the host after it.
    auto* session = new SessionKeeper;
    auto* dialog = new UserFormDialog(*session->sales->fx.dataSource, host);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, unlike exec(), so the opener can go on to press controls and return
    // the dialog while it is still showing.
    dialog->open();
    session->keepWith(host);
    // The person face needs no click, being the one the form starts on. The company face is
    // reached by the radio button's visible text, so changing that label leaves the form on the
    // person face.
    if (company)
        for (QRadioButton* kind : dialog->findChildren<QRadioButton*>())
            if (kind->text() == QLatin1String("CNPJ")) test::click(kind);
    Opened o;
    o.dialog = dialog;
    // Looked up by object name, which does not depend on the face shown; findChild gives null if
    // the name changes.
    o.primary = dialog->findChild<QPushButton*>(QStringLiteral("userFormPrincipal"));
    o.wayOut = dialog->findChild<QPushButton*>(QStringLiteral("userFormCancelar"));
    o.escapeRejects = true;
    return o;
}

// The purchase desk's own dialogs, each opened over the host window as the desk opens it.
const QList<QPair<QString, std::function<Opened(QWidget*)>>>& dialogs() {
    // Built once and never changed, so an index means the same row in the data slot and in the
    // test slot. The openers capture nothing: each call builds its own data, since the same opener
    // runs again for every look and scale. A new entry here is enough to have its dialog checked.
    static const QList<QPair<QString, std::function<Opened(QWidget*)>>> all = {
        {QStringLiteral("Selecionar fornecedor"),
         [](QWidget* host) {
             // With a label and a handler for creating a supplier, the dialog is opened in its
             // form that offers creation; the handler reports that nothing was created.
             SelectionDialogOptions<QString> options;
             options.createButtonLabel = QStringLiteral("Cadastrar novo");
             options.onCreateAndSelect = [](QWidget*) -> QCoro::Task<std::optional<QString>> {
                 co_return std::nullopt;
             };
             // The task ends only when the dialog is answered, so it is started here and not
             // awaited. Its answer is of no interest to the checks, hence the empty callback.
             spawn(host,
                   showSelectionDialog<QString>(host, suppliers(), QStringLiteral("Selecionar fornecedor"),
                                                std::move(options)),
                   [](std::optional<QString>) {});
             // The lambda assigns and tests in one step: the pointer stays null, and the wait goes
             // on, until a dialog with this title is shown.
             Opened o;
             (void)test::waitFor(
                 [&] { return (o.dialog = shownDialogTitled(QStringLiteral("Selecionar fornecedor"))); });
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Cancelar"));
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Atualizar preços"),
         [](QWidget* host) {
             spawn(host, perguntarAtualizarPrecosCompraTabela(host), [](std::optional<bool>) {});
             Opened o;
             (void)test::waitFor(
                 [&] { return (o.dialog = shownDialogTitled(QStringLiteral("Atualizar preços"))); });
             // The window title and the primary button share the same text; the dialog is found by
             // the first and the button inside it by the second.
             o.primary = buttonTitled(o.dialog, QStringLiteral("Atualizar preços"));
             // The way out is an answer of its own, keeping the current prices, and not a plain
             // cancel.
             o.wayOut = buttonTitled(o.dialog, QStringLiteral("Manter preços atuais"));
             return o;
         }},
        {QStringLiteral("Finalizar compra"),
         [](QWidget* host) {
             // A purchase of one line, 12.5 at 38.5, which comes to 481.25. The supplier and the
             // line are set before the dialog is made, because the fields are moved into it.
             FinalizePurchaseDialogFields fields;
             fields.context.screen = host;
             fields.state.selectedSupplier = QStringLiteral("Ferro Velho Silva");
             PurchaseLine line;
             line.material = QStringLiteral("Cobre mel");
             line.quantity = 12.5;
             line.unitPrice = 38.5;
             fields.state.purchases = {line};
             // A fixed moment instead of the current time, so the dialog gets the same data on
             // whatever day the test runs.
             fields.now = QDateTime(QDate(2026, 1, 15), QTime(10, 7, 33));
             auto* dialog = new FinalizePurchaseDialog(std::move(fields), finalizeServices(), host);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             Opened o;
             o.dialog = dialog;
             o.primary = buttonTitled(dialog, QStringLiteral("Finalizar"));
             o.wayOut = buttonTitled(dialog, QStringLiteral("Cancelar"));
             o.escapeRejects = true;
             return o;
         }},
        {QStringLiteral("Cadastro do beneficiário incompleto"),
         [](QWidget* host) {
             auto* dialog = new IncompleteBeneficiarioDialog(
                 QStringLiteral("José da Conceição"),
                 {QStringLiteral("CPF/CNPJ"), QStringLiteral("Telefone")}, QStringLiteral("3821"), host);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             Opened o;
             o.dialog = dialog;
             // The dialog's own accessor gives the button, so the row does not depend on its
             // label. No way out is named for this dialog.
             o.primary = dialog->continueButton();
             return o;
         }},
        {QStringLiteral("Inserir itens em lote"),
         [](QWidget* host) {
             auto* dialog =
                 new BatchInsertDialog(QStringLiteral("Cobre mel"), QStringLiteral("kg"), 38.5, false, host);
             dialog->setAttribute(Qt::WA_DeleteOnClose);
             dialog->open();
             Opened o;
             o.dialog = dialog;
             o.primary = dialog->finishButton();
             o.wayOut = dialog->cancelButton();
             return o;
         }},
        {QStringLiteral("Selecionar cadastro PIX-Conta"),
         [](QWidget* host) {
             auto* session = new SessionKeeper;
             test::FakeApiServer& server = session->sales->fx.server;
             // The routes are registered before the dialog is started, so its first request
             // already finds an answer. The record is an object, while the search route answers
             // with a list of two payees.
             server.onJson("GET", "/api/usuarios-pagamento/9", 200, data(kMaria));
             server.onJson("GET", "/api/usuarios-pagamento", 200,
                           data(R"([{"id":9,"nome_completo":"Maria Souza","chaves_pix":"41999998888"},
                                    {"id":12,"nome_completo":"Mário Sá","chaves_pix":"mario@sa.com"}])"));
             spawn(host, showPurchasePaymentSelectionDialog(contextOver(host, session), maria()),
                   [](PurchasePaymentSelectionResult) {});
             // The wait uses the title on screen, written with a slash; the row's name has a
             // hyphen. The one button, "Fechar", is both the primary action and the way out.
             Opened o = test::waitForDialog(QStringLiteral("Selecionar cadastro PIX/Conta"),
                                            QStringLiteral("Fechar"), QStringLiteral("Fechar"));
             // Done before the early return below, so the session has an owner even when the
             // dialog did not come up.
             session->keepWith(host);
             // The rows a search for her name finds.
             auto* content = o.dialog ? o.dialog->findChild<PurchasePaymentSelectionDialog*>() : nullptr;
             if (!content) return o;
             // Typing starts the search. The wait that follows asks for both conditions: not
             // searching could also be true before the search begins, and a first row shows that
             // results have arrived.
             test::replaceText(content->searchField(), QStringLiteral("Mar"));
             (void)test::waitFor([&] { return !content->searching() && content->rowAt(0); });
             // Puts the focus in the search field again once the rows are there, so the checks
             // start from a known place.
             content->searchField()->setFocus(Qt::OtherFocusReason);
             return o;
         }},
        {QStringLiteral("Selecionar chave ou conta"),
         [](QWidget* host) {
             auto* session = new SessionKeeper;
             session->sales->fx.server.onJson("GET", "/api/usuarios-pagamento/9", 200, data(kMaria));
             spawn(host, askPaymentOptionForUser(contextOver(host, session), maria()),
                   [](std::optional<PixInfo>) {});
             // The title ends with the name from maria(), so the two must change together. The
             // empty text names no primary button.
             Opened o = test::waitForDialog(QStringLiteral("Selecionar chave ou conta de MARIA SOUZA"),
                                            QString(), QStringLiteral("Cancelar"));
             session->keepWith(host);
             return o;
         }},
        {QStringLiteral("Adicionar nova chave PIX"),
         [](QWidget* host) {
             auto* session = new SessionKeeper;
             Opened o = newPixKeyWarning(host, session);
             session->keepWith(host);
             return o;
         }},
        {QStringLiteral("Nova chave PIX"),
         [](QWidget* host) {
             auto* session = new SessionKeeper;
             // This warning is only a step on the way: its "Continuar" opens the dialog the row is
             // about. The session is kept after that second dialog, so it outlives both.
             const Opened warning = newPixKeyWarning(host, session);
             test::click(warning.primary);
             Opened o = test::waitForDialog(QStringLiteral("Nova chave PIX"), QStringLiteral("Salvar"),
                                            QStringLiteral("Cancelar"));
             session->keepWith(host);
             return o;
         }},
        {QStringLiteral("Novo usuario de pagamento"), [](QWidget* host) { return payeeForm(host, false); }},
        {QStringLiteral("Cadastro CNPJ"), [](QWidget* host) { return payeeForm(host, true); }},
        {QStringLiteral("Confirme o nome do titular"),
         [](QWidget* host) {
             // No session here: the question is asked with just the host and a name.
             spawn(host, confirmarNomeTitularPixCountdown(host, QStringLiteral("Maria Souza")), [](bool) {});
             return test::waitForDialog(QStringLiteral("Confirme o nome do titular"),
                                        QStringLiteral("Confirmo o nome"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Cadastro similar encontrado"),
         [](QWidget* host) {
             spawn(host, exibirCadastroSimilarEncontrado(host, similarPayee()), [](bool) {});
             return test::waitForDialog(QStringLiteral("Cadastro similar encontrado"),
                                        QStringLiteral("Prosseguir mesmo assim"),
                                        QStringLiteral("Cancelar cadastro"));
         }},
        {QStringLiteral("Confirmação de segurança"),
         [](QWidget* host) {
             spawn(host, exibirDesafioCodigoCadastroPagamento(host, similarPayee()),
                   [](std::optional<QString>) {});
             return test::waitForDialog(QStringLiteral("Confirmação de segurança"),
                                        QStringLiteral("Confirmar e salvar"), QStringLiteral("Cancelar"));
         }},
        {QStringLiteral("Documento já cadastrado"),
         [](QWidget* host) {
             // The exception names the existing record, its id, its holder and where it is
             // registered, along with the message.
             spawn(host, exibirDialogoDocumentoDuplicadoPagamento(
                             host, UsuarioPagamentoDocumentoDuplicadoException(
                                       QStringLiteral("Já existe um cadastro com este CPF/CNPJ."), 9,
                                       QStringLiteral("MARIA SOUZA"), QStringLiteral("Conta/PIX"))));
             // A single button serves as primary action and way out, so Enter and Escape are both
             // measured against "Revisar dados".
             return test::waitForDialog(QStringLiteral("Documento já cadastrado"),
                                        QStringLiteral("Revisar dados"), QStringLiteral("Revisar dados"));
         }},
        {QStringLiteral("Dados já vinculados"),
         [](QWidget* host) {
             spawn(
                 host,
                 exibirDialogoConflitoCadastroPagamento(
                     host, QStringLiteral("A chave PIX informada já está vinculada a outro beneficiário.")));
             return test::waitForDialog(QStringLiteral("Dados já vinculados"), QStringLiteral("Entendi"),
                                        QStringLiteral("Entendi"));
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays, with the scales
// where they show. A failing row of theirs is an expected failure that prints the faults; one that
// passes fails, to take the dialog off the list. The list only shrinks.
test::KnownFault knownFaults(const QString& dialog) {
    // Keyed by the row's name in dialogs(), not by the window's title, which can differ. A name
    // that is not listed yields a default KnownFault, so with the table empty every row gets that
    // default.
    static const QHash<QString, test::KnownFault> known = {};
    return known.value(dialog);
}

}  // namespace test_dialog_keys_and_layout_detail

// The dialogs of the purchase desk, opened over a window of a 1366 x 768 screen at 100, 150 and
// 200 %, in both looks: each fits the screen, no control cut or under another, no label cut,
// every control named, every Tab stop shows its ring in reading order, Enter presses its primary
// action and Escape answers it as its way out.
class DialogKeysAndLayoutTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // Qt Test runs this after each row, failed ones included, so a dialog left open by one row is
    // not found by title in the next.
    void cleanup() { test::closeVisibleDialogs(); }

    // Qt Test pairs this slot with the test by the _data suffix and runs the test once for each
    // row it adds.
    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_dialog_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_dialog_keys_and_layout_detail;
        // The names and types fetched must match the columns that addScaledRows declares, or the
        // row stops here.
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        // Name, opener and known fault all come from the same index, so a fault listed for one
        // dialog cannot be applied to another.
        test::verifyDialogRow(d::dialogs().at(index).first, d::dialogs().at(index).second, look, scale,
                              d::knownFaults(d::dialogs().at(index).first));
    }
};

// Registers the class with the test runner. The moc include after it is needed because a Q_OBJECT
// class is defined in this source file and not in a header.
VK_TEST_CLASS(DialogKeysAndLayoutTest)
#include "test_dialog_keys_and_layout.moc"
