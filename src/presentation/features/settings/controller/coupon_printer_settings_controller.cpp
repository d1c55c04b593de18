/*
 * Drives the receipt printer settings page: it seeds the state from cached preferences, replaces
 * it with a full load, and then writes each change to the preference stores as it is made. Some
 * changes appear in the state before the write and others only once the store has accepted them,
 * so the order inside each method matters. Free texts travel by signal, not in the state. Logo
 * work shares one busy flag and moves file reading and image fitting to worker threads. The sample
 * receipts are built from the current state, so they reflect choices made on the page.
 */
#include "presentation/features/settings/controller/coupon_printer_settings_controller.h"
#include "core/async/owned_task.h"

#include "core/time/clock.h"
#include "platform/file_picker.h"
#include "presentation/features/settings/utils/coupon_printer_settings_rules.h"
#include "utils/coupon_footer_templates.h"
#include "utils/coupon_preferences.h"
#include "utils/sales_mobile_special_preferences.h"
#include "utils/termo_responsabilidade_sucata.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QtConcurrent/QtConcurrent>

#include <exception>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace coupon_printer_settings_detail {

const QString& refusedText() {
    // Built on the first call and kept for the life of the program, which is why a reference can
    // be returned.
    static const QString text = QStringLiteral("Não foi possível salvar a configuração.");
    return text;
}

const QString& noRightText() {
    static const QString text =
        QStringLiteral("Apenas usuários Master/Admin podem alterar os dados da empresa.");
    return text;
}

// The picked file's content, read off the UI thread; none when it cannot be read or is larger
// than the logo limit (tooLarge then says which).
struct LogoFile {
    QByteArray bytes;
    bool tooLarge = false;
};

// [[worker]] runs on QtConcurrent::run (pickLogo)
LogoFile readLogoFile(const QString& path) {
    LogoFile out;
    QFile file(path);
    // Turns down a large file before a byte is read. A missing file reports size 0, passes this
    // test, fails to open and comes back with empty bytes and tooLarge false.
    if (QFileInfo(path).size() > CouponPrinterSettingsController::kMaxLogoFileBytes) {
        out.tooLarge = true;
        return out;
    }
    // Asks for one byte more than the limit, so a file that grew after the size check is still
    // noticed: with a limit of 10, reading 11 bytes proves the excess, while reading 10 would look
    // like a file that just fits.
    if (file.open(QIODevice::ReadOnly))
        out.bytes = file.read(CouponPrinterSettingsController::kMaxLogoFileBytes + 1);
    if (out.bytes.size() > CouponPrinterSettingsController::kMaxLogoFileBytes) {
        // Dropped so that the caller cannot mistake a truncated image for a whole one.
        out.bytes.clear();
        out.tooLarge = true;
    }
    return out;
}

}  // namespace coupon_printer_settings_detail

CouponPrinterSettingsController::CouponPrinterSettingsController(CurrentUser currentUser, QObject* parent)
    : StateController<CouponPrinterSettingsState>(CouponPrinterSettingsState{}, parent),
      m_currentUser(std::move(currentUser)) {
    // What the stores already hold, until the load replaces it.
    update([this](CouponPrinterSettingsState& s) {
        // Only cached getters are used, since a constructor cannot await. The layouts are not
        // seeded here; loadPreferences() brings them in.
        s.format = CouponPreferences::cachedFormat();
        s.selectedPrinter = CouponPreferences::cachedPrinterId();
        for (CouponFormat f : {CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58})
            s.templates.insert(f, CouponPreferences::cachedTemplateFor(f));
        s.headerFields = CompanyPreferences::cachedHeaderFields();
        s.profile = CompanyPreferences::cachedProfile();
        s.style = CompanyPreferences::cachedStyle();
        s.canEditCompany = canEditCompany();
    });
}

bool CouponPrinterSettingsController::canEditCompany() const {
    // Evaluated afresh on each call, with an empty callback treated as no account, so the methods
    // that write company data ask again instead of relying on the flag in the state.
    return AccessControl::canEditCompanyProfile(m_currentUser ? m_currentUser() : std::nullopt);
}

void CouponPrinterSettingsController::sayIfRefused(bool stored) {
    if (!stored) Q_EMIT message(coupon_printer_settings_detail::refusedText());
}

