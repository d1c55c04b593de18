#pragma once

#include "core/auth/user_account.h"
#include "presentation/features/orders/controller/orders_client_analysis_tab_controller.h"
#include "presentation/features/orders/utils/orders_client_analysis_rules.h"

#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace vk {

class LoadStateView;
class OrdersClientAnalysisTabController;
class OrdersController;
class SalesLocalDataSource;
template <class T>
class RecordListModel;

// The orders screen's "Análise de clientes" tab: who sold to the yard in the period, ranked by
// orders, and for one of them the materials brought with their value and the company's profit.
class OrdersClientAnalysisTab : public QWidget {
    Q_OBJECT
  public:
    OrdersClientAnalysisTab(SalesLocalDataSource& dataSource, OrdersController& orders,
                            std::function<std::optional<UserAccount>()> currentUser,
                            QWidget* parent = nullptr);

    OrdersClientAnalysisTabController& controller() const { return *m_controller; }
    QListView* list() const { return m_list; }
    LoadStateView* loadView() const { return m_load; }
    QLineEdit* filterField() const { return m_filter; }
    QString readText() const;
    // The details of a row, as a tap opens them.
    void showClientDetails(const orders_client_analysis::ClientAnalysisEntry& entry);

  private:
    void render();
    void showClientDetailsDialog(const orders_client_analysis::ClientAnalysisEntry& entry,
                                 const OrdersClientAnalysisTabController::Details& details);

    OrdersClientAnalysisTabController* m_controller = nullptr;
    QList<QPushButton*> m_chips;
    QPushButton* m_rangeChip = nullptr;
    QPushButton* m_refresh = nullptr;
    QLineEdit* m_filter = nullptr;
    QLabel* m_read = nullptr;
    QLabel* m_empty = nullptr;
    LoadStateView* m_load = nullptr;
    QListView* m_list = nullptr;
    RecordListModel<orders_client_analysis::ClientAnalysisEntry>* m_model = nullptr;
    QList<orders_client_analysis::ClientAnalysisEntry> m_visible;
};

}  // namespace vk
