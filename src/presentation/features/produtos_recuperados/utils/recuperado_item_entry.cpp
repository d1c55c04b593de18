/*
 * Turns what the operator types for one product into field captions, live previews and finally a
 * sale line. The product picks one of several ways of selling: by a continuous measure, resale by
 * unit, pieces from stock counted in pieces, or pieces from weighed stock with a registered or a
 * typed weight. The functions that show fields, preview the stock deduction and confirm must all
 * choose the same way, so a new case has to be added to each of them. The texts are parsed again
 * on every call and no state is kept between calls.
 */
#include "presentation/features/produtos_recuperados/utils/recuperado_item_entry.h"

#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"

#include <utility>

namespace vk::recuperado_item {

// Shared by every function here that reads the entry, so preview and confirmation read a typed
// number alike. The callers choose what an unreadable text means: 0 for amounts and previews, -1
// for the price being confirmed.
std::optional<double> parse(const QString& text) {
    return num::readTyped(text);
}

// A measured product starts at 1 in peso. For pieces peso starts blank, so that the weight of a
// piece is typed and not assumed. A missing or zero suggested price also gives a blank field.
RecuperadoItemEntrada valoresIniciais(const ProdutoRecuperado& produto) {
    RecuperadoItemEntrada entrada;
    entrada.quantidade = QStringLiteral("1");
    entrada.peso = isPorMedidaContinua(produto) ? QStringLiteral("1") : QString();
    const double preco = produto.precoSugerido.value_or(0.0);
    entrada.preco = preco > 0 ? num::editableMoney(preco) : QString();
    return entrada;
}

// The peso field has two meanings: the whole amount sold when the product goes by a continuous
// measure, and the weight of one piece otherwise. The captions spell this out. Resale is tested
// first because it draws on its own stock and never needs an origin or a weight per piece.
QList<RecuperadoCampoQuantidade> camposQuantidade(const ProdutoRecuperado& produto) {
    using C = RecuperadoCampo;
    const QString unidade = rotuloUnidadeVenda(produto);
    if (produto.isRevenda()) {
        if (isPorMedidaContinua(produto))
            return {{C::peso, QStringLiteral("Quantidade (") + unidade + QStringLiteral(")"),
                     QStringLiteral("Venda e estoque em ") + unidade +
                         QStringLiteral(" — não informe unidades")}};
        return {{C::quantidade, QStringLiteral("Quantidade (unidades)"),
                 QStringLiteral("Informe quantas unidades está vendendo (estoque próprio de revenda)")}};
    }
    if (isPorMedidaContinua(produto))
        return {{C::peso, QStringLiteral("Quantidade (") + unidade + QStringLiteral(")"),
                 QStringLiteral("O valor da venda é calculado pela medida informada")}};
    if (vendaUnidadeOrigemPorContagem(produto))
        return {{C::quantidade, QStringLiteral("Quantidade (peças)"),
                 QStringLiteral("O estoque de origem é em peças — não informe peso em kg")}};
    const double pesoPadrao = produto.pesoPadrao.value_or(0.0);
    // With a registered weight only the count is asked for; descontoEstoque and confirmar then use
    // the registered value and ignore entrada.peso.
    if (pesoPadrao > 0)
        return {{C::quantidade, QStringLiteral("Quantidade (peças)"),
                 QStringLiteral("Peso padrão: ") + fmt::quantity(pesoPadrao, u"kg") +
                     QStringLiteral(" por peça (cadastro do produto)")}};
    return {
        {C::quantidade, QStringLiteral("Quantidade (peças)"), QStringLiteral("Quantas peças está vendendo")},
        {C::peso, QStringLiteral("Peso médio de cada peça (kg)"),
         QStringLiteral("Não é a quantidade de peças — informe o peso em kg de UMA peça")}};
}

// Unreadable text counts as 0, which the "<= 0" checks of the callers treat as not filled in.
double quantidade(const RecuperadoItemEntrada& entrada) {
    return parse(entrada.quantidade).value_or(0.0);
}

// Despite the name, this is the whole measured amount when the product is sold by a continuous
// measure.
double pesoPorPeca(const RecuperadoItemEntrada& entrada) {
    return parse(entrada.peso).value_or(0.0);
}

// The weight of a piece never changes the price: 3 pieces at 10 are 30 whatever they weigh, while
// 2.5 kg at 8 per kg are 20.
double totalPreview(const ProdutoRecuperado& produto, const RecuperadoItemEntrada& entrada) {
    const double preco = parse(entrada.preco).value_or(0.0);
    return preco * (isPorMedidaContinua(produto) ? pesoPorPeca(entrada) : quantidade(entrada));
}

// The amount that leaves the stock, in the stock's own unit. Four pieces take 4 from resale or
// piece-counted stock, 10 kg with a registered weight of 2.5 kg, and 6 kg with a typed weight of
// 1.5 kg.
double descontoEstoque(const ProdutoRecuperado& produto, const RecuperadoItemEntrada& entrada) {
    if (isPorMedidaContinua(produto)) return pesoPorPeca(entrada);
    if (produto.isRevenda() || vendaUnidadeOrigemPorContagem(produto)) return quantidade(entrada);
    const double pesoPadrao = produto.pesoPadrao.value_or(0.0);
    if (pesoPadrao > 0) return quantidade(entrada) * pesoPadrao;
    return quantidade(entrada) * pesoPorPeca(entrada);
}

// Gives nothing until the entry is complete enough to deduct something, so no sentence with a zero
// appears while the operator is typing.
std::optional<QString> resumoEstoque(const ProdutoRecuperado& produto, const RecuperadoItemEntrada& entrada) {
    const double desconto = descontoEstoque(produto, entrada);
    const double qtd = quantidade(entrada);
    const double peso = pesoPorPeca(entrada);
    // Keeps the sentences readable when the product names no origin material.
    const QString origem = produto.materialOrigemNome.value_or(QString()).isEmpty()
                               ? QStringLiteral("origem")
                               : *produto.materialOrigemNome;
    if (produto.isRevenda()) {
        if (desconto <= 0) return std::nullopt;
        if (isPorMedidaContinua(produto))
            return QStringLiteral("Descontará ") + fmt::quantity(desconto, rotuloUnidadeVenda(produto)) +
                   QStringLiteral(" do estoque de revenda (disponível: ") +
                   fmt::compactNumber(produto.estoqueProprio) + QStringLiteral(").");
        return QStringLiteral("Descontará ") + fmt::compactNumber(desconto) +
               QStringLiteral(" unidade(s) do estoque de revenda (disponível: ") +
               fmt::number(produto.estoqueProprio, 0) + QStringLiteral(").");
    }
    if (isPorMedidaContinua(produto)) {
        if (peso <= 0) return std::nullopt;
        return QStringLiteral("Descontará ") + fmt::quantity(peso, rotuloUnidadeVenda(produto)) +
               QStringLiteral(" do estoque de ") + origem + QLatin1Char('.');
    }
    // The measured case has returned above, so from here on the count is required.
    if (qtd <= 0) return std::nullopt;
    if (vendaUnidadeOrigemPorContagem(produto))
        return QStringLiteral("Descontará ") + fmt::compactNumber(qtd) +
               QStringLiteral(" peça(s) do estoque de ") + origem + QLatin1Char('.');
    // Catches a piece from weighed stock whose weight has not been typed yet: the count is there
    // but the product is 0.
    if (desconto <= 0) return std::nullopt;
    const double pesoPadrao = produto.pesoPadrao.value_or(0.0);
    if (pesoPadrao > 0)
        return QStringLiteral("Descontará ") + fmt::quantity(desconto, u"kg") +
               QStringLiteral(" do estoque (") + fmt::compactNumber(qtd) + QStringLiteral(" peça(s) × ") +
               fmt::quantity(pesoPadrao, u"kg") + QStringLiteral(" cadastrado).");
    if (peso > 0)
        return QStringLiteral("Descontará ") + fmt::quantity(desconto, u"kg") +
               QStringLiteral(" do estoque (") + fmt::compactNumber(qtd) + QStringLiteral(" peça(s) × ") +
               fmt::quantity(peso, u"kg") + QStringLiteral(" cada).");
    return std::nullopt;
}

QString notaRevenda(const ProdutoRecuperado& produto) {
    if (!produto.isRevenda()) return {};
    if (isPorMedidaContinua(produto))
        return QStringLiteral("Revenda por ") + rotuloUnidadeVenda(produto) +
               QStringLiteral(" — estoque próprio");
    return QStringLiteral("Revenda por unidade — estoque próprio");
}

QString linhaPreco(const ProdutoRecuperado& produto) {
    return rotuloPrecoUnitario(produto) + QStringLiteral(": ") +
           fmt::money(produto.precoSugerido.value_or(0.0));
}

// Resale has no origin stock, and without a name there is nothing to show; the unit is added in
// brackets only when it is not blank.
QString linhaEstoqueOrigem(const ProdutoRecuperado& produto) {
    if (produto.isRevenda()) return {};
    const QString nome = produto.materialOrigemNome.value_or(QString());
    if (nome.isEmpty()) return {};
    QString text = QStringLiteral("Estoque de origem: ") + nome;
    const QString unidade = produto.materialOrigemUnidade.value_or(QString());
    if (!unidade.trimmed().isEmpty()) text += QStringLiteral(" (") + unidade + QLatin1Char(')');
    return text;
}

// The multiplication behind the total, such as "3 peça(s) × " and the price. Empty for measured
// products and while the count or the total is not above 0.
QString detalheTotal(const ProdutoRecuperado& produto, const RecuperadoItemEntrada& entrada) {
    if (isPorMedidaContinua(produto)) return {};
    const double qtd = quantidade(entrada);
    if (qtd <= 0 || totalPreview(produto, entrada) <= 0) return {};
    return fmt::compactNumber(qtd) + QLatin1Char(' ') +
           (produto.isRevenda() ? QStringLiteral("un.") : QStringLiteral("peça(s)")) + QStringLiteral(" × ") +
           fmt::money(parse(entrada.preco).value_or(0.0));
}

namespace {
// A result carries either erro or linha: this one fills only the sentence, linhaCom only the line.
RecuperadoItemConfirmacao recusa(const QString& erro) {
    RecuperadoItemConfirmacao out;
    out.erro = erro;
    return out;
}

// qtd is the amount sold and pesoOrigem the amount taken from stock. They are equal unless pieces
// come from weighed stock.
RecuperadoItemConfirmacao linhaCom(const ProdutoRecuperado& produto, const QString& id, double qtd,
                                   double pesoOrigem, double preco) {
    RecuperadoVendaLinha linha;
    linha.id = id;
    linha.produto = produto;
    linha.quantidade = qtd;
    linha.pesoOrigem = pesoOrigem;
    linha.precoUnitario = preco;
    RecuperadoItemConfirmacao out;
    out.linha = std::move(linha);
    return out;
}
}  // namespace

// Expects preco already read and checked by confirmar. The amount is passed twice to linhaCom
// because resale sells and stocks in the same unit.
RecuperadoItemConfirmacao confirmarRevenda(const ProdutoRecuperado& produto,
                                           const RecuperadoItemEntrada& entrada, double preco,
                                           const QString& id) {
    double amount = 0.0;
    if (isPorMedidaContinua(produto)) {
        amount = pesoPorPeca(entrada);
        if (amount <= 0)
            return recusa(QStringLiteral("Informe a quantidade em ") + rotuloUnidadeVenda(produto) +
                          QLatin1Char('.'));
    } else {
        amount = quantidade(entrada);
        if (amount <= 0) return recusa(QStringLiteral("Informe quantas unidades está vendendo."));
    }
    // Read again from the entry's price text; this is where a price of 0 is refused for resale.
    if (totalPreview(produto, entrada) <= 0) return recusa(QStringLiteral("Total inválido."));
    return linhaCom(produto, id, amount, amount, preco);
}

RecuperadoItemConfirmacao confirmar(const ProdutoRecuperado& produto, const RecuperadoItemEntrada& entrada,
                                    const QString& id) {
    // The default of -1 keeps an unreadable price apart from a typed 0: the first is refused here,
    // the second goes on.
    const double preco = parse(entrada.preco).value_or(-1.0);
    if (preco < 0) return recusa(QStringLiteral("Informe o preço."));
    // Must come before the tests below, which are about origin stock.
    if (produto.isRevenda()) return confirmarRevenda(produto, entrada, preco, id);
    if (isPorMedidaContinua(produto)) {
        const double amount = pesoPorPeca(entrada);
        if (amount <= 0)
            return recusa(QStringLiteral("Informe o peso vendido (") + rotuloUnidadeVenda(produto) +
                          QStringLiteral(")."));
        if (totalPreview(produto, entrada) <= 0) return recusa(QStringLiteral("Total inválido."));
        // Sold and deducted in the same measure, so 2.5 kg sold are 2.5 kg out of the origin.
        return linhaCom(produto, id, amount, amount, preco);
    }
    const double qtd = quantidade(entrada);
    if (qtd <= 0) return recusa(QStringLiteral("Informe quantas peças está vendendo."));
    double pesoOrigem = 0.0;
    const double pesoPadrao = produto.pesoPadrao.value_or(0.0);
    if (vendaUnidadeOrigemPorContagem(produto)) {
        // pesoOrigem holds pieces here, not kilograms: 3 pieces take 3 from an origin counted in
        // pieces.
        pesoOrigem = qtd;
    } else if (pesoPadrao > 0) {
        pesoOrigem = qtd * pesoPadrao;
        // Both factors are above 0 at this point, so this only triggers if their product is too
        // small for a double and becomes 0.
        if (pesoOrigem <= 0) return recusa(QStringLiteral("Peso padrão do produto inválido."));
    } else {
        const double peso = pesoPorPeca(entrada);
        if (peso <= 0) return recusa(QStringLiteral("Informe o peso médio de cada peça (kg)."));
        // The typed weight is for one piece, so 4 pieces of 1.5 kg take 6 kg. This and the
        // branches above must keep matching descontoEstoque, or the operator would confirm a
        // different deduction from the one previewed.
        pesoOrigem = qtd * peso;
    }
    return linhaCom(produto, id, qtd, pesoOrigem, preco);
}

}  // namespace vk::recuperado_item
