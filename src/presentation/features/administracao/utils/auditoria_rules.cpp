/*
 * Turns audit log entries, held as loosely shaped JSON, into Portuguese labels, one-line summaries
 * and detail rows. The public functions unwrap a JsonObject and pass its Json to the helpers in
 * auditoria_rules_detail, where absent, null or wrongly typed members are reduced to a null
 * pointer or an empty object. Values then go through the money, quantity, date or plain text
 * helpers, where one that does not parse is usually shown as its raw text. linhasDe assembles the
 * detail rows and resumoItem the one-line form, both from the same members. Nothing is kept
 * between calls except constant tables.
 */
#include "presentation/features/administracao/utils/auditoria_rules.h"

#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <initializer_list>
#include <utility>

namespace vk::auditoria {

namespace auditoria_rules_detail {

// Present: the key exists and its value is not null.
const Json* membro(const Json& objeto, const char* key) {
    if (!objeto.is_object()) return nullptr;
    const auto it = objeto.find(key);
    if (it == objeto.end() || it->is_null()) return nullptr;
    // Points into objeto, so the result is valid only while that document lives and is not
    // modified.
    return &*it;
}

// The order of the keys is their priority, and a null counts as absent: with material, nome,
// descricao, an item {"material": null, "nome": "Cobre"} yields "Cobre".
const Json* primeiroPresente(const Json& objeto, std::initializer_list<const char*> keys) {
    for (const char* key : keys)
        if (const Json* v = membro(objeto, key)) return v;
    return nullptr;
}

// The key is there, even with a null value.
bool temChave(const Json& objeto, const char* key) {
    return objeto.is_object() && objeto.contains(key);
}

// The plain text form: a text as it is, any other value in its JSON form (12, 12.0, true).
QString texto(const Json* valor) {
    return valor ? json::textForm(*valor) : QString();
}

// Returns a reference in every case. Missing and non-object values share one static empty object,
// in which lookups simply find nothing, so callers can chain membro without testing each level.
const Json& mapaDe(const Json* valor) {
    static const Json vazio = Json::object();
    return valor && valor->is_object() ? *valor : vazio;
}

// An object or text stored under the key is treated like a missing list.
const Json* listaDe(const Json& objeto, const char* key) {
    const Json* v = membro(objeto, key);
    return v && v->is_array() ? v : nullptr;
}

// A number as it is; a text in the server's pt_BR or plain form.
std::optional<double> numeroDe(const Json* valor) {
    if (!valor) return std::nullopt;
    return json::readNumber(*valor);
}

// A text that does not read as a number is shown as it stands, so unexpected data stays visible. A
// null pointer gives an empty text.
QString valorMonetario(const Json* valor) {
    if (const std::optional<double> d = numeroDe(valor)) return fmt::money(*d);
    return texto(valor);
}

QString quantidade(double d) {
    return fmt::compactNumber(d, 3);
}

QString valorQuantidade(const Json* valor) {
    if (const std::optional<double> d = numeroDe(valor)) return quantidade(*d);
    return texto(valor);
}

// ISO 8601, a blank allowed in place of the "T"; without a zone the time is local.
std::optional<QDateTime> lerDataHora(const QString& t) {
    QString iso = t;
    // Index 10 is the place right after yyyy-MM-dd: "2024-05-06 14:30:00" becomes
    // "2024-05-06T14:30:00". The size test keeps at(10) within range for a bare date.
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' ')) iso[10] = QLatin1Char('T');
    const QDateTime dt = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (!dt.isValid()) return std::nullopt;
    // Times with a zone or offset are moved to this computer's zone before being shown: 12:00 UTC
    // reads 09:00 at UTC-3.
    return dt.timeSpec() == Qt::LocalTime ? dt : dt.toLocalTime();
}

// "-" stands for an absent value, whereas a text that is no date is returned as received.
QString dataHora(const Json* valor) {
    if (!valor) return QStringLiteral("-");
    const QString t = texto(valor);
    const std::optional<QDateTime> dt = lerDataHora(t);
    return dt ? dt->toString(QStringLiteral("dd/MM/yyyy HH:mm")) : t;
}

QString somenteData(const Json* valor) {
    if (!valor) return QStringLiteral("-");
    const QString t = texto(valor);
    const std::optional<QDateTime> dt = lerDataHora(t);
    return dt ? dt->toString(QStringLiteral("dd/MM/yyyy")) : t;
}

