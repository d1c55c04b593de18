#include "presentation/features/materials/controller/price_table_sharing.h"
#include "core/async/owned_task.h"

#include "core/async/spawn.h"
#include "platform/print_service.h"
#include "platform/url_launcher.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "services/cupom/cupom_service.h"
#include "utils/company_preferences.h"
#include "utils/coupon_preferences.h"
#include "utils/coupon_sharing.h"
#include "utils/user_facing_error.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QPointer>

#include <exception>

namespace vk {

namespace price_table_sharing_detail {

const QString kShareFailed = QStringLiteral("Nao foi possivel compartilhar a tabela no momento.");
const QString kPrintFailed = QStringLiteral("Nao foi possivel imprimir a tabela no momento.");

void log(const QString& what, std::exception_ptr error) {
    qDebug().noquote() << QStringLiteral("MaterialsScreen: ") + what + describeError(error);
}

}  // namespace price_table_sharing_detail

PriceTableSharing::PriceTableSharing(MaterialsController& screen, PriceTableSharePrompts& prompts,
                                     QObject* parent)
    : QObject(parent), m_screen(screen), m_prompts(prompts) {}

QList<price_table_documents::Row> PriceTableSharing::listedRows() const {
    const MaterialsScreenState& s = m_screen.state();
    const QList<MaterialItem>& materials = s.visibleMaterials.isEmpty() ? s.allMaterials : s.visibleMaterials;
    QList<price_table_documents::Row> rows;
    rows.reserve(materials.size());
    for (const MaterialItem& m : materials) rows.append({m.name, m_screen.purchasePriceFor(m)});
    return rows;
}

QString PriceTableSharing::buildPriceTableShareText(const QDateTime& now) const {
    return price_table_documents::shareText(m_screen.priceTableTitle(now.date()), listedRows());
}

OwnedTask<CouponData> PriceTableSharing::buildPriceTableCouponData(QDateTime now) const {
    const QList<price_table_documents::Row> rows = listedRows();
    (void)co_await CompanyPreferences::getProfile();
    (void)co_await CompanyPreferences::getHeaderFields();
    const CouponCompanyStyle style = co_await CompanyPreferences::getCouponStyle();
    co_return price_table_documents::couponData(rows, CompanyPreferences::buildHeaderLines(), style, now);
}

QByteArray PriceTableSharing::buildPriceTablePdf(const QDateTime& now) const {
    return price_table_documents::pdf(m_screen.priceTableTitle(now.date()), listedRows());
}

OwnedTask<void> PriceTableSharing::openPriceTableCouponActions() {
    namespace d = price_table_sharing_detail;
    if (m_screen.state().allMaterials.isEmpty()) {
        m_prompts.showMessage(QStringLiteral("Nenhum material disponível para gerar cupom."));
        co_return;
    }
    PriceTableSharePrompts& prompts = m_prompts;
    const std::optional<QString> choice = co_await prompts.askShareChoice();
    if (!choice) co_return;
    if (*choice == QLatin1String("print")) {
        CouponFormat format = CouponFormat::a4;
        try {
            format = co_await CouponPreferences::getDefaultPrintFormat();
        } catch (...) {
            d::log(QStringLiteral("formato de impressão ilegível: "), std::current_exception());
        }
        co_await printPriceTableCoupon(format);
        co_return;
    }
    if (*choice == QLatin1String("pdf")) {
        const QString failure = co_await sharePdf();
        if (!failure.isEmpty()) m_prompts.showMessage(failure);
        co_return;
    }
    const QString text = buildPriceTableShareText();
    co_await offerShareOrCopyText(text);
}

OwnedTask<QString> PriceTableSharing::sharePdf() {
    namespace d = price_table_sharing_detail;
    try {
        const QDateTime now = QDateTime::currentDateTime();
        const QByteArray bytes = buildPriceTablePdf(now);
        const QString name = price_table_documents::pdfFileName(now.date());
        PrintService& service = PrintService::instance();
        // A cancelled save-as is no failure.
        (void)co_await service.sharePdf(bytes, name);
        co_return QString();
    } catch (...) {
        d::log(QStringLiteral("falha ao compartilhar tabela: "), std::current_exception());
        co_return userFacingError(std::current_exception(), d::kShareFailed);
    }
}

void PriceTableSharing::copyToClipboard(const QString& text) {
    if (ReceiptShareUi* ui = ReceiptShareUi::instance())
        ui->setClipboardText(text);
    else if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

OwnedTask<void> PriceTableSharing::offerShareOrCopyText(QString text) {
    PriceTableSharePrompts& prompts = m_prompts;
    const std::optional<QString> action = co_await prompts.askTextAction();
    if (!action) co_return;
    if (*action == QLatin1String("copy")) {
        copyToClipboard(text);
        m_prompts.showMessage(QStringLiteral("Texto copiado para a área de transferência."));
    } else if (*action == QLatin1String("share")) {
        co_await shareTextToWhatsApp(text);
    }
}

OwnedTask<void> PriceTableSharing::shareTextToWhatsApp(QString text) {
    // The text stays on the clipboard even when no browser opens.
    copyToClipboard(text);
    (void)UrlLauncher::instance().openUrl(whatsAppSendUrl(text));
    co_return;
}

OwnedTask<void> PriceTableSharing::printPriceTableCoupon(CouponFormat format) {
    namespace d = price_table_sharing_detail;
    try {
        CupomRequest request;
        request.data = co_await buildPriceTableCouponData();
        request.orderNumber = request.data->orderNumber;
        request.format = format;
        const CupomService service;
        co_await service.imprimir(request);
        m_prompts.showMessage(QStringLiteral("Tabela enviada para impressão."));
    } catch (...) {
        d::log(QStringLiteral("falha ao imprimir tabela: "), std::current_exception());
        m_prompts.showMessage(d::kPrintFailed);
    }
}

}  // namespace vk
