#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/inventory/data/inventory_audit.h"
#include "presentation/widgets/app_icon.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>

#include <qcoro/qcorotask.h>

class QGridLayout;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vk {

template <class T>
class RecordListModel;

// One material's stock movements as the audit loaded them: eight summary tiles, the kind chips,
// a local period and the classified movements. It makes no request and changes nothing. The
// wide form lives in a large dialog, the compact one in a bottom sheet.
class InventoryAuditHistoryDialog : public QWidget {
    Q_OBJECT
  public:
    InventoryAuditHistoryDialog(InventoryAuditItem item, QList<InventoryAuditMovement> movements,
                                std::optional<QDateTime> initialStart, std::optional<QDateTime> initialEnd,
                                bool compact, QWidget* parent = nullptr);
    ~InventoryAuditHistoryDialog() override;

    QList<InventoryAuditMovement> filtered() const;
    double sumByKind(AuditMovementKind kind) const;
    QString periodLabel() const;
    void pickPeriod();
    void clearDates();
    void setKindFilter(AuditMovementKind kind);
    bool isCompact() const { return m_compact; }

    // The parts a test reads and drives.
    QList<QPushButton*> kindChips() const { return m_chips; }
    QPushButton* periodButton() const { return m_periodButton; }
    QPushButton* clearDatesButton() const { return m_clearDates; }
    QToolButton* closeButton() const { return m_close; }
    QLabel* countLabel() const { return m_count; }
    QLabel* emptyLabel() const { return m_empty; }
    QListView* movementsList() const { return m_list; }
    // The value label of the tile with that label ("Compras (pedido)", "Diferença"...).
    QLabel* summaryValue(const QString& label) const;

  Q_SIGNALS:
    void closeRequested();

  private:
    QWidget* buildSummary();
    QWidget* summaryMetric(const QString& label, AppIcon icon, const QColor& color, const QString& name,
                           QWidget* parent);
    void refresh();

    InventoryAuditItem m_item;
    QList<InventoryAuditMovement> m_movements;
    AuditMovementKind m_kind = AuditMovementKind::todos;
    std::optional<QDateTime> m_start;
    std::optional<QDateTime> m_end;
    bool m_compact = false;
    QList<QPushButton*> m_chips;
    QPushButton* m_periodButton = nullptr;
    QPushButton* m_clearDates = nullptr;
    QToolButton* m_close = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_empty = nullptr;
    QListView* m_list = nullptr;
    QStackedWidget* m_listPages = nullptr;
    QList<QPair<QString, QLabel*>> m_values;
    RecordListModel<InventoryAuditMovement>* m_model = nullptr;
};

// Says once that a shown history went away, however it was closed (its container may both
// finish and be destroyed; an awaiter must hear only the first).
class AuditHistoryClosedRelay : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    void fire() {
        if (m_fired) return;
        m_fired = true;
        Q_EMIT closed();
    }
  Q_SIGNALS:
    void closed();

  private:
    bool m_fired = false;
};

// Opens the history over anchor's window: a dialog taking 94 % by 90 % of a window at least 720
// wide, else a bottom sheet opening at 95 % of the height that drags down to 55 %. Ends when it
// is closed.
OwnedTask<void> showInventoryAuditHistory(QWidget* anchor, InventoryAuditItem item,
                                          QList<InventoryAuditMovement> movements,
                                          std::optional<QDateTime> start, std::optional<QDateTime> end);

}  // namespace vk
