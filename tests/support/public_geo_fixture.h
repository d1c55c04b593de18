#pragma once

#include "core/config/local_app_config_store.h"
#include "services/geo/public_geo_client.h"
#include "services/geo/public_host_pacer.h"
#include "services/geo/via_cep_lookup.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/temp_home.h"

namespace vk::test {

// The public address services (the CEP service under "/cep", OpenStreetMap under "/nom",
// Photon under "/ph") on one loopback server, with the geocoders' pacing and kept answers
// starting afresh, and put back when the fixture goes.
struct PublicGeoServices {
    PublicGeoServices() {
        LocalAppConfigStore::resetForTests();
        PublicGeoClient geo;
        await(geo.viaCepBaseUrl().set(server.baseUrl() + QStringLiteral("/cep")));
        // The two geocoders are two hosts, each paced on its own: OpenStreetMap is reached by
        // the loopback's name, so its turns are not booked under Photon's address.
        QString nominatim = server.baseUrl();
        nominatim.replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost"));
        await(geo.nominatimBaseUrl().set(nominatim + QStringLiteral("/nom")));
        await(geo.photonBaseUrl().set(server.baseUrl() + QStringLiteral("/ph")));
        endereco::resetGeocoderCacheForTests();
        PublicHostPacer::instance().reset();
    }
    ~PublicGeoServices() {
        endereco::resetGeocoderCacheForTests();
        PublicHostPacer::instance().reset();
        LocalAppConfigStore::resetForTests();
    }
    PublicGeoServices(const PublicGeoServices&) = delete;
    PublicGeoServices& operator=(const PublicGeoServices&) = delete;

    // Requests whose path starts with prefix.
    int count(const QString& prefix) const {
        int n = 0;
        for (const RecordedRequest& r : server.requests) n += r.path.startsWith(prefix) ? 1 : 0;
        return n;
    }

    TempHome home;
    FakeApiServer server;
};

}  // namespace vk::test
