#pragma once

#include "domain/entities/produto_recuperado.h"

#include <QByteArray>
#include <QCache>
#include <QFrame>
#include <QPixmap>
#include <QSet>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QEvent;
class QListView;
class QPainter;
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

// The thumbnails of a list whose rows are painted rather than built from widgets: the same
// pictures, icons and fetch order as ProdutoThumb (inline address decoded in place, else the
// authenticated fetch, then once plainly; the shared cache of fetched bytes), each picture
// decoded once while the list lives and drawn as a pixmap of the thumbnail's size. A picture
// still on its way is asked for once; `changed` tells the list to paint again when it arrives.
class ProdutoThumbImages : public QObject {
    Q_OBJECT
  public:
    // context: the widget the thumbnails are painted on (its pixel ratio).
    ProdutoThumbImages(double side, ProdutoThumb::Fetch authenticatedFetch, QWidget* context);

    double side() const { return m_side; }
    // What the product's thumbnail shows now; the first ask for an address starts its fetch.
    ProdutoThumb::Mostra mostra(const ProdutoRecuperado& produto);
    // Draws the product's thumbnail in the square with its top left at `at`.
    void paint(QPainter* painter, const QPoint& at, const ProdutoRecuperado& produto,
               const QPalette& palette);

  Q_SIGNALS:
    void changed();

  private:
    struct Face {
        ProdutoThumb::Mostra mostra = ProdutoThumb::Mostra::carregando;
        QPixmap picture;  // the covering picture, when one shows
    };
    const Face& faceOf(const ProdutoRecuperado& produto);
    void store(const QString& address, Face face);
    Face faceFromBytes(const QByteArray& bytes, ProdutoThumb::Mostra onFailure) const;
    void fetch(const QString& address);
    void fetchPlainly(const QString& address);

    double m_side;
    ProdutoThumb::Fetch m_fetch;
    QWidget* m_context;
    // By address; bounded by the pictures' bytes.
    QCache<QString, Face> m_faces;
    QSet<QString> m_fetching;
    Face m_none;
    Face m_pending;
};

// The store's lists of painted rows (the products, the cart's lines): one row chosen with the
// arrows and no selection, laid on the panel's own background, repainted as the mouse moves over
// a row's button.
void setUpPaintedRowList(QListView* list, const QString& objectName, const QString& accessibleName);
// The first row becomes the chosen one when the list takes the focus with none chosen; true when
// `event` was that focus.
bool chooseFirstRowOnFocus(QListView* list, QEvent* event);

}  // namespace vk
