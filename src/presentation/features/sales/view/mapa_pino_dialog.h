#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/sales/controller/mapa_pino_controller.h"

#include <QDialog>

#include <memory>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

namespace vk {

class AddressSearchProviders;
class MapaTilesConfig;
class PublicGeoClient;
class SeletorTipoMapa;
class TileMapView;

// The map pin picker's window: the search controls (selection mode), the map with its pin and
// look selector, the coordinates line and the actions. Wide windows get an 820×620 dialog;
// narrower ones a full-window form with the title in a bar. It only wires: what happens is the
// controller's.
class MapaPinoDialog : public QDialog {
    Q_OBJECT
  public:
    MapaPinoDialog(std::shared_ptr<PublicGeoClient> geo, std::shared_ptr<AddressSearchProviders> providers,
                   std::shared_ptr<MapaTilesConfig> tiles, MapaPinoController::Abertura abertura,
                   bool desktop, QWidget* parent = nullptr);
    ~MapaPinoDialog() override;

    MapaPinoController& controller() const { return *m_controller; }
    const std::optional<MapaPinoResultado>& resultado() const { return m_resultado; }
    bool desktop() const { return m_desktop; }

    QLineEdit* cep() const { return m_cep; }
    QLineEdit* endereco() const { return m_endereco; }
    QToolButton* buscarAgora() const { return m_buscarAgora; }
    QProgressBar* progresso() const { return m_progresso; }
    QLabel* mensagem() const { return m_mensagem; }
    QScrollArea* caixaSugestoes() const { return m_caixaSugestoes; }
    QList<QToolButton*> linhasSugestao() const;
    TileMapView* mapa() const { return m_mapa; }
    SeletorTipoMapa* seletor() const { return m_seletor; }
    QLabel* coordenadas() const { return m_coordenadas; }
    QPushButton* cancelar() const { return m_cancelar; }
    QPushButton* usar() const { return m_usar; }

    // A suggestion row's text: "display_name", or "Resultado N" (counted from 1) when blank.
    static QString textoSugestao(const JsonObject& item, int posicao);

    void done(int result) override;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildConteudo();
    QWidget* buildBusca();
    void sync();
    void syncSugestoes();
    void posicionarSeletor();

    MapaPinoController* m_controller = nullptr;
    std::shared_ptr<MapaTilesConfig> m_tiles;
    bool m_desktop = true;
    std::optional<MapaPinoResultado> m_resultado;
    int m_cameraVista = 0;
    QList<JsonObject> m_sugestoesVistas;
    QLineEdit* m_cep = nullptr;
    QLineEdit* m_endereco = nullptr;
    QToolButton* m_buscarAgora = nullptr;
    QProgressBar* m_progresso = nullptr;
    QLabel* m_mensagem = nullptr;
    QScrollArea* m_caixaSugestoes = nullptr;
    QVBoxLayout* m_listaSugestoes = nullptr;
    TileMapView* m_mapa = nullptr;
    SeletorTipoMapa* m_seletor = nullptr;
    QLabel* m_coordenadas = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_usar = nullptr;
    QProgressBar* m_usarProgresso = nullptr;
};

// Puts one pin on a map: the point and, when found, its address; none when closed without
// confirming (always none in view-only mode). Without a starting point the address is first
// located (before anything shows); a point it cannot find opens São Paulo at zoom 5.
OwnedTask<std::optional<MapaPinoResultado>> pickCoordinatesOnMap(
    QWidget* context, std::shared_ptr<PublicGeoClient> geo, std::shared_ptr<AddressSearchProviders> providers,
    QString endereco, QString cep, std::optional<GeoPonto> inicial, bool allowSelection = true,
    QString title = QStringLiteral("Selecionar pino no mapa"));

}  // namespace vk
