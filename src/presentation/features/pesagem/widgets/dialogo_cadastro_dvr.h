#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/dvr_config.h"
#include "services/dvr/intelbras_dvr_service.h"

#include <QDialog>

#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QProgressBar;
class QToolButton;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vk {

class DvrCadastroController;
class FlowLayout;
class SavedDeviceChipRow;

// "DVR Intelbras": the saved recorders (chosen or deleted by their chips, "Novo DVR"), the form
// of one recorder (name, address, network prefix and the network search, user, password, the
// tare and gross channels, the light stream) and "Salvar e usar", which stores it as the active
// recorder. extrasLayout() takes the parts other screens add above the form.
class DialogoCadastroDvr : public QDialog {
    Q_OBJECT
  public:
    explicit DialogoCadastroDvr(QWidget* parent = nullptr, DvrVarreduraOpcoes varredura = {});

    DvrCadastroController& controller() const { return *m_controller; }
    const std::optional<DvrCadastroResultado>& resultado() const { return m_resultado; }
    QVBoxLayout* extrasLayout() const { return m_extras; }

    QLineEdit* nomeField() const { return m_nome; }
    QLineEdit* ipField() const { return m_ip; }
    QLineEdit* usuarioField() const { return m_usuario; }
    QLineEdit* senhaField() const { return m_senha; }
    QLineEdit* prefixoField() const { return m_prefixo; }
    QComboBox* canalTaraChoice() const { return m_canalTara; }
    QComboBox* canalBrutoChoice() const { return m_canalBruto; }
    QCheckBox* streamLeveSwitch() const { return m_streamLeve; }
    QPushButton* salvarButton() const { return m_salvar; }
    QPushButton* cancelarButton() const { return m_cancelar; }
    QPushButton* novoButton() const { return m_novo; }
    QPushButton* buscarButton() const { return m_buscar; }
    QToolButton* olhoButton() const { return m_olho; }
    QWidget* salvosSection() const { return m_salvosSection; }
    QWidget* descobertosSection() const { return m_descobertosSection; }
    // The saved recorders' chips and their delete marks, and the found devices' chips, in order.
    QList<QPushButton*> salvoChips() const;
    QList<QToolButton*> salvoDeletes() const;
    QList<QPushButton*> descobertoChips() const { return m_descobertoChips; }

    static int larguraConteudo(int screenWidth);

  private:
    void render();
    void renderSalvos();
    void chooseSalvo(int index);
    void deleteSalvo(int index);
    void renderDescobertos();
    void onSalvar();

    DvrCadastroController* m_controller;
    std::optional<DvrCadastroResultado> m_resultado;
    QVBoxLayout* m_extras = nullptr;
    QLineEdit* m_nome = nullptr;
    QLineEdit* m_ip = nullptr;
    QLineEdit* m_usuario = nullptr;
    QLineEdit* m_senha = nullptr;
    QLineEdit* m_prefixo = nullptr;
    QComboBox* m_canalTara = nullptr;
    QComboBox* m_canalBruto = nullptr;
    QCheckBox* m_streamLeve = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_novo = nullptr;
    QPushButton* m_buscar = nullptr;
    QProgressBar* m_buscarBusy = nullptr;
    QProgressBar* m_salvarBusy = nullptr;
    QToolButton* m_olho = nullptr;
    QWidget* m_salvosSection = nullptr;
    SavedDeviceChipRow* m_salvosChips = nullptr;
    QWidget* m_descobertosSection = nullptr;
    FlowLayout* m_descobertosFlow = nullptr;
    QList<QPushButton*> m_descobertoChips;
    bool m_salvosValid = false;
    QList<DvrConfig> m_salvosShown;
    std::optional<QString> m_editandoShown;
    bool m_descobertosValid = false;
    QList<DvrDispositivoDescoberto> m_descobertosShown;
};

// Opens the registration over the context's window (a click outside does not close it);
// completes with what "Salvar e usar" stored, or none when the dialog was closed otherwise.
OwnedTask<std::optional<DvrCadastroResultado>> mostrarDialogoCadastroDvr(QWidget* context,
                                                                         DvrVarreduraOpcoes varredura = {});

}  // namespace vk
