#pragma once

#include "domain/entities/produto_recuperado.h"
#include "presentation/features/produtos_recuperados/view/produto_thumb.h"

#include <QList>
#include <QRect>
#include <QWidget>

class QListView;

namespace vk {

template <class T>
class RecordListModel;

namespace recuperados_produtos_lista_detail {
class ProdutoDelegate;
}

// The sale tab's product list: each product's thumbnail (40 wide), its name, its price with
// "Origem: " and the origin material under it, and an add button ("Adicionar"). The rows are
// painted by one delegate over a model of the products (five hundred products build no widget
// per row). A click on a row or its button, or Enter or Space on the row chosen with the arrows,
// asks to add the product.
class RecuperadoProdutosLista : public QWidget {
    Q_OBJECT
  public:
    explicit RecuperadoProdutosLista(ProdutoThumb::Fetch imageFetch, QWidget* parent = nullptr);
    void setProdutos(const QList<ProdutoRecuperado>& produtos);
    // The row of a listed product, or -1.
    int rowOf(qint64 id) const;
    // The listed product's row rectangle in the list's viewport; empty when it is not listed.
    QRect produtoRect(qint64 id) const;
    // The add button's square in that row; empty when it is not listed.
    QRect adicionarRect(qint64 id) const;
    QListView* listView() const { return m_list; }
    int rowCount() const;

  Q_SIGNALS:
    void abrir(const vk::ProdutoRecuperado& produto);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool viewportEvent(QEvent* event);
    void abrirRow(int row);

    ProdutoThumbImages* m_thumbs = nullptr;
    recuperados_produtos_lista_detail::ProdutoDelegate* m_delegate = nullptr;
    RecordListModel<ProdutoRecuperado>* m_model = nullptr;
    QListView* m_list = nullptr;
    int m_pressedRow = -1;
    int m_hoverRow = -1;
};

}  // namespace vk