// Unlike somenteData, an unreadable text gives "-" and not the raw text. fatosDetalhe relies on
// this: it shows the raw text once, as the date, and leaves the hour out.
QString somenteHora(const Json* valor) {
    if (!valor) return QStringLiteral("-");
    const std::optional<QDateTime> dt = lerDataHora(texto(valor));
    return dt ? dt->toString(QStringLiteral("HH:mm")) : QStringLiteral("-");
}

QString tipoPedido(const Json* valor) {
    const QString t = texto(valor).toUpper();
    // The letter may stand anywhere and the V is tested first, so "v" and "VENDA" are both sales.
    // "SALE" has no V and needs its own comparison.
    if (t.contains(QLatin1Char('V')) || t == QLatin1String("SALE")) return QStringLiteral("Venda");
    if (t.contains(QLatin1Char('C')) || t == QLatin1String("PURCHASE")) return QStringLiteral("Compra");
    return {};
}

QString eventoJson(const Json& item) {
    const Json& novos = mapaDe(membro(item, "dadosNovos"));
    const Json& antigos = mapaDe(membro(item, "dadosAntigos"));
    // The new data is asked first; the old data serves entries whose dadosNovos is missing or has
    // no event.
    const Json* evento = membro(novos, "evento");
    if (!evento) evento = membro(antigos, "evento");
    return texto(evento).trimmed();
}

QString autor(const Json& item, const QString& semNome) {
    const QString nome = texto(membro(item, "usuarioNome"));
    // Trimming serves only the blank test; a real name is returned as it was received.
    return nome.trimmed().isEmpty() ? semNome : nome;
}

// Covers creation and edit only. linhasDe adds exclusao_pedido to its own condition, while
// resumoItem does not.
bool eventoDePedido(const QString& evento) {
    return evento == QLatin1String("edicao_pedido") || evento == QLatin1String("criacao_pedido");
}

QString campoValor(const QString& chave, const Json* valor) {
    if (!valor) return QStringLiteral("-");
    // Matches part of the key and runs before the type tests, so "valor_venda" and "subtotal" are
    // both formatted as money, also when the value arrives as text.
    for (const char* dinheiro : {"valor", "total", "preco", "price"})
        if (chave.contains(QLatin1String(dinheiro))) return valorMonetario(valor);
    if (valor->is_boolean()) return valor->get<bool>() ? QStringLiteral("Sim") : QStringLiteral("Não");
    if (valor->is_object() || valor->is_array()) return QStringLiteral("vários itens ou detalhes internos");
    const QString t = texto(valor).trimmed();
    // Catches JSON that was stored as a text, which the type test above cannot see. The first
    // character decides; the text is not parsed.
    if (t.startsWith(QLatin1Char('{')) || t.startsWith(QLatin1Char('[')))
        return QStringLiteral("detalhes internos do sistema");
    const QString maiusculo = t.toUpper();
    // The blank after each verb is part of the match: "update pedidos set ..." is replaced by the
    // phrase, while "Updated" or a lone "UPDATE" passes through as text.
    for (const char* comando : {"UPDATE ", "INSERT ", "DELETE "})
        if (maiusculo.startsWith(QLatin1String(comando)))
            return QStringLiteral("alteração registrada no banco de dados");
    return t;
}

QString nomeItem(const Json& item) {
    return texto(primeiroPresente(item, {"material", "nome", "descricao"})).trimmed();
}

// Gives one line per named item, its parts joined by " · ", and leaves out a part whose key is
// absent. Items without a name are dropped, so a list made only of those gives an empty text, on
// which linhasDe switches to mudancaItens.
QString itensAmigaveis(const Json* itens) {
    QStringList linhas;
    if (!itens || !itens->is_array()) return {};
    for (const Json& elemento : *itens) {
        // An element that is not an object becomes the empty one, has no name and is skipped just
        // below.
        const Json& item = mapaDe(&elemento);
        const QString nome = nomeItem(item);
        if (nome.isEmpty()) continue;
        QStringList partes{nome};
        if (const Json* q = primeiroPresente(item, {"quantidade", "qty", "peso"}))
            partes << valorQuantidade(q);
        if (const Json* preco = primeiroPresente(item, {"valor", "preco", "unitPrice"}))
            partes << valorMonetario(preco) + QStringLiteral("/un");
        if (const Json* total = primeiroPresente(item, {"total", "valor_total"}))
            partes << valorMonetario(total);
        linhas << partes.join(QStringLiteral(" · "));
    }
    return linhas.join(QLatin1Char('\n'));
}

double qtdDe(const Json& item) {
    const Json* q = primeiroPresente(item, {"quantidade", "qty", "peso"});
    // A missing or unreadable quantity counts as 0, so the item still enters the sums under its
    // name.
    return numeroDe(q).value_or(0.0);
}

