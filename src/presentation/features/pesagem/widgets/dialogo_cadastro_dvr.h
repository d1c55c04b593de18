#pragma once

#include "domain/entities/dvr_config.h"

#include <QDialog>

#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace vk {

class DvrCadastroController;

// "DVR Intelbras": the form of one recorder (name, address, user, password, network prefix,
// the tare and gross channels, the light stream) and "Salvar e usar", which stores it as the
// active recorder. extrasLayout() takes the parts other screens add above the form.
class DialogoCadastroDvr : public QDialog {
    Q_OBJECT
  public:
    explicit DialogoCadastroDvr(QWidget* parent = nullptr);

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

  private:
    void render();
    QCoro::Task<void> onSalvar();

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
};

// Opens the registration over the context's window (a click outside does not close it);
// completes with what "Salvar e usar" stored, or none when the dialog was closed otherwise.
QCoro::Task<std::optional<DvrCadastroResultado>> mostrarDialogoCadastroDvr(QWidget* context);

}  // namespace vk
