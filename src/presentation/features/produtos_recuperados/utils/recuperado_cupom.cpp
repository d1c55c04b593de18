/*
 * Turns cart lines or recorded sale items into receipt lines and gathers them into one CouponData.
 * Both roads start each line from the same helper, add up the kilograms of the weighed lines and
 * end in buildRecuperadoCouponData, which adds the company header, style and footer. The cart road
 * sums its total from the lines, while the recorded road takes the total held by the sale. One
 * weighing test per road decides both whether a line prints a weight and whether it counts in the
 * total weight, so the two agree.
 */
#include "presentation/features/produtos_recuperados/utils/recuperado_cupom.h"
#include "services/cupom/coupon_builder.h"

#include "core/formatting/br_format.h"
#include "core/time/api_date_time.h"
#include "core/time/clock.h"
#include "utils/company_preferences.h"

#include <cmath>

namespace vk {

namespace recuperado_cupom_detail {

// Whole counts as plain integers (no thousands point), anything else as a weight number.
QString formatQuantidadeUn(double value) {
    // The bound lies below 2^53 (about 9.007e15), up to which a double holds whole numbers
    // exactly, so the cast neither overflows nor rounds. NaN and infinity fail the first test and
    // never reach the cast. 3.0 gives "3" and 2.5 gives "2,500".
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 9.0e15)
        return QString::number(static_cast<qint64>(value));
    return fmt::weightKg(value, 3);
}

// A description that already opens with a dash is kept as it is, so it does not get a second one:
// "cobre" becomes "- cobre", and "- cobre" stays. Blank text gives an empty list, which leaves the
// receipt line without details.
QStringList detailLinesFromDescricao(const std::optional<QString>& descricao) {
    const QString text = descricao.value_or(QString()).trimmed();
    if (text.isEmpty()) return {};
    if (text.startsWith(QLatin1Char('-'))) return {text};
    return {QStringLiteral("- ") + text};
}

// Absent and blank text both give the fallback.
QString trimmedOr(const std::optional<QString>& text, const QString& fallback) {
    const QString t = text.value_or(QString()).trimmed();
    return t.isEmpty() ? fallback : t;
}

// Fills only the name and details; the callers must still set the quantity, unit price and total
// labels.
CouponLine line(const QString& nome, const std::optional<QString>& descricao) {
    CouponLine out;
    out.description = nome.trimmed();
    out.detailLines = detailLinesFromDescricao(descricao);
    return out;
}

}  // namespace recuperado_cupom_detail

QString formatRecuperadoPesoKg(double peso) {
    return fmt::weightKg(peso, 3) + QStringLiteral(" kg");
}

bool isRecuperadoLinhaPesada(const RecuperadoVendaLinha& linha) {
    return isPorKg(linha.produto) || vendaUnidadeOrigemPorPeso(linha.produto);
}

// The unit settles it when it is kg. Otherwise a recorded item is judged by its numbers: 3 pieces
// that took 7.5 from a named origin are weighed, while 3 pieces that took 3 are read as stock kept
// in pieces.
bool isRecuperadoItemPesado(const RecuperadoVendaItem& item) {
    if (isUnidadePorKg(item.unidadeMedida)) return true;
    const bool nomeiaOrigem = !item.materialOrigemNome.value_or(QString()).trimmed().isEmpty();
    return nomeiaOrigem && item.pesoOrigem != item.quantidade;
}

CouponLine buildRecuperadoCupomLineFromCarrinho(const RecuperadoMoneyFormat& money,
                                                const RecuperadoVendaLinha& linha) {
    namespace d = recuperado_cupom_detail;
    CouponLine out = d::line(linha.produto.nome, linha.produto.descricao);
    // Sold by kg, the line's amount is pesoOrigem, and quantidade is not printed.
    if (isPorKg(linha.produto)) {
        out.quantityLabel = formatRecuperadoPesoKg(linha.pesoOrigem);
        out.unitPriceLabel = money(linha.precoUnitario) + QStringLiteral("/kg");
    } else {
        out.quantityLabel = d::formatQuantidadeUn(linha.quantidade) + QStringLiteral(" UN");
        out.unitPriceLabel = money(linha.precoUnitario);
        // A piece cut from weighed stock is still priced per piece, so its kilograms follow the
        // price as extra information and do not replace the "UN" quantity.
        if (isRecuperadoLinhaPesada(linha))
            out.unitPriceLabel += QStringLiteral(" · ") + formatRecuperadoPesoKg(linha.pesoOrigem);
    }
    out.totalLabel = money(linha.total());
    return out;
}

// Mirrors the cart version, but takes the line total from valorTotal as recorded instead of
// computing it. The description comes in separately from the item.
CouponLine buildRecuperadoCupomLineFromVendaItem(const RecuperadoMoneyFormat& money,
                                                 const RecuperadoVendaItem& item,
                                                 const std::optional<QString>& descricao) {
    namespace d = recuperado_cupom_detail;
    CouponLine out = d::line(item.produtoNome, descricao);
    if (isUnidadePorKg(item.unidadeMedida)) {
        out.quantityLabel = formatRecuperadoPesoKg(item.pesoOrigem);
        out.unitPriceLabel = money(item.precoUnitario) + QStringLiteral("/kg");
    } else {
        out.quantityLabel = d::formatQuantidadeUn(item.quantidade) + QStringLiteral(" UN");
        out.unitPriceLabel = money(item.precoUnitario);
        if (isRecuperadoItemPesado(item))
            out.unitPriceLabel += QStringLiteral(" · ") + formatRecuperadoPesoKg(item.pesoOrigem);
    }
    out.totalLabel = money(item.valorTotal);
    return out;
}

