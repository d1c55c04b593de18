#include "presentation/widgets/desktop_drawer_menu_button.h"

#include "core/theme/focus_ring_rule.h"
#include "presentation/widgets/app_icon.h"

#include <QApplication>
#include <QEvent>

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
    applyLook();
    connect(this, &QPushButton::clicked, this, &DesktopDrawerMenuButton::openEnclosingDrawer);
}

// The bar's colour: its own palette (the button's is the sheet's blue), else the look's.
QColor DesktopDrawerMenuButton::barColor() const {
    const QPalette bar = parentWidget() ? parentWidget()->palette() : QApplication::palette();
    return bar.color(QPalette::Window);
}

void DesktopDrawerMenuButton::applyLook() {
    // Blue 700 and 800: white reads on them at 4.6:1 and 5.8:1 (blue 600 gave 3.7:1). The ring
    // reads on the bar the button sits on, light or dark, and beside the blue.
    const QColor blue(0x19, 0x76, 0xD2);
    setStyleSheet(QStringLiteral("QPushButton#desktopDrawerMenuButton { background: %1; color: white;"
                                 " border: 1px solid #64B5F6; border-radius: 10px; padding: 10px 14px;"
                                 " font-weight: 600; }"
                                 "QPushButton#desktopDrawerMenuButton:hover { background: #1565C0; }")
                      .arg(blue.name()) +
                  focusRingRule(QStringLiteral("QPushButton#desktopDrawerMenuButton"), barColor(), blue,
                                QStringLiteral("9px 13px"), 10));
}

void DesktopDrawerMenuButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) && !m_styling) {
        m_styling = true;
        applyLook();
        m_styling = false;
    }
}

bool DesktopDrawerMenuButton::openEnclosingDrawer() {
    DrawerHost* host = DrawerHost::nearest(parentWidget());
    if (!host || !host->hasDrawer()) return false;
    host->openDrawer();
    return true;
}

}  // namespace vk
