#pragma once

// The three free geocoders the pin picker's search asks (Nominatim, Photon and a third service
// with a Nominatim-style search), and the order they are asked in for one search text. A status
// from 400 to 499 is an empty answer and the cascade goes on; a status of 500 or more, a
// time-out or a dropped link is a failure that ends the whole search. Identical questions are
// answered from a cache for as long as this object lives (the free services ask for that).
#include "core/json/json_object.h"
#include "services/geo/public_geo_client.h"

#include <QHash>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

struct RespostaProvedor {
    QList<JsonObject> itens;
    bool falhou = false;
    int status = 0;    // of the failed request, 0 when none came
    QString tipoErro;  // the client's word for the failure
    QString mensagem;
};

class AddressSearchProviders {
  public:
    explicit AddressSearchProviders(PublicGeoClient& geo) : m_geo(geo) {}

    QCoro::Task<RespostaProvedor> fetchNominatim(QString query, bool restrictToBrazil);
    QCoro::Task<RespostaProvedor> fetchPhoton(QString query);
    QCoro::Task<RespostaProvedor> fetchMapsCo(QString query);

    // Every provider in turn for one candidate text, up to the first non-empty answer or the
    // first failure.
    QCoro::Task<RespostaProvedor> buscarCandidato(QString candidato);
    // Nominatim restricted to Brazil, then Photon: the live suggestions' two questions.
    QCoro::Task<RespostaProvedor> buscarSugestoes(QString texto);

  private:
    enum class Leitura { nominatim, photon };
    QCoro::Task<RespostaProvedor> perguntar(QString nome, QString baseUrl, QString path,
                                            QList<QPair<QString, QString>> query, Leitura leitura);

    PublicGeoClient& m_geo;
    QHash<QString, QList<JsonObject>> m_cache;
};

}  // namespace vk