OwnedTask<void> CouponPrinterSettingsController::loadPreferences() {
    update([](CouponPrinterSettingsState& s) { s.loading = true; });
    // The load fills a private copy across many suspensions and publishes it once at the end, so
    // the page does not see a half-loaded mix. The copy is taken after loading was raised, hence
    // the explicit reset further down.
    CouponPrinterSettingsState next = state();
    next.format = co_await CouponPreferences::getDefaultPrintFormat();
    next.selectedPrinter = co_await CouponPreferences::getDefaultPrinterId();
    for (CouponFormat f : {CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58}) {
        const CouponTemplateVariant variant = co_await CouponPreferences::getTemplateForFormat(f);
        next.templates.insert(f, variant);
    }
    for (CouponFormat f : {CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58}) {
        const CouponLayoutSettings layout = co_await CouponPreferences::getLayoutSettings(f);
        next.layouts.insert(f, layout);
    }
    next.profile = co_await CompanyPreferences::getProfile();
    next.headerFields = co_await CompanyPreferences::getHeaderFields();
    next.style = co_await CompanyPreferences::getCouponStyle();
    next.logoPreview = co_await CompanyPreferences::getLogoBytes();
    const QString host = co_await CouponPreferences::getEscPosHost();
    const int port = co_await CouponPreferences::getEscPosPort();
    next.pixIncludeAmount = co_await CouponPreferences::getPixQrIncludeAmount();
    next.pixIncludeOrderTxid = co_await CouponPreferences::getPixQrIncludeOrderTxid();
    next.pixAfterFooterCut = co_await CouponPreferences::getEscPosPixAfterFooterCut();
    next.printTermo = co_await CouponPreferences::getPrintTermoResponsabilidade();
    next.cutBeforeTermo = co_await CouponPreferences::getEscPosCutBeforeTermo();
    const QString term = co_await CouponPreferences::getTermoResponsabilidadeTexto();
    next.taraOnPurchase = co_await CouponPreferences::getShowTaraImpurezaOnPurchase();
    next.taraOnSale = co_await CouponPreferences::getShowTaraImpurezaOnSale();
    next.saldoDevedorAposAbatimento = co_await CouponPreferences::getShowSaldoDevedorAposAbatimento();
    next.restrictedEssentials = co_await CouponPreferences::getRestrictedPrintEssentials();
    next.authQrOnly = co_await CouponPreferences::getPrintAuthQrOnly();
    const QString footer = co_await CouponPreferences::getCustomFooterMessage();
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    // Called with false because this load already has its own loading flag; the printers go
    // straight into the live state, not into next.
    co_await loadPrinters(false);
    // These fields may have changed in the live state since next was copied, so they are read
    // again. Without this, setState() would bring back the old printer list, and a logo pick begun
    // during the load would lose its busy flag.
    next.printers = state().printers;
    next.printersLoading = state().printersLoading;
    next.logoBusy = state().logoBusy;
    next.logoChoosing = state().logoChoosing;
    next.canEditCompany = canEditCompany();
    next.loading = false;
    // A blank stored term is shown as the default text. The substitution is for display only;
    // nothing is written back here.
    const QString termShown = term.trimmed().isEmpty() ? defaultTermText() : term;
    // The port goes out as text, like the other edit fields, and the signal precedes setState(),
    // so the texts are delivered while the state still says loading.
    Q_EMIT textsLoaded(host, QString::number(port), termShown, footer);
    setState(std::move(next));
}

// With updateState false the caller looks after the progress flag; the list itself is stored in
// the state either way.
OwnedTask<void> CouponPrinterSettingsController::loadPrinters(bool updateState) {
    if (updateState) update([](CouponPrinterSettingsState& s) { s.printersLoading = true; });
    try {
        const QList<PrinterInfo> listed = co_await PrintService::instance().printers();
        // Replaced only after the listing has succeeded, so a failure leaves the previous printers
        // in place and adds a message.
        update([&listed](CouponPrinterSettingsState& s) { s.printers = listed; });
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("CouponSettings: erro ao listar impressoras: ") +
                                  QString::fromUtf8(e.what());
        Q_EMIT message(QStringLiteral("Não foi possível listar impressoras disponíveis."));
    } catch (...) {
        // Exceptions outside std::exception are caught too, so the flag below is lowered whatever
        // the listing throws.
        qDebug().noquote() << QStringLiteral("CouponSettings: erro ao listar impressoras: erro desconhecido");
        Q_EMIT message(QStringLiteral("Não foi possível listar impressoras disponíveis."));
    }
    if (updateState) update([](CouponPrinterSettingsState& s) { s.printersLoading = false; });
}

