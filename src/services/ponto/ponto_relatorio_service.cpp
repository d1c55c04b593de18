/*
 * Builds one employee's section of the attendance report, with one line per computed day.
 * montarSecao passes the punch times to the period computation, then classifies each day's punches
 * against that day's schedule and adds their deviation from the expected time. The balance and
 * situation texts come from the computed day, with the deviations inside tolerance summed along
 * the way. Punches are used as given, without testing person or active flag, so they should first
 * go through filtrarRegistrosAtivosColaborador.
 */
#include "services/ponto/ponto_relatorio_service.h"

#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_batida_classifier.h"
#include "services/ponto/ponto_tolerancia_service.h"

#include <QHash>

#include <algorithm>
#include <cstdlib>

namespace vk {

namespace ponto_relatorio_service_detail {

// A day off has no balance: it shows the time worked, or a dash. On a working day 500 minutes
// against 480 expected give a plus sign and 20 minutes.
QString saldoDia(const PontoApuracaoDia& dia) {
    if (!dia.trabalha) {
        if (dia.trabalhado == PontoDuracao::zero()) return QStringLiteral("-");
        return PontoHorasResumo::formatarDuracao(dia.trabalhado);
    }
    // Both sides are cut to whole minutes before comparing, so a difference in seconds alone does
    // not produce a signed balance of zero minutes.
    const qint64 w = pontoMinutosInteiros(dia.trabalhado);
    const qint64 e = pontoMinutosInteiros(dia.esperado);
    if (w == e) return QStringLiteral("0");
    return (w > e ? QStringLiteral("+") : QStringLiteral("-")) +
           PontoApuracaoPeriodo::fmtCompactoMinutos(w > e ? w - e : e - w);
}

QString situacaoDia(const PontoApuracaoDia& dia, int acumAdiantado, int acumAtrasado) {
    QString s;
    if (dia.trabalha) {
        // The first match wins: an odd number of punches hides a tolerance problem, because such a
        // day's times are not complete.
        if (!dia.temRegistro)
            s = QStringLiteral("Falta");
        else if (dia.incompleto)
            s = QStringLiteral("Batida impar");
        else if (dia.atrasoAcimaTolerancia > 0 || dia.saidaAntecipadaAcimaTolerancia > 0)
            s = QStringLiteral("Fora tolerancia");
        else
            s = QStringLiteral("Normal");
    } else {
        s = dia.temRegistro ? QStringLiteral("Folga c/ batida") : QStringLiteral("Folga");
    }
    // The suffix is added whatever the situation, days off included. With 3 minutes early and 5
    // late it ends in adi.3min atras.5min.
    if (acumAdiantado > 0 || acumAtrasado > 0) {
        QStringList partes;
        if (acumAdiantado > 0) partes << QStringLiteral("adi.%1min").arg(acumAdiantado);
        if (acumAtrasado > 0) partes << QStringLiteral("atras.%1min").arg(acumAtrasado);
        s += QStringLiteral(" \u00b7 acum.tol. ") + partes.join(QLatin1Char(' '));
    }
    return s;
}

}  // namespace ponto_relatorio_service_detail

namespace prel_d = ponto_relatorio_service_detail;

QString PontoRelatorioService::diaSemanaAbrev(int diaSemana) {
    static const char* const nomes[] = {"Seg", "Ter", "Qua", "Qui", "Sex", "Sab", "Dom"};
    // Keeps the index within the seven names; a number outside 1 to 7 gives an empty text.
    if (diaSemana < 1 || diaSemana > 7) return {};
    return QString::fromLatin1(nomes[diaSemana - 1]);
}

QList<PontoRegistro> PontoRelatorioService::filtrarRegistrosAtivosColaborador(
    const QList<PontoRegistro>& registros, const PontoColaboradorOpcao& opcao,
    const QList<PontoColaboradorOpcao>& opcoes) {
    QList<PontoRegistro> out;
    // The key is taken once, before the loop, as it is the same for all the punches.
    const QString chave = opcao.chaveSeletor();
    for (const PontoRegistro& r : registros)
        if (r.ativo && registroPertenceChaveSeletor(r, chave, opcoes)) out.append(r);
    return out;
}

PontoRelatorioColaboradorSecao PontoRelatorioService::montarSecao(const PontoColaboradorOpcao& opcao,
                                                                  const QDate& inicio, const QDate& fim,
                                                                  const PontoEscalaConfig& escala,
                                                                  const PontoJornadaConfig& jornada,
                                                                  const QList<PontoRegistro>& registros) {
    QList<QDateTime> horarios;
    horarios.reserve(registros.size());
    // Groups the times by calendar date so that the loop over days finds its punches directly.
    // Records without a time enter neither this map nor horarios.
    QHash<QDate, QList<QDateTime>> porDia;
    for (const PontoRegistro& r : registros) {
        if (const std::optional<QDateTime>& t = r.dataHora) {
            horarios.append(*t);
            porDia[t->date()].append(*t);
        }
    }
    PontoRelatorioColaboradorSecao secao;
    secao.apuracao =
        PontoApuracaoService::apurar(horarios, inicio, fim, escala, jornada, opcao.periodicidadePagamento);
    const int tolerancia = escala.toleranciaMinutos.value_or(15);
    const PontoEscalaConfig padrao =
        PontoEscalaConfig::padraoSemanal(opcao.codigoFuncionario.value_or(0), jornada);
    // Settles the seven weekdays once, Monday at index 0. The employee's schedule comes first,
    // then the default week, then the base day of the working-day settings, so no entry is left
    // unset.
    PontoEscalaDiaConfig semana[7];
    for (int d = 1; d <= 7; ++d) {
        if (const std::optional<PontoEscalaDiaConfig> e = escala.dia(d))
            semana[d - 1] = *e;
        else if (const std::optional<PontoEscalaDiaConfig> p = padrao.dia(d))
            semana[d - 1] = *p;
        else
            semana[d - 1] = PontoApuracaoService::diaBaseJornada(d, jornada);
    }
    secao.linhas.reserve(secao.apuracao.dias.size());
    for (const PontoApuracaoDia& dia : secao.apuracao.dias) {
        PontoRelatorioDiaLinha linha;
        linha.data = dia.data;
        linha.diaSemanaAbrev = diaSemanaAbrev(dia.data.dayOfWeek());
        const PontoEscalaDiaConfig& diaEscala = semana[dia.data.dayOfWeek() - 1];
        int acumAdiantado = 0;
        int acumAtrasado = 0;
        const auto it = porDia.constFind(dia.data);
        if (it != porDia.constEnd() && !it->isEmpty()) {
            // The same day settings feed both the classifier and the expected time, so a punch's
            // type and the time it is compared with come from one schedule.
            const PontoJornadaConfig doDia = diaEscala.toJornada(tolerancia);
            const PontoDiaResumo resumo = PontoBatidaClassifier::resumoDia(*it, doDia);
            for (const BatidaClassificada& b : resumo.batidas) {
                QString texto =
                    b.horario.time().toString(QStringLiteral("HH:mm")) + QLatin1Char(' ') + b.tipo.rotulo();
                // A punch type without an expected time is listed with its time and label alone
                // and adds nothing to the sums.
                if (const std::optional<TimeOfDay> previsto =
                        PontoToleranciaService::previstoPara(b.tipo, doDia)) {
                    const DesvioBatida d =
                        PontoToleranciaService::calcular(b.horario, *previsto, b.tipo, tolerancia);
                    texto += QStringLiteral(" (") + d.rotuloRelatorioPdf() + QLatin1Char(')');
                    // Only deviations within tolerance are summed, the limit included: with 15
                    // minutes allowed, -4 adds 4 to the early sum, 15 adds to the late one and 20
                    // adds to neither. Keeping two sums stops early and late minutes from
                    // cancelling out.
                    if (d.desvioMinutos != 0 && std::abs(d.desvioMinutos) <= d.toleranciaMinutos) {
                        if (d.desvioMinutos < 0)
                            acumAdiantado += -d.desvioMinutos;
                        else
                            acumAtrasado += d.desvioMinutos;
                    }
                }
                linha.batidas.append(texto);
            }
        }
        linha.horasTrabalhadas = dia.trabalhado == PontoDuracao::zero()
                                     ? QStringLiteral("-")
                                     : PontoHorasResumo::formatarDuracao(dia.trabalhado);
        // A day off shows a dash even if the computed day carries expected time.
        linha.horasPrevistas = dia.trabalha && dia.esperado > PontoDuracao::zero()
                                   ? PontoHorasResumo::formatarDuracao(dia.esperado)
                                   : QStringLiteral("-");
        linha.saldo = prel_d::saldoDia(dia);
        linha.situacao = prel_d::situacaoDia(dia, acumAdiantado, acumAtrasado);
        secao.linhas.append(linha);
    }
    secao.cpfFormatado = opcao.cpfFormatado();
    // A blank name is replaced by the formatted CPF, which therefore has to be set before this
    // line.
    secao.nome = opcao.nome.trimmed().isEmpty() ? secao.cpfFormatado : opcao.nome;
    secao.codigo = opcao.codigoFuncionario;
    return secao;
}

}  // namespace vk
