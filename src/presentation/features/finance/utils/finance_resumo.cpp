/*
 * Computes what a monthly summary shows: date windows for a month and its predecessor, comparison
 * sentences, composition rows, total cards and the shape of the trend mark. The current day comes
 * in as hoje, so results depend on the arguments and not on a clock. fimMesComparativoAtual and
 * fimMesComparativoAnterior form a pair that closes both windows on matching days while the month
 * is running. composicaoDespesasResumo and composicaoReceitasResumo supply entries in the form
 * linhasComposicaoResumo turns into sorted rows.
 */
#include "presentation/features/finance/utils/finance_resumo.h"

#include "core/formatting/br_format.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "core/json/json_variant.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace vk {

namespace finance_resumo_detail {

const QLocale& ptBrLocale() {
    static const QLocale locale(QLocale::Portuguese, QLocale::Brazil);
    return locale;
}

QDateTime endOfDay(const QDate& day) {
    return QDateTime(day, QTime(23, 59, 59));
}

// Needs the first day of a month. 1 February 2024 goes to 1 March and back to 29 February; 31
// January would first be clamped to the end of February and miss the right day.
QDate lastDay(const QDate& firstOfMonth) {
    return firstOfMonth.addMonths(1).addDays(-1);
}

QString oneDecimalComma(double value) {
    return fmt::number(value, 1);
}

}  // namespace finance_resumo_detail

QDate primeiroDiaMes(const QDate& date) {
    return QDate(date.year(), date.month(), 1);
}

QDateTime inicioMesResumo(const QDate& mesRef) {
    return QDateTime(primeiroDiaMes(mesRef), QTime(0, 0, 0));
}

QDateTime fimMesResumo(const QDate& mesRef) {
    return finance_resumo_detail::endOfDay(finance_resumo_detail::lastDay(primeiroDiaMes(mesRef)));
}

QDateTime inicioMesAnteriorResumo(const QDate& mesRef) {
    return QDateTime(primeiroDiaMes(mesRef).addMonths(-1), QTime(0, 0, 0));
}

bool ehMesAtualResumo(const QDate& mesRef, const QDate& hoje) {
    return mesRef.year() == hoje.year() && mesRef.month() == hoje.month();
}

QDateTime fimMesComparativoAtual(const QDate& mesRef, const QDate& hoje) {
    if (ehMesAtualResumo(mesRef, hoje)) return finance_resumo_detail::endOfDay(hoje);
    return fimMesResumo(mesRef);
}

QDateTime fimMesComparativoAnterior(const QDate& mesRef, const QDate& hoje) {
    const QDate previous = primeiroDiaMes(mesRef).addMonths(-1);
    if (!ehMesAtualResumo(mesRef, hoje)) return fimMesResumo(previous);
    // The previous month may be shorter: on 31 March 2024 the day is clamped to 29 and the window
    // ends on 29 February, while on 15 March it ends on 15 February. Unclamped, 31 February would
    // be an invalid QDate.
    const int day = std::clamp(hoje.day(), 1, previous.daysInMonth());
    return finance_resumo_detail::endOfDay(QDate(previous.year(), previous.month(), day));
}

// Must agree with proximoMesResumo: this is true exactly when that function returns a date, so
// change both together.
bool proximoMesHabilitadoResumo(const QDate& mesRef, const QDate& hoje) {
    return mesRef.year() < hoje.year() || (mesRef.year() == hoje.year() && mesRef.month() < hoje.month());
}

std::optional<QDate> proximoMesResumo(const QDate& mesRef, const QDate& hoje) {
    const QDate candidate = primeiroDiaMes(mesRef).addMonths(1);
    if (candidate.year() > hoje.year() ||
        (candidate.year() == hoje.year() && candidate.month() > hoje.month()))
        return std::nullopt;
    return candidate;
}

QString rotuloMesResumo(const QDate& mesRef) {
    QString text =
        finance_resumo_detail::ptBrLocale().toString(primeiroDiaMes(mesRef), QStringLiteral("MMMM yyyy"));
    // The text is empty for an invalid date, and an empty string has no first character to
    // replace.
    if (!text.isEmpty()) text[0] = text.at(0).toUpper();
    return text;
}

QString nomeMesAnteriorResumo(const QDate& mesRef) {
    const QDate previous = primeiroDiaMes(mesRef).addMonths(-1);
    return finance_resumo_detail::ptBrLocale().toString(previous, QStringLiteral("MMMM")).toLower();
}

