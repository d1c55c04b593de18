#include "presentation/features/sales/view/sales_view_factories.h"

#include "core/feature_switch.h"
#include "presentation/routing/placeholder_page.h"
#include "presentation/routing/route_pages.h"

#include <map>

namespace vk {

namespace sales_view_factories_detail {

struct Registry {
    std::map<SalesView, SalesViewFactories::ViewFactory> views;
    std::map<SalesSubmenu, SalesViewFactories::SectionFactory> sections;
};
Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace sales_view_factories_detail

void SalesViewFactories::setViewFactory(SalesView view, ViewFactory factory) {
    sales_view_factories_detail::registry().views[view] = std::move(factory);
}

void SalesViewFactories::setSectionFactory(SalesSubmenu submenu, SectionFactory factory) {
    sales_view_factories_detail::registry().sections[submenu] = std::move(factory);
}

QWidget* SalesViewFactories::createView(const SalesViewContext& context) {
    auto& views = sales_view_factories_detail::registry().views;
    if (const auto it = views.find(context.view); it != views.end() && it->second)
        if (QWidget* page = it->second(context)) return page;
    // The route's placeholder until the module's screen is there. Never the route's factory:
    // that one builds the desk itself.
    RouteMatch match = context.match;
    match.name = salesViewRouteName(context.view);
    match.salesView = salesViewName(context.view);
    return new PlaceholderPage(RoutePages::titleFor(match.name), match);
}

QWidget* SalesViewFactories::createSection(const SalesSectionContext& context) {
    auto& sections = sales_view_factories_detail::registry().sections;
    if (const auto it = sections.find(context.submenu); it != sections.end() && it->second)
        if (QWidget* section = it->second(context)) return section;
    RouteMatch match;
    match.location = RouteLocation(QStringLiteral("/sales?submenu=") + submenuToQueryParam(context.submenu));
    match.path = QStringLiteral("/sales");
    match.name = QStringLiteral("sales_section_") + salesSubmenuName(context.submenu);
    match.salesView = QStringLiteral("operations");
    match.inShell = true;
    return new PlaceholderPage(salesSubmenuLabel(context.submenu), match);
}

QStringList SalesViewFactories::missingFactories() {
    const auto& r = sales_view_factories_detail::registry();
    QStringList missing;
    for (const SalesView view : allSalesViews()) {
        if (view == SalesView::operations) continue;
        // A view of a feature still under development is not offered, so it has no screen.
        if (view == SalesView::pesagemVeicular &&
            FeatureSwitch::isUnderDevelopment(AppFeature::pesagemVeicular))
            continue;
        const auto it = r.views.find(view);
        if (it == r.views.end() || !it->second) missing.append(QStringLiteral("tela ") + salesViewName(view));
    }
    for (const SalesSubmenu submenu : {SalesSubmenu::purchase, SalesSubmenu::sale, SalesSubmenu::partner}) {
        const auto it = r.sections.find(submenu);
        if (it == r.sections.end() || !it->second)
            missing.append(QStringLiteral("seção ") + salesSubmenuName(submenu));
    }
    return missing;
}

void SalesViewFactories::resetForTests() {
    sales_view_factories_detail::registry() = sales_view_factories_detail::Registry{};
}

}  // namespace vk
