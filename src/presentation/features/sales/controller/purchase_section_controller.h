#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "domain/entities/trade_lines.h"
#include "presentation/features/sales/state/line_row_data.h"
#include "presentation/features/sales/state/purchase_section_state.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace vk {

struct MaterialItem;
struct SalesState;

// The purchase tab's own rules over the trading state: what its summary and rows show, when
// "Compra" may be pressed, when the conference checklist is required and how a line is
// fingerprinted for it, and the tab's memory (the line being edited, kept photos, the money
// flag, the linked weigher code, the checklist progress).
class PurchaseSectionController : public StateController<PurchaseSectionState> {
    Q_OBJECT
  public:
    static inline const QString kWeigherCodeKey = QStringLiteral("purchase_balanceiro_codigo");

    // What a row's actions do; each takes the line as it was when the rows were built.
    struct RowActions {
        std::function<void(const PurchaseLine&)> remove;
        std::function<void(const PurchaseLine&)> edit;
        std::function<void(const PurchaseLine&)> tara;
        std::function<void(const PurchaseLine&)> viewPhotos;
        std::function<void(const PurchaseLine&)> moveUp;
        std::function<void(const PurchaseLine&)> moveDown;
    };
    using MoneyFormat = std::function<QString(double)>;
    using HasPhotos = std::function<bool(const QString& lineId)>;

    explicit PurchaseSectionController(QObject* parent = nullptr);

    // --- Derived on every redraw --------------------------------------------------------------
    static std::vector<LineRowData> buildRows(const SalesState& sales, const PurchaseSectionState& tab,
                                              bool restricted, const MoneyFormat& money,
                                              const HasPhotos& hasPhotos, const RowActions& actions);
    static PurchaseSummary buildSummary(const SalesState& sales, const PurchaseSectionState& tab,
                                        bool restricted, const MoneyFormat& money);
    // At least one line, no finalize begun, nothing being sent, the desk not finalizing.
    static bool canFinalize(const SalesState& sales, const PurchaseSectionState& tab);
    // The line's unit label from the catalogue (by id, else by name; "KG").
    static QString unitFor(const SalesState& sales, const PurchaseLine& line);

    // --- The conference checklist -------------------------------------------------------------
    // Off with the setting off; on from 6 lines, or from 4 lines with a supplier.
    static bool requiresPurchaseFinalizeChecklist(const SalesState& sales, bool checklistEnabled);
    // "id|m<material id>|quantity (6 decimals)|unit price (4 decimals)", the material's trimmed
    // name in place of "m<id>" without an id of 1 or more.
    static QString finalizeChecklistFingerprint(const QString& lineId, const QString& material,
                                                std::optional<qint64> materialId, double quantity,
                                                double unitPrice);
    // "Quantidade: 12,50 KG · Valor unitário: R$ 3,00".
    static QString checklistSubtitle(const SalesState& sales, const PurchaseLine& line,
                                     const MoneyFormat& money);
    static QString purchaseChecklistDescription();

    // --- The tab's memory ---------------------------------------------------------------------
    void setHighlightedLine(std::optional<QString> lineId);
    void keepPhotos(const QString& lineId, bool keep);
    bool keepsPhotos(const QString& lineId) const { return state().keptPhotoLines.contains(lineId); }
    void setChecklistEnabled(bool on);
    void setChecklistProgress(QMap<QString, QString> progress);
    void setFinalizeInProgress(bool on);
    void setSubmitting(bool on);
    // Flips the flag at once, then stores it.
    void toggleMoneyVisible();
    // Takes the stored money flag.
    OwnedTask<void> loadMoneyVisibility();
    // The linked code trimmed and upper-cased is stored (an empty one removes the key); failed
    // writes are ignored.
    void setLinkedWeigherCode(std::optional<QString> code);
    static QCoro::Task<void> persistirCodigoBalanceiro(std::optional<QString> code);
};

}  // namespace vk
