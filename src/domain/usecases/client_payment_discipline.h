#pragma once

#include "domain/usecases/client_score_credit.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// Whether the client repays its loans within the term agreed, and how much of what it brings
// goes to the debt: an index (0..100, at most 79 in practice) and a delta for the score.
struct ClientPaymentDisciplineEvaluation {
    int index = 50;
    int delta = 0;  // -80..40
    QString text;

    bool operator==(const ClientPaymentDisciplineEvaluation&) const = default;
};

// The explanation of one evaluated cycle.
struct ClientPaymentCycleEvaluation {
    QString text;

    bool operator==(const ClientPaymentCycleEvaluation&) const = default;
};

class ClientPaymentDisciplineScoring {
  public:
    ClientPaymentDisciplineScoring() = delete;

    // preScore: the score so far (0..1000); a lower one weighs timing more.
    static ClientPaymentDisciplineEvaluation evaluate(int preScore,
                                                      const QList<PaymentDisciplineCycleInput>& inputs,
                                                      const QDateTime& now);
    // The term in force: agreed, else estimated, else the historical median, each held to
    // 3..45 days; 7 without any.
    static int inferAgreedSettlementDays(std::optional<int> estimatedDays,
                                         std::optional<int> historicalMedian, std::optional<int> agreedDays);
    // The settlement days of the closed cycles at position count / 2 once sorted; 0 without.
    static int historicalMedianSettlement(const QList<PaymentDisciplineCycleInput>& inputs);
    // 15 (nothing abated) down to 0 (80 % or more of the material went to the debt).
    static int abatementRisk(double abatementPct);
    static int orderAbatementScoreDelta(int risk);
    // "prazo de 20 dias" or "prazo 120d" give their number; "15 dias" gives 15 when from 3 to 45.
    static std::optional<int> parseAgreedDaysFromObservacao(const std::optional<QString>& observacao);
    static int commercialRelationshipIndex(int operationalShare);
};

}  // namespace vk