QString rodapeComparativoResumo(const QDate& mesRef, const QDate& hoje) {
    if (ehMesAtualResumo(mesRef, hoje))
        return QStringLiteral("Até dia ") + QString::number(hoje.day()) +
               QStringLiteral(", vs mesmo período de ") + nomeMesAnteriorResumo(mesRef);
    return QStringLiteral("Comparado a ") + nomeMesAnteriorResumo(mesRef);
}

double resumoToDouble(const QVariant& value) {
    return json::readNumberVariant(value).value_or(0.0);
}

ResumoComprasPeriodo lerComprasPeriodo(const JsonObject& quantidades, const JsonObject& resumo) {
    ResumoComprasPeriodo out;
    out.pesoComprado = resumoToDouble(quantidades.variant("totalWeight"));
    QVariant valor = resumo.variant("total_compras");
    // total_geral is used only when total_compras is absent or null; a stated 0 is kept as the
    // amount.
    if (!valor.isValid() || valor.isNull()) valor = resumo.variant("total_geral");
    out.valorAplicado = resumoToDouble(valor);
    return out;
}

QString formatarPercentualVariacaoResumo(double atual, double anterior) {
    // A previous value of 0 cannot be divided by, so it gets words instead of a percentage, chosen
    // by whether the current value is also 0.
    if (anterior != 0) {
        const double p = (atual - anterior) / anterior * 100.0;
        // One decimal is shown, so a change under 0.05 would round to zero and is reported as
        // equal instead: 100.04 against 100 is 0.04%. 120 against 100 is 20%, "a mais".
        if (p == 0 || std::fabs(p) < 0.05) return QStringLiteral("0% (igual)");
        return finance_resumo_detail::oneDecimalComma(std::fabs(p)) + QStringLiteral("% ") +
               (p >= 0 ? QStringLiteral("a mais") : QStringLiteral("a menos"));
    }
    if (atual != 0) return QStringLiteral("sem base anterior");
    return QStringLiteral("sem variação");
}

QString formatarDiferencaPesoCompradoResumo(double atual, double anterior) {
    const double d = atual - anterior;
    if (d == 0 || std::fabs(d) < 0.0001) return QStringLiteral("0 kg de diferença no peso");
    return formatarQuantidadeResumo(std::fabs(d)) + QStringLiteral(" kg ") +
           (d >= 0 ? QStringLiteral("a mais") : QStringLiteral("a menos")) + QStringLiteral(" comprado");
}

QString formatarDiferencaValorAplicadoResumo(double atual, double anterior) {
    const double d = atual - anterior;
    // The limit sits just under one cent, so a real one-cent difference still shows despite binary
    // rounding, while smaller residue counts as none.
    if (d == 0 || std::fabs(d) < 0.009) return QStringLiteral("R$ 0 de diferença aplicado");
    return fmt::money(std::fabs(d)) + QLatin1Char(' ') +
           (d >= 0 ? QStringLiteral("a mais") : QStringLiteral("a menos")) + QStringLiteral(" aplicado");
}

QString formatarQuantidadeResumo(double kg) {
    return fmt::compactNumber(kg, 3);
}

FinanceAmounts composicaoDespesasResumo(const FinanceSnapshot& snapshot) {
    FinanceAmounts out = snapshot.expenseBreakdown;
    // A positive total without a breakdown still gets one entry holding the whole amount. The
    // append changes the local copy, not the snapshot.
    if (out.isEmpty() && snapshot.totalExpenses > 0)
        out.append({QStringLiteral("Despesas gerais"), snapshot.totalExpenses});
    return out;
}

FinanceAmounts composicaoReceitasResumo(const FinanceSnapshot& snapshot) {
    if (!snapshot.revenueBreakdown.isEmpty()) return snapshot.revenueBreakdown;
    if (snapshot.totalRevenue > 0) return {{QStringLiteral("Vendas"), snapshot.totalRevenue}};
    return {};
}

QList<LinhaComposicaoResumo> linhasComposicaoResumo(const FinanceAmounts& entradas, double valorCabecalho) {
    QList<LinhaComposicaoResumo> out;
    for (const auto& [categoria, valor] : entradas) {
        // The negated comparison drops NaN along with zero and negative amounts.
        if (!(valor > 0)) continue;
        // With no positive header each entry is measured against itself and gets fraction 1, so
        // base stays above 0 for the division. An entry of 25 under a header of 200 gives 0.125;
        // 300 under 200 is clamped to 1.
        const double base = valorCabecalho > 0 ? valorCabecalho : valor;
        const double fracao = std::clamp(valor / base, 0.0, 1.0);
        out.append({categoria, valor, fracao, financePercentText(fracao * 100.0)});
    }
    std::stable_sort(
        out.begin(), out.end(),
        [](const LinhaComposicaoResumo& a, const LinhaComposicaoResumo& b) { return a.valor > b.valor; });
    return out;
}

