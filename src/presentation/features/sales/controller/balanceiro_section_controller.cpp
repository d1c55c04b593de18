/*
 * Drives the weigher's live operation from opening to finalization or deletion, and keeps the
 * recent and finished lists beside it. Server answers that carry an operation go through
 * applyOperacaoPayload, which replaces the code, items and client in the state; the next step
 * reads them from there. The flows are coroutines, so they copy code, client and weight out of the
 * state before waiting. The busy flag and the m_pending counter keep saves, deletions and
 * finalization from overlapping, and uploadGeneration lets a reset stop photo uploads already
 * under way. An operation code must exist before an item, a client or a finalization is sent.
 */
#include "presentation/features/sales/controller/balanceiro_section_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/machine_id.h"
#include "core/time/clock.h"
#include "domain/errors/api_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/utils/balanceiro_operacoes_finalizadas.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/state/checked_read.h"
#include "presentation/state/load_state.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "utils/balanceiro_item_print.h"
#include "utils/counterparty_usage_preferences.h"
#include "utils/user_facing_error.h"

#include <QDebug>
#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <exception>

namespace vk {

namespace balanceiro_section_detail {

const QString kClientKind = QStringLiteral("client");

// The type-ahead's server search. A server error is no "nothing matches" either: it is passed
// on, so the live search tells it and falls back to its last answer.
QCoro::Task<QList<MaterialItem>> searchActiveMaterials(SalesLocalDataSource* ds, QString query) {
    // The query arrives by value because the coroutine frame has to own it across the wait; a
    // reference could dangle once the caller's text changes. At most 25 active materials come
    // back, so a very broad text shows just part of the register.
    MaterialListQuery q;
    q.onlyActive = true;
    q.search = std::move(query);
    q.limit = 25;
    const ReadResult<QList<MaterialItem>> read = co_await ds->fetchMaterialsResult(q);
    // The status code goes into the exception too, so a caller that catches it can still tell one
    // kind of server failure from another.
    if (!read) throw ApiError(read.error(), read.failure().statusCode);
    co_return read.value();
}

// The picker's choices: the unidentified client once and first, in the station's own words
// (the register may hold it under another spelling or case), then the register's names. A read
// that failed stays a failure, so nothing is chosen from a list that was never read.
QCoro::Task<ReadResult<QList<QString>>> clientChoices(
    std::function<QCoro::Task<ReadResult<QStringList>>()> fetch) {
    // One text serves the three ways to fail: no fetch function, a fetch that throws, and a read
    // that answers with a failure. Only the last has a status code to pass on.
    const QString failed = loadFailedMessage(QStringLiteral("os clientes"));
    if (!fetch) co_return ReadResult<QList<QString>>::failed(failed);
    ReadResult<QStringList> names = ReadResult<QStringList>::failed(failed);
    try {
        names = co_await fetch();
    } catch (...) {
        names = ReadResult<QStringList>::failed(failed);
    }
    if (!names) co_return ReadResult<QList<QString>>::failed(failed, names.failure().statusCode);
    // The fixed entry opens the list and the loop skips its variants in the register, so it
    // appears once. Other names are compared exactly: "Ana", "Ana", "ana" gives "Ana" and "ana".
    QList<QString> choices{kBalanceiroClienteNaoIdentificado};
    for (const QString& name : names.value())
        if (!isClienteNaoIdentificado(name) && !choices.contains(name)) choices.append(name);
    co_return choices;
}

// Empties the item being typed but leaves the operation's code, items and client alone. The edited
// id goes together with the text: left behind, it would turn the next new weighing into a
// correction of an old item.
void clearMarking(BalanceiroSectionState& s) {
    s.materialText.clear();
    s.quantityText.clear();
    s.selectedMaterial.reset();
    s.editedItemId.reset();
}

// The three client fields are cleared together, because a leftover id or flag would send a client
// other than the one on the screen.
void clearClient(BalanceiroSectionState& s) {
    s.clienteNome.clear();
    s.clienteId.reset();
    s.clienteNaoIdentificado = false;
}

bool sameText(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether the typed text still names the selected material (its name, code or label).
bool namesMaterial(const QString& text, const MaterialItem& material) {
    // Case and outer spaces do not count, but the text must be complete: for a material with code
    // "AB-1", " ab-1 " matches by code, while "AB" does not.
    const QString t = text.trimmed();
    return sameText(t, material.name.trimmed()) || sameText(t, material.code.trimmed()) ||
           sameText(t, material.displayLabel().trimmed());
}

// An absent, null or plain-text "operacao" is no map and gives false; aplicarRespostaOuAtualizar
// then reads the operation again instead of applying an empty payload.
bool holdsOperacao(const JsonObject& answer) {
    return answer.variant("operacao").typeId() == QMetaType::QVariantMap;
}

// The ticket runs on its own; what it answers or throws changes nothing on the screen.
QCoro::Task<void> ignoringFailure(QCoro::Task<bool> ticket, const char* what) {
    // The task is taken by value, so this frame keeps the print job alive until it ends. The label
    // is a bare pointer read after the wait, so callers must pass a string literal or something
    // that lives as long. A printer that answers false is logged as information, an exception as a
    // warning.
    try {
        const bool printed = co_await std::move(ticket);
        if (!printed) qInfo().noquote() << "[BALANCEIRO]" << what << "nao impresso (sem impressora)";
    } catch (const std::exception& e) {
        qWarning().noquote() << "[BALANCEIRO]" << what << "falhou:" << e.what();
    } catch (...) {
        qWarning().noquote() << "[BALANCEIRO]" << what << "falhou";
    }
}

// Counts one running flow for pendingTasks(); a flow whose controller is gone leaves it be.
struct Pending {
    // The counter is a member of the owner, so the pointer is good just as long as the owner
    // lives. The QPointer turns null when the owner is destroyed, and the destructor then leaves
    // the dangling counter untouched.
    Pending(QObject* owner, int& n) : owner(owner), count(&n) { ++*count; }
    ~Pending() {
        if (owner) --*count;
    }
    // A copy would lower the counter twice for one increment, and the guard in
    // adicionarItemEmTempoReal would then misread how many flows are running.
    Pending(const Pending&) = delete;
    Pending& operator=(const Pending&) = delete;
    QPointer<QObject> owner;
    int* count;
};

}  // namespace balanceiro_section_detail

BalanceiroSectionController::BalanceiroSectionController(Services services, QObject* parent)
    : StateController<BalanceiroSectionState>(BalanceiroSectionState{}, parent),
      m_services(std::move(services)),
      m_liveSearch(new MaterialLiveSearch(this)) {}

BalanceiroSectionController::~BalanceiroSectionController() {
    // Done in the destructor body, while the controller's own members still exist, so that the
    // search is shut down before they go.
    m_liveSearch->dispose();
}

// A search function supplied with the services wins. The fallback captures the data source pointer
// and not the controller, so a search still running does not reach back into this object; the data
// source itself has to outlive it.
MaterialFetch BalanceiroSectionController::fetchMaterialsLive() const {
    if (m_services.fetchMaterialsLive) return m_services.fetchMaterialsLive;
    SalesLocalDataSource* ds = m_services.dataSource;
    return [ds](QString query) {
        return balanceiro_section_detail::searchActiveMaterials(ds, std::move(query));
    };
}

QList<MaterialItem> BalanceiroSectionController::materials() const {
    return m_services.materials ? m_services.materials() : QList<MaterialItem>{};
}

void BalanceiroSectionController::message(const QString& text) const {
    if (m_ui.showMessage) m_ui.showMessage(text);
}

void BalanceiroSectionController::focus(Focus target) const {
    if (m_ui.requestFocus) m_ui.requestFocus(target);
}

void BalanceiroSectionController::setBusy(bool busy) {
    update([busy](BalanceiroSectionState& s) { s.busy = busy; });
}

// Opening the operation and loading the lists run independently. The finished list waits for the
// recent one because both use the loadingLists flag: run together, the first to end would lower it
// while the other was still reading. The callback can fire after the controller is gone, hence the
// QPointer.
void BalanceiroSectionController::start() {
    spawn(this, inicializarOperacao(false));
    QPointer<BalanceiroSectionController> self(this);
    spawn(this, carregarOperacoesRecentes(), [self] {
        if (self) spawn(self.data(), self->carregarOperacoesFinalizadas());
    });
}

// --- The live operation ------------------------------------------------------------------------

OwnedTask<void> BalanceiroSectionController::inicializarOperacao(bool forceNew) {
    // A missing user service counts as user 0, and without a valid user or a data source nothing
    // is opened and nothing is said.
    const qint64 userId = m_services.currentUserId ? m_services.currentUserId() : 0;
    if (userId <= 0 || !m_services.dataSource) co_return;
    SalesLocalDataSource* ds = m_services.dataSource;
    // Every exit after this point lowers the flag again: the failed lookup, the caught exception,
    // the usable answer and the unusable one. A new exit must do the same, or the state stays in
    // "opening".
    update([](BalanceiroSectionState& s) { s.opening = true; });
    std::exception_ptr error;
    std::optional<JsonObject> operacao;
    try {
        if (!forceNew) {
            // Only a server that said "none" gets a new operation: a lookup that failed may hide
            // the one already open.
            const ReadResult<std::optional<JsonObject>> aberta =
                co_await ds->fetchOpenBalanceiroOperacao(userId);
            if (!aberta) {
                update([](BalanceiroSectionState& s) { s.opening = false; });
                message(aberta.error());
                co_return;
            }
            operacao = aberta.value();
        }
        // Reached with a forced start, or after a successful lookup. An operation found by the
        // lookup is resumed as it is; the server is asked for a new one just when there is none or
        // the caller insists.
        if (forceNew || !operacao) operacao = co_await ds->openBalanceiroOperacao(userId);
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        update([](BalanceiroSectionState& s) { s.opening = false; });
        message(userFacingError(error, QStringLiteral("Nao foi possivel iniciar a operacao.")));
        co_return;
    }
    // An answer with a blank code is treated like no answer: it is not applied, since the later
    // calls address the operation by its code.
    if (operacao && !operacao->text("codigo_operacao").trimmed().isEmpty()) {
        applyOperacaoPayload(*operacao);
        update([](BalanceiroSectionState& s) { s.opening = false; });
        co_return;
    }
    update([](BalanceiroSectionState& s) { s.opening = false; });
    message(QStringLiteral("Nao foi possivel abrir operacao do balanceiro."));
}

// The single place where a server operation becomes the screen's state. The items are replaced as
// a whole, not merged, so the payload must hold the full list.
void BalanceiroSectionController::applyOperacaoPayload(const JsonObject& json) {
    namespace d = balanceiro_section_detail;
    const BalanceiroOperacao op = BalanceiroOperacao::fromJson(json);
    update([&op](BalanceiroSectionState& s) {
        // Has to run before the new code is stored, or the two would compare equal. A switch from
        // "A1" to "A2" drops the half-typed item; a first opening (no code to "A1") or a refresh
        // ("A1" to "A1") keeps what the weigher has typed.
        if (s.hasCodigo() && !op.codigo.isEmpty() && s.codigoAtual() != op.codigo) d::clearMarking(s);
        s.codigo = op.codigo;
        s.finalizado = op.finalizado;
        s.itens = op.itens;
        // Three cases: the unidentified client is held as a flag with an empty name, a real name
        // clears the flag, and an empty name clears the whole client, id included.
        if (isClienteNaoIdentificado(op.clienteNome)) {
            s.clienteNaoIdentificado = true;
            s.clienteNome.clear();
        } else if (!op.clienteNome.isEmpty()) {
            s.clienteNaoIdentificado = false;
            s.clienteNome = op.clienteNome;
        } else {
            d::clearClient(s);
        }
        // Comes after the name cases because clearClient resets the id. A payload without the
        // field leaves the id as those cases left it; a field that is present wins even when its
        // value is none.
        if (op.clienteIdPresente) s.clienteId = op.clienteId;
    });
}

OwnedTask<void> BalanceiroSectionController::atualizarOperacaoPorCodigo() {
    if (!state().hasCodigo() || !m_services.dataSource) co_return;
    // Copied out because the state can change while the server is being asked. If the server
    // answers that it has no such operation, the one shown stays, without a message.
    const QString codigo = state().codigoAtual();
    // An operation that could not be read leaves the one shown, and says so.
    const ReadResult<std::optional<JsonObject>> operacao =
        co_await m_services.dataSource->fetchBalanceiroOperacao(codigo);
    if (failedAndTold(operacao, this, &BalanceiroSectionController::message)) co_return;
    if (!operacao.value()) co_return;
    applyOperacaoPayload(*operacao.value());
}

void BalanceiroSectionController::limparCamposItemAtual() {
    update([](BalanceiroSectionState& s) { balanceiro_section_detail::clearMarking(s); });
}

void BalanceiroSectionController::limparFormularioAtual() {
    update([](BalanceiroSectionState& s) {
        balanceiro_section_detail::clearMarking(s);
        balanceiro_section_detail::clearClient(s);
    });
}

OwnedTask<void> BalanceiroSectionController::iniciarNovaOperacao() {
    if (state().busy) co_return;
    // An unfinished operation that holds items blocks a new one; an unfinished one without items
    // may be left behind.
    if (!state().finalizado && !state().itens.isEmpty()) {
        message(QStringLiteral("Finalize a operacao atual antes de iniciar uma nova."));
        co_return;
    }
    // The old operation is wiped before the new one is requested, so a failed opening leaves an
    // empty form without a code, not the previous weighing. adicionarItemEmTempoReal then tries to
    // open one again.
    update([](BalanceiroSectionState& s) {
        balanceiro_section_detail::clearMarking(s);
        balanceiro_section_detail::clearClient(s);
        s.itens.clear();
        s.codigo.reset();
        s.finalizado = false;
    });
    co_await inicializarOperacao(true);
    focus(Focus::material);
}

OwnedTask<void> BalanceiroSectionController::finalizarPesagem() {
    namespace d = balanceiro_section_detail;
    // This reference follows the live state, so it serves for the checks before the first wait;
    // what the flow needs later is copied further down.
    const BalanceiroSectionState& s = state();
    if (!s.hasCodigo()) {
        message(QStringLiteral("Operacao nao iniciada."));
        co_return;
    }
    if (s.finalizado) {
        message(QStringLiteral("Operacao ja esta finalizada."));
        co_return;
    }
    if (s.itens.isEmpty()) {
        message(QStringLiteral("Adicione ao menos um item antes de finalizar."));
        co_return;
    }
    if (s.busy || !m_services.dataSource) co_return;
    d::Pending pending(this, m_pending);
    setBusy(true);
    // Client and code are fixed here. The ticket and the dialog come after several waits and must
    // show what was sent, not what the state holds by then.
    const QString cliente = state().clienteNomeParaApi();
    const std::optional<qint64> clienteId = state().clienteId;
    const QString codigo = state().codigoAtual();
    SalesLocalDataSource* ds = m_services.dataSource;
    std::exception_ptr error;
    try {
        const std::optional<JsonObject> answer =
            co_await ds->finalizeBalanceiroOperacao(codigo, clienteId, cliente);
        // A missing answer is turned into an exception so that it shares the cleanup and the
        // message at the end with real errors.
        if (!answer) throw ApiError(QStringLiteral("Nao foi possivel finalizar operacao."));
        applyOperacaoPayload(*answer);
        // Lowered before the rest of the flow because iniciarNovaOperacao returns at once while
        // busy is set. The pending count stays up until the coroutine ends, so no item can be
        // added in the meantime.
        setBusy(false);
        co_await carregarOperacoesRecentes();
        co_await carregarOperacoesFinalizadas();
        // The answer may have changed the code in the state, so the state's code is preferred, and
        // the one that was sent serves when the state has none.
        const QString codigoFinal = state().hasCodigo() ? state().codigoAtual() : codigo;
        // The ticket runs on its own so that a slow or absent printer does not hold up the dialog.
        // The new operation, by contrast, waits until the dialog is closed.
        vk::spawn(d::ignoringFailure(imprimirResumoFinalizacaoBalanceiroTicket(cliente, codigoFinal),
                                     "cupom de finalizacao"));
        if (m_ui.showFinalizedDialog && !codigoFinal.trimmed().isEmpty())
            co_await m_ui.showFinalizedDialog(codigoFinal, cliente, *answer);
        co_await iniciarNovaOperacao();
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) co_return;
    setBusy(false);
    message(userFacingError(error, QStringLiteral("Nao foi possivel finalizar a pesagem.")));
}

OwnedTask<void> BalanceiroSectionController::persistirClienteBalanceiro(bool limpar) {
    if (!state().hasCodigo() || state().finalizado || !m_services.dataSource) co_return;
    // Counted in m_background and not in m_pending: adicionarItemEmTempoReal refuses to run while
    // m_pending is above zero, and storing a client must not block weighing.
    balanceiro_section_detail::Pending pending(this, m_background);
    const QString codigo = state().codigoAtual();
    // Clearing sends no id and an empty name along with the flag, whatever the state still holds.
    const std::optional<qint64> clienteId = limpar ? std::nullopt : state().clienteId;
    const QString nome = limpar ? QString() : state().clienteNomeParaApi();
    std::optional<JsonObject> answer;
    try {
        answer =
            co_await m_services.dataSource->updateBalanceiroOperacaoCliente(codigo, limpar, clienteId, nome);
    } catch (...) {
        // The client shown stays as chosen; the server keeps its previous one.
        co_return;
    }
    if (!answer) co_return;
    applyOperacaoPayload(*answer);
}

OwnedTask<void> BalanceiroSectionController::selecionarClienteBalanceiro() {
    namespace d = balanceiro_section_detail;
    if (state().finalizado || state().busy || !m_ui.chooseClient) co_return;
    // A failed read does not end the flow: the failure is handed to the picker, which also
    // receives a function to try again. The suggestions then hold just the unidentified client.
    ReadResult<QList<QString>> choices = co_await d::clientChoices(m_services.fetchClients);
    QStringList top{kBalanceiroClienteNaoIdentificado};
    if (choices) {
        // The most used names are picked from the choices just read. The unidentified client is
        // filtered out here because it already heads the list.
        const QStringList used = co_await CounterpartyUsagePreferences::resolveTop(
            choices.value(), CounterpartyUsageScope::operations, d::kClientKind);
        for (const QString& name : used)
            if (!isClienteNaoIdentificado(name)) top.append(name);
    }
    // Captures a copy of the fetch function instead of the controller, so the picker may call it
    // however long it stays open.
    Ui::ClientChoices reload = [fetch = m_services.fetchClients] { return d::clientChoices(fetch); };
    const std::optional<QString> chosen =
        co_await m_ui.chooseClient(std::move(choices), std::move(top), std::move(reload));
    if (!chosen) co_return;
    const QString name = *chosen;
    update([&name](BalanceiroSectionState& s) {
        // The picker returns a name alone, so the previous client's id has to go; otherwise the
        // new name would be sent with the old id.
        s.clienteId.reset();
        // An exact comparison is enough, because clientChoices puts this very constant in the list
        // and drops the register's variants of it.
        if (name == kBalanceiroClienteNaoIdentificado) {
            s.clienteNaoIdentificado = true;
            s.clienteNome.clear();
        } else {
            s.clienteNaoIdentificado = false;
            s.clienteNome = name;
        }
    });
    // Stored without waiting: the finalize sends the client again anyway.
    spawn(this, persistirClienteBalanceiro(false));
}

// The screen is cleared at once and the server follows in the background. The flag tells it to
// remove the client, as opposed to storing an empty one.
void BalanceiroSectionController::limparClienteBalanceiro() {
    update([](BalanceiroSectionState& s) { balanceiro_section_detail::clearClient(s); });
    spawn(this, persistirClienteBalanceiro(true));
}

OwnedTask<void> BalanceiroSectionController::cancelarOperacaoAtual() {
    if (!state().hasCodigo() || state().busy) co_return;
    // Taken before the question, so the operation deleted is the one named in the text even if the
    // state changes while the question is open.
    const QString codigo = state().codigoAtual();
    bool yes = false;
    const Pergunta pergunta{
        QStringLiteral("Cancelar operação"),
        QStringLiteral("Confirma cancelar a operação ") + codigo +
            QStringLiteral("?\n\nEsta ação remove a operação, todos os itens e as imagens registradas."),
        QStringLiteral("Cancelar operação"), QStringLiteral("Voltar"), true};
    // Without a confirm function the answer stays false and nothing is deleted. After a yes, the
    // deletion skips its own question but still checks busy again.
    if (m_ui.confirm) yes = co_await m_ui.confirm(pergunta);
    if (!yes) co_return;
    co_await excluirOperacaoPorCodigo(codigo, true);
}

// --- Deletion and the list of weighings --------------------------------------------------------

void BalanceiroSectionController::resetOperacaoLocal() {
    update([](BalanceiroSectionState& s) {
        // Raising the generation stops uploads of the dropped operation. A photo flow that began
        // at generation 4 finds 5 at its next check and ends without sending the rest or reporting
        // a failure.
        ++s.uploadGeneration;
        balanceiro_section_detail::clearMarking(s);
        balanceiro_section_detail::clearClient(s);
        s.itens.clear();
        s.codigo.reset();
        s.finalizado = false;
    });
}

void BalanceiroSectionController::removerOperacaoLocal(const QString& codigo) {
    const QString code = codigo.trimmed().toUpper();
    update([&code](BalanceiroSectionState& s) {
        // Despite its name, this is true for the entry to be removed. Both sides are trimmed and
        // upper-cased, so " ab1 " in a list matches the code "AB1". Both lists are searched, so
        // the caller need not know which one holds it.
        const auto other = [&code](const JsonObject& entry) {
            return entry.text("codigo_operacao").trimmed().toUpper() == code;
        };
        s.recentes.removeIf(other);
        s.finalizadas.removeIf(other);
    });
}

OwnedTask<void> BalanceiroSectionController::excluirOperacaoPorCodigo(QString codigo, bool skipConfirmation) {
    namespace d = balanceiro_section_detail;
    const QString code = codigo.trimmed().toUpper();
    if (code.isEmpty() || state().busy || !m_services.dataSource) co_return;
    if (!skipConfirmation) {
        bool yes = false;
        const Pergunta pergunta{QStringLiteral("Excluir marcação do Balanceiro"),
                                QStringLiteral("Confirma excluir o código ") + code +
                                    QStringLiteral("?\n\nEsta ação remove a operação, os itens e as "
                                                   "imagens vinculadas."),
                                QStringLiteral("Excluir"), QStringLiteral("Voltar"), true};
        if (m_ui.confirm) yes = co_await m_ui.confirm(pergunta);
        // Busy is tested a second time because another flow may have started while the question
        // was open.
        if (!yes || state().busy) co_return;
    }
    d::Pending pending(this, m_pending);
    setBusy(true);
    SalesLocalDataSource* ds = m_services.dataSource;
    std::exception_ptr error;
    try {
        const std::optional<JsonObject> answer = co_await ds->deleteBalanceiroOperacao(code);
        if (!answer) throw ApiError(QStringLiteral("Nao foi possivel excluir a marcacao."));
        // Removed locally before the reloads: a reload that fails keeps the list shown, and the
        // deleted entry must not survive in it.
        removerOperacaoLocal(code);
        // The form is reset just when the deleted operation is the open one; deleting another from
        // the lists leaves the current weighing alone. No new operation is opened here: the next
        // added item does that.
        if (state().codigoAtual() == code) resetOperacaoLocal();
        co_await carregarOperacoesRecentes();
        co_await carregarOperacoesFinalizadas();
        message(mensagemExclusaoOperacao(code, *answer));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) message(userFacingError(error, QStringLiteral("Nao foi possivel excluir a marcacao.")));
    // Reached on success and failure alike. Unlike in finalizarPesagem, busy stays up during the
    // reloads, since no step in between needs it lowered.
    setBusy(false);
}

QCoro::Task<bool> BalanceiroSectionController::imprimirListaPesagensOperacao(JsonObject operacao,
                                                                             QList<MaterialItem> materials) {
    // False stands for nothing to print, no printer and a failed print alike, and exceptions end
    // here, so callers have one yes or no to handle.
    const QList<BalanceiroPesagemLinha> linhas = pesagensParaImpressao(operacao, materials);
    if (linhas.isEmpty()) co_return false;
    bool printed = false;
    try {
        printed = co_await imprimirListaPesagensBalanceiroTicket(
            operacao.text("cliente_nome"), operacao.text("codigo_operacao"),
            parseBalanceiroDateTime(operacao.variant("finalizado_em")),
            parseBalanceiroDateTime(operacao.variant("created_at")), linhas);
    } catch (const std::exception& e) {
        qWarning().noquote() << "[BALANCEIRO] lista de pesagens nao impressa:" << e.what();
        printed = false;
    } catch (...) {
        printed = false;
    }
    co_return printed;
}

OwnedTask<void> BalanceiroSectionController::imprimirListaPesagensOperacaoPorCodigo(QString codigo) {
    const QString code = codigo.trimmed().toUpper();
    if (code.isEmpty() || !m_services.dataSource) co_return;
    const QList<MaterialItem> catalogue = materials();
    std::exception_ptr error;
    try {
        const ReadResult<std::optional<JsonObject>> operacao =
            co_await m_services.dataSource->fetchBalanceiroOperacao(code, true);
        if (failedAndTold(operacao, this, &BalanceiroSectionController::message)) co_return;
        if (!operacao.value()) {
            message(QStringLiteral("Nao foi possivel carregar a operacao para impressao."));
            co_return;
        }
        const bool printed = co_await imprimirListaPesagensOperacao(*operacao.value(), catalogue);
        message(printed ? QStringLiteral("Lista de pesagens enviada para a impressora.")
                        : QStringLiteral("Impressora do balanceiro nao configurada ou indisponivel."));
    } catch (...) {
        error = std::current_exception();
    }
    if (error) message(userFacingError(error, QStringLiteral("Nao foi possivel imprimir.")));
}

OwnedTask<QString> BalanceiroSectionController::reimprimirListaDoDialogo(JsonObject operacao) {
    // The outcome is returned as text and not sent through message(), so that the dialog that
    // asked can show it itself.
    const bool printed = co_await imprimirListaPesagensOperacao(std::move(operacao), materials());
    co_return printed ? QStringLiteral("Lista de pesagens reimpressa.")
                      : QStringLiteral("Impressora do balanceiro nao configurada.");
}

OwnedTask<void> BalanceiroSectionController::carregarOperacoesRecentes() {
    if (!m_services.dataSource) co_return;
    // Raised after the data source check, so the early return cannot leave it up; both the failure
    // and the success path lower it.
    update([](BalanceiroSectionState& s) { s.loadingLists = true; });
    QList<JsonObject> list;
    try {
        const ReadResult<QList<JsonObject>> read =
            co_await m_services.dataSource->fetchBalanceiroOperacoes(false, 50);
        // A list that could not be read keeps the one shown, and says so.
        if (!read) throw ApiError(read.error(), read.failure().statusCode);
        list = read.value();
    } catch (...) {
        update([](BalanceiroSectionState& s) { s.loadingLists = false; });
        message(userFacingError(std::current_exception()));
        co_return;
    }
    update([&list](BalanceiroSectionState& s) {
        s.recentes = list;
        s.loadingLists = false;
    });
}

OwnedTask<void> BalanceiroSectionController::carregarOperacoesFinalizadas() {
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!ds) co_return;
    update([](BalanceiroSectionState& s) { s.loadingLists = true; });
    QList<JsonObject> list;
    QString machine;
    try {
        // Inside the try block, so a machine id that cannot be resolved is told like a failed read
        // and leaves the finished list unchanged.
        if (m_services.machineId)
            machine = co_await m_services.machineId();
        else
            machine = co_await resolveMachineId();
        // Either list that could not be read keeps the finished list shown, and says so: a part
        // of it would pass for all of it.
        const ReadResult<QList<JsonObject>> operacoes = co_await ds->fetchBalanceiroOperacoes(true, 100);
        if (!operacoes) throw ApiError(operacoes.error(), operacoes.failure().statusCode);
        list = operacoes.value();
        // The yard's loads beside the weigher's own codes, one entry per load.
        const ReadResult<QList<JsonObject>> linhas = co_await ds->listSaidasCarga();
        if (!linhas) throw ApiError(linhas.error(), linhas.failure().statusCode);
        list.append(agruparSaidasCargaComoOperacoes(linhas.value()));
    } catch (...) {
        update([](BalanceiroSectionState& s) { s.loadingLists = false; });
        message(userFacingError(std::current_exception()));
        co_return;
    }
    // The list is two sources joined end to end, operations first and loads after them, so it has
    // to be sorted before it is shown.
    ordenarOperacoesFinalizadas(list);
    // Machine id, list and flag change in one update, so no observer sees the new list with an old
    // machine id.
    update([&list, &machine](BalanceiroSectionState& s) {
        s.machineId = machine.trimmed();
        s.finalizadas = list;
        s.loadingLists = false;
    });
}

// --- The marking form --------------------------------------------------------------------------

void BalanceiroSectionController::setMaterialText(const QString& text) {
    namespace d = balanceiro_section_detail;
    update([&text](BalanceiroSectionState& s) {
        s.materialText = text;
        // A text that no longer names the chosen material drops the choice, so an item is never
        // saved under a material other than the one the field shows.
        if (s.selectedMaterial && !d::namesMaterial(text, *s.selectedMaterial)) s.selectedMaterial.reset();
    });
}

void BalanceiroSectionController::setQuantityText(const QString& text) {
    update([&text](BalanceiroSectionState& s) { s.quantityText = text; });
}

// Text and choice are set together and the text is the material's own label, so if the field
// reports it back through setMaterialText, namesMaterial still matches and the choice is kept.
void BalanceiroSectionController::aplicarMaterialBalanceiro(const MaterialItem& material) {
    update([&material](BalanceiroSectionState& s) {
        s.materialText = material.displayLabel();
        s.selectedMaterial = material;
    });
    focus(Focus::quantity);
}

OwnedTask<std::optional<MaterialItem>> BalanceiroSectionController::resolveMaterialInputBalanceiro(
    QString text) {
    // Blank text returns before any search. Otherwise the typed text is searched and then matched
    // against the results; none means that no result fits it, not that the search failed.
    const QString t = text.trimmed();
    if (t.isEmpty()) co_return std::nullopt;
    const QList<MaterialItem> results = co_await m_liveSearch->searchNow(fetchMaterialsLive(), t);
    co_return findMaterialByInput(results, t);
}

OwnedTask<void> BalanceiroSectionController::confirmarMaterialBalanceiroNoCampo() {
    namespace d = balanceiro_section_detail;
    const QString t = state().materialText.trimmed();
    const std::optional<MaterialItem> selected = state().selectedMaterial;
    // The search is skipped when the field is empty or already names the chosen material. If
    // nothing is found the focus still moves on, and validarFormularioAdicionarItem tries once
    // more when the item is saved.
    if (!t.isEmpty() && (!selected || !d::namesMaterial(t, *selected))) {
        const std::optional<MaterialItem> found = co_await resolveMaterialInputBalanceiro(t);
        if (found) {
            aplicarMaterialBalanceiro(*found);
            co_return;
        }
    }
    focus(Focus::quantity);
}

double BalanceiroSectionController::pesoDigitado(const QString& text) {
    return parseToDouble(text.trimmed());
}

// The checks run in the order code, finished, material, weight, and the first one that fails gives
// the message. A true result also promises that selectedMaterial is set, which the caller relies
// on when it dereferences it.
OwnedTask<bool> BalanceiroSectionController::validarFormularioAdicionarItem() {
    if (!state().hasCodigo()) {
        message(QStringLiteral("Operacao ainda nao foi iniciada."));
        co_return false;
    }
    if (state().finalizado) {
        message(QStringLiteral("Operacao finalizada. Inicie uma nova."));
        co_return false;
    }
    if (!state().selectedMaterial) {
        const std::optional<MaterialItem> found =
            co_await resolveMaterialInputBalanceiro(state().materialText);
        // Stores the match directly instead of calling aplicarMaterialBalanceiro, which would move
        // the focus to the quantity in the middle of a save.
        if (found)
            update([&found](BalanceiroSectionState& s) {
                s.selectedMaterial = found;
                s.materialText = found->displayLabel();
            });
    }
    if (!state().selectedMaterial) {
        message(QStringLiteral("Selecione um material."));
        co_return false;
    }
    const double peso = pesoDigitado(state().quantityText);
    // Written as a negation so that a value that is not a number is refused as well; "peso <= 0"
    // would let it pass.
    if (!(peso > 0)) {
        message(QStringLiteral("Informe um peso valido."));
        co_return false;
    }
    co_return true;
}

OwnedTask<void> BalanceiroSectionController::adicionarItemEmTempoReal() {
    namespace d = balanceiro_section_detail;
    // One save at a time from the first press on: the material may still be resolving when a
    // second press (or Enter) arrives, before the busy flag goes up.
    if (state().busy || m_pending > 0) co_return;
    // Lives until the coroutine ends, so it also covers the photo step and the save awaited below,
    // including the time in which busy is still down.
    d::Pending pending(this, m_pending);
    // If this opening fails there is still no code, and the validation that follows ends the flow.
    if (!state().hasCodigo()) {
        co_await inicializarOperacao(true);
    }
    const bool valid = co_await validarFormularioAdicionarItem();
    if (!valid) co_return;
    // Taken after the last wait before the save, so it shows the resolved material. The values are
    // copied out of it because the state changes during the save itself.
    const BalanceiroSectionState& s = state();
    const qint64 materialId = balanceiroToInt(s.selectedMaterial->id);
    const double peso = pesoDigitado(s.quantityText);
    const QString nome = nomeMaterialImpressaoBalanceiro(s.selectedMaterial);
    const QString codigo = s.codigoAtual();
    if (s.isEditing())
        co_await salvarCorrecao(*s.editedItemId, materialId, peso, nome, codigo);
    else
        co_await salvarNovoItem(materialId, peso, nome, codigo);
}

OwnedTask<void> BalanceiroSectionController::aplicarRespostaOuAtualizar(std::optional<JsonObject> answer) {
    // Some answers carry the whole operation, which saves a second request; without it the
    // operation is read again by its code.
    if (answer && balanceiro_section_detail::holdsOperacao(*answer)) {
        applyOperacaoPayload(answer->object("operacao"));
        co_return;
    }
    co_await atualizarOperacaoPorCodigo();
}

OwnedTask<void> BalanceiroSectionController::salvarNovoItem(qint64 materialId, double peso, QString nome,
                                                            QString codigo) {
    namespace d = balanceiro_section_detail;
    // The photo step comes first, before the form locks, so the weigher can still change it.
    std::optional<BalanceiroDvrPerfilCapturaResult> fotos;
    // Two ways to have no photos: when the item needs none, fotos stays empty and the item is
    // saved; when a capture was asked for and came back empty, the whole save stops before
    // anything is sent and the form keeps its text.
    if (m_services.itemTakesPhotos) {
        const bool takesPhotos = co_await m_services.itemTakesPhotos();
        if (takesPhotos && m_services.capturePhotos) {
            fotos = co_await m_services.capturePhotos();
            if (!fotos) co_return;
            selecionarPerfilDvrBalanceiro(fotos->perfil);
        }
    }
    // Both snapshot files must exist. With just one of them the item is saved as one without
    // photos, because the upload works on the pair.
    const bool temFotos =
        fotos && QFile::exists(fotos->arquivoPainel) && QFile::exists(fotos->arquivoPlataforma);
    setBusy(true);
    SalesLocalDataSource* ds = m_services.dataSource;
    // Read after the photo step, so a client changed during the capture is the one sent with the
    // item.
    const std::optional<qint64> clienteId = state().clienteId;
    const QString cliente = state().clienteNomeParaApi();
    std::exception_ptr error;
    try {
        const std::optional<JsonObject> answer =
            co_await ds->addBalanceiroItem(codigo, materialId, peso, clienteId, cliente);
        if (!answer) throw ApiError(QStringLiteral("Falha ao inserir item no balanceiro."));
        // The new id is needed to attach the photos and to find the item's number, so an answer
        // without an item map, or with an id below 1, goes to the error path.
        const JsonObject item = answer->object("item");
        const qint64 newId = balanceiroToInt(item.variant("id"));
        if (answer->variant("item").typeId() != QMetaType::QVariantMap || newId < 1)
            throw ApiError(QStringLiteral("Item criado sem identificador valido."));
        // Must precede the upload and the numbering: the upload compares its code with the state,
        // and the number is the item's position in the refreshed list.
        co_await aplicarRespostaOuAtualizar(answer);
        bool enviadas = true;
        if (temFotos) {
            // Awaited in spite of its name, so busy stays up until both photos are sent or given
            // up.
            enviadas = co_await enviarImagensBalanceiroEmSegundoPlano(codigo, newId, fotos->arquivoPainel,
                                                                      fotos->arquivoPlataforma);
        }
        const int numero = numeroItemBalanceiro(newId);
        setBusy(false);
        // The form is cleared even when the photos failed: the item exists on the server, and a
        // second "Adicionar" would weigh it twice.
        limparCamposItemAtual();
        focus(Focus::material);
        vk::spawn(d::ignoringFailure(
            imprimirItemBalanceiroTicket(false, Clock::instance().now(), nome, numero, peso),
            "cupom do item"));
        if (!temFotos)
            message(QStringLiteral("Item salvo no balanceiro."));
        else if (enviadas)
            message(QStringLiteral("Item salvo e fotos enviadas ao VPS."));
        else
            message(QStringLiteral("Item salvo, mas as fotos nao foram enviadas. Tente capturar novamente."));
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) co_return;
    setBusy(false);
    // After an error no upload will use these snapshots, so they are deleted here. Removing a file
    // that is already gone merely returns false.
    if (temFotos) {
        QFile::remove(fotos->arquivoPainel);
        QFile::remove(fotos->arquivoPlataforma);
    }
    message(userFacingError(error, QStringLiteral("Nao foi possivel adicionar o item.")));
}

// --- Item photos ---------------------------------------------------------------------------------

// [[worker]] runs on QtConcurrent::run (the camera's own snapshots)
QByteArray BalanceiroSectionController::compressBalanceiroImage(const QString& arquivo,
                                                                const ImageUploadCompressor& compressor) {
    // Works on its arguments alone because it runs off the main thread. An unreadable file gives
    // an empty array, a small one is returned as it is, and when compression yields nothing the
    // original bytes are used, so a failing compressor does not lose the photo.
    QFile file(arquivo);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    if (bytes.size() <= kFotoSemCompressaoBytes) return bytes;
    const QByteArray out = compressImageForUpload(bytes, compressor);
    return out.isEmpty() ? bytes : out;
}

void BalanceiroSectionController::selecionarPerfilDvrBalanceiro(const BalancaDvrPerfil& perfil) {
    // The chosen profile is kept in the session object, outside this controller's state, so the
    // change signal has to be emitted by hand for the screen to refresh.
    BalancaDvrOperacaoSessao::selecionarPerfil(perfil.id);
    Q_EMIT stateChanged();
}

OwnedTask<std::optional<JsonObject>> BalanceiroSectionController::enviarFoto(std::function<bool()> valido,
                                                                             QString codigo, qint64 itemId,
                                                                             QString tipo, QByteArray bytes,
                                                                             QString filename) {
    SalesLocalDataSource* ds = m_services.dataSource;
    // Up to three attempts, with a pause of 600 after the first and 1200 after the second, so 1800
    // in all; the third failure returns without a pause. The validity check before each attempt
    // ends the loop once the operation was dropped or the controller is gone.
    for (int tentativa = 1; tentativa <= 3; ++tentativa) {
        if (!valido() || !ds) co_return std::nullopt;
        std::optional<JsonObject> answer;
        try {
            answer = co_await ds->uploadBalanceiroImagem(codigo, itemId, tipo, bytes, filename);
        } catch (...) {
            // The handler just clears the answer, since C++ does not allow co_await inside a catch
            // block; the pause follows after it, for an exception and an empty answer alike.
            answer.reset();
        }
        if (answer) co_return answer;
        if (tentativa == 1) co_await Clock::instance().sleep(600);
        if (tentativa == 2) co_await Clock::instance().sleep(1200);
    }
    co_return std::nullopt;
}

OwnedTask<bool> BalanceiroSectionController::enviarImagensBalanceiroEmSegundoPlano(
    QString codigo, qint64 itemId, QString arquivoPainel, QString arquivoPlataforma) {
    QPointer<BalanceiroSectionController> self(this);
    const int geracao = state().uploadGeneration;
    const QString code = codigo.trimmed().toUpper();
    // Valid means three things: the controller still exists, no reset has happened since the
    // start, and the same operation is open. The pointer is tested first because the other two
    // read through it.
    const std::function<bool()> uploadAindaValido = [self, geracao, code] {
        return self && self->state().uploadGeneration == geracao && self->state().codigoAtual() == code;
    };
    if (!uploadAindaValido()) co_return false;
    // One timestamp serves both names, so the pair can be recognised: item 7 of "AB12" at
    // 1700000000000 gives "material_AB12_7_1700000000000.jpg" and
    // "balanca_AB12_7_1700000000000.jpg".
    const QString ms = QString::number(Clock::instance().now().toMSecsSinceEpoch());
    const QString sufixo = QStringLiteral("_") + code + QStringLiteral("_") + QString::number(itemId) +
                           QStringLiteral("_") + ms + QStringLiteral(".jpg");
    const ImageUploadCompressor compressor = m_services.compressor;
    QString falha;
    try {
        // Both jobs are queued before the first wait, so the two photos can be compressed side by
        // side and the main thread stays free. The lambdas hold copies of path and compressor and
        // do not touch the controller.
        QFuture<QByteArray> painelFuture = QtConcurrent::run(
            [arquivoPainel, compressor] { return compressBalanceiroImage(arquivoPainel, compressor); });
        QFuture<QByteArray> plataformaFuture = QtConcurrent::run([arquivoPlataforma, compressor] {
            return compressBalanceiroImage(arquivoPlataforma, compressor);
        });
        const QByteArray painel = co_await painelFuture;
        const QByteArray plataforma = co_await plataformaFuture;
        // The controller may have gone during the compression, so this check has to come before
        // enviarFoto uses its members.
        if (!uploadAindaValido()) co_return false;
        QCoro::Task<std::optional<JsonObject>> envioPainel =
            enviarFoto(uploadAindaValido, code, itemId, QStringLiteral("material"), painel,
                       QStringLiteral("material") + sufixo);
        QCoro::Task<std::optional<JsonObject>> envioPlataforma =
            enviarFoto(uploadAindaValido, code, itemId, QStringLiteral("balanca"), plataforma,
                       QStringLiteral("balanca") + sufixo);
        const std::optional<JsonObject> painelAnswer = co_await envioPainel;
        const std::optional<JsonObject> plataformaAnswer = co_await envioPlataforma;
        // Checked before the answers are judged: an upload stopped by a reset also returns none,
        // and that is no failure to report to the weigher.
        if (!uploadAindaValido()) co_return false;
        if (!painelAnswer || !plataformaAnswer)
            throw std::runtime_error("Uma ou mais fotos nao foram enviadas.");
        // The operation is read again so that the item in the state shows its new photos. The
        // local files are removed after both uploads were accepted, not before.
        co_await atualizarOperacaoPorCodigo();
        if (QFile::exists(arquivoPainel)) QFile::remove(arquivoPainel);
        if (QFile::exists(arquivoPlataforma)) QFile::remove(arquivoPlataforma);
        co_return true;
    } catch (const std::exception& e) {
        falha = QString::fromUtf8(e.what());
    } catch (...) {
        falha = QStringLiteral("erro desconhecido");
    }
    message(QStringLiteral("Item ") + QString::number(itemId) +
            QStringLiteral(" salvo, mas falha ao enviar fotos em segundo plano: ") + falha);
    co_return false;
}

OwnedTask<void> BalanceiroSectionController::mostrarImagensItemBalanceiro(BalanceiroItem item,
                                                                          QString label) {
    if (item.fotos.isEmpty()) {
        message(QStringLiteral("Este item não possui imagens."));
        co_return;
    }
    SalesLocalDataSource* ds = m_services.dataSource;
    std::optional<QByteArray> painel;
    std::optional<QByteArray> plataforma;
    for (const JsonObject& foto : item.fotos) {
        const QString tipo = foto.text("tipo").trimmed().toLower();
        // The content address is preferred and the file id serves when it is absent or null: with
        // content_url null and gdrive_file_id "x", "x" is fetched.
        const QVariant content = foto.variant("content_url");
        const QString endereco =
            (content.isValid() && !content.isNull() ? foto.text("content_url") : foto.text("gdrive_file_id"))
                .trimmed();
        if (endereco.isEmpty() || !ds) continue;
        // Shown only: a photo that could not be read is left out (the message below tells when
        // none could).
        std::optional<QByteArray> bytes =
            (co_await ds->fetchBalanceiroImagemBytes(endereco)).valueOr(std::nullopt);
        if (!bytes || bytes->isEmpty()) continue;
        // Records of other types are ignored, and of two readable photos with the same type the
        // later one is shown. One photo is enough to open the view, so its receiver must cope with
        // either being absent.
        if (tipo == QLatin1String("material"))
            painel = std::move(bytes);
        else if (tipo == QLatin1String("balanca"))
            plataforma = std::move(bytes);
    }
    if (!painel && !plataforma) {
        message(QStringLiteral("Não foi possível carregar as imagens."));
        co_return;
    }
    if (m_ui.showItemImages) m_ui.showItemImages(label, painel, plataforma);
}

OwnedTask<void> BalanceiroSectionController::salvarCorrecao(qint64 itemId, qint64 materialId, double peso,
                                                            QString nome, QString codigo) {
    namespace d = balanceiro_section_detail;
    // Follows salvarNovoItem without the photo step. The fields and the edited id are cleared
    // after success alone, so after a refused update the weigher can press again and still correct
    // the same item.
    setBusy(true);
    SalesLocalDataSource* ds = m_services.dataSource;
    std::exception_ptr error;
    try {
        const std::optional<JsonObject> answer =
            co_await ds->updateBalanceiroItem(codigo, itemId, materialId, peso);
        if (!answer) throw ApiError(QStringLiteral("Falha ao atualizar item no balanceiro."));
        co_await aplicarRespostaOuAtualizar(answer);
        const int numero = numeroItemBalanceiro(itemId);
        setBusy(false);
        limparCamposItemAtual();
        focus(Focus::material);
        vk::spawn(d::ignoringFailure(
            imprimirItemBalanceiroTicket(true, Clock::instance().now(), nome, numero, peso),
            "cupom de correcao"));
        message(QStringLiteral("Item atualizado com sucesso."));
    } catch (...) {
        error = std::current_exception();
    }
    if (!error) co_return;
    setBusy(false);
    message(userFacingError(error, QStringLiteral("Nao foi possivel atualizar o item.")));
}

// The number is the item's place in the current list, counted from 1: with ids 10, 20, 30, id 20
// is number 2. An unknown id gets the list's size, here 3, and an empty list gives 0. Deleting an
// earlier item therefore shifts the numbers after it.
int BalanceiroSectionController::numeroItemBalanceiro(qint64 itemId) const {
    const QList<BalanceiroItem>& itens = state().itens;
    for (int i = 0; i < itens.size(); ++i)
        if (itens[i].id == itemId) return i + 1;
    return static_cast<int>(itens.size());
}

QCoro::Task<void> BalanceiroSectionController::imprimirCupomItemBalanceiro(int numero, QString nome,
                                                                           double pesoKg, bool correcao) {
    // Waits for the ticket but completes normally even when printing fails, so a caller needs no
    // error handling and learns of a failure from the log alone.
    co_await balanceiro_section_detail::ignoringFailure(
        imprimirItemBalanceiroTicket(correcao, Clock::instance().now(), nome, numero, pesoKg),
        "cupom do item");
}

QString BalanceiroSectionController::pesoLinhaTexto(double peso) {
    return fmt::number(peso, 1) + QStringLiteral(" kg");
}

std::vector<LineRowData> BalanceiroSectionController::buildBalanceiroLineRows(
    const RowActions& actions) const {
    const BalanceiroSectionState& s = state();
    const QList<MaterialItem> catalogue = materials();
    std::vector<LineRowData> rows;
    rows.reserve(static_cast<std::size_t>(s.itens.size()));
    for (const BalanceiroItem& item : s.itens) {
        LineRowData row;
        row.material = rotuloMaterialBalanceiro(item, catalogue);
        row.quantityText = pesoLinhaTexto(item.peso);
        row.hideMoney = true;
        // Built from the item's id and not its position, so a row keeps its key when another one
        // is removed.
        row.rowKey = QStringLiteral("balanceiro-") + QString::number(item.id);
        row.isBeingEdited = s.editedItemId && *s.editedItemId == item.id;
        row.hasPhotos = item.hasPhotos();
        // The handlers hold copies of the callback and the item, because the rows outlive this
        // call and the state's list may be replaced while they are shown. A callback that is not
        // set leaves its handler empty.
        if (row.hasPhotos && actions.viewPhotos)
            row.onViewPhotos = [f = actions.viewPhotos, item] { f(item); };
        // Editing is withheld once the operation is finalized, in line with the validation, which
        // refuses to save an item then.
        if (!s.finalizado && actions.edit) row.onEdit = [f = actions.edit, item] { f(item); };
        if (actions.remove) row.onRemove = [f = actions.remove, item] { f(item); };
        rows.push_back(std::move(row));
    }
    return rows;
}

// Fills the form and nothing more. The stored id makes the next adicionarItemEmTempoReal go to
// salvarCorrecao instead of creating an item; until then the server's item is unchanged.
void BalanceiroSectionController::carregarItemParaEdicao(const BalanceiroItem& item) {
    const std::optional<MaterialItem> material = findBalanceiroMaterialById(materials(), item.materialId);
    update([&](BalanceiroSectionState& s) {
        s.editedItemId = item.id;
        s.selectedMaterial = material;
        if (material) s.materialText = material->displayLabel();
        s.quantityText = num::editableQuantity(item.peso, 1);
    });
    focus(Focus::quantity);
}

OwnedTask<void> BalanceiroSectionController::excluirItemBalanceiro(qint64 itemId) {
    namespace d = balanceiro_section_detail;
    // These cases return without a message: no valid id, another flow running, no open operation
    // or no data source.
    if (itemId <= 0 || state().busy || !state().hasCodigo() || !m_services.dataSource) co_return;
    d::Pending pending(this, m_pending);
    setBusy(true);
    const QString codigo = state().codigoAtual();
    SalesLocalDataSource* ds = m_services.dataSource;
    std::exception_ptr error;
    try {
        const std::optional<JsonObject> answer = co_await ds->deleteBalanceiroItem(codigo, itemId);
        if (!answer) throw ApiError(QStringLiteral("Falha ao excluir item."));
        co_await aplicarRespostaOuAtualizar(answer);
        // If the deleted item was loaded for correction the form is emptied, or the next save
        // would update an id that no longer exists. Text typed for another item is kept.
        if (state().editedItemId && *state().editedItemId == itemId) limparCamposItemAtual();
        setBusy(false);
        message(QStringLiteral("Item excluído do balanceiro."));
    } catch (...) {
        error = std::current_exception();
    }
    // The success path has already lowered busy and given its message; what follows is for the
    // failure, where the items shown stay as they were unless the answer was already applied.
    if (!error) co_return;
    setBusy(false);
    message(userFacingError(error, QStringLiteral("Nao foi possivel excluir o item.")));
}

}  // namespace vk
