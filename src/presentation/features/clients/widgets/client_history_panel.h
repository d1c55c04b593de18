#pragma once

#include "domain/entities/contact_summary.h"
#include "domain/usecases/client_order_history.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace vk {

class ClientHistoryPanelController;
class SalesLocalDataSource;

// The client detail's "Historico": for a range, what the yard bought from and sold to the
// client ("Compras", "Vendas"), the profit of both ("Lucro") and a chart of the orders
// ("Gráfico"). The range chips stay usable while a load runs; "Limpar", "Atualizar" and the
// compact filter menu wait for it.
class ClientHistoryPanel : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kCompactWidth = 768;

    ClientHistoryPanel(SalesLocalDataSource& dataSource, ContactSummary client,
                       ClientHistoryFilter initialFilter = ClientHistoryFilter::all,
                       QWidget* parent = nullptr);

    ClientHistoryPanelController* controller() const { return m_controller; }
    QTabBar* tabBar() const { return m_tabBar; }
    bool isCompact() const { return m_compact; }
    // "dd/MM/yyyy - dd/MM/yyyy" of the resolved range.
    QString rangeText() const;
    // The chart's points in chart order: undated first, then by date ascending.
    QList<ClientOrderHistoryPoint> chartPoints() const;

    // The two date pickers; cancelling either keeps the range. The caller reloads either way.
    void pickCustomRange();
    // The compact layout's sheet of the chart's orders.
    void showChartOrders();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildHeader(QVBoxLayout* layout);
    void render();
    void updateHeader();
    void applyFilter(ClientHistoryFilter filter);
    void reload();
    bool computeCompact() const;
    QWidget* buildMaterialTab(const QString& emptyText, int count,
                              const QList<ClientMaterialHistoryRow>& rows, double total);
    QWidget* buildProfitTab();
    QWidget* buildHistoryTab();
    QWidget* orderTile(const ClientOrderHistoryPoint& point, const QHash<QString, int>& buckets);

    ClientHistoryPanelController* m_controller = nullptr;
    bool m_compact = false;
    QWidget* m_wideHeader = nullptr;
    QPushButton* m_chipToday = nullptr;
    QPushButton* m_chipMonth = nullptr;
    QPushButton* m_chipAll = nullptr;
    QPushButton* m_chipRange = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_refresh = nullptr;
    QToolButton* m_menuButton = nullptr;
    QTabBar* m_tabBar = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_error = nullptr;
    QStackedWidget* m_views = nullptr;
    int m_profitSubTab = 0;
};

}  // namespace vk
