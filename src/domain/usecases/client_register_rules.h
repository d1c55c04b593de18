#pragma once

#include "core/json/json_object.h"
#include "domain/entities/contact_summary.h"
#include "utils/ordered_map.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// The balance class of a client: below -0.009 it owes the company, above 0.009 the company owes
// it, in between (and without a balance) the account is settled.
enum class SaldoClass { devedor, credor, emDia };

// The rules of the client register that need no screen: balances, order, search filter,
// price-table keys and the payee picker's texts. Every function is pure.
class ClientRegisterRules {
  public:
    ClientRegisterRules() = delete;

    static constexpr int kFirstLimit = 500;
    static constexpr int kLimitStep = 500;
    static constexpr int kMaxLimit = 1500;

    // --- Balances -------------------------------------------------------------------------------
    static bool isSaldoDevedor(std::optional<double> saldo);
    static bool isSaldoCredor(std::optional<double> saldo);
    static SaldoClass saldoClass(std::optional<double> saldo);
    // None without a balance; "Cliente deve à empresa: R$ ...", "Saldo a favor do cliente: R$ ..."
    // or "Conta em dia".
    static std::optional<QString> formatClientSaldoLabel(std::optional<double> saldo);
    // What the debtors of the list owe together.
    static double totalAReceber(const QList<ContactSummary>& clients);

    // --- The list -------------------------------------------------------------------------------
    // With accounts visible: debtors first (most negative first), then the rest by lower-cased
    // name; without: all by lower-cased name.
    static QList<ContactSummary> sortClientsForDisplay(QList<ContactSummary> clients, bool canViewAccounts);
    // A search answer narrowed to the query: exact (trimmed, lower-cased) name matches when
    // `exact` and there is one, else name, code or document containing the query.
    static QList<ContactSummary> filterByQuery(const QList<ContactSummary>& clients, const QString& query,
                                               bool exact);

    // --- Price-table assignment -----------------------------------------------------------------
    static QString normalizeAssignmentKey(const QString& key);
    static OrderedMap<QString> normalizeAssignments(const OrderedMap<QString>& assignments);
    // id, code and name, each trimmed and lower-cased, without repetitions.
    static QStringList candidateKeys(const ContactSummary& client);
    static QString resolveAssignedTable(const ContactSummary& client, const OrderedMap<QString>& assignments);
    static bool hasStoredAssignment(const ContactSummary& client, const OrderedMap<QString>& assignments);
    // The key one change is sent under (see the register's assignment rules).
    static QString selectAssignmentKey(const ContactSummary& client, const OrderedMap<QString>& assignments);
    // The client's assignments set to `table` ("Padrão" when blank), normalised.
    static OrderedMap<QString> withAssignment(const ContactSummary& client, OrderedMap<QString> assignments,
                                              const QString& table);
    // The assignments without any key of the client.
    static OrderedMap<QString> withoutClient(const ContactSummary& client, OrderedMap<QString> assignments);

    // --- Client records -------------------------------------------------------------------------
    // Whether a fetched register is this client's own: its "id" is the row's id; else (row
    // without id) its code the row's code; else (neither) its name the row's name, ignoring case.
    static bool detailIsOwn(const ContactSummary& client, const OrderedMap<QString>& detail);
    // Whether a fetched register holds every stored field (e-mail, address, city, state, CEP,
    // notes, PIX key and its type), so that it can be sent back whole. The short record a failed
    // read falls back to does not.
    static bool isFullRegister(const OrderedMap<QString>& detail);
    static QStringList unseenFormKeys();
    // A payee id typed or stored as text: the integer when it reads and is above 0.
    static std::optional<qint64> parsePagamentoId(const QString& text);

    // --- Payee picker ---------------------------------------------------------------------------
    static QList<JsonObject> filterPagamentoOptions(const QList<JsonObject>& options, const QString& query);
    static std::optional<qint64> pagamentoOptionId(const JsonObject& option);
    static QString pagamentoOptionLabel(const JsonObject& option);
    static QString pagamentoOptionSubtitle(const JsonObject& option);
    static QString pagamentoCountLine(int shown, qint64 matched, qint64 total);
};

}  // namespace vk
