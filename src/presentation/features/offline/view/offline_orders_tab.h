#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/offline/controller/offline_orders_tab_controller.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace vk {

class LoadStateView;
class OfflineDatabase;
class OfflineOrderDetailsScreen;

// "Pedidos" of the offline shell: the queued purchases, open ones first, with their details and,
// for open ones, edit and delete behind the typed code.
class OfflineOrdersTab : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        OfflineDatabase* store = nullptr;
        QString dateFormat = QStringLiteral("dd/MM/yyyy HH:mm");
        std::function<void(const OfflineOrderRow&)> onEditOrder;
        std::function<void()> onOrdersChanged;
        // Replaces the typed-code dialog (tests script it).
        std::function<QCoro::Task<bool>(QString title, QString message, QString confirmLabel)> confirmCode;
    };

    explicit OfflineOrdersTab(Services services, QWidget* parent = nullptr);

    OfflineOrdersTabController& controller() { return *m_controller; }
    void reload();
    OwnedTask<void> showDetails(OfflineOrderRow row);
    OfflineOrderDetailsScreen* openDetails() const;
    // Loading, "Nenhum pedido offline registrado." or the failed face around the cards.
    LoadStateView* loadView() const { return m_load; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void rebuild();
    QWidget* buildOrderCard(const OfflineOrderRow& row, QWidget* parent);
    // Builds the next `cards` cards (and the headings between them) at the end of the list.
    void appendPending(int cards);
    void appendPendingIfNearTheEnd();

    Services m_services;
    OfflineOrdersTabController* m_controller = nullptr;
    QPointer<OfflineOrderDetailsScreen> m_details;
    LoadStateView* m_load = nullptr;
    QWidget* m_host = nullptr;
    QVBoxLayout* m_list = nullptr;
    QScrollArea* m_scroll = nullptr;
    // A yard may have thousands of queued orders: the cards are built a batch at a time, the next
    // batch once the end of the list comes into view. An entry is a heading or an order.
    struct PendingEntry {
        QString heading;
        std::optional<OfflineOrderRow> order;
    };
    QList<PendingEntry> m_pending;
};

}  // namespace vk
