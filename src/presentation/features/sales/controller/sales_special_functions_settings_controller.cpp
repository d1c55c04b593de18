/*
 * Fills the settings state from the preference stores and the print service, and writes each edit
 * back to its store. Loading awaits the stores first, because the values are then read through
 * plain synchronous getters. Most edits change the state first and then spawn the store call,
 * whose completion emits stored(). The two DVR channel edits go the other way: their state changes
 * only once the store call has finished. The printer list and the stored printer id are kept
 * apart, and printerChoiceIndex() joins them when asked.
 */
#include "presentation/features/sales/controller/sales_special_functions_settings_controller.h"

#include "core/async/guarded_spawn.h"
#include "services/dvr/balanca_dvr_canais_preferences.h"
#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "utils/balanceiro_printer_preferences.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace sales_special_functions_settings_controller_detail {

// Rethrows the stored exception, the only way to reach its type. A null pointer or an exception
// not derived from std::exception falls through to the fixed text at the end.
QString errorText(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("erro desconhecido");
}

}  // namespace sales_special_functions_settings_controller_detail

OwnedTask<void> SalesSpecialFunctionsSettingsController::loadChannels() {
    // Both channels are read before the one update, so the state never shows a new panel channel
    // beside an old platform one. The loading mark falls in that same update.
    const std::optional<int> painel = co_await BalancaDvrCanaisPreferences::carregarCanalPainel();
    const std::optional<int> plataforma = co_await BalancaDvrCanaisPreferences::carregarCanalPlataforma();
    update([&](SalesSpecialFunctionsSettingsState& s) {
        s.canalPainel = painel;
        s.canalPlataforma = plataforma;
        s.activeDvrName.reset();
        s.loadingChannels = false;
    });
}

void SalesSpecialFunctionsSettingsController::setCanalPainel(std::optional<int> canal) {
    // Channels count from 1: 0 or -3 becomes none, 1 stays 1. The cleaned value is the one both
    // stored and shown.
    if (canal && *canal < 1) canal.reset();
    const QPointer<SalesSpecialFunctionsSettingsController> self(this);
    spawn(this, BalancaDvrCanaisPreferences::salvarCanalPainel(canal), [self, canal] {
        // The state follows the store call here, so until it finishes the state still holds the
        // former channel.
        self->update([canal](SalesSpecialFunctionsSettingsState& s) { s.canalPainel = canal; });
        Q_EMIT self->stored();
    });
}

void SalesSpecialFunctionsSettingsController::setCanalPlataforma(std::optional<int> canal) {
    // The same rule as for the panel channel: anything below 1 is stored as none.
    if (canal && *canal < 1) canal.reset();
    const QPointer<SalesSpecialFunctionsSettingsController> self(this);
    spawn(this, BalancaDvrCanaisPreferences::salvarCanalPlataforma(canal), [self, canal] {
        self->update([canal](SalesSpecialFunctionsSettingsState& s) { s.canalPlataforma = canal; });
        Q_EMIT self->stored();
    });
}

SalesSpecialFunctionsSettingsController::SalesSpecialFunctionsSettingsController(QObject* parent)
    : StateController(SalesSpecialFunctionsSettingsState{}, parent) {}

OwnedTask<void> SalesSpecialFunctionsSettingsController::load() {
    // Both stores must be loaded before the update below, whose getters do not wait for anything.
    co_await SalesMobileSpecialPreferences::ensureLoaded();
    co_await BalanceiroPrinterPreferences::ensureLoaded();
    // Passing false leaves loadingPrinters alone, as the loading flag cleared below already covers
    // this first load. A failed listing does not stop the rest, because it is caught inside.
    co_await loadBalanceiroPrinters(false);
    // Off on a fresh workstation without a DVR profile; a manager's choice once it was made.
    const bool usaDvr = co_await balanceiroItemTakesDvrPhotos();
    update([usaDvr](SalesSpecialFunctionsSettingsState& s) {
        s.animationSound = SalesMobileSpecialPreferences::animationSoundEnabled();
        s.finalizeChecklist = SalesMobileSpecialPreferences::finalizeChecklistEnabled();
        s.decimalPlaces = SalesMobileSpecialPreferences::quantityDecimalPlaces();
        s.quantityInputMode = SalesMobileSpecialPreferences::quantityInputMode();
        s.entryStyle = SalesMobileSpecialPreferences::manualAndScaleEntryStyle();
        s.balanceiroPrinterId = BalanceiroPrinterPreferences::printerId();
        s.balanceiroFormat = BalanceiroPrinterPreferences::format();
        s.balanceiroUsaDvr = usaDvr;
        // Cleared before the channels are read: they have their own loadingChannels flag, so the
        // other settings need not wait for them.
        s.loading = false;
    });
    co_await loadChannels();
}

