#pragma once

#include "core/async/owned_task.h"

#include "domain/entities/inventory_item.h"
#include "presentation/features/inventory/controller/inventory_audit_follow_ups.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace vk {

class InventoryScreen;

// The counted quantity a field holds, read as every field reads one (num::readTyped: "1.500" is
// 1500); the fallback (the system quantity) when it does not read as a number.
double parseInventoryValue(const QString& text, double fallback);
// A count field's starting text: the system quantity with two decimals and a point.
QString inventoryCountPrefill(double quantity);

// "Materiais do inventario": which of the stock's materials enter the count. Everything starts
// marked; the search only filters what is shown.
class InventoryMaterialsSelectDialog : public QDialog {
    Q_OBJECT
  public:
    explicit InventoryMaterialsSelectDialog(QList<InventoryItem> materiais, QWidget* parent = nullptr);

    // The materials the search lets through, in the given order.
    QList<InventoryItem> visiveis() const;
    // Clears the marks when everything is marked, else marks every material (hidden ones too).
    void alternarTodos();
    // Closes with the marked materials in the given order.
    void confirmar();

    const QList<InventoryItem>& selecionados() const { return m_result; }
    const QSet<QString>& marcados() const { return m_marcados; }
    QLineEdit* searchField() const { return m_busca; }
    QPushButton* toggleAllButton() const { return m_toggle; }
    QPushButton* continueButton() const { return m_continue; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* countLabel() const { return m_count; }
    // The check row of a shown material, or null.
    QCheckBox* checkBox(const QString& code) const;

  private:
    void rebuildList();
    void refreshCounters();

    QList<InventoryItem> m_materiais;
    QSet<QString> m_marcados;
    QList<InventoryItem> m_result;
    QLineEdit* m_busca = nullptr;
    QPushButton* m_toggle = nullptr;
    QWidget* m_listHost = nullptr;
    QVBoxLayout* m_list = nullptr;
    QHash<QString, QCheckBox*> m_checks;
    QLabel* m_count = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_continue = nullptr;
};

// The chosen materials, or none when cancelled (an empty stock asks nothing).
OwnedTask<std::optional<QList<InventoryItem>>> mostrarDialogoMateriaisInventario(
    QWidget* context, QList<InventoryItem> materiais);

namespace inventory_physical_count_detail {
class CountList;
}

// "Inventario #id": one "Estoque real" field per material, each row telling system, counted
// and difference as it is typed. Accepted means "Aplicar ajustes".
//
// A count may hold thousands of materials, so the rows are drawn, not built of widgets: one line
// edit is the field of the row being typed and moves from row to row (Enter, the arrows and the
// page keys, or a click on a row); Tab leaves the list for the buttons below it. A key then
// costs what its own row costs.
class InventoryCountDialog : public QDialog {
    Q_OBJECT
  public:
    InventoryCountDialog(qint64 id, QList<InventoryItem> materiais, QWidget* parent = nullptr);
    ~InventoryCountDialog() override;

    const QList<InventoryItem>& materiais() const { return m_materiais; }
    // The "Estoque real" line edit, on the row being typed.
    QLineEdit* editor() const;
    // The code of the material whose row the field is on (empty when there is none).
    QString currentCode() const;
    // Puts the field on the material's row (scrolled into view) and hands it back; null for a
    // code not counted here.
    QLineEdit* field(const QString& code);
    // What the material's field holds.
    QString fieldText(const QString& code) const;
    // The row's line: "Sistema: ... | Real: ... | Diferenca: ...".
    QString rowSubtitle(const QString& code) const;
    // The colour that line is drawn in.
    QColor rowSubtitleColour(const QString& code) const;
    // Where that line is drawn, in the dialog's coordinates (scrolled into view first).
    QRect rowSubtitleArea(const QString& code);
    QToolButton* pdfButton() const { return m_pdf; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* applyButton() const { return m_apply; }

    // The counted quantity of a material: its system quantity while the user has not typed in
    // its field (the starting text is rounded to two decimals), else what the field reads as.
    double contado(const InventoryItem& item) const;
    // Whether the material's count differs from the system (and would be sent).
    bool alterado(const InventoryItem& item) const;
    // Every material with its counted quantity, for the sheet of the open count.
    QList<QPair<double, InventoryItem>> contagem() const;

    // "Cancelar", Escape and the window's close: cancelling ends the open count without
    // adjustments, so once a figure was typed it first asks "Descartar contagem?" (keeping the
    // count is the way out and Enter takes neither); with nothing typed it closes at once.
    void reject() override;
    // That question while it is open, else null.
    QDialog* discardQuestion() const { return m_discardQuestion; }

  Q_SIGNALS:
    void pdfRequested();

  private:
    QDialog* m_discardQuestion = nullptr;

    QList<InventoryItem> m_materiais;
    QHash<QString, int> m_rowOf;
    QSet<QString> m_edited;
    inventory_physical_count_detail::CountList* m_list = nullptr;
    QToolButton* m_pdf = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_apply = nullptr;
};

// The actions bar's "Inventario fisico": start a count session on the server with the chosen
// materials, record the counted differences, apply them, close the session or keep it open.
OwnedTask<void> runPhysicalInventoryAudit(InventoryScreen& screen);
// One of its follow-ups (inventory_audit_follow_ups.h), beside the answer it reads: records the
// counted differences and applies them: the tally of what was done, none when the adjustments failed (said;
// the session stays open with the counts) or when the screen went meanwhile (the session is then closed
// without the question).
OwnedTask<std::optional<QString>> applyInventoryAuditCounts(WriteFollowUps* owner,
                                                            InventoryAuditSession session,
                                                            QList<QPair<double, InventoryItem>> counted,
                                                            int unchanged);

// The conference sheet of the count still open, with the values typed so far.
OwnedTask<void> exportarPdfInventarioAtivo(InventoryScreen& screen,
                                           QList<QPair<double, InventoryItem>> contagem, qint64 id,
                                           std::optional<QString> observacao, QString usuario);

}  // namespace vk