OwnedTask<void> CouponPrinterSettingsController::updateFormat(CouponFormat format) {
    // The choice shows at once and the write follows. A refusal is reported by message only; the
    // state is not turned back. updateTemplate(), updatePrinter() and storeSwitch() follow the
    // same order.
    update([format](CouponPrinterSettingsState& s) { s.format = format; });
    const bool stored = co_await CouponPreferences::setDefaultPrintFormat(format);
    sayIfRefused(stored);
}

OwnedTask<void> CouponPrinterSettingsController::updateTemplate(CouponFormat format,
                                                                CouponTemplateVariant variant) {
    update([format, variant](CouponPrinterSettingsState& s) { s.templates.insert(format, variant); });
    const bool stored = co_await CouponPreferences::setTemplateForFormat(format, variant);
    sayIfRefused(stored);
}

OwnedTask<void> CouponPrinterSettingsController::updatePrinter(std::optional<QString> printerId) {
    // An empty printerId is passed on as it is, to the state and to the store alike.
    update([&printerId](CouponPrinterSettingsState& s) { s.selectedPrinter = printerId; });
    const bool stored = co_await CouponPreferences::setDefaultPrinterId(printerId);
    sayIfRefused(stored);
}

OwnedTask<void> CouponPrinterSettingsController::saveEscPosConfig(QString host, QString port) {
    const QString trimmedHost = host.trimmed();
    const int normalized = coupon_settings::normalizeEscPosPort(port);
    const bool stored = co_await CouponPreferences::setEscPosConfig(trimmedHost, normalized);
    // Returns the number that was handed to the store, which can differ from what was typed, so
    // that the page can show the normalised port.
    Q_EMIT portStored(QString::number(normalized));
    Q_EMIT message(stored ? QStringLiteral("Configuracao da impressora termica salva.")
                          : coupon_printer_settings_detail::refusedText());
}

OwnedTask<void> CouponPrinterSettingsController::storeLayout(CouponLayoutSettings layout) {
    // Read once before suspending: if the user switches format during the write, the layout still
    // lands under the format it was stored for.
    const CouponFormat format = state().format;
    const bool stored = co_await CouponPreferences::setLayoutSettings(format, layout);
    // Store first: the control follows only a write that went through.
    if (!stored) {
        sayIfRefused(false);
        co_return;
    }
    update([format, &layout](CouponPrinterSettingsState& s) { s.layouts.insert(format, layout); });
}

OwnedTask<void> CouponPrinterSettingsController::updateItemDisplayMode(CouponItemDisplayMode mode) {
    std::optional<CouponLayoutSettings> layout = state().currentLayout();
    // The state may hold no layout for this format yet, for instance before the first load has
    // finished; the change is then applied to the stored one.
    if (!layout) {
        const CouponFormat format = state().format;
        layout = co_await CouponPreferences::getLayoutSettings(format);
    }
    // The empty first argument leaves the auth display alone, so only the item mode changes.
    const CouponLayoutSettings changed = layout->copyWith(std::nullopt, mode);
    co_await storeLayout(changed);
}

OwnedTask<void> CouponPrinterSettingsController::toggleShowQr(bool on) {
    std::optional<CouponLayoutSettings> layout = state().currentLayout();
    if (!layout) {
        const CouponFormat format = state().format;
        layout = co_await CouponPreferences::getLayoutSettings(format);
    }
    const CouponLayoutSettings changed =
        layout->copyWith(coupon_settings::authDisplayForQrSwitch(on, layout->authDisplay));
    co_await storeLayout(changed);
}

// Common path of the simple on/off preferences: member says which flag of the state to set and
// setter which preference to write. togglePixQrIncludeAmount(true), for example, sets
// pixIncludeAmount to true and then awaits setPixQrIncludeAmount(true). The two must belong
// together, as nothing here can tell a mismatched pair.
OwnedTask<void> CouponPrinterSettingsController::storeSwitch(bool CouponPrinterSettingsState::*member,
                                                             bool on,
                                                             std::function<QCoro::Task<bool>(bool)> setter) {
    update([member, on](CouponPrinterSettingsState& s) { s.*member = on; });
    const bool stored = co_await setter(on);
    sayIfRefused(stored);
}

