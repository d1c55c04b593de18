/*
 * Turns expense records into ready-to-show rows holding title, subtitle, icon, money texts, detail
 * lines and item lines. Both public builders make one Lista, read each record through lerDespesa
 * into that Lista's text store, and hand the result to rowOf. The Lista must exist before the
 * first record is read, because reading and row building both put their strings in it. Its single
 * buffer is overwritten by each text made, so a text has to be stored before the next one starts.
 */
#include "presentation/features/supplies/utils/despesa_rows.h"

#include "presentation/features/supplies/utils/despesa_icone.h"
#include "presentation/features/supplies/utils/supplies_helpers.h"

#include <QHash>

namespace vk {

namespace despesa_rows_detail {

// The category register by id, read once for a whole list: the first category of an id wins
// and a blank name names none, as categoriaNomeDespesa reads it.
class CategoriaNomes {
  public:
    explicit CategoriaNomes(const QList<JsonObject>& categorias) {
        m_nomes.reserve(categorias.size());
        // A record without a whole-number id is skipped. A blank name is still stored as "", so it
        // holds the id: with id 3 blank and then id 3 "Luz", the second is ignored and nome()
        // gives no value for 3.
        for (const JsonObject& categoria : categorias)
            if (const std::optional<qint64> id = suppliesWholeNumber(categoria, "id");
                id && !m_nomes.contains(*id))
                m_nomes.insert(*id, suppliesTextOf(categoria, "nome").trimmed());
    }

    // categoriaNomeDespesa for a record read.
    std::optional<QString> nome(const DespesaLida& despesa, const QString& preferido) const {
        // The preferred name wins without a register lookup; only a blank one falls through to the
        // id.
        if (!preferido.trimmed().isEmpty()) return preferido.trimmed();
        if (!despesa.categoriaId) return std::nullopt;
        const auto it = m_nomes.constFind(*despesa.categoriaId);
        if (it == m_nomes.constEnd() || it->isEmpty()) return std::nullopt;
        return *it;
    }

  private:
    QHash<qint64, QString> m_nomes;
};

// The icon of each code and name met, worked out once for a whole list: a year of expenses
// has a few dozen kinds.
class Icones {
  public:
    // The key is the pair, since the same code may come with different names and the name decides
    // when the code doesn't. An empty code is passed on as no code at all.
    QString of(const QString& codigo, const QString& nome) {
        const std::pair<QString, QString> key(codigo, nome);
        const auto it = m_icones.constFind(key);
        if (it != m_icones.constEnd()) return *it;
        const QString icone =
            despesaIconePorCodigo(codigo.isEmpty() ? std::nullopt : std::optional<QString>(codigo), nome);
        m_icones.insert(key, icone);
        return icone;
    }

  private:
    QHash<std::pair<QString, QString>, QString> m_icones;
};

// What one list's rows share: the category register, the icons and the texts made so far.
struct Lista {
    explicit Lista(const QList<JsonObject>& categorias) : categorias(categorias) {}

    // The parts written into one reused buffer, then kept once among the list's texts.
    template <class... Parts>
    QString texto(const Parts&... parts) {
        // resize(0) empties the buffer but keeps its capacity. No part may be a view into the
        // buffer, as its text would be gone before being appended.
        buffer.resize(0);
        (buffer += ... += parts);
        return textos.compartilhado(buffer);
    }

