#pragma once

#include "domain/entities/finance_records.h"
#include "presentation/features/finance/utils/finance_resumo.h"

#include <QDate>
#include <QString>

#include <optional>

namespace vk {

// What the month summary tab shows: the month (day 1), the load flags, the month's totals, the
// purchases of both comparison windows and the two compositions.
struct FinanceResumoState {
    QDate mesRef;
    bool carregando = false;
    // Set when the last load failed; the figures kept are then not shown.
    std::optional<QString> erro;
    std::optional<FinanceSnapshot> snapshot;
    std::optional<ResumoComprasPeriodo> comprasAtual;
    std::optional<ResumoComprasPeriodo> comprasAnterior;
    FinanceAmounts composicaoDespesas;
    FinanceAmounts composicaoReceitas;

    bool operator==(const FinanceResumoState&) const = default;
};

}  // namespace vk
