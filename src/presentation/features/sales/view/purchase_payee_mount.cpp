/*
 * Ties the supplier chosen on the desk to the payee of the purchase. The pre-selection and its
 * buttons are created as children of the tab and joined to it by signals: supplier changes go into
 * the pre-selection, and its selectionChanged replaces the banner. The first lookup waits for the
 * tab's first show event.
 */
#include "presentation/features/sales/view/purchase_payee_mount.h"

#include "presentation/features/sales/controller/purchase_payment_preselection.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/widgets/purchase_payee_selection.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace vk {

namespace purchase_payee_mount_detail {

// The supplier's payee is looked up once the tab is first on screen: the pre-selection applies
// nothing to a tab that is not shown.
class FirstShow : public QObject {
  public:
    // Owned by the section, so the filter needs no other holder.
    FirstShow(PurchaseSection& section, PurchasePaymentPreselection& preselection)
        : QObject(&section), m_section(section), m_preselection(preselection) {
        section.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_section && event->type() == QEvent::Show) {
            // Removed before the lookup, so later shows do not repeat it. The supplier is read
            // now, not at mounting, and may have changed in between.
            m_section.removeEventFilter(this);
            m_preselection.preselectAtFirstBuild(m_section.sales().state().selectedSupplier);
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    PurchaseSection& m_section;
    PurchasePaymentPreselection& m_preselection;
};

}  // namespace purchase_payee_mount_detail

PurchasePaymentPreselection& mountPurchasePayee(PurchaseSection& section) {
    SalesController& sales = section.sales();
    const QPointer<PurchaseSection> tab(&section);
    auto* preselection = new PurchasePaymentPreselection(
        sales, [tab] { return tab && tab->isVisible(); }, &section);

    PurchasePaymentContext context;
    context.screen = &section;
    context.controller = &sales;
    context.registerUi = section.payeeRegister();
    section.payeeRow()->addWidget(new PurchasePaymentButtons(context, *preselection, &section));

    // Shared because the handler must remember the banner from one call to the next; the inner
    // QPointer turns null by itself once that banner is deleted.
    auto banner = std::make_shared<QPointer<QWidget>>();
    QObject::connect(preselection, &PurchasePaymentPreselection::selectionChanged, &section,
                     [tab, preselection, banner] {
                         if (!tab) return;
                         // The change may come from the banner's own "Limpar seleção" click: the
                         // old banner goes once that click has returned, never under it.
                         if (QWidget* old = banner->data()) {
                             old->hide();
                             old->deleteLater();
                         }
                         QWidget* built = buildSelectedPurchasePaymentBanner(*preselection, tab.data());
                         *banner = built;
                         // With nothing to show, no banner is built and the slot stays empty.
                         if (built) tab->payeeBannerSlot()->addWidget(built);
                     });

    // Starts at the current supplier, so the first state change is not mistaken for a new choice.
    auto lastSupplier = std::make_shared<std::optional<QString>>(sales.state().selectedSupplier);
    QObject::connect(&sales, &SalesController::stateChanged, preselection,
                     [&sales, preselection, lastSupplier] {
                         const std::optional<QString>& now = sales.state().selectedSupplier;
                         // stateChanged also fires for changes that leave the supplier alone: "A"
                         // to "A" stops here, "A" to none goes on.
                         if (now == *lastSupplier) return;
                         *lastSupplier = now;
                         preselection->supplierChanged(now);
                     });
    // clearSupplier empties the sales state before it emits this, so the removal arrives with no
    // supplier selected.
    QObject::connect(&section, &PurchaseSection::supplierCleared, preselection,
                     [preselection] { preselection->supplierRemoved(); });
    QObject::connect(&section, &PurchaseSection::purchaseCancelled, preselection,
                     [preselection] { preselection->supplierRemoved(); });
    // Not kept in a variable: the section is its QObject parent and deletes it.
    new purchase_payee_mount_detail::FirstShow(section, *preselection);
    return *preselection;
}

}  // namespace vk
