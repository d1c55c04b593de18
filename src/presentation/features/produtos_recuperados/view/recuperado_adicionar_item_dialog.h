#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/produto_recuperado.h"
#include "domain/entities/recuperado_venda_linha.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_item_entry.h"

#include <QDialog>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace vk {

// How much of one product is sold and at which unit price: the amount fields its kind asks for,
// the stock the line will take and the line's total, all following the typing. "Adicionar"
// runs the checks in order; a refusal shows its message and keeps the dialog open as typed.
class RecuperadoAdicionarItemDialog : public QDialog {
    Q_OBJECT
  public:
    // topView (the product's thumbnail) is shown centred at the top; the dialog takes it over.
    RecuperadoAdicionarItemDialog(ProdutoRecuperado produto, QWidget* topView, QWidget* parent = nullptr);

    using QDialog::show;
    // Opens the dialog over context and completes with the new line, or nothing when the
    // operator gives up.
    static OwnedTask<std::optional<RecuperadoVendaLinha>> show(QWidget* context, ProdutoRecuperado produto,
                                                               QWidget* topView);

    RecuperadoItemEntrada entrada() const;
    // Runs the checks; on success the dialog closes with the line.
    void confirmar();
    const std::optional<RecuperadoVendaLinha>& linha() const { return m_linha; }

    QLineEdit* quantidadeField() const { return m_qtd; }  // null when not asked
    QLineEdit* pesoField() const { return m_peso; }       // null when not asked
    QLineEdit* precoField() const { return m_preco; }
    QLabel* resumoEstoqueLabel() const { return m_resumo; }
    QFrame* resumoEstoqueCard() const { return m_resumoCard; }
    QLabel* totalLabel() const { return m_total; }
    QLabel* detalheLabel() const { return m_detalhe; }
    QPushButton* adicionarButton() const { return m_adicionar; }
    QPushButton* cancelarButton() const { return m_cancelar; }
    // The amount fields' captions in order.
    QStringList camposLabels() const;

  private:
    void refresh();

    ProdutoRecuperado m_produto;
    QList<RecuperadoCampoQuantidade> m_campos;
    QLineEdit* m_qtd = nullptr;
    QLineEdit* m_peso = nullptr;
    QLineEdit* m_preco = nullptr;
    QFrame* m_resumoCard = nullptr;
    QLabel* m_resumo = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_detalhe = nullptr;
    QPushButton* m_adicionar = nullptr;
    QPushButton* m_cancelar = nullptr;
    QList<QLabel*> m_captions;
    std::optional<RecuperadoVendaLinha> m_linha;
    // The qtd / peso texts when a field is not shown (the initial values).
    RecuperadoItemEntrada m_inicial;
};

}  // namespace vk
