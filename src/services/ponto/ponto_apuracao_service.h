#pragma once

#include "domain/entities/ponto_escala_config.h"
#include "domain/entities/ponto_jornada_config.h"
#include "services/ponto/ponto_batida_classifier.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// An entry later, or an exit earlier, than the tolerance allows.
struct PontoViolacaoTolerancia {
    TipoBatidaPonto tipo;  // entrada or saida
    QDateTime horario;
    int minutos = 0;       // all the minutes late (entry) or early (exit)
    int minutosAcima = 0;  // the part beyond the tolerance, > 0
    int toleranciaMinutos = 0;

    // "entrada 08:25: 25min de atraso, 15min acima da tolerancia (10min)".
    QString linhaResumo() const;

    bool operator==(const PontoViolacaoTolerancia&) const = default;
};

// One calendar day of an employee's period.
struct PontoApuracaoDia {
    QDate data;
    bool trabalha = false;  // the roster works this weekday
    PontoDuracao trabalhado{0};
    PontoDuracao esperado{0};  // zero on a day off
    int atrasoAcimaTolerancia = 0;
    int saidaAntecipadaAcimaTolerancia = 0;
    QList<PontoViolacaoTolerancia> violacoes;
    bool falta = false;             // a worked weekday without any punch
    bool folgaComRegistro = false;  // a day off with punches
    bool incompleto = false;
    bool temRegistro = false;
    bool pagamentoDiaria = false;

    // Missing time: whole minutes short of the expected load (the whole load on an absence
    // for a fixed salary; an absent day-paid employee is simply not paid).
    PontoDuracao minutosFalta() const;
    // Overtime: whole minutes beyond the load on a worked weekday, everything on a day off.
    PontoDuracao minutosExtra() const;
};

// One employee's period: the days and their totals, with the texts the screens and the report
// print.
struct PontoApuracaoPeriodo {
    QList<PontoApuracaoDia> dias;
    PontoDuracao totalTrabalhado{0};
    PontoDuracao totalEsperado{0};
    int totalAtrasoAcimaTolerancia = 0;
    int totalSaidaAntecipadaAcimaTolerancia = 0;
    PontoDuracao totalExtra{0};
    PontoDuracao totalFalta{0};
    int quantidadeFaltas = 0;
    QString periodicidade = QStringLiteral("mensal");
    std::optional<QString> tipoRemuneracao;
    int diasUteis = 0;
    int diasComRegistro = 0;
    int diasSemRegistro = 0;
    int diasFolgaComRegistro = 0;

    bool usaPagamentoDiaria() const;
    QString horasTrabalhadasFmt() const;
    QString horasEsperadasFmt() const;
    QString minutosFaltaFmt() const;
    QString descontoHorasFmt() const { return minutosFaltaFmt(); }
    QString minutosExtraFmt() const;
    QString acimaToleranciaFmt() const;
    PontoDuracao saldoLiquido() const { return totalTrabalhado - totalEsperado; }
    QString saldoLiquidoFmt() const;
    QString horasTrabalhadasFmtCompacto() const { return fmtCompacto(totalTrabalhado); }
    // Worked against expected in percent, 0..999; none for day-paid employees or nothing expected.
    std::optional<int> percentualJornadaConcluida() const;
    // "Nao altera descontos nem horas extras." then one line per violation, the day written
    // with `formatoData` (a QDate format such as "dd/MM/yyyy").
    QStringList linhasAcimaToleranciaDetalhe(const QString& formatoData) const;
    QString textoAcimaToleranciaDetalhe(const QString& formatoData) const;

    // "45min", "7h", "7h30min" (no blank).
    static QString fmtCompacto(PontoDuracao d);
    static QString fmtCompactoMinutos(qint64 minutos);
};

class PontoApuracaoService {
  public:
    PontoApuracaoService() = delete;

    // `batidas` are the counted punches (any order, any day; those outside the period are
    // ignored). Callers without a roster pass PontoEscalaConfig::padraoSemanal. A start after
    // the end gives an empty period.
    static PontoApuracaoPeriodo apurar(const QList<QDateTime>& batidas, const QDate& inicio, const QDate& fim,
                                       const PontoEscalaConfig& escala, const PontoJornadaConfig& jornada,
                                       const std::optional<QString>& periodicidade,
                                       const std::optional<QString>& tipoRemuneracao = std::nullopt);
    // "diaria", "semanal", "quinzenal" or "mensal"; anything else (or nothing) is "mensal".
    static QString normalizarPeriodicidade(const std::optional<QString>& periodicidade);
    // The roster's first entry for the weekday; else the journey's day; else a day made of the
    // journey's base times, worked Monday to Friday.
    static PontoEscalaDiaConfig diaEscalaPara(int diaSemana, const PontoEscalaConfig& escala,
                                              const PontoJornadaConfig& jornada);
    // Such a day made of the journey's base times.
    static PontoEscalaDiaConfig diaBaseJornada(int diaSemana, const PontoJornadaConfig& jornada);
};

}  // namespace vk
