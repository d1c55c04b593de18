#pragma once

#include "core/json/json.h"
#include "core/routing/route_table.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/view/sales_view_factories.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "presentation/routing/route_pages.h"
#include "presentation/routing/router.h"
#include "presentation/shell/app_shell.h"
#include "services/notifications/in_app_notification_center.h"
#include "services/update/update_manager.h"
#include "support/fake_clock.h"

#include <QCoreApplication>

namespace vk::test {

// The page tables of one test: the router's pages, the desk's views and tabs, the settings
// pages, and the payee register the desks are built with (none: the desk has none). Built anew
// by each test, kept until its window is gone.
struct DeskTables {
    RoutePages routes;
    SalesViewFactories views;
    SettingsPages settings;
    PayeeRegisterUi* payees = nullptr;
};

// The frame and the trading desk as the program installs them: the app shell (without
// reminders) and one desk for each route that opens a desk view, its views from the tables.
// The desk hands its restored-draft notices to deskNotices (none when null).
inline void installDeskPages(DeskTables& tables, AuthController* auth, SalesController* sales,
                             UpdateManager* updates, InAppNotificationCenter* shellNotices,
                             InAppNotificationCenter* deskNotices) {
    tables.routes.setShellFactory([auth, shellNotices]() -> ShellHost* {
        AppShell::Services services;
        services.notices = shellNotices;
        services.fetchReminders = [] {
            return QCoro::Task<ReadResult<LembretesPagamento>>(
                []() -> QCoro::Task<ReadResult<LembretesPagamento>> { co_return LembretesPagamento(); }());
        };
        return new AppShell(*auth, *dynamic_cast<Router*>(Navigator::instance()), services);
    });
    for (const RouteDef& route : RouteTable::desktop()) {
        if (route.salesView.isEmpty()) continue;
        const SalesView initial = salesViewFromName(route.salesView).value_or(SalesView::operations);
        const DeskTables* desk = &tables;
        tables.routes.setFactory(
            route.name, [auth, sales, updates, deskNotices, initial, desk](const RouteMatch&) -> QWidget* {
                SalesShellScreen::Services services;
                services.sales = sales;
                services.updates = updates;
                services.notices = deskNotices;
                services.payees = desk->payees;
                return new SalesShellScreen(initial, *auth, *dynamic_cast<Router*>(Navigator::instance()),
                                            desk->views, services);
            });
    }
}

// Lets queued work run, moves the fake clock past the drawer's wait and the cross-fade, and
// lets what that started run.
inline void settleDesk(FakeClock* clock, qint64 ms = 400) {
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
    if (clock) clock->advance(ms);
    for (int i = 0; i < 6; ++i) QCoreApplication::processEvents();
}

}  // namespace vk::test
