#pragma once

#include "domain/entities/credit_records.h"
#include "domain/usecases/client_confidence_score.h"
#include "domain/usecases/client_score_analytics.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What the "Confiança" tab shows: a load, its error, or the client's score with the server's
// credit model beside it.
struct ClientConfidenceScoreTabState {
    bool accessDenied = false;  // "Acesso restrito" replaces everything
    bool loading = true;
    std::optional<QString> error;
    std::optional<ClientConfidenceScoreResult> result;
    ClientEvolutionFilter evolutionFilter = ClientEvolutionFilter::m12;
    QList<ClientEvolutionPeriod> evolutionSeries;
    std::optional<CreditoPerfilCliente> creditProfile;
    std::optional<CreditoEventosTimeline> creditTimeline;

    bool operator==(const ClientConfidenceScoreTabState&) const = default;
};

}  // namespace vk
