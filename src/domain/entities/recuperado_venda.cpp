/*
 * Reads recorded sales and their items from the server's JSON. The two readers differ in
 * strictness: an item falls back to defaults field by field, while a sale is refused as a whole
 * when its row or its item list has the wrong shape. The sale checks each element before handing
 * it to the item reader, so an item made of nothing but defaults because it was no object cannot
 * enter a sale.
 */
#include "domain/entities/recuperado_venda.h"

#include "core/json/json_readers.h"
#include "domain/entities/produto_recuperado.h"

namespace vk {

namespace recuperado_venda_detail {

std::optional<QString> optionalText(const Json& row, std::initializer_list<const char*> keys) {
    const Json* value = json::firstPresent(row, keys);
    if (!value) return std::nullopt;
    return json::textForm(*value);
}

double real(const Json& row, std::initializer_list<const char*> keys) {
    const Json* value = json::firstPresent(row, keys);
    if (!value) return 0.0;
    // A number and a numeric text take the same path here, so 2.5 and "2.5" both give 2.5. The
    // result does not tell an unread amount from a real 0.
    return recuperado_numbers::decimalPoint(json::textForm(*value)).value_or(0.0);
}

}  // namespace recuperado_venda_detail

RecuperadoVendaItem RecuperadoVendaItem::fromJson(const JsonObject& map) {
    namespace d = recuperado_venda_detail;
    const Json& row = map.json();
    RecuperadoVendaItem item;
    if (!row.is_object()) return item;
    // value_or replaces the default the struct already holds, so the placeholder is spelled again
    // here; changing it in the header alone would not affect rows that lack the name.
    item.produtoNome = d::optionalText(row, {"produtoNome", "produto_nome"}).value_or(QStringLiteral("-"));
    item.produtoDescricao = d::optionalText(row, {"produtoDescricao", "produto_descricao"});
    item.quantidade = d::real(row, {"quantidade"});
    item.unidadeMedida =
        d::optionalText(row, {"unidadeMedida", "unidade_medida"}).value_or(QStringLiteral("UN"));
    item.pesoOrigem = d::real(row, {"pesoOrigem", "peso_origem"});
    item.materialOrigemNome = d::optionalText(row, {"materialOrigemNome", "material_origem_nome"});
    item.precoUnitario = d::real(row, {"precoUnitario", "preco_unitario"});
    item.valorTotal = d::real(row, {"valorTotal", "valor_total"});
    return item;
}

std::optional<RecuperadoVenda> RecuperadoVenda::fromJson(const JsonObject& map) {
    namespace d = recuperado_venda_detail;
    const Json& row = map.json();
    // None, unlike the item's defaults, lets the caller tell an unreadable sale from one with
    // empty fields.
    if (!row.is_object()) return std::nullopt;
    RecuperadoVenda venda;
    if (const Json* id = json::firstPresent(row, {"id"}))
        venda.id = recuperado_numbers::wholeNumber(json::textForm(*id)).value_or(0);
    venda.nomeCliente = d::optionalText(row, {"nomeCliente", "nome_cliente"}).value_or(QStringLiteral("—"));
    venda.total = d::real(row, {"total"});
    venda.usuarioLogin = d::optionalText(row, {"usuarioLogin", "usuario_login"});
    venda.criadoEm = d::optionalText(row, {"criadoEm", "criado_em"});
    const auto cancelada = row.find("cancelada");
    // A sale without the member counts as not cancelled; the end test must come first, since an
    // end iterator cannot be dereferenced.
    venda.cancelada = cancelada != row.end() && json::isTrue(*cancelada);
    if (const Json* itens = json::firstPresent(row, {"itens"})) {
        if (!itens->is_array()) return std::nullopt;
        for (const Json& element : *itens) {
            // One bad element drops the items already appended too: a list of one object and the
            // number 5 gives none, not a sale with one item.
            if (!element.is_object()) return std::nullopt;
            venda.itens.append(RecuperadoVendaItem::fromJson(JsonObject(element)));
        }
    }
    return venda;
}

}  // namespace vk
