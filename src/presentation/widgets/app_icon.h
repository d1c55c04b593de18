#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>

namespace vk {

// Every icon the program draws (drawer, tool bars, row actions, dialogs). Each one is a drawing
// of the program's own resources (":/icons/<name>.svg"), painted in the colour asked for, so no
// icon depends on which fonts a machine happens to have.
enum class AppIcon {
    dashboard,
    work,
    list,
    wallet,
    inventory,
    people,
    warehouse,
    pointOfSale,
    recycling,
    scale,
    truck,
    badge,
    edit,
    adminPanel,
    settings,
    qrCodeScanner,
    logout,
    premium,
    person,
    block,
    download,
    checkCircle,
    check,
    cloud,
    cloudDone,
    cloudOff,
    search,
    close,
    add,
    playlistAdd,
    cancel,
    addCircle,
    removeCircle,
    history,
    menu,
    editNote,
    pdf,
    notes,
    speaker,
    photoLibrary,
    photoCamera,
    remove,
    arrowUp,
    arrowDown,
    healthAndSafety,
    info,
    visibility,
    moreVert,
    tune,
    swapHoriz,
    trendingUp,
    precisionManufacturing,
    cleaningServices,
    checklist,
    refresh,
    arrowDropDown,
    groupAdd,
    share,
    tableChart,
    brokenImage,
    shield,
    receipt,
    favoriteBorder,
    login,
    personAdd,
    image,
    undo,
    save,
    dateRange,
    event,
    arrowBack,
    errorOutline,
    contentCopy,
    personSearch,
    wifiOff,
    today,
    sort,
    trendingDown,
    shoppingCart,
    arrowForward,
    build,
    compress,
    callSplit,
    deleteOutline,
    moveToInbox,
    outbox,
    straighten,
    category,
    confirmationNumber,
    link,
    chevronRight,
    cloudDownload,
    visibilityOff,
    videocam,
    place,
};

// The least side of a button that shows only an icon: the theme draws a tool button as a round
// of 16 px corners, so anything smaller is a clipped circle and a hard target for the mouse.
constexpr int kMinIconButtonSide = 32;

// All of them, in declaration order.
QList<AppIcon> allAppIcons();
// The resource the icon is drawn from, e.g. ":/icons/settings.svg".
QString appIconResource(AppIcon icon);

// The icon drawn in one colour on a transparent square of `size` device-independent pixels.
// A resource that cannot be read gives a transparent square (and a warning in the log).
QPixmap appIconPixmap(AppIcon icon, const QColor& color, int size, qreal devicePixelRatio = 1.0);
// The same, sharp at one and two device pixels per pixel (each drawn when first shown).
QIcon appIcon(AppIcon icon, const QColor& color, int size);

// One icon of two pictures: `off` while its button is not chosen, `on` while it is (a row's mark
// that follows the button's checked state, whoever turns it), both `size` pixels square.
QIcon iconByState(const QIcon& off, const QIcon& on, int size);

// An icon chosen by data (an expense category's stored icon), by its Material name: drawn from
// ":/icons/<name>.svg" like the others; a name without a drawing gives the "category" one.
bool hasAppIconNamed(const QString& materialName);
QPixmap appIconPixmapNamed(const QString& materialName, const QColor& color, int size,
                           qreal devicePixelRatio = 1.0);
QIcon appIconNamed(const QString& materialName, const QColor& color, int size);

// A bell outline, for the notification button.
QPixmap bellPixmap(const QColor& color, int size, qreal devicePixelRatio = 1.0);

// Makes `button` an icon-only button drawn from `icon`, in the colour of its button text, and keeps
// that colour as the look changes. The tool tip and accessible name say what it does.
void setButtonAppIcon(QAbstractButton* button, AppIcon icon, const QString& toolTip, int size = 20);
// The icon beside a button's words, in the words' colour (buttonInk) and following it through
// theme, kind and enabled changes; the words stay.
void setButtonTextIcon(QAbstractButton* button, AppIcon icon, int size = 20);
// The colour of a button's words: the theme's for a "vkButton" kind (filled, tonal, outlined,
// text; its disabled colour when disabled), else the palette's button text.
QColor buttonInk(const QAbstractButton* button);

}  // namespace vk
