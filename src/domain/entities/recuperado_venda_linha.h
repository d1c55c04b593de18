#pragma once

#include "core/json/json_object.h"
#include "domain/entities/produto_recuperado.h"

#include <QString>

namespace vk {

// How a recovered product is sold and what leaves stock. Every rule reads its field trimmed and
// upper-cased.

// Whether a unit text stands for kilograms: "KG", "KILO" or "QUILO" in any case and spacing.
bool isUnidadePorKg(const QString& unidade);
// The product's sale unit is kilograms.
bool isPorKg(const ProdutoRecuperado& produto);
// The sale unit is litres: "L", "LT", "LITRO" or "LITROS".
bool isPorLitro(const ProdutoRecuperado& produto);
// Sold by kg or litre; every other unit is sold by the piece or unit.
bool isPorMedidaContinua(const ProdutoRecuperado& produto);
// A recyclable product sold by the piece whose origin material is counted (its sales take
// pieces from the origin stock). A missing origin unit counts as weighed.
bool vendaUnidadeOrigemPorContagem(const ProdutoRecuperado& produto);
// A recyclable product sold by the piece whose origin material is weighed (its sales take kg
// from the origin stock). Such a product is exactly one of the two.
bool vendaUnidadeOrigemPorPeso(const ProdutoRecuperado& produto);
// "Preço por kg", "Preço por litro", "Preço por unidade" (resale) or "Preço por peça".
QString rotuloPrecoUnitario(const ProdutoRecuperado& produto);
// "kg", "L" or "un.".
QString rotuloUnidadeVenda(const ProdutoRecuperado& produto);

// One line of the store's sale cart.
struct RecuperadoVendaLinha {
    QString id;                 // "linha-" and the cart's counter
    ProdutoRecuperado produto;  // as it was when the line was added
    // What the customer buys, in the product's sale unit (pieces, units, kg or litres).
    double quantidade = 0.0;
    // What leaves stock: the same as quantidade for a product sold by kg or litre and for every
    // resale product; the pieces for a piece from a counted origin; the kg taken from a weighed
    // origin for a piece from a weighed origin.
    double pesoOrigem = 0.0;
    double precoUnitario = 0.0;  // per sale unit

    // The money value: price by pesoOrigem when sold by kg or litre, else by quantidade.
    double total() const;
    // One element of the sale request's "itens": "produto_recuperado_id", "quantidade",
    // "peso_origem", "valor" and "unitPrice", in this order.
    JsonObject toVendaPayload() const;
    // What the line takes out of stock, with a decimal point ("3.500 kg", "2 peça(s)",
    // "3 un. (estoque revenda)").
    QString labelAbateEstoque() const;

    bool operator==(const RecuperadoVendaLinha&) const = default;
};

}  // namespace vk