    CategoriaNomes categorias;
    Icones icones;
    SuppliesTextos textos;
    QString buffer;
};

// Fills one row in dependency order: valor before total, categoria and subtipo before the
// subtitle, the icon and the detail lines that reuse them.
DespesaRow rowOf(const DespesaLida& despesa, Lista& lista) {
    DespesaRow row;
    // A static empty item lets the reference below bind to something lasting when the expense has
    // no items, and no item is copied.
    static const DespesaItemLido kSemItem;
    const DespesaItemLido& primeiro = despesa.itens.isEmpty() ? kSemItem : despesa.itens.first();
    row.id = despesa.id;
    lista.buffer.resize(0);
    appendSuppliesMoeda(lista.buffer, despesa.valorTotal);
    row.valor = lista.textos.compartilhado(lista.buffer);
    // The category is looked for in three places: the first item's category name, the register by
    // id, then the name carried by the expense itself.
    std::optional<QString> categoria = lista.categorias.nome(despesa, primeiro.categoriaNome);
    row.categoria = categoria ? *categoria : despesa.categoriaNome;
    row.subtipo = despesa.subcategoriaNome.trimmed();
    row.titulo = nomeExibicaoDespesa(despesa, primeiro.itemNome);
    row.recorrente = despesa.recorrente;

    const QStringView ponto = u" · ";
    QString subtitulo;
    if (!row.categoria.isEmpty() && !row.subtipo.isEmpty())
        subtitulo = lista.texto(row.categoria, ponto, row.subtipo);
    else
        subtitulo = row.categoria.isEmpty() ? row.subtipo : row.categoria;
    // "Veículo" with "Seguro" gives "Veículo · Seguro", and "Recorrente · Veículo · Seguro" when
    // recurring. With neither name a recurring row shows "Recorrente" alone, and any other row
    // keeps subtitulo without a value rather than an empty string.
    if (row.recorrente)
        row.subtitulo = subtitulo.isEmpty() ? QStringLiteral("Recorrente")
                                            : lista.texto(QStringView(u"Recorrente · "), subtitulo);
    else if (!subtitulo.isEmpty())
        row.subtitulo = subtitulo;

    const QString codigo = despesa.subcategoriaIcone.trimmed();
    // The sub-type is the more specific word, so it picks the icon when present; the category
    // stands in otherwise.
    row.icone = lista.icones.of(codigo, row.subtipo.isEmpty() ? row.categoria : row.subtipo);

    row.diaRecorrencia = despesa.diaRecorrencia;
    row.fornecedor = despesa.fornecedor.trimmed();
    row.data = despesa.dataDespesa;
    row.tituloDetalhes =
        row.recorrente ? row.titulo : QStringLiteral("Despesa #") + row.id + QStringLiteral(" — ") + row.data;
    row.linhasDetalhes.reserve(5);
    if (!row.categoria.isEmpty())
        row.linhasDetalhes << lista.texto(QStringView(u"Categoria: "), row.categoria);
    if (!row.subtipo.isEmpty()) row.linhasDetalhes << lista.texto(QStringView(u"Subtipo: "), row.subtipo);
    // The day is shown only for a recurring expense, even if the record carries one, while
    // row.diaRecorrencia keeps it either way.
    if (row.recorrente && row.diaRecorrencia)
        row.linhasDetalhes << lista.texto(QStringView(u"Recorrente: todo dia "),
                                          QString::number(*row.diaRecorrencia));
    if (!row.fornecedor.isEmpty())
        row.linhasDetalhes << lista.texto(QStringView(u"Fornecedor: "), row.fornecedor);
    if (!row.data.isEmpty()) row.linhasDetalhes << lista.texto(QStringView(u"Data: "), row.data);
    row.total = lista.texto(QStringView(u"Total: "), row.valor);

    row.itens.reserve(despesa.itens.size());
    const QStringView traco = u" — ";
    for (const DespesaItemLido& item : despesa.itens) {
        DespesaItemLinha linha;
        // "categoria — item — variação", the parts that are there.
        lista.buffer.resize(0);
        if (!item.categoriaNome.isEmpty()) lista.buffer += item.categoriaNome % traco;
        lista.buffer += item.itemNome;
        if (!item.variacaoDescricao.isEmpty()) lista.buffer += traco % item.variacaoDescricao;
        linha.descricao = lista.textos.compartilhado(lista.buffer);
        // "Qtd: 2 • Unit.: R$ 3,50 • Subtotal: R$ 7,00"
        const double qtd = item.quantidade;
        const double unit = item.valorUnitario;
        lista.buffer.resize(0);
        lista.buffer += u"Qtd: ";
        appendSuppliesQuantidade(lista.buffer, qtd);
        lista.buffer += u" • Unit.: ";
        appendSuppliesMoeda(lista.buffer, unit);
        lista.buffer += u" • Subtotal: ";
        // The subtotal is worked out here from quantity and unit price, while row.total above
        // comes from the expense's own valorTotal; neither is derived from the other.
        appendSuppliesMoeda(lista.buffer, qtd * unit);
        linha.valores = lista.textos.compartilhado(lista.buffer);
        row.itens.append(std::move(linha));
    }
    return row;
}

}  // namespace despesa_rows_detail

DespesaRow buildDespesaRow(const JsonObject& despesa, const QList<JsonObject>& categorias) {
    namespace d = despesa_rows_detail;
    // The whole register is indexed for this one row, so a list should go through
    // buildDespesaRows, which indexes it once.
    d::Lista lista(categorias);
    return d::rowOf(lerDespesa(despesa, &lista.textos), lista);
}

QList<DespesaRow> buildDespesaRows(const QList<JsonObject>& despesas, const QList<JsonObject>& categorias) {
    namespace d = despesa_rows_detail;
    d::Lista lista(categorias);
    QList<DespesaRow> rows;
    rows.reserve(despesas.size());
    for (const JsonObject& despesa : despesas)
        rows.append(d::rowOf(lerDespesa(despesa, &lista.textos), lista));
    return rows;
}

}  // namespace vk
