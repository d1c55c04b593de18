/*
 * Binds the route name "coletas-erp" to a factory that builds a new screen at each call from its
 * own copy of the API options.
 */
#include "app/coletas_wiring.h"

#include "presentation/features/coletas/view/erp_coletas_screen.h"
#include "presentation/routing/route_pages.h"

namespace vk {

void registerColetasPages(RoutePages& pages, CompanyApiOptions api) {
    pages.setFactory(QStringLiteral("coletas-erp"),
                     [api](const RouteMatch&) -> QWidget* { return new ErpColetasScreen(api); });
}

}  // namespace vk
