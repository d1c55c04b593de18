#pragma once

// A free-text address ("Av Brasil Maringa PR", misspelt, in any order) as a short ranked list
// of addresses with their CEP: the text is read (state, municipality, street), queries are
// built for the CEP service's street search and for both geocoders, all are asked at once,
// and the answers are merged, scored against the text and cut to the ones near the best.
#include "services/geo/via_cep_lookup.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace vk::endereco {

struct StreetAndCity {
    QString city;
    QString street;
    bool operator==(const StreetAndCity&) const = default;
};

// Limits of one search.
struct AddressTextSearchLimits {
    int connectTimeoutMs = 8000;
    int receiveTimeoutMs = 12000;
    // Each request as a whole, and the most answer read from one source.
    int totalTimeoutMs = 20000;
    qint64 maxBodyBytes = 2 * 1024 * 1024;
};

// At most 15 addresses, best first; empty without any request for a text under 3
// characters. Never fails because of a source: an unreachable source adds nothing.
QCoro::Task<QList<ViaCepResult>> searchAddressByText(QString text, AddressTextSearchLimits limits = {});

// The pieces of the search, exposed for their tests.
StreetAndCity splitStreetAndCity(const QStringList& words);
QStringList queryVariants(const QString& text);
QStringList streetNameViaCepStems(const QString& word);
int tokenDistance(const QString& a, const QString& b);
int scoreResult(const ViaCepResult& record, const QString& scoringQuery);

// What one search would ask, without asking it: the whole-text queries of the geocoders (the
// first 6 are sent), and the street searches as (city, street, uf) in the order sent.
struct AddressTextSearchPlan {
    QString normalized;
    QStringList geocoderQueries;
    struct StreetSearch {
        QString city;
        QString street;
        QString uf;
        bool operator==(const StreetSearch&) const = default;
    };
    QList<StreetSearch> streetSearches;
};
AddressTextSearchPlan planAddressTextSearch(const QString& text);

// Removes duplicates, scores, sorts and keeps the records within the window of the best.
QList<ViaCepResult> rankAddressResults(const QList<ViaCepResult>& joined, const QString& scoringQuery);

}  // namespace vk::endereco
