#pragma once

#include "presentation/features/pesagem/controller/pesagem_veicular_controller.h"
#include "presentation/features/pesagem/widgets/dvr_stream_view.h"

#include <QHash>
#include <QWidget>

#include <functional>

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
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
        // The screen's questions; the standard dialogs when empty.
        std::function<QCoro::Task<bool>(QString, QString, QString, QString)> perguntar;
        std::function<QCoro::Task<std::optional<QString>>()> motivoCancelamento;
    };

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

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void render();
    void renderCameras();
    void renderTimeline();
    void lerCampos();
    QLineEdit* campo(const QString& nome, const QString& rotulo, QVBoxLayout* column);

    PesagemVeicularController* m_controller = nullptr;
    CameraViewFactory m_cameraFactory;
    QStackedWidget* m_body = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_etapa = nullptr;
    QLabel* m_peso = nullptr;
    QLabel* m_chips = nullptr;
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