// Quantities summed per name, names in the order first met.
using SomaPorNome = QList<std::pair<QString, double>>;

// Repeated names are merged by exact comparison: Cobre 10, Ferro 5, Cobre 2 give Cobre 12, Ferro
// 5. The linear search over a list is what keeps the order of first appearance, on which the line
// order in mudancaItens depends.
SomaPorNome somarPorNome(const Json* itens) {
    SomaPorNome somas;
    if (!itens || !itens->is_array()) return somas;
    for (const Json& elemento : *itens) {
        const Json& item = mapaDe(&elemento);
        const QString nome = nomeItem(item);
        if (nome.isEmpty()) continue;
        bool achou = false;
        for (auto& [n, soma] : somas)
            if (n == nome) {
                soma += qtdDe(item);
                achou = true;
                break;
            }
        if (!achou) somas.append({nome, qtdDe(item)});
    }
    return somas;
}

std::optional<double> somaDe(const SomaPorNome& somas, const QString& nome) {
    for (const auto& [n, soma] : somas)
        if (n == nome) return soma;
    return std::nullopt;
}

// Absent and non-array values count as 0, so callers need no null test of their own.
qsizetype tamanho(const Json* lista) {
    return lista && lista->is_array() ? static_cast<qsizetype>(lista->size()) : 0;
}

// Compares sums per name and not rows, so one row of 10 split into 4 and 6 is no change. Names of
// the old list come first, then those found only in the new one: Cobre 10, Ferro 5 against Cobre
// 12, Zinco 3 reports Cobre changed, Ferro removed and Zinco added, in that order.
QString mudancaItens(const Json* antigos, const Json* novos) {
    const SomaPorNome velhas = somarPorNome(antigos);
    const SomaPorNome novas = somarPorNome(novos);
    QStringList nomes;
    for (const auto& [nome, soma] : velhas) nomes << nome;
    for (const auto& [nome, soma] : novas)
        if (!nomes.contains(nome)) nomes << nome;
    QStringList linhas;
    for (const QString& nome : nomes) {
        // A name missing on one side becomes 0, which is what the added and removed cases below
        // look for. A name present with quantity 0 therefore reads the same as a missing one.
        const double a = somaDe(velhas, nome).value_or(0.0);
        const double b = somaDe(novas, nome).value_or(0.0);
        // Sums of doubles carry rounding, as in 0.1 + 0.2 against 0.3, so a difference below
        // 0.0001 is no change.
        if (std::fabs(a - b) >= 0.0001) {
            if (a == 0 && b > 0)
                linhas << nome + QStringLiteral(" adicionado (") + quantidade(b) + QLatin1Char(')');
            else if (b == 0 && a > 0)
                linhas << nome + QStringLiteral(" removido");
            else
                linhas << nome + QStringLiteral(": ") + quantidade(a) + QStringLiteral(" → ") + quantidade(b);
        } else if (tamanho(antigos) == 0 && b > 0) {
            linhas << nome + QStringLiteral(" · ") + quantidade(b);
        }
    }
    if (!linhas.isEmpty()) return linhas.join(QLatin1Char('\n'));
    // With no line to show, the result is a row count, from the new list if it has rows and
    // otherwise from the old. Unnamed rows count here although the sums skip them, and two empty
    // lists give an empty text.
    const qsizetype count = tamanho(novos) > 0 ? tamanho(novos) : tamanho(antigos);
    if (count == 1) return QStringLiteral("1 material no pedido");
    if (count >= 2) return QString::number(count) + QStringLiteral(" materiais no pedido");
    return {};
}

// Keys never shown as changed fields: identifiers, the order's own rows and raw payloads.
bool chaveIgnorada(const QString& chave) {
    static const QStringList ignoradas = {
        QStringLiteral("evento"),        QStringLiteral("orderNumber"),   QStringLiteral("order_number"),
        QStringLiteral("numero_pedido"), QStringLiteral("itens"),         QStringLiteral("total"),
        QStringLiteral("tipo"),          QStringLiteral("data_hora"),     QStringLiteral("dataHora"),
        QStringLiteral("is_permuta"),    QStringLiteral("itemCount"),     QStringLiteral("item_count"),
        QStringLiteral("qtd_itens"),     QStringLiteral("cliente_id"),    QStringLiteral("pedido_id"),
        QStringLiteral("material_id"),   QStringLiteral("usuario_id"),    QStringLiteral("id"),
        QStringLiteral("material"),      QStringLiteral("nome_material"), QStringLiteral("quantidade"),
        QStringLiteral("saldo"),         QStringLiteral("qtd"),           QStringLiteral("origem"),
        QStringLiteral("payload"),       QStringLiteral("raw"),           QStringLiteral("sql"),
        QStringLiteral("query")};
    // The match is exact and case-sensitive, which is why spellings such as orderNumber and
    // order_number are both listed.
    return ignoradas.contains(chave);
}

