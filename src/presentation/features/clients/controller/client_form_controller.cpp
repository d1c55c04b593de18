/*
 * Holds the client form, checks it and saves it in up to three server steps: fetch a code, store
 * the client, assign the price table. save() validates the state and starts runSave() with copies
 * of what it needs, so edits made meanwhile are not sent. The steps depend on one another: the
 * code goes into the payload, and the table is assigned only to a client that was stored. The
 * outcome comes back as a SaveOutcome, from which save() emits saved() or failed().
 */
#include "presentation/features/clients/controller/client_form_controller.h"

#include "core/async/guarded_spawn.h"
#include "domain/usecases/client_register_rules.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_support.h"

#include <QDebug>
#include <QRegularExpression>

#include <algorithm>

namespace vk {

namespace client_form_controller_detail {

// Accepts plain 0 to 9 only, where QChar::isDigit() would also take digits of other scripts. "123"
// passes; an empty text and "12a" do not.
bool digitsOnly(const QString& text) {
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    });
}

// ok speaks of the client alone. A set tableFailure together with ok means that the client was
// stored and the table was not assigned.
struct SaveOutcome {
    bool ok = false;
    QString code;
    // Why the table was not assigned once the client was saved.
    std::optional<QString> tableFailure;
    // Why nothing was sent, when the save was refused before asking the server.
    std::optional<QString> refusal;
};

// The server id of a client just registered, found by its exact name; the name itself when the
// server lists no such client (the assignment then resolves it), never a bare code. A search
// that went unanswered is its failure: the table is never sent to a key it did not decide.
QCoro::Task<ReadResult<QString>> newClientKey(SalesLocalDataSource& ds, QString name) {
    std::exception_ptr error;
    try {
        const std::optional<QString> query = name;
        const QList<ContactSummary> found = co_await ds.fetchClientSummaries(query, 20);
        for (const ContactSummary& s : found) {
            const QString id = s.id.value_or(QString()).trimmed();
            // Both conditions count: "Ana Paula" is passed over when looking for "Ana", and so is
            // an exact name whose id is not a plain number. The given name is already trimmed by
            // buildPayload().
            if (s.nome.trimmed() == name && digitsOnly(id)) co_return id;
        }
        co_return name;
    } catch (...) {
        error = std::current_exception();
    }
    sales::logReadFailure("newClientKey", error);
    co_return sales::readFailure(error, QStringLiteral("o cliente recém-cadastrado"));
}

QCoro::Task<SaveOutcome> runSave(SalesLocalDataSource& ds, ClientPayload payload, bool fetchCode,
                                 std::optional<QString> id, std::optional<QString> existingId, QString table,
                                 OrderedMap<qint64> tableIds) {
    SaveOutcome out;
    if (fetchCode) {
        // A client is never saved without a code: one that could not be asked for stops it.
        const ReadResult<QString> code = co_await ds.fetchNextClientCode();
        // A failed read and a blank code both stop the save before anything is written; the first
        // keeps its own error text, the second gets a general one.
        if (!code || code->trimmed().isEmpty()) {
            out.refusal =
                code ? readFailedMessage(QStringLiteral("o próximo código de cliente")) : code.error();
            co_return out;
        }
        // The code also goes into the outcome, and save() writes it to the form even if the next
        // step fails. A retry then finds the field filled and sends the same code without asking
        // for another.
        out.code = code->trimmed();
        payload.insert(QStringLiteral("codigo"), out.code);
    }
    out.ok = co_await ds.upsertClient(payload, id);
    if (!out.ok) co_return out;
    const QString name = payload.value(QStringLiteral("nome")).value_or(QString());
    QString key;
    // The table needs a key for the client. A numeric id is used directly, so " 42 " becomes "42";
    // an existing client without one goes by the name just saved; a new client has to be looked
    // up.
    if (existingId && digitsOnly(existingId->trimmed())) {
        key = existingId->trimmed();
    } else if (id) {
        key = name;
    } else {
        const ReadResult<QString> found = co_await newClientKey(ds, name);
        if (!found) {
            // The client is already stored at this point and ok is true, so this is reported as a
            // table problem and not as a failed save.
            out.tableFailure = QStringLiteral(
                "Cadastro criado, mas não foi possível consultar o cliente recém-cadastrado para atribuir "
                "a tabela. Use \"Atribuir tabela\" no cliente.");
            co_return out;
        }
        key = found.value();
    }
    OrderedMap<QString> assignment;
    assignment.insert(key, table);
    const PriceTableAssignmentsSaveResult sent =
        co_await ds.saveCounterpartyPriceTableAssignments(assignment, tableIds);
    if (!sent.ok()) out.tableFailure = QStringLiteral("Falha ao atribuir tabela.");
    co_return out;
}

}  // namespace client_form_controller_detail

