#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/inventory/data/inventory_trace_origin.h"

#include <QDialog>
#include <QPointer>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vk {

class InventoryScreen;

// "Origem do estoque": a material's stock, the total the trace identified, the FIFO
// explanation with its warnings and one card per purchase entry; "Exportar PDF" previews it.
class InventoryTraceOriginDialog : public QDialog {
    Q_OBJECT
  public:
    InventoryTraceOriginDialog(InventoryTraceOrigin trace, QWidget* parent = nullptr);

    const InventoryTraceOrigin& trace() const { return m_trace; }
    QToolButton* closeIcon() const { return m_closeIcon; }
    QPushButton* closeButton() const { return m_close; }
    // Absent when there is nothing to export.
    QPushButton* exportButton() const { return m_export; }
    QList<QWidget*> rowCards() const { return m_cards; }

  Q_SIGNALS:
    void exportRequested();

  private:
    QWidget* buildTraceOrigemRow(const InventoryTraceOriginRow& row, double denominator);

    InventoryTraceOrigin m_trace;
    QToolButton* m_closeIcon = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_export = nullptr;
    QList<QWidget*> m_cards;
};

// The trace button of a row: the waiting dialog, the request, then the trace dialog (or the
// failure message). The waiting dialog closes on every way out.
OwnedTask<void> showTraceOriginDialog(InventoryScreen& screen, InventoryItem item);
// "Exportar PDF": the trace in the shared preview, titled "Rastreio — " and the material.
OwnedTask<void> exportTraceOriginPdf(QWidget* context, InventoryTraceOrigin trace);

}  // namespace vk
