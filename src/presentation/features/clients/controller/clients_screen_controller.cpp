/*
 * Drives the client list and its row actions as coroutines that read and write through a data
 * source, ask the user through prompts and publish results with update() on one shared state. An
 * action that changes a client's register or balance reloads the list with m_searchText, and
 * register changes also reload the desk in the background. Price tables and assignments come from
 * loadPricingMeta; the form and the table picker refuse to open while its last read is marked as
 * failed. Tickets tell stale list answers from current ones, and busyWriting turns away a payee
 * change or deletion requested while one is being written.
 */
#include "presentation/features/clients/controller/clients_screen_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/time/clock.h"
#include "domain/errors/api_error.h"
#include "domain/usecases/client_register_rules.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/clients/controller/client_form_controller.h"
#include "presentation/features/clients/controller/clients_desk.h"
#include "presentation/features/clients/controller/clients_screen_prompts.h"
#include "utils/counterparty_usage_preferences.h"

#include <QDebug>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace vk {

namespace clients_screen_controller_detail {

// Passed to both registerUsage and resolveTop together with the same scope, so uses are ranked
// under the kind they were counted under. Changing it in one place only would split the two.
const QString kKind = QStringLiteral("client");

void log(const QString& line) {
    qDebug().noquote() << QStringLiteral("ClientsScreen: ") + line;
}

// The detail map as a payload for the upsert: every stored text under its key.
ClientPayload payloadOf(const OrderedMap<QString>& detail) {
    // Blank values are copied too, so the payload has an entry for each key of the detail map and
    // the caller can then replace single entries.
    ClientPayload p;
    for (const auto& [key, value] : detail) p.insert(key, value);
    return p;
}

// The register keys the form copies from a fetched register over the row's values.
const char* const kFormKeys[] = {"nome",   "codigo",        "documento",      "telefone",
                                 "genero", "cliente_desde", "apelido",        "tabela_precos",
                                 "imagem", "pagamento_id",  "pagamento_nome", "tipo"};

}  // namespace clients_screen_controller_detail

// The data source and the prompts are held by reference and the desk by raw pointer, so all three
// must outlive the controller and any coroutine it has started.
ClientsScreenController::ClientsScreenController(SalesLocalDataSource& dataSource,
                                                 ClientsScreenPrompts& prompts, Services services,
                                                 QObject* parent)
    : StateController<ClientsScreenState>(ClientsScreenState{}, parent),
      m_dataSource(dataSource),
      m_prompts(prompts),
      m_services(std::move(services)) {}

void ClientsScreenController::start() {
    spawn(this, loadClients());
    spawn(this, loadPricingMeta());
}

std::optional<UserAccount> ClientsScreenController::user() const {
    // An empty currentUser function counts as no user; calling it would throw
    // std::bad_function_call. The right checks below go through here on each call, so a change of
    // user takes effect without any notification.
    return m_services.currentUser ? m_services.currentUser() : std::nullopt;
}

bool ClientsScreenController::canCreate() const {
    return AccessControl::canCreateClient(user());
}
bool ClientsScreenController::canEdit() const {
    return AccessControl::canEditClient(user());
}
bool ClientsScreenController::canDelete() const {
    return AccessControl::canDeleteClient(user());
}
bool ClientsScreenController::canViewAccounts() const {
    return AccessControl::canViewClientAccount(user());
}
bool ClientsScreenController::canAccountEntry() const {
    return AccessControl::canClientAccountEntry(user());
}

void ClientsScreenController::reloadDesk() {
    // The desk is optional. The reload is started and not awaited, so callers go on at once, and a
    // failure reaches only the log and never undoes or delays the action that asked for it.
    if (!m_services.sales) return;
    spawn(this, m_services.sales->loadInitialData(true), {}, [](std::exception_ptr error) {
        clients_screen_controller_detail::log(QStringLiteral("erro ao recarregar a mesa: ") +
                                              describeError(error));
    });
}

// --- The list ---------------------------------------------------------------------------------------

