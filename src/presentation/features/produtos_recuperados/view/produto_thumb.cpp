/*
 * Shows product pictures in two ways: ProdutoThumb is a widget for one product, and
 * ProdutoThumbImages paints the same look straight into list rows. Both resolve an address in the
 * same order: empty gives the recycling icon, inline base64 data is decoded on the spot, then the
 * shared byte cache is tried, then the authenticated fetch if there is one, and last
 * NetworkImageLoader. While a fetch runs a small bar is shown, and a signal tells when the face
 * has changed. The two functions at the end prepare a list view whose rows are painted and give it
 * a current row on focus.
 */
#include "presentation/features/produtos_recuperados/view/produto_thumb.h"

#include "core/async/guarded_spawn.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/decoded_image_widgets.h"
#include "utils/decoded_image_size.h"

#include <QCache>
#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace vk {

namespace produto_thumb_detail {

// Fetched picture bytes by address, bounded by their size (8 MiB in all).
QCache<QString, QByteArray>& cache() {
    // The limit counts bytes because each insert passes the picture's size as its cost. The cache
    // has no lock, so it must be used from the GUI thread only.
    static QCache<QString, QByteArray> bytes(8 * 1024 * 1024);
    return bytes;
}

// The placeholder icons drawn once per colour and size: a list of hundreds of products without
// pictures must not render the same drawing for every row.
QPixmap iconPixmap(AppIcon icon, const QColor& color, int size, qreal ratio) {
    // Entries stay for the life of the program; the number of distinct icons, colours, sizes and
    // screen ratios limits its growth.
    static QHash<QString, QPixmap> drawn;
    const QString key = QString::number(static_cast<int>(icon)) + QLatin1Char(':') + color.name() +
                        QLatin1Char(':') + QString::number(size) + QLatin1Char(':') + QString::number(ratio);
    auto found = drawn.constFind(key);
    if (found != drawn.constEnd()) return *found;
    const QPixmap pixmap = appIconPixmap(icon, color, size, ratio);
    drawn.insert(key, pixmap);
    return pixmap;
}

}  // namespace produto_thumb_detail

// Empties only the fetched bytes. The drawn icons and the faces held by a ProdutoThumbImages stay.
void ProdutoThumb::clearCacheForTests() {
    produto_thumb_detail::cache().clear();
}

