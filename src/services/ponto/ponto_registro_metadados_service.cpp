#include "services/ponto/ponto_registro_metadados_service.h"

#include "domain/entities/ponto_registro.h"
#include "services/ponto/ponto_colaborador_resolver.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace vk {

namespace ponto_registro_metadados_detail {

// A dated punch with a readable id, in the group of its person and day.
struct Batida {
    qint64 id;
    qint64 micros;    // dataHora in microseconds since the epoch, for exact gaps
    qsizetype grupo;  // the group's place in the order the groups first appear
    qsizetype ordem;  // the punch's place in the list, so that equal times keep it
    QDateTime dataHora;
};

// The person's reference (digits only, or empty) and the punch's local day.
struct ChaveGrupo {
    QString ref;
    qint64 dia;
    bool operator==(const ChaveGrupo&) const = default;
};

size_t qHash(const ChaveGrupo& chave, size_t seed = 0) {
    return qHashMulti(seed, chave.ref, chave.dia);
}

bool mesmoMinuto(const QDateTime& a, const QDateTime& b) {
    if (a.date() != b.date()) return false;
    const QTime ta = a.time();
    const QTime tb = b.time();
    return ta.hour() == tb.hour() && ta.minute() == tb.minute();
}

}  // namespace ponto_registro_metadados_detail

std::optional<QString> PontoRegistroMetadados::duplicataBaseFmt() const {
    if (!duplicataBase) return std::nullopt;
    return duplicataBase->toString(QStringLiteral("HH:mm"));
}

QHash<qint64, PontoRegistroMetadados> PontoRegistroMetadadosService::mapaPorRegistroId(
    const QList<PontoRegistro>& registros) {
    namespace d = ponto_registro_metadados_detail;
    QHash<qint64, PontoRegistroMetadados> mapa;
    mapa.reserve(registros.size());
    QHash<d::ChaveGrupo, qsizetype> grupos;
    std::vector<d::Batida> batidas;
    batidas.reserve(static_cast<std::size_t>(registros.size()));
    for (const PontoRegistro& r : registros) {
        if (!r.id) continue;
        PontoRegistroMetadados meta;
        meta.modo = PontoModoIdentificacao::fromRegistro(r);
        mapa.insert(*r.id, meta);
        if (!r.dataHora) continue;
        d::ChaveGrupo chave{refRegistro(r), r.dataHora->date().toJulianDay()};
        auto grupo = grupos.constFind(chave);
        if (grupo == grupos.constEnd()) grupo = grupos.insert(std::move(chave), grupos.size());
        batidas.push_back({*r.id, r.dataHora->toMSecsSinceEpoch() * 1000, *grupo,
                           static_cast<qsizetype>(batidas.size()), *r.dataHora});
    }

    // Each group in time order (equal times in list order), the groups one after the other.
    std::sort(batidas.begin(), batidas.end(), [](const d::Batida& a, const d::Batida& b) {
        return std::tie(a.grupo, a.micros, a.ordem) < std::tie(b.grupo, b.micros, b.ordem);
    });
    for (std::size_t i = 1; i < batidas.size(); ++i) {
        const d::Batida& anterior = batidas[i - 1];
        const d::Batida& atual = batidas[i];
        if (anterior.grupo != atual.grupo) continue;
        const qint64 gap = atual.micros - anterior.micros;
        const bool repete =
            d::mesmoMinuto(atual.dataHora, anterior.dataHora) || (gap >= 0 && gap <= kJanelaDuplicataMicros);
        if (!repete) continue;
        PontoRegistroMetadados& meta = mapa[atual.id];
        meta.duplicata = true;
        meta.duplicataBase = anterior.dataHora;
    }
    return mapa;
}

}  // namespace vk
