/*
 * Reads recorded productions into value structs and derives their labels, dates and profit
 * comparison. ProducaoResumo::fromMap takes the record and its "source" object, and hands each
 * target and each additional cost to the fromMap of its own struct. Figures pass through asDouble,
 * so an unreadable one counts as 0 and the divisions test their divisor first. The profit methods
 * work from the stored fields at each call and build on one another.
 */
#include "presentation/features/inventory/data/production_history.h"

#include "core/formatting/br_format.h"
#include "core/json/json_object.h"
#include "core/time/api_date_time.h"
#include "presentation/features/inventory/data/inventory_audit.h"
#include "presentation/features/inventory/data/inventory_trace_origin.h"

namespace vk {

namespace production_history_detail {

bool present(const QVariant& value) {
    return value.isValid() && !value.isNull();
}

QString textOf(const QVariant& value) {
    return present(value) ? value.toString() : QString();
}

}  // namespace production_history_detail

SaidaResumo SaidaResumo::fromMap(const JsonObject& map) {
    namespace d = production_history_detail;
    SaidaResumo s;
    const QString name = d::textOf(map.variant({"name", "material_nome"}));
    const QString code = d::textOf(map.variant("code"));
    s.rotulo = name.isEmpty() ? code : name + QStringLiteral(" (") + code + QLatin1Char(')');
    s.nome = name.isEmpty() ? code : name;
    s.quantidade = ProducaoResumo::asDouble(map.variant({"quantity", "quantidade"}));
    const double medio = ProducaoResumo::asDouble(map.variant("valor_medio_resultante"));
    // An average sent above 0 wins. Otherwise the apportioned cost is spread over the output: 500
    // over 200 kg gives 2.5 per kg. With no quantity the field stays 0 instead of dividing by
    // zero.
    if (medio > 0)
        s.custoMedio = medio;
    else if (s.quantidade > 0)
        s.custoMedio = ProducaoResumo::asDouble(map.variant("custo_rateado")) / s.quantidade;
    s.precoVenda = ProducaoResumo::asDouble(map.variant({"preco_venda", "salePrice"}));
    return s;
}

CustoResumo CustoResumo::fromMap(const JsonObject& map) {
    namespace d = production_history_detail;
    CustoResumo c;
    c.tipo = d::textOf(map.variant("tipo"));
    c.descricao = d::textOf(map.variant("descricao"));
    c.valor = ProducaoResumo::asDouble(map.variant("valor"));
    return c;
}

QString CustoResumo::rotulo() const {
    return descricao.isEmpty() ? tipo : tipo + QStringLiteral(" — ") + descricao;
}

qint64 ProducaoResumo::asInt(const QVariant& value) {
    return inventory_audit::toInt(value);
}

double ProducaoResumo::asDouble(const QVariant& value) {
    // Shares the trace's parser, so a change to parseNumeric moves the figures of this history, of
    // the trace and of the count PDF together.
    return parseNumeric(value);
}

QString ProducaoResumo::pickOperador(const JsonObject& record) {
    // The order is the priority: the first key with a usable value ends the search, so a name
    // placed later is not looked at.
    static const char* const keys[] = {"operador_nome", "operadorNome", "nome_completo", "nomeCompleto",
                                       "display_name",  "nome",         "usuario",       "usuario_login",
                                       "operador",      "user",         "username"};
    for (const char* key : keys) {
        const QString value = production_history_detail::textOf(record.variant(key)).trimmed();
        if (value.isEmpty() || value.compare(QStringLiteral("null"), Qt::CaseInsensitive) == 0) continue;
        // qstrcmp compares the characters; == on two const char* would compare addresses.
        if (qstrcmp(key, "nome") == 0) {
            const QString sobrenome =
                production_history_detail::textOf(record.variant("sobrenome")).trimmed();
            if (!sobrenome.isEmpty()) return value + QLatin1Char(' ') + sobrenome;
        }
        return value;
    }
    return {};
}

ProducaoResumo ProducaoResumo::fromMap(const JsonObject& record) {
    namespace d = production_history_detail;
    ProducaoResumo p;
    p.id = asInt(record.variant({"producao_id", "id", "processo_id"}));
    const QVariant tipo = record.variant({"tipo_producao", "tipo"});
    // Assigned when a value came, so that the struct's default "DESMANCHE" survives an absent
    // type. An empty text does replace it, and tipoLabel still reads "Desmanche" then.
    if (d::present(tipo)) p.tipo = tipo.toString();
    p.operador = pickOperador(record);
    p.dataBruta = d::textOf(record.variant({"data_processo", "data_fim", "data_inicio"}));
    // The raw text stays beside the parsed date because dataTexto shows it when parsing fails.
    if (!p.dataBruta.isEmpty()) p.data = parseIsoDateTime(p.dataBruta.trimmed());
    p.descricao = d::textOf(record.variant({"descricao", "observacao"})).trimmed();

    // A source that is not an object reads as an empty one: every value absent.
    const JsonObject source = record.object("source");
    const QString name = d::textOf(source.variant("name"));
    const QString code = d::textOf(source.variant("code"));
    // The "name (code)" form needs both parts; with one missing the other stands alone, without
    // empty brackets.
    if (!name.isEmpty() && !code.isEmpty())
        p.materialOrigem = name + QStringLiteral(" (") + code + QLatin1Char(')');
    else
        p.materialOrigem = name.isEmpty() ? code : name;
    p.quantidadeOrigem = asDouble(source.variant("quantity"));
    p.precoVendaOrigem = asDouble(source.variant({"preco_venda", "salePrice"}));
    const QVariant insumos = record.variant("custo_total_insumos");
    // The choice goes by presence, not by value: a total sent as 0 is kept, and the source's own
    // total is read when the record's is absent or null.
    p.custoInsumos = asDouble(d::present(insumos) ? insumos : source.variant("custo_total_producao"));
    // Has to follow custoInsumos and quantidadeOrigem, since the fallback divides one by the
    // other: 900 for 300 kg gives 3 per kg.
    const double unitario = asDouble(source.variant("custo_unitario"));
    if (unitario > 0)
        p.custoUnitario = unitario;
    else if (p.quantidadeOrigem > 0)
        p.custoUnitario = p.custoInsumos / p.quantidadeOrigem;
    p.custoAdicionais = asDouble(record.variant("custo_total_adicionais"));
    p.valorRecuperadoPerda = asDouble(record.variant("valor_recuperado_perda"));
    p.custoProducaoLiquido = asDouble(record.variant("custo_producao_liquido"));
    p.qtdPerda = asDouble(record.variant("qtd_perda"));
    p.destinoPerda = d::textOf(record.variant("destino_perda"));
    for (const JsonObject& target : record.list("targets")) p.saidas.append(SaidaResumo::fromMap(target));
    for (const JsonObject& cost : record.list("custos_adicionais"))
        p.custos.append(CustoResumo::fromMap(cost));
    return p;
}

bool ProducaoResumo::isPrensa() const {
    // Matches anywhere in the text and in any case, so "prensagem" is a press too. Whatever does
    // not match, an unknown type included, is labelled a dismantling.
    return tipo.toUpper().contains(QStringLiteral("PRENSA"));
}

QString ProducaoResumo::tipoLabel() const {
    return isPrensa() ? QStringLiteral("Prensa") : QStringLiteral("Desmanche");
}

QString ProducaoResumo::dataTexto() const {
    // No shift to local time is made here, unlike the start time in
    // InventoryCountSession::subtitle.
    if (data) return fmt::ptBr().toString(*data, QStringLiteral("dd/MM/yyyy HH:mm"));
    if (!dataBruta.isEmpty()) return dataBruta;
    return QStringLiteral("—");
}

QString ProducaoResumo::materialResumo() const {
    QStringList names;
    for (const SaidaResumo& s : saidas) names.append(s.nome);
    const QString joined = names.join(QStringLiteral(", "));
    // Outputs with blank names can also leave joined empty, so the dash depends on the texts and
    // the arrow below on there being outputs.
    if (joined.isEmpty() && materialOrigem.isEmpty()) return QStringLiteral("—");
    if (!saidas.isEmpty()) return materialOrigem + QStringLiteral(" → ") + joined;
    return materialOrigem;
}

double ProducaoResumo::receitaComProducao() const {
    double total = 0.0;
    // Outputs of 100 kg at 5 and 50 kg at 8 bring 500 + 400 = 900.
    for (const SaidaResumo& s : saidas) total += s.quantidade * s.precoVenda;
    return total;
}

double ProducaoResumo::lucroComProducao() const {
    // The net cost is the server's figure as sent; it is not rebuilt from the input, additional
    // and recovered amounts.
    return receitaComProducao() - custoProducaoLiquido;
}

double ProducaoResumo::lucroSemProduzir() const {
    // What the source would have earned sold as it was: 200 kg at 4, less 600 of input cost, gives
    // 200.
    return quantidadeOrigem * precoVendaOrigem - custoInsumos;
}

double ProducaoResumo::ganhoProducao() const {
    // Profit with production less profit without it. A revenue of 900 and a net cost of 650 give
    // 250; against 200 for selling the source as it was, the gain is 50. Below 0, producing earned
    // less.
    return receitaComProducao() - custoProducaoLiquido - lucroSemProduzir();
}

namespace production_history {

QColor tipoColor(bool prensa) {
    return prensa ? QColor(0xFF1976D2u) : QColor(0xFF9C27B0u);
}

QColor corLucro(double value, const QColor& errorColor) {
    return value >= 0 ? QColor(0xFF388E3Cu) : errorColor;
}

QString kg(double value) {
    return fmt::number(value, 2) + QStringLiteral(" kg");
}

}  // namespace production_history

}  // namespace vk