OwnedTask<void> SalesSpecialFunctionsSettingsController::loadBalanceiroPrinters(bool updateState) {
    namespace d = sales_special_functions_settings_controller_detail;
    if (updateState) update([](SalesSpecialFunctionsSettingsState& s) { s.loadingPrinters = true; });
    std::exception_ptr error;
    QList<PrinterInfo> printers;
    // The exception is kept and dealt with after the handler, so success and failure both reach
    // the line that clears loadingPrinters.
    try {
        printers = co_await PrintService::instance().printers();
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        qDebug().noquote() << QStringLiteral("Balanceiro: erro ao listar impressoras: ") +
                                  d::errorText(error);
    } else {
        update([&printers](SalesSpecialFunctionsSettingsState& s) { s.printers = printers; });
    }
    if (updateState) update([](SalesSpecialFunctionsSettingsState& s) { s.loadingPrinters = false; });
}

void SalesSpecialFunctionsSettingsController::setFinalizeChecklistEnabled(bool on) {
    // The state changes before the store call is spawned, so the new value shows without waiting
    // for the write.
    update([on](SalesSpecialFunctionsSettingsState& s) { s.finalizeChecklist = on; });
    const QPointer<SalesSpecialFunctionsSettingsController> self(this);
    spawn<bool>(this, SalesMobileSpecialPreferences::setFinalizeChecklistEnabled(on),
                [self](bool) { Q_EMIT self->stored(); });
}

void SalesSpecialFunctionsSettingsController::setQuantityDecimalPlaces(int places) {
    // 3 gives 3, while 0, 2 and 4 all give 2. State and store receive this same value, so they
    // cannot disagree over an unsupported number.
    const int value = places == 3 ? 3 : 2;
    update([value](SalesSpecialFunctionsSettingsState& s) { s.decimalPlaces = value; });
    const QPointer<SalesSpecialFunctionsSettingsController> self(this);
    spawn<bool>(this, SalesMobileSpecialPreferences::setQuantityDecimalPlaces(value),
                [self](bool) { Q_EMIT self->stored(); });
}

void SalesSpecialFunctionsSettingsController::setQuantityInputMode(SalesQuantityInputMode mode) {
    update([mode](SalesSpecialFunctionsSettingsState& s) {
        s.quantityInputMode = mode;
        // The entry style is read again from the preferences together with the mode, so one update
        // carries both. This runs before the new mode is handed to the store below.
        s.entryStyle = SalesMobileSpecialPreferences::manualAndScaleEntryStyle();
    });
    const QPointer<SalesSpecialFunctionsSettingsController> self(this);
    spawn<bool>(this, SalesMobileSpecialPreferences::setQuantityInputMode(mode),
                [self](bool) { Q_EMIT self->stored(); });
}

void SalesSpecialFunctionsSettingsController::setManualAndScaleEntryStyle(
    SalesManualAndScaleEntryStyle style) {
    update([style](SalesSpecialFunctionsSettingsState& s) { s.entryStyle = style; });
    const QPointer<SalesSpecialFunctionsSettingsController> self(this);
    spawn<bool>(this, SalesMobileSpecialPreferences::setManualAndScaleEntryStyle(style),
                [self](bool) { Q_EMIT self->stored(); });
}

void SalesSpecialFunctionsSettingsController::updateBalanceiroPrinter(std::optional<QString> printerId) {
    // Parsed once, ahead of both uses, so the state and the store hold the same id and a blank one
    // counts as no printer in both.
    std::optional<QString> id = BalanceiroPrinterPreferences::parsePrinterId(printerId);
    update([&id](SalesSpecialFunctionsSettingsState& s) { s.balanceiroPrinterId = id; });
    const QPointer<SalesSpecialFunctionsSettingsController> self(this);
    spawn(this, BalanceiroPrinterPreferences::setPrinterId(id), [self] { Q_EMIT self->stored(); });
}

void SalesSpecialFunctionsSettingsController::updateBalanceiroFormat(CouponFormat format) {
    // Only mm80 passes as itself; any other value is taken as mm58, so no third format reaches the
    // state or the store.
    const CouponFormat value = format == CouponFormat::mm80 ? CouponFormat::mm80 : CouponFormat::mm58;
    update([value](SalesSpecialFunctionsSettingsState& s) { s.balanceiroFormat = value; });
    const QPointer<SalesSpecialFunctionsSettingsController> self(this);
    spawn(this, BalanceiroPrinterPreferences::setFormat(value), [self] { Q_EMIT self->stored(); });
}

void SalesSpecialFunctionsSettingsController::updateBalanceiroUsaDvr(bool on) {
    update([on](SalesSpecialFunctionsSettingsState& s) { s.balanceiroUsaDvr = on; });
    const QPointer<SalesSpecialFunctionsSettingsController> self(this);
    spawn(this, BalanceiroPrinterPreferences::setUseDvr(on), [self] { Q_EMIT self->stored(); });
}

// Works from the current state on every call, so the answer can change when the printers are
// listed again even though the stored id did not.
int SalesSpecialFunctionsSettingsController::printerChoiceIndex() const {
    const std::optional<QString>& id = state().balanceiroPrinterId;
    if (!id) return 0;
    // Entry 0 is the choice of no printer, which shifts the list by one: an id equal to the url of
    // the second printer (i = 1) gives 2. With an empty list a stored id gives -1.
    for (int i = 0; i < state().printers.size(); ++i)
        if (state().printers.at(i).url == *id) return i + 1;
    return -1;
}

}  // namespace vk
