#pragma once

#include "core/json/json_object.h"

#include <QString>

#include <optional>

namespace vk {

// A product of the recovered-products store, as the server lists it (or as a saved cart line
// keeps it). Two kinds: a piece recovered from scrap ("RECICLAVEL"), whose sale takes pieces or
// weight from the stock of an origin material of the catalogue, and goods bought for resale
// ("REVENDA"), with a stock of their own. A plain value; how it is sold is decided by the unit
// rules in domain/entities/recuperado_venda_linha.h.
struct ProdutoRecuperado {
    qint64 id = 0;  // 0 when missing
    QString nome;
    std::optional<QString> codigo;
    std::optional<QString> descricao;
    // The catalogue material whose stock a sale of a recyclable product takes from.
    std::optional<qint64> materialOrigemId;
    std::optional<QString> materialOrigemNome;
    std::optional<QString> materialOrigemUnidade;  // code or label, as stored
    QString unidadeMedida = QStringLiteral("UN");  // the product's own sale unit
    std::optional<double> precoSugerido;           // per sale unit
    std::optional<double> precoCompra;
    std::optional<double> pesoPadrao;  // kg of one piece
    QString tipoEstoque = QStringLiteral("RECICLAVEL");
    double estoqueProprio = 0.0;
    bool exigirCliente = false;
    bool ativo = true;
    std::optional<QString> imagemUrl;

    // Reads a server row or the product block of a saved cart line; never fails: every field
    // that does not read keeps its default.
    static ProdutoRecuperado fromJson(const JsonObject& map);

    // The stock kind, trimmed and upper-cased, is "REVENDA"; anything else is recyclable.
    bool isRevenda() const;

    bool operator==(const ProdutoRecuperado&) const = default;
};

// The store's number readings of outside values (a server row, a saved cart). Stricter than
// the shared pt_BR readers on purpose: the server writes plain numbers, so a text is read only
// as a whole number or with a decimal point, and anything else is left unread.
namespace recuperado_numbers {
// A trimmed text holding a whole decimal number with an optional sign ("5", " -2 "); nothing
// for "5.0", letters or blank.
std::optional<qint64> wholeNumber(const QString& text);
// A trimmed text holding a finite number written with a decimal point ("2.5", "3", "1e3");
// nothing for "2,5", letters, blank or a number that is not finite.
std::optional<double> decimalPoint(const QString& text);
}  // namespace recuperado_numbers

}  // namespace vk
