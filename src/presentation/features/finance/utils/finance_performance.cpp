/*
 * Turns the JSON answer behind the performance tab into values ready to display.
 * lerFigurasPerformance and lerMateriaisPerformance read the answer; the figures then feed the
 * indicator cards and the summary lines, while the material maps go through materiaisVisiveis to
 * be filtered and ordered and can each become a row through linhaMaterialPerformance. Amounts,
 * counts and flags pass through three converters that turn a missing value into 0 or false instead
 * of failing. No state is shared between the functions.
 */
#include "presentation/features/finance/utils/finance_performance.h"

#include "core/formatting/br_format.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "core/json/json_variant.h"
#include "core/json/variant_kind.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace vk {

namespace finance_performance_detail {

// An absent map key yields an invalid QVariant and an explicit null a null one; both count as
// missing. An empty string does not, so callers keep it as a value.
bool missing(const QVariant& value) {
    return !value.isValid() || value.isNull();
}

// The first spelling present and not null.
QVariant firstOf(const QVariantMap& map, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto it = map.constFind(QLatin1String(key));
        // A spelling present with an empty string ends the search here, so later spellings are not
        // tried.
        if (it != map.cend() && !missing(*it)) return *it;
    }
    return {};
}

QString textOf(const QVariant& value) {
    if (missing(value)) return {};
    if (value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantList) return {};
    return value.toString();
}

QString twoDecimalsPoint(double value) {
    return fmt::number(value, 2);
}

}  // namespace finance_performance_detail

QList<PerformanceOrdenacao> performanceOrdenacoes() {
    return {PerformanceOrdenacao::quantidadeMaiorMenor, PerformanceOrdenacao::quantidadeMenorMaior,
            PerformanceOrdenacao::margemMaiorMenor, PerformanceOrdenacao::margemMenorMaior};
}

QString rotuloPerformanceOrdenacao(PerformanceOrdenacao ordenacao) {
    switch (ordenacao) {
        case PerformanceOrdenacao::quantidadeMaiorMenor:
            return QStringLiteral("Qtd: maior → menor");
        case PerformanceOrdenacao::quantidadeMenorMaior:
            return QStringLiteral("Qtd: menor → maior");
        case PerformanceOrdenacao::margemMaiorMenor:
            return QStringLiteral("Margem: maior → menor");
        case PerformanceOrdenacao::margemMenorMaior:
            return QStringLiteral("Margem: menor → maior");
    }
    return {};
}

// A missing or unreadable value and a real 0 give the same result, so a caller that must tell them
// apart has to test the QVariant itself, as linhaMaterialPerformance does with the cost.
double performanceToDouble(const QVariant& value) {
    return json::readNumberVariant(value).value_or(0.0);
}

qint64 performanceToInt(const QVariant& value) {
    // Integers are taken before the double path because a double holds every whole number exactly
    // only up to 2^53; larger counts could be rounded.
    if (variant_kind::isInteger(value)) return value.toLongLong();
    if (variant_kind::isNumber(value)) {
        const double number = value.toDouble();
        // Casting a NaN, an infinity or a double beyond the qint64 range is undefined behaviour in
        // C++. The bound sits just under 2^63, about 9.22e18, so whatever passes fits.
        if (!std::isfinite(number) || std::fabs(number) >= 9.2e18) return 0;
        // Rounds toward zero: 3.9 gives 3 and -3.9 gives -3.
        return static_cast<qint64>(std::trunc(number));
    }
    return json::parseIntText(finance_performance_detail::textOf(value));
}

bool performanceToBool(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // Numbers go through their text too: 1 becomes "1" and is true, while 2 is false. A missing or
    // nested value becomes empty text and is false.
    const QString text = finance_performance_detail::textOf(value).trimmed().toLower();
    return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("sim") ||
           text == QLatin1String("yes");
}

PerformanceFiguras lerFigurasPerformance(const JsonObject& answer) {
    PerformanceFiguras f;
    f.lucroProjetadoTotal = performanceToDouble(answer.variant("lucroProjetadoTotal"));
    f.valorTotalEstoque = performanceToDouble(answer.variant("valorTotalEstoque"));
    f.valorTotalEstoqueSemCusto = performanceToDouble(answer.variant("valorTotalEstoqueSemCusto"));
    f.receitaPotencial = performanceToDouble(answer.variant("receitaPotencial"));
    f.margemMediaPercentual = performanceToDouble(answer.variant("margemMediaPercentual"));
    f.quantidadeMateriaisComEstoque = performanceToInt(answer.variant("quantidadeMateriaisComEstoque"));
    f.materiaisSemCusto = performanceToInt(answer.variant("materiaisSemCusto"));
    f.materiaisComCusto = performanceToInt(answer.variant("materiaisComCusto"));
    f.materiaisComCustoBaixo = performanceToInt(answer.variant("materiaisComCustoBaixo"));
    f.materiaisComCustoValido = performanceToInt(answer.variant("materiaisComCustoValido"));
    f.materiaisEstoqueNegativo = performanceToInt(answer.variant("materiaisEstoqueNegativo"));
    return f;
}