OwnedTask<void> ClientsScreenController::loadClients(QString query, bool loadMore) {
    namespace d = clients_screen_controller_detail;
    const RequestTicket::Number ticket = m_loads.next();
    query = query.trimmed();
    // A one-shot flag: taking it also clears it, so a later load filters normally unless exact
    // matching is asked for again.
    const bool exact = std::exchange(m_exactNextSearch, false);
    if (loadMore) {
        const ClientsScreenState& s = state();
        if (s.loadingMore || s.loading || !s.hasMore || s.limit >= ClientRegisterRules::kMaxLimit) co_return;
        // Loading more raises the limit instead of asking for a next page: the fetch takes no
        // offset, so the whole list is read again and replaces the old one. The cap bounds the
        // growth; if the step were 50 and the cap 120, a limit of 100 would become 120, not 150.
        update([](ClientsScreenState& next) {
            next.loadingMore = true;
            next.limit =
                std::min(next.limit + ClientRegisterRules::kLimitStep, ClientRegisterRules::kMaxLimit);
        });
    } else {
        // A fresh load goes back to the first limit, even after the list had been extended, and
        // clears the previous error before the new answer is known.
        update([](ClientsScreenState& next) {
            next.limit = ClientRegisterRules::kFirstLimit;
            next.loading = true;
            next.errorMessage.reset();
            next.load.begin();
        });
    }
    // Read after the update above, so it holds the raised or reset limit. The local copy is also
    // what the answer is measured against later, whatever the state holds by then.
    const int limit = state().limit;
    d::log(QStringLiteral("load #%1 q=\"%2\" exato=%3 limite=%4 mais=%5")
               .arg(ticket)
               .arg(query)
               .arg(exact ? 1 : 0)
               .arg(limit)
               .arg(loadMore ? 1 : 0));
    SalesLocalDataSource& ds = m_dataSource;
    // A blank search is sent as no query at all rather than as an empty text.
    const std::optional<QString> q = query.isEmpty() ? std::nullopt : std::optional<QString>(query);
    QList<ContactSummary> answer;
    // Failures are carried out of the handlers in this variable, so that a stale load is dropped
    // before its error can be shown, just as a stale answer is.
    std::optional<QString> error;
    try {
        answer = co_await ds.fetchClientSummaries(q, limit);
    } catch (const ApiError& e) {
        // The message of an ApiError is meant for the screen, with a general text when it is
        // blank. Other exceptions show only the general text, and their what() goes to the log.
        error = e.message().trimmed();
        if (error->isEmpty()) error = QStringLiteral("Falha ao carregar clientes.");
    } catch (const std::exception& e) {
        d::log(QStringLiteral("erro ao carregar clientes: ") + QString::fromUtf8(e.what()));
        error = QStringLiteral("Falha ao carregar clientes.");
    }
    // A later call may have taken a newer ticket during the await. This check must stay ahead of
    // the state updates below, or a slow answer to an old search could overwrite the list of a
    // newer one.
    if (!m_loads.isLatest(ticket)) {
        d::log(QStringLiteral("load #%1 descartado").arg(ticket));
        co_return;
    }
    if (error) {
        d::log(QStringLiteral("erro ao carregar clientes: ") + *error);
        // The clients already listed are left in place; only the error and the loading flags
        // change.
        update([&](ClientsScreenState& s) {
            s.errorMessage = error;
            s.load.fail(*error);
            s.loading = false;
            s.loadingMore = false;
        });
        co_return;
    }
    d::log(QStringLiteral("servidor retornou %1 registro(s)").arg(answer.size()));
    // The answer is filtered again here, because the exact flag is not part of the request, and
    // then sorted. The sort is told whether the user may view accounts.
    const QList<ContactSummary> shown = ClientRegisterRules::sortClientsForDisplay(
        ClientRegisterRules::filterByQuery(answer, query, exact), canViewAccounts());
    d::log(QStringLiteral("%1 cliente(s) na lista").arg(shown.size()));
    update([&](ClientsScreenState& s) {
        s.clients = shown;
        s.load.succeed(shown.isEmpty());
        s.errorMessage.reset();
        // More rows are assumed when the server filled the limit, so the raw answer is counted and
        // not the filtered list: with a limit of 100, 100 rows mean there may be more and 99 mean
        // the end. A search never offers more, nor does a load already at the cap.
        s.hasMore = query.isEmpty() && answer.size() >= limit && limit < ClientRegisterRules::kMaxLimit;
        // Summing a filtered list would shrink the total to the matches, so a search leaves the
        // last unfiltered total standing.
        if (query.isEmpty()) s.totalAReceber = ClientRegisterRules::totalAReceber(shown);
        s.loading = false;
        s.loadingMore = false;
    });
    // The list is already published and its flags cleared at this point, so ranking the names does
    // not hold it back. It is skipped when the top names are hidden or a search is active.
    if (state().showTopClients && query.isEmpty()) co_await loadTopClientNames();
    d::log(QStringLiteral("load #%1 aplicado").arg(ticket));
}

