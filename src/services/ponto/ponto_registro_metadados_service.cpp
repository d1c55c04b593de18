#include "services/ponto/ponto_registro_metadados_service.h"

#include "core/json/json_object.h"
#include "domain/entities/ponto_registro_status.h"
#include "services/ponto/ponto_colaborador_resolver.h"
#include "services/ponto/ponto_data_hora.h"

#include <algorithm>

namespace vk {

namespace ponto_registro_metadados_detail {

struct RegistroRef {
    qint64 id;
    QDateTime dataHora;
    qint64 micros;  // dataHora in microseconds since the epoch, for exact gaps
};

qint64 microsDe(const QDateTime& dt) {
    return dt.toMSecsSinceEpoch() * 1000;
}

bool mesmoMinuto(const QDateTime& a, const QDateTime& b) {
    if (a.date() != b.date()) return false;
    const QTime ta = a.time();
    const QTime tb = b.time();
    return ta.hour() == tb.hour() && ta.minute() == tb.minute();
}

QString chaveGrupo(const JsonObject& registro, const QDate& dia) {
    return refRegistro(registro) + QLatin1Char('|') + dia.toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace ponto_registro_metadados_detail

std::optional<QString> PontoRegistroMetadados::duplicataBaseFmt() const {
    if (!duplicataBase) return std::nullopt;
    return duplicataBase->toString(QStringLiteral("HH:mm"));
}

QHash<qint64, PontoRegistroMetadados> PontoRegistroMetadadosService::mapaPorRegistroId(
    const QList<JsonObject>& registros) {
    namespace d = ponto_registro_metadados_detail;
    QHash<qint64, PontoRegistroMetadados> mapa;
    mapa.reserve(registros.size());
    QHash<QString, QList<d::RegistroRef>> grupos;

    for (const JsonObject& r : registros) {
        const std::optional<qint64> id = PontoRegistroStatusHelper::registroId(r);
        if (!id) continue;
        PontoRegistroMetadados meta;
        meta.modo = PontoModoIdentificacao::fromRegistro(r);
        mapa.insert(*id, meta);
        const std::optional<QDateTime> quando = PontoDataHora::parseRegistro(r.variant("data_hora"));
        if (!quando) continue;
        grupos[d::chaveGrupo(r, quando->date())].append({*id, *quando, d::microsDe(*quando)});
    }

    for (auto it = grupos.begin(); it != grupos.end(); ++it) {
        QList<d::RegistroRef>& grupo = it.value();
        std::stable_sort(grupo.begin(), grupo.end(), [](const d::RegistroRef& a, const d::RegistroRef& b) {
            return a.micros < b.micros;
        });
        for (qsizetype i = 1; i < grupo.size(); ++i) {
            const d::RegistroRef& anterior = grupo.at(i - 1);
            const d::RegistroRef& atual = grupo.at(i);
            const qint64 gap = atual.micros - anterior.micros;
            const bool repete = d::mesmoMinuto(atual.dataHora, anterior.dataHora) ||
                                (gap >= 0 && gap <= kJanelaDuplicataMicros);
            if (!repete) continue;
            PontoRegistroMetadados& meta = mapa[atual.id];
            meta.duplicata = true;
            meta.duplicataBase = anterior.dataHora;
        }
    }
    return mapa;
}

}  // namespace vk