// "De {old} para {new}" when both are there and differ, else the new one; empty otherwise.
QString deParaOuNovo(const Json* antigo, const Json* novo, const std::function<QString(const Json*)>& forma) {
    if (antigo && novo && texto(antigo) != texto(novo))
        return QStringLiteral("De ") + forma(antigo) + QStringLiteral(" para ") + forma(novo);
    if (novo) return forma(novo);
    // An old value alone also ends here. A caller that wants it shown has to handle that itself,
    // as linhasDe does for the order total.
    return {};
}

// Collects the detail rows in the order they are added and drops those without content, so
// linhasDe can pass on a formatted value without testing it first.
class Linhas {
  public:
    // A value that says nothing (blank or "-") adds no row.
    void add(const QString& rotulo, const QString& valor) {
        const QString t = valor.trimmed();
        if (t.isEmpty() || t == QLatin1String("-")) return;
        // The trimmed copy served only the test; the value is stored as given.
        m_linhas.append({rotulo, valor});
    }
    const QList<LinhaDetalhe>& linhas() const { return m_linhas; }

  private:
    QList<LinhaDetalhe> m_linhas;
};

// Builds the rows in a fixed order: total and kind, items, material, quantity, reason, changed
// fields, then a few record fields. antigos and novos may be the shared empty object, so each
// block must cope with finding nothing. The last two blocks share mostradas, which keeps a key
// handled in camposAlterados from being handled again as a record field.
QList<LinhaDetalhe> linhasDe(const Json& item) {
    const Json& antigos = mapaDe(membro(item, "dadosAntigos"));
    const Json& novos = mapaDe(membro(item, "dadosNovos"));
    const QString evento = eventoJson(item);
    Linhas linhas;

    // Order totals and kind.
    if (eventoDePedido(evento) || evento == QLatin1String("exclusao_pedido") || temChave(antigos, "total") ||
        temChave(novos, "total")) {
        const Json* o = membro(antigos, "total");
        const Json* n = membro(novos, "total");
        QString total = deParaOuNovo(o, n, valorMonetario);
        // deParaOuNovo gives nothing when only the old total exists, as when an entry has no new
        // data; the old amount is shown then.
        if (total.isEmpty() && o) total = valorMonetario(o);
        linhas.add(QStringLiteral("Valor total"), total);
        const Json* tipo = membro(novos, "tipo");
        if (!tipo) tipo = membro(antigos, "tipo");
        const QString rotulo = tipoPedido(tipo);
        if (!rotulo.isEmpty()) linhas.add(QStringLiteral("Tipo do pedido"), rotulo);
    }

    // Order items.
    const Json* itensAntigos = listaDe(antigos, "itens");
    const Json* itensNovos = listaDe(novos, "itens");
    if (tamanho(itensAntigos) > 0 || tamanho(itensNovos) > 0) {
        // The new list is preferred, and the old one is shown when the new one has no rows.
        const QString lista = itensAmigaveis(tamanho(itensNovos) > 0 ? itensNovos : itensAntigos);
        if (!lista.isEmpty()) {
            linhas.add(QStringLiteral("Materiais do pedido"), lista);
        } else {
            // Reached when no row of the chosen list has a name. The text then comes from names in
            // the other list or from the row count: two unnamed rows on each side give "2
            // materiais no pedido".
            const QString resumo = mudancaItens(itensAntigos, itensNovos);
            if (!resumo.isEmpty()) linhas.add(QStringLiteral("Materiais / itens"), resumo);
        }
    }

    // Material.
    const Json* material = membro(novos, "material");
    if (!material) material = membro(antigos, "material");
    if (!material) material = membro(novos, "nome_material");
    if (!material) material = membro(antigos, "nome_material");
    if (material) {
        const QString nome = texto(material).trimmed();
        if (!nome.isEmpty()) linhas.add(QStringLiteral("Material"), nome);
    }

    // Quantity or stock balance.
    const Json* qo = primeiroPresente(antigos, {"quantidade", "saldo", "qtd"});
    const Json* qn = primeiroPresente(novos, {"quantidade", "saldo", "qtd"});
    // The before-and-after form needs both values and a difference in their text. An unchanged or
    // new-only quantity gets a row only if a material was found above, and an old quantity alone
    // gets none.
    if (qo && qn && texto(qo) != texto(qn))
        linhas.add(QStringLiteral("Quantidade"), QStringLiteral("Anterior: ") + valorQuantidade(qo) +
                                                     QStringLiteral("  →  Nova: ") + valorQuantidade(qn));
    else if (qn && material)
        linhas.add(QStringLiteral("Quantidade"), valorQuantidade(qn));

    // Reason.
    const QString motivo = texto(membro(item, "motivo")).trimmed();
    if (!motivo.isEmpty()) linhas.add(QStringLiteral("Motivo"), motivo);

    // Changed fields, in the server's order.
    QStringList mostradas = {QStringLiteral("total"),    QStringLiteral("tipo"),
                             QStringLiteral("itens"),    QStringLiteral("itemCount"),
                             QStringLiteral("material"), QStringLiteral("quantidade")};
    if (const Json* campos = membro(item, "camposAlterados"); campos && campos->is_object()) {
        for (auto it = campos->begin(); it != campos->end(); ++it) {
            const QString chave = toQString(it.key());
            if (chaveIgnorada(chave) || mostradas.contains(chave)) continue;
            // An empty label is how rotuloCampo says that a key is not meant for display.
            const QString rotulo = rotuloCampo(chave);
            if (rotulo.isEmpty()) continue;
            const Json* valor = it->is_null() ? nullptr : &*it;
            const Json* antigo = nullptr;
            const Json* novo = valor;
            // A plain value counts as the new one, while an object is read as a pair: "status"
            // with {"antigo": "aberto", "novo": "pago"} gives "De aberto para pago". An object
            // with neither member leaves both pointers null, and add then drops the empty text.
            if (valor && valor->is_object()) {
                antigo = membro(*valor, "antigo");
                novo = membro(*valor, "novo");
            }
            linhas.add(rotulo,
                       deParaOuNovo(antigo, novo, [&chave](const Json* v) { return campoValor(chave, v); }));
            // Recorded even when add dropped the row, so the loop below does not take up this key
            // again.
            mostradas << chave;
        }
    }

    // Record fields that changed and were not listed above.
    for (const char* key : {"status_pagamento", "status", "cliente_nome", "nome_cliente", "usuario"}) {
        const QString chave = QString::fromLatin1(key);
        if (mostradas.contains(chave)) continue;
        const Json* o = membro(antigos, key);
        const Json* n = membro(novos, key);
        if (!o && !n) continue;
        // Equal values show the new one alone. An old value without a new one gives an empty text,
        // which add discards.
        linhas.add(rotuloCampo(chave),
                   deParaOuNovo(o, n, [&chave](const Json* v) { return campoValor(chave, v); }));
    }

    // Ensures that the result holds at least one row, even for an entry with nothing to show.
    if (linhas.linhas().isEmpty())
        linhas.add(QStringLiteral("Resumo"),
                   QStringLiteral("Operação registrada no sistema. Não há mais detalhes simplificados para "
                                  "este evento."));
    return linhas.linhas();
}

