/*
 * Runs the payee register screen: it loads and searches the list and creates, opens and deletes
 * records. Questions and messages go through m_prompts, as does the saving of a new payee, while
 * reads and deletes go through m_dataSource; the state carries the rows, totals, busy flag and
 * selected record. start() either begins a creation at once or loads the list and then opens the
 * initial record. The flows are coroutines that ask isShown() again after their awaits, since the
 * screen may have closed meanwhile, and their reloads use m_search so that the operator's filter
 * survives.
 */
#include "presentation/features/pagamentos/controller/payment_user_management_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/crypto/crypto.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "presentation/state/load_state.h"
#include "utils/cnpj_utils.h"
#include "utils/payment_beneficiary_rules.h"
#include "utils/user_facing_error.h"

#include <QPointer>

#include <memory>

namespace vk {

namespace payment_user_management_detail {

using Self = QPointer<PaymentUserManagementController>;

QString falhaCadastro() {
    return loadFailedMessage(QStringLiteral("o cadastro Conta/PIX"));
}

// An optional field left blank goes to saveNewPayee as absent and not as an empty text.
std::optional<QString> optionalText(const JsonObject& map, const char* key) {
    const QString value = map.text(key);
    if (value.isEmpty()) return std::nullopt;
    return value;
}

}  // namespace payment_user_management_detail

PaymentUserManagementController::PaymentUserManagementController(SalesLocalDataSource& dataSource,
                                                                 Prompts& prompts, Options options,
                                                                 QObject* parent)
    : StateController(PaymentUserManagementState{}, parent),
      m_dataSource(dataSource),
      m_prompts(prompts),
      m_options(std::move(options)),
      m_debouncer(kSearchDebounceMs, this) {
    // Raised before start() runs, so the state already tells that a creation is coming. start()
    // lowers it afterwards unless it closes the screen.
    update([this](PaymentUserManagementState& s) { s.creationPending = m_options.autoStartCreate; });
}

PaymentUserManagementController::~PaymentUserManagementController() {
    // A search still waiting for its pause must not run on a controller that is going away.
    m_debouncer.dispose();
}

void PaymentUserManagementController::setBusy(bool busy) {
    update([busy](PaymentUserManagementState& s) { s.busy = busy; });
}

QString PaymentUserManagementController::countersText() const {
    return QStringLiteral("Filtrados: ") + QString::number(state().totalFiltrados) +
           QStringLiteral(" | Total de cadastros: ") + QString::number(state().totalCadastros);
}

void PaymentUserManagementController::onSearchChanged(const QString& text) {
    // Stored at once although the load waits for the pause, so a reload after a create or a delete
    // in between already uses the newest text.
    m_search = text;
    m_debouncer.run([this, text] { spawn(this, load(text)); });
}

OwnedTask<void> PaymentUserManagementController::start() {
    if (m_options.autoStartCreate) {
        // A second start() stops here instead of opening another form. The flag is set before the
        // first await because that call could come while the form is still open.
        if (!m_prompts.isShown() || m_autoCreationStarted) co_return;
        m_autoCreationStarted = true;
        // When the screen closes after the creation, the list refresh and the success message are
        // left out; the detail sheet opens in both cases.
        const bool others = !m_options.closeAfterAutoCreate;
        std::optional<JsonObject> created = co_await createUser(true, others, others);
        if (!m_prompts.isShown()) co_return;
        if (m_options.closeAfterAutoCreate) {
            // A cancelled or failed creation arrives as none and closes the screen too.
            m_prompts.closeWith(std::move(created));
            co_return;
        }
        update([](PaymentUserManagementState& s) { s.creationPending = false; });
        const QString query = m_search.trimmed();
        co_await load(query);
        co_return;
    }
    co_await load(QString());
    // Runs even when the list could not be loaded, because load() puts a request's failure into
    // errorText and does not pass it on.
    co_await maybeOpenInitialUser();
}

OwnedTask<void> PaymentUserManagementController::load(QString query) {
    update([](PaymentUserManagementState& s) {
        s.busy = true;
        s.errorText.reset();
    });
    try {
        UsuariosPagamentoListResult result = co_await m_dataSource.listUsuariosPagamentoComTotais(query);
        if (!m_prompts.isShown()) co_return;
        applyList(result);
    } catch (...) {
        if (!m_prompts.isShown()) co_return;
        const QString text =
            userFacingError(std::current_exception(), QStringLiteral("Nao foi possivel carregar."));
        // The rows and totals of the previous load stay beside the error.
        update([&text](PaymentUserManagementState& s) { s.errorText = text; });
    }
    setBusy(false);
}

void PaymentUserManagementController::applyList(const UsuariosPagamentoListResult& result) {
    update([&result](PaymentUserManagementState& s) {
        s.rows = result.items;
        s.totalCadastros = result.totalCadastros;
        s.totalFiltrados = result.totalFiltrados;
    });
}

OwnedTask<std::optional<JsonObject>> PaymentUserManagementController::createUser(bool openDetailAfterCreate,
                                                                                 bool refreshListAfterCreate,
                                                                                 bool showSuccessFeedback) {
    std::optional<JsonObject> answer = co_await m_prompts.showUserForm();
    if (!answer || !m_prompts.isShown()) co_return std::nullopt;
    // The form has been answered by now, so busy covers the confirmation, the save and what
    // follows. With all three flags off, this method leaves the busy state alone.
    const bool anyFlag = openDetailAfterCreate || refreshListAfterCreate || showSuccessFeedback;
    if (anyFlag) setBusy(true);
    std::optional<JsonObject> result;
    // Whatever the steps throw ends here as a message and none, so callers see a failure the same
    // way as a cancellation, and busy is cleared on both paths.
    try {
        JsonObject form = *answer;
        result = co_await createUserSteps(openDetailAfterCreate, refreshListAfterCreate, showSuccessFeedback,
                                          std::move(form));
    } catch (...) {
        if (m_prompts.isShown()) m_prompts.showMessage(userFacingError(std::current_exception()), true);
        result.reset();
    }
    if (anyFlag) setBusy(false);
    co_return result;
}

OwnedTask<std::optional<JsonObject>> PaymentUserManagementController::createUserSteps(
    bool openDetailAfterCreate, bool refreshListAfterCreate, bool showSuccessFeedback, JsonObject answer) {
    namespace d = payment_user_management_detail;
    const QString nome = answer.text("nome_completo");
    const QString nomeExibido = PaymentBeneficiaryRules::formatNameDisplay(nome);
    const bool confirmed = co_await m_prompts.confirmHolderName(nomeExibido);
    if (!confirmed || !m_prompts.isShown()) co_return std::nullopt;
    const std::optional<QString> documento = d::optionalText(answer, "cpf_cnpj");
    const std::optional<QString> telefone = d::optionalText(answer, "telefone");
    // The operator confirmed the display form of the name; the stored one is normalized from the
    // same typed text.
    const QString nomeSalvo = PaymentBeneficiaryRules::normalizeNameForSave(nome);
    // The address goes with the create, on the program's follow-ups: saved once the payee exists
    // even when the screen goes while the create is out. What needs the screen (the message, the
    // list, the sheet) stays here.
    NewPayeeFollowUp then;
    then.address = answer.object("endereco");
    // Taken before `then` is moved into saveNewPayee. The flag is shared, so it can still be read
    // after the await to learn whether the address was refused.
    const std::shared_ptr<bool> addressRefused = then.addressRefused;
    std::optional<JsonObject> created =
        co_await m_prompts.saveNewPayee(documento, nomeSalvo, telefone, std::move(then));
    if (!m_prompts.isShown()) co_return std::nullopt;
    if (!created) {
        m_prompts.showMessage(QStringLiteral("Erro ao criar usuário."), true);
        co_return std::nullopt;
    }
    // A refused address was said already, and that the payee exists with it.
    if (showSuccessFeedback && !*addressRefused)
        m_prompts.showMessage(QStringLiteral("Usuário criado com sucesso!"), false);
    if (refreshListAfterCreate) {
        const QString query = m_search.trimmed();
        co_await load(query);
        if (!m_prompts.isShown()) co_return std::nullopt;
    }
    if (openDetailAfterCreate) {
        JsonObject row = *created;
        std::optional<JsonObject> opened = co_await openDetail(std::move(row));
        // The sheet gives none when the record could not be read or was not found. The created
        // record is then the answer, so the caller still gets the new payee.
        if (opened) co_return opened;
    }
    co_return created;
}

// Reads the record by its id before showing the sheet, so editing does not start from a list row
// that may be out of date. Once the sheet closes, the list is reloaded and the record read a
// second time, which is how the caller receives changes made in the sheet. None means that it
// could not be opened, was not found or the screen went away.
OwnedTask<std::optional<JsonObject>> PaymentUserManagementController::openDetail(JsonObject row) {
    namespace d = payment_user_management_detail;
    setBusy(true);
    try {
        const qint64 id = row.integer("id");
        ReadResult<std::optional<JsonObject>> lido = co_await m_dataSource.getUsuarioPagamentoResult(id);
        if (!m_prompts.isShown()) co_return std::nullopt;
        if (!lido) {
            // A record that could not be read opens no sheet to edit over.
            setBusy(false);
            m_prompts.showMessage(d::falhaCadastro(), true);
            co_return std::nullopt;
        }
        std::optional<JsonObject> user = std::move(lido).value();
        // A read that worked but found no record ends without a message, unlike the failed read
        // above.
        if (!user) {
            setBusy(false);
            co_return std::nullopt;
        }
        update([&user](PaymentUserManagementState& s) { s.selected = *user; });
        // The sheet receives this callback and may call it late, so it holds a QPointer and does
        // nothing once the controller is gone. It reads m_search when called, not when created,
        // and so follows a search typed in between.
        const d::Self self(this);
        auto reload = [self] {
            if (!self) return;
            const QString query = self->m_search.trimmed();
            spawn(self.data(), self->load(query));
        };
        JsonObject record = *user;
        co_await m_prompts.showDetailSheet(std::move(record), false, false, reload);
        if (!m_prompts.isShown()) co_return std::nullopt;
        const QString query = m_search.trimmed();
        co_await load(query);
        // The record as the server has it now; the one in hand when it could not be read again.
        const ReadResult<std::optional<JsonObject>> again =
            co_await m_dataSource.getUsuarioPagamentoResult(id);
        setBusy(false);
        if (again && again.value()) co_return again.value();
        co_return state().selected;
    } catch (...) {
        if (m_prompts.isShown())
            m_prompts.showMessage(userFacingError(std::current_exception(),
                                                  QStringLiteral("Nao foi possivel abrir o usuario.")),
                                  true);
        setBusy(false);
    }
    co_return std::nullopt;
}

OwnedTask<void> PaymentUserManagementController::deleteUser(JsonObject row) {
    const qint64 id = rowId(row);
    // rowId() answers 0 for a missing or non-numeric id, so such a row is neither asked about nor
    // sent to the server.
    if (id <= 0) co_return;
    const QString name = rowDisplayName(row);
    // Drawn anew for each deletion and handed to the prompt with the name; without the prompt's
    // confirmation nothing is deleted.
    const QString code = drawDeleteCode();
    const bool confirmed = co_await m_prompts.confirmDeleteWithCode(name, code);
    if (!confirmed || !m_prompts.isShown()) co_return;
    setBusy(true);
    try {
        const bool deleted = co_await m_dataSource.deleteUsuarioPagamento(id);
        // A refusal comes back as false and leaves the list as it is, while a failed request takes
        // the catch below.
        if (deleted) {
            if (m_prompts.isShown())
                m_prompts.showMessage(QStringLiteral("Cadastro excluído com sucesso."), false);
            const QString query = m_search.trimmed();
            co_await load(query);
        } else if (m_prompts.isShown()) {
            m_prompts.showMessage(QStringLiteral("Não foi possível excluir o cadastro."), true);
        }
    } catch (...) {
        if (m_prompts.isShown())
            m_prompts.showMessage(userFacingError(std::current_exception(),
                                                  QStringLiteral("Nao foi possivel excluir o cadastro.")),
                                  true);
    }
    // After a successful delete load() clears busy too; the refusal and the exception depend on
    // this call.
    setBusy(false);
}

OwnedTask<void> PaymentUserManagementController::maybeOpenInitialUser() {
    namespace d = payment_user_management_detail;
    const qint64 id = m_options.initialOpenUserId.value_or(0);
    // An absent id counts as 0 and stops here with the other values below 1. The done flag is set
    // before the first await, so that overlapping calls open the sheet at most once.
    if (id < 1 || m_initialOpenDone || !m_prompts.isShown()) co_return;
    m_initialOpenDone = true;
    ReadResult<std::optional<JsonObject>> lido = co_await m_dataSource.getUsuarioPagamentoResult(id);
    if (!m_prompts.isShown()) co_return;
    // "Not found" only when the server said so; a failed read says it could not be read.
    std::optional<JsonObject> user = lido ? std::move(lido).value() : std::nullopt;
    if (!user) {
        m_prompts.showMessage(
            lido ? QStringLiteral("Cadastro de pagamento não encontrado.") : d::falhaCadastro(), true);
        // Without this option the screen stays open on the list after the message.
        if (m_options.closeAfterInitialOpen) m_prompts.closeWith(std::nullopt);
        co_return;
    }
    update([&user](PaymentUserManagementState& s) { s.selected = *user; });
    const d::Self self(this);
    auto reload = [self] {
        if (!self) return;
        const QString query = self->m_search.trimmed();
        spawn(self.data(), self->load(query));
    };
    JsonObject record = *user;
    const bool editMode = m_options.initialOpenUserEditMode;
    const bool closeAfter = m_options.closeAfterInitialOpen;
    co_await m_prompts.showDetailSheet(std::move(record), editMode, closeAfter, reload);
    if (!m_prompts.isShown()) co_return;
    const QString query = m_search.trimmed();
    co_await load(query);
    // The record as the server has it now; the one in hand when it could not be read again.
    const ReadResult<std::optional<JsonObject>> read = co_await m_dataSource.getUsuarioPagamentoResult(id);
    if (!m_prompts.isShown()) co_return;
    // A failed read and a record no longer found both leave `again` empty; the copy put into
    // `selected` before the sheet opened then takes its place.
    std::optional<JsonObject> again = read ? read.value() : std::optional<JsonObject>();
    if (!again) again = state().selected;
    if (m_options.closeAfterInitialOpen) m_prompts.closeWith(std::move(again));
}

QString PaymentUserManagementController::drawDeleteCode() {
    // Rejection sampling keeps the 9000 values equally likely.
    constexpr quint32 span = 9000;
    // 4294967295 holds 477218 whole spans of 9000, so the limit is 4294962000. The 5296 values
    // from there up are drawn again, because the remainders 0 to 5295 would otherwise come up
    // slightly more often.
    constexpr quint32 limit = (0xFFFFFFFFu / span) * span;
    for (;;) {
        const QByteArray bytes = crypto::randomBytes(4);
        // Fewer bytes would narrow the range of `value` and upset the even spread, so a short draw
        // is repeated.
        if (bytes.size() != 4) continue;
        quint32 value = 0;
        // The cast matters where char is signed: a byte such as 0xF0 would be sign-extended and
        // overwrite the higher bytes with ones.
        for (char c : bytes) value = (value << 8) | static_cast<quint8>(c);
        if (value >= limit) continue;
        // Gives 1000 to 9999, so the code has four digits and no leading zero. Bytes 00 00 23 29
        // make 9001, whose remainder 1 becomes 1001.
        return QString::number(1000 + value % span);
    }
}

QString PaymentUserManagementController::deleteCodeMessage(const QString& displayName) {
    QString text = QStringLiteral("Para excluir ");
    // A record without a name is called "o cadastro selecionado", so the sentence does not show
    // empty quotes.
    if (!displayName.isEmpty())
        text += QStringLiteral("o cadastro de \"") + displayName + QStringLiteral("\"");
    else
        text += QStringLiteral("o cadastro selecionado");
    return text + QStringLiteral(", digite o código abaixo:");
}

bool PaymentUserManagementController::deleteCodeMatches(const QString& typed, const QString& code) {
    // Blanks around the typed code are forgiven, those inside are not: " 4821 " matches 4821, "48
    // 21" does not.
    return typed.trimmed() == code;
}

QString PaymentUserManagementController::wrongDeleteCodeMessage(const QString& code) {
    return QStringLiteral("Código incorreto. Digite exatamente ") + code + QStringLiteral(".");
}

QString PaymentUserManagementController::rowDisplayName(const JsonObject& row) {
    const QString name = row.text("nome_completo");
    return PaymentBeneficiaryRules::formatNameDisplay(name);
}

QString PaymentUserManagementController::rowDocument(const JsonObject& row) {
    return formatCpfOrCnpjDisplay(row.text("cpf_cnpj"));
}

bool PaymentUserManagementController::rowHasPhoto(const JsonObject& row) {
    // Either mark is enough, so this can be true while rowPhotoUrl() is empty; a caller must not
    // take a usable URL for granted.
    return row.boolean("tem_foto") || !row.text("foto_url").isEmpty();
}

QString PaymentUserManagementController::rowPhotoUrl(const JsonObject& row) {
    return row.text("foto_url");
}

qint64 PaymentUserManagementController::rowId(const JsonObject& row) {
    bool ok = false;
    // Empty text, letters or a number beyond 64 bits fail the conversion and become 0, which
    // deleteUser() turns away.
    const qint64 id = row.text("id").toLongLong(&ok);
    return ok ? id : 0;
}

}  // namespace vk
