/*
 * Paints a payee's photo as a round avatar, as a card raised beside that avatar on hover, and as a
 * framed preview. The avatar and the framed preview each own a loader, give it a photo reference,
 * and start the load once they are shown or painted. The loader's loadingStarted and loaded
 * signals only trigger repaints; each paint reads the current bytes and loading flag and picks a
 * photo, a ring or a placeholder. The card borrows the avatar's loader, so one download serves
 * both.
 */
#include "presentation/features/pagamentos/widgets/usuario_pagamento_avatar.h"

#include "core/ui/dialog_owner.h"
#include "core/ui/theme_apply.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/decoded_image_widgets.h"

#include <QEnterEvent>
#include <QGraphicsDropShadowEffect>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace vk {

// The raised card beside an avatar: a 280 x 280 box with the photo fitted whole. It lets every
// mouse event through, so it never takes the hover away from the avatar.
class UsuarioPagamentoAvatarPreview : public QWidget {
  public:
    static constexpr int kBox = 280;
    static constexpr int kPadding = 12;

    UsuarioPagamentoAvatarPreview(const UsuarioPagamentoFotoLoader* loader, QWidget* window)
        : QWidget(window), m_loader(loader) {
        setObjectName(QStringLiteral("usuarioPagamentoAvatarPreview"));
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        setAttribute(Qt::WA_NoSystemBackground, true);
        setFocusPolicy(Qt::NoFocus);
        // Each side is 280 + 2 * 12 + 12 = 316. The last 12 is room for the shadow around the
        // card.
        resize(kBox + 2 * kPadding + 12, kBox + 2 * kPadding + 12);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const ResolvedTheme theme = themeOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Takes 4 + 8 off the width and 2 + 10 off the height, leaving 304 x 304: the 280 box with
        // 12 of padding on each side. More is left below than above because the shadow falls
        // downwards.
        const QRectF card = QRectF(rect()).adjusted(4, 2, -8, -10);
        // A soft shadow under the card (elevation without a graphics effect per frame).
        for (int i = 6; i > 0; --i) {
            // Drawn from the widest, faintest layer inwards: alpha is 0.035 at i = 6 and 0.21 at i
            // = 1. The layers overlap, so the shade deepens towards the card.
            QColor shade = theme.colors.shadow;
            shade.setAlphaF(0.035 * (7 - i));
            p.setPen(Qt::NoPen);
            p.setBrush(shade);
            p.drawRoundedRect(card.translated(0, 3).adjusted(-i, -i + 2, i, i), 12 + i, 12 + i);
        }
        p.setBrush(theme.colors.surfaceContainerHighest);
        p.drawRoundedRect(card, 12, 12);
        const QRectF box(card.left() + kPadding, card.top() + kPadding, kBox, kBox);
        p.setPen(QPen(theme.colors.outlineVariant, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(box, 12, 12);
        // The empty caption leaves just the icon when there is no photo to show.
        paintUsuarioPagamentoFoto(p, box, m_loader ? m_loader->bytes() : QByteArray(),
                                  m_loader && m_loader->loading(), 64, QString(), this);
    }

  private:
    // Borrowed from the avatar, whose destructor deletes this card before its own child loader
    // goes.
    const UsuarioPagamentoFotoLoader* m_loader;
};

UsuarioPagamentoFotoLoader::Fetch usuarioPagamentoFotoFetch() {
    return [](QString address) { return NetworkImageLoader::instance().fetch(std::move(address)); };
}

// Tries three things in order: the ring while loading, the decoded photo, then the icon with its
// caption. The clip set here would spoil the caller's later drawing, so each way out restores the
// painter.
void paintUsuarioPagamentoFoto(QPainter& p, const QRectF& box, const QByteArray& bytes, bool loading,
                               int iconSize, const QString& caption, const QWidget* themed) {
    const ResolvedTheme theme = themeOf(themed);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(box, 12, 12);
    p.setClipPath(clip);
    if (loading) {
        // At most 28 across, and 8 less than the shorter side in a small box: a side of 30 gives a
        // ring of 22.
        const double side = std::min(28.0, std::min(box.width(), box.height()) - 8);
        const QRectF ring(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        p.setPen(QPen(theme.colors.primary, 2.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree. It starts at twelve o'clock and runs 270
        // degrees clockwise, leaving a quarter open.
        p.drawArc(ring, 90 * 16, -270 * 16);
        p.restore();
        return;
    }
    QImage image;
    // Bytes that cannot be decoded give a null image, so they end in the placeholder just like no
    // bytes at all.
    if (!bytes.isEmpty()) image = QImage::fromData(bytes);
    if (!image.isNull()) {
        // Fits the whole photo: 400 x 200 in a 280 box becomes 280 x 140, with 70 free above and
        // below.
        const QSizeF fitted = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        const QRectF target(box.center().x() - fitted.width() / 2, box.center().y() - fitted.height() / 2,
                            fitted.width(), fitted.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, image);
        p.restore();
        return;
    }
    const QPixmap icon = appIconPixmap(AppIcon::person, theme.colors.onSurfaceVariant, iconSize,
                                       themed ? themed->devicePixelRatioF() : 1.0);
    const double textHeight = caption.isEmpty() ? 0 : 40;
    // Icon and caption are centred as one block. A 48 icon with a caption starts 44 above the
    // centre, and without one 24 above.
    const double top = box.center().y() - (iconSize + textHeight) / 2;
    p.drawPixmap(QPointF(box.center().x() - iconSize / 2.0, top), icon);
    if (!caption.isEmpty()) {
        p.setPen(theme.colors.onSurfaceVariant);
        const QRectF textBox(box.left() + 16, top + iconSize + 4, box.width() - 32, textHeight);
        p.drawText(textBox, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, caption);
    }
    p.restore();
}

// --- Avatar ------------------------------------------------------------------------------

UsuarioPagamentoAvatar::UsuarioPagamentoAvatar(qint64 id, QString name, bool hasPhoto, QString photoUrl,
                                               double radius, QWidget* parent)
    : QWidget(parent), m_name(std::move(name)), m_radius(radius) {
    setObjectName(QStringLiteral("usuarioPagamentoAvatar"));
    m_loader = new UsuarioPagamentoFotoLoader(usuarioPagamentoFotoFetch(), this);
    // This only names the photo. Loading waits for the show event, or for the first paint when
    // m_lazy is set.
    m_loader->setRef(UsuarioPagamentoFotoRef::fromValues(id, hasPhoto, photoUrl));
    setFixedSize(sizeHint());
    connect(m_loader, &UsuarioPagamentoFotoLoader::loadingStarted, this, [this] {
        if (m_preview) m_preview->update();
        // With the hover preview on, the avatar draws no ring, so only the card needs repainting.
        if (!m_hoverPreview) update();
    });
    connect(m_loader, &UsuarioPagamentoFotoLoader::loaded, this, [this] {
        update();
        if (m_preview) m_preview->update();
        // Covers a pointer that was already resting on the avatar when the photo arrived.
        if (m_hovering && previewAllowed()) showPreview();
    });
    updateCursor();
}

// The card is a child of the window, not of the avatar, so it would otherwise outlive the loader
// it reads from.
UsuarioPagamentoAvatar::~UsuarioPagamentoAvatar() {
    cancelHide();
    if (m_preview) delete m_preview.data();
}

QSize UsuarioPagamentoAvatar::sizeHint() const {
    // Rounded up so the circle is not cut off: a radius of 17.3 gives a side of 35.
    const int side = static_cast<int>(std::ceil(m_radius * 2));
    return {side, side};
}

void UsuarioPagamentoAvatar::setPayee(qint64 id, QString name, bool hasPhoto, QString photoUrl) {
    m_name = std::move(name);
    // When setRef returns true, the open card is dropped and the load starts at once if the avatar
    // is visible. A lazy avatar that has not been painted yet leaves it to its first paint.
    if (m_loader->setRef(UsuarioPagamentoFotoRef::fromValues(id, hasPhoto, photoUrl))) {
        hidePreview();
        updateCursor();
        if (isVisible() && (!m_lazy || m_painted)) load();
    }
    // Needed even when the photo reference stays the same, since the initial may come from a new
    // name.
    update();
}

void UsuarioPagamentoAvatar::setRadius(double radius) {
    m_radius = radius;
    setFixedSize(sizeHint());
    update();
}

void UsuarioPagamentoAvatar::setHoverCallback(std::function<void(bool)> callback) {
    m_hoverCallback = std::move(callback);
}

void UsuarioPagamentoAvatar::setHoverPreview(bool enabled) {
    m_hoverPreview = enabled;
    if (!enabled) hidePreview();
    updateCursor();
}

// Does not ask whether the bytes have arrived, so the card can open early and show the ring.
bool UsuarioPagamentoAvatar::previewAllowed() const {
    return m_hoverPreview && m_loader->ref().announced();
}

QWidget* UsuarioPagamentoAvatar::previewWidget() const {
    return m_preview.data();
}

// The name "  ana" gives "A", and a blank name gives "?".
QString UsuarioPagamentoAvatar::initial() const {
    const QString trimmed = m_name.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("?") : trimmed.left(1).toUpper();
}

void UsuarioPagamentoAvatar::updateCursor() {
    if (previewAllowed())
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
}

void UsuarioPagamentoAvatar::load() {
    m_loader->loadIfNeeded();
}

void UsuarioPagamentoAvatar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_lazy) load();
}

void UsuarioPagamentoAvatar::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // An open card is placed again to follow the avatar; showPreview does both the opening and the
    // moving.
    if (m_preview) showPreview();
}

void UsuarioPagamentoAvatar::paintEvent(QPaintEvent*) {
    // A widget scrolled out of view gets no paint event, so a lazy avatar fetches its photo only
    // once it really comes into sight.
    if (!m_painted) {
        m_painted = true;
        if (m_lazy) load();
    }
    const ResolvedTheme theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, m_radius * 2, m_radius * 2);
    p.setPen(Qt::NoPen);
    p.setBrush(theme.colors.secondaryContainer);
    p.drawEllipse(circle);
    QImage image;
    if (m_loader->hasBytes()) image = QImage::fromData(m_loader->bytes());
    if (!image.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        p.setClipPath(clip);
        // Covers the circle rather than fitting inside it: a 400 x 200 photo on a 40-wide circle
        // becomes 80 x 40, losing 20 on each side to the clip.
        const QSizeF cover = QSizeF(image.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(circle.center().x() - cover.width() / 2, circle.center().y() - cover.height() / 2,
                            cover.width(), cover.height());
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(target, image);
        return;
    }
    if (m_loader->loading() && !m_hoverPreview) {
        const double side = m_radius;
        const QRectF ring(circle.center().x() - side / 2, circle.center().y() - side / 2, side, side);
        p.setPen(QPen(theme.colors.onSecondaryContainer, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(ring, 90 * 16, -270 * 16);
        return;
    }
    QFont font = p.font();
    font.setBold(true);
    // A radius of 24 gives 20 pixels; 8 is the floor for very small avatars.
    font.setPixelSize(std::max(8, static_cast<int>(m_radius * 0.85)));
    p.setFont(font);
    p.setPen(theme.colors.onSecondaryContainer);
    p.drawText(circle, Qt::AlignCenter, initial());
}

void UsuarioPagamentoAvatar::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    m_hovering = true;
    if (m_hoverCallback) m_hoverCallback(true);
    if (previewAllowed()) showPreview();
}

void UsuarioPagamentoAvatar::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hovering = false;
    if (m_hoverCallback) m_hoverCallback(false);
    // Nothing to hide in this case, since switching the preview off already closed the card.
    if (!previewAllowed()) return;
    cancelHide();
    // The card stays for a moment after the pointer leaves. Coming back within that time cancels
    // the timer through showPreview.
    m_hideTimer = Clock::instance().schedule(kHideDelayMs, this, [this] {
        // Cleared first, so that hidePreview does not try to cancel a timer that has already
        // fired.
        m_hideTimer = 0;
        if (!m_hovering) hidePreview();
    });
}

void UsuarioPagamentoAvatar::cancelHide() {
    // Zero means that no hide is pending.
    if (m_hideTimer == 0) return;
    Clock::instance().cancel(m_hideTimer);
    m_hideTimer = 0;
}

void UsuarioPagamentoAvatar::showPreview() {
    cancelHide();
    QWidget* top = window();
    // An avatar that is itself the top-level window has nothing around it to hold the card.
    if (!top || top == this) return;
    if (!m_preview) {
        // Parented to the window so that the avatar's own containers do not clip it.
        m_preview = new UsuarioPagamentoAvatarPreview(m_loader, top);
        closeWithOwner(m_preview, this);
    }
    // Its top-left corner 12 to the right of and 8 above the avatar's top-right corner, kept
    // inside the window.
    QPoint at = mapTo(top, QPoint(width() + 12, -8));
    at.setX(std::min(at.x(), top->width() - m_preview->width()));
    // The outer max wins, so in a window shorter than the card the top edge stays in view. An
    // avatar at y = 3 asks for -5 and gets 0.
    at.setY(std::max(0, std::min(at.y(), top->height() - m_preview->height())));
    m_preview->move(at);
    m_preview->show();
    m_preview->raise();
    m_preview->update();
}

void UsuarioPagamentoAvatar::hidePreview() {
    cancelHide();
    if (m_preview) {
        m_preview->hide();
        // The pointer is cleared at once while the deletion waits for the event loop, so the next
        // showPreview builds a new card instead of reviving this one.
        m_preview->deleteLater();
        m_preview = nullptr;
    }
}

// --- Framed preview -----------------------------------------------------------------------

UsuarioPagamentoFotoPreview::UsuarioPagamentoFotoPreview(qint64 id, QString name, bool hasPhoto,
                                                         QString photoUrl, QWidget* parent)
    : QWidget(parent), m_name(std::move(name)) {
    setObjectName(QStringLiteral("usuarioPagamentoFotoPreview"));
    m_loader = new UsuarioPagamentoFotoLoader(usuarioPagamentoFotoFetch(), this);
    m_loader->setRef(UsuarioPagamentoFotoRef::fromValues(id, hasPhoto, photoUrl));
    // update has several overloads; qOverload<>() picks the one without arguments.
    connect(m_loader, &UsuarioPagamentoFotoLoader::loadingStarted, this, qOverload<>(&QWidget::update));
    connect(m_loader, &UsuarioPagamentoFotoLoader::loaded, this, qOverload<>(&QWidget::update));
    setMinimumSize(120, 120);
}

void UsuarioPagamentoFotoPreview::setPayee(qint64 id, QString name, bool hasPhoto, QString photoUrl) {
    m_name = std::move(name);
    // A hidden preview does not load here; its next show event does it.
    if (m_loader->setRef(UsuarioPagamentoFotoRef::fromValues(id, hasPhoto, photoUrl)) && isVisible())
        m_loader->loadIfNeeded();
    update();
}

// The name " Ana " gives "Sem foto de Ana". The text is seen only when nothing is loading and no
// photo could be decoded.
QString UsuarioPagamentoFotoPreview::placeholderText() const {
    const QString name = m_name.trimmed();
    return name.isEmpty() ? QStringLiteral("Sem foto neste cadastro") : QStringLiteral("Sem foto de ") + name;
}

void UsuarioPagamentoFotoPreview::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_loader->loadIfNeeded();
}

void UsuarioPagamentoFotoPreview::paintEvent(QPaintEvent*) {
    const ResolvedTheme theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side puts the 1-wide border on whole pixels, fully inside the
    // widget.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(theme.colors.outlineVariant, 1));
    p.setBrush(theme.colors.surfaceContainerHighest);
    p.drawRoundedRect(box, 12, 12);
    paintUsuarioPagamentoFoto(p, box, m_loader->bytes(), m_loader->loading(), 48, placeholderText(), this);
}

}  // namespace vk
