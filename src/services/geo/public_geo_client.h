#pragma once

// The public geocoders (addresses, "endereços", and points, "pontos") and the postal-code
// service, reached straight from the desktop (never through the company server): Nominatim's
// search and reverse endpoints and ViaCEP. Their base addresses live in config.json, so a yard
// can point them at a mirror (and tests at a loopback server). No session header, key or
// signature of the company server ever goes there.
#include "core/config/setting.h"
#include "core/json/json_object.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// A map point in decimal degrees.
struct GeoPonto {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const GeoPonto&) const = default;
};

// An address as a geocoder wrote it; every field trimmed, "" when the service gave none.
struct EnderecoGeocodificado {
    QString rua;
    QString numero;
    QString bairro;
    QString cidade;
    QString estado;  // usually the state's full name
    QString cep;     // with or without the hyphen
    QString enderecoCompleto;
    bool operator==(const EnderecoGeocodificado&) const = default;
};

// One raw exchange with a geocoder: an answer of any status, or no answer at all.
struct RespostaGeo {
    bool respondeu = false;  // false: time-out or transport error
    int status = 0;
    QByteArray corpo;
    QString uri;       // the address asked
    QString tipoErro;  // the client's word for the failure when no answer came
    QString mensagem;  // the client's message when no answer came
};

// What one ViaCEP question gave.
struct ViaCepResposta {
    enum class Tipo { encontrado, naoEncontrado, inesperada, falha };
    Tipo tipo = Tipo::falha;
    JsonObject corpo;  // the answer's object when found
};

class PublicGeoClient {
  public:
    // Every request gives up after these (milliseconds); tests shorten them.
    struct Limites {
        int sendTimeoutMs = 8000;
        int receiveTimeoutMs = 12000;
        // The free services ask for at most one request a second from each user; every host is
        // paced so (per process, on the program's clock). Tests of other things set 0.
        int intervaloPorHostMs = 1000;
        // The whole request, and the most answer read: a host that keeps sending is cut off.
        int totalTimeoutMs = 20000;
        qint64 maxBodyBytes = 2 * 1024 * 1024;
    };

    PublicGeoClient();
    ~PublicGeoClient();
    PublicGeoClient(const PublicGeoClient&) = delete;
    PublicGeoClient& operator=(const PublicGeoClient&) = delete;

    static QString nominatimConfigKey() { return QStringLiteral("geo_nominatim_base_url"); }
    static QString viaCepConfigKey() { return QStringLiteral("geo_viacep_base_url"); }
    static QString photonConfigKey() { return QStringLiteral("geo_photon_base_url"); }
    static QString terceiroGeocoderConfigKey() { return QStringLiteral("geo_terceiro_base_url"); }
    static QString userAgent();

    Setting<QString>& nominatimBaseUrl() { return m_nominatim; }
    Setting<QString>& viaCepBaseUrl() { return m_viaCep; }
    Setting<QString>& photonBaseUrl() { return m_photon; }
    Setting<QString>& terceiroGeocoderBaseUrl() { return m_terceiro; }
    void setLimites(Limites limites) { m_limites = limites; }
    const Limites& limites() const { return m_limites; }

    // The first 8 digits of the value's text, or "" when it holds fewer.
    static QString normalizeCepDigits(const QVariant& value);
    // The non-blank parts joined by ", ", trimmed.
    static QString composeAddressFromParts(const QStringList& parts);
    // Nominatim's "address" object as a record; none without street, district and city.
    static std::optional<EnderecoGeocodificado> enderecoDeMapaNominatim(const JsonObject& address);
    // The company record's address on one line, always ending in "Brasil".
    static QString buildEmpresaEnderecoCompleto(const JsonObject& empresa);
    // The search attempts of a typed address and CEP, in the order they are tried.
    static QStringList tentativasConsultaEndereco(const QString& cep, const QString& endereco);
    static QStringList tentativasEnderecoEmpresa(const QString& cep, const QString& enderecoCompleto);

    // A typed address (and CEP) as a point: the attempts in turn, the first with both
    // coordinates wins; none when all fail. Never throws.
    QCoro::Task<std::optional<GeoPonto>> geocodificarConsultaEndereco(QString cep, QString endereco);
    QCoro::Task<std::optional<EnderecoGeocodificado>> reverterGeocodificar(GeoPonto ponto);
    QCoro::Task<std::optional<GeoPonto>> geocodificarEnderecoEmpresa(QString cep, QString enderecoCompleto);
    // Eight digits as one address line ("Rua, Bairro, Cidade, UF"); none otherwise.
    QCoro::Task<std::optional<QString>> resolveAddressFromCep(QString digits);
    // The ViaCEP answer for eight digits, told apart as the address form needs it.
    QCoro::Task<ViaCepResposta> consultarViaCep(QString digits);

    // One Nominatim-style search on any base address: the answer's list, or none on any
    // failure (the address search ranking reuses it for its providers).
    QCoro::Task<std::optional<QList<JsonObject>>> buscar(QString baseUrl, QString path,
                                                         QList<QPair<QString, QString>> query,
                                                         bool aceitaQualquerStatus = false);

    // One GET with this client's headers and time-outs; never throws.
    QCoro::Task<RespostaGeo> consultar(QString baseUrl, QString path, QList<QPair<QString, QString>> query);

    // Waits until the host of baseUrl may be asked again and books the next turn; requests to one
    // host leave in the order they asked.
    QCoro::Task<void> aguardarVez(QString baseUrl);

  private:
    QCoro::Task<std::optional<GeoPonto>> primeiroPonto(QStringList tentativas);

    Setting<QString> m_nominatim;
    Setting<QString> m_viaCep;
    Setting<QString> m_photon;
    Setting<QString> m_terceiro;
    Limites m_limites;
};

}  // namespace vk
