#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What one row of the expenses list and its details dialog show, read once from the server's
// expense record and the category register.
struct DespesaItemLinha {
    QString descricao;  // "categoria — item — variação", the parts that are there
    QString valores;    // "Qtd: 2 • Unit.: R$ 3,50 • Subtotal: R$ 7,00"
    bool operator==(const DespesaItemLinha&) const = default;
};

struct DespesaRow {
    QString id;
    QString titulo;
    std::optional<QString> subtitulo;
    QString valor;
    QString icone;  // Material icon name
    bool recorrente = false;
    QString categoria;
    QString subtipo;
    std::optional<qint64> diaRecorrencia;
    QString fornecedor;
    QString data;
    // The details dialog's title and its lines ("Categoria: ...", ...), before the total.
    QString tituloDetalhes;
    QStringList linhasDetalhes;
    QString total;  // "Total: R$ ..."
    QList<DespesaItemLinha> itens;

    bool operator==(const DespesaRow&) const = default;
};

DespesaRow buildDespesaRow(const JsonObject& despesa, const QList<JsonObject>& categorias);
QList<DespesaRow> buildDespesaRows(const QList<JsonObject>& despesas, const QList<JsonObject>& categorias);

}  // namespace vk
