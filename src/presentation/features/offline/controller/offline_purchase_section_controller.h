#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "core/state/state_controller.h"
#include "presentation/features/offline/state/offline_finalize_types.h"
#include "presentation/features/offline/state/offline_purchase_section_state.h"
#include "presentation/features/offline/utils/offline_batch_insert.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class OfflineDatabase;
class OfflinePagamentoService;
class OfflinePriceTableService;
class OfflinePurchaseFormHandle;
class SalesLocalDataSource;
struct OfflinePurchaseCouponInput;

// The offline purchase tab: supplier, payee and lines composed from the offline snapshot alone,
// the draft that keeps them across restarts, and a queued order taken back for correction.
class OfflinePurchaseSectionController : public StateController<OfflinePurchaseSectionState> {
    Q_OBJECT
  public:
    // The questions, pickers and messages the tab shows; the view gives the real dialogs
    // (offlinePurchaseSectionDialogs), tests give scripted answers.
    struct Ui {
        std::function<QCoro::Task<std::optional<OfflineSupplierRow>>(QList<OfflineSupplierRow>)> pickSupplier;
        std::function<QCoro::Task<std::optional<OfflinePagamentoRecord>>(QList<OfflinePagamentoRecord>)>
            pickPayment;
        std::function<QCoro::Task<bool>(QString confirmLabel, QString message, QString title)> confirmItem;
        std::function<QCoro::Task<bool>()> confirmCancel;
        // The payee registration in selection mode; onSelected hears the payee linked to the
        // supplier before the page closes; the page answers the payee it returned.
        std::function<QCoro::Task<std::optional<OfflinePagamentoRecord>>(
            std::optional<qint64> supplierId, std::function<void(const OfflinePagamentoRecord&)> onSelected)>
            openPaymentCadastro;
        std::function<void(const QString&)> showMessage;
        // The finalize dialog (payee and confirmation); none when cancelled.
        std::function<QCoro::Task<std::optional<OfflineFinalizePurchaseDialogResult>>(
            OfflineFinalizeDialogRequest)>
            finalizeDialog;
        // The batch insert: the entries confirmed with "Finalizar", none when cancelled.
        std::function<QCoro::Task<std::optional<QList<OfflineBatchInsertLine>>>(OfflineBatchDialogRequest)>
            batchDialog;
        // The provisional receipt; imprimirCupomOfflineCompra when not given.
        std::function<QCoro::Task<void>(OfflinePurchaseCouponInput)> printCoupon;
    };
    struct Deps {
        OfflineDatabase* store = nullptr;            // the process-wide store when null
        SalesLocalDataSource* dataSource = nullptr;  // the payee service makes its own when null
        std::optional<UserAccount> account;          // the signed-in user, if any
        // This workstation's id for the offline receipt codes; resolveMachineId when not given.
        std::function<QCoro::Task<QString>()> machineId;
    };

    explicit OfflinePurchaseSectionController(Deps deps, Ui ui, QObject* parent = nullptr);
    ~OfflinePurchaseSectionController() override;

    void setForm(OfflinePurchaseFormHandle* form) { m_form = form; }
    // Called after an order was stored.
    void setOnOrdersChanged(std::function<void()> callback) { m_onOrdersChanged = std::move(callback); }
    void notifyOrdersChanged() const {
        if (m_onOrdersChanged) m_onOrdersChanged();
    }

    OfflinePagamentoService& pagamentoService() { return *m_pagamentoService; }
    OfflinePriceTableService& priceTableService() { return *m_priceTableService; }

    // Whether the operator may type over the table price: the signed-in user's right, or, in
    // offline mode without one, the permissions kept with the snapshot (not editable when none
    // were kept: rights not loaded are rights refused). Restricted mode shows no price at all.
    bool canEditUnitPrice() const;

    // --- Start ---
    OwnedTask<void> reload();

    // --- Supplier and payee ---
    OwnedTask<void> selectSupplier();
    OwnedTask<void> applySupplierPaymentDefault(OfflineSupplierRow supplier);
    void clearSupplier();
    OwnedTask<void> selectPayment();
    OwnedTask<void> openPaymentCadastro();
    void syncActivePriceTable(const std::optional<OfflineSupplierRow>& supplier = std::nullopt);

    // --- Lines ---
    double resolvePurchaseUnitPrice(const OfflineMaterialRow& material) const;
    void handleSubmit(const OfflineMaterialRow& material, double quantity, double unitPrice,
                      const std::optional<QString>& lineId);
    std::optional<OfflineMaterialRow> materialForLine(const PurchaseLine& line) const;
    OwnedTask<void> handleEdit(PurchaseLine line);
    OwnedTask<void> removeLine(QString lineId);
    // Lines appended by the batch insert (the line edit, if any, ends).
    void appendLines(const QList<PurchaseLine>& lines);
    // "Lote": several weights of the form's material, each its own line.
    OwnedTask<void> openBatchDialog(bool restricted);
    // Whether a purchase can be finalized now: lines, and no finalize being stored.
    bool canFinalize() const { return !state().lines.isEmpty() && !state().saving; }

    // --- Totals ---
    double total() const;
    double totalWeight() const;
    QString orderPreviewLabel() const;
    void setShowValues(bool show);
    void setSaving(bool saving);

    // --- Finalize ---
    // Checks the purchase, asks the dialog, queues (or replaces) the order, offers the
    // provisional receipt and empties the tab for the next order.
    OwnedTask<void> finalize();
    // The chosen supplier, else the unidentified one; OfflineStateError when neither exists.
    OfflineSupplierRow supplierForFinalize() const;
    // The receipt code of a local number on this workstation ("3FA0-12").
    OwnedTask<std::optional<QString>> receiptCodeFor(qint64 localNumber);
    // This workstation's part of the receipt codes.
    OwnedTask<QString> workstationTagForCodes();
    // The preview's next number read again from the store (after a failed save, after a sync).
    OwnedTask<void> refreshNextLocalOrderNumber();

    // --- Cancel and reset ---
    OwnedTask<void> cancelOperation();
    void resetPurchaseScreen(std::optional<qint64> previewOrderNumber = std::nullopt);

    // --- Draft and order editing ---
    // The draft as it stands now (written without waiting by the returned task), or deleted when
    // the purchase is empty. Never fails.
    QCoro::Task<void> persistDraft();
    QCoro::Task<void> clearDraft();
    OwnedTask<void> restoreDraft();
    OwnedTask<void> loadOrderForEdit(OfflineOrderRow row);

    // The draft text for a state (nothing for an empty purchase).
    static std::optional<QString> draftJson(const OfflinePurchaseSectionState& state);

  private:
    OfflineDatabase& store() const;
    void message(const QString& text) const;
    std::optional<OfflineSupplierRow> findSupplier(qint64 id) const;
    // A purchase read back (a draft or an order opened for editing) becomes the one on screen,
    // under its supplier's price table.
    void showLoadedPurchase(const QList<PurchaseLine>& lines,
                            const std::optional<OfflineSupplierRow>& supplier,
                            const std::optional<OfflinePagamentoRecord>& payee,
                            const std::optional<QString>& orderUuid,
                            const std::optional<qint64>& localNumber);

    Deps m_deps;
    Ui m_ui;
    OfflinePurchaseFormHandle* m_form = nullptr;
    std::function<void()> m_onOrdersChanged;
    std::unique_ptr<OfflinePagamentoService> m_pagamentoService;
    std::unique_ptr<OfflinePriceTableService> m_priceTableService;
    std::optional<QString> m_workstationTag;
};

}  // namespace vk
