#pragma once

#include "domain/entities/recuperado_venda_linha.h"
#include "presentation/features/produtos_recuperados/view/produto_thumb.h"

#include <QLabel>
#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace vk {

// Secondary text of the store (captions, hints): the text colour softened toward the
// background, still readable in the light and dark looks (a disabled label is too faint).
void setRecuperadoMutedText(QLabel* label);

// The small orange "BETA" label of the store (also beside the drawer entry).
class RecuperadosBetaSelo : public QLabel {
    Q_OBJECT
  public:
    explicit RecuperadosBetaSelo(QWidget* parent = nullptr);
    static QString tooltipText();
};

// The store's BETA mark: the label alone (compacto), or followed by the notice text.
class RecuperadosBetaAviso : public QWidget {
    Q_OBJECT
  public:
    explicit RecuperadosBetaAviso(bool compacto, QWidget* parent = nullptr);
    bool compacto() const { return m_compacto; }

  private:
    bool m_compacto;
};

// "Cliente", "Itens", "Peso" and "Total" of the cart.
class RecuperadoResumoPanel : public QWidget {
    Q_OBJECT
  public:
    explicit RecuperadoResumoPanel(QWidget* parent = nullptr);
    void setValues(double total, int itens, double peso, const QString& cliente);
    QLabel* clienteValue() const { return m_cliente; }
    QLabel* itensValue() const { return m_itens; }
    QLabel* pesoValue() const { return m_peso; }
    QLabel* totalValue() const { return m_total; }

  private:
    QLabel* m_cliente = nullptr;
    QLabel* m_itens = nullptr;
    QLabel* m_peso = nullptr;
    QLabel* m_total = nullptr;
};

// "Cliente *" (or "Cliente"), "Limpar Cliente" and the warning when a client is required.
class RecuperadoClienteActionRow : public QWidget {
    Q_OBJECT
  public:
    explicit RecuperadoClienteActionRow(QWidget* parent = nullptr);
    void setValues(bool exigeCliente, bool temCliente);
    QPushButton* selecionarButton() const { return m_selecionar; }
    QPushButton* limparButton() const { return m_limpar; }
    QLabel* aviso() const { return m_aviso; }

  Q_SIGNALS:
    void selecionar();
    void limpar();

  private:
    QPushButton* m_selecionar = nullptr;
    QPushButton* m_limpar = nullptr;
    QLabel* m_aviso = nullptr;
};

// The cart's lines: "Produto", "Qtd/Peso", "Preço", "Total" and a remove button per line.
class RecuperadoLinhasTable : public QWidget {
    Q_OBJECT
  public:
    RecuperadoLinhasTable(ProdutoThumb::Fetch imageFetch, QWidget* parent = nullptr);
    void setLinhas(const QList<RecuperadoVendaLinha>& linhas);
    // The Qtd/Peso text of a line.
    static QString quantidadeTexto(const RecuperadoVendaLinha& linha);
    static QString precoTexto(const RecuperadoVendaLinha& linha);
    // The remove button of the line with that id, or null.
    QPushButton* removerButton(const QString& id) const;
    QLabel* vazioLabel() const { return m_vazio; }
    int rowCount() const { return m_rowCount; }

  Q_SIGNALS:
    void remover(const QString& id);

  private:
    ProdutoThumb::Fetch m_fetch;
    QLabel* m_vazio = nullptr;
    QWidget* m_header = nullptr;
    QWidget* m_rowsHost = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QWidget* m_scroll = nullptr;
    int m_rowCount = 0;
};

}  // namespace vk
