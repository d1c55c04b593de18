/*
 * Works out the shared surface colours from a theme and paints the page background with them. The
 * overloads taking a widget look its theme up with themeOf and pass it to the overloads taking a
 * theme, where the choice is made. Nothing is cached, so MaterialsSurfaceBackground needs only a
 * repaint to follow a new theme.
 */
#include "presentation/widgets/materials_inventory_surface.h"

#include "core/theme/resolved_theme.h"
#include "core/ui/theme_apply.h"

#include <QPaintEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace vk {

bool MaterialsInventorySurface::escuro(const ResolvedTheme& theme) {
    return theme.brightness == ThemeBrightness::dark;
}

QColor MaterialsInventorySurface::fundo(const ResolvedTheme& theme) {
    return escuro(theme) ? QColor(Qt::black) : QColor(Qt::white);
}

QColor MaterialsInventorySurface::card(const ResolvedTheme& theme) {
    return escuro(theme) ? QColor::fromRgba(0xFF151B2E) : QColor::fromRgba(0xFFF4F6FB);
}

// The dark border is a solid colour, while the light one is black at 0.08 opacity and so takes its
// tone from what lies under it.
QColor MaterialsInventorySurface::borda(const ResolvedTheme& theme) {
    return escuro(theme) ? QColor::fromRgba(0xFF2A3348) : withOpacity(QColor(Qt::black), 0.08);
}

// A QColor that was never set is invalid, so a theme without a secondary container falls through
// to its secondary colour.
QColor MaterialsInventorySurface::campo(const ResolvedTheme& theme) {
    const QColor& container = theme.colors.secondaryContainer;
    return container.isValid() ? container : theme.colors.secondary;
}

QColor MaterialsInventorySurface::fundo(const QWidget* context) { return fundo(themeOf(context)); }
QColor MaterialsInventorySurface::card(const QWidget* context) { return card(themeOf(context)); }
QColor MaterialsInventorySurface::borda(const QWidget* context) { return borda(themeOf(context)); }
QColor MaterialsInventorySurface::campo(const QWidget* context) { return campo(themeOf(context)); }

QWidget* MaterialsInventorySurface::envolverFundo(QWidget* child, const QWidget* context) {
    // The box starts without a parent: the caller has to place it in a layout or a parent widget,
    // or delete it.
    auto* box = new MaterialsSurfaceBackground(child);
    Q_UNUSED(context);  // the box reads the look where it stands each time it paints
    return box;
}

MaterialsSurfaceBackground::MaterialsSurfaceBackground(QWidget* child, QWidget* parent)
    : QWidget(parent), m_child(child) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Adding the child to the layout makes this box its parent, taking it from any earlier one. A
    // null child leaves an empty box that still paints.
    if (child) layout->addWidget(child);
}

void MaterialsSurfaceBackground::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(event->rect(), MaterialsInventorySurface::fundo(this));
}

}  // namespace vk
