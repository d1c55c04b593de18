/*
 * Keeps the answers of the sale confirmation consistent while the operator changes them, then
 * hands them over as one result. Each setter edits the state and its matching error in a single
 * update; canConfirm reads those errors, and confirm builds the result from the same state.
 */
#include "presentation/features/sales/controller/sale_confirm_controller.h"

#include "presentation/features/sales/utils/sale_line_rules.h"

namespace vk {

SaleConfirmController::SaleConfirmController(QDateTime now, bool editingIsPermuta, CouponAction remembered,
                                             QObject* parent)
    : StateController<SaleConfirmState>(SaleConfirmState{}, parent) {
    update([&](SaleConfirmState& s) {
        s.saleDate = now;
        s.isPermuta = editingIsPermuta;
        s.couponAction = remembered;
    });
}

// Works on the state being edited inside an update, so a date and its error are published
// together. Every setter that touches either date must call it.
void SaleConfirmController::recomputeDueDateError(SaleConfirmState& s) const {
    s.dueDateError = validateSaleDueDate(s.dueDate, s.saleDate);
}

void SaleConfirmController::setCouponAction(CouponAction action) {
    update([&](SaleConfirmState& s) { s.couponAction = action; });
}

void SaleConfirmController::setSaleDate(QDate day, std::optional<QTime> time) {
    update([&](SaleConfirmState& s) {
        // Without a picked time the hour and minute stay but the seconds are dropped: 14:35:48
        // becomes 14:35:00.
        const QTime at = time.value_or(QTime(s.saleDate.time().hour(), s.saleDate.time().minute()));
        s.saleDate = QDateTime(day, at);
        recomputeDueDateError(s);
    });
}

void SaleConfirmController::setPermuta(bool on) {
    update([&](SaleConfirmState& s) {
        s.isPermuta = on;
        s.permutaError.reset();
    });
}

void SaleConfirmController::setAPrazo(bool on) {
    update([&](SaleConfirmState& s) {
        s.aPrazo = on;
        // A due date already set is kept. Turning the option off erases it, so turning it on again
        // starts from the default for the current sale date.
        if (on && !s.dueDate) s.dueDate = defaultPermutaDueDate(s.saleDate);
        if (!on) s.dueDate.reset();
        recomputeDueDateError(s);
    });
}

void SaleConfirmController::setDueDay(QDate day) {
    update([&](SaleConfirmState& s) {
        s.dueDate = QDateTime(day, QTime(0, 0));
        recomputeDueDateError(s);
    });
}

void SaleConfirmController::setPrazoText(const QString& text) {
    bool ok = false;
    const int days = text.trimmed().toInt(&ok);
    update([&](SaleConfirmState& s) {
        // Blank or non-numeric text and "0" all end here. The last valid days stay in the state,
        // but the error makes canConfirm refuse them.
        if (!ok || days < 1) {
            s.permutaError = kMsgPrazoInvalido;
            return;
        }
        s.prazoDias = days;
        s.permutaError.reset();
    });
}

bool SaleConfirmController::canConfirm() const {
    const SaleConfirmState& s = state();
    // An error counts only while its option is on.
    if (s.aPrazo && s.dueDateError) return false;
    if (s.isPermuta && s.permutaError) return false;
    return true;
}

std::optional<SaleConfirmResult> SaleConfirmController::confirm() {
    if (!canConfirm()) return std::nullopt;
    const SaleConfirmState& s = state();
    // setPermuta clears the error without looking at the days, so they are checked again here.
    if (s.isPermuta && s.prazoDias < 1) {
        update([](SaleConfirmState& st) { st.permutaError = kMsgPrazoInvalido; });
        return std::nullopt;
    }
    SaleConfirmResult result;
    result.saleDate = s.saleDate;
    result.isPermuta = s.isPermuta;
    result.couponAction = s.couponAction;
    if (s.aPrazo) result.dueDate = s.dueDate;
    if (s.isPermuta) result.prazoDias = s.prazoDias;
    return result;
}

}  // namespace vk
