#include "app/coletas_wiring.h"

#include "presentation/features/coletas/view/erp_coletas_screen.h"
#include "presentation/routing/route_pages.h"

namespace vk {

void registerColetasPages(RoutePages& pages) {
    pages.setFactory(QStringLiteral("coletas-erp"),
                     [](const RouteMatch&) -> QWidget* { return new ErpColetasScreen; });
}

}  // namespace vk
