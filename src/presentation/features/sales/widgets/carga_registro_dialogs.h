#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"

#include "core/ui/varken_dialog.h"

#include <QDialog>

#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace vk {

// "Confirmar Entrada/Saída de carga": the load's summary and lines, the driver's term option
// for an exit, and the photos of the whole load (added and removed on the draft at once).
class CargaConfirmacaoRegistroDialog : public QDialog {
    Q_OBJECT
  public:
    CargaConfirmacaoRegistroDialog(EntradaSaidaCargaTabController& controller, bool termoDisponivel,
                                   QWidget* parent = nullptr);

    QCheckBox* termoBox() const { return m_termo; }
    QPushButton* adicionarFotoButton() const { return m_adicionarFoto; }
    QPushButton* confirmarButton() const { return m_confirmar; }
    QPushButton* voltarButton() const { return m_voltar; }
    EntradaSaidaCargaTabController::ConfirmacaoRegistro resultado() const { return m_resultado; }

  private:
    void renderFotos();
    void confirmar();

    EntradaSaidaCargaTabController& m_controller;
    QCheckBox* m_termo = nullptr;
    QLabel* m_contagemFotos = nullptr;
    QWidget* m_fotos = nullptr;
    QLabel* m_semFotos = nullptr;
    QPushButton* m_adicionarFoto = nullptr;
    QPushButton* m_voltar = nullptr;
    QPushButton* m_confirmar = nullptr;
    EntradaSaidaCargaTabController::ConfirmacaoRegistro m_resultado;
};

// "Imprimir documento?": "Não", "Cupom térmico" or "PDF A4" with the signature-space option.
// Escape answers "Não", as a click on it would.
class CargaImpressaoDialog : public VarkenDialog {
    Q_OBJECT
  public:
    explicit CargaImpressaoDialog(const QString& texto, QWidget* parent = nullptr);
    QPushButton* naoButton() const { return actionButton(QStringLiteral("Não")); }
    QPushButton* cupomButton() const { return actionButton(QStringLiteral("Cupom térmico")); }
    QPushButton* pdfButton() const { return actionButton(QStringLiteral("PDF A4")); }
    QCheckBox* assinaturaBox() const { return m_assinatura; }
    std::optional<EntradaSaidaCargaTabController::EscolhaImpressao> escolha() const { return m_escolha; }

  private:
    QCheckBox* m_assinatura = nullptr;
    std::optional<EntradaSaidaCargaTabController::EscolhaImpressao> m_escolha;
};

OwnedTask<std::optional<EntradaSaidaCargaTabController::ConfirmacaoRegistro>> mostrarConfirmacaoRegistroCarga(
    QWidget* context, EntradaSaidaCargaTabController& controller, bool termoDisponivel);
OwnedTask<std::optional<EntradaSaidaCargaTabController::EscolhaImpressao>> mostrarImpressaoCarga(
    QWidget* context, QString texto);

}  // namespace vk
