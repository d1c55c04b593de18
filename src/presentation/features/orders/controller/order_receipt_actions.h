#pragma once

#include "core/async/owned_task.h"

#include "services/cupom/cupom_service.h"
#include "utils/coupon_sharing.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class OrdersDetailsController;

// The order details' receipt actions: print the order's receipt, preview it, or share it
// through WhatsApp with the order's pictures. Each brings the authentication code and the PIX
// QR settings into the details' header first (print and preview also read the whole order
// again and add the operator and, in restricted purchase mode, the restricted flag), then
// hands a request built from the header and items to the receipt service. A screen closed
// mid-action gets no message.
class OrderReceiptActions : public QObject {
    Q_OBJECT
  public:
    struct Services {
        // CupomService unless given.
        std::function<QCoro::Task<void>(CupomRequest)> print;
        std::function<QCoro::Task<CupomResolved>(CupomRequest)> prepare;
        std::function<QCoro::Task<void>(QObject* context, CupomRequest, QList<CouponWhatsAppAttachment>)>
            share;
        // The logged-in user is in restricted purchase mode; AccessControl unless given.
        std::function<bool()> restricted;
        // Shows the prepared receipt and completes when it is closed (the view gives it).
        std::function<QCoro::Task<void>(CouponData data, QString title)> openPreview;
    };

    OrderReceiptActions(OrdersDetailsController& details, Services services, QObject* parent = nullptr);

    OwnedTask<void> printCoupon();
    OwnedTask<void> previewCoupon();
    OwnedTask<void> shareCouponViaWhatsApp(QObject* context);
    // Reads the order again into the details; a failure or no order keeps what they have.
    OwnedTask<void> refreshOrderForCoupon();
    void applyRestrictedPurchaseHeaderFlag();

    bool restricted() const;
    // The request the actions hand to the service (format none: the default print format).
    CupomRequest buildRequest(std::optional<CouponFormat> format) const;

    // Attachments that go with a shared receipt: pictures only, by their names.
    static bool isShareableImageName(const QString& name);
    static QString imageMimeType(const QString& name);

  Q_SIGNALS:
    // A message for the details' message bar.
    void message(const QString& text);

  private:
    // Steps 2 and 3 of every action: the payment endpoint's code and the PIX QR settings.
    OwnedTask<void> applyCodeAndPixSettings();
    void applyOperatorAndRestrictedFlag();
    QVariantMap headerOrEmpty() const;

    OrdersDetailsController& m_details;
    Services m_services;
};

}  // namespace vk