QStringList ClientFormController::genderValues() {
    // The empty first value lets the gender be left open.
    return {QString(), QStringLiteral("Masculino"), QStringLiteral("Feminino"), QStringLiteral("Outro")};
}

ClientFormController::ClientFormController(SalesLocalDataSource& dataSource, ClientFormState initial,
                                           Target target, QObject* parent)
    : StateController<ClientFormState>(std::move(initial), parent),
      m_dataSource(dataSource),
      m_target(std::move(target)) {}

// Takes a pointer to the member, so that the plain text setters share one way of changing the
// state.
void ClientFormController::set(QString ClientFormState::*field, const QString& value) {
    update([&](ClientFormState& s) { s.*field = value; });
}

void ClientFormController::setNome(const QString& v) {
    set(&ClientFormState::nome, v);
}
void ClientFormController::setApelido(const QString& v) {
    set(&ClientFormState::apelido, v);
}
void ClientFormController::setCodigo(const QString& v) {
    set(&ClientFormState::codigo, v);
}
void ClientFormController::setDocumento(const QString& v) {
    set(&ClientFormState::documento, v);
}
void ClientFormController::setTelefone(const QString& v) {
    set(&ClientFormState::telefone, v);
}
void ClientFormController::setClienteDesde(const QString& v) {
    set(&ClientFormState::clienteDesde, v);
}
void ClientFormController::setImagem(const QString& v) {
    set(&ClientFormState::imagem, v);
}
void ClientFormController::setTipo(const QString& v) {
    set(&ClientFormState::tipo, v);
}
void ClientFormController::setGenero(const QString& v) {
    set(&ClientFormState::genero, v);
}

void ClientFormController::setTabela(const QString& v) {
    // A blank choice is ignored, which keeps the table selected before.
    if (v.trimmed().isEmpty()) return;
    set(&ClientFormState::tabela, v);
}

void ClientFormController::choosePagamento(std::optional<qint64> answer) {
    // No answer leaves the payment choice alone, 0 clears it, and another number such as 7 becomes
    // the chosen id.
    if (!answer) return;
    update([&](ClientFormState& s) {
        if (*answer == 0)
            s.pagamentoId.reset();
        else
            s.pagamentoId = *answer;
    });
}

void ClientFormController::setAutomaticCode(bool on) {
    update([on](ClientFormState& s) {
        s.automaticCode = on;
        // A code of nothing but spaces is emptied when the user takes over, so the field starts
        // clean for typing.
        if (!on && s.codigo.trimmed().isEmpty()) s.codigo.clear();
    });
    if (on) requestNextCode();
}

void ClientFormController::requestNextCode() {
    // One request at a time. Success, a reported error and an exception each have to clear
    // fetchingCode, or this check would block later requests.
    if (state().fetchingCode) return;
    update([](ClientFormState& s) { s.fetchingCode = true; });
    spawn(
        this, m_dataSource.fetchNextClientCode(),
        [this](ReadResult<QString> code) {
            if (!code) {
                // The code stays as it was; the save asks again.
                update([](ClientFormState& s) { s.fetchingCode = false; });
                Q_EMIT failed(code.error());
                return;
            }
            update([&](ClientFormState& s) {
                s.codigo = code->trimmed();
                s.automaticCode = true;
                s.fetchingCode = false;
            });
        },
        [this](std::exception_ptr) { update([](ClientFormState& s) { s.fetchingCode = false; }); });
}

QString ClientFormController::pagamentoSelectionLabel() const {
    const ClientFormState& s = state();
    // Ids below 1 count as no choice. Otherwise the label comes from the loaded list, and an id
    // not found there is shown with the stored name, as "#7 - Nome", or as "#7" when no name is
    // stored.
    if (!s.pagamentoId || *s.pagamentoId < 1) return QStringLiteral("Nenhum");
    for (const JsonObject& payee : s.payees)
        if (ClientRegisterRules::pagamentoOptionId(payee) == s.pagamentoId)
            return ClientRegisterRules::pagamentoOptionLabel(payee);
    const QString head = QStringLiteral("#") + QString::number(*s.pagamentoId);
    const QString stored = s.pagamentoNome.trimmed();
    return stored.isEmpty() ? head : head + QStringLiteral(" - ") + stored;
}

