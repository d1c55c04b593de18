#include "services/ponto/ponto_tolerancia_service.h"

#include "domain/entities/ponto_registro.h"

#include <cstdlib>

namespace vk {

bool DesvioBatida::dentroTolerancia() const {
    return desvioMinutos != 0 && std::abs(desvioMinutos) <= toleranciaMinutos;
}

QString DesvioBatida::rotuloRelatorioPdf() const {
    if (desvioMinutos == 0) return QStringLiteral("no horario");
    const QString direcao = desvioMinutos < 0 ? QStringLiteral("adiantado") : QStringLiteral("atrasado");
    const QString faixa =
        dentroTolerancia() ? QStringLiteral(" (na tolerancia)") : QStringLiteral(" (acima tol.)");
    return direcao + QLatin1Char(' ') + QString::number(std::abs(desvioMinutos)) + QStringLiteral("min") +
           faixa;
}

QString DesvioBatida::detalheCurto() const {
    if (status == DesvioTolerancia::ok || minutosAcimaTolerancia == 0) return {};
    return (status == DesvioTolerancia::cedo ? QStringLiteral("-") : QStringLiteral("+")) +
           PontoHorasResumo::formatarMinutos(minutosAcimaTolerancia);
}

QString DesvioBatida::rotuloCurto() const {
    if (status == DesvioTolerancia::ok || minutosAcimaTolerancia == 0) return QStringLiteral("No horario");
    const bool tarde = status == DesvioTolerancia::tarde;
    switch (tipo) {
        case TipoBatidaPonto::entrada:
            return tarde ? QStringLiteral("Atraso") : QStringLiteral("Muito cedo");
        case TipoBatidaPonto::saidaIntervalo:
            return tarde ? QStringLiteral("Interv. tarde") : QStringLiteral("Interv. cedo");
        case TipoBatidaPonto::voltaIntervalo:
            return tarde ? QStringLiteral("Volta tarde") : QStringLiteral("Volta cedo");
        case TipoBatidaPonto::saida:
            return tarde ? QStringLiteral("Apos horario") : QStringLiteral("Saida ant.");
        case TipoBatidaPonto::extra:
            break;
    }
    return tarde ? QStringLiteral("Muito tarde") : QStringLiteral("Muito cedo");
}

QString DesvioBatida::tooltip(const QString& horarioTexto) const {
    const QString esperado = previsto.toString();
    if (status == DesvioTolerancia::ok)
        return QStringLiteral("No horario previsto (") + esperado + QLatin1Char(')');
    const QString inicio = QStringLiteral("Previsto ") + esperado + QStringLiteral(" (+/- ") +
                           QString::number(toleranciaMinutos) + QStringLiteral(" min). Registro ") +
                           horarioTexto + QStringLiteral(": ");
    if (dentroTolerancia()) return inicio + rotuloRelatorioPdf();
    return inicio + rotuloCurto() + QStringLiteral(" (") + detalheCurto() +
           QStringLiteral(" fora da faixa).");
}

DesvioBatida PontoToleranciaService::calcular(const QDateTime& horario, const TimeOfDay& previsto,
                                              TipoBatidaPonto tipo, int toleranciaMinutos) {
    DesvioBatida d;
    const int esperado = previsto.hora * 60 + previsto.minuto;
    const int real = pontoMinutoDoDia(horario);
    d.desvioMinutos = real - esperado;
    d.toleranciaMinutos = toleranciaMinutos < 0 ? 0 : toleranciaMinutos;
    d.status = d.desvioMinutos == 0  ? DesvioTolerancia::ok
               : d.desvioMinutos < 0 ? DesvioTolerancia::cedo
                                     : DesvioTolerancia::tarde;
    const int acima = std::abs(d.desvioMinutos) - d.toleranciaMinutos;
    d.minutosAcimaTolerancia = acima > 0 ? acima : 0;
    d.previsto = previsto;
    d.tipo = tipo;
    return d;
}

std::optional<TimeOfDay> PontoToleranciaService::previstoPara(TipoBatidaPonto tipo,
                                                              const PontoJornadaConfig& dia) {
    switch (tipo) {
        case TipoBatidaPonto::entrada:
            return dia.entrada;
        case TipoBatidaPonto::saidaIntervalo:
            return dia.usaIntervalo ? std::optional<TimeOfDay>(dia.saidaIntervalo) : std::nullopt;
        case TipoBatidaPonto::voltaIntervalo:
            return dia.usaIntervalo ? std::optional<TimeOfDay>(dia.voltaIntervalo) : std::nullopt;
        case TipoBatidaPonto::saida:
            return dia.saida;
        case TipoBatidaPonto::extra:
            break;
    }
    return std::nullopt;
}

QHash<qint64, DesvioBatida> PontoToleranciaService::mapaPorRegistroId(
    const QHash<qint64, BatidaClassificada>& classificadas, const std::optional<PontoEscalaConfig>& escala,
    const PontoJornadaConfig& jornada, const QList<PontoRegistro>& registros) {
    const int tolerancia = escala ? escala->toleranciaMinutos.value_or(15) : jornada.toleranciaMinutos;
    QHash<qint64, DesvioBatida> out;
    for (const PontoRegistro& registro : registros) {
        const std::optional<qint64>& id = registro.id;
        if (!id) continue;
        const auto it = classificadas.constFind(*id);
        if (it == classificadas.constEnd()) continue;
        const int diaSemana = it->horario.date().dayOfWeek();
        const std::optional<PontoEscalaDiaConfig> diaEscala = escala ? escala->dia(diaSemana) : std::nullopt;
        const PontoJornadaConfig doDia =
            diaEscala ? diaEscala->toJornada(tolerancia) : jornada.jornadaParaDia(diaSemana);
        const std::optional<TimeOfDay> previsto = previstoPara(it->tipo, doDia);
        if (!previsto) continue;
        out.insert(*id, calcular(it->horario, *previsto, it->tipo, tolerancia));
    }
    return out;
}

}  // namespace vk
