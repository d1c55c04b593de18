/*
 * Fills a set of callbacks for the client detail screen to run later: no widget is built here, and
 * each one comes into being when its callback is called. The callbacks hold plain pointers to the
 * data source and the sign-in controller, so both must outlive every copy of the returned set.
 */
#include "app/client_score_wiring.h"

#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/clients/utils/client_score_access.h"
#include "presentation/features/clients/view/client_confidence_score_tab.h"
#include "presentation/features/clients/view/client_detail_screen.h"
#include "presentation/features/clients/widgets/client_history_panel.h"

namespace vk {

ClientDetailScreen::Extensions clientDetailExtensions(SalesLocalDataSource& dataSource,
                                                      AuthController& auth) {
    ClientDetailScreen::Extensions ext;
    ext.canViewScore = [](const std::optional<UserAccount>& user) {
        // With nobody signed in both arguments are nullopt, which leaves the answer for that case
        // to the access rule itself.
        return canAccessClientConfidenceScore(user ? std::optional<QString>(user->privilegio) : std::nullopt,
                                              user);
    };
    AuthController* controller = &auth;
    SalesLocalDataSource* source = &dataSource;
    ext.scoreTab = [controller, source](const ContactSummary& client, QWidget* parent) -> QWidget* {
        auto* tab = new ClientConfidenceScoreTab(
            client, *source, [controller] { return controller->state().user; }, parent);
        // The tab is the receiver, so Qt drops this connection when the tab is destroyed and a
        // later sign-in change cannot reach a dead widget.
        QObject::connect(controller, &AuthController::stateChanged, tab,
                         &ClientConfidenceScoreTab::sessionChanged);
        return tab;
    };
    ext.historyPanel = [source](const ContactSummary& client, QWidget* parent) -> QWidget* {
        return new ClientHistoryPanel(*source, client, ClientHistoryFilter::all, parent);
    };
    return ext;
}

}  // namespace vk
