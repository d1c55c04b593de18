#pragma once

// The rules of the customer-address register of the skips screen: state codes, the postal
// code's digits and mask, the fill of a form from a ViaCEP answer or a geocoded pin, and the
// texts of an address card. No widgets here.
#include "core/json/json_object.h"
#include "domain/entities/contact_summary.h"
#include "services/geo/public_geo_client.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace vk::cacambas {

// The address list dialog shows at most this many cards (its title still counts them all).
inline constexpr int kMaxEnderecosListados = 280;

// A state name or code as its two-letter code ("São Paulo" → "SP", "sp" → "SP").
QString normalizarUfBrasil(const QString& text);
QString onlyDigits(const QString& text);
// Eight characters become "00000-000"; anything else comes back unchanged.
QString formatCep(const QString& digits);

// The ten texts of an address form.
struct EnderecoCampos {
    QString nomeLocal;
    QString rua;
    QString numero;
    QString complemento;
    QString bairro;
    QString cidade;
    QString uf;
    QString cep;
    QString latitude;
    QString longitude;
    bool operator==(const EnderecoCampos&) const = default;
};

// The fields from a stored address record (the state normalised).
EnderecoCampos camposDoEndereco(const JsonObject& row);
// A found ViaCEP answer written into the form: street, district and city replaced (an absent
// key empties them), the state normalised, the complement only into an empty field, the CEP
// masked.
void aplicarViaCep(EnderecoCampos& campos, const JsonObject& corpo, const QString& digits);
// A geocoded address written into the form: each non-empty value overwrites its field; the
// place's name, when still empty, takes the one-line address up to its first comma.
void aplicarEnderecoGeocodificadoNosControllers(EnderecoCampos& campos, const EnderecoGeocodificado& e);
// The pin picker's search text: street, number, district, city and state joined by ", ".
QString consultaDoPino(const EnderecoCampos& campos);
// "Latitude: x · Longitude: y", or "Nenhuma coordenada selecionada.".
QString linhaCoordenadas(const EnderecoCampos& campos);
// Coordinates with exactly 6 decimals.
QString coordenadaTexto(double value);

// A stored address as the map shows it: its parts ("nome_local", "rua", "numero", "bairro",
// "cidade", "uf", "endereco_descricao") on one line, and its point when both coordinates read as
// numbers.
QString enderecoParaMapa(const JsonObject& row);
std::optional<GeoPonto> pontoDoEndereco(const JsonObject& row);

// The clients the forms offer: those whose id reads as a whole number of at least 1.
QList<QPair<qint64, QString>> clientesOferecidos(const QList<ContactSummary>& clientes);

bool enderecoPrincipal(const JsonObject& row);
QString tituloCardEndereco(const JsonObject& row);
QString linhaCardEndereco(const JsonObject& row);
// The label of the delete question: the place, else the street, else "#id".
QString rotuloExclusaoEndereco(const JsonObject& row);

}  // namespace vk::cacambas
