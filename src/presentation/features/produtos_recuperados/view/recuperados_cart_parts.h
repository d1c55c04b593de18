#pragma once

#include "domain/entities/recuperado_venda_linha.h"
#include "presentation/features/produtos_recuperados/view/produto_thumb.h"
#include "presentation/widgets/painted_card.h"

#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QListView;
class QPainter;
class QPushButton;

namespace vk {

template <class T>
class RecordListModel;

namespace recuperados_cart_detail {
class LinhaDelegate;
}

// Pieces of the store's painted list rows (their texts are wrapped by the shared painted-card
// helpers, as the store's word-wrapped labels would wrap them).

// A hidden label of the host whose colour and font painted rows take, so that they read as the
// store's labels do under the theme (its style sheet gives labels their colour); muted: the
// store's secondary text.
QLabel* recuperadoTextProbe(QWidget* host, bool muted);
// Draws the hidden button `probe` (made as the row's button would be) into the box through the
// style, as that button would be drawn there, hovered or with the keyboard's focus.
void paintRecuperadoButton(QPainter* painter, QAbstractButton* probe, const QRect& box, bool hovered,
                           bool focused);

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

// The cart's lines: "Produto", "Qtd/Peso", "Preço", "Total" and a remove button per line. The
// lines are painted by one delegate over a model of the cart (a cart of a hundred lines builds
// no widget per line). From the keyboard the arrows choose a line and Delete or Space removes
// it; a click on a line's bin removes that line.
class RecuperadoLinhasTable : public QWidget {
    Q_OBJECT
  public:
    RecuperadoLinhasTable(ProdutoThumb::Fetch imageFetch, QWidget* parent = nullptr);
    void setLinhas(const QList<RecuperadoVendaLinha>& linhas);
    // The Qtd/Peso text of a line.
    static QString quantidadeTexto(const RecuperadoVendaLinha& linha);
    static QString precoTexto(const RecuperadoVendaLinha& linha);
    // The remove button's square of the line with that id in the list's viewport; empty when
    // there is no such line.
    QRect removerRect(const QString& id) const;
    // The row of the line with that id, or -1.
    int rowOf(const QString& id) const;
    QListView* listView() const { return m_list; }
    QLabel* vazioLabel() const { return m_vazio; }
    int rowCount() const;

  Q_SIGNALS:
    void remover(const QString& id);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool viewportEvent(QEvent* event);
    void removerRow(int row);
    // Sizes the lines' columns to the figures they hold and puts the captions over them.
    void relayout();

    ProdutoThumbImages* m_thumbs = nullptr;
    QPushButton* m_binProbe = nullptr;
    QLabel* m_textProbe = nullptr;
    recuperados_cart_detail::LinhaDelegate* m_delegate = nullptr;
    QLabel* m_vazio = nullptr;
    QWidget* m_header = nullptr;
    QList<QLabel*> m_captions;  // "Produto", then the figures' columns
    RecordListModel<RecuperadoVendaLinha>* m_model = nullptr;
    QListView* m_list = nullptr;
    int m_pressedRow = -1;
    int m_hoverRow = -1;
};

}  // namespace vk
