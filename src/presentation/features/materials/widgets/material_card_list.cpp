/*
 * Shows materials as cards of varying height and turns mouse and keyboard input into four signals
 * for the owner. The list holds the records, the gesture state and the thumbnail caches; the
 * delegate measures and paints from them. Painting also drives loading: a card whose picture is
 * not cached asks for it, and the finished fetch repaints the viewport. Hit testing and painting
 * share the same geometry, so cardRect(), eyeRect(), sizeHint() and paint() have to change
 * together. A press records its row and starts the long-press timer, and the release decides
 * between the eye button and a delayed tap.
 */
#include "presentation/features/materials/widgets/material_card_list.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/decoded_image_widgets.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/materials_inventory_surface.h"
#include "utils/decoded_image_size.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

namespace vk {

namespace material_card_list_detail {

// Part of each row's height: sizeHint() adds it below the card, and cardRect() and paint() take it
// off again.
constexpr int kGap = 8;      // between cards
constexpr int kPad = 12;     // inside a card
constexpr int kLineGap = 6;  // between the two lines
constexpr int kFirstLine = 22;
constexpr int kSecondLine = 18;
constexpr int kEye = 28;

// Takes the font by value, so the caller's base font stays as it was and can serve for the next
// variant.
QFont withPixelSize(QFont font, int px, int weight) {
    font.setPixelSize(px);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

}  // namespace material_card_list_detail

MaterialCardList::MaterialCardList(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("materialsList"));
    m_model = new RecordListModel<MaterialItem>(
        {RecordColumn<MaterialItem>::text(QStringLiteral("Material"),
                                          [](const MaterialItem& m) { return m.displayLabel(); })},
        this);
    setModel(m_model);
    setItemDelegate(new MaterialCardDelegate(this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // Cards with a thumbnail are taller than those without, so the view has to ask for the size of
    // each row.
    setUniformItemSizes(false);
    setAccessibleName(QStringLiteral("Materiais"));
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, [this] {
        // Looked up again at timeout: if the row no longer exists, materialAt() gives null and
        // nothing is emitted.
        const MaterialItem* m = materialAt(m_pressRow);
        if (!m) return;
        // Tells the coming release that this press is used up. It is set before the signal because
        // a receiver may open a menu with its own event loop, and the release could arrive during
        // it.
        m_longPressFired = true;
        Q_EMIT actionsRequested(*m, viewport()->mapToGlobal(m_pressPos));
    });
    m_tapDelay.setSingleShot(true);
    // A single tap is held back for the system's double-click time, so tapped comes that much
    // later than the release.
    m_tapDelay.setInterval(QApplication::doubleClickInterval());
    connect(&m_tapDelay, &QTimer::timeout, this, [this] {
        const MaterialItem* m = materialAt(m_pendingTapRow);
        // Cleared after the lookup, which needs the row, and before the signal, so a receiver
        // finds no tap pending.
        m_pendingTapRow = -1;
        if (m) Q_EMIT tapped(*m);
    });
}

// Scroll value and current index are read before the records are replaced. The current card is
// restored by row number, not by identity: if row 3 was current, row 3 is current afterwards,
// whichever material is there now. With fewer rows than that, no current card is set.
void MaterialCardList::setMaterials(const QList<MaterialItem>& materials) {
    const int scroll = verticalScrollBar()->value();
    const QModelIndex current = currentIndex();
    m_model->setRecords(std::vector<MaterialItem>(materials.begin(), materials.end()));
    if (current.isValid() && current.row() < m_model->rowCount())
        setCurrentIndex(m_model->index(current.row(), 0));
    // Comes last because setCurrentIndex() may scroll to the current card. The scroll bar limits
    // the value to its range.
    verticalScrollBar()->setValue(scroll);
}

// Gives null for a row out of range, which includes the -1 of an invalid index, so callers pass
// row() on unchecked. Use the pointer only until the next setMaterials().
const MaterialItem* MaterialCardList::materialAt(int row) const {
    if (row < 0 || row >= m_model->rowCount()) return nullptr;
    return &m_model->recordAt(row);
}

// Decides the height of the card and whether it has an eye button. pendingImage may be unset, and
// calling an empty std::function throws, hence the test before the call.
bool MaterialCardList::showsThumbnail(const MaterialItem& material) const {
    return material.hasImage() || (pendingImage && !pendingImage(material).isEmpty());
}

// The same insets as in paint(): 2 pixels off the right and the gap off the bottom.
QRect MaterialCardList::cardRect(int row) const {
    const QRect item = visualRect(m_model->index(row, 0));
    return item.adjusted(0, 0, -2, -material_card_list_detail::kGap);
}

// Empty for a card without a thumbnail. An empty rectangle contains no point, so a click there
// counts for the card.
QRect MaterialCardList::eyeRect(int row) const {
    namespace d = material_card_list_detail;
    const MaterialItem* m = materialAt(row);
    if (!m || !showsThumbnail(*m)) return {};
    const QRect card = cardRect(row);
    // QRect::right() is the last pixel inside, hence the + 1. For a card at x 0 and 300 wide it is
    // 299, so the eye starts at 299 - 12 - 28 + 1 = 260 and ends at 287, with 12 pixels of padding
    // left. Vertically it is centred on the thumbnail, (40 - 28) / 2 = 6 pixels below its top.
    return QRect(card.right() - d::kPad - d::kEye + 1, card.top() + d::kPad + (kThumbSize - d::kEye) / 2,
                 d::kEye, d::kEye);
}

// Runs from paint(), so it may be called for the same address many times. m_requested lets through
// the first call only, and entries are not removed, so a failed address is not fetched again by
// this list.
void MaterialCardList::requestThumbnail(const QString& address) const {
    if (address.isEmpty() || m_requested.contains(address)) return;
    m_requested.insert(address);
    auto* self = const_cast<MaterialCardList*>(this);
    spawn(self, NetworkImageLoader::instance().fetch(address),
          [self, address](std::optional<QByteArray> bytes) {
              // No bytes and bytes that do not decode both end as a null image and mark the
              // address as failed. The decode width of 128 exceeds the 40 pixels drawn, to stay
              // sharp on dense screens: at a pixel ratio of 3 the thumbnail needs 120.
              const QImage image = bytes ? decodeImageAtWidth(*bytes, kThumbDecodePx) : QImage();
              if (image.isNull())
                  self->m_failed.insert(address);
              else
                  self->m_thumbs.insert(address, image);
              self->viewport()->update();
          });
}

// Records where the press began; the move, the release and the long-press timer compare against
// it. Only a left press on a card starts the timer.
void MaterialCardList::mousePressEvent(QMouseEvent* event) {
    QListView::mousePressEvent(event);
    m_longPressFired = false;
    m_pressRow = indexAt(event->position().toPoint()).row();
    m_pressPos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_pressRow >= 0) m_longPress.start();
}

void MaterialCardList::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
    // Moving beyond the drag distance means the press is no hold. The distance is the sum of both
    // axes, so 6 across and 5 down count as 11. Only the long press is cancelled; a release on the
    // same card can still be a tap.
    if (m_longPress.isActive() &&
        (event->position().toPoint() - m_pressPos).manhattanLength() > QApplication::startDragDistance())
        m_longPress.stop();
}

