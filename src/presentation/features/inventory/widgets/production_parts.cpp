/*
 * Paints and arranges the pictures, cards and side panel for the two kinds of production. A
 * picture is decoded once, when its frame is constructed; painting then scales that stored image,
 * or draws the fallback icon when it is null. The card and the panel both own a frame and hand it
 * a new icon size when the compact layout is switched, and the card changes its ratio too. That
 * ratio reaches the surrounding layout through heightForWidth, so the frame's height follows from
 * the width it is given.
 */
#include "presentation/features/inventory/widgets/production_parts.h"

#include "core/theme/focus_ring_rule.h"
#include "core/ui/theme_apply.h"

#include <QBoxLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

namespace vk {

QString producaoPicturePath(bool prensa) {
    return prensa ? QStringLiteral(":/assets/producao/prensa.jpg")
                  : QStringLiteral(":/assets/producao/desmanche.jpg");
}

QImage loadProducaoPicture(const QString& path) {
    QImageReader reader(path);
    const QSize size = reader.size();
    // The target size has to be set before read(), so the scaling is part of decoding. The height
    // follows the source ratio: 1920x1080 becomes 960x540, since 1080 * 960 / 1920 = 540. Pictures
    // of 960 pixels or less, and formats that report no size up front, are read at their own size.
    if (size.isValid() && size.width() > 960)
        reader.setScaledSize(QSize(960, static_cast<int>(std::lround(size.height() * 960.0 / size.width()))));
    return reader.read();
}

ProducaoPictureFrame::ProducaoPictureFrame(const QString& path, AppIcon fallback, int fallbackSize,
                                           double aspect, bool fill, QWidget* parent)
    : QWidget(parent),
      m_image(loadProducaoPicture(path)),
      m_fallback(fallback),
      m_fallbackSize(fallbackSize),
      m_aspect(aspect),
      m_fill(fill) {
    setObjectName(QStringLiteral("producaoPicture"));
    // Clicks fall through to the parent, so pressing the picture inside a card presses the card's
    // button.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Keeps a narrow frame visible: at 96 pixels wide and a ratio of 1.6 the computed height would
    // be 60, and this minimum wins.
    setMinimumHeight(80);
}

// A repaint is enough here, because neither heightForWidth nor sizeHint depends on the icon size.
void ProducaoPictureFrame::setFallbackSize(int size) {
    m_fallbackSize = size;
    update();
}

// The ratio decides the height the layout reserves, so the layout has to be told. paintEvent does
// not read it and works from the size the widget ends up with.
void ProducaoPictureFrame::setAspect(double aspect) {
    m_aspect = aspect;
    updateGeometry();
}

// An invalid colour brings back the theme's onSurfaceVariant for the fallback icon.
void ProducaoPictureFrame::setFallbackColor(const QColor& color) {
    m_fallbackColor = color;
    update();
}

// The ratio is width over height and must be above zero. A width of 320 gives 200 at 1.6 and 180
// at 16:9.
int ProducaoPictureFrame::heightForWidth(int width) const {
    return static_cast<int>(std::lround(width / m_aspect));
}

QSize ProducaoPictureFrame::sizeHint() const {
    return {320, heightForWidth(320)};
}

void ProducaoPictureFrame::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const ResolvedTheme theme = themeOf(this);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 12, 12);
    // Set before the fill and the picture, so both get the same rounded corners.
    p.setClipPath(clip);
    p.fillRect(rect(), theme.colors.surface);
    if (m_image.isNull()) {
        const QColor ink = m_fallbackColor.isValid() ? m_fallbackColor : theme.colors.onSurfaceVariant;
        const QPixmap icon = appIconPixmap(m_fallback, ink, m_fallbackSize, devicePixelRatioF());
        // The pixmap's size counts device pixels while the painter works in logical ones. A pixmap
        // of 128 pixels with a ratio of 2 covers 64, and centring on 128 would shift the icon up
        // and to the left.
        const QSize logical = icon.size() / icon.devicePixelRatio();
        p.drawPixmap(QPoint((width() - logical.width()) / 2, (height() - logical.height()) / 2), icon);
        return;
    }
    // For a 960x540 picture in a 320x200 frame, fitting gives 320x180 with bars of 10 above and
    // below. Filling gives 355x200, whose left edge lands at -17, and the clip cuts off the
    // overhang on both sides.
    QSize target =
        m_image.size().scaled(size(), m_fill ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio);
    const QRect area(QPoint((width() - target.width()) / 2, (height() - target.height()) / 2), target);
    p.drawImage(area, m_image);
}