std::optional<QString> subtituloDespesasResumo(qint64 purchasesCount) {
    if (purchasesCount < 1) return std::nullopt;
    return QString::number(purchasesCount) + QStringLiteral(" compra(s) no período");
}

std::optional<QString> subtituloReceitasResumo(qint64 salesCount, qint64 recuperadosSalesCount) {
    // Only positive counts make a part: 3 and 2 give "3 sucata · 2 recuperados", 0 and 2 give "2
    // recuperados", and two zeros give no subtitle.
    QStringList parts;
    if (salesCount > 0) parts << QString::number(salesCount) + QStringLiteral(" sucata");
    if (recuperadosSalesCount > 0)
        parts << QString::number(recuperadosSalesCount) + QStringLiteral(" recuperados");
    if (parts.isEmpty()) return std::nullopt;
    return parts.join(QStringLiteral(" · "));
}

QString contagemItensComposicaoResumo(const FinanceAmounts& despesas, const FinanceAmounts& receitas) {
    const qsizetype n = despesas.size() + receitas.size();
    if (n <= 0) return {};
    return QString::number(n) + QStringLiteral(" itens");
}

QList<ResumoCardLook> cartoesTotaisResumo(const FinanceSnapshot& snapshot) {
    const double r = snapshot.totalRevenue;
    const double e = snapshot.totalExpenses;
    const double resultado = r - e;
    QList<ResumoCardLook> cards;
    cards.append({QStringLiteral("Total receitas"),
                  fmt::money(r),
                  QStringLiteral("Receita operacional do mês"),
                  {QColor::fromRgba(0xFF4FACFE), QColor::fromRgba(0xFF0066FF)},
                  QStringLiteral("show_chart")});
    cards.append({QStringLiteral("Total despesas"),
                  fmt::money(e),
                  QStringLiteral("Despesas do mês"),
                  {QColor::fromRgba(0xFFF857A6), QColor::fromRgba(0xFF9B36FF)},
                  QStringLiteral("pie_chart_outline")});
    // Breaking even takes this branch, so a result of 0 gets the same look as a gain.
    if (resultado >= 0)
        cards.append({QStringLiteral("Resultado"),
                      fmt::money(resultado),
                      QStringLiteral("Receitas − despesas"),
                      {QColor::fromRgba(0xFF43E97B), QColor::fromRgba(0xFF11998E)},
                      QStringLiteral("savings_outlined")});
    else
        cards.append({QStringLiteral("Resultado"),
                      fmt::money(resultado),
                      QStringLiteral("Receitas − despesas"),
                      {QColor::fromRgba(0xFFFF5858), QColor::fromRgba(0xFFF857A6)},
                      QStringLiteral("warning_amber")});
    return cards;
}

std::optional<TrendMarkGeometry> trendMarkGeometry(bool subindo, const QSizeF& box) {
    if (box.width() <= 0 || box.height() <= 0) return std::nullopt;
    // Points are fractions of the box, with y growing downward as in Qt painting, so the rising
    // line goes from 0.78 to 0.18.
    static const QPointF rising[] = {{0, 0.78}, {0.28, 0.38}, {0.48, 0.58}, {0.78, 0.18}};
    static const QPointF falling[] = {{0, 0.22}, {0.28, 0.62}, {0.48, 0.42}, {0.78, 0.82}};
    const QPointF* unit = subindo ? rising : falling;
    TrendMarkGeometry g;
    // Leaves a margin of 1.5 on each side: in a box 43 wide, x = 0.78 becomes 0.78 * 40 + 1.5 =
    // 32.7.
    for (int i = 0; i < 4; ++i)
        g.linha.append(
            QPointF(unit[i].x() * (box.width() - 3) + 1.5, unit[i].y() * (box.height() - 3) + 1.5));
    const QPointF last = g.linha.at(3);
    const QPointF d = last - g.linha.at(2);
    const double length = std::hypot(d.x(), d.y());
    // In a 3 by 3 box the four points coincide and there is no direction to normalise, so the line
    // is returned without an arrowhead.
    if (length < 0.001) return g;
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    // The arrowhead is a triangle with its tip on the last point and its base 7.5 back along the
    // last segment, reaching 4.2 to each side along n. These sizes are fixed and do not scale with
    // the box.
    const QPointF base = last - 7.5 * u;
    g.ponta = {last, base + 4.2 * n, base - 4.2 * n};
    return g;
}

QColor trendMarkColor(bool subindo) {
    return QColor::fromRgba(subindo ? 0xFF7DDBFF : 0xFFFFB4A8);
}

}  // namespace vk
