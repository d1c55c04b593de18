#pragma once

#include "core/async/owned_task.h"

#include "core/models/record_list_model.h"
#include "presentation/features/orders/state/filtered_order_quantity_state.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

class QAction;
class QDialog;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vk {

namespace filtered_quantity_screen_detail {
class FittedValueLabel;
}
class FilteredOrderQuantityController;
class OrdersController;

// "Quantidade de compras por período" (or "de vendas"): the kilograms of each material bought or
// sold in a period, with its summary and value cards, a search by name, the sorts, the quick
// periods and the step-by-step period picker. Below 760 px the quick actions move into a menu
// beside the search.
class FilteredOrderQuantityScreen : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kNarrowWidth = 760;
    static constexpr int kThirdFromWidth = 980;

    FilteredOrderQuantityScreen(OrdersController& orders, FilteredOrderQuantityInputs inputs,
                                QWidget* parent = nullptr);

    // Opens the screen as a page over the window of `from`, with a back arrow and the title.
    static QDialog* push(QWidget* from, OrdersController& orders, FilteredOrderQuantityInputs inputs);

    FilteredOrderQuantityController& controller() const { return *m_controller; }
    bool isNarrowLayout() const { return m_narrow; }
    QLineEdit* searchField() const { return m_search; }
    QListView* list() const { return m_list; }
    // The material lines as shown: "Cobre|10,50 kg".
    QStringList shownRows() const;

    // The four steps: start date, start time, end date, end time; a cancelled step changes nothing.
    OwnedTask<void> pickPeriodStepByStep();
    OwnedTask<void> executeQuickAction(orders_quantities::QuantityQuickAction action);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QWidget* buildSummaryCard();
    QWidget* buildValueCards();
    QWidget* buildDesktopQuickActionButtons();
    QToolButton* buildQuickActionsMenuButton();
    void applyLayout();
    void applyLook();
    void render();

    FilteredOrderQuantityController* m_controller = nullptr;
    QGridLayout* m_summaryGrid = nullptr;
    QWidget* m_summaryCard = nullptr;
    QWidget* m_valueRow = nullptr;
    QWidget* m_quickButtons = nullptr;
    QLabel* m_period = nullptr;
    QLabel* m_weight = nullptr;
    QLabel* m_unreadableNote = nullptr;
    QLabel* m_orders = nullptr;
    QLabel* m_matched = nullptr;
    QWidget* m_valueCard = nullptr;
    filtered_quantity_screen_detail::FittedValueLabel* m_value = nullptr;
    QWidget* m_profitCard = nullptr;
    QLabel* m_profitTitle = nullptr;
    filtered_quantity_screen_detail::FittedValueLabel* m_profit = nullptr;
    QPushButton* m_pickButton = nullptr;
    QList<QPushButton*> m_quickPeriodButtons;
    QToolButton* m_sortButton = nullptr;
    QLineEdit* m_search = nullptr;
    QAction* m_searchIcon = nullptr;
    QToolButton* m_menuButton = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_empty = nullptr;
    RecordListModel<orders_quantities::MaterialQuantityRow>* m_model = nullptr;
    bool m_narrow = false;
    int m_styledDark = -1;
};

}  // namespace vk
