#pragma once

#include "core/json/json_object.h"
#include "core/models/record_list_model.h"
#include "core/time/clock.h"
#include "domain/entities/order_summary.h"
#include "domain/entities/user_account.h"
#include "presentation/features/orders/state/orders_state.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QTabBar;

namespace vk {

class CupomService;
class OrdersController;
class SalesLocalDataSource;
class TabIndexedStackBody;
class TabResetOnActivateMixin;
struct CupomRequest;

// The count of the filtered orders and the period they cover ("Pedidos: 12 · Hoje").
class FilteredCountBar : public QWidget {
    Q_OBJECT
  public:
    explicit FilteredCountBar(QWidget* parent = nullptr);
    void setValues(qint64 count, const QString& periodLabel);
    QString text() const;

  private:
    QLabel* m_label = nullptr;
};

// The yard's order list ("/sales/orders"): today's orders at start, narrowed by period, kind and
// words, paged on scroll, each row with its paid badge and its actions menu.
class OrdersScreen : public QWidget {
    Q_OBJECT
  public:
    using ReopenCallback = std::function<QCoro::Task<bool>(QString, std::optional<JsonObject>)>;
    struct Services {
        OrdersController* orders = nullptr;
        SalesLocalDataSource* dataSource = nullptr;
        std::function<std::optional<UserAccount>()> currentUser;
        ReopenCallback reopen;
        std::optional<QString> openOrder;
        // Prints an order's receipt; none uses the program's receipt service.
        std::function<QCoro::Task<void>(CupomRequest)> printReceipt;
        // Opens the payment at the cashier for a code; none uses the cashier's own flow.
        std::function<QCoro::Task<void>(QWidget*, QString, std::function<void()>)> payByCode;
    };

    static constexpr int kNarrowWidth = 720;
    static constexpr int kSearchDebounceMs = 250;
    static constexpr qint64 kSlowLoadMs = 8000;

    explicit OrdersScreen(Services services, QWidget* parent = nullptr);
    ~OrdersScreen() override;

    // What one rebuild worked out, for the view and its tests.
    QList<OrderSummary> visibleOrders() const { return m_visible; }
    qint64 shownCount() const;
    QString periodLabel() const;
    QSet<QString> markedOrders() const { return m_marked; }
    // The row's badge: paid, pending, or none while it is not known.
    std::optional<bool> badgePaid(const QString& orderNumber) const {
        const auto it = m_badgePaid.constFind(orderNumber);
        return it == m_badgePaid.constEnd() ? std::nullopt : std::optional<bool>(*it);
    }
    QListView* listView() const { return m_list; }
    QTabBar* tabBar() const { return m_tabBar; }
    QLineEdit* searchField() const { return m_search; }
    FilteredCountBar* countBar() const { return m_countBar; }

    // The row's actions; the menu calls them, tests may too.
    void showRowMenu(int row, const QPoint& globalPos);
    QCoro::Task<void> handleRowMenuChoice(OrderSummary order, QString value, bool paid);

    // Every order of the present filter, for the exports: the visible list when it already
    // holds the server's total, else one range load narrowed here; the visible list on failure.
    QCoro::Task<QList<OrderSummary>> resolveAllFilteredOrders();

    // The custom period question; true when the range was set.
    QCoro::Task<bool> pickDateRange();
    QCoro::Task<bool> applyCustomRange(QDateTime start, QDateTime end);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* buildOrdersTab();
    QWidget* buildPlaceholderTab(const QString& title);
    QWidget* buildFornecedorComportamentoTab();
    QWidget* buildClientGainsTab();
    QWidget* buildClientFidelizacaoTab();
    void rebuild();
    void applyStyle();
    void onSearchChanged(const QString& text);
    void onScroll(int value);
    void openInitialOrderIfNeeded();
    void openDetails(const QString& orderNumber);
    void toggleMark(const QString& orderNumber);
    void reloadAfter(std::function<void()> change);
    void refreshBadges();
    std::optional<UserAccount> user() const;
    QString userLogin() const;
    QString userDisplayName() const;

    QCoro::Task<void> printOrderCoupon(OrderSummary order);
    QCoro::Task<void> handleConferirPedido(OrderSummary order);
    QCoro::Task<void> handlePagar(OrderSummary order);
    QCoro::Task<void> handleEdit(OrderSummary order);
    QCoro::Task<void> handleDelete(OrderSummary order);
    QCoro::Task<bool> confirmReopen(QString orderNumber);
    void openAttachments(const OrderSummary& order);
    QCoro::Task<void> loadBadge(OrderSummary order);

    Services m_services;
    OrdersController& m_orders;
    QTabBar* m_tabBar = nullptr;
    TabIndexedStackBody* m_body = nullptr;
    TabResetOnActivateMixin* m_tabReset = nullptr;
    QWidget* m_ordersTab = nullptr;
    QButtonGroup* m_periodGroup = nullptr;
    QButtonGroup* m_kindGroup = nullptr;
    QAbstractButton* m_customButton = nullptr;
    QLineEdit* m_search = nullptr;
    FilteredCountBar* m_countBar = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_emptyLabel = nullptr;
    RecordListModel<OrderSummary>* m_model = nullptr;
    QList<OrderSummary> m_visible;
    QSet<QString> m_marked;
    // The paid badge of each order as last known: true/false, absent while unknown.
    QHash<QString, bool> m_badgePaid;
    QSet<QString> m_badgeLoading;
    QHash<QString, QString> m_badgeSeen;
    Clock::TimerId m_searchTimer = 0;
    std::optional<qint64> m_lastWarnedLoadMs;
    int m_lastRefresh = 0;
    bool m_initialOrderOpened = false;
    bool m_narrow = false;
    int m_styledDark = -1;
    QPoint m_lastPress;
};

}  // namespace vk
