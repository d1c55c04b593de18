#pragma once

#include "domain/usecases/client_fidelizacao.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The orders screen's "Fidelizacao" tab: the server's counts of the whole PIX base, every
// account with its class, and what the status filter and the search leave visible.
struct OrdersClientFidelizacaoTabState {
    bool loading = false;
    std::optional<QString> error;
    FidelizacaoResumo resumo;
    QList<FidRow> all;
    QList<FidRow> visible;
    FidelizacaoFiltro filtro = FidelizacaoFiltro::todos;
    QString search;
    bool operator==(const OrdersClientFidelizacaoTabState&) const = default;
};

}  // namespace vk
