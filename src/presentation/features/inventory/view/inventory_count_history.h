#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/inventory/data/inventory_count_session.h"

#include <QDialog>
#include <QList>

#include <qcoro/qcorotask.h>

class QPushButton;
class QToolButton;

namespace vk {

class InventoryScreen;

// "Historico de inventarios fisicos": one row per recorded count, each with its "PDF".
class InventoryCountHistoryDialog : public QDialog {
    Q_OBJECT
  public:
    explicit InventoryCountHistoryDialog(QList<InventoryCountSession> sessions, QWidget* parent = nullptr);

    const QList<InventoryCountSession>& sessions() const { return m_sessions; }
    QList<QToolButton*> pdfButtons() const { return m_pdf; }
    QPushButton* closeButton() const { return m_close; }
    // The id whose "PDF" was pressed (the dialog then closes).
    std::optional<qint64> chosenId() const { return m_chosen; }

  private:
    QList<InventoryCountSession> m_sessions;
    QList<QToolButton*> m_pdf;
    QPushButton* m_close = nullptr;
    std::optional<qint64> m_chosen;
};

// The actions bar's "Historico inventarios": the sessions, then the PDF of the one chosen.
OwnedTask<void> abrirHistoricoInventarios(InventoryScreen& screen);
// A past count's conference sheet in the preview.
OwnedTask<void> exportarPdfInventarioHistorico(InventoryScreen& screen, qint64 id);

}  // namespace vk
