#pragma once

#include "core/state/state_controller.h"
#include "presentation/features/sales/state/sale_finalize_state.h"

#include <QDate>
#include <QTime>

namespace vk {

// The rules of "Confirmar venda": the sale date and its due date, barter and its days, the
// receipt action, and when "Confirmar" may close it.
class SaleConfirmController : public StateController<SaleConfirmState> {
    Q_OBJECT
  public:
    static inline const QString kMsgPrazoInvalido = QStringLiteral("Informe um prazo de pelo menos 1 dia.");

    SaleConfirmController(QDateTime now, bool editingIsPermuta, CouponAction remembered,
                          QObject* parent = nullptr);

    void setCouponAction(CouponAction action);
    // The picked day at the picked time (the previous time when none was picked).
    void setSaleDate(QDate day, std::optional<QTime> time);
    void setPermuta(bool on);
    void setAPrazo(bool on);
    void setDueDay(QDate day);
    void setPrazoText(const QString& text);
    bool canConfirm() const;
    // The answer, or none (with the barter error set) while the days are not valid.
    std::optional<SaleConfirmResult> confirm();

  private:
    void recomputeDueDateError(SaleConfirmState& s) const;
};

}  // namespace vk