OwnedTask<void> ClientsScreenController::loadTopClientNames() {
    QStringList names;
    // Only names in the current list are candidates, so this has to run after the clients have
    // been stored in the state.
    for (const ContactSummary& c : state().clients) names.append(c.nome);
    const QString kind = clients_screen_controller_detail::kKind;
    const QStringList top =
        co_await CounterpartyUsagePreferences::resolveTop(names, CounterpartyUsageScope::clientsScreen, kind);
    update([&](ClientsScreenState& s) { s.topClientNames = top; });
}

void ClientsScreenController::setShowTopClients(bool show) {
    // Only the flag changes here. The ranking itself is refreshed by the next unfiltered load that
    // finds the flag set.
    update([show](ClientsScreenState& s) { s.showTopClients = show; });
}

OwnedTask<void> ClientsScreenController::filterClientsByName(QString name) {
    name = name.trimmed();
    if (name.isEmpty()) co_return;
    clients_screen_controller_detail::log(QStringLiteral("chip/selecionado ") + name);
    // Must be set before the load below, which consumes it. The name also becomes the search text,
    // so reloads after later actions stay on this client, though those no longer ask for an exact
    // match.
    m_exactNextSearch = true;
    m_searchText = name;
    setShowTopClients(false);
    const QString kind = clients_screen_controller_detail::kKind;
    co_await CounterpartyUsagePreferences::registerUsage(name, CounterpartyUsageScope::clientsScreen, kind);
    co_await loadClients(name);
}

// --- Row menu ---------------------------------------------------------------------------------------

QList<ClientMenuEntry> ClientsScreenController::menuEntries(const ContactSummary& client) const {
    // The first text of each entry is the key that runMenuAction compares, so a new entry needs a
    // branch there as well; an unknown key does nothing. A user with none of the rights still gets
    // this first entry.
    QList<ClientMenuEntry> entries{{QStringLiteral("view"), QStringLiteral("Visualizar")}};
    if (canViewAccounts())
        entries.append({QStringLiteral("statement"), QStringLiteral("Extrato financeiro")});
    if (canAccountEntry()) entries.append({QStringLiteral("new_entry"), QStringLiteral("Novo lançamento")});
    const bool edit = canEdit();
    if (edit) {
        entries.append({QStringLiteral("edit"), QStringLiteral("Alterar cadastro")});
        entries.append({QStringLiteral("assign"), QStringLiteral("Atribuir tabela")});
        entries.append({QStringLiteral("assign_pagamento"), QStringLiteral("Atribuir pagamento")});
        // Offered only when there is an assignment to remove, judged from the assignments in the
        // state, so the menu should be built afresh for each opening.
        if (ClientRegisterRules::hasStoredAssignment(client, state().assignments))
            entries.append({QStringLiteral("clear"), QStringLiteral("Remover atribuição")});
    }
    if (canDelete()) entries.append({QStringLiteral("delete"), QStringLiteral("Excluir")});
    return entries;
}

