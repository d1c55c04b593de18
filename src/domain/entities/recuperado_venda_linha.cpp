/*
 * Classifies how a recovered product is sold and derives a cart line's total, request element and
 * stock label from that. Three facts decide: the sale unit, whether the product is resale, and,
 * for recyclable pieces, the unit of the origin material. The line's methods ask the free
 * functions which of quantidade and pesoOrigem applies, so a change to one rule moves price,
 * payload and label together.
 */
#include "domain/entities/recuperado_venda_linha.h"

#include "core/formatting/br_format.h"
#include "core/json/json.h"
#include "domain/entities/material_unit_catalog.h"

namespace vk {

namespace recuperado_venda_linha_detail {

QString normalized(const QString& text) {
    return text.trimmed().toUpper();
}

}  // namespace recuperado_venda_linha_detail

bool isUnidadePorKg(const QString& unidade) {
    const QString u = recuperado_venda_linha_detail::normalized(unidade);
    // The match is exact after trimming and upper-casing: " kg " counts, but "KGS" does not and
    // would be sold by the piece.
    return u == QLatin1String("KG") || u == QLatin1String("KILO") || u == QLatin1String("QUILO");
}

bool isPorKg(const ProdutoRecuperado& produto) {
    return isUnidadePorKg(produto.unidadeMedida);
}

bool isPorLitro(const ProdutoRecuperado& produto) {
    const QString u = recuperado_venda_linha_detail::normalized(produto.unidadeMedida);
    return u == QLatin1String("L") || u == QLatin1String("LT") || u == QLatin1String("LITRO") ||
           u == QLatin1String("LITROS");
}

bool isPorMedidaContinua(const ProdutoRecuperado& produto) {
    return isPorKg(produto) || isPorLitro(produto);
}

bool vendaUnidadeOrigemPorContagem(const ProdutoRecuperado& produto) {
    // Resale and continuous products leave here first, and vendaUnidadeOrigemPorPeso repeats the
    // same test. Without it there, its negation would report them as pieces from a weighed origin.
    if (produto.isRevenda() || isPorMedidaContinua(produto)) return false;
    return MaterialUnitCatalog::isCountBasedUnit(produto.materialOrigemUnidade.value_or(QString()));
}

bool vendaUnidadeOrigemPorPeso(const ProdutoRecuperado& produto) {
    if (produto.isRevenda() || isPorMedidaContinua(produto)) return false;
    return !vendaUnidadeOrigemPorContagem(produto);
}

QString rotuloPrecoUnitario(const ProdutoRecuperado& produto) {
    // The unit is tested before the kind, so a resale product sold by kg reads "Preço por kg", not
    // "Preço por unidade".
    if (isPorKg(produto)) return QStringLiteral("Preço por kg");
    if (isPorLitro(produto)) return QStringLiteral("Preço por litro");
    if (produto.isRevenda()) return QStringLiteral("Preço por unidade");
    return QStringLiteral("Preço por peça");
}

QString rotuloUnidadeVenda(const ProdutoRecuperado& produto) {
    if (isPorKg(produto)) return QStringLiteral("kg");
    if (isPorLitro(produto)) return QStringLiteral("L");
    return QStringLiteral("un.");
}

double RecuperadoVendaLinha::total() const {
    // At a price of 4, a product sold by kg with pesoOrigem 2.5 gives 10; one sold by the piece
    // with quantidade 3 gives 12, whatever its pesoOrigem.
    return precoUnitario * (isPorMedidaContinua(produto) ? pesoOrigem : quantidade);
}

JsonObject RecuperadoVendaLinha::toVendaPayload() const {
    const bool continua = isPorMedidaContinua(produto);
    // Uses the same choice as total(), so "quantidade" times "valor" in the request gives the
    // line's total.
    const double vendida = continua ? pesoOrigem : quantidade;
    double origem = 0.0;
    // Two pieces from a weighed origin with pesoOrigem 3.5 send "quantidade" 2 and "peso_origem"
    // 3.5; from a counted origin they send 2 and 2. Resale goods send the sold amount in both.
    if (produto.isRevenda())
        origem = vendida;
    else
        origem = vendaUnidadeOrigemPorContagem(produto) ? quantidade : pesoOrigem;
    Json item = Json::object();
    item["produto_recuperado_id"] = produto.id;
    item["quantidade"] = vendida;
    item["peso_origem"] = origem;
    item["valor"] = precoUnitario;
    item["unitPrice"] = precoUnitario;
    return JsonObject(std::move(item));
}

QString RecuperadoVendaLinha::labelAbateEstoque() const {
    if (produto.isRevenda()) {
        if (isPorMedidaContinua(produto))
            return fmt::quantity(pesoOrigem, rotuloUnidadeVenda(produto)) +
                   QStringLiteral(" (estoque revenda)");
        return fmt::compactNumber(quantidade) + QStringLiteral(" un. (estoque revenda)");
    }
    // Resale has already returned, so this separates counted recyclable pieces from lines measured
    // by pesoOrigem.
    if (vendaUnidadeOrigemPorContagem(produto))
        return fmt::compactNumber(quantidade) + QStringLiteral(" peça(s)");
    return fmt::quantity(pesoOrigem, u"kg");
}

}  // namespace vk