QCoro::Task<void> CouponPrinterSettingsController::togglePixQrIncludeAmount(bool on) {
    // Not a coroutine itself: it hands back the task of storeSwitch(). The toggles that follow
    // work the same way and differ only in the flag and setter they pair.
    return storeSwitch(&CouponPrinterSettingsState::pixIncludeAmount, on,
                       &CouponPreferences::setPixQrIncludeAmount);
}
QCoro::Task<void> CouponPrinterSettingsController::togglePixQrIncludeOrderTxid(bool on) {
    return storeSwitch(&CouponPrinterSettingsState::pixIncludeOrderTxid, on,
                       &CouponPreferences::setPixQrIncludeOrderTxid);
}
QCoro::Task<void> CouponPrinterSettingsController::toggleEscPosPixAfterFooterCut(bool on) {
    return storeSwitch(&CouponPrinterSettingsState::pixAfterFooterCut, on,
                       &CouponPreferences::setEscPosPixAfterFooterCut);
}
QCoro::Task<void> CouponPrinterSettingsController::togglePrintTermoResponsabilidade(bool on) {
    return storeSwitch(&CouponPrinterSettingsState::printTermo, on,
                       &CouponPreferences::setPrintTermoResponsabilidade);
}
QCoro::Task<void> CouponPrinterSettingsController::toggleEscPosCutBeforeTermo(bool on) {
    return storeSwitch(&CouponPrinterSettingsState::cutBeforeTermo, on,
                       &CouponPreferences::setEscPosCutBeforeTermo);
}
QCoro::Task<void> CouponPrinterSettingsController::toggleShowTaraImpurezaPurchase(bool on) {
    return storeSwitch(&CouponPrinterSettingsState::taraOnPurchase, on,
                       &CouponPreferences::setShowTaraImpurezaOnPurchase);
}
QCoro::Task<void> CouponPrinterSettingsController::toggleShowTaraImpurezaSale(bool on) {
    return storeSwitch(&CouponPrinterSettingsState::taraOnSale, on,
                       &CouponPreferences::setShowTaraImpurezaOnSale);
}
QCoro::Task<void> CouponPrinterSettingsController::toggleShowSaldoDevedorAposAbatimento(bool on) {
    return storeSwitch(&CouponPrinterSettingsState::saldoDevedorAposAbatimento, on,
                       &CouponPreferences::setShowSaldoDevedorAposAbatimento);
}

OwnedTask<void> CouponPrinterSettingsController::toggleRestrictedPrintEssentials(bool on) {
    // Unlike storeSwitch(), the write comes first and the state follows only when it is accepted,
    // so after a refusal the state still shows the value in force. togglePrintAuthQrOnly() does
    // the same.
    const bool stored = co_await CouponPreferences::setRestrictedPrintEssentials(on);
    if (!stored) {
        sayIfRefused(false);
        co_return;
    }
    update([on](CouponPrinterSettingsState& s) { s.restrictedEssentials = on; });
}

OwnedTask<void> CouponPrinterSettingsController::togglePrintAuthQrOnly(bool on) {
    const bool stored = co_await CouponPreferences::setPrintAuthQrOnly(on);
    if (!stored) {
        sayIfRefused(false);
        co_return;
    }
    update([on](CouponPrinterSettingsState& s) { s.authQrOnly = on; });
}

OwnedTask<void> CouponPrinterSettingsController::saveTermoResponsabilidadeTexto(QString typed) {
    // The rule receives the default text next to the typed one and decides what is kept; the store
    // gets its answer, not the raw input.
    const QString text = coupon_settings::termoTextToStore(typed, defaultTermText());
    const bool stored = co_await CouponPreferences::setTermoResponsabilidadeTexto(text);
    Q_EMIT message(stored ? QStringLiteral("Texto do termo de responsabilidade salvo.")
                          : coupon_printer_settings_detail::refusedText());
}

