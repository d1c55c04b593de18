#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "domain/errors/read_result.h"
#include "presentation/features/sales/state/mapa_operacional_state.h"
#include "presentation/features/sales/utils/cacambas_rotas.h"

#include <QUrl>

#include <functional>
#include <memory>

namespace vk {

class DevicePosition;

// The operational skips map: which placed skips it shows, the one selected, and its three
// actions (the road route to the company, the directions from the device, the WhatsApp share)
// with their busy flags. Once closed, nothing changes and nothing more is asked.
class MapaOperacionalController : public StateController<MapaOperacionalState> {
    Q_OBJECT
  public:
    static constexpr double kZoomInicial = 13;
    static constexpr double kZoomFoco = 16;
    static constexpr double kZoomRotaEmpresa = 12;
    // A position that does not come in this time is a failure (the busy flag must end).
    static constexpr qint64 kPrazoPosicaoMs = 20000;

    struct Servicos {
        // The company of the session, or why it could not be read.
        std::function<QCoro::Task<ReadResult<JsonObject>>()> empresaLogada;
        std::shared_ptr<PublicGeoClient> geo;
        // The screen's snack bar.
        std::function<void(QString)> mensagem;
        // A yes/no question (title, message, confirm label); true only when confirmed.
        std::function<QCoro::Task<bool>(QString, QString, QString)> confirmar;
        // The position source; the process-wide one when null.
        DevicePosition* posicao = nullptr;
    };

    // What an opening keeps, or the message when nothing can be shown.
    struct Abertura {
        QList<JsonObject> linhas;
        int indice = 0;
        std::optional<QString> mensagem;
    };
    static Abertura prepararAbertura(const QList<JsonObject>& itens, int indiceInicial);
    // One allocated skip's card: its message when a coordinate does not read.
    static std::optional<QString> mensagemCacambaAlocada(const JsonObject& row);
    static QString titulo(const MapaOperacionalState& s);

    MapaOperacionalController(Servicos servicos, QList<JsonObject> linhas, int indice,
                              QObject* parent = nullptr);
    ~MapaOperacionalController() override;

    void focusIndex(int indice);
    void anterior() { focusIndex(state().indice - 1); }
    void proximo() { focusIndex(state().indice + 1); }
    void setTipoMapa(TipoVisualizacaoMapa tipo);

    void tracarRotaAteEmpresa();
    void tracarRotaAteCacambaExterna();
    void compartilharCacambaExterna();
    void fechar();

    // The routines of the actions. They hold copies of the services, never the controller, so
    // they may end after the map is gone.
    // The device's point, or none after telling why (also when it does not come in time).
    static QCoro::Task<std::optional<GeoPonto>> obterLocalizacaoAtualDispositivo(Servicos servicos);
    static QCoro::Task<std::optional<RotaExternaCacamba>> montarRotaExternaParaCacamba(Servicos servicos,
                                                                                       JsonObject row);
    // True only when the launcher opened the message link.
    static QCoro::Task<bool> compartilharCacambaViaWhatsApp(Servicos servicos, JsonObject row);
    // False when the launcher could not open it (after telling so).
    static QCoro::Task<bool> abrirLinkExterno(Servicos servicos, QUrl link);

  private:
    bool gone() const { return state().fechado; }
    void safeSet(const std::function<void(MapaOperacionalState&)>& change) {
        if (!gone()) update(change);
    }
    void rotaEmpresaComPonto(GeoPonto cacamba, GeoPonto empresa, QString nome);
    void falhaRotaEmpresa(const QString& texto);

    Servicos m_servicos;
};

}  // namespace vk
