#pragma once

#include "domain/entities/order_summary.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vk {

class OrdersController;
class OrdersFlowDashboardTabController;

// The orders screen's "Fluxo de Pedidos" tab: when the yard buys, per hour, day or weekday of
// its own period, with the total, the peak, the first and last purchase and the chart.
class OrdersFlowDashboardTab : public QWidget {
    Q_OBJECT
  public:
    OrdersFlowDashboardTab(OrdersController& orders, std::function<QList<OrderSummary>()> listRows,
                           QWidget* parent = nullptr);

    OrdersFlowDashboardTabController& controller() const { return *m_controller; }
    QString totalText() const;
    QString peakText() const;
    QString chartTitle() const;
    QStringList chartLabels() const;
    QList<int> chartCounts() const;

  private:
    void render();

    OrdersFlowDashboardTabController* m_controller = nullptr;
    QList<QPushButton*> m_chips;
    QPushButton* m_rangeChip = nullptr;
    QPushButton* m_refresh = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_peak = nullptr;
    QLabel* m_peakSub = nullptr;
    QLabel* m_chartTitle = nullptr;
    QLabel* m_first = nullptr;
    QLabel* m_last = nullptr;
    QStackedWidget* m_chartStack = nullptr;
    QWidget* m_chartView = nullptr;
    QStringList m_labels;
    QList<int> m_counts;
};

}  // namespace vk
