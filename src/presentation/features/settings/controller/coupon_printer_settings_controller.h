#pragma once

#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "core/state/state_controller.h"
#include "presentation/features/settings/state/coupon_printer_settings_state.h"

#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QObject;

namespace vk {

// "Cupom e Impressora": the receipt and printer settings of this computer (format, templates,
// printers, layout per format, switches, term text) and the company's receipt header, logo and
// footer message. Every control writes through at once; a write the store refuses says so
// instead of reporting success. Writes the company keeps on the server (logo, footer message
// online) need the company right; the local settings stay open to whoever opens the page.
class CouponPrinterSettingsController : public StateController<CouponPrinterSettingsState> {
    Q_OBJECT
  public:
    using CurrentUser = std::function<AccessControl::Account()>;

    explicit CouponPrinterSettingsController(CurrentUser currentUser, QObject* parent = nullptr);

    // Reads every setting in the page's order, then lists the printers, then shows everything
    // at once (textsLoaded gives the four text fields).
    OwnedTask<void> loadPreferences();
    OwnedTask<void> loadPrinters(bool updateState = true);

    OwnedTask<void> updateFormat(CouponFormat format);
    OwnedTask<void> updateTemplate(CouponFormat format, CouponTemplateVariant variant);
    OwnedTask<void> updatePrinter(std::optional<QString> printerId);
    // host and port as typed; portStored tells what the port field is to show.
    OwnedTask<void> saveEscPosConfig(QString host, QString port);
    OwnedTask<void> updateItemDisplayMode(CouponItemDisplayMode mode);
    OwnedTask<void> toggleShowQr(bool on);
    QCoro::Task<void> togglePixQrIncludeAmount(bool on);
    QCoro::Task<void> togglePixQrIncludeOrderTxid(bool on);
    QCoro::Task<void> toggleEscPosPixAfterFooterCut(bool on);
    QCoro::Task<void> togglePrintTermoResponsabilidade(bool on);
    QCoro::Task<void> toggleEscPosCutBeforeTermo(bool on);
    QCoro::Task<void> toggleShowTaraImpurezaPurchase(bool on);
    QCoro::Task<void> toggleShowTaraImpurezaSale(bool on);
    QCoro::Task<void> toggleShowSaldoDevedorAposAbatimento(bool on);
    OwnedTask<void> toggleRestrictedPrintEssentials(bool on);
    OwnedTask<void> togglePrintAuthQrOnly(bool on);
    OwnedTask<void> saveTermoResponsabilidadeTexto(QString typed);
    // Kept on this computer, then sent to the server when the user has the right.
    OwnedTask<void> saveCustomFooterMessage(QString text);

    // ---- "Cabeçalho do cupom"
    OwnedTask<void> toggleHeaderField(CompanyHeaderField field, bool ticked);
    // Shown at once, then stored.
    OwnedTask<void> setCompanyStyle(CouponCompanyStyle style);
    // Shown only (a slider being dragged); persistCompanyStyle stores it at the drag's end.
    void showCompanyStyle(const CouponCompanyStyle& style);
    OwnedTask<void> persistCompanyStyle();
    // "Selecionar imagem": one image through the file picker, fitted into the logo box and sent.
    OwnedTask<void> pickLogo(QObject* pickerContext);
    // "Usar logo padrão".
    OwnedTask<void> removeLogo();
    OwnedTask<void> refreshLogoPreview();

    // The sample receipt of "Pré-visualizar cupom de exemplo" with the footer field's text.
    CouponData buildSampleCoupon(const QString& footerText) const;
    // A purchase receipt carrying only the company header as the screen's state gives it (the
    // name, the header lines, the style, the logo when the style shows it), as the receipt
    // renderers take it: what the header preview draws.
    CouponData headerReceipt() const;
    // Everything the sample preview needs before it opens: the quantity decimals, the receipt,
    // and the template on screen stored for the current format.
    OwnedTask<CouponData> prepareSamplePreview(QString footerText);

    // The header lines of the card: the name line and the detail lines (upper case when the
    // style says so).
    static QString headerNameLine(const QStringList& lines, const CompanyProfile& profile);
    static QStringList headerDetailLines(const QStringList& lines, const CouponCompanyStyle& style);
    // The built-in term text ("Restaurar padrao").
    static QString defaultTermText();

    // The ready-made footers: the dialog's check (empty when valid) and the text it gives.
    static QString plainFooterError(const QString& typed);
    static QString instagramFooterError(const QString& typed);
    static QString googleMapsFooterError(const QString& typed);
    static QString instagramFooterMessage(const QString& typed);
    static QString googleMapsFooterMessage(const QString& typed);

    // Logo files bigger than this are refused before they are read whole.
    static constexpr qint64 kMaxLogoFileBytes = 10 * 1024 * 1024;

  Q_SIGNALS:
    // After a load: what the four text fields are to show.
    void textsLoaded(const QString& host, const QString& port, const QString& term, const QString& footer);
    // After "Salvar impressora termica": the port that was stored.
    void portStored(const QString& port);
    void message(const QString& text);

  private:
    bool canEditCompany() const;
    OwnedTask<void> storeSwitch(bool CouponPrinterSettingsState::*member, bool on,
                                std::function<QCoro::Task<bool>(bool)> setter);
    OwnedTask<void> storeLayout(CouponLayoutSettings layout);
    void sayIfRefused(bool stored);

    CurrentUser m_currentUser;
};

}  // namespace vk
