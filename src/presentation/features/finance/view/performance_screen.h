#pragma once

#include "presentation/features/finance/controller/performance_controller.h"

#include "presentation/widgets/bottom_sheet.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace vk {

class LoadStateView;
class SalesLocalDataSource;
template <class T>
class RecordListModel;
struct PerformanceLinhaMaterial;

// The "Desempenho" tab: what the stock on hand is worth (five cards), the summary lines, and the
// material list with its search and order. Narrow windows (under 720) keep the list in a sheet
// opened from the "Ver materiais" bar. F5 reloads.
class PerformanceScreen : public QWidget {
    Q_OBJECT
  public:
    explicit PerformanceScreen(SalesLocalDataSource& dataSource, QWidget* parent = nullptr);
    ~PerformanceScreen() override;

    PerformanceController& controller() const { return *m_controller; }
    // 0 loading, 1 error, 2 wide, 3 compact.
    int page() const;
    bool compactLayout() const { return m_compact; }
    bool cardsStacked() const { return m_cardsStacked; }
    QLineEdit* searchField() const { return m_search; }
    QComboBox* sortBox() const { return m_sort; }
    QListView* materialList() const { return m_list; }
    QWidget* handleBar() const { return m_handle; }
    QLabel* handleBadge() const { return m_badge; }
    BottomSheet* materialsSheet() const { return m_sheet; }
    void abrirPainelMateriaisDesempenho();
    // The texts of the rows shown (the sheet's while it is open), for checks.
    QStringList visibleRowTitles() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    struct ListParts {
        QLineEdit* search = nullptr;
        QComboBox* sort = nullptr;
        QStackedWidget* stack = nullptr;  // 0 list, 1 empty note
        QLabel* empty = nullptr;
        QListView* list = nullptr;
        QLabel* summary[3] = {nullptr, nullptr, nullptr};
    };
    void render();
    void renderList(ListParts& parts);
    QWidget* buildCabecalhoDesempenho(int width);
    QWidget* buildKpiCards(int width);
    QWidget* buildResumoMateriais(ListParts& parts, bool compact);
    QWidget* buildBarraBuscaFiltro(ListParts& parts, bool compact);
    QWidget* buildListaMateriais(ListParts& parts, bool compact);
    void updateLayoutMode();

    PerformanceController* m_controller = nullptr;
    RecordListModel<PerformanceLinhaMaterial>* m_model = nullptr;
    RecordListModel<PerformanceLinhaMaterial>* m_sheetModel = nullptr;
    QStackedWidget* m_pages = nullptr;
    LoadStateView* m_load = nullptr;
    QVBoxLayout* m_wideHeader = nullptr;
    ListParts m_wideParts;
    QLineEdit* m_search = nullptr;
    QComboBox* m_sort = nullptr;
    QListView* m_list = nullptr;
    QScrollArea* m_compactScroll = nullptr;
    QWidget* m_handle = nullptr;
    QLabel* m_badge = nullptr;
    QPointer<BottomSheet> m_sheet;
    ListParts m_sheetParts;
    bool m_compact = false;
    bool m_cardsStacked = false;
    bool m_built = false;
    // What the header cards were last built for (-1: rebuild).
    PerformanceFiguras m_headerFiguras;
    int m_headerMode = -1;
    QPoint m_handlePress;
    bool m_handlePressed = false;
};

}  // namespace vk
