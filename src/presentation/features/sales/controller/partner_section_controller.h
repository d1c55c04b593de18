#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "domain/entities/order_submission.h"
#include "presentation/features/sales/state/partner_section_state.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/operation_receipt.h"
#include "utils/coupon_shared.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesController;

// A partner operation the server has just stored: the trading state as it was before (still
// with the lines, the partner and the share), the division that was sent, the server's answer,
// and the warning of an edit whose old order could not be deleted.
struct PartnerSubmission {
    SalesState snapshot;
    PartnerSimulationTotals totals;
    OrderSubmissionResult result;
    std::optional<QString> editWarning;
};

// The partner tab's own state and rules: the lines it hands to the trading controller, the
// share, the expenses, the division they make and the finalize's submission and receipt.
// Lines, partner and share live in the trading controller; the expenses only here.
class PartnerSectionController : public StateController<PartnerSectionState> {
    Q_OBJECT
  public:
    explicit PartnerSectionController(SalesController* sales, QObject* parent = nullptr);

    SalesController* sales() const { return m_sales; }

    // The division as it stands: the trading state's lines and share with the tab's expenses.
    PartnerSimulationTotals totals() const;
    // A line, a partner whose name is not blank, and no finalize running.
    bool canFinalize() const;

    // --- Lines --------------------------------------------------------------------------------
    // The form's line goes in under the catalogue's name and id (a new line, or in place of
    // the one being edited) and the line under edit is forgotten. A material the catalogue
    // does not know changes nothing: the answer is the message to show.
    std::optional<QString> submitLine(const PartnerLineSubmission& line);
    void startEditing(const QString& lineId);
    void removeLine(const QString& lineId);

    // --- Share --------------------------------------------------------------------------------
    // "% do sócio" confirmed: read as Brazilians type it, limited to 0..100 %.
    void applyShareText(const QString& text);
    // The slider's whole percent.
    void applySharePercent(int percent);
    // The text the share field shows: share × 100 with one decimal and a point.
    QString shareFieldText() const;

    // --- Expenses -----------------------------------------------------------------------------
    // In place of the expense with its id, else at the end.
    void saveExpense(const PartnerExpenseEntry& expense);
    // Every expense with that id.
    void removeExpense(const QString& id);

    // --- Partner and cancel ------------------------------------------------------------------
    // The picked partner; the desk's data is then loaded again in the background.
    void choosePartner(const QString& name);
    // "Sim" to the cancel question: the whole desk back to the start, the line under edit and
    // the expenses forgotten. "Operação cancelada."
    QString cancelAll();

    // --- Finalize -----------------------------------------------------------------------------
    // Raises the submitting flag; false (nothing changes) while a finalize runs.
    bool beginFinalize();
    // Lowers it again, however the finalize ended.
    void endFinalize();
    // Sends the operation with the expenses and the division made from the state as it is
    // now. The controller's refusals and failures pass on as SalesSubmissionException.
    OwnedTask<PartnerSubmission> submit();
    // A finalize that reached its end: the expenses are emptied.
    void finishFinalize();

    // "Operação com sócio registrada (pedido N)." and " Código legado: C." when the code is not
    // blank and not the order number.
    static QString registeredMessage(qint64 orderNumber, const std::optional<QString>& authenticationCode);
    // The receipt of the stored operation ("pedido"), its footer the division that was sent.
    static CupomRequest receiptRequest(const PartnerSubmission& submitted,
                                       const std::function<QString(double)>& money,
                                       const std::optional<QString>& authenticationCode,
                                       const std::optional<QString>& counterpartyName,
                                       const std::optional<QString>& operatorName,
                                       const CouponCompanySide& company);

  private:
    SalesController* m_sales;
};

}  // namespace vk
