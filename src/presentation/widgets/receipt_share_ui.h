#pragma once

#include "core/async/owned_task.h"

#include "utils/coupon_sharing.h"

#include <QDialog>

class QPushButton;

namespace vk {

class VarkenDialog;

// The receipt share dialogs, clipboard and snack bars on the desktop. There is no system share
// sheet here, so sharing with attachments opens the web send page with the text (the files
// cannot travel through it; the text on the clipboard names the order).
class QtReceiptShareUi : public ReceiptShareUi {
  public:
    QCoro::Task<std::optional<QString>> askShareFormat(QObject* context) override;
    QCoro::Task<std::optional<QString>> askTextAction(QObject* context) override;
    void setClipboardText(const QString& text) override;
    void showSnackBar(QObject* context, const QString& text, int durationMs) override;
    // Photos among the attachments are also saved in pastaFotosCompartilhadas(), which is
    // opened for the operator to attach them by hand. Other files (a PDF) are offered as "Salvar
    // como" through the file picker; with no photo beside them the send page is not opened.
    QCoro::Task<void> shareWithAttachments(QObject* context, QString text, QString subject,
                                           QList<CouponWhatsAppAttachment> attachments) override;
    // The same, owned by the context (a QObject): a screen closed meanwhile opens no send page.
    static OwnedTask<void> shareWithAttachmentsOwned(QObject* context, QString text, QString subject,
                                                     QList<CouponWhatsAppAttachment> attachments);
    static QString pastaFotosCompartilhadas();

    // The dialogs themselves, for tests that drive them with keys and clicks.
    static VarkenDialog* createShareFormatDialog(QWidget* context);
    static VarkenDialog* createTextActionDialog(QWidget* context);
};

}  // namespace vk
