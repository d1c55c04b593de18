#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "presentation/features/sales/state/cacambas_logistica_state.h"
#include "presentation/features/sales/state/mapa_pino_state.h"

#include <memory>

namespace vk {

class AddressSearchProviders;
class PublicGeoClient;

// The map pin picker's state and everything it does: the typed search and its live suggestions,
// the pin moved by a tap and labelled with its reverse-geocoded address, the choice of a
// suggestion and the confirmation. Searches, suggestion requests and reverse geocodings each take
// a ticket, so only the newest answer of each kind is applied; once closed, nothing changes.
class MapaPinoController : public StateController<MapaPinoState> {
    Q_OBJECT
  public:
    static constexpr qint64 kDebounceDigitacaoMs = 350;
    static constexpr qint64 kDebounceToqueMs = 450;
    static constexpr double kZoomComPonto = 16;
    static constexpr double kZoomSemPonto = 5;
    static constexpr int kMaxSugestoes = 8;
    // The centre of São Paulo, shown when nothing better is known.
    static GeoPonto pontoPadrao() { return GeoPonto{-23.55052, -46.633308}; }

    struct Abertura {
        QString endereco;
        QString cep;
        std::optional<GeoPonto> ponto;
        bool allowSelection = true;
        QString title = QStringLiteral("Selecionar pino no mapa");
    };

    MapaPinoController(std::shared_ptr<PublicGeoClient> geo,
                       std::shared_ptr<AddressSearchProviders> providers, Abertura abertura,
                       QObject* parent = nullptr);
    ~MapaPinoController() override;

    // The first frame: the camera goes to a known point, and in selection mode a silent search
    // (with suggestions) starts when the fields hold something to search. Runs once.
    void primeiroQuadro();
    // The user's own edits (text the picker writes itself never comes through here).
    void editarEndereco(const QString& text);
    void editarCep(const QString& text);
    void tocar(GeoPonto ponto);
    void setTipoMapa(TipoVisualizacaoMapa tipo);

    void runSearch(bool silent = false);
    void runLiveSuggestions(const QString& text);
    void aplicarSugestaoEndereco(const JsonObject& item);
    void atualizarEnderecoDoPino(GeoPonto ponto);
    // "Usar este pino": the pin's address is asked once more, then `confirmado` goes out.
    void confirmar();
    void fechar();

    bool canUpdateDialog() const { return !state().fechado; }
    bool podeConfirmar() const;

    // The opening's forward geocoding (when no point was given).
    static QCoro::Task<std::optional<GeoPonto>> localizarAbertura(std::shared_ptr<PublicGeoClient> geo,
                                                                  QString cep, QString endereco);

  Q_SIGNALS:
    void confirmado(MapaPinoResultado resultado);

  private:
    template <class Fn>
    void safeSetDialogState(Fn&& change) {
        if (canUpdateDialog()) update(std::forward<Fn>(change));
    }
    void continuarBusca(RequestTicket::Number ticket, bool silent, QString cep, QString query,
                        std::optional<QString> linhaCep);
    void falhaBusca(RequestTicket::Number ticket, const QString& mensagem);
    // The pin moved by the picker itself: a pending tap and a reverse geocoding are now stale.
    void moverPino(MapaPinoState& s, GeoPonto ponto);
    void cancelarTimer(Clock::TimerId& id);

    std::shared_ptr<PublicGeoClient> m_geo;
    std::shared_ptr<AddressSearchProviders> m_providers;
    RequestTicket m_busca;
    RequestTicket m_sugestoes;
    RequestTicket m_reverso;
    Clock::TimerId m_timerDigitacao = 0;
    Clock::TimerId m_timerToque = 0;
    bool m_primeiroQuadro = false;
};

}  // namespace vk
