#pragma once

#include "domain/entities/produto_recuperado.h"
#include "domain/entities/recuperado_venda_linha.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace vk {

// The sale tab of the recovered-products store: the product list, the cart and its client.
struct RecuperadosVendaState {
    QList<ProdutoRecuperado> produtos;
    QList<RecuperadoVendaLinha> linhas;  // in the order they were added
    bool carregando = true;              // a full load of the product list runs
    bool buscando = false;               // a search load runs
    std::optional<QString> erroCarregamento;
    QString busca;  // the search text as typed
    std::optional<qint64> clienteId;
    QString clienteNome;
    bool finalizando = false;  // a sale is being sent
    int linhaCounter = 0;      // the last number used for a line id
    bool carrinhoRestaurado = false;

    bool operator==(const RecuperadosVendaState&) const = default;
};

// What the receipt offer after a sale needs: the lines as sold, the client and the number.
struct RecuperadoCupomOferta {
    QList<RecuperadoVendaLinha> linhas;
    std::optional<QString> clienteNome;
    qint64 vendaId = 0;
    bool operator==(const RecuperadoCupomOferta&) const = default;
};

}  // namespace vk

Q_DECLARE_METATYPE(vk::RecuperadoCupomOferta)
