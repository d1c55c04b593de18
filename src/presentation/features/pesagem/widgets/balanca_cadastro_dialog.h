#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/balanca_config.h"

#include <QDialog>
#include <QList>

#include <optional>

#include <qcoro/qcorotask.h>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;

namespace vk {

class BalancaCadastroController;
class FlowLayout;
class SavedDeviceChipRow;

// "Balança": registers the yard's scales. Lists the saved ones (a chip each: tap to edit, its
// mark to remove), holds the form of one serial or network scale, finds scales on the serial
// ports or the network, and "Salvar e usar" stores the form as the active scale.
class BalancaCadastroDialog : public QDialog {
    Q_OBJECT
  public:
    explicit BalancaCadastroDialog(QWidget* parent = nullptr);

    BalancaCadastroController& controller() const { return *m_controller; }
    // The record saved by "Salvar e usar"; none until then.
    const std::optional<BalancaConfig>& salva() const { return m_salva; }

    QLineEdit* nomeField() const { return m_nome; }
    QComboBox* tipoChoice() const { return m_tipo; }
    QComboBox* portaChoice() const { return m_porta; }
    QComboBox* velocidadeChoice() const { return m_velocidade; }
    QPushButton* detectarButton() const { return m_detectar; }
    QLineEdit* hostField() const { return m_host; }
    QLineEdit* portaRedeField() const { return m_portaRede; }
    QPushButton* procurarButton() const { return m_procurar; }
    QComboBox* protocoloChoice() const { return m_protocolo; }
    QLineEdit* comandoField() const { return m_comando; }
    QPushButton* novaButton() const { return m_nova; }
    QPushButton* salvarButton() const { return m_salvar; }
    QPushButton* cancelarButton() const { return m_cancelar; }
    QWidget* salvasSection() const { return m_salvasSection; }
    QWidget* serialPart() const { return m_serialPart; }
    QWidget* redePart() const { return m_redePart; }
    // The chips of the saved scales and of the serial finds, as shown now.
    QList<QPushButton*> salvaChips() const;
    QList<QToolButton*> salvaDeleteMarks() const;
    QList<QPushButton*> descobertaChips() const;

    // The content width for a window width: 55 %, between 420 and 760.
    static int larguraConteudo(int windowWidth);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void render();
    void renderSalvas();
    void chooseSalva(int index);
    void deleteSalva(int index);
    void renderDescobertas();
    void salvar();

    BalancaCadastroController* m_controller = nullptr;
    std::optional<BalancaConfig> m_salva;
    QWidget* m_content = nullptr;
    QWidget* m_salvasSection = nullptr;
    SavedDeviceChipRow* m_salvasChips = nullptr;
    QLineEdit* m_nome = nullptr;
    QComboBox* m_tipo = nullptr;
    QWidget* m_serialPart = nullptr;
    QComboBox* m_porta = nullptr;
    QComboBox* m_velocidade = nullptr;
    QPushButton* m_detectar = nullptr;
    QProgressBar* m_detectarBusy = nullptr;
    QWidget* m_descobertasChips = nullptr;
    FlowLayout* m_descobertasFlow = nullptr;
    QWidget* m_redePart = nullptr;
    QLineEdit* m_host = nullptr;
    QLineEdit* m_portaRede = nullptr;
    QPushButton* m_procurar = nullptr;
    QComboBox* m_protocolo = nullptr;
    QLineEdit* m_comando = nullptr;
    QPushButton* m_nova = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_salvar = nullptr;
    QProgressBar* m_salvarBusy = nullptr;
    QList<QPushButton*> m_descobertaChips;
    QList<BalancaConfig> m_salvasShown;
    bool m_salvasValid = false;
    std::optional<QString> m_editandoShown;
    bool m_descobertasValid = false;
    int m_descobertasCount = -1;
};

// Opens the registration dialog over the context's window (modal; a click outside does not
// close it) and completes with the saved scale, or none when it was cancelled.
OwnedTask<std::optional<BalancaConfig>> mostrarDialogoCadastroBalanca(QWidget* context);

}  // namespace vk
