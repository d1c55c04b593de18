#pragma once

#include "core/json/json_object.h"
#include "presentation/features/supplies/data/supply_stock_movement.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vk {

// What the search and the filters read of each withdrawal, worked out once for a list of
// withdrawals and the category names it was read with rather than at every keystroke.
struct RetiradasIndice {
    enum class Origem : quint8 { epi, ajuste, outra };  // "EPI_FUNCIONARIO", "AJUSTE", any other
    struct Linha {
        std::optional<qint64> itemId;
        Origem origem = Origem::outra;
        QString destinatario;  // destinatarioRetirada
        QString busca;         // the searched texts joined by blanks, lower-cased
    };
    // The list and the names it was worked out from (shared with the state, not copied).
    QList<JsonObject> retiradas;
    QHash<qint64, QString> categoriaPorItem;
    QList<Linha> linhas;        // one per withdrawal, in order
    QStringList destinatarios;  // the recipients to choose from, sorted
};

// A state's index. It is derived from the state's own fields, so it takes no part in telling
// two states apart.
struct RetiradasIndiceRef {
    std::shared_ptr<const RetiradasIndice> indice;
    bool operator==(const RetiradasIndiceRef&) const { return true; }
};

// "Histórico de Retiradas": the withdrawals of a period, newest first, the items and categories
// they are filtered by, the filters and what they leave (computed once per change).
struct HistoricoRetiradasState {
    bool loading = true;
    bool excluindo = false;
    // Why the last load could not read the withdrawals; empty when it could. The withdrawals
    // shown stay those of the last answer.
    QString erro;
    QList<JsonObject> retiradas;
    QList<JsonObject> itens;
    QList<JsonObject> categorias;
    // item id -> its category's name; item id -> its "categoria_id" (the first item of an id wins)
    QHash<qint64, QString> categoriaPorItem;
    QHash<qint64, std::optional<qint64>> categoriaIdPorItem;
    std::optional<QDateTime> periodoInicio;
    std::optional<QDateTime> periodoFim;
    std::optional<qint64> categoriaFiltroId;
    std::optional<QString> destinatarioFiltro;
    QString busca;

    // Derived from the fields above.
    QList<JsonObject> filtradas;
    int countEpi = 0;
    int countConsumo = 0;
    QStringList destinatarios;
    // What recompute filters: worked out again when the withdrawals or the names change.
    RetiradasIndiceRef indice;

    bool operator==(const HistoricoRetiradasState&) const = default;
};

// The dialog "Editar retirada".
struct EditarRetiradaState {
    qint64 movimentoId = 0;
    std::optional<qint64> itemId;
    std::optional<qint64> variacaoId;
    TipoRetirada tipo = TipoRetirada::consumo;
    std::optional<qint64> codigoFuncionario;
    QString quantidade;
    QString observacao;
    QList<JsonObject> itens;
    QList<JsonObject> variacoes;
    // The chosen item's variations could not be read: `variacoes` is not that item's list, and
    // nothing is saved until a read answers.
    std::optional<QString> erroVariacoes;
    bool lendoVariacoes = false;
    QList<JsonObject> funcionarios;
    bool salvando = false;

    bool operator==(const EditarRetiradaState&) const = default;
};

}  // namespace vk