OwnedTask<void> CouponPrinterSettingsController::saveCustomFooterMessage(QString text) {
    // The local write comes first and decides whether anything else happens. After it there are
    // three endings: no right to edit the company, so the text stays on this device; sent online
    // as well; or the sending failed and the local copy remains.
    const bool local = co_await CouponPreferences::setCustomFooterMessage(text);
    if (!local) {
        Q_EMIT message(coupon_printer_settings_detail::refusedText());
        co_return;
    }
    // Asked at the write itself: the page may have been opened before a logout.
    if (!canEditCompany()) {
        Q_EMIT message(QStringLiteral("Mensagem salva neste aparelho. ") +
                       coupon_printer_settings_detail::noRightText());
        co_return;
    }
    const bool online = co_await CompanyPreferences::putCouponFooterMessage(text);
    Q_EMIT message(online ? QStringLiteral("Mensagem do cupom salva (neste aparelho e online).")
                          : QStringLiteral("Mensagem salva neste aparelho. Nao foi possivel enviar online."));
}

// ---- "Cabeçalho do cupom"

OwnedTask<void> CouponPrinterSettingsController::toggleHeaderField(CompanyHeaderField field, bool ticked) {
    CompanyHeaderFields fields = state().headerFields;
    // Removing before appending keeps a field from appearing twice when it is ticked again. The
    // list keeps ticking order: with [A, B], ticking A gives [B, A], and unticking A gives [B].
    fields.removeAll(field);
    if (ticked) fields.append(field);
    update([&fields](CouponPrinterSettingsState& s) { s.headerFields = fields; });
    co_await CompanyPreferences::saveHeaderFields(fields);
}

OwnedTask<void> CouponPrinterSettingsController::setCompanyStyle(CouponCompanyStyle style) {
    // Shows the style before saving it, so the page does not wait for the write.
    showCompanyStyle(style);
    co_await CompanyPreferences::saveCouponStyle(style);
}

// Changes the state and writes nothing. Together with persistCompanyStyle() it lets a caller show
// several intermediate styles and save only the last.
void CouponPrinterSettingsController::showCompanyStyle(const CouponCompanyStyle& style) {
    update([&style](CouponPrinterSettingsState& s) { s.style = style; });
}

OwnedTask<void> CouponPrinterSettingsController::persistCompanyStyle() {
    // A copy held by the coroutine, so a style change made while the write is pending does not
    // alter what is being saved.
    const CouponCompanyStyle style = state().style;
    co_await CompanyPreferences::saveCouponStyle(style);
}