// A wrapped JSON null becomes a null pointer, so the helpers treat it like an absent member.
const Json* valorDe(const JsonObject& valor) {
    const Json& j = valor.json();
    return j.is_null() ? nullptr : &j;
}

}  // namespace auditoria_rules_detail

namespace ard = auditoria_rules_detail;

// The first option has an empty value, which the filter reads as every area. The other labels come
// from rotuloArea, so the menu and the entries use the same words.
QList<OpcaoFiltro> opcoesArea() {
    QList<OpcaoFiltro> opcoes{{QString(), QStringLiteral("Todas")}};
    for (const char* tabela : {"pedidos", "clientes", "conta_corrente_clientes", "materiais",
                               "precos_materiais", "tabelas_precos", "pagamentos", "pag_vendas"}) {
        const QString valor = QString::fromLatin1(tabela);
        opcoes.append({valor, rotuloArea(valor)});
    }
    return opcoes;
}

// The codes and labels repeat those of rotuloTipo and have to be changed together with them.
QList<OpcaoFiltro> opcoesTipo() {
    return {{QString(), QStringLiteral("Todos")},
            {QStringLiteral("INSERT"), QStringLiteral("Criado")},
            {QStringLiteral("UPDATE"), QStringLiteral("Alterado")},
            {QStringLiteral("DELETE"), QStringLiteral("Excluído")}};
}

