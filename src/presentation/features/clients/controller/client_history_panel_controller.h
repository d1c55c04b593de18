#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/clients/state/client_history_panel_state.h"

#include <QDate>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;

// The client history's logic: loads one client's purchase and sale orders of the range, their
// lines and the catalogue, and builds the material, profit and chart figures. Only the newest
// load publishes, so an older answer never overwrites newer figures or clears "loading".
class ClientHistoryPanelController : public StateController<ClientHistoryPanelState> {
    Q_OBJECT
  public:
    static QString loadFailureText() { return QStringLiteral("Falha ao carregar o histórico do cliente."); }

    ClientHistoryPanelController(SalesLocalDataSource& dataSource, ContactSummary client,
                                 ClientHistoryFilter initialFilter, QObject* parent = nullptr);

    const ContactSummary& client() const { return m_client; }

    OwnedTask<void> loadHistory();
    // Sets the filter and its range; does not load.
    void setQuickFilter(ClientHistoryFilter filter);
    // The custom range: the start day's first instant to the end day's last.
    void setCustomRange(const QDate& startDay, const QDate& endDay);
    void setMode(ClientHistoryMode mode);
    void setPeriodFilter(ClientHistoryPeriodFilter period);

    QDateTime resolvedStart() const;
    QDateTime resolvedEnd() const;
    // The chart's points of the present mode and period, in stored order.
    QList<ClientOrderHistoryPoint> filteredHistoryPoints() const;
    QString historyBucketLabel(const std::optional<QDateTime>& date) const;

  private:
    SalesLocalDataSource& m_dataSource;
    ContactSummary m_client;
    RequestTicket m_tickets;
};

}  // namespace vk
