/*
 * Turns what was typed in the new-entry form into one account movement and, for an advance, clears
 * it with the user and the credit flow first. The setters store raw text; parsing and checking
 * wait for submit(). That method works through amount, term, debt question and credit flow in this
 * order, and turns the saving state on only when nothing more can stop the send. It then hands a
 * self-contained NewEntry to createAndLink(), which posts the movement and links the credit
 * request, so the write needs nothing from the form while it runs.
 */
#include "presentation/features/clients/controller/client_account_entry_controller.h"
#include "core/async/owned_task.h"

#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/json/json_readers.h"
#include "domain/entities/client_account.h"
#include "domain/usecases/client_credit_cycles.h"
#include "infrastructure/sales/ops/current_account_ops.h"
#include "presentation/features/clients/utils/credito_concessao_flow.h"
#include "presentation/state/write_follow_ups.h"

#include <QPointer>
#include <QScopeGuard>

#include <cmath>

namespace vk {

namespace client_account_entry_controller_detail {

// Compared with the chosen type in showsPrazo() and submit(), and passed to the credit flow as the
// movement type. It must stay equal to the code listed in types(): if the two differed, an advance
// would be posted without its term, debt question or credit check.
const QString kAdiantamento = QStringLiteral("ADIANTAMENTO");

// Everything the write needs, held by value so that the task does not read the form's state. The
// data source is a plain pointer that is not owned, so it has to outlive the task.
struct NewEntry {
    SalesCurrentAccountOps* dataSource = nullptr;
    QString key;
    QString observacao;
    std::optional<int> prazo;
    QString tipo;
    double valor = 0;
    // The credit request granted for this advance, linked to the movement once it exists.
    std::optional<qint64> requestId;
    // The form's controller, which says a failure itself while it is there.
    QPointer<QObject> asker;
};

// The entry and the link of its credit request. Owned by the program's follow-ups, not by the
// form: once the entry is sent, its credit request is linked even when the form was closed
// meanwhile (the link's own answer is not read).
OwnedTask<std::optional<ClientAccountEntryCreateResult>> createAndLink(WriteFollowUps* owner,
                                                                       NewEntry entry) {
    const std::optional<ClientAccountEntryCreateResult> created =
        co_await entry.dataSource->createClientAccountEntry(entry.key, entry.observacao, entry.prazo,
                                                            entry.tipo, entry.valor);
    // Linking needs three things: a saved entry, a granted request and a movement id in the
    // server's answer. If one is missing the entry stands without a link, and the caller still
    // gets the creation result.
    if (created && entry.requestId && created->movimentoId) {
        const qint64 movementId = *created->movimentoId;
        const qint64 request = *entry.requestId;
        (void)co_await entry.dataSource->vincularCreditoSolicitacao(entry.key, movementId, request);
    }
    // The failure is told here only when the form's controller is gone. While it exists, submit()
    // puts the same text into its error, so the user reads it once.
    if (!created && !entry.asker)
        owner->tell(entry.asker, {}, QStringLiteral("Lançamento na conta corrente"),
                    QStringLiteral("Falha ao registrar o lancamento. Tente novamente."));
    co_return created;
}

}  // namespace client_account_entry_controller_detail

// The data source and the prompts are kept as references and must outlive the controller. The
// balance is a snapshot from the moment the form opened; the debt question in submit() relies on
// it and nothing here refreshes it.
ClientAccountEntryController::ClientAccountEntryController(ContactSummary client, double saldoAtual,
                                                           SalesCurrentAccountOps& dataSource,
                                                           ClientAccountEntryPrompts& prompts,
                                                           QObject* parent)
    : StateController(ClientAccountEntryState{}, parent),
      m_client(std::move(client)),
      m_saldoAtual(saldoAtual),
      m_dataSource(dataSource),
      m_prompts(prompts) {}

const QList<ClientAccountEntryType>& ClientAccountEntryController::types() {
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The flag on each row has to agree with the word in brackets, since helpText() picks its
    // sentence from it.
    static const QList<ClientAccountEntryType> list{
        {QStringLiteral("ADIANTAMENTO"), QStringLiteral("Adiantamento (debito)"), false},
        {QStringLiteral("PAGAMENTO_CLIENTE"), QStringLiteral("Pagamento do cliente (credito)"), true},
        {QStringLiteral("AJUSTE_POSITIVO"), QStringLiteral("Ajuste positivo (credito)"), true},
        {QStringLiteral("AJUSTE_NEGATIVO"), QStringLiteral("Ajuste negativo (debito)"), false},
    };
    return list;
}

std::optional<ClientAccountEntryType> ClientAccountEntryController::typeOf(const QString& codigo) {
    for (const auto& t : types())
        if (t.codigo == codigo) return t;
    return std::nullopt;
}

// The debt is shown without its sign and the balance with it: for a balance of -150 the text names
// a debt of 150 and then a current balance of -150.
QString ClientAccountEntryController::debtConfirmationMessage(double saldoAtual, double valor) {
    return QStringLiteral("Este cliente ainda possui saldo devedor de ") + fmt::money(std::abs(saldoAtual)) +
           QStringLiteral(" (saldo atual: ") + fmt::money(saldoAtual) + QStringLiteral(").\n\n") +
           QStringLiteral("Deseja registrar um novo adiantamento de ") + fmt::money(valor) +
           QStringLiteral(" mesmo assim?");
}

QString ClientAccountEntryController::title() const {
    return QStringLiteral("Novo lancamento - ") + m_client.nome;
}

bool ClientAccountEntryController::showsPrazo() const {
    return state().tipo == client_account_entry_controller_detail::kAdiantamento;
}

QString ClientAccountEntryController::helpText() const {
    // A code that is not in the list gets the debit sentence.
    const auto t = typeOf(state().tipo);
    return t && t->isCredito ? QStringLiteral("Credito: aumenta o saldo do cliente.")
                             : QStringLiteral("Debito: reduz o saldo do cliente.");
}

void ClientAccountEntryController::setValor(const QString& text) {
    update([&](ClientAccountEntryState& s) { s.valor = text; });
}

void ClientAccountEntryController::setObservacao(const QString& text) {
    update([&](ClientAccountEntryState& s) { s.observacao = text; });
}

void ClientAccountEntryController::setPrazo(const QString& text) {
    update([&](ClientAccountEntryState& s) { s.prazo = text; });
}

void ClientAccountEntryController::setTipo(const QString& codigo) {
    // An unknown code is ignored and the earlier type stays. A term already typed is kept when the
    // type changes, because submit() reads it for an advance alone.
    if (!typeOf(codigo)) return;
    update([&](ClientAccountEntryState& s) { s.tipo = codigo; });
}

OwnedTask<std::optional<double>> ClientAccountEntryController::submit() {
    namespace d = client_account_entry_controller_detail;
    // One save at a time, the questions before the saving state included.
    if (state().saving || m_submitting) co_return std::nullopt;
    // The saving state comes on only after the questions, so this flag is what blocks a second
    // submit() while one of them is open.
    m_submitting = true;
    const QPointer<ClientAccountEntryController> self(this);
    // Runs on each way out, early returns and exceptions included. The guarded pointer matters
    // because the controller may already be destroyed when the coroutine's frame is released.
    const auto done = qScopeGuard([self] {
        if (self) self->m_submitting = false;
    });
    // A copy, so that edits made while a question is open cannot change the values already
    // checked.
    const ClientAccountEntryState form = state();
    const auto fail = [this](const QString& text) {
        update([&](ClientAccountEntryState& s) { s.error = text; });
    };

    // Read as Brazilians type it: "1.500" and "1.500,00" are 1500, "80,25" is 80.25.
    const QString typed = form.valor.trimmed();
    const double valor = num::readTyped(typed).value_or(0.0);
    // Text that could not be read arrives here as 0 and is refused with it. Written as a negated
    // comparison, the test also catches NaN, which "valor <= 0" would let through; infinity needs
    // the second check.
    if (!(valor > 0) || !std::isfinite(valor)) {
        fail(QStringLiteral("Informe um valor maior que zero."));
        co_return std::nullopt;
    }
    const bool adiantamento = form.tipo == d::kAdiantamento;
    std::optional<int> prazo;
    if (adiantamento) {
        bool ok = false;
        const int days = form.prazo.trimmed().toInt(&ok);
        // "30" passes; an empty field, "30 dias", "0" and a number too large for an int are all
        // refused.
        if (!ok || days < 1) {
            fail(QStringLiteral("Informe o prazo em dias (minimo 1) para o adiantamento."));
            co_return std::nullopt;
        }
        prazo = days;
    }
    const QString key = m_client.clientKey();
    const QString observacao = form.observacao.trimmed();
    std::optional<qint64> requestId;
    if (adiantamento) {
        // A balance that is negative by no more than the tolerance does not count as debt, and the
        // question is skipped.
        if (m_saldoAtual < -kClientCreditTolerance) {
            const QString title = QStringLiteral("Empréstimo com dívida em aberto");
            const QString message = debtConfirmationMessage(m_saldoAtual, valor);
            const bool go = co_await m_prompts.confirmAdvanceWithDebt(title, message);
            if (!go) co_return std::nullopt;
        }
        // The callback captures the prompts and not the controller, so it does not depend on the
        // form's own lifetime.
        ClientAccountEntryPrompts* prompts = &m_prompts;
        CreditoConcessaoFlow::DecisionPrompt decide = [prompts](CreditoConcessaoSimulacao simulation) {
            return prompts->decideCredit(std::move(simulation));
        };
        const std::optional<QString> purpose =
            observacao.isEmpty() ? std::nullopt : std::optional<QString>(observacao);
        const QString movementType = d::kAdiantamento;
        QObject* context = this;
        const CreditoConcessaoFlowResult outcome = co_await CreditoConcessaoFlow::executarAntesDaConcessao(
            key, context, m_dataSource, purpose, movementType, valor, decide);
        // Cancelling leaves before the saving state is set, so the form stays as it was. Other
        // outcomes go on to the save; without a simulation there is no request id and
        // createAndLink() skips the link.
        if (outcome.status == CreditoConcessaoFlowStatus::cancelled) co_return std::nullopt;
        if (outcome.simulacao) requestId = outcome.simulacao->solicitacaoId;
    }

    update([](ClientAccountEntryState& s) {
        s.saving = true;
        s.error.reset();
    });
    d::NewEntry entry;
    entry.dataSource = &m_dataSource;
    entry.key = key;
    entry.observacao = observacao;
    entry.prazo = prazo;
    entry.tipo = form.tipo;
    entry.valor = valor;
    entry.requestId = requestId;
    entry.asker = this;
    const std::optional<ClientAccountEntryCreateResult> created =
        co_await d::createAndLink(&WriteFollowUps::instance(), std::move(entry));
    // Saving is switched off again so that the user can retry. After a success it stays on, and a
    // further submit() returns at its first check.
    if (!created) {
        update([](ClientAccountEntryState& s) {
            s.saving = false;
            s.error = QStringLiteral("Falha ao registrar o lancamento. Tente novamente.");
        });
        co_return std::nullopt;
    }
    co_return created->saldoContaCorrente;
}

}  // namespace vk
