#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What an entry's icon shows; the widget picks the glyph.
enum class DrawerIcon {
    dashboard,
    briefcase,
    list,
    wallet,
    boxes,
    people,
    warehouse,
    pointOfSale,
    recycling,
    scale,
    truck,
    badge,
    pen,
    shield,
    gear,
};

// One line of the module drawer.
struct DrawerEntry {
    QString title;
    QString subtitle;  // empty when the entry has none
    QString trailing;  // "F3", "F4" or empty
    DrawerIcon icon = DrawerIcon::dashboard;
    QString path;
    QString label;  // the navigation's name in the diagnostic lines
    QColor ownColor;
    bool betaSeal = false;

    bool operator==(const DrawerEntry&) const = default;
};

// The drawer's header block: the logged-in user and the tenant chip.
struct DrawerHeader {
    bool hasUser = false;
    QString displayName;
    QString profileLine;                // "Perfil: " and the privilege
    std::optional<QString> tenantChip;  // none while resolving, on failure and for a blank code
    bool showsLerCupom = false;

    bool operator==(const DrawerHeader&) const = default;
};

// Everything the shell frame draws, derived from the session, the location and the look.
struct AppShellState {
    QString location;
    bool showsAppBar = false;
    QString title;
    DrawerHeader header;
    QList<DrawerEntry> entries;

    bool operator==(const AppShellState&) const = default;
};

}  // namespace vk