OwnedTask<void> ClientsScreenController::runMenuAction(QString value, ContactSummary client) {
    ClientsScreenPrompts& prompts = m_prompts;
    // Rights are tested again in the branches because they may have changed since the menu was
    // built. Viewing needs none, and editing is checked inside openForm.
    if (value == QLatin1String("view")) {
        co_await showProfile(client);
    } else if (value == QLatin1String("statement")) {
        if (!canViewAccounts()) {
            prompts.showMessage(QStringLiteral("Sem permissão para ver conta corrente."));
            co_return;
        }
        co_await prompts.showClientDetail(client, ClientDetailMainTab::statement);
        // What was posted or reversed there shows in the list's balance.
        const QString search = m_searchText;
        co_await loadClients(search);
    } else if (value == QLatin1String("new_entry")) {
        if (!canAccountEntry()) {
            prompts.showMessage(QStringLiteral("Sem permissão para lançamentos na conta corrente."));
            co_return;
        }
        const std::optional<double> saldo = co_await prompts.showAccountEntry(client);
        // A cancelled entry changed nothing, so neither a message nor a reload follows.
        if (!saldo) co_return;
        prompts.showMessage(QStringLiteral("Lancamento registrado. Novo saldo: ") + fmt::money(*saldo));
        // Read after the dialog has closed, so the reload uses the search text as it is now and
        // not as it was when the action began.
        const QString search = m_searchText;
        co_await loadClients(search);
    } else if (value == QLatin1String("edit")) {
        // The result of openForm can be ignored here, since it returns a name only after a
        // creation.
        const std::optional<ContactSummary> existing = client;
        co_await openForm(existing);
    } else if (value == QLatin1String("assign") || value == QLatin1String("assign_pagamento") ||
               value == QLatin1String("clear")) {
        if (!canEdit()) {
            prompts.showMessage(QStringLiteral("Sem permissão para editar clientes."));
            co_return;
        }
        if (value == QLatin1String("assign"))
            co_await selectTableForClient(client);
        else if (value == QLatin1String("clear"))
            co_await clearAssignment(client);
        else
            co_await selectPagamentoForClient(client);
    } else if (value == QLatin1String("delete")) {
        if (!canDelete()) {
            prompts.showMessage(QStringLiteral("Sem permissão para excluir cliente."));
            co_return;
        }
        co_await deleteClient(client);
    }
}

OwnedTask<void> ClientsScreenController::showProfile(ContactSummary client) {
    const QString kind = clients_screen_controller_detail::kKind;
    const QString name = client.nome;
    // The use is counted before the dialog opens, so it counts even when opening the profile then
    // fails.
    co_await CounterpartyUsagePreferences::registerUsage(name, CounterpartyUsageScope::clientsScreen, kind);
    ClientsScreenPrompts& prompts = m_prompts;
    try {
        co_await prompts.showClientDetail(client, ClientDetailMainTab::score);
    } catch (const std::exception& e) {
        clients_screen_controller_detail::log(QStringLiteral("erro ao abrir perfil: ") +
                                              QString::fromUtf8(e.what()));
        prompts.showMessage(QStringLiteral("Falha ao carregar perfil."));
    }
}

OwnedTask<void> ClientsScreenController::showClientHistoryOptions(ContactSummary client) {
    ClientsScreenPrompts& prompts = m_prompts;
    co_await prompts.showClientDetail(client, ClientDetailMainTab::history);
}

// --- Form -------------------------------------------------------------------------------------------

