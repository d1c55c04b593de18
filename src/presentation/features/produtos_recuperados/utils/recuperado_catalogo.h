#pragma once

#include "core/json/json_object.h"
#include "domain/entities/produto_recuperado.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What the product form holds while it is open: texts as typed, the kind and how it is sold.
struct RecuperadoProdutoFormValores {
    QString nome;
    QString descricao;
    QString precoSugerido;
    QString precoCompra;
    QString estoqueInicial;
    QString pesoPadrao;
    QString unidade = QStringLiteral("UN");
    bool vendidoPorUnidades = true;
    bool revenda = false;
    bool exigirCliente = false;
    bool ativo = true;
    std::optional<qint64> materialOrigemId;
    std::optional<QString> materialOrigemNome;
    std::optional<QString> imagemUrl;
    QString codigo;  // as shown, without the "(gerado ao salvar)" suffix
};

// The form's fields a refusal points at.
enum class RecuperadoFormCampo { nome, materialOrigem, precoCompra, preco, estoqueInicial, pesoPadrao };

// Why the form may not be saved yet, and the field to send the operator back to.
struct RecuperadoFormRecusa {
    QString mensagem;
    RecuperadoFormCampo campo;
};

namespace recuperado_catalogo {

// "Preço não definido" without a price above 0; else the money text, with "/kg" when sold by kg.
QString formatPrecoCatalogoRecuperado(const ProdutoRecuperado& produto);
// The next product code: the largest whole code loaded (below 1 counts as 0) plus one, padded to
// three digits ("001", "008", "1000").
QString previewProximoCodigo(const QList<ProdutoRecuperado>& produtos);
// "KG"/"KILO"/"QUILO" give "KG"; "L"/"LT"/"LITRO"/"LITROS" give "L"; anything else "UN".
QString normalizarUnidade(const std::optional<QString>& unidade);
// A typed decimal (num::readTyped); nothing when it does not read.
std::optional<double> lerDecimal(const QString& text);
// The form's starting values for a new product (no edit) or for the product being edited.
RecuperadoProdutoFormValores valoresIniciais(const std::optional<ProdutoRecuperado>& edit,
                                             const QList<ProdutoRecuperado>& produtos);
// The first failed check, or nothing when the form may be saved: the name, the origin of a
// recyclable product, the purchase price of a resale product, then every other number the request
// sends, which is left empty (sent as the Part's empty meaning) or read by num::readTyped; a text
// that does not read ("R$ 12,50", "1,5 kg", "12 un") is refused, never sent as null or 0.
std::optional<RecuperadoFormRecusa> recusa(const RecuperadoProdutoFormValores& valores);
// The sentence of recusa, or empty when the form may be saved.
QString validar(const RecuperadoProdutoFormValores& valores);
// The upsert request, keys in the server's order; for values recusa lets through (an empty price or
// weight is null, an empty initial stock 0).
JsonObject montarRequest(const RecuperadoProdutoFormValores& valores,
                         const std::optional<ProdutoRecuperado>& edit);
// The caption of the price field for the kind and unit.
QString rotuloPreco(const RecuperadoProdutoFormValores& valores);
QString rotuloEstoqueInicial(const RecuperadoProdutoFormValores& valores);
// "Revenda • Ativo • Est.: 5" / "Cobre • Inativo".
QString linhaStatus(const ProdutoRecuperado& produto);
// The stock entry's check: quantity above 0 and price at least 0.
bool entradaValida(const QString& quantidade, const QString& preco);

}  // namespace recuperado_catalogo

}  // namespace vk
