#pragma once

// Who the purchase tab will pay before Finalize is pressed: the payee linked to the chosen
// supplier, or the one picked in the selection dialog. The pre-selection belongs to the
// supplier selected now: every load of a supplier's payee carries a generation and an answer
// for a supplier no longer selected is dropped, so a slow answer never pre-selects someone else.
#include "core/async/guarded_spawn.h"
#include "core/async/owned_task.h"
#include "domain/errors/read_result.h"
#include "presentation/features/sales/utils/purchase_pix_info.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesController;

// What the selection dialog answers: changed false leaves the pre-selection as it is; changed
// with no record clears it.
struct PurchasePaymentSelectionResult {
    std::optional<PixInfo> selected;
    bool changed = false;

    static PurchasePaymentSelectionResult noChange() { return {}; }
    static PurchasePaymentSelectionResult cleared() { return {std::nullopt, true}; }
    static PurchasePaymentSelectionResult chosen(PixInfo info) { return {std::move(info), true}; }
};

// Empty, "não identificado" or "nao identificado" (any case, trimmed).
bool isUnknownCounterparty(const QString& name);

// The payment record of the payee linked to a client or supplier, none when it has none, or the
// failure of a read that went unanswered (the dialog then says so and finalises nothing without a
// payee the operator chose: the counterparty's may exist).
OwnedTask<ReadResult<std::optional<PixInfo>>> loadPixInfoFromCounterpartyPagamentoId(
    SalesController& controller, QString name);

// At most 30 rows for the payee search, one per payee id, in the server's order, or why the
// search could not be made.
OwnedTask<ReadResult<QList<PixInfo>>> searchUsuarioPagamentoOptions(SalesController& controller,
                                                                    QString query);
// The rows of a search answer (kept apart for the tests of repeated and unnamed payees).
QList<PixInfo> usuarioPagamentoOptionsFromRecords(const QList<JsonObject>& records);

// The record for a payee that was just created: its key or account when it has one, else one
// without a key.
PixInfo pixInfoForCreatedPayee(const JsonObject& created);

// "Selecionar cadastro PIX/Conta", or "Pagamento pré-selecionado: " and the summary.
QString purchasePaymentSelectionTooltip(const std::optional<PixInfo>& preselected);

class PurchasePaymentPreselection : public QObject {
    Q_OBJECT
  public:
    // onScreen tells whether the tab is still shown; a change is applied only then.
    PurchasePaymentPreselection(SalesController& controller, std::function<bool()> onScreen,
                                QObject* parent = nullptr);

    const std::optional<PixInfo>& selected() const { return m_selected; }
    const std::optional<PixInfo>& hoverPreview() const { return m_hover; }
    bool loading() const { return m_loading; }

    // Stores the record (none clears) when the tab is on screen.
    void applyPixInfoToPurchasePreselection(std::optional<PixInfo> info);
    // A choice made by the operator: an answer still on its way for the supplier is dropped.
    void applyOperatorChoice(std::optional<PixInfo> info);
    void setPaymentPhotoHoverPreview(std::optional<PixInfo> info);

    // The tab's first build: the supplier's payee, once.
    void preselectAtFirstBuild(const std::optional<QString>& supplier);
    // The selected supplier changed (none: no supplier).
    void supplierChanged(const std::optional<QString>& supplier);
    // The supplier was removed from the operation.
    void supplierRemoved();
    // Loads the payee of that name and applies the answer, none included.
    void applyCounterpartyPagamentoPreselection(const QString& name);

    QString tooltip() const { return purchasePaymentSelectionTooltip(m_selected); }

  Q_SIGNALS:
    void selectionChanged();
    void hoverPreviewChanged();
    void loadingChanged();

  private:
    void setLoading(bool loading);

    SalesController& m_controller;
    std::function<bool()> m_onScreen;
    std::optional<PixInfo> m_selected;
    std::optional<PixInfo> m_hover;
    std::optional<QString> m_lastSupplier;  // trimmed
    bool m_triedAtFirstBuild = false;
    bool m_loading = false;
    RequestTicket m_ticket;
};

}  // namespace vk
