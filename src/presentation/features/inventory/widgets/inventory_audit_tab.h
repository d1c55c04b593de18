#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/inventory/data/inventory_audit.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vk {

template <class T>
class RecordListModel;
class InventoryAuditController;
class LoadStateView;
class SalesLocalDataSource;

// The "Auditoria" tab of the stock screen: every material with the server's stock, searched,
// filtered by movement kind, sorted and limited to a period; a tap opens the material's
// movements. It loads as soon as it is shown and never writes.
class InventoryAuditTab : public QWidget {
    Q_OBJECT
  public:
    explicit InventoryAuditTab(SalesLocalDataSource& dataSource, QWidget* parent = nullptr);
    ~InventoryAuditTab() override;

    InventoryAuditController& controller() const { return *m_controller; }

    OwnedTask<void> loadAudit();
    void pickPeriod();
    OwnedTask<void> clearPeriod();
    void openHistory(const InventoryAuditItem& item);
    QList<InventoryAuditItem> displayedItems() const;
    QString periodLabel() const;
    bool isNarrow() const { return m_narrow; }

    // The parts a test drives (the ones of the layout shown now).
    QLineEdit* searchField() const { return m_search; }
    QComboBox* sortSelector() const { return m_sort; }
    QPushButton* periodButton() const { return m_periodButton; }
    QToolButton* periodIconButton() const { return m_periodIcon; }
    QPushButton* clearPeriodButton() const { return m_clearPeriod; }
    QToolButton* refreshButton() const { return m_refresh; }
    QList<QPushButton*> kindChips() const { return m_chips; }
    QListView* materialsList() const { return m_list; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* negativesBadgeValue() const { return m_negatives; }
    QLabel* lastAdjustmentBadgeValue() const { return m_lastAdjustment; }
    // The frame of the loading, failed and content faces.
    LoadStateView* loadView() const { return m_pages; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void rebuild();
    void refresh();
    QWidget* buildContent();
    QWidget* buildExplanationPanel(QWidget* parent);
    QWidget* buildFilters(QWidget* parent);
    QWidget* buildKindFilters(QWidget* parent);
    QComboBox* buildSortSelector(const QString& label, QWidget* parent);
    QWidget* buildMaterialsList(QWidget* parent);

    InventoryAuditController* m_controller = nullptr;
    bool m_narrow = false;
    LoadStateView* m_pages = nullptr;
    QWidget* m_contentHost = nullptr;
    QWidget* m_content = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_sort = nullptr;
    QPushButton* m_periodButton = nullptr;
    QToolButton* m_periodIcon = nullptr;
    QPushButton* m_clearPeriod = nullptr;
    QLabel* m_periodText = nullptr;
    QToolButton* m_refresh = nullptr;
    QList<QPushButton*> m_chips;
    QListView* m_list = nullptr;
    QStackedWidget* m_listPages = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_negatives = nullptr;
    QLabel* m_lastAdjustment = nullptr;
    RecordListModel<InventoryAuditItem>* m_model = nullptr;
};

}  // namespace vk
