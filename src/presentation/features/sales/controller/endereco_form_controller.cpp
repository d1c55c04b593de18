/*
 * Keeps the fields of one address form in step with what the user types, what a CEP lookup answers
 * and where the map pin is placed. An edit of the CEP can lead into a lookup, whose answer arrives
 * later and is written in a single state update, followed by the signal that it ended. Lookup and
 * pin write the fields directly in the state, not through the edit path, so they cannot set off
 * another lookup.
 */
#include "presentation/features/sales/controller/endereco_form_controller.h"

#include "core/json/json_readers.h"
#include "services/geo/public_geo_client.h"

namespace vk {

EnderecoFormController::EnderecoFormController(PublicGeoClient& geo, EnderecoFormState initial,
                                               QObject* parent)
    : StateController<EnderecoFormState>(std::move(initial), parent), m_geo(geo) {}

void EnderecoFormController::editarCampo(QString cacambas::EnderecoCampos::*campo, const QString& text) {
    update([&](EnderecoFormState& s) { s.campos.*campo = text; });
    if (campo != &cacambas::EnderecoCampos::cep) return;
    // The length is tested here as well as in lookupCep, so a CEP still being typed shows no
    // error; the message for a wrong length comes only from a direct request.
    const QString digits = cacambas::onlyDigits(text);
    if (digits.size() == 8 && digits != state().ultimoCep) lookupCep();
}

void EnderecoFormController::setCliente(std::optional<qint64> clienteId) {
    update([&](EnderecoFormState& s) { s.clienteId = clienteId; });
}

void EnderecoFormController::setPrincipal(bool principal) {
    update([&](EnderecoFormState& s) { s.principal = principal; });
}

void EnderecoFormController::lookupCep() {
    const QString digits = cacambas::onlyDigits(state().campos.cep);
    if (digits.size() != 8) {
        update([](EnderecoFormState& s) { s.cepErro = QStringLiteral("Informe um CEP com 8 dígitos."); });
        return;
    }
    if (state().cepBuscando) return;
    update([](EnderecoFormState& s) {
        s.cepBuscando = true;
        s.cepErro.reset();
    });
    // The digits are captured by value because the answer comes after this method has returned.
    // They are the CEP that was asked for, whatever the field holds by then.
    spawn(this, m_geo.consultarViaCep(digits), [this, digits](ViaCepResposta resposta) {
        update([&](EnderecoFormState& s) {
            // Cleared for every outcome, since a flag left set would make lookupCep return early
            // from then on.
            s.cepBuscando = false;
            switch (resposta.tipo) {
                case ViaCepResposta::Tipo::encontrado:
                    cacambas::aplicarViaCep(s.campos, resposta.corpo, digits);
                    // Set only when the CEP was found, so typing the same digits again after a
                    // failure asks again.
                    s.ultimoCep = digits;
                    s.cepErro.reset();
                    break;
                case ViaCepResposta::Tipo::naoEncontrado:
                    s.cepErro = QStringLiteral("CEP não encontrado.");
                    break;
                case ViaCepResposta::Tipo::inesperada:
                    s.cepErro = QStringLiteral("Resposta inesperada ao consultar CEP.");
                    break;
                case ViaCepResposta::Tipo::falha:
                    s.cepErro = QStringLiteral("Erro ao consultar CEP.");
                    break;
            }
        });
        // Sent after the update, so a listener reads the final fields and error. The early returns
        // above do not send it.
        Q_EMIT lookupEnded();
    });
}

void EnderecoFormController::aplicarPino(const MapaPinoResultado& resultado) {
    update([&](EnderecoFormState& s) {
        s.campos.latitude = cacambas::coordenadaTexto(resultado.coordenadas.latitude);
        s.campos.longitude = cacambas::coordenadaTexto(resultado.coordenadas.longitude);
        // The pin may come without an address; then the coordinates change and the typed address
        // stays.
        if (resultado.endereco)
            cacambas::aplicarEnderecoGeocodificadoNosControllers(s.campos, *resultado.endereco);
    });
}

void EnderecoFormController::limparCoordenadas() {
    update([](EnderecoFormState& s) {
        s.campos.latitude.clear();
        s.campos.longitude.clear();
    });
}

std::optional<GeoPonto> EnderecoFormController::pontoInicial() const {
    // Coordinates are in the point notation the map writes ("-23.550" is -23.55, never grouped).
    const std::optional<double> lat = json::readPointDecimal(state().campos.latitude);
    const std::optional<double> lon = json::readPointDecimal(state().campos.longitude);
    // Tests whether the numbers were read, not their value, so a coordinate of 0 still counts.
    if (!lat || !lon) return std::nullopt;
    return GeoPonto{*lat, *lon};
}

}  // namespace vk
