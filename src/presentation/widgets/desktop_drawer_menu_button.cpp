#include "presentation/widgets/desktop_drawer_menu_button.h"

#include "presentation/widgets/app_icon.h"

namespace vk {

DrawerHost* DrawerHost::nearest(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget())
        if (auto* host = dynamic_cast<DrawerHost*>(w)) return host;
    return nullptr;
}

DesktopDrawerMenuButton::DesktopDrawerMenuButton(QWidget* parent)
    : QPushButton(QStringLiteral("Menu"), parent) {
    setIcon(appIcon(AppIcon::menu, Qt::white, 18));
    setIconSize(QSize(18, 18));
    setObjectName(QStringLiteral("desktopDrawerMenuButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Blue 700 and 800: white reads on them at 4.6:1 and 5.8:1 (blue 600 gave 3.7:1).
    setStyleSheet(
        QStringLiteral("QPushButton#desktopDrawerMenuButton { background: #1976D2; color: white;"
                       " border: 1px solid #64B5F6; border-radius: 10px; padding: 10px 14px;"
                       " font-weight: 600; }"
                       "QPushButton#desktopDrawerMenuButton:hover { background: #1565C0; }"
                       "QPushButton#desktopDrawerMenuButton:focus { border: 2px solid white; }"));
    connect(this, &QPushButton::clicked, this, &DesktopDrawerMenuButton::openEnclosingDrawer);
}

bool DesktopDrawerMenuButton::openEnclosingDrawer() {
    DrawerHost* host = DrawerHost::nearest(parentWidget());
    if (!host || !host->hasDrawer()) return false;
    host->openDrawer();
    return true;
}

}  // namespace vk
