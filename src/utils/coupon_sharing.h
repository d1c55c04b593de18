#pragma once

#include "utils/coupon_shared.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>

#include <qcoro/qcorotask.h>

// Sharing a finished receipt with the user's messaging: the A4 PDF as a file, or a short text
// laid out for WhatsApp that goes to the clipboard and then to the share sheet (with pictures)
// or WhatsApp's web send page.
namespace vk {

// One file to send beside the text.
struct CouponWhatsAppAttachment {
    QString name;
    QByteArray bytes;
    QString mimeType;

    bool operator==(const CouponWhatsAppAttachment&) const = default;
};

// What the share flow asks of the screen; the widgets library implements it and the
// composition root installs it. Dialog answers: "pdf" / "text", "copy" / "share", or none
// when the user pressed "Cancelar".
class ReceiptShareUi {
  public:
    virtual ~ReceiptShareUi() = default;
    // "Compartilhar via WhatsApp" with the tiles "PDF" and "Texto".
    virtual QCoro::Task<std::optional<QString>> askShareFormat(QObject* context) = 0;
    // "Texto do pedido" with "Cancelar", "Copiar" and "Compartilhar".
    virtual QCoro::Task<std::optional<QString>> askTextAction(QObject* context) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    virtual void showSnackBar(QObject* context, const QString& text, int durationMs) = 0;
    // The system share sheet with the text, a subject and the files; throws when it cannot
    // be offered.
    virtual QCoro::Task<void> shareWithAttachments(QObject* context, QString text, QString subject,
                                                   QList<CouponWhatsAppAttachment> attachments) = 0;

    // None until the composition root installs one; sharing then only logs.
    static ReceiptShareUi* instance();
    static void setInstance(ReceiptShareUi* ui);
};

// The text of a receipt for WhatsApp, every line ended by a line feed. A restricted purchase
// shares no price, unit price or total.
QString buildCouponWhatsAppText(const CouponData& data);
// The config.json key of the messaging service's web host, and the host used when it is unset.
inline const char* const kWhatsAppWebHostConfigKey = "whatsapp_web_host";
QString defaultWhatsAppWebHost();
// The configured host (trimmed, lower case) once the configuration file is loaded, else the
// default.
QString whatsAppWebHost();
// The web send page with the message as its only parameter (no recipient: the user picks).
QUrl whatsAppSendUrl(const QString& message);
// "Pedido_<order>.pdf", with the characters a file name cannot carry replaced by "_".
QString couponPdfShareFileName(const CouponData& data);

// Asks PDF or text (unless forcedChoice says; "pdf" is the PDF, anything else the text) and
// shares. Never throws: every failure ends in a snack bar.
QCoro::Task<void> shareCouponViaWhatsApp(QObject* context, CouponData data,
                                         QList<CouponWhatsAppAttachment> attachments = {},
                                         std::optional<QString> forcedChoice = std::nullopt);

}  // namespace vk