void MaterialCardList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    m_longPress.stop();
    // A long press has already emitted actionsRequested, so its release must not count as a tap
    // too.
    if (event->button() != Qt::LeftButton || m_longPressFired) return;
    const int row = indexAt(event->position().toPoint()).row();
    // Press and release have to be on the same card, and a release below the last one gives row
    // -1.
    if (row < 0 || row != m_pressRow) return;
    // The eye answers at once, without the tap delay. The signal does not depend on
    // previewEnabled(), which only changes how the eye is painted.
    if (eyeRect(row).contains(event->position().toPoint())) {
        if (const MaterialItem* m = materialAt(row)) Q_EMIT previewRequested(*m);
        return;
    }
    // A tap waits for a possible second one.
    m_pendingTapRow = row;
    m_tapDelay.start();
}

// Cancels the tap that the first release left pending, and any long press. The base handler is not
// called, so the view's own doubleClicked signal is not emitted. A double click on the eye or
// outside the cards emits nothing.
void MaterialCardList::mouseDoubleClickEvent(QMouseEvent* event) {
    m_tapDelay.stop();
    m_pendingTapRow = -1;
    m_longPress.stop();
    const int row = indexAt(event->position().toPoint()).row();
    if (event->button() == Qt::LeftButton && !eyeRect(row).contains(event->position().toPoint()))
        if (const MaterialItem* m = materialAt(row)) Q_EMIT doubleTapped(*m);
    event->accept();
}

void MaterialCardList::contextMenuEvent(QContextMenuEvent* event) {
    int row = indexAt(event->pos()).row();
    QPoint where = event->globalPos();
    // The menu key refers to the current card, wherever the pointer is, so the menu is placed at
    // the centre of that card.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        row = currentIndex().row();
        where = viewport()->mapToGlobal(cardRect(row).center());
    }
    if (const MaterialItem* m = materialAt(row)) Q_EMIT actionsRequested(*m, where);
    event->accept();
}

