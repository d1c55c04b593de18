#pragma once

#include "presentation/features/supplies/controller/despesas_tab_controller.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class QScrollArea;
class QFrame;
class QProgressBar;
class QBoxLayout;

namespace vk {

class LoadStateView;
class SuppliesController;
class SuppliesCompactCard;

// "Despesas", the first tab of the supplies screen: the expenses of a period with their total,
// the period controls, each expense's details and "Nova Despesa".
class DespesasTab : public QWidget {
    Q_OBJECT
  public:
    // The list's least height, which it keeps when the tab scrolls as one on a short window.
    static constexpr int kListLeastHeight = 200;
    struct Services {
        std::function<std::optional<UserAccount>()> currentUser;
        DespesasTabController::WizardOpener openWizard;
    };

    DespesasTab(SuppliesController& supplies, Services services, QWidget* parent = nullptr);

    DespesasTabController& controller() const { return *m_controller; }
    bool compactLayout() const { return m_compact; }
    QPushButton* novaDespesaButton() const { return m_novaDespesa; }
    QToolButton* periodMenuButton() const { return m_periodMenu; }
    QList<SuppliesCompactCard*> rows() const;
    QLabel* totalLabel() const { return m_total; }
    QLabel* periodLabel() const { return m_periodo; }
    LoadStateView* loadView() const { return m_load; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* countLabel() const { return m_count; }
    // Opens the details of the row at index (as its information button does).
    void openDetails(int index);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void buildLayout();
    void buildHeader();
    void buildPeriodControls();
    void render();
    void renderList();
    void restyle();
    void updateCompact();
    void runPeriodAction(const QString& value);
    void pressNovaDespesa();

    SuppliesController& m_supplies;
    Services m_services;
    DespesasTabController* m_controller = nullptr;
    bool m_compact = false;
    bool m_layoutBuilt = false;

    QVBoxLayout* m_column = nullptr;
    QWidget* m_header = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_novaDespesa = nullptr;
    QFrame* m_totalCard = nullptr;
    QLabel* m_totalTitle = nullptr;
    QLabel* m_periodo = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_total = nullptr;
    QProgressBar* m_totalSpinner = nullptr;
    QWidget* m_filters = nullptr;
    QToolButton* m_periodMenu = nullptr;
    QList<QPushButton*> m_presetButtons;
    QPushButton* m_inicio = nullptr;
    QPushButton* m_fim = nullptr;
    QToolButton* m_refresh = nullptr;
    QWidget* m_listArea = nullptr;
    LoadStateView* m_load = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_empty = nullptr;
    QProgressBar* m_listSpinner = nullptr;
    QList<QPointer<SuppliesCompactCard>> m_rows;
    QList<JsonObject> m_renderedDespesas;
    QList<JsonObject> m_renderedCategorias;
};

}  // namespace vk