TipoCard::TipoCard(const QString& title, const QString& description, AppIcon icon, const QString& picturePath,
                   QWidget* parent)
    : QPushButton(parent) {
    setObjectName(QStringLiteral("producaoTipoCard"));
    // The button has no text of its own, as the title is a child label, so the name for screen
    // readers is set explicitly.
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    const ResolvedTheme theme = themeOf(this);
    // The rules select by the object name set above; changing one without the other drops the
    // card's background, border and focus ring.
    setStyleSheet(QStringLiteral("QPushButton#producaoTipoCard { background: %1; border: 1px solid %2; "
                                 "border-radius: 16px; text-align: left; }"
                                 "QPushButton#producaoTipoCard:hover { border: 2px solid %3; }")
                      .arg(theme.colors.surfaceContainerLow.name(), theme.colors.outlineVariant.name(),
                           theme.colors.primary.name()) +
                  focusRingRule(QStringLiteral("QPushButton#producaoTipoCard"), theme.colors.surface,
                                theme.colors.surfaceContainerLow, QString(), 16));
    m_layout = new QBoxLayout(QBoxLayout::TopToBottom, this);
    m_layout->setContentsMargins(12, 12, 12, 14);
    m_layout->setSpacing(8);
    m_picture = new ProducaoPictureFrame(picturePath, icon, 64, 1.6, true, this);
    m_layout->addWidget(m_picture);
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    m_layout->addLayout(column, 1);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(appIconPixmap(icon, theme.colors.primary, 24, devicePixelRatioF()));
    // The labels cover much of the button, so they let mouse events through as the picture does.
    iconLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(iconLabel, 0, Qt::AlignTop);
    m_title = new QLabel(title, this);
    m_title->setProperty("vkText", QStringLiteral("titleMedium"));
    m_title->setWordWrap(true);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_title, 1);
    column->addLayout(row);
    m_description = new QLabel(description, this);
    m_description->setWordWrap(true);
    m_description->setProperty("vkText", QStringLiteral("bodyMedium"));
    m_description->setStyleSheet(QStringLiteral("color: %1;").arg(theme.colors.onSurfaceVariant.name()));
    m_description->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(m_description);
    // Takes the spare height, which keeps the title and description together at the top of a tall
    // card.
    column->addStretch(1);
}

void TipoCard::setCompact(bool compact) {
    m_picture->setAspect(compact ? 16.0 / 9.0 : 1.6);
    m_picture->setFallbackSize(compact ? 48 : 64);
    // Compact cards stand one under the other on a short window: the picture goes beside the
    // texts, so a whole card fits in the step's height and shows whole when it has the focus.
    m_layout->setDirection(compact ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Index 0 is the picture and index 1 the text column, in the order the constructor added them.
    // Side by side they share the width 2 to 3, so 500 free pixels split into 200 and 300;
    // stacked, the spare height goes to the texts.
    m_layout->setStretch(0, compact ? 2 : 0);
    m_layout->setStretch(1, compact ? 3 : 1);
    m_layout->setSpacing(compact ? 12 : 8);
}

// QPushButton would measure its own text and icon, which are empty here, so the size comes from
// the layout holding the children.
QSize TipoCard::sizeHint() const {
    return layout()->sizeHint();
}

QSize TipoCard::minimumSizeHint() const {
    return layout()->minimumSize();
}

OrigemVisualPanel::OrigemVisualPanel(bool prensa, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("origemVisualPanel"));
    const ResolvedTheme theme = themeOf(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* title = new QLabel(
        prensa ? QStringLiteral("Produção em Prensa") : QStringLiteral("Desmanche de materiais"), this);
    title->setProperty("vkText", QStringLiteral("titleMedium"));
    title->setWordWrap(true);
    column->addWidget(title);
    // Created without filling, so the whole picture stays visible even when the frame's shape
    // differs from it.
    m_picture =
        new ProducaoPictureFrame(producaoPicturePath(prensa), prensa ? AppIcon::compress : AppIcon::build, 88,
                                 16.0 / 9.0, false, this);
    column->addWidget(m_picture, 1);
    m_icons = new QWidget(this);
    auto* icons = new QHBoxLayout(m_icons);
    icons->setContentsMargins(0, 0, 0, 0);
    // A stretch before the first icon and one after each spreads the three evenly across the row.
    icons->addStretch(1);
    for (AppIcon icon : {AppIcon::inventory, prensa ? AppIcon::compress : AppIcon::callSplit,
                         AppIcon::precisionManufacturing}) {
        auto* label = new QLabel(m_icons);
        label->setPixmap(appIconPixmap(icon, theme.colors.primary, 32, devicePixelRatioF()));
        icons->addWidget(label);
        icons->addStretch(1);
    }
    column->addWidget(m_icons);
}

void OrigemVisualPanel::setCompact(bool compact) {
    // Hiding the container takes the row out of the column layout, and its height goes to the
    // picture, which has the stretch.
    m_icons->setVisible(!compact);
    m_picture->setFallbackSize(compact ? 56 : 88);
}

void OrigemVisualPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ResolvedTheme theme = themeOf(this);
    QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
    gradient.setColorAt(0, theme.colors.surfaceContainerHighest);
    gradient.setColorAt(1, theme.colors.surface);
    QPainterPath path;
    // The half pixel inset keeps the antialiased edge inside the widget instead of cutting it at
    // the border.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(path, gradient);
}

}  // namespace vk