ClientPayload ClientFormController::buildPayload() const {
    const ClientFormState& s = state();
    ClientPayload p;
    QString phone = s.telefone;
    // Leaves the digits alone: "(11) 5555-0100" is sent as "1155550100".
    phone.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    p.insert(QStringLiteral("nome"), s.nome.trimmed());
    p.insert(QStringLiteral("apelido"), s.apelido.trimmed());
    p.insert(QStringLiteral("codigo"), s.codigo.trimmed());
    p.insert(QStringLiteral("documento"), s.documento.trimmed());
    p.insert(QStringLiteral("telefone"), phone);
    p.insert(QStringLiteral("genero"), s.genero.trimmed());
    p.insert(QStringLiteral("cliente_desde"), s.clienteDesde.trimmed());
    p.insert(QStringLiteral("tipo"), s.tipo);
    p.insert(QStringLiteral("imagem"), s.imagem.trimmed());
    p.insert(QStringLiteral("tabela_precos"), s.tabela);
    // The key is present even without a choice, with an empty text as its value.
    p.insert(QStringLiteral("pagamento_id"), s.pagamentoId ? QString::number(*s.pagamentoId) : QString());
    // An edit sends the stored fields the form does not show back as they are.
    if (s.editing)
        for (const QString& key : ClientRegisterRules::unseenFormKeys())
            if (m_target.storedDetail.contains(key)) p.insert(key, m_target.storedDetail.value(key));
    return p;
}

void ClientFormController::save() {
    namespace d = client_form_controller_detail;
    if (state().saving) return;
    // The three errors are set again on each attempt, so the user sees all problems at once and a
    // corrected field loses its message. An empty code is accepted in automatic mode because
    // runSave() fetches one.
    const bool valid = update([](ClientFormState& s) {
        s.nomeError = s.nome.trimmed().isEmpty() ? QStringLiteral("Informe o nome.") : QString();
        s.codigoError = (!s.automaticCode && s.codigo.trimmed().isEmpty())
                            ? QStringLiteral("Código obrigatório.")
                            : QString();
        s.clienteDesdeError =
            s.clienteDesde.trimmed().isEmpty() ? QStringLiteral("Informe a data de início.") : QString();
    });
    (void)valid;
    const ClientFormState& now = state();
    if (!now.nomeError.isEmpty() || !now.codigoError.isEmpty() || !now.clienteDesdeError.isEmpty()) return;
    // Without the client's whole register an edit would blank its e-mail, address and PIX data.
    if (state().editing && !ClientRegisterRules::isFullRegister(m_target.storedDetail)) {
        qWarning().noquote() << QStringLiteral(
            "ClientsScreen: cadastro completo indisponível; edição não enviada");
        Q_EMIT failed(QStringLiteral("Falha ao salvar cadastro."));
        return;
    }
    // Set before the task starts, so that a second save() returns at the top. Both callbacks below
    // switch it off again.
    update([](ClientFormState& s) { s.saving = true; });
    // An automatic code that is already in the field is sent as it is; a new one is fetched only
    // for a blank field.
    const bool fetchCode = state().automaticCode && state().codigo.trimmed().isEmpty();
    std::optional<QString> id;
    std::optional<QString> existingId;
    // A new client leaves both empty, and runSave() takes that as a registration. For an existing
    // one, clientKey() tells the server which record to update, while the raw id decides the key
    // for the table.
    if (m_target.existing) {
        id = m_target.existing->clientKey();
        existingId = m_target.existing->id;
    }
    spawn(
        this,
        d::runSave(m_dataSource, buildPayload(), fetchCode, id, existingId, state().tabela,
                   m_target.tableIds),
        [this](d::SaveOutcome outcome) {
            update([&](ClientFormState& s) {
                s.saving = false;
                if (!outcome.code.isEmpty()) s.codigo = outcome.code;
            });
            if (!outcome.ok) {
                Q_EMIT failed(outcome.refusal.value_or(QStringLiteral("Falha ao salvar cadastro.")));
                return;
            }
            // Both values must be in place before saved() is emitted, because a listener may read
            // them at once. A table failure does not hold the signal back, since the client itself
            // was stored.
            m_tableFailure = outcome.tableFailure;
            // An edit gives a fixed marker as its result, a registration the new client's trimmed
            // name.
            m_result = state().editing ? QStringLiteral("_updated_") : state().nome.trimmed();
            Q_EMIT saved();
        },
        [this](std::exception_ptr) {
            // An exception carries no SaveOutcome, so the form is unlocked here and the general
            // message is shown.
            update([](ClientFormState& s) { s.saving = false; });
            Q_EMIT failed(QStringLiteral("Falha ao salvar cadastro."));
        });
}

}  // namespace vk
