/*
 * Turns the program's SVG drawings into coloured pixmaps and icons, and keeps the icon on a button
 * in step with the colour of its words. Two parallel routes lead there, one from the enum and one
 * from a name held as text: each finds its parsed drawing in a static table, paints it at
 * device-pixel size, tints it and stores the result in QPixmapCache. The QIcon functions only wrap
 * those pixmap functions in a callback that is given the scale. Buttons get a child object that
 * listens for their look changes and asks for the icon again in the current ink.
 */
#include "presentation/widgets/app_icon.h"

#include "core/theme/resolved_theme.h"
#include "core/ui/icon_drawn_on_use.h"
#include "core/ui/theme_apply.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QSvgRenderer>

#include <memory>

namespace vk {

namespace app_icon_detail {

// The names follow the drawing files, not the enumerators: wallet is "account_balance_wallet" and
// remove is "delete". A new enumerator needs a case here and a drawing of that name in the
// resources.
const char* fileName(AppIcon icon) {
    switch (icon) {
        case AppIcon::dashboard:
            return "dashboard";
        case AppIcon::work:
            return "work";
        case AppIcon::list:
            return "list";
        case AppIcon::wallet:
            return "account_balance_wallet";
        case AppIcon::inventory:
            return "inventory_2";
        case AppIcon::people:
            return "people";
        case AppIcon::warehouse:
            return "warehouse";
        case AppIcon::pointOfSale:
            return "point_of_sale";
        case AppIcon::recycling:
            return "recycling";
        case AppIcon::scale:
            return "scale";
        case AppIcon::truck:
            return "local_shipping";
        case AppIcon::badge:
            return "badge";
        case AppIcon::edit:
            return "edit";
        case AppIcon::adminPanel:
            return "admin_panel_settings";
        case AppIcon::settings:
            return "settings";
        case AppIcon::qrCodeScanner:
            return "qr_code_scanner";
        case AppIcon::logout:
            return "logout";
        case AppIcon::premium:
            return "workspace_premium";
        case AppIcon::person:
            return "person";
        case AppIcon::block:
            return "block";
        case AppIcon::download:
            return "download";
        case AppIcon::checkCircle:
            return "check_circle";
        case AppIcon::check:
            return "check";
        case AppIcon::cloud:
            return "cloud";
        case AppIcon::cloudDone:
            return "cloud_done";
        case AppIcon::cloudOff:
            return "cloud_off";
        case AppIcon::search:
            return "search";
        case AppIcon::close:
            return "close";
        case AppIcon::add:
            return "add";
        case AppIcon::playlistAdd:
            return "playlist_add";
        case AppIcon::cancel:
            return "cancel";
        case AppIcon::addCircle:
            return "add_circle";
        case AppIcon::removeCircle:
            return "remove_circle";
        case AppIcon::history:
            return "history";
        case AppIcon::menu:
            return "menu";
        case AppIcon::editNote:
            return "edit_note";
        case AppIcon::pdf:
            return "picture_as_pdf";
        case AppIcon::notes:
            return "notes";
        case AppIcon::speaker:
            return "volume_up";
        case AppIcon::photoLibrary:
            return "photo_library";
        case AppIcon::photoCamera:
            return "photo_camera";
        case AppIcon::remove:
            return "delete";
        case AppIcon::arrowUp:
            return "arrow_upward";
        case AppIcon::arrowDown:
            return "arrow_downward";
        case AppIcon::healthAndSafety:
            return "health_and_safety";
        case AppIcon::info:
            return "info";
        case AppIcon::visibility:
            return "visibility";
        case AppIcon::moreVert:
            return "more_vert";
        case AppIcon::tune:
            return "tune";
        case AppIcon::swapHoriz:
            return "swap_horiz";
        case AppIcon::trendingUp:
            return "trending_up";
        case AppIcon::precisionManufacturing:
            return "precision_manufacturing";
        case AppIcon::cleaningServices:
            return "cleaning_services";
        case AppIcon::checklist:
            return "checklist";
        case AppIcon::refresh:
            return "refresh";
        case AppIcon::arrowDropDown:
            return "arrow_drop_down";
        case AppIcon::groupAdd:
            return "group_add";
        case AppIcon::share:
            return "share";
        case AppIcon::tableChart:
            return "table_chart";
        case AppIcon::brokenImage:
            return "broken_image";
        case AppIcon::shield:
            return "shield";
        case AppIcon::receipt:
            return "receipt";
        case AppIcon::favoriteBorder:
            return "favorite_border";
        case AppIcon::login:
            return "login";
        case AppIcon::personAdd:
            return "person_add";
        case AppIcon::image:
            return "image";
        case AppIcon::undo:
            return "undo";
        case AppIcon::save:
            return "save";
        case AppIcon::dateRange:
            return "date_range";
        case AppIcon::event:
            return "event";
        case AppIcon::arrowBack:
            return "arrow_back";
        case AppIcon::errorOutline:
            return "error_outline";
        case AppIcon::contentCopy:
            return "content_copy";
        case AppIcon::personSearch:
            return "person_search";
        case AppIcon::wifiOff:
            return "wifi_off";
        case AppIcon::today:
            return "today";
        case AppIcon::sort:
            return "sort";
        case AppIcon::trendingDown:
            return "trending_down";
        case AppIcon::shoppingCart:
            return "shopping_cart";
        case AppIcon::arrowForward:
            return "arrow_forward";
        case AppIcon::build:
            return "build";
        case AppIcon::compress:
            return "compress";
        case AppIcon::callSplit:
            return "call_split";
        case AppIcon::deleteOutline:
            return "delete_outline";
        case AppIcon::moveToInbox:
            return "move_to_inbox";
        case AppIcon::outbox:
            return "outbox";
        case AppIcon::straighten:
            return "straighten";
        case AppIcon::category:
            return "category";
        case AppIcon::confirmationNumber:
            return "confirmation_number";
        case AppIcon::link:
            return "link";
        case AppIcon::chevronRight:
            return "chevron_right";
        case AppIcon::cloudDownload:
            return "cloud_download";
        case AppIcon::visibilityOff:
            return "visibility_off";
        case AppIcon::videocam:
            return "videocam";
        case AppIcon::place:
            return "place";
    }
    // The switch has no default, so a compiler that warns about unhandled enumerators can point at
    // an icon left without a name. This return serves only values that match no case.
    return "";
}

// One parsed drawing per icon, kept for the life of the program (icons are drawn on the UI
// thread only).
QSvgRenderer* rendererFor(AppIcon icon) {
    // The table holds shared pointers because QHash copies its values. The renderer itself stays
    // put when the table grows, so the raw pointer returned remains good.
    static QHash<int, std::shared_ptr<QSvgRenderer>> renderers;
    auto it = renderers.find(static_cast<int>(icon));
    if (it == renderers.end()) {
        auto renderer = std::make_shared<QSvgRenderer>(appIconResource(icon));
        // A drawing that failed to load is stored as well, so the warning comes once per icon and
        // not at each paint. Callers must still check isValid().
        if (!renderer->isValid()) qWarning("AppIcon: desenho ausente: %s", qPrintable(appIconResource(icon)));
        it = renderers.insert(static_cast<int>(icon), renderer);
    }
    return it->get();
}

}  // namespace app_icon_detail

// Counts from 0 up to place, which holds only while the enumerators have no explicit values and
// place stays last. An icon added after it would be missing from this list.
QList<AppIcon> allAppIcons() {
    QList<AppIcon> all;
    for (int i = 0; i <= static_cast<int>(AppIcon::place); ++i) all.append(static_cast<AppIcon>(i));
    return all;
}

// Gives ":/icons/local_shipping.svg" for AppIcon::truck.
QString appIconResource(AppIcon icon) {
    return QStringLiteral(":/icons/") + QLatin1String(app_icon_detail::fileName(icon)) +
           QStringLiteral(".svg");
}

// The cache is asked first; only a miss parses or paints anything. The cache may drop entries at
// any time, which costs a repaint and nothing else.
QPixmap appIconPixmap(AppIcon icon, const QColor& color, int size, qreal devicePixelRatio) {
    // The side is in device pixels: size 20 at a ratio of 1.5 gives 30. The floor of 1 keeps the
    // image from being null, as a painter cannot work on a null image.
    const int side = qMax(1, qRound(size * devicePixelRatio));
    // The key holds the pixel side and not the ratio, so size 20 at 2.0 and size 40 at 1.0 share
    // one 40-pixel entry. The colour is written with its alpha, so two strengths of one colour
    // stay apart.
    const QString key = QStringLiteral("vkAppIcon:%1:%2:%3")
                            .arg(static_cast<int>(icon))
                            .arg(color.name(QColor::HexArgb))
                            .arg(side);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        // Since entries are shared between ratios, each hit sets its own. QPixmap copies on write,
        // so this leaves the stored entry as it was.
        cached.setDevicePixelRatio(devicePixelRatio);
        return cached;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. They must be cleared first, because the tint below
    // keeps whatever alpha it finds.
    image.fill(Qt::transparent);
    QSvgRenderer* renderer = app_icon_detail::rendererFor(icon);
    // Without a valid drawing the square stays transparent, and it is cached like any other
    // result.
    if (renderer->isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer->render(&painter, QRectF(0, 0, side, side));
        // The drawing's own ink is black: keep its shape, take the asked colour.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn multiplies the colour by the alpha already there: an edge pixel at alpha 128
        // takes an opaque colour at alpha 128, and an untouched pixel stays clear. Smooth edges
        // survive the tint this way.
        painter.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    // Stored before the ratio is set, so the entry carries no particular ratio; the line after
    // changes only the copy that is returned.
    QPixmapCache::insert(key, pixmap);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

// The callback can run after this function has returned, so it captures its values by copy. The
// colour is fixed here: a change of look needs a new icon.
QIcon appIcon(AppIcon icon, const QColor& color, int size) {
    return iconDrawnOnUse(
        size, [icon, color, size](qreal scale) { return appIconPixmap(icon, color, size, scale); });
}

// Both pictures are taken at once, at one and two device pixels per pixel (20 and 40 pixels for
// size 20). Only the Normal mode is filled, which leaves QIcon to derive the disabled look from
// it.
QIcon iconByState(const QIcon& off, const QIcon& on, int size) {
    QIcon icon;
    const QSize side(size, size);
    for (const qreal scale : {1.0, 2.0}) {
        icon.addPixmap(off.pixmap(side, scale), QIcon::Normal, QIcon::Off);
        icon.addPixmap(on.pixmap(side, scale), QIcon::Normal, QIcon::On);
    }
    return icon;
}

namespace app_icon_detail {

// Builds the path without checking the name; the callers here pass it through the pattern in
// hasAppIconNamed first.
QString namedResource(const QString& name) {
    return QStringLiteral(":/icons/") + name + QStringLiteral(".svg");
}

// Unlike rendererFor, this can return null: a name without a drawing is stored as an empty
// pointer, so the resource is not looked up again. The table is keyed by the whole name.
QSvgRenderer* namedRenderer(const QString& name) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
    auto it = renderers.find(name);
    if (it == renderers.end()) {
        std::shared_ptr<QSvgRenderer> renderer;
        if (hasAppIconNamed(name)) renderer = std::make_shared<QSvgRenderer>(namedResource(name));
        it = renderers.insert(name, renderer);
    }
    return it->get();
}

}  // namespace app_icon_detail

// The pattern runs before the file check, so a name with a slash, a dot or a capital, such as
// "a/b" or "Work", is turned down without touching the resources. An empty name fails too, since
// at least one character is needed.
bool hasAppIconNamed(const QString& materialName) {
    static const QRegularExpression plainName(QStringLiteral("^[a-z0-9_]+$"));
    return plainName.match(materialName).hasMatch() &&
           QFile::exists(app_icon_detail::namedResource(materialName));
}

QPixmap appIconPixmapNamed(const QString& materialName, const QColor& color, int size,
                           qreal devicePixelRatio) {
    // The fallback is settled before the key is built, so all unknown names share the one
    // "category" entry instead of filling the cache with equal pictures.
    const QString name = hasAppIconNamed(materialName) ? materialName : QStringLiteral("category");
    const int side = qMax(1, qRound(size * devicePixelRatio));
    // The prefix differs from the one used for enum icons, so the two routes cannot hit each
    // other's entries. Side and colour work as in appIconPixmap.
    const QString key =
        QStringLiteral("vkAppIconNamed:%1:%2:%3").arg(name, color.name(QColor::HexArgb)).arg(side);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        cached.setDevicePixelRatio(devicePixelRatio);
        return cached;
    }
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSvgRenderer* renderer = app_icon_detail::namedRenderer(name);
    // The pointer is null when even the "category" drawing is absent; the result is then a
    // transparent square.
    if (renderer && renderer->isValid()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer->render(&painter, QRectF(0, 0, side, side));
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

// The name is resolved each time a pixmap is asked for and not when the icon is made, so an
// unknown name is accepted here and shows "category" once drawn.
QIcon appIconNamed(const QString& materialName, const QColor& color, int size) {
    return iconDrawnOnUse(size, [materialName, color, size](qreal scale) {
        return appIconPixmapNamed(materialName, color, size, scale);
    });
}

// Drawn from a path and not from a resource, and painted anew on each call, as nothing here is
// cached.
QPixmap bellPixmap(const QColor& color, int size, qreal devicePixelRatio) {
    QPixmap pixmap(QSize(size, size) * devicePixelRatio);
    // Set before the painter starts, so the painter works in device-independent units and the
    // shape below needs only `size`, whatever the ratio.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // One outline that starts and ends at the top centre: down the left side, out to the rim,
    // across and back up. The right side mirrors the left, each pair of x fractions adding up to 1
    // (0.24 and 0.76, 0.16 and 0.84), so a change on one side needs its twin.
    QPainterPath bell;
    bell.moveTo(s * 0.5, s * 0.14);
    bell.cubicTo(s * 0.30, s * 0.14, s * 0.24, s * 0.32, s * 0.24, s * 0.46);
    bell.lineTo(s * 0.24, s * 0.64);
    bell.lineTo(s * 0.16, s * 0.74);
    bell.lineTo(s * 0.84, s * 0.74);
    bell.lineTo(s * 0.76, s * 0.64);
    bell.lineTo(s * 0.76, s * 0.46);
    bell.cubicTo(s * 0.76, s * 0.32, s * 0.70, s * 0.14, s * 0.5, s * 0.14);
    // The stroke grows with the bell but never goes under 1.5: size 28 gives 2, while size 14
    // would give 1 and gets 1.5.
    painter.setPen(QPen(color, qMax(1.5, s / 14.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(bell);
    // The clapper is a filled dot without an outline, so brush and pen swap roles here. At size 50
    // its centre is (25, 41) and its radius 4.
    painter.setBrush(color);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(s * 0.5, s * 0.82), s * 0.08, s * 0.08);
    return pixmap;
}

namespace app_icon_detail {

// Repaints a button's icon in its own text colour whenever its palette changes (light and dark
// looks), so an icon never stays dark on a dark bar.
class ButtonIconTint final : public QObject {
  public:
    // The button is the parent, so the tint dies with it and needs no other owner. The icon is set
    // right away, since no event need follow the construction.
    ButtonIconTint(QAbstractButton* button, AppIcon icon, int size)
        : QObject(button), m_icon(icon), m_size(size) {
        button->installEventFilter(this);
        apply(button);
    }

    // The filter sits on the one button given to the constructor, which is what makes the cast
    // below valid. A dynamic property change counts because buttonInk reads "vkButton". Setting
    // the icon raises none of these events, so there is no loop, and returning false lets the
    // button handle the event as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type t = event->type();
        if (t == QEvent::PaletteChange || t == QEvent::StyleChange || t == QEvent::EnabledChange ||
            t == QEvent::DynamicPropertyChange)
            apply(static_cast<QAbstractButton*>(watched));
        return false;
    }

  private:
    // The ink is read anew each time and never stored, so the icon takes the colour that is in
    // force at the moment of the event.
    void apply(QAbstractButton* button) const { button->setIcon(appIcon(m_icon, buttonInk(button), m_size)); }

    AppIcon m_icon;
    int m_size;
};

}  // namespace app_icon_detail

// The colour depends on the kind, the application's style sheet, the theme found for the button
// and its enabled state. ButtonIconTint calls this again when one of its watched events arrives.
QColor buttonInk(const QAbstractButton* button) {
    const QString kind = button->property("vkButton").toString();
    // Without the theme's style sheet the kinds are not drawn: the button is the style's own.
    if (kind.isEmpty() || !qApp || qApp->styleSheet().isEmpty())
        return button->palette().color(QPalette::ButtonText);
    // A kind of button takes its words' colour from the theme's style sheet, not the palette:
    // the icon follows the words, so a white icon never sits on a light fill.
    const ResolvedTheme theme = themeOf(button);
    // The text button's colours are the starting point, so "text" and any kind not matched below
    // both end with them.
    const ButtonColors* colors = &theme.components.textButton;
    if (kind == QLatin1String("filled")) colors = &theme.components.filledButton;
    if (kind == QLatin1String("tonal")) colors = &theme.components.tonalButton;
    if (kind == QLatin1String("outlined")) colors = &theme.components.outlinedButton;
    return button->isEnabled() ? colors->foreground : colors->disabledForeground;
}

// Leaves the button's text, tool tip and accessible name as they are, unlike setButtonAppIcon.
void setButtonTextIcon(QAbstractButton* button, AppIcon icon, int size) {
    for (QObject* child : button->children()) {
        if (auto* old = dynamic_cast<app_icon_detail::ButtonIconTint*>(child)) delete old;
    }
    // The button scales its icon to its own icon size, so that size must equal the one the tint
    // draws at.
    button->setIconSize(QSize(size, size));
    // The object is not kept in a variable: its constructor hands it to the button and sets the
    // first icon.
    new app_icon_detail::ButtonIconTint(button, icon, size);
}

// With the text gone, the tool tip also becomes the accessible name, as nothing else would tell a
// screen reader what the button does. An empty tool tip leaves any earlier tip and name in place.
void setButtonAppIcon(QAbstractButton* button, AppIcon icon, const QString& toolTip, int size) {
    for (QObject* child : button->children()) {
        if (auto* old = dynamic_cast<app_icon_detail::ButtonIconTint*>(child)) delete old;
    }
    button->setText(QString());
    button->setIconSize(QSize(size, size));
    if (!toolTip.isEmpty()) {
        button->setToolTip(toolTip);
        button->setAccessibleName(toolTip);
    }
    new app_icon_detail::ButtonIconTint(button, icon, size);
}

}  // namespace vk
