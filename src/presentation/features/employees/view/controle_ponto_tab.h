#pragma once

#include "presentation/features/employees/controller/controle_ponto_controller.h"
#include "presentation/features/employees/utils/ponto_registro_lista.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vk {

class MobileFanFabMenu;
class PontoRegistrosList;
class SalesLocalDataSource;

// "Controle de Ponto": the period chips, the employee choice, the clocks with their status dot
// (a press imports from the clock), the actions that open the time-control dialogs, HR's
// invalidation panel and the period's punches with their buttons. This is the wide arrangement.
class ControlePontoTab : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kLarguraAmpla = 960;
    static constexpr int kLarguraEstreita = 900;

    explicit ControlePontoTab(SalesLocalDataSource& dataSource, QWidget* parent = nullptr);

    ControlePontoController* controller() const { return m_controller; }
    PontoRegistrosList* lista() const { return m_lista; }
    // The narrow layout's floating "Acoes" menu.
    MobileFanFabMenu* menuAcoes() const { return m_fab; }

    // Called whenever the tab is selected again.
    void atualizarAoEntrar();

    // The openers of the buttons.
    void abrirConfiguracoes();
    void configurarJornada();
    void configurarEscala();
    void cadastrarEmpresa();
    void cadastrarColaborador();
    void incluirPontoManual();
    void importar(const PontoDispositivoConfig& dispositivo);
    // "Relatorio PDF do periodo": the chosen employees' report in the preview.
    void imprimirRelatorioPonto();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void render();
    void renderLargura();
    void renderDispositivos();
    void renderColaborador();
    void renderLista();
    void renderPainelRh();
    void renderResumo();
    void renderDuplicatas();
    void mostrarProgresso(bool visivel);
    void onAcao(const ponto_lista::LinhaRegistro& linha, ponto_lista::AcaoRegistro acao);
    void abrirMenuColaborador();

    SalesLocalDataSource& m_dataSource;
    ControlePontoController* m_controller = nullptr;
    QStackedWidget* m_pilha = nullptr;
    QToolButton* m_atualizarStatus = nullptr;
    QList<QPushButton*> m_chipsPeriodo;
    QPushButton* m_chipDatas = nullptr;
    QPushButton* m_colaborador = nullptr;
    QPushButton* m_escala = nullptr;
    QPushButton* m_empresaRep = nullptr;
    QHBoxLayout* m_barraDispositivos = nullptr;
    QWidget* m_dispositivos = nullptr;
    QLabel* m_contagem = nullptr;
    QLabel* m_avisoLimite = nullptr;
    QVBoxLayout* m_painelRhHost = nullptr;
    QWidget* m_painelRh = nullptr;
    QLabel* m_vazio = nullptr;
    QLabel* m_avisoImpar = nullptr;
    QGridLayout* m_cards = nullptr;
    QWidget* m_barra = nullptr;
    QLabel* m_jornada = nullptr;
    MobileFanFabMenu* m_fab = nullptr;
    std::optional<std::tuple<bool, bool, bool>> m_chaveFab;
    QVBoxLayout* m_duplicatasHost = nullptr;
    QWidget* m_duplicatas = nullptr;
    QPointer<QDialog> m_progresso;
    PontoRegistrosList* m_lista = nullptr;

    // What the punch cards were last built from, so a status dot does not rebuild them.
    struct ChaveLista {
        QList<JsonObject> registros;
        std::optional<QString> colaborador;
        QList<PontoColaboradorOpcao> opcoes;
        PontoMapaNomes nomes;
        PontoJornadaConfig jornada;
        std::optional<PontoEscalaConfig> escala;
        bool gestor = false;
        bool detalhe = false;
        bool operator==(const ChaveLista&) const = default;
    };
    std::optional<ChaveLista> m_chaveLista;
    // Same for the device chips and the HR panel.
    std::optional<std::tuple<QList<PontoDispositivoConfig>, QHash<QString, PontoStatusConexao>, bool>>
        m_chaveDisp;
    std::optional<std::optional<JsonObject>> m_chaveRh;
};

}  // namespace vk
