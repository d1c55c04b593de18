#include "presentation/features/supplies/utils/despesa_rows.h"

#include "presentation/features/supplies/utils/despesa_icone.h"
#include "presentation/features/supplies/utils/supplies_helpers.h"

namespace vk {

DespesaRow buildDespesaRow(const JsonObject& despesa, const QList<JsonObject>& categorias) {
    DespesaRow row;
    const QList<JsonObject> itens = itensDespesa(despesa);
    const bool temItem = !itens.isEmpty();
    static const JsonObject kSemItem;
    const JsonObject& primeiro = temItem ? itens.first() : kSemItem;
    row.id = suppliesTextOf(despesa, "id");
    const double valor = valorTotalDespesa(despesa);
    row.valor = formatSuppliesMoeda(valor);
    std::optional<QString> categoria =
        categoriaNomeDespesa(despesa, categorias, suppliesTextOf(primeiro, "categoria_nome"));
    row.categoria = categoria ? *categoria : suppliesTextOf(despesa, "categoria_nome");
    row.subtipo = suppliesTextOf(despesa, "subcategoria_nome").trimmed();
    row.titulo = nomeExibicaoDespesa(despesa, suppliesTextOf(primeiro, "item_nome"));
    row.recorrente = despesaRecorrente(despesa);

    QString subtitulo;
    if (!row.categoria.isEmpty() && !row.subtipo.isEmpty())
        subtitulo = row.categoria + QStringLiteral(" · ") + row.subtipo;
    else
        subtitulo = row.categoria.isEmpty() ? row.subtipo : row.categoria;
    if (row.recorrente)
        row.subtitulo =
            subtitulo.isEmpty() ? QStringLiteral("Recorrente") : QStringLiteral("Recorrente · ") + subtitulo;
    else if (!subtitulo.isEmpty())
        row.subtitulo = subtitulo;

    const QString codigo = suppliesTextOf(despesa, "subcategoria_icone").trimmed();
    row.icone = despesaIconePorCodigo(codigo.isEmpty() ? std::nullopt : std::optional<QString>(codigo),
                                      row.subtipo.isEmpty() ? row.categoria : row.subtipo);

    row.diaRecorrencia = diaRecorrenciaDespesa(despesa);
    row.fornecedor = suppliesTextOf(despesa, "fornecedor").trimmed();
    row.data = suppliesTextOf(despesa, "data_despesa");
    row.tituloDetalhes =
        row.recorrente ? row.titulo : QStringLiteral("Despesa #") + row.id + QStringLiteral(" — ") + row.data;
    if (!row.categoria.isEmpty()) row.linhasDetalhes << QStringLiteral("Categoria: ") + row.categoria;
    if (!row.subtipo.isEmpty()) row.linhasDetalhes << QStringLiteral("Subtipo: ") + row.subtipo;
    if (row.recorrente && row.diaRecorrencia)
        row.linhasDetalhes << QStringLiteral("Recorrente: todo dia ") + QString::number(*row.diaRecorrencia);
    if (!row.fornecedor.isEmpty()) row.linhasDetalhes << QStringLiteral("Fornecedor: ") + row.fornecedor;
    if (!row.data.isEmpty()) row.linhasDetalhes << QStringLiteral("Data: ") + row.data;
    row.total = QStringLiteral("Total: ") + row.valor;

    for (const JsonObject& item : itens) {
        DespesaItemLinha linha;
        const QString cat = suppliesTextOf(item, "categoria_nome");
        const QString variacao = suppliesTextOf(item, "variacao_descricao");
        if (!cat.isEmpty()) linha.descricao = cat + QStringLiteral(" — ");
        linha.descricao += suppliesTextOf(item, "item_nome");
        if (!variacao.isEmpty()) linha.descricao += QStringLiteral(" — ") + variacao;
        const double qtd = numeroItemDespesa(item, "quantidade");
        const double unit = numeroItemDespesa(item, "valor_unitario");
        linha.valores = QStringLiteral("Qtd: ") + formatSuppliesQuantidade(qtd) +
                        QStringLiteral(" • Unit.: ") + formatSuppliesMoeda(unit) +
                        QStringLiteral(" • Subtotal: ") + formatSuppliesMoeda(qtd * unit);
        row.itens.append(linha);
    }
    return row;
}

QList<DespesaRow> buildDespesaRows(const QList<JsonObject>& despesas, const QList<JsonObject>& categorias) {
    QList<DespesaRow> rows;
    rows.reserve(despesas.size());
    for (const JsonObject& despesa : despesas) rows.append(buildDespesaRow(despesa, categorias));
    return rows;
}

}  // namespace vk