// Enter and Space act at once on the current card. Without a current card, and for other keys such
// as the arrows, the base class handles the event.
void MaterialCardList::keyPressEvent(QKeyEvent* event) {
    const MaterialItem* m = materialAt(currentIndex().row());
    if (m && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        Q_EMIT doubleTapped(*m);
        return;
    }
    if (m && event->key() == Qt::Key_Space) {
        Q_EMIT tapped(*m);
        return;
    }
    QListView::keyPressEvent(event);
}

// --- Painting ---------------------------------------------------------------------------------------

MaterialCardDelegate::MaterialCardDelegate(MaterialCardList* list)
    : QStyledItemDelegate(list), m_list(list) {}

// Adds up what paint() lays out: 12 + 40 + 6 + 18 + 12 + 8 = 96 pixels with a thumbnail and 12 +
// 22 + 6 + 18 + 12 + 8 = 78 without. The width of 300 is a fallback for an option that has none
// yet.
QSize MaterialCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    namespace d = material_card_list_detail;
    const MaterialItem* m = m_list->materialAt(index.row());
    const int first = m && m_list->showsThumbnail(*m) ? MaterialCardList::kThumbSize : d::kFirstLine;
    return {option.rect.width() > 0 ? option.rect.width() : 300,
            d::kPad + first + d::kLineGap + d::kSecondLine + d::kPad + d::kGap};
}

void MaterialCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    namespace d = material_card_list_detail;
    const MaterialItem* m = m_list->materialAt(index.row());
    if (!m) return;
    const ResolvedTheme theme = themeOf(m_list);
    const FinancePalette palette = FinancePalette::of(theme);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The half-pixel inset puts a one-pixel border on pixel centres, where antialiasing does not
    // smear it over two.
    const QRectF card = QRectF(option.rect.adjusted(0, 0, -2, -d::kGap)).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(card, 12, 12);
    painter->fillPath(path, MaterialsInventorySurface::card(theme));
    // Tints the card over its fill. On a card both selected and hovered the stronger selection
    // tint is used, not the sum.
    if (option.state & (QStyle::State_MouseOver | QStyle::State_Selected))
        painter->fillPath(path,
                          withOpacity(palette.accent, option.state & QStyle::State_Selected ? 0.16 : 0.12));
    const bool focused = (option.state & QStyle::State_HasFocus) && m_list->hasFocus();
    painter->setPen(
        QPen(focused ? palette.accent : MaterialsInventorySurface::borda(theme), focused ? 2 : 1));
    painter->drawPath(path);

    const bool thumb = m_list->showsThumbnail(*m);
    const int firstHeight = thumb ? MaterialCardList::kThumbSize : d::kFirstLine;
    const int left = static_cast<int>(card.left()) + d::kPad;
    const int right = static_cast<int>(card.right()) - d::kPad;
    const int top = static_cast<int>(card.top()) + d::kPad;
    const QFont base = m_list->font();

    // First line: code, dot, name, thumbnail and eye.
    int x = left;
    const QFont codeFont = d::withPixelSize(base, 13, QFont::Normal);
    painter->setFont(codeFont);
    painter->setPen(palette.textSecondary);
    const QString code = m->code.trimmed().isEmpty() ? QStringLiteral("—") : m->code;
    const QFontMetrics codeMetrics(codeFont);
    // The code gets its own width plus 2, but at most a third of the line, so a long code cannot
    // push out the name. With 275 pixels available it is cut at 91.
    const int codeWidth = std::min(codeMetrics.horizontalAdvance(code) + 2, (right - left) / 3);
    painter->drawText(QRect(x, top, codeWidth, firstHeight), Qt::AlignLeft | Qt::AlignVCenter,
                      codeMetrics.elidedText(code, Qt::ElideRight, codeWidth));
    x += codeWidth + 8;

    // The colour follows the row and not the material, so it can change when the list is
    // reordered.
    const QColor dot = MaterialsController::colorForIndex(theme.colors, index.row());
    const QRectF dotRect(x, top + (firstHeight - 12) / 2.0, 12, 12);
    QLinearGradient gradient(dotRect.topLeft(), dotRect.bottomRight());
    gradient.setColorAt(0, withOpacity(dot, 0.65));
    gradient.setColorAt(1, dot);
    painter->setPen(Qt::NoPen);
    painter->setBrush(gradient);
    painter->drawEllipse(dotRect);
    x += 12 + 8;

    int nameRight = right;
    if (thumb) {
        const QRect eye = m_list->eyeRect(index.row());
        // Placed from the eye leftwards: with the eye at 260 the thumbnail covers 214 to 253 and
        // the name has to end before 206.
        const QRect thumbRect(eye.left() - 6 - MaterialCardList::kThumbSize, top,
                              MaterialCardList::kThumbSize, MaterialCardList::kThumbSize);
        nameRight = thumbRect.left() - 8;
        QPainterPath clip;
        clip.addRoundedRect(QRectF(thumbRect), 6, 6);
        QImage image;
        const QByteArray pending = m_list->pendingImage ? m_list->pendingImage(*m) : QByteArray();
        const QString address = m->previewImageUrl();
        // A picture waiting to be sent takes precedence over the one on the server. Otherwise the
        // cache is asked, and the first miss starts the fetch.
        if (!pending.isEmpty())
            image = decodeImageAtWidth(pending, MaterialCardList::kThumbDecodePx);
        else {
            image = m_list->thumbnail(address);
            if (image.isNull() && !m_list->thumbnailFailed(address)) m_list->requestThumbnail(address);
        }
        // Limits the rounded clip to the picture; without the restore below, it would cut off the
        // eye and the text.
        painter->save();
        painter->setClipPath(clip);
        if (!image.isNull()) {
            const QImage scaled = image.scaled(thumbRect.size() * painter->device()->devicePixelRatioF(),
                                               Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
            // Crops the middle of a picture scaled to cover the square in device pixels. At ratio
            // 2 the square is 80 by 80; a 128 by 64 picture becomes 160 by 80, and the crop starts
            // at x = (160 - 80) / 2 = 40.
            const QRect source(
                (scaled.width() - thumbRect.width() * painter->device()->devicePixelRatioF()) / 2,
                (scaled.height() - thumbRect.height() * painter->device()->devicePixelRatioF()) / 2,
                thumbRect.width() * painter->device()->devicePixelRatioF(),
                thumbRect.height() * painter->device()->devicePixelRatioF());
            painter->drawImage(thumbRect, scaled, source);
        } else {
            painter->fillRect(thumbRect, theme.colors.surfaceContainerHighest);
            // The broken-image icon is for a failed fetch; while loading, the plain field is
            // shown.
            if (m_list->thumbnailFailed(address) && pending.isEmpty())
                painter->drawPixmap(thumbRect.center() - QPoint(9, 9),
                                    appIconPixmap(AppIcon::brokenImage, theme.colors.onSurfaceVariant, 18));
        }
        painter->restore();
        const QColor eyeColour =
            m_list->previewEnabled() ? palette.text : withOpacity(palette.textSecondary, 0.5);
        painter->drawPixmap(eye.center() - QPoint(10, 10), appIconPixmap(AppIcon::visibility, eyeColour, 20));
    }

    const QFont nameFont = d::withPixelSize(base, 15, QFont::DemiBold);
    painter->setFont(nameFont);
    painter->setPen(palette.text);
    const QFontMetrics nameMetrics(nameFont);
    // On a very narrow card the name can have no room at all; the lower limit of 0 avoids a
    // negative width.
    painter->drawText(QRect(x, top, std::max(0, nameRight - x), firstHeight),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(m->name, Qt::ElideRight, std::max(0, nameRight - x)));

    // Second line: the table's purchase price and the catalogue sale price.
    const int second = top + firstHeight + d::kLineGap;
    // The owner's callback supplies the price when set; otherwise the material's own purchase
    // price is shown.
    const double purchase = m_list->purchasePrice ? m_list->purchasePrice(*m) : m->purchasePrice;
    const QFont small = d::withPixelSize(base, 13, QFont::Normal);
    painter->setFont(small);
    painter->setPen(palette.textSecondary);
    // The right part takes the remainder of an odd width: 275 splits into 137 and 138.
    const int half = (right - left) / 2;
    painter->drawText(QRect(left, second, half, d::kSecondLine), Qt::AlignLeft | Qt::AlignVCenter,
                      QStringLiteral("Compra: ") + fmt::money(purchase));
    painter->setFont(d::withPixelSize(base, 13, QFont::DemiBold));
    painter->setPen(palette.text);
    painter->drawText(QRect(left + half, second, right - left - half, d::kSecondLine),
                      Qt::AlignRight | Qt::AlignVCenter,
                      QStringLiteral("Venda: ") + fmt::money(m->salePrice));
    painter->restore();
}

}  // namespace vk