// Ignores case and answers "Registro" for a table it does not know. fatosDetalhe compares the
// result with "Pedido", so a change to that label must be made there too.
QString rotuloArea(const QString& tabela) {
    const QString t = tabela.toLower();
    if (t == QLatin1String("pedidos") || t == QLatin1String("itens_pedido")) return QStringLiteral("Pedido");
    if (t == QLatin1String("clientes")) return QStringLiteral("Cliente");
    if (t == QLatin1String("conta_corrente_clientes")) return QStringLiteral("Extrato do cliente");
    if (t == QLatin1String("materiais")) return QStringLiteral("Material");
    if (t == QLatin1String("precos_materiais")) return QStringLiteral("Preço de material");
    if (t == QLatin1String("tabelas_precos")) return QStringLiteral("Tabela de preços");
    if (t == QLatin1String("pagamentos")) return QStringLiteral("Pagamento");
    if (t == QLatin1String("pag_vendas")) return QStringLiteral("Pagamento de venda");
    if (t == QLatin1String("recuperados_vendas")) return QStringLiteral("Produto recuperado");
    if (t == QLatin1String("ponto_registros")) return QStringLiteral("Ponto");
    return QStringLiteral("Registro");
}

QString rotuloTipo(const QString& acao) {
    const QString a = acao.toUpper();
    if (a == QLatin1String("INSERT")) return QStringLiteral("Criado");
    if (a == QLatin1String("UPDATE")) return QStringLiteral("Alterado");
    if (a == QLatin1String("DELETE")) return QStringLiteral("Excluído");
    return QStringLiteral("Atualizado");
}

// Tests the same codes as rotuloTipo: green, orange and red, with blue-grey for anything else,
// including an empty code.
QColor corTipo(const QString& acao) {
    const QString a = acao.toUpper();
    if (a == QLatin1String("INSERT")) return QColor(0x38, 0x8E, 0x3C);
    if (a == QLatin1String("UPDATE")) return QColor(0xEF, 0x6C, 0x00);
    if (a == QLatin1String("DELETE")) return QColor(0xD3, 0x2F, 0x2F);
    return QColor(0x60, 0x7D, 0x8B);
}

// nullopt means absent or null; a text that exists but is empty comes back as an empty string.
std::optional<QString> textoDe(const JsonObject& item, const char* key) {
    const Json* v = ard::membro(item.json(), key);
    if (!v) return std::nullopt;
    return ard::texto(v);
}

QString eventoDe(const JsonObject& item) {
    return ard::eventoJson(item.json());
}

QString tituloItem(const JsonObject& item) {
    const Json& j = item.json();
    const QString titulo = ard::texto(ard::membro(j, "titulo")).trimmed();
    // A title sent by the server wins over any text composed here.
    if (!titulo.isEmpty()) return titulo;
    const Json* registro = ard::membro(j, "registroId");
    const QString n = registro ? ard::texto(registro) : QStringLiteral("-");
    const QString evento = ard::eventoJson(j);
    if (evento == QLatin1String("edicao_pedido")) return QStringLiteral("Pedido %1 foi alterado").arg(n);
    if (evento == QLatin1String("criacao_pedido")) return QStringLiteral("Pedido %1 foi criado").arg(n);
    if (evento == QLatin1String("exclusao_pedido")) return QStringLiteral("Pedido %1 foi excluído").arg(n);
    if (evento == QLatin1String("revisao_caixa_compra"))
        return QStringLiteral("Compra do pedido %1 revisada no caixa").arg(n);
    if (evento == QLatin1String("marcar_permuta_extrato"))
        return QStringLiteral("Venda %1 marcada como permuta").arg(n);
    if (evento == QLatin1String("ajuste_estoque_material"))
        return QStringLiteral("Estoque do material ajustado");
    if (evento == QLatin1String("exclusao_material")) return QStringLiteral("Material excluído");
    // Events without a sentence of their own are described by area, number and kind: table
    // "clientes", record 7 and "UPDATE" give "Cliente 7 — Alterado".
    return rotuloArea(ard::texto(ard::membro(j, "tabela"))) + QLatin1Char(' ') + n + QStringLiteral(" — ") +
           rotuloTipo(ard::texto(ard::membro(j, "acao")));
}

QString formatarDataHora(const JsonObject& valor) {
    return ard::dataHora(ard::valorDe(valor));
}

QString dataLista(const JsonObject& item) {
    return ard::dataHora(ard::membro(item.json(), "dataHora"));
}