ProdutoThumb::ProdutoThumb(const ProdutoRecuperado& produto, double side, Fetch authenticatedFetch,
                           QWidget* parent)
    : QFrame(parent), m_address(produto.imagemUrl.value_or(QString()).trimmed()), m_side(side) {
    const int px = static_cast<int>(side);
    setFixedSize(px, px);
    setObjectName(QStringLiteral("produtoThumb"));
    setStyleSheet(
        QStringLiteral("#produtoThumb { border-radius: 6px; background: palette(alternate-base); }"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    if (m_address.isEmpty()) {
        showIcon(Mostra::reciclagem);
        return;
    }
    if (m_address.startsWith(QLatin1String("data:image"))) {
        // Everything after the last comma is the payload. Without a comma lastIndexOf gives -1, so
        // the whole address is taken, and the ":" in it makes the strict decoding below fail,
        // which leads to the icon.
        const QByteArray encoded = m_address.mid(m_address.lastIndexOf(QLatin1Char(',')) + 1).toLatin1();
        const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || decoded.decoded.isEmpty()) {
            showIcon(Mostra::reciclagem);
            return;
        }
        showBytes(decoded.decoded, Mostra::reciclagem);
        return;
    }
    // The cache owns the bytes behind this pointer and may delete them on a later insert, so they
    // are used at once and the pointer is not kept.
    if (const QByteArray* cached = produto_thumb_detail::cache().object(m_address)) {
        showBytes(*cached, Mostra::imagemQuebrada);
        return;
    }
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    // Half the side, but at least 12: a side of 40 gives a bar 20 wide, a side of 20 gives 12.
    busy->setFixedSize(std::max(12, px / 2), 4);
    auto* holder = new QWidget(this);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(busy, 0, Qt::AlignCenter);
    // The first widget added to a QStackedLayout becomes the current one, so the bar shows without
    // a call to setCurrentWidget.
    m_stack->addWidget(holder);
    m_mostra = Mostra::carregando;
    if (!authenticatedFetch) {
        fallBackToNetwork();
        return;
    }
    const QString address = m_address;
    spawn(
        this, authenticatedFetch(address),
        [this, address](std::optional<QByteArray> bytes) {
            if (bytes && !bytes->isEmpty()) {
                // QCache takes ownership of the new array and deletes it at once if it costs more
                // than the whole limit. That is why the picture is shown from the local bytes and
                // not from the cache.
                produto_thumb_detail::cache().insert(address, new QByteArray(*bytes),
                                                     static_cast<int>(bytes->size()));
                showBytes(*bytes, Mostra::imagemQuebrada);
                return;
            }
            // An empty answer and an exception both lead to the plain loader, with the bar still
            // showing.
            fallBackToNetwork();
        },
        [this](std::exception_ptr) { fallBackToNetwork(); });
}

// Gives a null image for the icons and while loading, so a caller can tell that no picture is on
// show.
QImage ProdutoThumb::decoded() const {
    return m_image && m_mostra == Mostra::imagem ? m_image->decoded() : QImage();
}

void ProdutoThumb::showIcon(Mostra which) {
    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    // A side of 40 gives an icon of 22; a side of 20 would give 11 and is raised to 12.
    const int iconPx = std::max(12, static_cast<int>(m_side * 0.55));
    const AppIcon icon = which == Mostra::imagemQuebrada ? AppIcon::brokenImage : AppIcon::recycling;
    label->setPixmap(produto_thumb_detail::iconPixmap(icon, palette().color(QPalette::PlaceholderText),
                                                      iconPx, devicePixelRatioF()));
    // The icon's name is kept as a property because the pixmap alone does not tell which drawing
    // it is.
    label->setProperty("appIcon", which == Mostra::imagemQuebrada ? QStringLiteral("brokenImage")
                                                                  : QStringLiteral("recycling"));
    m_stack->addWidget(label);
    // Needed because the loading bar may already be the current widget; adding a second one does
    // not bring it forward.
    m_stack->setCurrentWidget(label);
    m_mostra = which;
    Q_EMIT mostraChanged();
}

// The caller chooses the icon for bytes that do not decode: recycling for inline data, the broken
// image for fetched or cached bytes.
void ProdutoThumb::showBytes(const QByteArray& bytes, Mostra onFailure) {
    auto* view = decodedMemoryImage(bytes, this, kMaxDecodePx, m_side, m_side);
    if (view->decoded().isNull()) {
        // The view is already a child of this widget, so it has to be removed explicitly or it
        // would linger beside the icon.
        view->deleteLater();
        showIcon(onFailure);
        return;
    }
    view->setParent(this);
    m_image = view;
    m_stack->addWidget(view);
    m_stack->setCurrentWidget(view);
    m_mostra = Mostra::imagem;
    Q_EMIT mostraChanged();
}

// The view is added to the stack at once but not made current, so the bar stays visible until a
// picture has decoded.
void ProdutoThumb::fallBackToNetwork() {
    auto* view =
        new DecodedImageView(m_side, m_side, decodedImageCacheForSize(this, m_side, kMaxDecodePx), this);
    m_stack->addWidget(view);
    // A guarded pointer, since the view could be destroyed before the answer arrives.
    const QPointer<DecodedImageView> target(view);
    const QString address = m_address;
    spawn(this, NetworkImageLoader::instance().fetch(address),
          [this, target, address](std::optional<QByteArray> bytes) {
              if (target && bytes) {
                  target->setBytes(*bytes);
                  // Receiving bytes is not enough: they are cached and shown only once they have
                  // decoded, otherwise the broken image appears.
                  if (!target->decoded().isNull()) {
                      produto_thumb_detail::cache().insert(address, new QByteArray(*bytes),
                                                           static_cast<int>(bytes->size()));
                      m_image = target;
                      m_stack->setCurrentWidget(target);
                      m_mostra = Mostra::imagem;
                      Q_EMIT mostraChanged();
                      return;
                  }
              }
              showIcon(Mostra::imagemQuebrada);
          });
}

// Bytes are shared by address across the program, while the faces kept here are already scaled to
// this object's side. Their cache is limited to 16 MiB of pixels.
ProdutoThumbImages::ProdutoThumbImages(double side, ProdutoThumb::Fetch authenticatedFetch, QWidget* context)
    : QObject(context),
      m_side(side),
      m_fetch(std::move(authenticatedFetch)),
      m_context(context),
      m_faces(16 * 1024 * 1024) {
    m_none.mostra = ProdutoThumb::Mostra::reciclagem;
    m_pending.mostra = ProdutoThumb::Mostra::carregando;
}

// Asking for the state is not passive: for an unknown address it decodes the picture or starts its
// fetch, as painting does.
ProdutoThumb::Mostra ProdutoThumbImages::mostra(const ProdutoRecuperado& produto) {
    return faceOf(produto).mostra;
}

void ProdutoThumbImages::store(const QString& address, Face face) {
    // Four bytes per pixel: 80 by 80 pixels cost 25600, so about 655 such faces fit. A face
    // without a picture costs 1. The cost is worked out before the face is moved away below.
    const qsizetype bytes =
        face.picture.isNull() ? 1 : qsizetype(face.picture.width()) * face.picture.height() * 4;
    m_faces.insert(address, new Face(std::move(face)), std::max<qsizetype>(1, bytes));
}

ProdutoThumbImages::Face ProdutoThumbImages::faceFromBytes(const QByteArray& bytes,
                                                           ProdutoThumb::Mostra onFailure) const {
    Face face;
    const int decodeWidth = decodedImageCacheForSize(m_context, m_side, ProdutoThumb::kMaxDecodePx);
    const QImage image = decodeImageAtWidth(bytes, decodeWidth);
    if (image.isNull()) {
        face.mostra = onFailure;
        return face;
    }
    // Cover: fill the square, cropping what overflows, at the screen's pixels.
    const qreal ratio = m_context ? m_context->devicePixelRatioF() : 1.0;
    // The side is cut to a whole number first, as paint does for its box, and then scaled to
    // device pixels: 40 at ratio 1.5 gives 60.
    const int px = static_cast<int>(std::lround(static_cast<int>(m_side) * ratio));
    // A 200 by 100 picture for a 40-pixel square is scaled to 80 by 40; the copy below then starts
    // at x 20 and keeps the middle 40 columns.
    const QImage scaled = image.scaled(px, px, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
    QPixmap picture =
        QPixmap::fromImage(scaled.copy((scaled.width() - px) / 2, (scaled.height() - px) / 2, px, px));
    // Makes the pixmap count in logical units: 80 pixels at ratio 2 are drawn 40 wide.
    picture.setDevicePixelRatio(ratio);
    face.mostra = ProdutoThumb::Mostra::imagem;
    face.picture = std::move(picture);
    return face;
}

// The reference may point into m_faces, where a later store can evict the entry, so use it before
// anything else is stored. Failed faces are kept too, which spares a new decode or fetch at each
// repaint.
const ProdutoThumbImages::Face& ProdutoThumbImages::faceOf(const ProdutoRecuperado& produto) {
    const QString address = produto.imagemUrl.value_or(QString()).trimmed();
    if (address.isEmpty()) return m_none;
    if (const Face* known = m_faces.object(address)) return *known;
    // Rows are repainted often; this check keeps an address that is on its way from being fetched
    // again.
    if (m_fetching.contains(address)) return m_pending;
    if (address.startsWith(QLatin1String("data:image"))) {
        const QByteArray encoded = address.mid(address.lastIndexOf(QLatin1Char(',')) + 1).toLatin1();
        const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        store(address, decoded && !decoded.decoded.isEmpty()
                           ? faceFromBytes(decoded.decoded, ProdutoThumb::Mostra::reciclagem)
                           : m_none);
    } else if (const QByteArray* cached = produto_thumb_detail::cache().object(address)) {
        store(address, faceFromBytes(*cached, ProdutoThumb::Mostra::imagemQuebrada));
    } else {
        fetch(address);
        return m_pending;
    }
    // The face is looked up again because the cache drops an entry that costs more than its whole
    // limit; the recycling face is the answer then.
    const Face* stored = m_faces.object(address);
    return stored ? *stored : m_none;
}

void ProdutoThumbImages::fetch(const QString& address) {
    // Marked before the request starts. The mark stays through the change to the plain loader and
    // is taken off only when a final answer is stored.
    m_fetching.insert(address);
    if (!m_fetch) {
        fetchPlainly(address);
        return;
    }
    spawn(
        this, m_fetch(address),
        [this, address](std::optional<QByteArray> bytes) {
            if (bytes && !bytes->isEmpty()) {
                produto_thumb_detail::cache().insert(address, new QByteArray(*bytes),
                                                     static_cast<int>(bytes->size()));
                m_fetching.remove(address);
                // Stored before the signal, so that a repaint it causes finds the finished face.
                store(address, faceFromBytes(*bytes, ProdutoThumb::Mostra::imagemQuebrada));
                Q_EMIT changed();
                return;
            }
            fetchPlainly(address);
        },
        [this, address](std::exception_ptr) { fetchPlainly(address); });
}

// The last step for an address: whatever comes back, a face is stored and changed() is emitted, so
// no row is left with the loading bar. Bytes enter the shared cache only if they decoded.
void ProdutoThumbImages::fetchPlainly(const QString& address) {
    spawn(this, NetworkImageLoader::instance().fetch(address),
          [this, address](std::optional<QByteArray> bytes) {
              m_fetching.remove(address);
              Face face;
              face.mostra = ProdutoThumb::Mostra::imagemQuebrada;
              if (bytes) {
                  face = faceFromBytes(*bytes, ProdutoThumb::Mostra::imagemQuebrada);
                  if (face.mostra == ProdutoThumb::Mostra::imagem)
                      produto_thumb_detail::cache().insert(address, new QByteArray(*bytes),
                                                           static_cast<int>(bytes->size()));
              }
              store(address, std::move(face));
              Q_EMIT changed();
          });
}

void ProdutoThumbImages::paint(QPainter* p, const QPoint& at, const ProdutoRecuperado& produto,
                               const QPalette& palette) {
    const Face& face = faceOf(produto);
    const int px = static_cast<int>(m_side);
    const QRect box(at, QSize(px, px));
    // The clip and the antialiasing set below must not leak into the rest of the row; restore() at
    // the end undoes both.
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(box), 6, 6);
    p->fillPath(rounded, palette.color(QPalette::AlternateBase));
    switch (face.mostra) {
        case ProdutoThumb::Mostra::imagem:
            // The pixmap is square, so the clip is what rounds its corners.
            p->setClipPath(rounded);
            p->drawPixmap(box.topLeft(), face.picture);
            break;
        case ProdutoThumb::Mostra::carregando: {
            // The small bar of a picture on its way.
            const int width = std::max(12, px / 2);
            // Centred in the box: with a side of 40 the track is 20 wide and starts 10 from the
            // left and 18 from the top. The filled third is fixed; nothing here animates it.
            const QRect track(box.left() + (px - width) / 2, box.top() + (px - 4) / 2, width, 4);
            p->fillRect(track, palette.color(QPalette::Mid));
            p->fillRect(QRect(track.left(), track.top(), width / 3, 4), palette.color(QPalette::Highlight));
            break;
        }
        case ProdutoThumb::Mostra::reciclagem:
        case ProdutoThumb::Mostra::imagemQuebrada: {
            const int iconPx = std::max(12, static_cast<int>(m_side * 0.55));
            const AppIcon icon = face.mostra == ProdutoThumb::Mostra::imagemQuebrada ? AppIcon::brokenImage
                                                                                     : AppIcon::recycling;
            // Taken from the device being painted on, so the icon is drawn at that device's pixel
            // density.
            const qreal ratio = p->device() ? p->device()->devicePixelRatioF() : 1.0;
            const QPixmap drawn = produto_thumb_detail::iconPixmap(
                icon, palette.color(QPalette::PlaceholderText), iconPx, ratio);
            // Centring needs logical units: a drawing of 44 pixels at ratio 2 is 22 wide, which
            // leaves 9 on each side of a 40 box.
            const QSize logical = (QSizeF(drawn.size()) / drawn.devicePixelRatio()).toSize();
            p->drawPixmap(
                QRect(box.topLeft() + QPoint((px - logical.width()) / 2, (px - logical.height()) / 2),
                      logical),
                drawn);
            break;
        }
    }
    p->restore();
}

void setUpPaintedRowList(QListView* list, const QString& objectName, const QString& accessibleName) {
    list->setObjectName(objectName);
    list->setAccessibleName(accessibleName);
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lays the rows out again when the view changes size.
    list->setResizeMode(QListView::Adjust);
    list->setFocusPolicy(Qt::StrongFocus);
    // Without tracking, mouse moves arrive only while a button is held, so a row could not react
    // to mere hovering.
    list->setMouseTracking(true);
    list->setAutoFillBackground(false);
    list->viewport()->setAutoFillBackground(false);
    // The rows are painted: the list itself shows the keyboard's focus, a ring round it (the
    // transparent border at rest keeps the rows where they are).
    // In the window's text colour, which follows a change of look by itself.
    list->setStyleSheet(
        QStringLiteral("QListView { border: 2px solid transparent; border-radius: 8px; }"
                       "QListView:focus { border-color: palette(window-text); }"));
}

// Gives the arrow keys a starting row when focus arrives and no row is current. An existing
// current row is left alone, and an absent or empty model gives false. True means only that the
// row was set; the event itself is not consumed here.
bool chooseFirstRowOnFocus(QListView* list, QEvent* event) {
    if (event->type() != QEvent::FocusIn || list->currentIndex().isValid() || !list->model() ||
        list->model()->rowCount() == 0)
        return false;
    list->setCurrentIndex(list->model()->index(0, 0));
    return true;
}

}  // namespace vk
