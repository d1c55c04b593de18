#pragma once

#include "domain/entities/recuperado_venda.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace vk {

// The store's sales history ("Movimentações"): the sales as the server lists them, whether a
// load runs, the last load's error, and the sales whose cancellation is on its way.
struct MovimentacoesState {
    QList<RecuperadoVenda> vendas;
    bool carregando = false;
    std::optional<QString> erro;
    QSet<qint64> cancelando;
    bool operator==(const MovimentacoesState&) const = default;
};

}  // namespace vk
