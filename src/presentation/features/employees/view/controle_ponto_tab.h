#pragma once

#include "presentation/features/employees/controller/controle_ponto_controller.h"
#include "presentation/features/employees/utils/ponto_registro_lista.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QGridLayout;
class QLabel;
class QHBoxLayout;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vk {

class BusyNotice;
class LoadStateView;
class MobileFanFabMenu;
class PontoFiltrosPeriodoMobile;
class PontoRegistrosList;
class PontoRegistrosSheet;
class PontoSeletorColaboradorMobile;
class SalesLocalDataSource;

// "Controle de Ponto": the period chips, the employee choice, the clocks with their status dot
// (a press imports from the clock), the actions that open the time-control dialogs, HR's
// invalidation panel and the period's punches with their buttons. Wide from 960 px; below 900 px
// the actions move into a floating menu and the punches into a sheet; medium in between.
class ControlePontoTab : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kLarguraAmpla = 960;
    static constexpr int kLarguraEstreita = 900;
    // Free space under "Ver registros", above the floating menu.
    static constexpr int kEspacoMenuEstreito = 72;

    // Opens the clocks' settings over the window of `from`, completing when they close.
    using AbrirDispositivos = std::function<QCoro::Task<void>(QWidget* from)>;

    // abrirDispositivos: "Configurações" of the clocks; none leaves the action without effect.
    explicit ControlePontoTab(SalesLocalDataSource& dataSource, AbrirDispositivos abrirDispositivos = {},
                              QWidget* parent = nullptr);

    ControlePontoController* controller() const { return m_controller; }
    PontoRegistrosList* lista() const { return m_lista; }
    // The narrow layout's floating "Acoes" menu.
    MobileFanFabMenu* menuAcoes() const { return m_fab; }
    // The narrow form's punches, while their sheet is open.
    PontoRegistrosSheet* registrosSheet() const;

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
    // "Ver registros (N)": the filtered punches in a sheet, with HR's panel and the duplicates.
    void abrirRegistrosBottomSheet();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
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
    void renderSheet();
    void posicionarMenuAcoes();
    void estilizarMenuAcoes();
    // HR's panel and the duplicate banner, made for the tab or for the sheet (null when there is
    // nothing to show).
    QWidget* novoPainelRh(QWidget* parent);
    QWidget* novoBannerDuplicatas(const QList<PontoDuplicataSugestao>& sugestoes, QWidget* parent);
    void onAcaoSheet(const ponto_lista::LinhaRegistro& linha, ponto_lista::AcaoRegistro acao);
    void mostrarProgresso(bool visivel);
    void onAcao(const ponto_lista::LinhaRegistro& linha, ponto_lista::AcaoRegistro acao);
    void abrirMenuColaborador();

    SalesLocalDataSource& m_dataSource;
    AbrirDispositivos m_abrirDispositivos;
    ControlePontoController* m_controller = nullptr;
    QStackedWidget* m_pilha = nullptr;
    QToolButton* m_atualizarStatus = nullptr;
    QWidget* m_chipsAmplos = nullptr;
    PontoFiltrosPeriodoMobile* m_filtrosMobile = nullptr;
    PontoSeletorColaboradorMobile* m_seletorMobile = nullptr;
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
    // The punches' loading, empty and failed faces around the list.
    LoadStateView* m_carga = nullptr;
    // The employee register's failure, under the bar in every width; hidden once it is read.
    LoadStateView* m_cargaColaboradores = nullptr;
    QLabel* m_avisoImpar = nullptr;
    QLabel* m_avisoEscala = nullptr;
    QGridLayout* m_cards = nullptr;
    QScrollArea* m_cardsScroll = nullptr;
    QWidget* m_cardsHost = nullptr;
    QVBoxLayout* m_colunaCorpo = nullptr;
    QLabel* m_tituloRegistros = nullptr;
    QPushButton* m_verRegistros = nullptr;
    QWidget* m_espacoMenu = nullptr;
    QPointer<PontoRegistrosSheet> m_sheet;
    QWidget* m_barra = nullptr;
    QLabel* m_jornada = nullptr;
    MobileFanFabMenu* m_fab = nullptr;
    std::optional<std::tuple<bool, bool, bool>> m_chaveFab;
    QVBoxLayout* m_duplicatasHost = nullptr;
    QWidget* m_duplicatas = nullptr;
    QPointer<BusyNotice> m_progresso;
    PontoRegistrosList* m_lista = nullptr;

    // What the punch cards were last built from, so a status dot does not rebuild them.
    struct ChaveLista {
        QList<PontoRegistro> registros;
        std::optional<QString> colaborador;
        QList<PontoColaboradorOpcao> opcoes;
        PontoMapaNomes nomes;
        PontoJornadaConfig jornada;
        std::optional<PontoEscalaConfig> escala;
        bool gestor = false;
        bool detalhe = false;
        bool lidos = false;
        bool operator==(const ChaveLista&) const = default;
    };
    std::optional<ChaveLista> m_chaveLista;
    // The list's and the sheet's cards, rebuilt only for the employee-days that changed.
    ponto_lista::LinhasIncrementais m_linhasLista;
    ponto_lista::LinhasIncrementais m_linhasSheet;
    // Same for the device chips and the HR panel.
    std::optional<std::tuple<QList<PontoDispositivoConfig>, QHash<QString, PontoStatusConexao>, bool>>
        m_chaveDisp;
    std::optional<std::optional<PontoResumoInvalidacoes>> m_chaveRh;
    // What the open sheet was last filled from.
    struct ChaveSheet {
        ChaveLista lista;
        QList<PontoDuplicataSugestao> sugestoes;
        std::optional<PontoResumoInvalidacoes> resumo;
        QString periodo;
        LoadState carga;
        bool operator==(const ChaveSheet&) const = default;
    };
    std::optional<ChaveSheet> m_chaveSheet;
};

}  // namespace vk
