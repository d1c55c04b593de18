/*
 * Works out date ranges: the filter period behind a chip, and the days that a payment covers under
 * an employee's pay rule. The rule is first read into a Regra with defaults, and the resolvers
 * then test its modes in a fixed order where the first match wins, so moving a test changes the
 * result for rules that satisfy several. Most pay periods are found by computing the next due date
 * and stepping back from it. resolverParaSugestao adds the roster's worked days and hands the
 * cases it does not cover to resolver.
 */
#include "services/ponto/ponto_periodo_resolver.h"

#include "core/time/clock.h"

#include <algorithm>

namespace vk {

namespace ponto_periodo_resolver_detail {

// An instant that is present but invalid is treated like an absent one, so the callers get a
// usable date to count from.
QDateTime agoraOu(const std::optional<QDateTime>& agora) {
    return agora && agora->isValid() ? *agora : Clock::instance().now();
}

// Builds the text from numbers, so the desktop's locale has no part in it: 7 March 2024 gives
// 2024-03-07.
QString dataApi(const QDate& d) {
    return QStringLiteral("%1-%2-%3")
        .arg(d.year(), 4, 10, QLatin1Char('0'))
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

// The pay rule's readings, each with its default.
struct Regra {
    QString modoCalendario;
    QString modoPeriodo;
    QString periodicidade = QStringLiteral("mensal");
    QString tipoRemuneracao = QStringLiteral("fixo");
    // Qt numbering, Monday 1 to Sunday 7, so the default is Saturday.
    int diaSemanaPagamento = 6;
    int diaMes = 5;
    std::optional<QDate> ancora;

    // These compare exactly, so the literals passed in must be lower case, as lerRegra stores the
    // texts.
    bool calendario(const char* v) const { return modoCalendario == QLatin1String(v); }
    bool periodo(const char* v) const { return modoPeriodo == QLatin1String(v); }
    bool per(const char* v) const { return periodicidade == QLatin1String(v); }
};

// Texts are lower-cased as sent; what the rule lacks keeps its default.
QString minusculo(const std::optional<QString>& texto, const QString& padrao = {}) {
    return texto ? texto->toLower() : padrao;
}

// Without a rule the defaults describe a fixed monthly salary due on day 5, which both resolvers
// turn into a full calendar month.
Regra lerRegra(const std::optional<RegraPagamento>& regra) {
    Regra r;
    if (!regra) return r;
    r.modoCalendario = minusculo(regra->modoCalendario);
    r.modoPeriodo = minusculo(regra->modoPeriodo);
    r.periodicidade = minusculo(regra->periodicidade, QStringLiteral("mensal"));
    r.tipoRemuneracao = minusculo(regra->tipoRemuneracao, QStringLiteral("fixo"));
    r.diaSemanaPagamento = regra->diaSemanaPagamento.value_or(6);
    // diaMes1 wins over diaPagamento, and 5 applies when both are missing.
    r.diaMes = regra->diaMes1.value_or(regra->diaPagamento.value_or(5));
    r.ancora = regra->dataAncora;
    return r;
}

// Gives a date strictly after data, one to seven days ahead. From a Wednesday (3) to Saturday (6)
// it is (6 + 7 - 3) % 7 = 3 days; from a Saturday the remainder is 0 and becomes 7.
QDate proximoDiaSemana(const QDate& data, int diaSemana) {
    const int d = std::clamp(diaSemana, 1, 7);
    int k = (d + 7 - data.dayOfWeek()) % 7;
    if (k == 0) k = 7;
    return data.addDays(k);
}

// A day the month lacks becomes its last one: 31 in April gives the 30th.
QDate diaNoMes(int ano, int mes, int dia) {
    const QDate primeiro(ano, mes, 1);
    return QDate(ano, mes, std::clamp(dia, 1, primeiro.daysInMonth()));
}

// The due date is strictly after ref: with day 5, 3 May gives 5 May, but 5 May itself gives 5
// June.
QDate proximoVencimentoMensalClt(const QDate& ref, const Regra& r) {
    const QDate neste = diaNoMes(ref.year(), ref.month(), r.diaMes);
    if (neste > ref) return neste;
    const QDate seguinte = QDate(ref.year(), ref.month(), 1).addMonths(1);
    return diaNoMes(seguinte.year(), seguinte.month(), r.diaMes);
}

QDate proximoVencimentoQuinzenalAlternada(const QDate& ref, const Regra& r) {
    // The clamp matters to the loop below, which stops only on a weekday equal to d.
    const int d = std::clamp(r.diaSemanaPagamento, 1, 7);
    if (!r.ancora) return proximoDiaSemana(ref, d);
    QDate a = *r.ancora;
    // The anchor moves by whole fortnights until it is after the reference.
    if (a <= ref) a = a.addDays(14 * (a.daysTo(ref) / 14 + 1));
    while (a.dayOfWeek() != d) a = a.addDays(1);
    return a;
}

// The calendar mode for alternate fortnights goes first, then the monthly tests, then the daily
// ones. What matches none of them is due on the next diaSemana.
QDate proximoVencimento(const QDate& ref, const Regra& r, int diaSemana) {
    if (r.calendario("quinzenal_semana_alternada")) return proximoVencimentoQuinzenalAlternada(ref, r);
    if (r.calendario("mensal_dia_mes") || r.periodo("mes_calendario_completo") || r.per("mensal"))
        return proximoVencimentoMensalClt(ref, r);
    if (r.calendario("diaria_dia_seguinte") || r.per("diaria")) return ref.addDays(1);
    return proximoDiaSemana(ref, diaSemana);
}

// A due date of 5 April covers 1 to 31 March, and one in January covers December of the year
// before.
PagamentoPeriodoRange mesAnteriorCalendarioCompleto(const QDate& vencimento) {
    const QDate inicio = QDate(vencimento.year(), vencimento.month(), 1).addMonths(-1);
    return {inicio, inicio.addDays(inicio.daysInMonth() - 1)};
}

// Finds the last Friday strictly before ref and goes back to its Monday. Wednesday 15 May 2024
// gives 6 to 10 May; on Friday the 17th the answer is still 6 to 10 May, and from Saturday the
// 18th it is 13 to 17 May.
PagamentoPeriodoRange semanaAnteriorSegSex(const QDate& ref) {
    QDate f = ref.addDays(-1);
    for (int i = 0; i < 7 && f.dayOfWeek() != 5; ++i) f = f.addDays(-1);
    return {f.addDays(-4), f};
}

// Covers the 14 days that end the day before the due date. With an anchor on Friday 3 May 2024,
// weekday 5 and 15 May as reference, the due date is 17 May and the range 3 to 16 May.
PagamentoPeriodoRange quinzenaAlternada(const QDate& ref, const Regra& r) {
    const QDate fim = proximoVencimentoQuinzenalAlternada(ref, r).addDays(-1);
    return {fim.addDays(-13), fim};
}

}  // namespace ponto_periodo_resolver_detail

namespace ppr_d = ponto_periodo_resolver_detail;

QString PontoPeriodoPreset::rotulo() const {
    switch (value) {
        case hoje:
            return QStringLiteral("Hoje");
        case semana:
            return QStringLiteral("Semana");
        case mes:
            return QStringLiteral("Mes");
        case personalizado:
            break;
    }
    return QStringLiteral("Periodo");
}

const QList<PontoPeriodoPreset>& PontoPeriodoPreset::values() {
    static const QList<PontoPeriodoPreset> all{hoje, semana, mes, personalizado};
    return all;
}

QString PontoPeriodoRange::dataInicioApi() const {
    return ppr_d::dataApi(inicio.date()) + QStringLiteral(" 00:00:00");
}

QString PontoPeriodoRange::dataFimApi() const {
    return ppr_d::dataApi(fim.date()) + QStringLiteral(" 23:59:59");
}

QString PontoPeriodoRange::rotuloCurto(const QString& formatoData) const {
    const QString a = inicio.date().toString(formatoData);
    const QString b = fim.date().toString(formatoData);
    return a == b ? a : a + QStringLiteral(" - ") + b;
}

PontoPeriodoRange resolverPeriodo(PontoPeriodoPreset preset,
                                  const std::optional<PontoDatasPersonalizadas>& personalizado,
                                  const std::optional<QDateTime>& agora) {
    const QDate hoje = ppr_d::agoraOu(agora).date();
    QDate inicio = hoje;
    QDate fim = hoje;
    // Week and month start on Monday and on the 1st but end today, not at the end of the week or
    // month. A custom period with a missing or invalid date falls back to today alone.
    switch (preset) {
        case PontoPeriodoPreset::hoje:
            break;
        case PontoPeriodoPreset::semana:
            inicio = hoje.addDays(-(hoje.dayOfWeek() - 1));
            break;
        case PontoPeriodoPreset::mes:
            inicio = QDate(hoje.year(), hoje.month(), 1);
            break;
        case PontoPeriodoPreset::personalizado:
            if (personalizado && personalizado->inicio.isValid() && personalizado->fim.isValid()) {
                inicio = personalizado->inicio;
                fim = personalizado->fim;
            }
            break;
    }
    // startOfDay: where midnight does not exist (a daylight-saving start), the day's first instant.
    return {inicio.startOfDay(), QDateTime(fim, QTime(23, 59, 59))};
}

PagamentoPeriodoRange PagamentoPeriodoResolver::resolver(const std::optional<QDateTime>& referencia,
                                                         const std::optional<RegraPagamento>& regra,
                                                         const std::optional<QDate>& ultimoPagamento) {
    const QDate ref = ppr_d::agoraOu(referencia).date();
    const ppr_d::Regra r = ppr_d::lerRegra(regra);
    if (r.calendario("quinzenal_semana_alternada")) return ppr_d::quinzenaAlternada(ref, r);
    if (r.periodo("mes_calendario_completo"))
        return ppr_d::mesAnteriorCalendarioCompleto(ppr_d::proximoVencimentoMensalClt(ref, r));
    // A fixed monthly salary needs no calendar mode to get the full month; another remuneration
    // type reaches the same month further down only if no last payment decides first.
    if (r.per("mensal") && (r.calendario("mensal_dia_mes") || r.tipoRemuneracao == QLatin1String("fixo")))
        return ppr_d::mesAnteriorCalendarioCompleto(ppr_d::proximoVencimentoMensalClt(ref, r));
    const bool semanal = r.per("semanal") || r.calendario("semanal_dia_semana");
    if (semanal && !r.periodo("desde_ultimo_pagamento")) return ppr_d::semanaAnteriorSegSex(ref);
    if (r.periodo("desde_ultimo_pagamento") || r.per("diaria") || r.calendario("diaria_dia_seguinte")) {
        if (ultimoPagamento && ultimoPagamento->isValid()) {
            const QDate depois = ultimoPagamento->addDays(1);
            // The day after the last payment starts the period, capped at ref so that it is not
            // inverted: paid on the 10th and asked on the 15th gives 11 to 15, and paid today
            // gives today alone.
            return {depois > ref ? ref : depois, ref};
        }
        // Reached only in desde_ultimo_pagamento mode, since the weekly test above has already
        // returned for other modes. The period runs from Monday to ref.
        if (r.per("diaria") && r.calendario("semanal_dia_semana"))
            return {ref.addDays(-(ref.dayOfWeek() - 1)), ref};
        if (r.per("diaria")) return {ref.addDays(-6), ref};
    }
    if (r.per("mensal"))
        return ppr_d::mesAnteriorCalendarioCompleto(ppr_d::proximoVencimentoMensalClt(ref, r));
    return {ref.addDays(-6), ref};
}

PagamentoPeriodoRange PagamentoPeriodoResolver::resolverParaSugestao(
    const std::optional<QDateTime>& referencia, const std::optional<RegraPagamento>& regra,
    const QHash<int, bool>& trabalhaPorDia, const std::optional<QDate>& ultimoPagamento) {
    // The clock is read once here and the instant passed on to resolver, so both work from the
    // same day even around midnight.
    const QDateTime agora = ppr_d::agoraOu(referencia);
    const QDate ref = agora.date();
    const ppr_d::Regra r = ppr_d::lerRegra(regra);
    if (r.calendario("quinzenal_semana_alternada")) return ppr_d::quinzenaAlternada(ref, r);
    if (r.periodo("mes_calendario_completo") ||
        (r.per("mensal") && (r.calendario("mensal_dia_mes") || r.tipoRemuneracao == QLatin1String("fixo"))))
        return ppr_d::mesAnteriorCalendarioCompleto(ppr_d::proximoVencimentoMensalClt(ref, r));
    // An empty map means there is no roster to count by, and rules that are neither daily nor
    // weekly do not depend on worked days.
    if (trabalhaPorDia.isEmpty() ||
        (!r.per("diaria") && !r.per("semanal") && !r.calendario("semanal_dia_semana")))
        return resolver(agora, regra, ultimoPagamento);
    return periodoEscalaAntesVencimento(trabalhaPorDia,
                                        ppr_d::proximoVencimento(ref, r, r.diaSemanaPagamento));
}

// With Monday to Friday worked, n is 5. A due date on Saturday 18 May 2024 gives 13 to 17 May; one
// on Wednesday 15 May gives 8 to 14 May, as the weekend is stepped over without being counted.
PagamentoPeriodoRange PagamentoPeriodoResolver::periodoEscalaAntesVencimento(
    const QHash<int, bool>& trabalhaPorDia, const QDate& vencimento) {
    int n = 0;
    for (auto it = trabalhaPorDia.cbegin(); it != trabalhaPorDia.cend(); ++it)
        if (it.value()) ++n;
    const auto trabalhado = [&trabalhaPorDia](const QDate& d) {
        const auto it = trabalhaPorDia.constFind(d.dayOfWeek());
        return it != trabalhaPorDia.cend() ? it.value() : d.dayOfWeek() <= 5;
    };
    QDate fim = vencimento.addDays(-1);
    // With no worked day there is nothing to count back to, so the seven days before the due date
    // are taken.
    if (n == 0) return {fim.addDays(-6), fim};
    for (int i = 0; i < 8 && !trabalhado(fim); ++i) fim = fim.addDays(-1);
    QDate inicio = fim;
    // fim is already one of the n days, so counting starts at 1.
    int cobertos = 1;
    QDate d = fim.addDays(-1);
    for (int i = 0; i < 20 && cobertos < n; ++i, d = d.addDays(-1)) {
        if (trabalhado(d)) {
            inicio = d;
            ++cobertos;
        }
    }
    return {inicio, fim};
}

// A roster without days gives an empty map, which makes resolverParaSugestao turn to resolver.
QHash<int, bool> PagamentoPeriodoResolver::trabalhaMapFromEscala(const PontoEscalaConfig& escala) {
    QHash<int, bool> out;
    for (const PontoEscalaDiaConfig& d : escala.dias) out.insert(d.diaSemana, d.trabalha);
    return out;
}

}  // namespace vk