double somarPesoTotalRecuperadoCarrinho(const QList<RecuperadoVendaLinha>& linhas) {
    double total = 0.0;
    // The filter matters because pesoOrigem is not always kilograms: for stock counted in pieces
    // it holds a number of pieces, which must not enter a weight.
    for (const RecuperadoVendaLinha& linha : linhas)
        if (isRecuperadoLinhaPesada(linha)) total += linha.pesoOrigem;
    return total;
}

double somarPesoTotalRecuperadoVenda(const QList<RecuperadoVendaItem>& itens) {
    double total = 0.0;
    for (const RecuperadoVendaItem& item : itens)
        if (isRecuperadoItemPesado(item)) total += item.pesoOrigem;
    return total;
}

CouponData buildRecuperadoCouponData(const QList<CouponLine>& linhas,
                                     const std::optional<QString>& clienteNome,
                                     const std::optional<QString>& operador, const QDateTime& dataHora,
                                     qint64 vendaId, double total, double pesoTotal) {
    const QStringList header = CompanyPreferences::buildHeaderLines();
    CouponData data;
    // The first header line is the company name and the rest become headerLines: three lines give
    // one name and two header lines, and a single line leaves headerLines untouched. An empty
    // header falls back to the fixed name.
    data.companyName = header.isEmpty() ? QStringLiteral("Varkendal Desktop") : header.first();
    data.transactionLabel = QStringLiteral("VENDA DE SUCATA");
    data.orderNumber = QString::number(vendaId);
    data.timestamp = dataHora;
    data.total = total;
    data.itemCount = int(linhas.size());
    data.lines = linhas;
    if (header.size() >= 2) data.headerLines = header.mid(1);
    data.companyStyle = CompanyPreferences::cachedStyle();
    const QString logo = data.companyStyle.logoPath.value_or(QString()).trimmed();
    // A blank path leaves logoPath at its default instead of storing an empty text.
    if (!logo.isEmpty()) data.logoPath = logo;
    data.counterpartyLabel = QStringLiteral("Cliente");
    data.counterpartyName = recuperado_cupom_detail::trimmedOr(clienteNome, QStringLiteral("Não informado"));
    data.footerMessage = buildCouponFooterMessage(QStringLiteral("venda"));
    data.operatorName = operador;
    data.pixIncludeAmountInQr = false;
    data.pixIncludeOrderTxidInQr = true;
    data.totalWeightKg = pesoTotal;
    return data;
}

CouponData buildRecuperadoCouponDataFromCarrinho(const RecuperadoMoneyFormat& money,
                                                 const QList<RecuperadoVendaLinha>& linhas,
                                                 const std::optional<QString>& clienteNome,
                                                 const std::optional<QString>& operador,
                                                 const QDateTime& dataHora, qint64 vendaId) {
    QList<CouponLine> out;
    out.reserve(linhas.size());
    double total = 0.0;
    for (const RecuperadoVendaLinha& linha : linhas) {
        out.append(buildRecuperadoCupomLineFromCarrinho(money, linha));
        // Summed from the same linha.total() that each line prints, so lines and total come from
        // one source.
        total += linha.total();
    }
    return buildRecuperadoCouponData(out, clienteNome, operador, dataHora, vendaId, total,
                                     somarPesoTotalRecuperadoCarrinho(linhas));
}

CouponData buildRecuperadoCouponDataFromVenda(const RecuperadoMoneyFormat& money,
                                              const RecuperadoVenda& venda) {
    QList<CouponLine> out;
    out.reserve(venda.itens.size());
    for (const RecuperadoVendaItem& item : venda.itens)
        out.append(buildRecuperadoCupomLineFromVendaItem(money, item, item.produtoDescricao));
    // An absent date is parsed as empty text. The result is checked twice below because the
    // optional may be empty or may hold an invalid QDateTime; a valid one is converted to local
    // time for the receipt.
    const std::optional<QDateTime> criado = parseIsoDateTime(venda.criadoEm.value_or(QString()).trimmed());
    const QDateTime quando = criado && criado->isValid() ? criado->toLocalTime() : Clock::instance().now();
    return buildRecuperadoCouponData(out, venda.nomeCliente, venda.usuarioLogin, quando, venda.id,
                                     venda.total, somarPesoTotalRecuperadoVenda(venda.itens));
}

// A blank name leaves only the amount, with no trailing space: 3 pieces give "3 un", or "3 un
// Motor" with a name. Only the unit is tested here, so a piece from weighed stock is summed up by
// its count, without its kilograms.
QString formatRecuperadoVendaItemResumo(const RecuperadoVendaItem& item) {
    const QString nome = item.produtoNome.trimmed();
    if (isUnidadePorKg(item.unidadeMedida)) {
        const QString peso = formatRecuperadoPesoKg(item.pesoOrigem);
        if (nome.isEmpty()) return peso;
        return peso + QLatin1Char(' ') + nome;
    }
    const QString count = recuperado_cupom_detail::formatQuantidadeUn(item.quantidade);
    if (nome.isEmpty()) return count + QStringLiteral(" un");
    return count + QStringLiteral(" un ") + nome;
}

QString formatRecuperadoVendaItensResumo(const QList<RecuperadoVendaItem>& itens) {
    if (itens.isEmpty()) return QStringLiteral("Sem itens registrados");
    QStringList parts;
    for (const RecuperadoVendaItem& item : itens) parts.append(formatRecuperadoVendaItemResumo(item));
    return parts.join(QStringLiteral(", "));
}

}  // namespace vk
