#pragma once

#include "core/json/json_object.h"
#include "core/routing/route_match.h"
#include "presentation/features/sales/state/sales_shell_state.h"

#include <QStringList>

#include <functional>
#include <map>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class SalesController;
class SalesShellScreen;

// What a module view of the trading desk is built with.
struct SalesViewContext {
    SalesView view = SalesView::operations;
    // The view's location (the current one when it is the view's, else the view's path).
    RouteMatch match;
    SalesShellScreen* shell = nullptr;
    // The orders view: reopen an order for editing (order number, the order already fetched);
    // true when it was loaded. And the order to open at start ("openOrder", trimmed; none when
    // missing or blank).
    std::function<QCoro::Task<bool>(QString, std::optional<JsonObject>)> reopenOrder;
    std::optional<QString> openOrder;
    // The clients and inventory views: their close button goes back to the operations.
    std::function<void()> close;
};

// What an operation section (the purchase, sale or partner tab) is built with.
struct SalesSectionContext {
    SalesSubmenu submenu = SalesSubmenu::purchase;
    SalesShellScreen* shell = nullptr;
    SalesController* sales = nullptr;
    // The sale section: opens the payee register ("Usuários de Pagamento").
    std::function<void()> showPixManagement;
};

// One content factory per desk view and per operation section. Each starts as the
// placeholder of its route's path (the operation sections as a placeholder with the section's name);
// the composition root puts each module's screen here at start-up and hands the table to the desk.
class SalesViewFactories {
  public:
    using ViewFactory = std::function<QWidget*(const SalesViewContext&)>;
    using SectionFactory = std::function<QWidget*(const SalesSectionContext&)>;

    SalesViewFactories() = default;
    SalesViewFactories(const SalesViewFactories&) = delete;
    SalesViewFactories& operator=(const SalesViewFactories&) = delete;

    void setViewFactory(SalesView view, ViewFactory factory);
    void setSectionFactory(SalesSubmenu submenu, SectionFactory factory);
    QWidget* createView(const SalesViewContext& context) const;
    QWidget* createSection(const SalesSectionContext& context) const;
    // The views and sections without a factory: none once the program is wired (the
    // operations view is the desk itself and takes none, nor does a view whose feature is still
    // under development).
    QStringList missingFactories() const;

  private:
    std::map<SalesView, ViewFactory> m_views;
    std::map<SalesSubmenu, SectionFactory> m_sections;
};

}  // namespace vk