QString resumoItem(const JsonObject& item) {
    const Json& j = item.json();
    const QString descricao = ard::texto(ard::membro(j, "descricao")).trimmed();
    // A description from the server replaces the whole composed summary, including date and
    // author.
    if (!descricao.isEmpty()) return descricao;
    QStringList partes;
    // resumoLista cuts this opening off again by looking for " · por ", so the separators and the
    // word must stay in step with its pattern.
    partes << ard::dataHora(ard::membro(j, "dataHora")) + QStringLiteral(" · por ") +
                  ard::autor(j, QStringLiteral("Usuário não informado"));
    const Json& antigos = ard::mapaDe(ard::membro(j, "dadosAntigos"));
    const Json& novos = ard::mapaDe(ard::membro(j, "dadosNovos"));
    if (ard::eventoDePedido(ard::eventoJson(j)) || ard::temChave(antigos, "total") ||
        ard::temChave(novos, "total")) {
        const Json* o = ard::membro(antigos, "total");
        const Json* n = ard::membro(novos, "total");
        // Two differing totals show both, otherwise the new one is shown; an old total alone adds
        // no part.
        if (o && n && ard::texto(o) != ard::texto(n))
            partes << QStringLiteral("Total: ") + ard::valorMonetario(o) + QStringLiteral(" → ") +
                          ard::valorMonetario(n);
        else if (n)
            partes << QStringLiteral("Total: ") + ard::valorMonetario(n);
    }
    const QString motivo = ard::texto(ard::membro(j, "motivo")).trimmed();
    if (!motivo.isEmpty()) partes << QStringLiteral("Motivo: ") + motivo;
    return partes.join(QStringLiteral(" · "));
}

QString resumoLista(const JsonObject& item) {
    // Removes the date and author from the front: "06/05/2024 14:30 · por Caixa · Motivo: erro"
    // leaves "Motivo: erro". [^·] keeps each piece from running past its separator, and the last
    // group is optional because a summary may end with the author, which leaves an empty text. The
    // pattern is static so that it is compiled once and not for each row.
    static const QRegularExpression autorInicial(QStringLiteral("^[^·]*·\\s*por\\s+[^·]+(·\\s*)?"),
                                                 QRegularExpression::CaseInsensitiveOption);
    QString resumo = resumoItem(item);
    const QRegularExpressionMatch m = autorInicial.match(resumo);
    if (m.hasMatch()) resumo.remove(m.capturedStart(), m.capturedLength());
    return resumo.trimmed();
}

QString autorLista(const JsonObject& item) {
    return QStringLiteral("Por ") + ard::autor(item.json(), QStringLiteral("usuário não informado"));
}

QString textoIndisponivelPadrao() {
    return QStringLiteral(
        "O histórico de alterações ainda não está disponível nesta conta. Fale com o suporte Varkendal_.");
}

// Replaces messages that name server internals with wording for the user. The account words are
// tested first, so "API: tenant inválido" gives the text about availability and not the one about
// the connection. A message that matches neither group is returned unchanged.
QString mensagemAmigavelApi(const QString& mensagem) {
    const QString m = mensagem.toLower();
    for (const char* conta : {"audit_log", "tenant", "codigo_cliente", "tabela"})
        if (m.contains(QLatin1String(conta))) return textoIndisponivelPadrao();
    // The stem "conex" matches both "conexão" and "conexões".
    if (m.contains(QLatin1String("api")) || m.contains(QLatin1String("conex")))
        return QStringLiteral(
            "Não foi possível consultar o histórico agora. Verifique a conexão e tente novamente.");
    return mensagem;
}

QString contagemAlteracoes(int total) {
    // Only 1 is singular; 0 takes the plural, "0 alterações encontradas".
    if (total == 1) return QStringLiteral("1 alteração encontrada");
    return QString::number(total) + QStringLiteral(" alterações encontradas");
}

