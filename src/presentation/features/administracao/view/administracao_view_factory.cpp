/*
 * Registers a factory that builds a new screen on each call; the services and attach are captured
 * by value, so the factory still works after this function returns.
 */
#include "presentation/features/administracao/view/administracao_view_factory.h"

#include "presentation/features/sales/view/sales_view_factories.h"

namespace vk {

void registerAdministracaoView(SalesViewFactories& views, AdministracaoScreen::Services services,
                               std::function<void(AdministracaoScreen&)> attach) {
    views.setViewFactory(SalesView::administracao, [services, attach](const SalesViewContext&) -> QWidget* {
        auto* screen = new AdministracaoScreen(services);
        if (attach) attach(*screen);
        return screen;
    });
}

}  // namespace vk
