#pragma once

#include "core/json/json_object.h"

#include <QDialog>
#include <QList>

#include <optional>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QHBoxLayout;

namespace vk {

class FilePicker;
class SigvelRemotoNovoDocumentoController;

// "Novo documento remoto": a term, a receipt or a material-sale document written before the
// signing service issues its access code. "Gerar codigo" closes it with the document
// (resultado); the close button, "Cancelar" and Esc close it with nothing.
class SigvelRemotoNovoDocumentoDialog : public QDialog {
    Q_OBJECT
  public:
    static constexpr int kLarguraMaxima = 720;
    static constexpr int kAlturaMaxima = 720;

    explicit SigvelRemotoNovoDocumentoDialog(QWidget* parent = nullptr, FilePicker* picker = nullptr);

    SigvelRemotoNovoDocumentoController& controller() const { return *m_controller; }
    const std::optional<JsonObject>& resultado() const { return m_resultado; }

    QPushButton* tipoChip(const QString& tipo) const;
    QLineEdit* tituloField() const { return m_titulo; }
    QWidget* cargaSection() const { return m_carga; }
    QLineEdit* placaField() const { return m_placa; }
    QLineEdit* motoristaField() const { return m_motorista; }
    QLineEdit* cpfField() const { return m_cpf; }
    QLineEdit* valorField() const { return m_valor; }
    QPushButton* quantidadeChip(const QString& modo) const;
    QPushButton* itemButton() const { return m_item; }
    // The fields of material line i: description, quantity, unit; and its delete button.
    QList<QLineEdit*> materialFields(int linha) const;
    QToolButton* removerMaterialButton(int linha) const;
    QPushButton* anexarButton() const { return m_anexar; }
    QList<QToolButton*> removerFotoButtons() const;
    QPlainTextEdit* textoField() const { return m_texto; }
    QLabel* textoCaption() const { return m_textoCaption; }
    QComboBox* validadeChoice() const { return m_validade; }
    QLabel* dicaLabel() const { return m_dica; }
    QPushButton* cancelarButton() const { return m_cancelar; }
    QPushButton* gerarButton() const { return m_gerar; }
    QToolButton* fecharButton() const { return m_fechar; }

    // Runs "Gerar codigo": closes with the document when the form passes its checks.
    void confirmar();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void render();
    void renderMateriais();
    void renderFotos();

    SigvelRemotoNovoDocumentoController* m_controller = nullptr;
    std::optional<JsonObject> m_resultado;
    QButtonGroup* m_tipos = nullptr;
    QLineEdit* m_titulo = nullptr;
    QWidget* m_carga = nullptr;
    QLineEdit* m_placa = nullptr;
    QButtonGroup* m_quantidade = nullptr;
    QLineEdit* m_motorista = nullptr;
    QLineEdit* m_cpf = nullptr;
    QLineEdit* m_valor = nullptr;
    QPushButton* m_item = nullptr;
    QWidget* m_linhas = nullptr;
    QVBoxLayout* m_linhasLayout = nullptr;
    int m_linhasMostradas = -1;
    QPushButton* m_anexar = nullptr;
    QProgressBar* m_anexando = nullptr;
    QWidget* m_fotos = nullptr;
    QHBoxLayout* m_fotosLayout = nullptr;
    int m_fotosMostradas = -1;
    QLabel* m_textoCaption = nullptr;
    QPlainTextEdit* m_texto = nullptr;
    QComboBox* m_validade = nullptr;
    QLabel* m_dica = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_gerar = nullptr;
    QToolButton* m_fechar = nullptr;
};

}  // namespace vk
