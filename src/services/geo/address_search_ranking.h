#pragma once

// The pin picker's address search, the pure half: how a typed address and CEP become search
// texts, which geocoder results are street addresses at all, and how the results are ranked
// against what the user typed. Everything here is free of I/O so it can be checked as tables;
// the requests themselves live in AddressSearchProviders.
#include "core/json/json_object.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk::address_search {

// Top score at or above which the pin may jump to the best result by itself.
inline constexpr int kAutoMoveScore = 20;
// Zoom of the map after an automatic move or an applied suggestion.
inline constexpr double kZoomAposMover = 16;

// Trimmed, Portuguese accents replaced by their plain letters, runs of blanks collapsed.
// Letter case is kept.
QString normalizeQueryText(const QString& text);
// The address field (trimmed) and the CEP's digits (only when exactly 8), joined by ", ".
QString composeQuery(const QString& cep, const QString& endereco);
// The CEP field's digits when exactly 8 remain, else "".
QString cepValido(const QString& cep);

bool isPoiCategory(const QString& text);
bool hasAddressKeyword(const QString& text);
// A result that names a street (or a house number within a known place) and is no point of
// interest.
bool isAddressCandidate(const JsonObject& item);

// One Photon feature as a Nominatim-style item ("lat", "lon", "display_name"); none for a
// feature without readable coordinates, a point of interest, or a place with no street.
std::optional<JsonObject> lerFeaturePhoton(const JsonObject& feature);
// Every feature of a Photon answer read as above, in order; empty when the body has no list.
QList<JsonObject> lerRespostaPhoton(const JsonObject& body);

QString composeItemText(const JsonObject& item);
QString extractItemCepDigits(const JsonObject& item);
QString extractStreetToken(const QString& text);
QString extractNumberToken(const QString& text);
int computeResultScore(const JsonObject& item, const QString& expectedCepDigits,
                       const QString& expectedAddress);
// A copy sorted by score, highest first; equal scores keep the provider's order.
QList<JsonObject> sortResultsByRelevance(const QList<JsonObject>& items, const QString& expectedAddress,
                                         const QString& expectedCepDigits);

// The texts a search tries, in order (duplicates and blanks are skipped by the walk).
// `linhaCep` is the CEP service's address line ("" when none came back).
QStringList candidatosBusca(const QString& mainText, const QString& query, const QString& cepDigits);

// The item's "lat" and "lon" as a point (their text forms); none when either does not parse.
struct PontoItem {
    double latitude = 0;
    double longitude = 0;
};
std::optional<PontoItem> pontoDoItem(const JsonObject& item);

}  // namespace vk::address_search
