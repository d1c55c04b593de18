/*
 * Turns raw punch times into kinds and worked time. Classification sorts the punches and assigns
 * kinds by position alone, and two other entry points build on it: resumoDia sums a day from the
 * classified punches, falling back on the calculator's pairing when entry or exit is absent, while
 * mapaPorRegistroId groups records by employee and day and classifies each group. The sorts are
 * stable, so punches with equal times keep their input order.
 */
#include "services/ponto/ponto_batida_classifier.h"

#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_colaborador_resolver.h"

#include <algorithm>
#include <map>
#include <optional>

namespace vk {

namespace ponto_batida_classifier_detail {

QList<QDateTime> ordenadas(QList<QDateTime> batidas) {
    std::stable_sort(batidas.begin(), batidas.end());
    return batidas;
}

const BatidaClassificada* primeira(const QList<BatidaClassificada>& batidas, TipoBatidaPonto tipo) {
    for (const BatidaClassificada& b : batidas)
        if (b.tipo == tipo) return &b;
    return nullptr;
}

QString chaveDia(const QDate& d) {
    return QStringLiteral("%1-%2-%3")
        .arg(d.year())
        .arg(d.month(), 2, 10, QLatin1Char('0'))
        .arg(d.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace ponto_batida_classifier_detail

namespace pbc_d = ponto_batida_classifier_detail;

QString TipoBatidaPonto::rotulo() const {
    switch (value) {
        case entrada:
            return QStringLiteral("Entrada");
        case saidaIntervalo:
            return QStringLiteral("Saida p/ intervalo");
        case voltaIntervalo:
            return QStringLiteral("Volta intervalo");
        case saida:
            return QStringLiteral("Saida");
        case extra:
            break;
    }
    return QStringLiteral("Batida extra");
}

const QList<TipoBatidaPonto>& TipoBatidaPonto::values() {
    static const QList<TipoBatidaPonto> all{entrada, saidaIntervalo, voltaIntervalo, saida, extra};
    return all;
}

qint64 pontoMinutosInteiros(PontoDuracao d) {
    return std::chrono::duration_cast<std::chrono::minutes>(d).count();
}

// Negative when ate comes before de, and exact to the millisecond, which is the unit msecsTo
// counts in.
PontoDuracao pontoDuracaoEntre(const QDateTime& de, const QDateTime& ate) {
    return std::chrono::duration_cast<PontoDuracao>(std::chrono::milliseconds(de.msecsTo(ate)));
}

int pontoMinutoDoDia(const QDateTime& horario) {
    const QTime t = horario.time();
    return t.hour() * 60 + t.minute();
}

QString PontoHorasResumo::formatarDuracao(PontoDuracao d) {
    const qint64 h = std::chrono::duration_cast<std::chrono::hours>(d).count();
    // The minutes left after the whole hours, written without padding: 125 minutes give h = 2 and
    // m = 125 - 120 = 5, so "2h 5min". Seconds are dropped, so 59 seconds read "0min".
    const qint64 m = pontoMinutosInteiros(d) - 60 * h;
    if (h < 1) return QStringLiteral("%1min").arg(m);
    if (m == 0) return QStringLiteral("%1h").arg(h);
    return QStringLiteral("%1h %2min").arg(h).arg(m);
}

QString PontoHorasResumo::formatarMinutos(qint64 minutos) {
    if (minutos < 1) return QStringLiteral("0 min");
    return formatarDuracao(std::chrono::minutes(minutos));
}

QList<BatidaClassificada> PontoBatidaClassifier::classificarBatidas(const QList<QDateTime>& batidas,
                                                                    const PontoJornadaConfig& jornada) {
    QList<BatidaClassificada> out;
    if (batidas.isEmpty()) return out;
    static const QList<TipoBatidaPonto> comIntervalo{TipoBatidaPonto::entrada,
                                                     TipoBatidaPonto::saidaIntervalo,
                                                     TipoBatidaPonto::voltaIntervalo, TipoBatidaPonto::saida};
    static const QList<TipoBatidaPonto> semIntervalo{TipoBatidaPonto::entrada, TipoBatidaPonto::saida};
    const QList<TipoBatidaPonto>& sequencia = jornada.usaIntervalo ? comIntervalo : semIntervalo;
    const QList<QDateTime> ordem = pbc_d::ordenadas(batidas);
    out.reserve(ordem.size());
    // With a break, a day of only two punches is entry and break out, so it has no exit, and a
    // fifth punch is extra. Without a break the third punch is already extra.
    for (qsizetype i = 0; i < ordem.size(); ++i)
        out.append(
            {ordem.at(i), i < sequencia.size() ? sequencia.at(i) : TipoBatidaPonto(TipoBatidaPonto::extra)});
    return out;
}

PontoDiaResumo PontoBatidaClassifier::resumoDia(const QList<QDateTime>& batidas,
                                                const PontoJornadaConfig& jornada) {
    PontoDiaResumo r;
    r.batidas = classificarBatidas(batidas, jornada);
    // A day without punches counts as incomplete too, with zero duration.
    if (r.batidas.size() < 2) {
        r.incompleto = true;
        return r;
    }
    const BatidaClassificada* e = pbc_d::primeira(r.batidas, TipoBatidaPonto::entrada);
    const BatidaClassificada* si = pbc_d::primeira(r.batidas, TipoBatidaPonto::saidaIntervalo);
    const BatidaClassificada* vi = pbc_d::primeira(r.batidas, TipoBatidaPonto::voltaIntervalo);
    const BatidaClassificada* s = pbc_d::primeira(r.batidas, TipoBatidaPonto::saida);
    // The break is left out: 08:00, 12:00, 13:00 and 17:00 give 4h + 4h = 8h. Punches from the
    // fifth on add nothing and do not mark the day incomplete.
    if (jornada.usaIntervalo && e && si && vi && s) {
        r.duracao = pontoDuracaoEntre(e->horario, si->horario) + pontoDuracaoEntre(vi->horario, s->horario);
        r.incompleto = false;
    } else if (!e || !s) {
        // Reached when a journey with a break has two or three punches. 08:00 and 12:00 pair up to
        // 4h, complete; a third at 13:00 leaves 4h and marks the day incomplete.
        const PontoHorasResumo pares = PontoHorasCalculator::calcular(batidas);
        r.duracao = pares.total;
        r.incompleto = pares.incompleto;
    } else {
        // Only a journey without a break gets here, so the time runs from the first punch to the
        // second, and later ones do not count.
        r.duracao = pontoDuracaoEntre(e->horario, s->horario);
        r.incompleto = false;
    }
    if (r.duracao < PontoDuracao::zero()) r.duracao = PontoDuracao::zero();
    return r;
}

QHash<qint64, BatidaClassificada> PontoBatidaClassifier::mapaPorRegistroId(
    const QList<PontoRegistro>& registros, const PontoJornadaConfig& jornada) {
    struct RegistroOrdenado {
        QDateTime dataHora;
        std::optional<qint64> registroId;
    };
    // QHash has no fixed iteration order. This list keeps the groups in order of first appearance,
    // which settles the result when an id occurs in two groups: the later group's entry replaces
    // the earlier one.
    QList<QString> ordemGrupos;
    QHash<QString, QList<RegistroOrdenado>> grupos;
    for (const PontoRegistro& registro : registros) {
        const std::optional<QDateTime>& quando = registro.dataHora;
        if (!quando) continue;
        const QString chave = refRegistro(registro) + QLatin1Char('|') + pbc_d::chaveDia(quando->date());
        auto it = grupos.find(chave);
        if (it == grupos.end()) {
            ordemGrupos.append(chave);
            it = grupos.insert(chave, {});
        }
        it->append({*quando, registro.id});
    }
    QHash<qint64, BatidaClassificada> out;
    for (const QString& chave : ordemGrupos) {
        QList<RegistroOrdenado>& grupo = grupos[chave];
        std::stable_sort(
            grupo.begin(), grupo.end(),
            [](const RegistroOrdenado& a, const RegistroOrdenado& b) { return a.dataHora < b.dataHora; });
        QList<QDateTime> horarios;
        horarios.reserve(grupo.size());
        for (const RegistroOrdenado& r : grupo) horarios.append(r.dataHora);
        // A group is created together with its first punch and holds a single date, so first() is
        // valid and settles the weekday for the whole group (Qt counts Monday as 1, Sunday as 7).
        const PontoJornadaConfig doDia = jornada.jornadaParaDia(grupo.first().dataHora.date().dayOfWeek());
        const QList<BatidaClassificada> tipos = classificarBatidas(horarios, doDia);
        // classificarBatidas sorts again, but stably and on sorted input, so index j means the
        // same punch in both lists.
        for (qsizetype j = 0; j < grupo.size() && j < tipos.size(); ++j)
            if (grupo.at(j).registroId) out.insert(*grupo.at(j).registroId, tipos.at(j));
    }
    return out;
}

PontoHorasResumo PontoHorasCalculator::calcular(const QList<QDateTime>& batidas) {
    PontoHorasResumo r;
    if (batidas.isEmpty()) return r;
    const QList<QDateTime> ordem = pbc_d::ordenadas(batidas);
    std::map<QDate, QList<QDateTime>> porDia;
    for (const QDateTime& b : ordem) porDia[b.date()].append(b);
    // Pairs do not cross midnight: 22:00 and 06:00 the next day are two days of one punch each,
    // which add no time and mark the summary incomplete.
    for (const auto& [dia, lista] : porDia) {
        for (qsizetype i = 0; i + 1 < lista.size(); i += 2)
            r.total += pontoDuracaoEntre(lista.at(i), lista.at(i + 1));
        if (lista.size() % 2 != 0) r.incompleto = true;
    }
    r.quantidadeBatidas = int(ordem.size());
    r.quantidadeDias = int(porDia.size());
    return r;
}

}  // namespace vk
