/*
 * Sends a finished receipt out of the app as an A4 PDF or as WhatsApp text. shareCouponViaWhatsApp
 * settles the format, by forced choice or by asking the installed ReceiptShareUi, and hands over
 * to sharePdf or shareText, which catch and report their own failures. The screen is reached
 * through one process-wide pointer, so setInstance must run before a share can ask or show
 * anything. The text and address builders keep no state; the web host comes from the cached
 * configuration, which shareText loads before it builds the address.
 */
#include "utils/coupon_sharing.h"

#include "core/async/owned_task.h"
#include "core/async/spawn.h"
#include "core/config/local_app_config_store.h"
#include "core/formatting/br_format.h"
#include "platform/print_service.h"
#include "platform/stack_trace.h"
#include "platform/url_launcher.h"
#include "utils/coupon_pdf.h"
#include "utils/coupon_preferences.h"
#include "utils/user_facing_error.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>

#include <exception>

namespace vk {

namespace coupon_sharing_detail {

constexpr int kSnackMs = 4000;

// Returns a reference to the pointer itself, so setInstance can assign through it. The object is
// not owned: nothing here deletes it.
ReceiptShareUi*& current() {
    static ReceiptShareUi* ui = nullptr;
    return ui;
}

void printWithTrace(const QString& prefix, std::exception_ptr error) {
    qDebug().noquote() << prefix + describeError(error);
    qDebug().noquote() << captureStackTrace(1);
}

// Without an installed screen the message is dropped silently, so callers log failures separately.
void snack(QObject* context, const QString& text) {
    if (ReceiptShareUi* ui = current()) ui->showSnackBar(context, text, kSnackMs);
}

// The receipt is taken by value so that the coroutine owns it while it is suspended; a reference
// could outlive the caller's object.
QCoro::Task<void> sharePdf(QObject* context, CouponData data) {
    std::exception_ptr failure;
    try {
        // Template and layout are both read for A4, whatever format the user prints on.
        const CouponTemplateVariant variant =
            co_await CouponPreferences::getTemplateForFormat(CouponFormat::a4);
        const CouponLayoutSettings layout = co_await CouponPreferences::getLayoutSettings(CouponFormat::a4);
        // This only prepares a callback; the PDF bytes are produced when it is awaited with the
        // page size below.
        const PdfLayoutCallback onLayout = couponLayoutFor(CouponFormat::a4, variant, data, layout, false);
        const PdfPageFormat page = couponPageFormat(CouponFormat::a4);
        const QByteArray bytes = co_await onLayout(page);
        const QString fileName = couponPdfShareFileName(data);
        co_await PrintService::instance().sharePdf(bytes, fileName);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        printWithTrace(QStringLiteral("Erro ao compartilhar cupom (utils): "), failure);
        snack(context, userFacingError(failure, QStringLiteral("Falha ao compartilhar o cupom.")));
    }
}

QCoro::Task<void> shareText(QObject* context, CouponData data, QList<CouponWhatsAppAttachment> attachments) {
    std::exception_ptr failure;
    try {
        ReceiptShareUi* ui = current();
        // The throw lands in the catch-all below, which can then only log, since snack needs the
        // screen too.
        if (!ui) throw std::runtime_error("sem tela para compartilhar");
        const QString message = buildCouponWhatsAppText(data);
        const std::optional<QString> action = co_await ui->askTextAction(context);
        // Cancelling leaves the clipboard untouched, because nothing is copied before this point.
        if (!action) co_return;
        if (*action == QLatin1String("copy")) {
            ui->setClipboardText(message);
            snack(context, QStringLiteral("Texto copiado para a área de transferência."));
            co_return;
        }
        // Any answer other than "copy" shares. The text is copied first so that the user can still
        // paste it if WhatsApp does not open; the message shown in that case relies on this.
        ui->setClipboardText(message);
        // Files can only go through the share sheet, as the web address carries nothing but text.
        if (!attachments.isEmpty()) {
            const QString subject = QStringLiteral("Pedido ") + data.orderNumber;
            co_await ui->shareWithAttachments(context, message, subject, attachments);
            co_return;
        }
        // whatsAppSendUrl reads the host from the cache without waiting, so a configured host is
        // seen only if the file is loaded by now.
        co_await LocalAppConfigStore::ensureLoaded();
        const QUrl url = whatsAppSendUrl(message);
        // An invalid address stops the test before openUrl is called; both cases give the same
        // message.
        if (!url.isValid() || !UrlLauncher::instance().openUrl(url)) {
            qDebug().noquote() << QStringLiteral("Erro ao abrir WhatsApp (utils): ") +
                                      QStringLiteral("o sistema não abriu o endereço");
            snack(context,
                  QStringLiteral(
                      "Não foi possível abrir o WhatsApp. Texto copiado para a área de transferência."));
        }
    } catch (const OwnerGone&) {
        co_return;  // the screen that asked went with its question: there is nobody to tell
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        printWithTrace(QStringLiteral("Erro ao preparar texto de compartilhamento (utils): "), failure);
        snack(context, QStringLiteral("Falha ao preparar o texto para compartilhamento."));
    }
}

}  // namespace coupon_sharing_detail

ReceiptShareUi* ReceiptShareUi::instance() {
    return coupon_sharing_detail::current();
}

void ReceiptShareUi::setInstance(ReceiptShareUi* ui) {
    coupon_sharing_detail::current() = ui;
}

// An item "Milho" with labels "2", "5,00" and "10,00" becomes "*Milho*", "2 x 5,00", "10,00" and
// an empty line; the asterisks make WhatsApp show the name in bold. In a restricted purchase the
// second line is just "2" and the third is left out.
QString buildCouponWhatsAppText(const CouponData& data) {
    QString out;
    auto line = [&out](const QString& text) { out += text + QLatin1Char('\n'); };
    line(QString::fromUtf8("\U0001F9FE Pedido: ") + data.orderNumber);
    if (const std::optional<QString> operation = coupon_pdf::operationLabelFor(data.transactionLabel))
        line(QString::fromUtf8("\U0001F501 Operação: ") + *operation);
    line(QString::fromUtf8("\u23F0 Data/Hora: ") + fmt::dateTime(data.timestamp.toLocalTime()));
    const QString client = data.counterpartyName.value_or(QString()).trimmed();
    line(QString::fromUtf8("\U0001F464 Cliente: ") + (client.isEmpty() ? QStringLiteral("-") : client));
    line(QString());
    line(QString::fromUtf8("\U0001F4E6 Itens:"));
    for (const CouponLine& item : data.lines) {
        line(QLatin1Char('*') + item.description + QLatin1Char('*'));
        if (data.restrictedPurchase) {
            line(item.quantityLabel);
        } else {
            line(item.quantityLabel + QStringLiteral(" x ") + item.unitPriceLabel);
            line(item.totalLabel);
        }
        line(QString());
    }
    // The last item already ended with an empty line, so the total stands after two of them.
    if (!data.restrictedPurchase) {
        line(QString());
        line(QString::fromUtf8("\U0001F4B0 Total: ") + fmt::money(data.total));
    }
    return out;
}

QString defaultWhatsAppWebHost() {
    return QStringLiteral("api.whatsapp.com");
}

QString whatsAppWebHost() {
    const QString configured =
        LocalAppConfigStore::cachedString(QString::fromLatin1(kWhatsAppWebHostConfigKey))
            .value_or(QString())
            .trimmed();
    return configured.isEmpty() ? defaultWhatsAppWebHost() : configured.toLower();
}

QUrl whatsAppSendUrl(const QString& message) {
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    // A host that is not one (blanks, a path) leaves the address invalid: it is not opened.
    url.setHost(whatsAppWebHost(), QUrl::StrictMode);
    url.setPath(QStringLiteral("/send"));
    // Encoded as a URI component: only letters, digits and - _ . ! ~ * ' ( ) stay as they are.
    const QByteArray text = QUrl::toPercentEncoding(message, QByteArrayLiteral("!'()*"));
    // StrictMode takes the text as already encoded. A message "a & b" arrives as
    // "text=a%20%26%20b", so its ampersand cannot start a second parameter.
    url.setQuery(QStringLiteral("text=") + QString::fromLatin1(text), QUrl::StrictMode);
    return url;
}

// Each unsafe character becomes its own underscore: order "12/34" gives "Pedido_12_34.pdf". An
// empty order number still gives a usable name, "Pedido_.pdf".
QString couponPdfShareFileName(const CouponData& data) {
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString order = data.orderNumber;
    order.replace(unsafe, QStringLiteral("_"));
    return QStringLiteral("Pedido_") + order + QStringLiteral(".pdf");
}

QCoro::Task<void> shareCouponViaWhatsApp(QObject* context, CouponData data,
                                         QList<CouponWhatsAppAttachment> attachments,
                                         std::optional<QString> forcedChoice) {
    QPointer<QObject> guard(context);
    std::optional<QString> choice = forcedChoice;
    if (!choice) {
        ReceiptShareUi* ui = coupon_sharing_detail::current();
        if (!ui) {
            qDebug().noquote() << QStringLiteral("Erro ao preparar texto de compartilhamento (utils): ") +
                                      QStringLiteral("sem tela para compartilhar");
            co_return;
        }
        choice = co_await ui->askShareFormat(context);
        if (!choice) co_return;
    }
    // Read only after the question: if the context was destroyed while the dialog was open,
    // QPointer gives null here instead of a dangling pointer.
    QObject* anchor = guard.data();
    if (*choice == QLatin1String("pdf")) {
        co_await coupon_sharing_detail::sharePdf(anchor, std::move(data));
    } else {
        co_await coupon_sharing_detail::shareText(anchor, std::move(data), std::move(attachments));
    }
}

}  // namespace vk