OwnedTask<std::optional<QString>> ClientsScreenController::openForm(std::optional<ContactSummary> existing) {
    namespace d = clients_screen_controller_detail;
    const bool editing = existing.has_value();
    // One form serves both cases, so the right depends on whether a client was given: edit with
    // one, create without.
    if (editing ? !canEdit() : !canCreate()) {
        m_prompts.showMessage(editing ? QStringLiteral("Sem permissão para editar clientes.")
                                      : QStringLiteral("Sem permissão para cadastrar clientes."));
        co_return std::nullopt;
    }
    SalesLocalDataSource& ds = m_dataSource;

    OrderedMap<QString> working;
    // The row's values come first as a base; the fetched register is laid over them below. For a
    // new client they are blank apart from the type.
    working.insert(QStringLiteral("nome"), editing ? existing->nome : QString());
    working.insert(QStringLiteral("codigo"), editing ? existing->codigo.value_or(QString()) : QString());
    working.insert(QStringLiteral("documento"),
                   editing ? existing->documento.value_or(QString()) : QString());
    working.insert(QStringLiteral("tipo"), QStringLiteral("cliente"));
    OrderedMap<QString> stored;
    if (editing) {
        const QString key = existing->clientKey();
        ReadResult<OrderedMap<QString>> read = co_await ds.fetchClientDetail(key);
        if (!read) {
            // The form would open on the row's few fields, and its save would blank the rest.
            d::log(QStringLiteral("erro ao pré-carregar cliente: ") + read.error());
            m_prompts.showMessage(read.error());
            co_return std::nullopt;
        }
        // A detail that is not this client's own is ignored: stored stays empty and the form keeps
        // the row's values.
        if (ClientRegisterRules::detailIsOwn(*existing, read.value())) stored = std::move(read).value();
        for (const char* k : d::kFormKeys) {
            const QString field = QString::fromLatin1(k);
            // A key present in the register wins even when its text is blank: a row with documento
            // "123" and a stored "" opens with a blank field. Only keys missing from the register
            // keep the row's value.
            if (stored.contains(field)) working.insert(field, stored.value(field));
        }
    }
    // Loads the tables again after a failed read, or when nothing beyond a single name is known,
    // which is what the state holds before a first load or when the server has no tables.
    if (state().pricingReadError || (state().tableIds.isEmpty() && state().priceTableNames.size() <= 1)) {
        co_await loadPricingMeta();
    }
    if (state().pricingReadError) {
        // The client's table is unknown: the form would show "Padrão" and its save would
        // (re)assign the client to it on the server.
        m_prompts.showMessage(*state().pricingReadError);
        co_return std::nullopt;
    }
    const QString noQuery;
    const QList<JsonObject> payees = co_await ds.listUsuariosPagamento(1000, noQuery);

    ClientFormState f;
    f.editing = editing;
    f.nome = working.value(QStringLiteral("nome"));
    f.codigo = working.value(QStringLiteral("codigo"));
    f.documento = working.value(QStringLiteral("documento"));
    f.telefone = working.value(QStringLiteral("telefone"));
    f.apelido = working.value(QStringLiteral("apelido"));
    f.imagem = working.value(QStringLiteral("imagem"));
    f.clienteDesde = working.value(QStringLiteral("cliente_desde")).trimmed();
    if (f.clienteDesde.isEmpty())
        f.clienteDesde = Clock::instance().now().date().toString(QStringLiteral("yyyy-MM-dd"));
    // The register's payee is preferred; when it is blank, an edited client falls back to the
    // payee id of its row.
    const QString storedPayee = working.value(QStringLiteral("pagamento_id")).trimmed();
    if (!storedPayee.isEmpty())
        f.pagamentoId = ClientRegisterRules::parsePagamentoId(storedPayee);
    else if (editing)
        f.pagamentoId = existing->pagamentoId;
    f.pagamentoNome = working.value(QStringLiteral("pagamento_nome"));
    f.payees = payees;
    f.tableNames = state().priceTableNames;
    // The table is taken from the register, then from the known assignments. A name that is not
    // among the loaded tables cannot be selected, so the default is used in its place.
    QString table = working.value(QStringLiteral("tabela_precos")).trimmed();
    if (table.isEmpty() && editing) table = resolveAssignedTable(*existing);
    f.tabela = f.tableNames.contains(table) ? table : kDefaultPriceTableName;
    f.genero = working.value(QStringLiteral("genero"));
    const QString tipo = working.value(QStringLiteral("tipo"));
    f.tipo = tipo.isEmpty() ? QStringLiteral("cliente") : tipo;
    // Decided before a code is fetched, because afterwards the field is no longer blank and a
    // proposed code would look like one that was typed or stored.
    f.automaticCode = f.codigo.trimmed().isEmpty();
    if (f.automaticCode) {
        // A code that could not be asked for stays blank: the save asks again, and refuses
        // when it still cannot.
        const ReadResult<QString> code = co_await ds.fetchNextClientCode();
        if (code) f.codigo = code->trimmed();
    }

    ClientFormController::Target target;
    // The form gets the original row and the stored register besides the editable state, so its
    // save can work from what was there before.
    target.existing = existing;
    target.storedDetail = stored;
    target.tableIds = state().tableIds;
    // The controller is owned by this coroutine, and the prompt only borrows the pointer. It must
    // live past the dialog, because its assignment failure and result are read after the reloads.
    std::unique_ptr<ClientFormController> form = std::make_unique<ClientFormController>(ds, f, target);
    ClientsScreenPrompts& prompts = m_prompts;
    ClientFormController* formPtr = form.get();
    const bool saved = co_await prompts.showClientForm(formPtr);
    if (!saved) co_return std::nullopt;

    const QString search = m_searchText;
    co_await loadClients(search);
    co_await loadPricingMeta();
    reloadDesk();
    // The register can be saved while its table assignment fails. That failure is then shown in
    // place of the success message.
    if (form->tableAssignmentFailure())
        m_prompts.showMessage(*form->tableAssignmentFailure());
    else
        m_prompts.showMessage(editing ? QStringLiteral("Cadastro atualizado.")
                                      : QStringLiteral("Cadastro criado com sucesso."));
    const QString result = form->result().trimmed();
    // The text "_updated_" marks a save without a new name, so it is not passed on as one. A
    // caller gets a name only for a newly created client.
    if (editing || result.isEmpty() || result == QLatin1String("_updated_")) co_return std::nullopt;
    co_return result;
}

