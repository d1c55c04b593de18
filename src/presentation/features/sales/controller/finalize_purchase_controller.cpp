/*
 * Keeps the state of the dialog that closes a purchase and applies its rules without touching a
 * widget. Each search runs as a pair: a begin call hands out a ticket, the caller waits for the
 * rows, and an apply call takes them only while that ticket is the latest. The payee and bringer
 * searches share one implementation through SearchSlot, whose member pointers pick the state
 * fields to write. checkChoices is meant to pass before result is read, and close ends the dialog,
 * after which begin, apply and bootstrap calls change nothing.
 */
#include "presentation/features/sales/controller/finalize_purchase_controller.h"

namespace vk {

namespace finalize_purchase_controller_detail {

// The constructor and endBootstrap both derive paymentKind here, so the kind agrees with the type
// of the payee they put in the state.
QString kindOf(const PixInfo& payee) {
    return isBankAccountPixType(payee.type) ? QStringLiteral("banco") : QStringLiteral("pix");
}

}  // namespace finalize_purchase_controller_detail

FinalizePurchaseController::FinalizePurchaseController(ReceiptPreference receipt,
                                                       std::optional<PixInfo> preselected, QDateTime now,
                                                       QObject* parent)
    : StateController<FinalizePurchaseDialogState>(FinalizePurchaseDialogState{}, parent) {
    update([&](FinalizePurchaseDialogState& s) {
        s.receipt = receipt;
        s.payee = std::move(preselected);
        // Reads the copy in the state, because preselected has just been moved from.
        if (s.payee) {
            s.paymentKind = finalize_purchase_controller_detail::kindOf(*s.payee);
            s.query = s.payee->name.trimmed();
        }
        s.dateTime = now;
    });
}

void FinalizePurchaseController::setReceipt(ReceiptPreference receipt) {
    update([&](FinalizePurchaseDialogState& s) { s.receipt = receipt; });
}

void FinalizePurchaseController::setDateTime(QDateTime at) {
    update([&](FinalizePurchaseDialogState& s) { s.dateTime = std::move(at); });
}

void FinalizePurchaseController::setQuery(const QString& text) {
    update([&](FinalizePurchaseDialogState& s) { s.query = text; });
}

// None means no request is to be made, either because the dialog is closed or because the text is
// blank.
std::optional<RequestTicket::Number> FinalizePurchaseController::beginSearchOf(SearchSlot slot,
                                                                               const QString& text) {
    if (closed()) return std::nullopt;
    // The ticket is drawn before the blank test on purpose. If "ana" is being searched and the
    // field is then emptied, this call makes that ticket old, so its late rows cannot refill the
    // cleared list.
    const RequestTicket::Number ticket = slot.ticket->next();
    const bool blank = text.trimmed().isEmpty();
    // With real text the previous rows and failure stay in the state while searching is on;
    // applySearchOf replaces them.
    update([&](FinalizePurchaseDialogState& s) {
        if (blank) {
            (s.*slot.results).clear();
            (s.*slot.failure).reset();
        }
        s.*slot.searching = !blank;
    });
    if (blank) return std::nullopt;
    return ticket;
}

// False means the answer was dropped and the state is untouched, including the busy mark, which
// then belongs to a newer search or was already cleared.
bool FinalizePurchaseController::applySearchOf(SearchSlot slot, RequestTicket::Number ticket,
                                               ReadResult<QList<PixInfo>> rows) {
    if (closed() || !slot.ticket->isLatest(ticket)) return false;
    update([&](FinalizePurchaseDialogState& s) {
        // The error is read before the next line moves from rows. One of the two ends up empty: a
        // success clears the failure, a failure clears the list.
        s.*slot.failure = rows ? std::nullopt : std::optional<QString>(rows.error());
        s.*slot.results = rows ? std::move(rows).value() : QList<PixInfo>();
        s.*slot.searching = false;
    });
    return true;
}

std::optional<RequestTicket::Number> FinalizePurchaseController::beginSearch(const QString& text) {
    return beginSearchOf(payeeSlot(), text);
}

bool FinalizePurchaseController::applySearch(RequestTicket::Number ticket, ReadResult<QList<PixInfo>> rows) {
    return applySearchOf(payeeSlot(), ticket, std::move(rows));
}

void FinalizePurchaseController::pickPayee(PixInfo payee) {
    // Without this, an answer still on its way would reopen the list cleared below. Since that
    // answer is now dropped, searching has to be switched off here too.
    m_search.invalidate();
    update([&](FinalizePurchaseDialogState& s) {
        s.results.clear();
        s.searching = false;
        s.searchFailure.reset();
        s.payeeError.reset();
        s.payee = std::move(payee);
    });
}

void FinalizePurchaseController::setPayee(std::optional<PixInfo> payee) {
    update([&](FinalizePurchaseDialogState& s) { s.payee = std::move(payee); });
}

// No ticket is drawn and query is left alone, so new rows arrive only after a separate
// beginSearch.
void FinalizePurchaseController::restartSearch(const QString& kind) {
    update([&](FinalizePurchaseDialogState& s) {
        s.paymentKind = kind;
        s.payee.reset();
    });
}

void FinalizePurchaseController::setPayeeError(std::optional<QString> text) {
    update([&](FinalizePurchaseDialogState& s) { s.payeeError = std::move(text); });
}

void FinalizePurchaseController::setTrouxeOn(bool on) {
    // Only switching off drops a running search; switching on again leaves it running.
    if (!on) m_trouxeSearch.invalidate();
    update([&](FinalizePurchaseDialogState& s) {
        s.trouxeOn = on;
        s.trouxeError.reset();
        // Leaves the lambda only, so switching on keeps a bringer already chosen.
        if (on) return;
        s.bringer.reset();
        s.trouxeResults.clear();
        s.trouxeQuery.clear();
        s.trouxeSearching = false;
        s.trouxeSearchFailure.reset();
    });
}

void FinalizePurchaseController::setTrouxeQuery(const QString& text) {
    update([&](FinalizePurchaseDialogState& s) { s.trouxeQuery = text; });
}

std::optional<RequestTicket::Number> FinalizePurchaseController::beginTrouxeSearch(const QString& text) {
    return beginSearchOf(trouxeSlot(), text);
}

bool FinalizePurchaseController::applyTrouxeSearch(RequestTicket::Number ticket,
                                                   ReadResult<QList<PixInfo>> rows) {
    return applySearchOf(trouxeSlot(), ticket, std::move(rows));
}

void FinalizePurchaseController::pickBringer(PixInfo bringer) {
    m_trouxeSearch.invalidate();
    update([&](FinalizePurchaseDialogState& s) {
        s.bringer = std::move(bringer);
        s.trouxeResults.clear();
        s.trouxeSearching = false;
        s.trouxeSearchFailure.reset();
        s.trouxeError.reset();
    });
}

void FinalizePurchaseController::clearBringer() {
    // trouxeOn stays as it was, so while it is on checkChoices refuses until another bringer is
    // picked.
    update([&](FinalizePurchaseDialogState& s) { s.bringer.reset(); });
}

void FinalizePurchaseController::setTrouxeError(std::optional<QString> text) {
    update([&](FinalizePurchaseDialogState& s) { s.trouxeError = std::move(text); });
}

void FinalizePurchaseController::beginBootstrap() {
    if (closed()) return;
    update([](FinalizePurchaseDialogState& s) {
        s.bootstrapLoading = true;
        s.bootstrapFailure.reset();
    });
}

// Three outcomes: a failure is recorded, an empty answer only ends the loading, and a found payee
// fills the state.
void FinalizePurchaseController::endBootstrap(ReadResult<std::optional<PixInfo>> found) {
    if (closed()) return;
    update([&](FinalizePurchaseDialogState& s) {
        s.bootstrapLoading = false;
        if (!found) {
            s.bootstrapFailure = found.error();
            // The failure is kept even when a payee is present, because that payee may be cleared
            // later and checkChoices then needs the text. The visible error is set only when there
            // is no payee.
            if (!s.payee) s.payeeError = found.error();
            return;
        }
        if (!found.value()) return;
        PixInfo payee = *std::move(found).value();
        s.paymentKind = finalize_purchase_controller_detail::kindOf(payee);
        // A payee without a name leaves the search text as it was. The name is read before payee
        // is moved into the state.
        if (!payee.name.trimmed().isEmpty()) s.query = payee.name.trimmed();
        s.payeeError.reset();
        s.payee = std::move(payee);
    });
}

// Stops at the first missing choice, so one error is set per call. The failed lookup comes first
// and holds even when requirePix is false.
bool FinalizePurchaseController::checkChoices(bool requirePix) {
    if (state().bootstrapFailure && !state().payee) {
        setPayeeError(*state().bootstrapFailure);
        return false;
    }
    if (requirePix && !state().payee) {
        setPayeeError(kMsgRequirePix);
        return false;
    }
    if (state().trouxeOn && !state().bringer) {
        setTrouxeError(kMsgTrouxeMissing);
        return false;
    }
    return true;
}

FinalizePurchaseResult FinalizePurchaseController::result() const {
    const FinalizePurchaseDialogState& s = state();
    FinalizePurchaseResult out;
    out.receiptPreference = s.receipt;
    out.pixInfo = s.payee;
    // pickBringer does not look at trouxeOn, so the switch is tested here to keep a stored bringer
    // out of the answer while it is off.
    out.trouxePixInfo = s.trouxeOn ? s.bringer : std::nullopt;
    out.purchaseDateTime = s.dateTime;
    return out;
}

bool FinalizePurchaseController::close() {
    if (closed()) return false;
    // Both tickets go stale and both busy marks are cleared together, since no later answer will
    // clear them.
    m_search.invalidate();
    m_trouxeSearch.invalidate();
    update([](FinalizePurchaseDialogState& s) {
        s.closed = true;
        s.searching = false;
        s.trouxeSearching = false;
    });
    return true;
}

}  // namespace vk
