#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "presentation/features/sales/state/cacambas_logistica_state.h"

namespace vk {

class PublicGeoClient;

// One address form: the fields as typed, the CEP lookup through ViaCEP and the pin's address.
// A lookup that ends after the form closed changes nothing (the controller dies with it).
class EnderecoFormController : public StateController<EnderecoFormState> {
    Q_OBJECT
  public:
    EnderecoFormController(PublicGeoClient& geo, EnderecoFormState initial, QObject* parent = nullptr);

    // A user's edit of one field. Editing the CEP so that it holds 8 digits other than the last
    // CEP found starts a lookup; texts written by a lookup or a pin never do.
    void editarCampo(QString cacambas::EnderecoCampos::*campo, const QString& text);
    void setCliente(std::optional<qint64> clienteId);
    void setPrincipal(bool principal);
    // "Buscar CEP": asks whatever the last CEP was; one lookup at a time.
    void lookupCep();
    void aplicarPino(const MapaPinoResultado& resultado);
    void limparCoordenadas();

    // The latitude and longitude as numbers, both or none.
    std::optional<GeoPonto> pontoInicial() const;

  Q_SIGNALS:
    void lookupEnded();

  private:
    PublicGeoClient& m_geo;
};

}  // namespace vk
