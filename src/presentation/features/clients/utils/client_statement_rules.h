#pragma once

#include "domain/entities/client_account.h"
#include "domain/usecases/client_credit_cycles.h"
#include "presentation/features/clients/state/client_account_statement_state.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace vk {

// A start and an end in local time; a missing bound does not limit.
struct StatementWindow {
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;

    bool hasBound() const { return start.has_value() || end.has_value(); }
    bool contains(const QDateTime& at) const { return (!start || at >= *start) && (!end || at <= *end); }
    bool operator==(const StatementWindow&) const = default;
};

// One item of the "Operação de crédito" list: none stands for every movement.
struct CreditCycleFilterItem {
    QString text;
    std::optional<qint64> movementId;

    bool operator==(const CreditCycleFilterItem&) const = default;
};

// One item of a movement's actions menu: "estornar", "abate" or "delete".
struct CreditAction {
    QString value;
    QString label;
    bool enabled = true;

    bool operator==(const CreditAction&) const = default;
};

// The rules of the statement screen that need no screen. Every function is pure.
class ClientStatementRules {
  public:
    ClientStatementRules() = delete;

    static constexpr int kLatestLimit = 2000;

    // The movement type's name (the code itself when unknown); the printed statement's is
    // written without accents.
    static QString contaCorrenteTipoLabel(const QString& tipo);
    static QString contaCorrenteTipoPdfLabel(const QString& tipo);
    static QString origemExtratoLabel(const std::optional<QString>& origem);
    // "Abateu 25,0% do pedido (R$ 50,00 de R$ 200,00)" on the first payment of an order.
    static std::optional<QString> abatimentoPedidoLabel(const ClientAccountEntry& entry,
                                                        const QList<ClientAccountEntry>& all);
    static QString percent(double value);
    static std::optional<QString> creditTipo(StatementCreditKind kind);
    static StatementWindow resolveRange(const ClientStatementFilters& filters, const QDateTime& now);
    // The movements of the kind's cycles opened inside the window, later payments included,
    // in the screen's order.
    static QList<ClientAccountEntry> movimentosPorFamiliaCredito(const QList<ClientAccountEntry>& all,
                                                                 StatementCreditKind kind,
                                                                 const StatementWindow& window,
                                                                 bool ascending);
    static QList<CreditCycleFilterItem> creditCycleFilterItems(const QList<ClientAccountEntry>& all,
                                                               StatementCreditKind kind);
    static QList<ClientCreditCycleView> ciclosVisiveis(const QList<ClientAccountEntry>& all,
                                                       const ClientStatementFilters& filters,
                                                       const StatementWindow& window);
    static QString descricaoFiltro(const ClientStatementFilters& filters);
    // "Periodo", or the custom days as "dd/MM - dd/MM".
    static QString customChipLabel(const ClientStatementFilters& filters);
    // The "Tipo" list after "Todos os tipos", in order.
    static QStringList tipoFilterCodes();
    // Whether a movement carries the actions menu (reversal, abatement, deletion).
    static bool hasActions(const ClientAccountEntry& entry);
    static bool isPaymentType(const QString& tipo);
    // The actions menu of a movement, in order; empty when it carries none.
    static QList<CreditAction> creditActions(const ClientAccountEntry& entry,
                                             const QList<ClientAccountEntry>& all);
    // The warning of the reversal question, chosen by the movement's kind and origin.
    static QString estornoAviso(const ClientAccountEntry& entry);
    // Why a movement cannot be deleted, or none when it can.
    static std::optional<QString> deleteRefusal(const ClientAccountEntry& entry,
                                                const QList<ClientAccountEntry>& all);
};

}  // namespace vk
