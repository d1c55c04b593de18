#pragma once

#include "presentation/features/pesagem/controller/pesagem_veicular_controller.h"
#include "presentation/features/pesagem/widgets/dvr_stream_view.h"
#include "presentation/state/pergunta.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QDialog;
class QFrame;
class QGridLayout;
class QScrollArea;
class QToolButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QBoxLayout;
class QStackedWidget;
class QVBoxLayout;

namespace vk {

// The vehicle-weighing screen: the operator's open ticket (identification, weight panel,
// unload confirmation, the ticket's buttons and its timeline), the floor scale's live weight
// and the recorder's four cameras, with the status line at the bottom. F1 or Space records the
// weight when the focus is not in a text field.
class PesagemVeicularScreen : public QWidget {
    Q_OBJECT
  public:
    // Makes one camera's live view (a DvrStreamView unless a test puts its own); key is the
    // view's identity.
    using CameraViewFactory = std::function<QWidget*(DvrStreamView::Inputs inputs, const QString& key)>;

    struct Services {
        PesagemVeicularController::Services controller;
        CameraViewFactory cameraView;
        // The players of the default camera views; none: they say they cannot open the channel.
        StreamPlayerFactory players;
        // The screen's questions; the standard dialogs when empty.
        std::function<QCoro::Task<bool>(Pergunta)> perguntar;
        std::function<QCoro::Task<std::optional<QString>>()> motivoCancelamento;
        // The registers the screen opens; the program's dialogs when empty.
        std::function<QCoro::Task<std::optional<MotoristaItem>>(std::optional<MotoristaItem>)>
            cadastroMotorista;
        std::function<QCoro::Task<std::optional<BalancaConfig>>()> cadastroBalanca;
        std::function<QCoro::Task<std::optional<DvrCadastroResultado>>()> cadastroDvr;
    };

    // Under this width the two columns stack in one scrolling column.
    static constexpr int kLarguraDuasColunas = 1100;

    explicit PesagemVeicularScreen(Services services, QWidget* parent = nullptr);

    PesagemVeicularController& controller() const { return *m_controller; }
    QLabel* statusLabel() const { return m_status; }
    QLabel* pesoLabel() const { return m_peso; }
    QLabel* etapaLabel() const { return m_etapa; }
    QLineEdit* placaField() const { return m_placa; }
    QLineEdit* carretaField() const { return m_carreta; }
    QLineEdit* motoristaField() const { return m_motorista; }
    QLineEdit* transportadoraField() const { return m_transportadora; }
    QLineEdit* valorKgField() const { return m_valorKg; }
    QLineEdit* descontoField() const { return m_desconto; }
    QPushButton* criarButton() const { return m_criar; }
    QPushButton* capturarButton() const { return m_capturar; }
    QPushButton* confirmarDescargaButton() const { return m_confirmarDescarga; }
    QPushButton* finalizarButton() const { return m_finalizar; }
    QPushButton* cancelarButton() const { return m_cancelar; }
    QPushButton* novoButton() const { return m_novo; }
    QWidget* painelDescarga() const { return m_painelDescarga; }
    // The timeline's lines as shown ("Descargas", each entry's title, ...).
    QStringList linhasTimeline() const;
    // The live views shown now, by identity, and the one highlighted.
    QStringList chavesCameras() const { return m_cameraViews.keys(); }
    QWidget* cameraView(const QString& key) const { return m_cameraViews.value(key); }
    int cameraDestacadaIndice() const;
    // The two columns side by side (wide) or stacked (narrow).
    bool duasColunas() const { return m_duasColunas; }
    QLabel* chipValor(const QString& caption) const { return m_chips.value(caption); }
    QToolButton* menuButton() const { return m_menu; }
    QPushButton* materialButton() const { return m_material; }
    QPushButton* configurarDvrButton() const { return m_configurarDvr; }
    QWidget* busyOverlay() const { return m_busy; }
    QFrame* cameraFrame(int slot) const { return m_cameraFrames.value(slot); }
    QToolButton* capturarFotoButton(int slot) const { return m_capturarFoto.value(slot); }
    // The large view of one camera, while it is open.
    QDialog* cameraAmpliada() const;
    void expandirCamera(PesagemCameraOperacional camera);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render();
    void renderCameras();
    void renderTimeline();
    void renderHeader();
    void lerCampos();
    void aplicarLargura();
    void ajustarAlturaCameras();
    QLineEdit* campo(const QString& nome, const QString& rotulo);

    PesagemVeicularController* m_controller = nullptr;
    CameraViewFactory m_cameraFactory;
    QStackedWidget* m_body = nullptr;
    QStackedWidget* m_colunas = nullptr;
    QScrollArea* m_leftScroll = nullptr;
    QScrollArea* m_rightScroll = nullptr;
    QScrollArea* m_unicaScroll = nullptr;
    QWidget* m_left = nullptr;
    QWidget* m_right = nullptr;
    QVBoxLayout* m_unica = nullptr;
    QGridLayout* m_identificacao = nullptr;
    QGridLayout* m_valores = nullptr;
    QBoxLayout* m_parBotoes = nullptr;
    QHash<QLineEdit*, QWidget*> m_caixas;
    QHash<QString, QLabel*> m_chips;
    QLabel* m_pontoBalanca = nullptr;
    QToolButton* m_menu = nullptr;
    QPushButton* m_material = nullptr;
    QPushButton* m_configurarDvr = nullptr;
    QWidget* m_gradeCameras = nullptr;
    QWidget* m_busy = nullptr;
    QList<QToolButton*> m_capturarFoto;
    QPointer<QDialog> m_ampliada;
    bool m_duasColunas = true;
    bool m_estreito = false;
    QLabel* m_status = nullptr;
    QLabel* m_etapa = nullptr;
    QLabel* m_peso = nullptr;
    QLabel* m_chipsPeso = nullptr;
    QLabel* m_vazioTitulo = nullptr;
    QLabel* m_diferencaDescarga = nullptr;
    QLineEdit* m_placa = nullptr;
    QLineEdit* m_carreta = nullptr;
    QLineEdit* m_motorista = nullptr;
    QLineEdit* m_transportadora = nullptr;
    QLineEdit* m_cliente = nullptr;
    QLineEdit* m_classificacao = nullptr;
    QLineEdit* m_observacao = nullptr;
    QLineEdit* m_valorKg = nullptr;
    QLineEdit* m_desconto = nullptr;
    QWidget* m_painelPeso = nullptr;
    QWidget* m_painelDescarga = nullptr;
    QWidget* m_botoesTicket = nullptr;
    QPushButton* m_criar = nullptr;
    QPushButton* m_capturar = nullptr;
    QPushButton* m_confirmarDescarga = nullptr;
    QPushButton* m_finalizar = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_novo = nullptr;
    QVBoxLayout* m_timeline = nullptr;
    QGridLayout* m_cameras = nullptr;
    QList<QWidget*> m_cameraSlots;
    QList<QFrame*> m_cameraFrames;
    QHash<QString, QWidget*> m_cameraViews;
    bool m_aplicandoEstado = false;
};

}  // namespace vk
