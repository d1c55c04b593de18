#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/materials/utils/price_table_documents.h"
#include "utils/coupon_shared.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class MaterialsController;

// The choices of "Compartilhar": "pdf", "text" or "print" for the table, "copy" or "share" for
// its text; none when cancelled.
class PriceTableSharePrompts {
  public:
    virtual ~PriceTableSharePrompts() = default;
    virtual QCoro::Task<std::optional<QString>> askShareChoice() = 0;
    virtual QCoro::Task<std::optional<QString>> askTextAction() = 0;
    virtual void showMessage(const QString& text) = 0;
};

// Passes the selected price table on: a PDF through the print service's share, a text copied or
// opened in the messaging web page, or a receipt on the yard's printer. Each lists what the
// search shows (everything when it shows nothing) with the selected table's prices.
class PriceTableSharing : public QObject {
    Q_OBJECT
  public:
    PriceTableSharing(MaterialsController& screen, PriceTableSharePrompts& prompts,
                      QObject* parent = nullptr);

    QList<price_table_documents::Row> listedRows() const;
    QString buildPriceTableShareText(const QDateTime& now = QDateTime::currentDateTime()) const;
    // Reads the company header and style first.
    OwnedTask<CouponData> buildPriceTableCouponData(QDateTime now = QDateTime::currentDateTime()) const;
    QByteArray buildPriceTablePdf(const QDateTime& now = QDateTime::currentDateTime()) const;

    OwnedTask<void> openPriceTableCouponActions();
    OwnedTask<void> offerShareOrCopyText(QString text);
    // The text on the clipboard, then the messaging web page with it; nothing is reported.
    OwnedTask<void> shareTextToWhatsApp(QString text);
    OwnedTask<void> printPriceTableCoupon(CouponFormat format);

  private:
    // What to tell the operator when the PDF could not be handed over; empty when it was (or
    // the save-as was cancelled).
    OwnedTask<QString> sharePdf();
    void copyToClipboard(const QString& text);

    MaterialsController& m_screen;
    PriceTableSharePrompts& m_prompts;
};

}  // namespace vk
