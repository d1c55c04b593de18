#pragma once

// Addresses from a postal code (CEP) or from free text: the result record, the lookup by CEP,
// the text helpers the matching stands on and the three public services the free-text search
// asks (the CEP service's street search and two OpenStreetMap geocoders). The services'
// base addresses are the geo settings of PublicGeoClient, so a test points them at loopback.
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace vk {
class JsonObject;
namespace http {
class HttpClient;
}
}  // namespace vk

namespace vk::endereco {

// An address; every field is a text, empty when unknown.
struct ViaCepResult {
    QString cep;  // digits only
    QString logradouro;
    QString bairro;
    QString localidade;
    QString uf;  // two upper-case letters, or empty
    QString complemento;

    // "Rua XV de Novembro, Centro, Curitiba, PR, CEP 80010000": the non-empty parts.
    QString displayLine() const;
    bool operator==(const ViaCepResult&) const = default;
};

// Why a CEP lookup failed before or after asking the service (a failed request itself reaches
// the caller as the HTTP client's own error).
class ViaCepError : public std::runtime_error {
  public:
    enum class Kind { invalidArgument, unexpectedAnswer };
    ViaCepError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message) {}
    Kind kind() const { return m_kind; }
    QString message() const { return m_message; }

  private:
    Kind m_kind;
    QString m_message;
};

// The User-Agent both geocoders receive from the address search.
QString addressSearchUserAgent();

// The address of a CEP (any separators allowed); none when the service does not know it.
// Throws ViaCepError for a text without exactly 8 digits ("CEP deve ter 8 digitos.", nothing
// sent) or an answer that is not an object; a failed request throws the client's HttpError.
QCoro::Task<std::optional<ViaCepResult>> lookupViaCep(QString cep);

// Text helpers.
QString stripAccents(const QString& text);
QString stripStreetTypePrefix(const QString& text);
bool isStreetTypeToken(const QString& word);
bool isHouseNumberToken(const QString& word);
QStringList significantStreetTokens(const QString& text);
// Optimal string alignment distance over UTF-16 code units, case-sensitive.
int damerauDistance(const QString& a, const QString& b);
QString ufFromStateName(const QString& name);
// A state code as an answer gives it: two ASCII letters, upper-cased; anything else ("Parana",
// "P1", "SPX") is no code and gives "".
QString ufCode(const QString& raw);

// One object of the CEP service; none when it says "erro": true.
std::optional<ViaCepResult> viaCepFromMap(const JsonObject& object);

// The sources of the free-text search. Each uses the client given for its time-outs (each
// source finds its own host in the settings), never throws and answers what it read, usually
// nothing on a failure. The geocoders are asked at most once a second each (PublicHostPacer)
// and their answers are kept for the run, as their usage rules ask.
QCoro::Task<QList<ViaCepResult>> viaCepStreetSearch(QString city, http::HttpClient& client, QString street,
                                                    QString uf);
QCoro::Task<QList<ViaCepResult>> nominatimSearch(http::HttpClient& client, QString query);
QCoro::Task<QList<ViaCepResult>> photonSearch(http::HttpClient& client, QString query);

// The records of a geocoder answer (exposed for the tests of the mappings).
QList<ViaCepResult> nominatimResults(const QByteArray& body);
QList<ViaCepResult> photonResults(const QByteArray& body);

// Forgets the geocoder answers kept for the run.
void resetGeocoderCacheForTests();

}  // namespace vk::endereco
