#pragma once

#include "domain/entities/produto_recuperado.h"
#include "domain/entities/recuperado_venda_linha.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What the add-item dialog asks for one product and what it makes of the typed amounts: the
// fields by product kind, the stock the line will take, the checks and the cart line. Values in
// and out only, so every rule is tested without a screen.

// The two amount fields of the dialog.
enum class RecuperadoCampo { quantidade, peso };

struct RecuperadoCampoQuantidade {
    RecuperadoCampo campo = RecuperadoCampo::quantidade;
    QString label;
    QString hint;
    bool operator==(const RecuperadoCampoQuantidade&) const = default;
};

// The three texts as typed.
struct RecuperadoItemEntrada {
    QString quantidade;
    QString peso;
    QString preco;
    bool operator==(const RecuperadoItemEntrada&) const = default;
};

// The check's outcome: the line, or the message that keeps the dialog open.
struct RecuperadoItemConfirmacao {
    std::optional<RecuperadoVendaLinha> linha;
    QString erro;
};

namespace recuperado_item {

// A typed number (num::readTyped: "1.234,5" is 1234.5); nothing for blank, letters or any
// other text that reads as no number.
std::optional<double> parse(const QString& text);

// The texts the dialog opens with.
RecuperadoItemEntrada valoresIniciais(const ProdutoRecuperado& produto);
// The amount fields for the product's kind, in order (the first one takes the focus).
QList<RecuperadoCampoQuantidade> camposQuantidade(const ProdutoRecuperado& produto);

double quantidade(const RecuperadoItemEntrada& entrada);
double pesoPorPeca(const RecuperadoItemEntrada& entrada);
double totalPreview(const ProdutoRecuperado& produto, const RecuperadoItemEntrada& entrada);
// What the line takes out of stock, in the unit of that stock.
double descontoEstoque(const ProdutoRecuperado& produto, const RecuperadoItemEntrada& entrada);
// The stock preview; nothing when there is nothing to say (the card is then hidden).
std::optional<QString> resumoEstoque(const ProdutoRecuperado& produto, const RecuperadoItemEntrada& entrada);

// The note of a resale product ("Revenda por kg — estoque próprio"); empty for a recyclable one.
QString notaRevenda(const ProdutoRecuperado& produto);
// "Preço por kg: R$ 4,00".
QString linhaPreco(const ProdutoRecuperado& produto);
// "Estoque de origem: Cobre (KG)"; empty for a resale product or one without an origin name.
QString linhaEstoqueOrigem(const ProdutoRecuperado& produto);
// "3 un. × R$ 10,00" under the total of a piece or unit product; empty otherwise.
QString detalheTotal(const ProdutoRecuperado& produto, const RecuperadoItemEntrada& entrada);

// The checks of "Adicionar" in order; the line carries `id` (the sale tab renumbers it).
RecuperadoItemConfirmacao confirmar(const ProdutoRecuperado& produto, const RecuperadoItemEntrada& entrada,
                                    const QString& id);
// The resale half of confirmar, with the price already read.
RecuperadoItemConfirmacao confirmarRevenda(const ProdutoRecuperado& produto,
                                           const RecuperadoItemEntrada& entrada, double preco,
                                           const QString& id);

}  // namespace recuperado_item

}  // namespace vk