// --- Price tables -----------------------------------------------------------------------------------

OwnedTask<void> ClientsScreenController::loadPricingMeta() {
    SalesLocalDataSource& ds = m_dataSource;
    try {
        const ReadResult<PriceTablesLoadResult> loaded = co_await ds.loadPriceTables();
        const ReadResult<OrderedMap<QString>> read =
            co_await ds.loadCounterpartyPriceTableAssignmentsResult();
        // Both reads must succeed before anything is replaced, so the tables and the assignments
        // in the state always come from the same load.
        if (!loaded || !read) {
            // What was known stays; the failure is remembered so that no form offers "Padrão"
            // for a client whose table could not be read.
            const QString message = !loaded ? loaded.error() : read.error();
            update([&](ClientsScreenState& s) { s.pricingReadError = message; });
            co_return;
        }
        const OrderedMap<QString>& assignments = read.value();
        const PriceTablesLoadResult& tables = loaded.value();
        QStringList names = tables.tables.keys();
        // Sorted first and completed afterwards, so a missing default goes to the front: "Varejo"
        // and "Atacado" become default, "Atacado", "Varejo". A default that the server does list
        // keeps its sorted place.
        std::sort(names.begin(), names.end());
        if (!names.contains(kDefaultPriceTableName)) names.prepend(kDefaultPriceTableName);
        const OrderedMap<QString> normalised = ClientRegisterRules::normalizeAssignments(assignments);
        update([&](ClientsScreenState& s) {
            s.priceTableNames = names;
            s.tableIds = tables.tableIds;
            s.assignments = normalised;
            s.pricingReadError.reset();
        });
    } catch (const std::exception& e) {
        clients_screen_controller_detail::log(QStringLiteral("erro ao carregar tabelas de preço: ") +
                                              QString::fromUtf8(e.what()));
    }
}

QString ClientsScreenController::resolveAssignedTable(const ContactSummary& client) const {
    return ClientRegisterRules::resolveAssignedTable(client, state().assignments);
}

OwnedTask<void> ClientsScreenController::selectTableForClient(ContactSummary client) {
    // The same test as in openForm: a picker filled from an unread list could show the wrong
    // current table.
    if (state().pricingReadError || (state().tableIds.isEmpty() && state().priceTableNames.size() <= 1)) {
        co_await loadPricingMeta();
    }
    if (state().pricingReadError) {
        m_prompts.showMessage(*state().pricingReadError);
        co_return;
    }
    const QString current = resolveAssignedTable(client);
    const QStringList names = state().priceTableNames;
    const QString name = client.nome;
    const std::optional<QString> choice = co_await m_prompts.pickTable(name, names, current);
    if (!choice) co_return;
    const QString table = *choice;
    co_await persistSingleAssignment(client, table);
}