QList<QVariantMap> lerMateriaisPerformance(const JsonObject& answer) {
    QList<QVariantMap> out;
    for (const JsonObject& item : answer.list("materiais")) out.append(item.toVariantMap());
    return out;
}

bool materialCombinaBusca(const QVariantMap& material, const QString& termo,
                          const PerformanceCodigos& codigos) {
    namespace d = finance_performance_detail;
    const QString nome = d::textOf(d::firstOf(material, {"materialNome", "nome"})).toLower();
    if (nome.contains(termo)) return true;
    // The id is trimmed but keeps its case, because it is also the exact key looked up in codigos;
    // only the copy used for comparison is lower-cased.
    const QString id = d::textOf(d::firstOf(material, {"materialId", "id"})).trimmed();
    if (!id.isEmpty() && id.toLower().contains(termo)) return true;
    const QString codigo =
        d::textOf(d::firstOf(material, {"materialCodigo", "codigo", "code"})).trimmed().toLower();
    if (!codigo.isEmpty() && codigo.contains(termo)) return true;
    if (id.isEmpty()) return false;
    const auto it = codigos.constFind(id);
    return it != codigos.cend() && it->toLower().contains(termo);
}

QList<QVariantMap> materiaisVisiveis(const QList<QVariantMap>& materiais, const QString& busca,
                                     PerformanceOrdenacao ordenacao, const PerformanceCodigos& codigos) {
    const QString termo = busca.trimmed().toLower();
    const bool porQuantidade = ordenacao == PerformanceOrdenacao::quantidadeMaiorMenor ||
                               ordenacao == PerformanceOrdenacao::quantidadeMenorMaior;
    // The four orders split into two independent choices, the field and the direction. A new order
    // must be placed in both tests, or it falls through to margin, ascending.
    const bool decrescente = ordenacao == PerformanceOrdenacao::quantidadeMaiorMenor ||
                             ordenacao == PerformanceOrdenacao::margemMaiorMenor;
    const QString chave =
        porQuantidade ? QStringLiteral("quantidadeEstoque") : QStringLiteral("margemPercentual");
    // Each key is read once, then the positions are sorted by it.
    std::vector<std::pair<double, qsizetype>> kept;
    kept.reserve(static_cast<size_t>(materiais.size()));
    for (qsizetype i = 0; i < materiais.size(); ++i) {
        const QVariantMap& material = materiais.at(i);
        if (!termo.isEmpty() && !materialCombinaBusca(material, termo, codigos)) continue;
        // A material without the field gets the key 0 and is sorted among the zeros, so in
        // descending order it comes ahead of negative values.
        kept.emplace_back(performanceToDouble(material.value(chave)), i);
    }
    // Each direction has its own strict comparison, since reversing an ascending result would also
    // reverse equal keys. With quantities 5, 8, 5 at positions 0, 1, 2, descending gives 1, 0, 2
    // and ascending 0, 2, 1: ties keep the input order.
    if (decrescente)
        std::stable_sort(kept.begin(), kept.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
    else
        std::stable_sort(kept.begin(), kept.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QVariantMap> out;
    out.reserve(static_cast<qsizetype>(kept.size()));
    for (const auto& entry : kept) out.append(materiais.at(entry.second));
    return out;
}

// The three flags are settled before the detail text and the right-hand value, because both are
// chosen from them.
PerformanceLinhaMaterial linhaMaterialPerformance(const QVariantMap& material) {
    namespace d = finance_performance_detail;
    PerformanceLinhaMaterial row;
    const QVariant nome = material.value(QStringLiteral("materialNome"));
    row.titulo = d::missing(nome) ? QStringLiteral("Sem nome") : d::textOf(nome);
    const double quantidade = performanceToDouble(material.value(QStringLiteral("quantidadeEstoque")));
    // The raw value is kept beside the number because the conversion turns a missing cost into 0,
    // which could not be told from a stated cost of 0.
    const QVariant custoBruto = material.value(QStringLiteral("custoUnitario"));
    const double custo = performanceToDouble(custoBruto);
    const double venda = performanceToDouble(material.value(QStringLiteral("valorVendaUnitario")));
    const double lucro = performanceToDouble(material.value(QStringLiteral("lucroPotencial")));
    const double margem = performanceToDouble(material.value(QStringLiteral("margemPercentual")));
    // A stated cost of 0 without the flag counts as a cost; a cost that is absent or null marks
    // the row even when the flag is false.
    row.semCusto = performanceToBool(material.value(QStringLiteral("semCusto"))) || d::missing(custoBruto);
    row.estoqueNegativo =
        performanceToBool(material.value(QStringLiteral("estoqueNegativo"))) || quantidade < 0;
    row.custoSuspeito = performanceToBool(material.value(QStringLiteral("custoBaixoSuspeito")));

    QString detalhe = QStringLiteral("Qtd: ") + d::twoDecimalsPoint(quantidade) +
                      QStringLiteral("  |  Custo: ") +
                      (row.semCusto ? QStringLiteral("SEM CUSTO") : fmt::money(custo)) +
                      QStringLiteral("  |  Venda: ") + fmt::money(venda);
    // Without a cost the margin gives way to a warning. margemPercentual is already in percent: 25
    // is shown as twenty-five percent, with no factor of 100.
    if (row.semCusto)
        detalhe += QStringLiteral("  |  ⚠ Material sem custo definido");
    else
        detalhe += QStringLiteral("  |  Margem: ") + d::twoDecimalsPoint(margem) + QLatin1Char('%');
    // These two warnings do not depend on the cost branch above, so a row can carry both of them
    // after the missing-cost warning.
    if (row.custoSuspeito) detalhe += QStringLiteral("  |  ⚠ Custo possivelmente incorreto");
    if (row.estoqueNegativo) detalhe += QStringLiteral("  |  ⚠ Estoque negativo");
    row.detalhe = detalhe;
    if (row.semCusto) {
        row.valorDireita = QStringLiteral("SEM CUSTO");
        row.corDireita = QColor::fromRgba(0xFFFFB347);
    } else {
        row.valorDireita = fmt::money(lucro);
        // A profit of exactly 0 takes the non-negative colour. The constants are 0xAARRGGBB, so
        // the leading FF makes them opaque.
        row.corDireita = QColor::fromRgba(lucro >= 0 ? 0xFF43E97B : 0xFFFF5858);
    }
    return row;
}

// Cards are filled by position: title, value, subtitle, colours, icon. Four of these are strings,
// so swapping two of them still compiles.
QList<PerformanceKpiCardData> kpiCardsPerformance(const PerformanceFiguras& f) {
    return {
        {QStringLiteral("Valor total do estoque"),
         fmt::money(f.valorTotalEstoque),
         QStringLiteral("Somente materiais com custo definido"),
         {QColor::fromRgba(0xFFFFB347), QColor::fromRgba(0xFFFF6B35)},
         QStringLiteral("inventory_2")},
        {QStringLiteral("Receita potencial"),
         fmt::money(f.receitaPotencial),
         QStringLiteral("Somente materiais com estoque positivo"),
         {QColor::fromRgba(0xFF43E97B), QColor::fromRgba(0xFF11998E)},
         QStringLiteral("attach_money")},
        {QStringLiteral("Lucro projetado total"),
         fmt::money(f.lucroProjetadoTotal),
         QStringLiteral("Se vender o estoque atual hoje"),
         {QColor::fromRgba(0xFF38F9D7), QColor::fromRgba(0xFF11998E)},
         QStringLiteral("trending_up")},
        {QStringLiteral("Margem média do sistema"),
         finance_performance_detail::twoDecimalsPoint(f.margemMediaPercentual) + QLatin1Char('%'),
         QStringLiteral("Base atual sem recorte por data"),
         {QColor::fromRgba(0xFF667EEA), QColor::fromRgba(0xFF764BA2)},
         QStringLiteral("percent")},
        {QStringLiteral("Estoque sem custo"),
         fmt::money(f.valorTotalEstoqueSemCusto),
         QStringLiteral("Materiais fora do lucro projetado"),
         {QColor::fromRgba(0xFFFF5858), QColor::fromRgba(0xFFF857A6)},
         QStringLiteral("warning_amber")},
    };
}

QStringList linhasResumoMateriaisPerformance(const PerformanceFiguras& f) {
    return {
        QStringLiteral("Materiais com estoque: ") + QString::number(f.quantidadeMateriaisComEstoque),
        QStringLiteral("Com custo: ") + QString::number(f.materiaisComCusto) +
            QStringLiteral("  |  Válido: ") + QString::number(f.materiaisComCustoValido) +
            QStringLiteral("  |  Baixo suspeito: ") + QString::number(f.materiaisComCustoBaixo),
        QStringLiteral("Sem custo: ") + QString::number(f.materiaisSemCusto) +
            QStringLiteral("  |  Estoque negativo: ") + QString::number(f.materiaisEstoqueNegativo),
    };
}

QString badgeMateriaisPerformance(qsizetype quantidade) {
    // Zero and negative counts give an empty string, not "0 materiais".
    if (quantidade <= 0) return {};
    return QString::number(quantidade) +
           (quantidade == 1 ? QStringLiteral(" material") : QStringLiteral(" materiais"));
}

}  // namespace vk
