#include "presentation/features/employees/utils/ponto_resumo_periodo.h"

#include "domain/entities/ponto_registro.h"
#include "domain/entities/ponto_registro_status.h"

#include <chrono>

namespace vk {

QString PontoDuplicataSugestao::rotuloHora(const QString& formatoHora) const {
    const std::optional<QDateTime> quando = PontoRegistro::dataHoraDe(registro);
    return quando ? quando->toString(formatoHora) : QStringLiteral("-");
}

QList<PontoDuplicataSugestao> PontoDuplicataDetector::listar(
    const QSet<qint64>& ignorados, const QHash<qint64, PontoRegistroMetadados>& metadados,
    const QList<JsonObject>& registros) {
    QList<PontoDuplicataSugestao> out;
    for (const JsonObject& r : registros) {
        if (!PontoRegistroStatusHelper::isAtivo(r)) continue;
        const std::optional<qint64> id = PontoRegistroStatusHelper::registroId(r);
        if (!id || ignorados.contains(*id)) continue;
        const auto meta = metadados.constFind(*id);
        if (meta == metadados.cend() || !meta->duplicata) continue;
        out.append({*id, r, meta->duplicataBaseFmt().value_or(QStringLiteral("-"))});
    }
    return out;
}

QString textoDuplicataAlerta(const QList<PontoDuplicataSugestao>& sugestoes, const QString& formatoHora) {
    if (sugestoes.isEmpty()) return {};
    if (sugestoes.size() == 1)
        return QStringLiteral("Duplicata detectada (") + sugestoes.first().rotuloHora(formatoHora) +
               QStringLiteral(" · base ") + sugestoes.first().baseHora + QLatin1Char(')');
    return QString::number(sugestoes.size()) + QStringLiteral(" duplicatas detectadas no periodo");
}

namespace ponto_resumo {

std::optional<PontoApuracaoPeriodo> apuracaoColaborador(const QList<JsonObject>& registrosFiltrados,
                                                        const PontoPeriodoRange& periodo,
                                                        const std::optional<PontoEscalaConfig>& escala,
                                                        const PontoJornadaConfig& jornada,
                                                        const std::optional<QString>& periodicidade) {
    if (!escala) return std::nullopt;
    QList<QDateTime> batidas;
    for (const JsonObject& r : registrosFiltrados) {
        if (!PontoRegistroStatusHelper::isAtivo(r)) continue;
        if (const std::optional<QDateTime> quando = PontoRegistro::dataHoraDe(r)) batidas.append(*quando);
    }
    return PontoApuracaoService::apurar(batidas, periodo.inicio.date(), periodo.fim.date(), *escala, jornada,
                                        periodicidade);
}

std::optional<PontoHorasResumo> resumoHorasColaborador(const std::optional<PontoApuracaoPeriodo>& apuracao,
                                                       const QList<JsonObject>& registrosFiltrados) {
    if (!apuracao) return std::nullopt;
    PontoHorasResumo r;
    r.total = apuracao->totalTrabalhado;
    for (const JsonObject& registro : registrosFiltrados)
        if (PontoRegistroStatusHelper::isAtivo(registro)) ++r.quantidadeBatidas;
    for (const PontoApuracaoDia& d : apuracao->dias) {
        if (d.trabalhado > PontoDuracao::zero()) ++r.quantidadeDias;
        if (d.incompleto) r.incompleto = true;
    }
    return r;
}

std::optional<QColor> corSaldoDiaApuracao(const PontoApuracaoPeriodo& apuracao) {
    const qint64 diferenca = apuracao.usaPagamentoDiaria()
                                 ? qint64(apuracao.diasComRegistro - apuracao.diasUteis)
                                 : qint64(std::chrono::duration_cast<std::chrono::minutes>(
                                              apuracao.totalTrabalhado - apuracao.totalEsperado)
                                              .count());
    if (diferenca > 0) return QColor(0x38, 0x8E, 0x3C);  // green 700
    if (diferenca < 0) return QColor(0xEF, 0x6C, 0x00);  // orange 800
    return std::nullopt;
}

QList<PontoColaboradorOpcao> colaboradoresComRegistrosAtivos(const QList<JsonObject>& registros,
                                                             const QList<PontoColaboradorOpcao>& opcoes) {
    QSet<QString> chaves;
    for (const JsonObject& r : registros) {
        if (!PontoRegistroStatusHelper::isAtivo(r)) continue;
        for (const PontoColaboradorOpcao& o : opcoes) {
            const QString chave = o.chaveSeletor();
            if (!chaves.contains(chave) && registroPertenceChaveSeletor(r, chave, opcoes))
                chaves.insert(chave);
        }
    }
    QList<PontoColaboradorOpcao> out;
    for (const PontoColaboradorOpcao& o : opcoes)
        if (chaves.contains(o.chaveSeletor())) out.append(o);
    return out;
}

}  // namespace ponto_resumo

}  // namespace vk
