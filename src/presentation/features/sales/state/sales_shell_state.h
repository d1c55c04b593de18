#pragma once

#include "presentation/features/sales/state/sales_state.h"

#include <QList>
#include <QString>

#include <map>
#include <optional>

namespace vk {

// The module views of the trading desk, in the desk's order (the order is the index).
enum class SalesView {
    dashboard,
    operations,
    orders,
    materials,
    clients,
    employees,
    inventory,
    finance,
    cacambas,
    settings,
    balanceiro,
    pesagemVeicular,
    administracao,
};

// Every view, in order.
const QList<SalesView>& allSalesViews();
// The member name used in content keys ("dashboard", ..., "pesagemVeicular").
QString salesViewName(SalesView view);
std::optional<SalesView> salesViewFromName(const QString& name);
// The view's location: "/sales" for operations, else "/sales/<path>".
QString salesViewPath(SalesView view);
// The router's route name of the view's path ("sales", "sales_orders", ...).
QString salesViewRouteName(SalesView view);
// The top bar's title; operations use the tab's name instead (empty for employees).
QString salesViewTitle(SalesView view);
// The right that opens the view once permissions are loaded ("nav.pedidos", ...).
QString salesViewPermission(SalesView view);
// The prefix of the view's page-storage key ("orders_", "pesagem_veicular_", ...).
QString salesViewStoragePrefix(SalesView view);
// The view a desk path shows: "/sales" and unknown paths give operations; otherwise the first
// view path the path begins with.
SalesView salesViewForPath(const QString& path);

// The operation tabs: "Compra", "Venda", "Sócio"; their query values and indexes.
QString salesSubmenuLabel(SalesSubmenu submenu);
QString submenuToQueryParam(SalesSubmenu submenu);
// "sale" and "partner" name their tabs; any other value is the purchase tab.
SalesSubmenu submenuFromQueryParam(const QString& value);
int salesSubmenuIndex(SalesSubmenu submenu);

// What the desk shows: the view and the selected operation tab, and how many times each view
// was entered since the desk was opened (a missing view counts 0).
struct SalesShellState {
    SalesView currentView = SalesView::operations;
    SalesSubmenu currentSubmenu = SalesSubmenu::purchase;
    std::map<SalesView, int> viewEntryCounts;

    int entryCount(SalesView view) const {
        const auto it = viewEntryCounts.find(view);
        return it == viewEntryCounts.end() ? 0 : it->second;
    }
    bool operator==(const SalesShellState&) const = default;
};

// What the content area shows for a state: the view whose content is built (the fallback's
// while the current view is refused), the key that makes it be created afresh, and the
// page-storage key.
struct SalesShellContent {
    SalesView shownView = SalesView::operations;
    QString contentKey;    // "<member name>_<entries>"
    QString storageKey;    // "<prefix><entries>", or "operations_<tab member name>"
    bool refused = false;  // the current view is refused: the desk asks for the fallback's location
    SalesView fallbackView = SalesView::operations;
    std::optional<SalesSubmenu> section;  // the operation section shown, in operations

    bool operator==(const SalesShellContent&) const = default;
};

}  // namespace vk
