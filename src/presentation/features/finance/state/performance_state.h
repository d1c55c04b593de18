#pragma once

#include "presentation/features/finance/utils/finance_performance.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace vk {

// What the performance tab shows: the load flags, the search and the order (both survive
// reloads), the figures of the last answer, its materials and the catalogue codes by id.
struct PerformanceState {
    bool carregando = false;
    std::optional<QString> erro;
    QString busca;
    PerformanceOrdenacao ordenacao = PerformanceOrdenacao::margemMaiorMenor;
    PerformanceFiguras figuras;
    QList<QVariantMap> materiais;
    PerformanceCodigos codigoPorMaterialId;

    bool operator==(const PerformanceState&) const = default;
};

}  // namespace vk
