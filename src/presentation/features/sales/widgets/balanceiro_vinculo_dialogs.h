#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/sales/utils/balanceiro_pedido_import_flow.h"

#include <QColor>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;

namespace vk {

// The tab's weigher link button: "Vincular Balanceiro" in the tab's accent (orange by default)
// with no code linked, "Balanceiro: " and the code in green once one is. One line, elided.
class BalanceiroVinculoButton : public QPushButton {
    Q_OBJECT
  public:
    static inline const QColor kAccentPadrao{0xF5, 0x7C, 0x00};
    static inline const QColor kVinculado{0x2E, 0x7D, 0x32};

    explicit BalanceiroVinculoButton(std::optional<QColor> accent = std::nullopt, QWidget* parent = nullptr);
    void setCodigo(const std::optional<QString>& codigo);
    std::optional<QString> codigo() const { return m_codigo; }
    // The label before eliding.
    QString fullText() const;
    // Room for the whole label (the row may still squeeze it down to the minimum, then it is
    // elided).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    static constexpr int kMinimumWidth = 120;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void apply();
    QFont labelFont() const;
    int chromeWidth() const;

    QColor m_accent;
    std::optional<QString> m_codigo;
    bool m_applying = false;
};

// "Vincular Código do Balanceiro": the code typed (trimmed, maybe empty), "__REMOVER__" from
// "Remover vínculo" (shown only with a code linked), or none for "Cancelar". A tap outside does
// not close it; Enter in the field links.
OwnedTask<std::optional<QString>> showBalanceiroCodigoVinculoDialog(std::optional<QString> codigoAtual,
                                                                    QWidget* context);

// "Preços da tabela": table prices ("Sim"), typed prices ("Eu quero alterar os preços") or
// cancelar.
OwnedTask<BalanceiroEscolhaPreco> perguntarUsarTabelaPrecos(QWidget* context, BalanceiroPedidoTipo tipo);

// The ordering sheet's body: the items tapped in the order the lines shall have.
class BalanceiroOrdenacaoSheet : public QWidget {
    Q_OBJECT
  public:
    BalanceiroOrdenacaoSheet(QList<BalanceiroItemImportavel> itens, BalanceiroPedidoTipo tipo,
                             QWidget* parent = nullptr);

    const BalanceiroOrdenacao& ordenacao() const { return m_ordem; }
    QList<QPushButton*> rows() const { return m_rows; }
    QPushButton* limparButton() const { return m_limpar; }
    QPushButton* cancelarButton() const { return m_cancelar; }
    QPushButton* confirmarButton() const { return m_confirmar; }
    QLabel* contador() const { return m_contador; }
    // The items in the chosen order (complete orderings only).
    QList<BalanceiroItemImportavel> itensOrdenados() const;

  Q_SIGNALS:
    void confirmado();
    void cancelado();

  private:
    void render();

    QList<BalanceiroItemImportavel> m_itens;
    BalanceiroOrdenacao m_ordem;
    QList<QPushButton*> m_rows;
    QLabel* m_contador = nullptr;
    QPushButton* m_limpar = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_confirmar = nullptr;
};

OwnedTask<std::optional<QList<BalanceiroItemImportavel>>> showBalanceiroOrdenacaoSheet(
    QWidget* context, QList<BalanceiroItemImportavel> itens, BalanceiroPedidoTipo tipo);

// The manual sheet's body: one row per item with its weight and price.
class BalanceiroEdicaoManualSheet : public QWidget {
    Q_OBJECT
  public:
    explicit BalanceiroEdicaoManualSheet(QList<BalanceiroItemImportavel> itens, QWidget* parent = nullptr);

    QList<QLineEdit*> pesoFields() const { return m_pesos; }
    QList<QLineEdit*> precoFields() const { return m_precos; }
    QPushButton* salvarButton() const { return m_salvar; }
    const std::optional<QList<BalanceiroItemEdicaoManual>>& resultado() const { return m_resultado; }

  Q_SIGNALS:
    void salvo();

  private:
    void salvar();

    QList<BalanceiroItemImportavel> m_itens;
    QList<QLineEdit*> m_pesos;
    QList<QLineEdit*> m_precos;
    QPushButton* m_salvar = nullptr;
    std::optional<QList<BalanceiroItemEdicaoManual>> m_resultado;
};

OwnedTask<std::optional<QList<BalanceiroItemEdicaoManual>>> showBalanceiroEdicaoManualSheet(
    QWidget* context, QList<BalanceiroItemImportavel> itens);

// The screens of the import over the tab: the two sheets, the price question, the tab's
// message function and, per kind, the line check.
BalanceiroImportUi balanceiroImportUiFor(QWidget* tab, std::function<void(const QString&)> showMessage);

}  // namespace vk
