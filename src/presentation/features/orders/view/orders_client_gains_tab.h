#pragma once

#include "presentation/features/orders/controller/orders_client_gains_tab_controller.h"

#include <QLineEdit>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QWidget>

#include <memory>

class QButtonGroup;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QToolButton;
class QVBoxLayout;

namespace vk {

class BottomSheet;
class BottomSheetHandle;
class SalesLocalDataSource;
class VarkendalSeriesLineChart;
template <class T>
class RecordListModel;

// The orders screen's "Ganhos de Clientes" tab: how many PIX accounts registered in a period
// already had an order. The period and grouping controls, six figures, the chart of
// conversions per period and the list of converted accounts with search and sortable columns;
// on narrow windows the list opens in a bottom sheet.
class OrdersClientGainsTab : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kNarrowWidth = 768;
    static constexpr int kWrapCardsWidth = 900;
    // The sort keys of the table's columns, in order.
    static const QStringList& columnKeys();

    struct Services {
        SalesLocalDataSource* dataSource = nullptr;
    };

    explicit OrdersClientGainsTab(Services services, QWidget* parent = nullptr);
    ~OrdersClientGainsTab() override;

    OrdersClientGainsTabController& controller() const { return *m_controller; }

    void load();
    void choosePeriod(GainsPeriodFilter period);
    void chooseGroupMode(GainsGroupMode mode);
    // Opens the period picker; a picked range becomes the custom period and loads.
    void pickCustomRange();
    void abrirListaBottomSheet();

    bool isNarrow() const { return m_narrow; }
    bool cardsWrap() const { return m_wrapCards; }
    QList<QPushButton*> periodChips() const { return m_periodChips; }
    QList<QPushButton*> groupChips() const { return m_groupChips; }
    QList<QPushButton*> segments() const { return m_segments; }
    QToolButton* periodField() const { return m_periodField; }
    QAbstractButton* refreshButton() const { return m_refresh; }
    QLabel* errorLabel() const { return m_error; }
    QWidget* progress() const { return m_progress; }
    QStackedWidget* stack() const { return m_stack; }
    // The six cards in order, each with its title and value labels.
    QList<QWidget*> metricCards() const { return m_cards; }
    QString metricTitle(int index) const;
    QString metricValue(int index) const;
    QTabWidget* innerTabs() const { return m_innerTabs; }
    QLabel* chartTitle() const { return m_chartTitle; }
    QLabel* chartSubtitle() const { return m_chartSubtitle; }
    VarkendalSeriesLineChart* chart() const { return m_chart; }
    QLineEdit* searchField() const { return m_search; }
    QTableView* table() const { return m_table; }
    BottomSheetHandle* handle() const { return m_handle; }
    QLineEdit* sheetSearchField() const { return m_sheetSearch; }
    QListView* sheetList() const { return m_sheetList; }
    QLabel* sheetEmptyLabel() const { return m_sheetEmpty; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void relayout(bool force);
    void buildBody();
    QWidget* buildDesktopFilters();
    QWidget* buildMobileFilters();
    QWidget* buildCards(QWidget* parent);
    QWidget* buildGraficoPane(QWidget* parent);
    QWidget* buildListaPane(QWidget* parent);
    void buildChart();
    void render();
    void fitColumns();

    Services m_services;
    OrdersClientGainsTabController* m_controller = nullptr;
    std::unique_ptr<RecordListModel<GainsClientRow>> m_model;
    bool m_narrow = false;
    bool m_wrapCards = true;
    bool m_built = false;
    int m_innerTab = 0;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
    QList<QPushButton*> m_periodChips;
    QPushButton* m_customChip = nullptr;
    QList<QPushButton*> m_groupChips;
    QList<QPushButton*> m_segments;
    QToolButton* m_periodField = nullptr;
    QAbstractButton* m_refresh = nullptr;
    QLabel* m_error = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_progress = nullptr;
    QList<QWidget*> m_cards;
    QList<QLabel*> m_cardValues;
    QList<QLabel*> m_cardTitles;
    QTabWidget* m_innerTabs = nullptr;
    QLabel* m_chartTitle = nullptr;
    QLabel* m_chartSubtitle = nullptr;
    QVBoxLayout* m_chartHolder = nullptr;
    VarkendalSeriesLineChart* m_chart = nullptr;
    QList<GainsChartPoint> m_chartPoints;
    GainsGroupMode m_chartMode = GainsGroupMode::day;
    bool m_chartBuilt = false;
    QLineEdit* m_search = nullptr;
    QTableView* m_table = nullptr;
    BottomSheetHandle* m_handle = nullptr;
    QPointer<BottomSheet> m_sheet;
    QPointer<QLineEdit> m_sheetSearch;
    QPointer<QListView> m_sheetList;
    QPointer<QLabel> m_sheetEmpty;
    QPointer<QStackedWidget> m_sheetStack;
};

}  // namespace vk