// The first four facts are present for any entry, each with a fallback text. The record number is
// added only when there is one.
QList<LinhaDetalhe> fatosDetalhe(const JsonObject& item) {
    const Json& j = item.json();
    QList<LinhaDetalhe> fatos;
    fatos.append({QStringLiteral("O que aconteceu"), rotuloTipo(ard::texto(ard::membro(j, "acao")))});
    const QString quem = ard::texto(ard::membro(j, "usuarioNome")).trimmed();
    fatos.append({QStringLiteral("Quem fez"), quem.isEmpty() ? QStringLiteral("Não informado") : quem});
    const Json* quando = ard::membro(j, "dataHora");
    QString texto = ard::somenteData(quando);
    const QString hora = ard::somenteHora(quando);
    // "-" means that there is no readable time, and the date text then stands alone; otherwise the
    // result reads like "06/05/2024 às 14:30".
    if (hora != QLatin1String("-")) texto += QStringLiteral(" às ") + hora;
    fatos.append({QStringLiteral("Quando"), texto});
    const QString area = rotuloArea(ard::texto(ard::membro(j, "tabela")));
    fatos.append({QStringLiteral("Onde"),
                  area == QLatin1String("Pedido") ? QStringLiteral("Pedidos (compra e venda)") : area});
    if (const Json* registro = ard::membro(j, "registroId")) {
        const QString numero = ard::texto(registro);
        if (!numero.isEmpty() && numero != QLatin1String("-"))
            fatos.append({QStringLiteral("Número do registro"), numero});
    }
    return fatos;
}

QList<LinhaDetalhe> linhasDetalheAmigavel(const JsonObject& item) {
    return ard::linhasDe(item.json());
}

QString listaItensAmigavel(const JsonObject& itens) {
    return ard::itensAmigaveis(ard::valorDe(itens));
}

QString resumoMudancaItens(const JsonObject& antigos, const JsonObject& novos) {
    return ard::mudancaItens(ard::valorDe(antigos), ard::valorDe(novos));
}

// An empty result means that the field is to be hidden. Known keys take their label from the
// table, and any other key must look like a plain lower-case word to be shown.
QString rotuloCampo(const QString& chave) {
    struct Rotulo {
        std::initializer_list<const char*> chaves;
        const char* rotulo;
    };
    static const Rotulo tabela[] = {
        {{"cliente_id", "clienteId"}, ""},
        {{"cliente_nome", "nome_cliente", "clientName"}, "Cliente"},
        {{"usuario_nome", "usuario", "usuarioNome"}, "Usuário"},
        {{"quantidade", "qty", "qtd"}, "Quantidade"},
        {{"material", "nome_material"}, "Material"},
        {{"status", "status_anterior", "status_novo", "status_pagamento"}, "Situação"},
        {{"valor_venda"}, "Valor de venda"},
        {{"valor", "preco"}, "Preço"},
        {{"total"}, "Valor total"},
        {{"motivo"}, "Motivo"},
        {{"itemCount", "item_count", "qtd_itens"}, ""},
    };
    // The first match returns at once, even with an empty label, so a key listed with "" is hidden
    // without reaching the general rules.
    for (const Rotulo& r : tabela)
        for (const char* c : r.chaves)
            if (chave == QLatin1String(c)) return QString::fromUtf8(r.rotulo);
    // Keys in a technical form get no label: "data_entrega" for its underscore, "pedidoId" for its
    // ending and "uf" for its length.
    if (chave.contains(QLatin1Char('_')) || chave.endsWith(QLatin1String("id"), Qt::CaseInsensitive) ||
        chave.size() <= 2)
        return {};
    // An unaccented capital anywhere hides the key, as in "dataEntrega".
    for (const QChar c : chave)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) return {};
    // Accented capitals are accepted here although A to Z were refused above. One digit or
    // punctuation mark, as in "campo1", is enough to reject the whole key.
    static const QString acentos = QStringLiteral("çÇáéíóúÁÉÍÓÚãõÃÕâêôÂÊÔ ");
    for (const QChar c : chave) {
        const bool letra = (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
        if (!letra && !acentos.contains(c)) return {};
    }
    // Only the first letter changes: "observação" becomes "Observação".
    return chave.left(1).toUpper() + chave.mid(1);
}

QString formatarCampoValor(const QString& chave, const JsonObject& valor) {
    return ard::campoValor(chave, ard::valorDe(valor));
}

// Shares valorMonetario with the detail rows, so an amount reads the same in both places.
QString formatarValor(const JsonObject& valor) {
    return ard::valorMonetario(ard::valorDe(valor));
}

QString formatarQuantidade(const JsonObject& valor) {
    return ard::valorQuantidade(ard::valorDe(valor));
}

// Empty when the value is neither a sale nor a purchase, so a caller can leave the label out.
QString rotuloTipoPedido(const JsonObject& valor) {
    return ard::tipoPedido(ard::valorDe(valor));
}

QString formatarSomenteData(const JsonObject& valor) {
    return ard::somenteData(ard::valorDe(valor));
}

// Gives "-" for an unreadable text as well as for a null, unlike formatarSomenteData.
QString formatarSomenteHora(const JsonObject& valor) {
    return ard::somenteHora(ard::valorDe(valor));
}

}  // namespace vk::auditoria
