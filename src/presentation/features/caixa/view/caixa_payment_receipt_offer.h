#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/caixa/utils/caixa_payment_receipt.h"

#include <QByteArray>

#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

class CupomService;
class SalesOrderReadOps;
struct CupomResolved;

// What the receipt offer uses besides the order read; every member has a default.
struct CaixaReceiptOfferServices {
    // A service of its own unless given.
    const CupomService* cupom = nullptr;
    // Shows the prepared receipt and completes when it is closed; the on-screen receipt
    // preview (openCouponPreview) on the prepared format unless given.
    std::function<QCoro::Task<void>(QWidget* context, CupomResolved prepared, QString title)> preview;
    // SnackBar::show unless given.
    std::function<void(QWidget* context, const QString& message)> snack;
};

// Asks "Imprimir cupom" after a confirmed payment and prints or previews the order's receipt.
// Printing and preview failures are shown here and never reach the caller.
OwnedTask<void> offerCaixaPaymentReceiptPrint(QWidget* context, CaixaPaymentReceiptInputs inputs,
                                              SalesOrderReadOps& dataSource,
                                              CaixaReceiptOfferServices services = {});

// The roll-width PDF of a prepared receipt, as the preview shows it.
QCoro::Task<QByteArray> caixaReceiptPreviewPdf(CupomResolved prepared);

}  // namespace vk
