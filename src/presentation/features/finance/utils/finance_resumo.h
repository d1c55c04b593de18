#pragma once

#include "domain/entities/finance_records.h"
#include "presentation/features/finance/utils/finance_today.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QVariant>

#include <optional>

namespace vk {

class JsonObject;

// The figures of the finance area's month summary that need no screen: the month windows, the
// month navigation rules, the comparison texts, the compositions and the cards' looks. The
// month reference is always day 1 of the month shown; "hoje" is the clock's date.

// What one comparison window bought.
struct ResumoComprasPeriodo {
    double pesoComprado = 0.0;   // kg
    double valorAplicado = 0.0;  // reais

    bool operator==(const ResumoComprasPeriodo&) const = default;
};

// Day 1 of the month of that date.
QDate primeiroDiaMes(const QDate& date);

// The month itself, first to last second (future days of the current month included).
QDateTime inicioMesResumo(const QDate& mesRef);
QDateTime fimMesResumo(const QDate& mesRef);
// Day 1 of the month before, 00:00:00.
QDateTime inicioMesAnteriorResumo(const QDate& mesRef);
// The current month ends today at 23:59:59; any earlier month on its last day.
QDateTime fimMesComparativoAtual(const QDate& mesRef, const QDate& hoje);
// The current month: the previous month's same day (clamped to its length) at 23:59:59; any
// earlier month: the previous month's last day.
QDateTime fimMesComparativoAnterior(const QDate& mesRef, const QDate& hoje);
bool ehMesAtualResumo(const QDate& mesRef, const QDate& hoje);
// Whether a later month may be shown (the month shown is before the current one).
bool proximoMesHabilitadoResumo(const QDate& mesRef, const QDate& hoje);
// The month after, unless it would be after the current month.
std::optional<QDate> proximoMesResumo(const QDate& mesRef, const QDate& hoje);

// "Março 2025".
QString rotuloMesResumo(const QDate& mesRef);
// "fevereiro": the previous month's name in lower case.
QString nomeMesAnteriorResumo(const QDate& mesRef);
// "Até dia 15, vs mesmo período de dezembro" for the current month, else "Comparado a dezembro".
QString rodapeComparativoResumo(const QDate& mesRef, const QDate& hoje);

// A number as it is; a text with every "," made "." and trimmed, read as a number; anything
// else (or a text that does not read) 0.
double resumoToDouble(const QVariant& value);
// "totalWeight" of the quantities answer; "total_compras" (else "total_geral") of the summary.
ResumoComprasPeriodo lerComprasPeriodo(const JsonObject& quantidades, const JsonObject& resumo);

// "12,5% a mais", "0% (igual)", "sem base anterior", "sem variação".
QString formatarPercentualVariacaoResumo(double atual, double anterior);
// "1.234,5 kg a mais comprado", "0 kg de diferença no peso".
QString formatarDiferencaPesoCompradoResumo(double atual, double anterior);
// "R$ 350,00 a menos aplicado", "R$ 0 de diferença aplicado".
QString formatarDiferencaValorAplicadoResumo(double atual, double anterior);
// kg with at most three decimals, pt_BR grouping: "1.234,5".
QString formatarQuantidadeResumo(double kg);

// The expense breakdown; else "Despesas gerais" with the total when that is above 0.
FinanceAmounts composicaoDespesasResumo(const FinanceSnapshot& snapshot);
// The revenue breakdown; else "Vendas" with the total revenue when that is above 0.
FinanceAmounts composicaoReceitasResumo(const FinanceSnapshot& snapshot);

// One entry of a composition section as shown.
struct LinhaComposicaoResumo {
    QString categoria;
    double valor = 0.0;
    double fracao = 0.0;  // 0 ... 1
    QString percentual;   // "45,3%"

    bool operator==(const LinhaComposicaoResumo&) const = default;
};
// The entries above 0, largest first, each with its share of base (the section's header value
// when above 0, else the entry's own amount).
QList<LinhaComposicaoResumo> linhasComposicaoResumo(const FinanceAmounts& entradas, double valorCabecalho);
// "3 compra(s) no período" when at least one.
std::optional<QString> subtituloDespesasResumo(qint64 purchasesCount);
// "3 sucata · 1 recuperados", the parts above 0; none when both are 0.
std::optional<QString> subtituloReceitasResumo(qint64 salesCount, qint64 recuperadosSalesCount);
// "Ver composição" handle: the entries of both compositions (every one counts); "" for none.
QString contagemItensComposicaoResumo(const FinanceAmounts& despesas, const FinanceAmounts& receitas);

// The look of one totals card.
struct ResumoCardLook {
    QString titulo;
    QString valor;
    QString subtitulo;
    QList<QColor> gradiente;
    QString icone;

    bool operator==(const ResumoCardLook&) const = default;
};
// "Total receitas", "Total despesas" and "Resultado" (green when not negative, else red).
QList<ResumoCardLook> cartoesTotaisResumo(const FinanceSnapshot& snapshot);

// The small trend mark: the polyline and the arrow head in the box's pixels; none for a box
// without area.
struct TrendMarkGeometry {
    QList<QPointF> linha;
    QList<QPointF> ponta;  // empty when the last segment has no length
};
std::optional<TrendMarkGeometry> trendMarkGeometry(bool subindo, const QSizeF& box);
QColor trendMarkColor(bool subindo);

}  // namespace vk