OwnedTask<void> CouponPrinterSettingsController::pickLogo(QObject* pickerContext) {
    namespace d = coupon_printer_settings_detail;
    // The same flag guards removeLogo(), so picking and removing cannot overlap.
    if (state().logoBusy) co_return;
    if (!canEditCompany()) {
        Q_EMIT message(d::noRightText());
        co_return;
    }
    // Becomes null if the object is destroyed, so the picker is handed a null pointer and not a
    // dangling one.
    const QPointer<QObject> context(pickerContext);
    update([](CouponPrinterSettingsState& s) {
        s.logoBusy = true;
        // logoChoosing covers only the time in the picker, while logoBusy lasts until the image
        // has been handled.
        s.logoChoosing = true;
    });
    try {
        FilePicker* picker = FilePicker::instance();
        std::optional<PickedFile> picked;
        // Without a picker nothing is picked, and the method runs down to the flag reset like a
        // cancelled choice.
        if (picker) {
            const QString title = QStringLiteral("Selecionar imagem");
            const QStringList extensions{QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("bmp"), QStringLiteral("webp")};
            picked = co_await picker->pickOne(context.data(), title, extensions);
        }
        update([](CouponPrinterSettingsState& s) { s.logoChoosing = false; });
        if (picked) {
            QByteArray bytes = picked->bytes;
            // Content delivered by the picker itself is measured here. Only when it brought no
            // bytes but a path is the file read, and readLogoFile() then applies the same limit.
            bool tooLarge = bytes.size() > kMaxLogoFileBytes;
            if (bytes.isEmpty() && !picked->path.isEmpty()) {
                const QString path = picked->path;
                // The path is captured by value because the lambda runs on another thread;
                // awaiting the future keeps the UI thread free meanwhile.
                QFuture<d::LogoFile> reading = QtConcurrent::run([path] { return d::readLogoFile(path); });
                const d::LogoFile read = co_await reading;
                bytes = read.bytes;
                tooLarge = read.tooLarge;
            }
            // Tested before emptiness, because an oversized file also comes back with empty bytes
            // and would otherwise get the general loading error.
            if (tooLarge) {
                Q_EMIT message(QStringLiteral("A imagem selecionada é grande demais (máximo de 10 MB)."));
            } else if (bytes.isEmpty()) {
                Q_EMIT message(QStringLiteral("Não foi possível carregar a imagem selecionada."));
            } else {
                // Fitting the image is also done on a worker. What is saved and previewed is the
                // fitted result, not the picked original.
                QFuture<QByteArray> fitting =
                    QtConcurrent::run([bytes] { return coupon_settings::normalizeLogoForEscPosBox(bytes); });
                const QByteArray normalized = co_await fitting;
                const bool sent = co_await CompanyPreferences::saveCouponLogoBytes(normalized);
                if (!sent) {
                    Q_EMIT message(QStringLiteral("Nao foi possivel salvar a logo online."));
                } else {
                    // The preview changes only once the save has succeeded, so a failed upload
                    // leaves the earlier logo on show.
                    update([&normalized](CouponPrinterSettingsState& s) { s.logoPreview = normalized; });
                    CouponCompanyStyleChanges changes;
                    changes.showLogo = true;
                    changes.clearLogoPath = true;
                    // Built from the style as it is now, after the awaits, so style changes made
                    // during the upload are kept. Only the logo settings differ: the logo is
                    // switched on and the logo path cleared.
                    const CouponCompanyStyle style = state().style.copyWith(changes);
                    co_await setCompanyStyle(style);
                }
            }
        }
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("CouponSettings: erro ao selecionar logo: ") +
                                  QString::fromUtf8(e.what());
        Q_EMIT message(QStringLiteral("Erro ao carregar a logo."));
    }
    // Common end for a cancelled choice, a rejected image, a failed save and a caught error. Both
    // flags are lowered here because an exception from the picker skips the earlier reset of
    // logoChoosing.
    update([](CouponPrinterSettingsState& s) {
        s.logoBusy = false;
        s.logoChoosing = false;
    });
}

OwnedTask<void> CouponPrinterSettingsController::removeLogo() {
    if (state().logoBusy) co_return;
    if (!canEditCompany()) {
        Q_EMIT message(coupon_printer_settings_detail::noRightText());
        co_return;
    }
    update([](CouponPrinterSettingsState& s) { s.logoBusy = true; });
    try {
        const bool cleared = co_await CompanyPreferences::clearCustomLogo();
        // A refusal is reported but does not end the method: the style is still reset and the
        // preview read again.
        if (!cleared) Q_EMIT message(QStringLiteral("Não foi possível remover a logo personalizada."));
        CouponCompanyStyleChanges changes;
        changes.showLogo = true;
        changes.clearLogoPath = true;
        const CouponCompanyStyle style = state().style.copyWith(changes);
        co_await setCompanyStyle(style);
        // The preview is read back from the store, not simply emptied, so it shows whichever logo
        // is in force after the removal.
        co_await refreshLogoPreview();
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("CouponSettings: erro ao remover logo: ") +
                                  QString::fromUtf8(e.what());
    }
    update([](CouponPrinterSettingsState& s) { s.logoBusy = false; });
}

OwnedTask<void> CouponPrinterSettingsController::refreshLogoPreview() {
    const std::optional<QByteArray> bytes = co_await CompanyPreferences::getLogoBytes(true);
    update([&bytes](CouponPrinterSettingsState& s) { s.logoPreview = bytes; });
}

// ---- Sample receipt

CouponData CouponPrinterSettingsController::buildSampleCoupon(const QString& footerText) const {
    // Cannot await, as it is a plain function, so the quantity decimals are taken as the
    // preferences hold them now. loadPreferences() and prepareSamplePreview() make sure that those
    // are loaded.
    const CouponPrinterSettingsState& s = state();
    coupon_settings::SampleCouponInputs in;
    in.profile = s.profile;
    in.headerFields = s.headerFields;
    in.style = s.style;
    in.logoBytes = s.logoPreview;
    in.footerText = footerText;
    in.itemDisplayMode = s.itemDisplayMode();
    in.showTaraOnPurchase = s.taraOnPurchase;
    in.pixIncludeAmount = s.pixIncludeAmount;
    in.pixIncludeOrderTxid = s.pixIncludeOrderTxid;
    in.quantityDecimals = SalesMobileSpecialPreferences::quantityDecimalPlaces();
    in.now = Clock::instance().now();
    return coupon_settings::buildSampleCoupon(in);
}