OwnedTask<void> ClientsScreenController::clearAssignment(ContactSummary client) {
    // Removing an assignment means assigning the default table, so it takes the same path to the
    // state, the desk and the server as any other choice.
    const QString table = kDefaultPriceTableName;
    co_await persistSingleAssignment(client, table);
}

OwnedTask<void> ClientsScreenController::persistSingleAssignment(ContactSummary client, QString table) {
    table = table.trimmed();
    if (table.isEmpty()) table = kDefaultPriceTableName;
    const OrderedMap<QString> next = ClientRegisterRules::withAssignment(client, state().assignments, table);
    // The state and the desk show the new table before the server has answered. The method returns
    // once the send has been started, so its completion does not mean that the assignment is
    // stored.
    update([&](ClientsScreenState& s) { s.assignments = next; });
    if (m_services.sales) m_services.sales->updateInMemoryAssignment(client.nome, table);
    // Counted before the send starts, because the send lowers the count itself when it ends and
    // may end before spawn returns.
    ++m_pending;
    vk::spawn(persistAssignmentToApiBackground(client, table));
    co_return;
}

OwnedTask<void> ClientsScreenController::persistAssignmentToApiBackground(ContactSummary client,
                                                                          QString table) {
    SalesLocalDataSource& ds = m_dataSource;
    OrderedMap<QString> one;
    // Only this client's entry is sent, not the whole map, so the other clients' assignments are
    // not part of the write.
    one.insert(ClientRegisterRules::selectAssignmentKey(client, state().assignments), table);
    const OrderedMap<qint64> ids = state().tableIds;
    bool failed = false;
    try {
        const PriceTableAssignmentsSaveResult sent =
            co_await ds.saveCounterpartyPriceTableAssignments(one, ids);
        // A rejected save and an exception end in the same flag. The reload has to wait until
        // after the handler, since co_await is not allowed inside a catch block.
        failed = !sent.ok();
    } catch (const std::exception& e) {
        clients_screen_controller_detail::log(QStringLiteral("erro ao persistir atribuição pontual: ") +
                                              QString::fromUtf8(e.what()));
        failed = true;
    }
    // Shown, and then the server's assignments replace the local change.
    if (failed) m_prompts.showMessage(QStringLiteral("Falha ao atribuir tabela."));
    co_await loadPricingMeta();
    reloadDesk();
    --m_pending;
}

// --- Payee ------------------------------------------------------------------------------------------

OwnedTask<void> ClientsScreenController::selectPagamentoForClient(ContactSummary client) {
    if (state().busyWriting) co_return;
    SalesLocalDataSource& ds = m_dataSource;
    const QString key = client.clientKey();
    const ReadResult<OrderedMap<QString>> read = co_await ds.fetchClientDetail(key);
    if (!read) {
        // Without the register the payee would go back with the rest of it blanked.
        clients_screen_controller_detail::log(QStringLiteral("erro ao carregar cliente: ") + read.error());
        m_prompts.showMessage(read.error());
        co_return;
    }
    const OrderedMap<QString>& detail = read.value();
    // Only the client's own register may be sent back: another record, or the short record a
    // failed read falls back to, would overwrite the stored fields.
    const bool own =
        ClientRegisterRules::detailIsOwn(client, detail) && ClientRegisterRules::isFullRegister(detail);
    // The row's payee is only a fallback. When the full register is the client's own and has the
    // key, its value decides, even if it is blank.
    std::optional<qint64> current = client.pagamentoId;
    if (own && detail.contains(QStringLiteral("pagamento_id")))
        current = ClientRegisterRules::parsePagamentoId(detail.value(QStringLiteral("pagamento_id")));
    const QString title = QStringLiteral("Atribuir pagamento para ") + client.nome;
    const std::optional<qint64> answer = co_await m_prompts.pickPagamento(current, title);
    // No answer means cancelled, while 0 is a real answer meaning no payee, so the two must not be
    // merged.
    if (!answer) co_return;
    if (!own) {
        m_prompts.showMessage(QStringLiteral("Falha ao atribuir pagamento."));
        co_return;
    }
    // The whole register goes back with only the name and the payee replaced, so the remaining
    // fields are written with the text they already had.
    ClientPayload payload = clients_screen_controller_detail::payloadOf(detail);
    const QString storedName = detail.value(QStringLiteral("nome")).trimmed();
    // Falls back to the row's name so that a register with a blank one is not sent back without a
    // name.
    const QString name = storedName.isEmpty() ? client.nome : storedName;
    payload.insert(QStringLiteral("nome"), name);
    // The payee travels as text: 42 is sent as "42", and 0 as an empty text that removes the link.
    payload.insert(QStringLiteral("pagamento_id"), *answer == 0 ? QString() : QString::number(*answer));
    update([](ClientsScreenState& s) { s.busyWriting = true; });
    const std::optional<QString> id = key;
    const bool ok = co_await ds.upsertClient(payload, id);
    clients_screen_controller_detail::log(QStringLiteral("vínculo de pagamento enviado: ") +
                                          (ok ? QStringLiteral("ok") : QStringLiteral("falhou")));
    // Cleared before the result is looked at, so a refused write does not leave later actions
    // blocked.
    update([](ClientsScreenState& s) { s.busyWriting = false; });
    if (!ok) {
        m_prompts.showMessage(QStringLiteral("Falha ao atribuir pagamento."));
        co_return;
    }
    const QString search = m_searchText;
    co_await loadClients(search);
    reloadDesk();
    const QString done =
        *answer == 0 ? QString(QStringLiteral("Pagamento removido de ") + client.nome + QStringLiteral("."))
                     : QString(QStringLiteral("Pagamento #") + QString::number(*answer) +
                               QStringLiteral(" atribuído a ") + client.nome + QStringLiteral("."));
    m_prompts.showMessage(done);
}

