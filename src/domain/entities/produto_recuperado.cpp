/*
 * Builds a ProdutoRecuperado from a JSON row whose members may be spelled in snake_case or
 * camelCase. Small readers take a list of keys, use the first one present and give none when
 * nothing reads; fromJson then adds the defaults. Numbers held as text go through wholeNumber and
 * decimalPoint, which the recorded-sale reader also uses, so a change to them affects both. A
 * field that does not read leaves the others untouched.
 */
#include "domain/entities/produto_recuperado.h"

#include "core/json/json_readers.h"

#include <cmath>
#include <limits>

namespace vk {

namespace recuperado_numbers {

std::optional<qint64> wholeNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    bool ok = false;
    // Base 10 is fixed, so "010" is 10 and "0x1F" does not read. A text beyond the 64-bit range
    // clears ok and gives none, not a cut-off number.
    const qint64 value = trimmed.toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<double> decimalPoint(const QString& text) {
    return json::readPointDecimal(text);
}

}  // namespace recuperado_numbers

namespace produto_recuperado_detail {

std::optional<QString> optionalText(const Json& row, std::initializer_list<const char*> keys) {
    const Json* value = json::firstPresent(row, keys);
    if (!value) return std::nullopt;
    return json::textForm(*value);
}

// A number as a real; any other value read from its text with a decimal point.
std::optional<double> optionalReal(const Json& row, std::initializer_list<const char*> keys) {
    const Json* value = json::firstPresent(row, keys);
    if (!value) return std::nullopt;
    if (value->is_number()) {
        const double number = value->get<double>();
        // With this test a price or weight that is set is a finite number, whether it came as a
        // number or, through decimalPoint, as text.
        if (!std::isfinite(number)) return std::nullopt;
        return number;
    }
    return recuperado_numbers::decimalPoint(json::textForm(*value));
}

// An integer as it is; any other value from its text, kept only from 1 up.
std::optional<qint64> materialOrigemId(const Json& row) {
    const Json* value = json::firstPresent(row, {"material_origem_id", "materialOrigemId"});
    if (!value) return std::nullopt;
    if (value->is_number_integer()) {
        // An unsigned value also counts as an integer here, so the range is checked before the
        // signed read: 9223372036854775808 would come out negative and gives none instead.
        if (value->is_number_unsigned() &&
            value->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value->get<qint64>();
    }
    const std::optional<qint64> parsed = recuperado_numbers::wholeNumber(json::textForm(*value));
    if (!parsed || *parsed < 1) return std::nullopt;
    return parsed;
}

// Either spelling holding the boolean true wins; otherwise the first present one, as text,
// must be "true" in any case (1 or "sim" do not count).
bool exigirCliente(const Json& row) {
    // Both spellings are searched before the text fallback, so false under "exigir_cliente" does
    // not hide true under "exigirCliente".
    for (const char* key : {"exigir_cliente", "exigirCliente"}) {
        const auto it = row.find(key);
        if (it != row.end() && it->is_boolean() && it->get<bool>()) return true;
    }
    const Json* value = json::firstPresent(row, {"exigir_cliente", "exigirCliente"});
    return value && json::textForm(*value).toLower() == QLatin1String("true");
}

bool ativo(const Json& row) {
    const Json* value = json::firstPresent(row, {"ativo"});
    // The default is the reverse of exigirCliente: a product is active unless the row says false,
    // as a boolean or as text in any case, so a row without the member stays active.
    if (!value) return true;
    if (value->is_boolean()) return value->get<bool>();
    return json::textForm(*value).toLower() != QLatin1String("false");
}

}  // namespace produto_recuperado_detail

ProdutoRecuperado ProdutoRecuperado::fromJson(const JsonObject& map) {
    namespace d = produto_recuperado_detail;
    const Json& row = map.json();
    ProdutoRecuperado p;
    if (!row.is_object()) return p;
    // Going through the text makes 15 and "15" both give 15; "abc" gives 0, the same as a missing
    // id.
    if (const Json* id = json::firstPresent(row, {"id"}))
        p.id = recuperado_numbers::wholeNumber(json::textForm(*id)).value_or(0);
    p.nome = d::optionalText(row, {"nome", "name"}).value_or(QString());
    p.codigo = d::optionalText(row, {"codigo"});
    p.descricao = d::optionalText(row, {"descricao"});
    p.materialOrigemId = d::materialOrigemId(row);
    p.materialOrigemNome = d::optionalText(row, {"material_origem_nome", "materialOrigemNome"});
    p.materialOrigemUnidade = d::optionalText(row, {"material_origem_unidade", "materialOrigemUnidade"});
    p.unidadeMedida =
        d::optionalText(row, {"unidade_medida", "unidadeMedida"}).value_or(QStringLiteral("UN"));
    // These three stay none when they do not read, which keeps an unknown price apart from a price
    // of 0; estoqueProprio below falls back to 0.
    p.precoSugerido = d::optionalReal(row, {"preco_sugerido", "precoSugerido"});
    p.precoCompra = d::optionalReal(row, {"preco_compra", "precoCompra"});
    p.pesoPadrao = d::optionalReal(row, {"peso_padrao", "pesoPadrao"});
    p.tipoEstoque =
        d::optionalText(row, {"tipo_estoque", "tipoEstoque"}).value_or(QStringLiteral("RECICLAVEL"));
    p.estoqueProprio = d::optionalReal(row, {"estoque_proprio", "estoqueProprio"}).value_or(0.0);
    p.exigirCliente = d::exigirCliente(row);
    p.ativo = d::ativo(row);
    // The order of the keys is the preference: thumbnail, then content, then the plain image
    // address. A row with both "imagem_thumb_url" and "imagem_url" keeps the thumbnail.
    p.imagemUrl = d::optionalText(row, {"imagem_thumb_url", "imagemThumbUrl", "imagem_content_url",
                                        "imagemContentUrl", "imagem_url", "imagemUrl", "imageUrl"});
    return p;
}

bool ProdutoRecuperado::isRevenda() const {
    // Only a copy is normalised, so " revenda " counts as resale while tipoEstoque keeps its text
    // as read.
    return tipoEstoque.trimmed().toUpper() == QLatin1String("REVENDA");
}

}  // namespace vk
