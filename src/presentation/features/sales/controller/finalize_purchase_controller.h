#pragma once

#include "core/async/guarded_spawn.h"
#include "core/state/state_controller.h"
#include "domain/errors/read_result.h"
#include "presentation/features/sales/state/finalize_purchase_state.h"

namespace vk {

// The rules of "Finalizar compra" that need no widget: which search answer is applied, what
// choosing, clearing or bringing a payee changes, what must be chosen before the purchase may
// close, and the answer it closes with. The dialog runs the waits and draws the state.
class FinalizePurchaseController : public StateController<FinalizePurchaseDialogState> {
    Q_OBJECT
  public:
    static inline const QString kMsgRequirePix =
        QStringLiteral("Selecione PIX ou conta bancária para finalizar a compra.");
    static inline const QString kMsgTrouxeMissing =
        QStringLiteral("Selecione o cadastro de quem trouxe o material.");
    static inline const QString kMsgDefineInstrument =
        QStringLiteral("Defina chave PIX ou conta bancária para finalizar.");

    // The payee shown on the tab starts the dialog, its name in the search field.
    FinalizePurchaseController(ReceiptPreference receipt, std::optional<PixInfo> preselected, QDateTime now,
                               QObject* parent = nullptr);

    bool closed() const { return state().closed; }

    void setReceipt(ReceiptPreference receipt);
    void setDateTime(QDateTime at);

    // The payee search. A blank text empties the list and asks for nothing (none); otherwise the
    // ticket of the request to make, whose answer counts only while it is the latest. A search
    // that failed empties the list and keeps its sentence until the next answer.
    void setQuery(const QString& text);
    std::optional<RequestTicket::Number> beginSearch(const QString& text);
    bool applySearch(RequestTicket::Number ticket, ReadResult<QList<PixInfo>> rows);

    // A payee chosen from the list or created on the spot: the list and the error go.
    void pickPayee(PixInfo payee);
    // The payee replaced (none: cleared), as the payee card or the checks decide; the error stays.
    void setPayee(std::optional<PixInfo> payee);
    // The card's "Trocar" towards PIX or a bank account: no payee, a search of the same text.
    void restartSearch(const QString& kind);
    void setPayeeError(std::optional<QString> text);

    // Who brought the material. Turning it off forgets the bringer and their search.
    void setTrouxeOn(bool on);
    void setTrouxeQuery(const QString& text);
    std::optional<RequestTicket::Number> beginTrouxeSearch(const QString& text);
    bool applyTrouxeSearch(RequestTicket::Number ticket, ReadResult<QList<PixInfo>> rows);
    void pickBringer(PixInfo bringer);
    void clearBringer();
    void setTrouxeError(std::optional<QString> text);

    // The starting-payee lookup: begun, then ended by its answer (none: nothing found or too
    // late). A found payee is shown as if chosen, its name in the search field; a failed one
    // (the edited order could not be read) is shown and holds the close until a payee is there.
    void beginBootstrap();
    void endBootstrap(ReadResult<std::optional<PixInfo>> found = std::optional<PixInfo>());

    // After "Deseja finalizar a compra?": false, with the error shown, while a required payee,
    // the payee of an edited order that could not be read, or the bringer of a switched-on
    // "Outra pessoa trouxe o material" is missing.
    bool checkChoices(bool requirePix);
    FinalizePurchaseResult result() const;
    // Marks the dialog closed; answers still on their way are dropped. False when it already was.
    bool close();

  private:
    // One of the two searches: its ticket and where its rows and its busy mark live.
    struct SearchSlot {
        RequestTicket* ticket;
        QList<PixInfo> FinalizePurchaseDialogState::*results;
        bool FinalizePurchaseDialogState::*searching;
        std::optional<QString> FinalizePurchaseDialogState::*failure;
    };
    SearchSlot payeeSlot() {
        return {&m_search, &FinalizePurchaseDialogState::results, &FinalizePurchaseDialogState::searching,
                &FinalizePurchaseDialogState::searchFailure};
    }
    SearchSlot trouxeSlot() {
        return {&m_trouxeSearch, &FinalizePurchaseDialogState::trouxeResults,
                &FinalizePurchaseDialogState::trouxeSearching,
                &FinalizePurchaseDialogState::trouxeSearchFailure};
    }
    std::optional<RequestTicket::Number> beginSearchOf(SearchSlot slot, const QString& text);
    bool applySearchOf(SearchSlot slot, RequestTicket::Number ticket, ReadResult<QList<PixInfo>> rows);

    RequestTicket m_search;
    RequestTicket m_trouxeSearch;
};

}  // namespace vk
