#pragma once

#include "presentation/features/inventory/data/inventory_audit.h"
#include "presentation/widgets/app_icon.h"

#include <QStyledItemDelegate>

#include <functional>

class QPushButton;
class QFrame;
class QWidget;

namespace vk {

template <class T>
class RecordListModel;

// The pieces the stock audit tab and a material's movement history share.
namespace audit_parts {

AppIcon kindIcon(AuditMovementKind kind);
// A selectable chip of one kind: its icon in its colour and its label; checked, it is filled
// with the colour at 22 %.
QPushButton* kindChip(AuditMovementKind kind, QWidget* parent);
// A pill tinted with the colour: the icon, "label: " muted and the value bold in the colour.
QFrame* buildAuditBadge(const QColor& color, AppIcon icon, const QString& label, const QString& value,
                        const QString& objectName, QWidget* parent);
// The colour made readable on the look's surface (the kinds' deep tones are lightened in the
// dark look).
QColor onSurface(const QColor& color, const QWidget* context);

}  // namespace audit_parts

// Paints the audited materials: the name (two lines at most), the current stock in red when
// negative, a chevron; a negative row is tinted by its status.
class AuditItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    explicit AuditItemDelegate(RecordListModel<InventoryAuditItem>* model, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

  private:
    RecordListModel<InventoryAuditItem>* m_model;
};

// Paints the movement tiles of a material's history, in the wide (two lines and the balance at
// the right) or the compact form (three lines).
class AuditMovementDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    AuditMovementDelegate(RecordListModel<InventoryAuditMovement>* model, bool compact,
                          QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QString title(const InventoryAuditMovement& m);
    static QString subtitle(const InventoryAuditMovement& m, bool compact);

  private:
    RecordListModel<InventoryAuditMovement>* m_model;
    bool m_compact;
};

}  // namespace vk
