#pragma once

#include "domain/entities/produto_recuperado.h"
#include "presentation/features/produtos_recuperados/view/produto_thumb.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace vk {

// The sale tab's product list: each product's thumbnail (40 wide), its name, its price with
// "Origem: " and the origin material under it, and an add button ("Adicionar"). A press on the
// row or its button asks to add the product.
class RecuperadoProdutosLista : public QWidget {
    Q_OBJECT
  public:
    explicit RecuperadoProdutosLista(ProdutoThumb::Fetch imageFetch, QWidget* parent = nullptr);
    void setProdutos(const QList<ProdutoRecuperado>& produtos);
    // The row of a listed product (its click opens the dialog), or null.
    QWidget* produtoRow(qint64 id) const;
    int rowCount() const { return m_rowCount; }

  Q_SIGNALS:
    void abrir(const vk::ProdutoRecuperado& produto);

  private:
    ProdutoThumb::Fetch m_fetch;
    QWidget* m_host = nullptr;
    QVBoxLayout* m_layout = nullptr;
    int m_rowCount = 0;
};

}  // namespace vk
