#pragma once

#include "domain/entities/produto_recuperado.h"

#include <QByteArray>
#include <QFrame>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QStackedLayout;

namespace vk {

class DecodedImageView;

// A product's picture in the store: a square with slightly rounded corners, the picture
// covering it. An inline data address is decoded in place; any other address is fetched with the
// session's credentials (the authenticated fetch), then tried once plainly; no address shows the
// recycling icon. Pictures are decoded at most 192 px wide, so a large stored picture costs no
// more memory than the thumbnail needs. Fetched bytes are kept in a small shared cache, so a
// list rebuilt asks the server once per picture.
class ProdutoThumb : public QFrame {
    Q_OBJECT
  public:
    using Fetch = std::function<QCoro::Task<std::optional<QByteArray>>(QString address)>;
    enum class Mostra { carregando, imagem, reciclagem, imagemQuebrada };
    static constexpr int kMaxDecodePx = 192;

    ProdutoThumb(const ProdutoRecuperado& produto, double side, Fetch authenticatedFetch,
                 QWidget* parent = nullptr);

    Mostra mostra() const { return m_mostra; }
    // The decoded picture, null unless one shows.
    QImage decoded() const;

    // Empties the shared cache of fetched pictures.
    static void clearCacheForTests();

  Q_SIGNALS:
    void mostraChanged();

  private:
    void showIcon(Mostra which);
    void showBytes(const QByteArray& bytes, Mostra onFailure);
    void fallBackToNetwork();

    QString m_address;
    double m_side;
    QStackedLayout* m_stack = nullptr;
    DecodedImageView* m_image = nullptr;
    Mostra m_mostra = Mostra::carregando;
};

}  // namespace vk
