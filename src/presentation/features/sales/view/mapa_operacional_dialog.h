#pragma once

#include "presentation/features/sales/controller/mapa_operacional_controller.h"
#include "presentation/widgets/tile_map_view.h"

#include <QDialog>
#include <QMap>

#include <memory>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace vk {

class CacambasLogistica;
class CacambasScreen;
struct CacambasState;
class MapaTilesConfig;
class SalesLocalDataSource;
class SeletorTipoMapa;
class TileMapView;

// The operational skips map: the placed skips as coloured pins, the selected one's side panel
// (wide windows) or bottom panel (narrow), and its five actions. A full-window dialog that a
// click outside never closes; it only wires, what happens is the controller's.
// The map's pins: the kept rows in dark grey, the selected one in its colour and drawn last (over
// the others), then the company's when a route to it is shown.
class PinosMapaOperacional {
  public:
    const QList<TileMapView::Marker>& para(const MapaOperacionalState& s, const CacambasState& tela);

  private:
    struct Base {
        int linha = 0;
        TileMapView::Marker pino;
    };
    QList<JsonObject> m_linhas;
    QMap<qint64, quint32> m_cores;
    QList<Base> m_base;
    QList<TileMapView::Marker> m_pinos;
};

class MapaOperacionalDialog : public QDialog {
    Q_OBJECT
  public:
    MapaOperacionalDialog(CacambasScreen& screen, CacambasLogistica& logistica,
                          MapaOperacionalController::Servicos servicos, QList<JsonObject> linhas, int indice,
                          std::shared_ptr<MapaTilesConfig> tiles, bool desktop, QWidget* parent = nullptr);
    ~MapaOperacionalDialog() override;

    MapaOperacionalController& controller() const { return *m_controller; }
    bool desktop() const { return m_desktop; }
    TileMapView* mapa() const { return m_mapa; }
    QWidget* painel() const { return m_painel; }
    // A button of the panel by its label (nullptr when not shown).
    QPushButton* botao(const QString& label) const;

    // The bottom panel's height for a window height: 0.46 of it, within 280..400; on a window too
    // short for 280 and the map's least 150, what the map leaves.
    static int alturaPainelInferiorMapaMobile(int alturaJanela);
    // The address on at most two lines for the narrow panel.
    static QString resumoEnderecoMapaCompacto(const JsonObject& row);

    void done(int result) override;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void posicionarSobreposicoes();
    void sync();
    void reconstruirPainel();
    void ordenarTabs();
    QWidget* buildTopoPainelMapaOperacional();
    QWidget* buildDetalhesScrollMapaOperacional();
    QWidget* buildPainelInferiorMapaMobile();
    QWidget* buildAcoes(bool grade);
    void tocarMapa(double latitude, double longitude);
    void finalizar();
    void escolherCor();

    CacambasScreen& m_screen;
    CacambasLogistica& m_logistica;
    MapaOperacionalController* m_controller = nullptr;
    std::shared_ptr<MapaTilesConfig> m_tiles;
    bool m_desktop = true;
    // No tile is asked before the hosts in force are read.
    bool m_tilesProntos = false;
    int m_cameraVista = 0;
    TileMapView* m_mapa = nullptr;
    SeletorTipoMapa* m_seletor = nullptr;
    QWidget* m_painel = nullptr;
    QVBoxLayout* m_painelHost = nullptr;
    QPushButton* m_fechar = nullptr;
    PinosMapaOperacional m_pinos;
};

// Opens the map over the given rows (the screen's whole map list when none) at indiceInicial;
// nullptr, after the screen's message, when there is nothing to show.
QDialog* showMapaAtivoDialog(CacambasScreen& screen, CacambasLogistica& logistica,
                             SalesLocalDataSource& dataSource,
                             std::optional<QList<JsonObject>> itens = std::nullopt, int indiceInicial = 0);
// One allocated skip's "Ver no mapa".
QDialog* abrirCacambaAlocadaNoMapa(CacambasScreen& screen, CacambasLogistica& logistica,
                                   SalesLocalDataSource& dataSource, const JsonObject& row);

}  // namespace vk