// Builds the whole sample and copies over only its heading, so the header preview follows the same
// rules as the full receipt but carries no footer or other sample content.
CouponData CouponPrinterSettingsController::headerReceipt() const {
    const CouponData sample = buildSampleCoupon(QString());
    CouponData data;
    data.transactionLabel = sample.transactionLabel;
    data.companyName = sample.companyName;
    data.headerLines = sample.headerLines;
    data.companyStyle = sample.companyStyle;
    data.logoPath = sample.logoPath;
    // The logo bytes are added only while the style shows a logo; otherwise the field keeps its
    // default.
    if (state().style.showLogo) data.logoBytes = state().logoPreview;
    return data;
}

OwnedTask<CouponData> CouponPrinterSettingsController::prepareSamplePreview(QString footerText) {
    // Has to come before the sample is built, because buildSampleCoupon() reads the decimal places
    // synchronously.
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    const CouponData data = buildSampleCoupon(footerText);
    const CouponFormat format = state().format;
    const CouponTemplateVariant variant = state().templateFor(format);
    // The template the state gives for the current format is written to the store before the data
    // is returned, so the two agree by the time the caller gets its preview.
    co_await CouponPreferences::setTemplateForFormat(format, variant);
    co_return data;
}

// ---- Texts

QString CouponPrinterSettingsController::headerNameLine(const QStringList& lines,
                                                        const CompanyProfile& profile) {
    // The first header line wins, then the corporate name, then a fixed text, so a name is
    // available even with no header lines and an empty profile.
    if (!lines.isEmpty()) return lines.first();
    if (!profile.corporateName.isEmpty()) return profile.corporateName;
    return QStringLiteral("Varkendal Desktop");
}

QStringList CouponPrinterSettingsController::headerDetailLines(const QStringList& lines,
                                                               const CouponCompanyStyle& style) {
    // The first line is the name and belongs to headerNameLine(), so a list of none or one has no
    // details. With {"Loja", "Rua A"} the result is {"Rua A"}, or {"RUA A"} when the style asks
    // for upper case.
    if (lines.size() < 2) return {};
    QStringList out = lines.mid(1);
    if (style.detailsUppercase)
        for (QString& line : out) line = line.toUpper();
    return out;
}

QString CouponPrinterSettingsController::defaultTermText() {
    // Passing no custom text asks for the standard wording. Both the load and the save of the term
    // use it, so they agree on what the default is.
    return textoTermoResponsabilidadeEfetivo(std::nullopt);
}

QString CouponPrinterSettingsController::plainFooterError(const QString& typed) {
    // An empty result means the input is acceptable; the other footer checks answer in the same
    // way.
    return typed.trimmed().isEmpty() ? QStringLiteral("Informe a mensagem que deseja exibir no cupom.")
                                     : QString();
}

QString CouponPrinterSettingsController::instagramFooterError(const QString& typed) {
    // Tests the normalised handle, not the raw text, so input with nothing left after normalising
    // is refused as well.
    return CouponFooterTemplates::normalizeInstagramHandle(typed).isEmpty()
               ? QStringLiteral("Informe o usuario da pagina no Instagram.")
               : QString();
}

QString CouponPrinterSettingsController::googleMapsFooterError(const QString& typed) {
    return typed.trimmed().isEmpty() ? QStringLiteral("Informe o nome do estabelecimento no Google Maps.")
                                     : QString();
}

QString CouponPrinterSettingsController::instagramFooterMessage(const QString& typed) {
    // Makes no check of its own; blank input is what instagramFooterError() is there to catch
    // beforehand. The Google Maps pair is split in the same way.
    return CouponFooterTemplates::buildInstagramMessage(typed.trimmed());
}

QString CouponPrinterSettingsController::googleMapsFooterMessage(const QString& typed) {
    return CouponFooterTemplates::buildGoogleMapsMessage(typed.trimmed());
}

}  // namespace vk
