/*
 * Runs the short form that registers a client or supplier during a sale. start() reads the next
 * free code and the price tables into the form's state, the setters record what is typed, and
 * save() validates it and sends the record. Once the record is accepted, the chosen table applies
 * in memory at once and a separate task stores the assignment on its own. Read failures are kept
 * in the state, because save() consults them before sending anything.
 */
#include "presentation/features/sales/controller/quick_client_register_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/time/clock.h"
#include "domain/entities/contact_summary.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_controller.h"

#include <QDebug>

#include <algorithm>

namespace vk {

namespace quick_client_register_detail {

// Both results start as empty successes. When the code was not asked for, its field still looks
// like a successful read of an empty code, so the receiver must check withCode before using it.
struct Opening {
    ReadResult<QString> code = ReadResult<QString>(QString());
    ReadResult<PriceTablesLoadResult> tables = ReadResult<PriceTablesLoadResult>(PriceTablesLoadResult());
};

// The reads run one after the other, and a failed code read does not stop the tables from being
// read: each result carries its own error.
QCoro::Task<Opening> loadOpening(SalesLocalDataSource& ds, bool withCode) {
    Opening out;
    if (withCode) out.code = co_await ds.fetchNextClientCode();
    out.tables = co_await ds.loadPriceTables();
    co_return out;
}

// The table names the picker offers: the tables read, sorted, "Padrão" always among them.
QStringList tableNamesOf(const PriceTablesLoadResult& tables) {
    // With "Varejo" and "Atacado" read, the list becomes "Padrão", "Atacado", "Varejo". When
    // "Padrão" is among the tables read, it stays at its sorted place instead of moving to the
    // front.
    QStringList names = tables.tables.keys();
    std::sort(names.begin(), names.end());
    if (!names.contains(kDefaultPriceTableName)) names.prepend(kDefaultPriceTableName);
    return names;
}

// Accepts the ASCII digits 0 to 9 and nothing else, unlike QChar::isDigit(), which also takes
// digits of other scripts. Empty text is refused explicitly, because all_of over nothing is true.
bool digitsOnly(const QString& text) {
    if (text.isEmpty()) return false;
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

void ignoreError(std::exception_ptr) {}

// A plain int without a lock, so assignments must start and end on the same thread.
int g_pendingAssignments = 0;

// Counts a running assignment for as long as it lives.
struct PendingAssignment {
    PendingAssignment() { ++g_pendingAssignments; }
    ~PendingAssignment() { --g_pendingAssignments; }
    // A copy would be counted down on destruction without having been counted up, leaving the
    // total too low.
    PendingAssignment(const PendingAssignment&) = delete;
    PendingAssignment& operator=(const PendingAssignment&) = delete;
};

}  // namespace quick_client_register_detail

QuickClientRegisterController::QuickClientRegisterController(SalesLocalDataSource& dataSource,
                                                             SalesController& sales, QObject* parent)
    : StateController<QuickClientRegisterState>(QuickClientRegisterState{}, parent),
      m_dataSource(dataSource),
      m_sales(sales) {}

void QuickClientRegisterController::start() {
    load(true);
}

// withCode is false when save() asks for the tables again; the code in the form, perhaps typed by
// hand, then stays untouched.
void QuickClientRegisterController::load(bool withCode) {
    namespace d = quick_client_register_detail;
    spawn(
        this, d::loadOpening(m_dataSource, withCode),
        [this, withCode](d::Opening opening) {
            update([&](QuickClientRegisterState& s) {
                if (withCode) {
                    if (opening.code) {
                        s.code = opening.code.value();
                        s.codeReadError.reset();
                        s.codeError.reset();
                    } else {
                        // The failure is stored twice on purpose: codeError is the field's current
                        // message, which save() recomputes, while codeReadError remembers why
                        // there is no automatic code, so that save() can give that reason again.
                        s.codeReadError = opening.code.error();
                        s.codeError = opening.code.error();
                    }
                }
                if (!opening.tables) {
                    // What was offered stays; nothing is saved on a table guessed for it.
                    s.tablesReadError = opening.tables.error();
                    // Leaves the update function, not the whole callback: the code fields set
                    // above are kept, and failed() is still emitted below once the state is
                    // complete.
                    return;
                }
                s.tablesReadError.reset();
                s.tableNames = d::tableNamesOf(opening.tables.value());
                s.tableIds = opening.tables->tableIds;
                // A choice that is still on offer survives a reload; one whose table has
                // disappeared falls back to the default, which tableNamesOf() guarantees to be in
                // the list.
                if (!s.tableNames.contains(s.chosenTable)) s.chosenTable = kDefaultPriceTableName;
            });
            if (!opening.tables) Q_EMIT failed(opening.tables.error());
        },
        d::ignoreError);
}

void QuickClientRegisterController::setName(const QString& name) {
    update([&](QuickClientRegisterState& s) { s.name = name; });
}

void QuickClientRegisterController::setCode(const QString& code) {
    update([&](QuickClientRegisterState& s) { s.code = code; });
}

void QuickClientRegisterController::setDocument(const QString& document) {
    update([&](QuickClientRegisterState& s) { s.document = document; });
}

// Anything other than exactly "fornecedor" is stored as "cliente", so the record can't carry a
// third type.
void QuickClientRegisterController::setType(const QString& type) {
    const QString t =
        type == QLatin1String("fornecedor") ? QStringLiteral("fornecedor") : QStringLiteral("cliente");
    update([&](QuickClientRegisterState& s) { s.type = t; });
}

void QuickClientRegisterController::setChosenTable(const QString& table) {
    // A name that is not on offer is ignored and the earlier choice stays.
    if (!state().tableNames.contains(table)) return;
    update([&](QuickClientRegisterState& s) { s.chosenTable = table; });
}

void QuickClientRegisterController::setAutomaticCode(bool on) {
    if (on) {
        update([](QuickClientRegisterState& s) { s.automaticCode = true; });
        requestNextCode();
    } else {
        update([](QuickClientRegisterState& s) { s.automaticCode = false; });
    }
}

void QuickClientRegisterController::requestNextCode() {
    // One request at a time. Both the answer and the exception handler below clear codeLoading; a
    // path that left it set would make this line turn away each later request.
    if (state().codeLoading) return;
    update([](QuickClientRegisterState& s) { s.codeLoading = true; });
    spawn(
        this, m_dataSource.fetchNextClientCode(),
        [this](ReadResult<QString> code) {
            update([&](QuickClientRegisterState& s) {
                s.automaticCode = true;
                s.codeLoading = false;
                if (!code) {
                    // The code stays as it was: a blank one is refused by "Cadastrar".
                    s.codeReadError = code.error();
                    s.codeError = code.error();
                    return;
                }
                s.code = code.value();
                s.codeReadError.reset();
                s.codeError.reset();
            });
        },
        [this](std::exception_ptr) { update([](QuickClientRegisterState& s) { s.codeLoading = false; }); });
}

// Fields the form does not ask for are sent as empty text, so the record has the same keys each
// time. Typed values are trimmed here, while the state keeps them as entered.
OrderedMap<QString> QuickClientRegisterController::buildRecord() const {
    const QuickClientRegisterState& s = state();
    OrderedMap<QString> record;
    record.insert(QStringLiteral("nome"), s.name.trimmed());
    record.insert(QStringLiteral("apelido"), QString());
    record.insert(QStringLiteral("codigo"), s.code.trimmed());
    record.insert(QStringLiteral("documento"), s.document.trimmed());
    record.insert(QStringLiteral("telefone"), QString());
    record.insert(QStringLiteral("chave_pix"), QString());
    record.insert(QStringLiteral("genero"), QString());
    record.insert(QStringLiteral("cliente_desde"),
                  Clock::instance().now().date().toString(QStringLiteral("yyyy-MM-dd")));
    record.insert(QStringLiteral("tipo"), s.type);
    record.insert(QStringLiteral("imagem"), QString());
    record.insert(QStringLiteral("tabela_precos"), s.chosenTable);
    return record;
}

void QuickClientRegisterController::save() {
    const QuickClientRegisterState& current = state();
    if (current.saving) return;
    std::optional<QString> nameError;
    std::optional<QString> codeError;
    if (current.name.trimmed().isEmpty()) nameError = QStringLiteral("Informe o nome.");
    // A blank code gets the more useful message: if the code is automatic and its read failed, the
    // reason for that failure; otherwise the plain "Código obrigatório.".
    if (current.code.trimmed().isEmpty())
        codeError = current.automaticCode && current.codeReadError ? *current.codeReadError
                                                                   : QStringLiteral("Código obrigatório.");
    update([&](QuickClientRegisterState& s) {
        s.nameError = nameError;
        s.codeError = codeError;
    });
    // Leaves after both checks, so a blank name and a blank code are reported together.
    if (nameError || codeError) return;
    if (current.tablesReadError) {
        // The client's table is unknown: nothing is sent, and the tables are asked for again.
        Q_EMIT failed(*current.tablesReadError);
        load(false);
        return;
    }

    const OrderedMap<QString> record = buildRecord();
    ClientPayload payload;
    for (const auto& entry : record.entries()) payload.insert(entry.first, entry.second);
    // Name, table and ids are copied before sending and captured by value, so the answer is
    // handled with what was sent even if the form is edited meanwhile.
    const QString name = current.name.trimmed();
    const QString table = current.chosenTable;
    const OrderedMap<qint64> tableIds = current.tableIds;
    update([](QuickClientRegisterState& s) { s.saving = true; });
    spawn(
        this, m_dataSource.upsertClient(payload),
        [this, name, table, tableIds](bool accepted) {
            // Cleared before any signal goes out, so a slot that reacts by calling save() again is
            // not stopped by the saving guard.
            update([](QuickClientRegisterState& s) { s.saving = false; });
            if (!accepted) {
                Q_EMIT failed(QStringLiteral("Falha ao salvar cadastro."));
                return;
            }
            // The session's assignment comes first, so the table is already in force when
            // registered() is emitted, without waiting for the stored one.
            m_sales.updateInMemoryAssignment(name, table);
            // Started without this controller as owner, unlike the other tasks here, and given its
            // own copies: it needs nothing from the form. The data source is passed by reference
            // and has to outlive it.
            vk::spawn(assignTableToNewClient(m_dataSource, name, table, tableIds));
            Q_EMIT registered(name);
        },
        [this](std::exception_ptr) {
            update([](QuickClientRegisterState& s) { s.saving = false; });
            Q_EMIT failed(QStringLiteral("Falha ao salvar cadastro."));
        });
}

int pendingNewClientAssignments() {
    return quick_client_register_detail::g_pendingAssignments;
}

// The assignment is keyed by the client's numeric id when the lookup finds one, else by the
// trimmed name.
QCoro::Task<void> assignTableToNewClient(SalesLocalDataSource& dataSource, QString name, QString table,
                                         OrderedMap<qint64> tableIds) {
    namespace d = quick_client_register_detail;
    // Lives in the coroutine's frame, so the assignment stays counted across each wait and is
    // released on whichever path the task ends.
    const d::PendingAssignment pending;
    QString key = name.trimmed();
    try {
        const std::optional<QString> query = key;
        const QList<ContactSummary> found = co_await dataSource.fetchClientSummaries(query, 20);
        for (const ContactSummary& s : found) {
            const QString id = s.id.value_or(QString()).trimmed();
            // The search may return similar names: for "Ana", a row "Ana Paula" is passed over,
            // and so is an "Ana" whose id is blank or not numeric. The first row that meets both
            // conditions supplies the key.
            if (s.nome.trimmed() == key && d::digitsOnly(id)) {
                key = id;
                break;
            }
        }
    } catch (const std::exception& e) {
        // A failed lookup is logged and the work goes on: key still holds the name, and the
        // assignment is saved under it.
        qWarning().noquote() << QStringLiteral(
                                    "QuickClientRegister: cliente recém-cadastrado não encontrado: ") +
                                    QString::fromUtf8(e.what());
    }
    OrderedMap<QString> assignment;
    assignment.insert(key, table);
    try {
        co_await dataSource.saveCounterpartyPriceTableAssignments(assignment, tableIds);
    } catch (...) {
        // A failed assignment is not reported: the table stays in force in this session.
    }
}

}  // namespace vk
