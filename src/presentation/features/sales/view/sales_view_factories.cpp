/*
 * Looks up the callable that builds each desk view or operation section, and falls back to a
 * PlaceholderPage when that callable is missing, empty or returns null, so callers get a widget in
 * each of these cases. The setters fill two maps that are read at the moment of creation, so a
 * factory set later affects only the pages made after it. missingFactories checks the same maps to
 * name what is not wired yet.
 */
#include "presentation/features/sales/view/sales_view_factories.h"

#include "core/feature_switch.h"
#include "presentation/widgets/placeholder_page.h"

namespace vk {

void SalesViewFactories::setViewFactory(SalesView view, ViewFactory factory) {
    m_views[view] = std::move(factory);
}

void SalesViewFactories::setSectionFactory(SalesSubmenu submenu, SectionFactory factory) {
    m_sections[submenu] = std::move(factory);
}

QWidget* SalesViewFactories::createView(const SalesViewContext& context) const {
    if (const auto it = m_views.find(context.view); it != m_views.end() && it->second)
        if (QWidget* page = it->second(context)) return page;
    // The route's placeholder until the module's screen is there. Never the route's factory:
    // that one builds the desk itself.
    RouteMatch match = context.match;
    // Only the name and salesView are replaced; the location and the rest of the caller's match
    // stay as given.
    match.name = salesViewRouteName(context.view);
    match.salesView = salesViewName(context.view);
    return new PlaceholderPage(routeTitle(match.name), match);
}

QWidget* SalesViewFactories::createSection(const SalesSectionContext& context) const {
    if (const auto it = m_sections.find(context.submenu); it != m_sections.end() && it->second)
        if (QWidget* section = it->second(context)) return section;
    RouteMatch match;
    // A section context carries no match, so one is made up here as if the desk had been opened on
    // that submenu.
    match.location = RouteLocation(QStringLiteral("/sales?submenu=") + submenuToQueryParam(context.submenu));
    match.path = QStringLiteral("/sales");
    match.name = QStringLiteral("sales_section_") + salesSubmenuName(context.submenu);
    match.salesView = QStringLiteral("operations");
    match.inShell = true;
    return new PlaceholderPage(salesSubmenuLabel(context.submenu), match);
}

QStringList SalesViewFactories::missingFactories() const {
    QStringList missing;
    for (const SalesView view : allSalesViews()) {
        if (view == SalesView::operations) continue;
        // A view of a feature still under development is not offered, so it has no screen.
        if (view == SalesView::pesagemVeicular &&
            FeatureSwitch::isUnderDevelopment(AppFeature::pesagemVeicular))
            continue;
        // Tests only that a factory is set, without calling it: one that returns null is not
        // listed here, though createView shows a placeholder for it.
        const auto it = m_views.find(view);
        if (it == m_views.end() || !it->second) missing.append(QStringLiteral("tela ") + salesViewName(view));
    }
    for (const SalesSubmenu submenu : {SalesSubmenu::purchase, SalesSubmenu::sale, SalesSubmenu::partner}) {
        const auto it = m_sections.find(submenu);
        if (it == m_sections.end() || !it->second)
            missing.append(QStringLiteral("seção ") + salesSubmenuName(submenu));
    }
    return missing;
}

}  // namespace vk
