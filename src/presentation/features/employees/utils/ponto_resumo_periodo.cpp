/*
 * Lists suspected duplicate punches and condenses one employee's period into hours, counts and a
 * colour. The punches go through `apuracaoColaborador` first; its result then feeds
 * `resumoHorasColaborador` and `corSaldoDiaApuracao`. Without a schedule that result is empty: the
 * summary passes the emptiness on, but the colour takes a plain reference, so its caller must test
 * the optional beforehand. Nothing is kept between calls, and inactive punches are skipped
 * throughout.
 */
#include "presentation/features/employees/utils/ponto_resumo_periodo.h"

#include <chrono>

namespace vk {

QString PontoDuplicataSugestao::rotuloHora(const QString& formatoHora) const {
    return registro.dataHora ? registro.dataHora->toString(formatoHora) : QStringLiteral("-");
}

QList<PontoDuplicataSugestao> PontoDuplicataDetector::listar(
    const QSet<qint64>& ignorados, const QHash<qint64, PontoRegistroMetadados>& metadados,
    const QList<PontoRegistro>& registros) {
    QList<PontoDuplicataSugestao> out;
    for (const PontoRegistro& r : registros) {
        if (!r.ativo) continue;
        const std::optional<qint64>& id = r.id;
        if (!id || ignorados.contains(*id)) continue;
        // One lookup answers both whether metadata exists and what it says; a punch without an
        // entry is not a duplicate.
        const auto meta = metadados.constFind(*id);
        if (meta == metadados.cend() || !meta->duplicata) continue;
        out.append({*id, r, meta->duplicataBaseFmt().value_or(QStringLiteral("-"))});
    }
    return out;
}

QString textoDuplicataAlerta(const QList<PontoDuplicataSugestao>& sugestoes, const QString& formatoHora) {
    if (sugestoes.isEmpty()) return {};
    // With "HH:mm", a punch at 08:01 repeating 08:00 reads "Duplicata detectada (08:01 · base
    // 08:00)". `formatoHora` shapes only the first time; the base is already text.
    if (sugestoes.size() == 1)
        return QStringLiteral("Duplicata detectada (") + sugestoes.first().rotuloHora(formatoHora) +
               QStringLiteral(" · base ") + sugestoes.first().baseHora + QLatin1Char(')');
    return QString::number(sugestoes.size()) + QStringLiteral(" duplicatas detectadas no periodo");
}

namespace ponto_resumo {

std::optional<PontoApuracaoPeriodo> apuracaoColaborador(const QList<PontoRegistro>& registrosFiltrados,
                                                        const PontoPeriodoRange& periodo,
                                                        const std::optional<PontoEscalaConfig>& escala,
                                                        const PontoJornadaConfig& jornada,
                                                        const std::optional<QString>& periodicidade) {
    if (!escala) return std::nullopt;
    QList<QDateTime> batidas;
    // A punch without a readable time cannot be placed on a day, so it stays out of the
    // computation.
    for (const PontoRegistro& r : registrosFiltrados)
        if (r.ativo && r.dataHora) batidas.append(*r.dataHora);
    return PontoApuracaoService::apurar(batidas, periodo.inicio.date(), periodo.fim.date(), *escala, jornada,
                                        periodicidade);
}

std::optional<PontoHorasResumo> resumoHorasColaborador(const std::optional<PontoApuracaoPeriodo>& apuracao,
                                                       const QList<PontoRegistro>& registrosFiltrados) {
    if (!apuracao) return std::nullopt;
    PontoHorasResumo r;
    r.total = apuracao->totalTrabalhado;
    // Counted from the punches, not the computation: with four active punches, one without a time,
    // this gives 4 though only 3 were computed. Both arguments must therefore come from the same
    // list.
    for (const PontoRegistro& registro : registrosFiltrados)
        if (registro.ativo) ++r.quantidadeBatidas;
    for (const PontoApuracaoDia& d : apuracao->dias) {
        if (d.trabalhado > PontoDuracao::zero()) ++r.quantidadeDias;
        if (d.incompleto) r.incompleto = true;
    }
    return r;
}

std::optional<QColor> corSaldoDiaApuracao(const PontoApuracaoPeriodo& apuracao) {
    // Day-paid: 20 days with punches against 22 working days gives -2, orange. Otherwise the cast
    // truncates toward zero, so 59 seconds short counts as 0 and keeps the default colour.
    const qint64 diferenca = apuracao.usaPagamentoDiaria()
                                 ? qint64(apuracao.diasComRegistro - apuracao.diasUteis)
                                 : qint64(std::chrono::duration_cast<std::chrono::minutes>(
                                              apuracao.totalTrabalhado - apuracao.totalEsperado)
                                              .count());
    if (diferenca > 0) return QColor(0x38, 0x8E, 0x3C);  // green 700
    if (diferenca < 0) return QColor(0xEF, 0x6C, 0x00);  // orange 800
    return std::nullopt;
}

QList<PontoColaboradorOpcao> colaboradoresComRegistrosAtivos(const QList<PontoRegistro>& registros,
                                                             const QList<PontoColaboradorOpcao>& opcoes) {
    QSet<QString> chaves;
    for (const PontoRegistro& r : registros) {
        if (!r.ativo) continue;
        for (const PontoColaboradorOpcao& o : opcoes) {
            const QString chave = o.chaveSeletor();
            // The cheap set test comes first, so an option already found skips the ownership check
            // for the remaining punches.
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
