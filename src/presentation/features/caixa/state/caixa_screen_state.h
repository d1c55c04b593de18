#pragma once

#include "domain/entities/cash_desk.h"
#include "presentation/state/load_state.h"
#include "utils/coupon_preferences.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// What the cash desk page shows: the loaded session, totals, local settings and movements of
// the period, and the period itself. The five loaded values change together, at the end of a
// reload; none of them is set before the first load.
struct CaixaScreenState {
    static constexpr int kCaixaTab = 0;
    static constexpr int kMovimentacoesTab = 1;
    static constexpr int kRecebimentosTab = 2;

    int tabIndex = kCaixaTab;
    bool loading = false;
    std::optional<CashSessionStatus> sessionStatus;
    // Set when the last reload could not read the session status (sessionStatus is then
    // cleared): the desk neither says "closed" nor opens, closes or takes money against it.
    std::optional<QString> sessionStatusError;
    std::optional<CashSummary> summary;
    CashLocalConfig cashConfig;  // its defaults (active, "hibrido") until loaded
    QList<CashMovement> movements;
    QList<CashSessionHistoryEntry> periodSessions;
    // How the period's figures (summary, movements, sessions) stand: on a failed read the
    // figures above are the last ones read, or none, and never pass for the period's own.
    LoadState figuresLoad;
    // The period those figures are of: figures of another period never stand for this one.
    QDate figuresStart;
    QDate figuresEnd;
    QDate startDate;
    QDate endDate;  // never before startDate
    bool mobileActionsExpanded = true;

    bool isOpenSession() const { return sessionStatus && sessionStatus->hasOpenSession; }
    bool isActive() const { return cashConfig.active; }
    QString cashMode() const {
        return cashConfig.mode.isEmpty() ? QStringLiteral("hibrido") : cashConfig.mode;
    }
    bool allowsElectronicWithoutOpenSession() const {
        const QString mode = cashMode();
        return mode == QLatin1String("eletronico") || mode == QLatin1String("hibrido");
    }
    bool isSessionStatusKnown() const { return sessionStatus.has_value() && !sessionStatusError; }
    bool canRegisterManualMovement() const {
        return isActive() && !loading && isSessionStatusKnown() &&
               (isOpenSession() || allowsElectronicWithoutOpenSession());
    }
    bool canRegisterCashManualMovement() const {
        return isOpenSession() && cashMode() != QLatin1String("eletronico");
    }
    bool physicalCashEnabled() const { return isActive() && cashMode() != QLatin1String("eletronico"); }
    bool canCloseSession() const {
        return physicalCashEnabled() && isOpenSession() && !loading && !figuresUnknown();
    }
    // The period's figures could not be read and none were read before.
    bool figuresUnknown() const { return figuresLoad.isFailed() && !figuresLoad.hasContent; }
    bool showCaixaToolbar() const { return tabIndex == kCaixaTab; }
    bool showPeriodFilters() const { return tabIndex == kCaixaTab || tabIndex == kMovimentacoesTab; }

    // The session status as read, or the empty one before the first load.
    const CashSessionStatus& status() const {
        static const CashSessionStatus empty;
        return sessionStatus ? *sessionStatus : empty;
    }

    bool operator==(const CaixaScreenState&) const = default;
};

}  // namespace vk
