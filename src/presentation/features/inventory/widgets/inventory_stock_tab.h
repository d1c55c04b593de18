#pragma once

#include "presentation/features/inventory/utils/inventory_rules.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QMenu;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace vk {

class LoadStateView;

class FinanceGradientKpiCard;
class InventoryController;
class InventoryListPanel;
class InventoryScreen;
class PieCard;

// "Distribuição por material": the chart card in a dialog a click outside does not close.
class InventoryChartDialog : public QDialog {
    Q_OBJECT
  public:
    InventoryChartDialog(InventoryController& controller, QWidget* parent);
    PieCard* card() const { return m_card; }
    QToolButton* closeButton() const { return m_close; }

  private:
    PieCard* m_card = nullptr;
    QToolButton* m_close = nullptr;
};

// The narrow layout's list: a sheet over the lower part of the window, dragged by its grab bar
// between half and all of the window's height; it opens at full height.
class InventoryListSheet : public QDialog {
    Q_OBJECT
  public:
    InventoryListSheet(QWidget* content, QWidget* parent);
    QWidget* grabBar() const { return m_grab; }
    // Height as a share of the window (0.5 to 1).
    double extent() const { return m_extent; }
    void setExtent(double extent);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void place();

    QWidget* m_grab = nullptr;
    double m_extent = 1.0;
    std::optional<int> m_dragFrom;
    double m_extentAtDrag = 1.0;
};

// The "Estoque" tab: actions bar, totals cards and list area, laid out wide or narrow by the
// width it is given (narrow below 720).
class InventoryStockTab : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kNarrowWidth = 720;
    // Under this height the wide layout's cards take their low size, so the list below keeps room.
    static constexpr int kShortHeight = 560;
    // On such a window the list keeps at least this height (its search, headers and some four
    // rows) and the wide page scrolls as one to show it.
    static constexpr int kShortListHeight = 360;

    explicit InventoryStockTab(InventoryScreen& screen, QWidget* parent = nullptr);
    ~InventoryStockTab() override;

    bool isNarrow() const { return m_narrow; }
    QList<FinanceGradientKpiCard*> kpiCards() const { return m_cards; }
    // The wide layout's buttons and the narrow layout's menu button, by action.
    QList<QPushButton*> actionButtons() const { return m_actionButtons; }
    QToolButton* actionsMenuButton() const { return m_actionsMenuButton; }
    QMenu* actionsMenu() const { return m_actionsMenu; }
    InventoryListPanel* listPanel() const { return m_panel; }
    LoadStateView* listArea() const { return m_listArea; }
    QWidget* handle() const { return m_handle; }
    QLabel* handleBadge() const { return m_badge; }
    InventoryChartDialog* chartDialog() const { return m_chart; }
    InventoryListSheet* listSheet() const { return m_sheet; }

    void openChartDialog();
    void abrirPainelListaEstoque();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void render();
    void relayout();
    void buildKpiCards();
    void runBarAction(InventoryBarAction action);
    bool barActionAvailable(InventoryBarAction action) const;
    void restyle();

    InventoryScreen& m_screen;
    InventoryController& m_controller;
    bool m_narrow = false;
    bool m_laidOut = false;
    bool m_shortWindow = false;

    QWidget* m_top = nullptr;  // actions and cards
    QWidget* m_actionsDesktop = nullptr;
    QList<QPushButton*> m_actionButtons;
    QToolButton* m_actionsMenuButton = nullptr;
    QMenu* m_actionsMenu = nullptr;
    QWidget* m_kpi = nullptr;
    QList<FinanceGradientKpiCard*> m_cards;
    struct KpiKey {
        bool low = false;  // the cards' low size (narrow or short)
        bool money = false;
        bool tappable = false;
        bool built = false;
        bool operator==(const KpiKey&) const = default;
    } m_kpiKey;

    QWidget* m_listFrame = nullptr;
    LoadStateView* m_listArea = nullptr;
    InventoryListPanel* m_panel = nullptr;

    QWidget* m_wideHost = nullptr;
    QScrollArea* m_wideScroll = nullptr;
    QWidget* m_wideContent = nullptr;
    QWidget* m_narrowHost = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_handle = nullptr;
    QLabel* m_badge = nullptr;
    QLabel* m_handleText = nullptr;
    QLabel* m_handleArrow = nullptr;
    std::optional<int> m_handleDragFrom;

    QPointer<InventoryChartDialog> m_chart;
    QPointer<InventoryListSheet> m_sheet;
};

}  // namespace vk