// --- Deletion ---------------------------------------------------------------------------------------

QString ClientsScreenController::expectedDeletionCode(const ContactSummary& client) {
    // A client without a code is confirmed by name: code " 15 " gives "15", and a blank code with
    // name "Ana" gives "Ana".
    const QString code = client.codigo.value_or(QString()).trimmed();
    return code.isEmpty() ? client.nome.trimmed() : code;
}

bool ClientsScreenController::deletionCodeMatches(const QString& typed, const QString& expected) {
    // Only the typed text is trimmed here; the expected one comes already trimmed from
    // expectedDeletionCode. Typing " ab1 " matches "AB1".
    return typed.trimmed().toLower() == expected.toLower();
}

OwnedTask<void> ClientsScreenController::deleteClient(ContactSummary client) {
    if (state().busyWriting) co_return;
    SalesLocalDataSource& ds = m_dataSource;
    const QString name = client.nome;
    // Two questions come before anything is written: a plain confirmation, whose refusal ends
    // silently, and then the typed code.
    const bool go = co_await m_prompts.confirmDeletion(name);
    if (!go) co_return;
    const QString expected = expectedDeletionCode(client);
    const std::optional<QString> typed = co_await m_prompts.askDeletionCode(expected);
    // Leaving the code dialog without an answer is treated like a wrong code and shows the same
    // message.
    if (!typed || !deletionCodeMatches(*typed, expected)) {
        m_prompts.showMessage(QStringLiteral("Código incorreto. Exclusão cancelada."));
        co_return;
    }
    update([](ClientsScreenState& s) { s.busyWriting = true; });
    const QString key = client.clientKey();
    const bool deleted = co_await ds.deleteClient(key);
    update([](ClientsScreenState& s) { s.busyWriting = false; });
    if (!deleted) {
        m_prompts.showMessage(QStringLiteral("Não foi possível remover."));
        co_return;
    }
    // Only this client's keys go; the other clients' assignments stay as the server has them.
    const OrderedMap<QString> rest = ClientRegisterRules::withoutClient(client, state().assignments);
    // Done only after the server has confirmed the deletion. Nothing here reads the assignments
    // again, so without this step the removed client's entry would stay in the state until the
    // next loadPricingMeta.
    update([&](ClientsScreenState& s) { s.assignments = rest; });
    reloadDesk();
    const QString search = m_searchText;
    co_await loadClients(search);
    m_prompts.showMessage(QStringLiteral("Cadastro de ") + name + QStringLiteral(" removido."));
}

}  // namespace vk
