#pragma once

#include "core/json/json_object.h"
#include "presentation/features/supplies/data/supply_stock_movement.h"
#include "presentation/state/load_state.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What the movements of one item add up to: entries and withdrawals in the item's unit.
struct ItemStockResumo {
    double entradas = 0.0;
    double saidas = 0.0;

    double saldo() const { return entradas - saidas; }
    bool operator==(const ItemStockResumo&) const = default;
};

// "Itens em estoque": the server's categories, the stock-controlled items in its order, the
// employees a withdrawal may go to, and each item's summary summed from every movement.
struct ItensTabState {
    QList<JsonObject> categorias;
    QList<JsonObject> itens;
    QList<JsonObject> funcionarios;
    // Whether `funcionarios` is the server's answer (a failed read is no empty register).
    bool funcionariosLidos = false;
    bool loading = true;
    // The items could not be read: the tab shows the failed face (over the items kept).
    std::optional<QString> erro;
    QHash<qint64, ItemStockResumo> resumo;

    bool operator==(const ItensTabState&) const = default;
};

// The withdrawal dialog of one item.
struct RetirarItemState {
    qint64 itemId = 0;
    QString itemNome;
    // Only variations and employees with an integer id are offered.
    QList<JsonObject> variacoes;
    // Whether `variacoes` is the server's answer: with the list unread, no withdrawal is posted
    // (it would leave the item's variation out).
    LoadState variacoesLoad;
    QList<JsonObject> funcionarios;
    std::optional<qint64> variacaoId;
    TipoRetirada tipo = TipoRetirada::consumo;
    std::optional<qint64> codigoFuncionario;
    double saldo = 0.0;
    // Whether `saldo` is the server's answer: a balance that could not be read is never zero,
    // and no withdrawal is weighed against it.
    LoadState saldoLoad;
    QString quantidade = QStringLiteral("1");
    QString observacao;
    // The post is on its way: "Retirar" waits for its answer.
    bool enviando = false;

    bool operator==(const RetirarItemState&) const = default;
};

}  // namespace vk
