#pragma once

#include "core/async/owned_task.h"

#include "core/state/state_controller.h"
#include "domain/entities/order_submission.h"
#include "domain/errors/read_result.h"
#include "presentation/features/clients/controller/clients_desk.h"
#include "presentation/features/sales/state/sales_state.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;
class SalesLinePhotos;
class SalesDraftStore;
class JsonObject;
namespace detail {
struct SharedSalesLoad;
}

// Optional arguments of adding a purchase or sale line.
struct SalesLineAddOptions {
    std::optional<double> saleUnitPrice;  // purchase lines only; 0 when absent
    bool pularCapturaDvr = false;         // take no photos for this line
    bool quantidadeManualSemBalanca = false;
};

// Optional arguments of changing a purchase or sale line. Absent values keep the line's;
// clearDiscount removes the line's weight discount first (an edit that changes the quantity
// by hand), after which given discount values still apply.
struct SalesLineUpdateOptions {
    std::optional<double> pesoBruto;
    std::optional<double> descontoPeso;
    std::optional<ItemPesoDescontoTipo> tipoDesconto;
    bool clearDiscount = false;
    bool quantidadeManualSemBalanca = false;
};

// What the purchase tab hands over when it finalizes a purchase: the payee and payout data, the
// weigher-station link and the operation's time. Every field may be absent.
struct FinalizePurchaseInput {
    std::optional<QString> balanceiroCodigo;  // weigher-station operation (new orders only)
    std::optional<QString> conta;
    std::optional<QString> tipoConta;
    std::optional<QString> agencia;
    std::optional<QString> bancoCodigo;
    std::optional<QString> bankContact;  // phone of a bank-account payout
    std::optional<QString> bancoNome;
    std::optional<QDateTime> timestamp;  // new orders only; now when absent
    std::optional<qint64> pagamentoId;   // the payee who receives the money
    std::optional<QString> contatoPix;
    std::optional<QString> cpfCnpj;
    std::optional<QString> chavePix;
    std::optional<QString> pixKeyType;
    std::optional<QString> nomePix;
    std::optional<qint64> responsavelTrouxePagamentoId;  // payee who brought the material
    std::optional<bool> modoRestrito;                    // new orders only
};

// The one controller of the trading desk: the lines, counterparties, catalogue and price
// tables of the purchase, sale and partner tabs (SalesState), the loading of what the desk
// needs from the server, and which price table is in force for the selected counterparty.
// Every screen of the desk, the purchase tab and the weigher station share it
// (AppContext::salesController()).
class SalesController : public StateController<SalesState>, public ClientsDesk {
    Q_OBJECT
  public:
    // photos and drafts may be null: no photos, no drafts kept.
    explicit SalesController(SalesLocalDataSource& dataSource,
                             std::shared_ptr<SalesLinePhotos> photos = nullptr,
                             std::shared_ptr<SalesDraftStore> drafts = nullptr, QObject* parent = nullptr);
    ~SalesController() override;

    SalesLocalDataSource& dataSource() const { return m_dataSource; }
    bool isLoading() const { return m_loading; }
    bool isLoaded() const { return m_loaded; }
    bool isFinalizing() const { return m_finalizing; }
    // Queued steps and background tasks (table refreshes, photos) not finished yet.
    int pendingTasks() const { return m_pendingTasks; }

    // --- Loading and catalogue ---------------------------------------------------------------
    // Next order number, active materials, price tables and assignments; on the first
    // successful load also the temporary drafts. Overlapping calls share the running load;
    // force waits for it and loads again. The load's error reaches every caller that shares it.
    OwnedTask<void> loadInitialData(bool force = false) override;
    // Never fails; an empty material answer keeps the catalogue.
    OwnedTask<void> refreshMaterialsAndPricing();
    // refreshMaterialsAndPricing, then refreshCounterpartyPriceTable for the name.
    OwnedTask<void> refreshCounterpartyPricing(std::optional<QString> name);

    // --- Counterparties ----------------------------------------------------------------------
    // Publish the selection (none clears) with the table in force for it; then, queued in this
    // order, the flow's draft save and refreshCounterpartyPriceTable for the name.
    void selectSupplier(std::optional<QString> name);
    void selectClient(std::optional<QString> name);
    void selectPartner(std::optional<QString> name);
    // Asks the server for the counterparty's table and re-resolves the table in force. Never fails.
    OwnedTask<void> refreshCounterpartyPriceTable(std::optional<QString> name);
    // Records a counterparty's table in the state only (an unknown table counts as "Padrão").
    void updateInMemoryAssignment(const QString& counterparty, const QString& tableName) override;
    // Every purchase line gets the lookup's price when it is above 0.
    using PurchasePriceLookup =
        std::function<std::optional<double>(const QString& material, std::optional<qint64> materialId)>;
    void recalcularPrecosCompra(const PurchasePriceLookup& lookup);
    // Supplier names for the picker, telling a failed read from no suppliers.
    OwnedTask<ReadResult<QStringList>> fetchSuppliersResult();
    // Partner names for the picker, telling a failed read from none.
    OwnedTask<ReadResult<QStringList>> fetchPartners();

    // --- Payees, PIX data and banks (the purchase tab's payee flow) ------------------------
    // The payee (none: no such payee), or why it could not be read.
    OwnedTask<ReadResult<std::optional<JsonObject>>> getUsuarioPagamento(qint64 usuarioId);
    OwnedTask<std::optional<qint64>> resolvePagamentoIdForCounterparty(QString name);  // errors pass on
    OwnedTask<std::optional<JsonObject>> addContaToUsuario(QString agencia, QString bancoCodigo,
                                                           QString bancoNome, QString conta,
                                                           QString tipoConta,
                                                           qint64 usuarioId);  // errors pass on
    OwnedTask<std::optional<JsonObject>> addPixToUsuario(QString chave, QString tipoChave,
                                                         qint64 usuarioId);  // errors pass on
    OwnedTask<std::optional<JsonObject>> updatePixOnUsuario(QString chave, qint64 pixId,
                                                            QString tipoChave);  // errors pass on
    // At most 60, or why they could not be read.
    OwnedTask<ReadResult<QList<JsonObject>>> listUsuariosPagamento(QString search);
    // The saved PIX data of a key (none: not saved), or why it could not be read.
    OwnedTask<ReadResult<std::optional<JsonObject>>> lookupSavedPixByKey(QString chave, QString tipoChave);
    // At most 300, or why they could not be read.
    OwnedTask<ReadResult<QList<JsonObject>>> listSavedPix(QString search, QString paymentType);
    // The public list merged with the built-in names, or the built-in names alone.
    OwnedTask<QStringList> fetchRegisteredBanks();

    // --- Purchase lines ----------------------------------------------------------------------
    // Appends the line (photos unless skipped), saves the purchase draft; the new line's id.
    QString addPurchaseLine(const QString& material, std::optional<qint64> materialId, double quantity,
                            double unitPrice, const SalesLineAddOptions& options = {});
    void updatePurchaseLine(const QString& id, const QString& material, std::optional<qint64> materialId,
                            bool capturarNovasImagens, double quantity, double saleUnitPrice,
                            double unitPrice, const SalesLineUpdateOptions& options = {});
    void removePurchaseLine(const QString& id);
    void movePurchaseLineUp(const QString& id);
    void movePurchaseLineDown(const QString& id);

    // --- Sale lines --------------------------------------------------------------------------
    QString addSaleLine(const QString& material, std::optional<qint64> materialId, double quantity,
                        double unitPrice, const SalesLineAddOptions& options = {});
    void updateSaleLine(const QString& id, const QString& material, std::optional<qint64> materialId,
                        bool capturarNovasImagens, double quantity, double unitPrice,
                        const SalesLineUpdateOptions& options = {});
    void removeSaleLine(const QString& id);
    void moveSaleLineUp(const QString& id);
    void moveSaleLineDown(const QString& id);

    // --- Partner lines (no photos, no draft) -----------------------------------------------
    QString addPartnerLine(const QString& material, std::optional<qint64> materialId,
                           double purchaseUnitPrice, double quantity, double saleUnitPrice);
    void updatePartnerLine(const QString& id, const QString& material, std::optional<qint64> materialId,
                           double purchaseUnitPrice, double quantity, double saleUnitPrice);
    void removePartnerLine(const QString& id);
    // Clamped to 0..1.
    void updatePartnerShare(double share);

    // --- Photos of lines ---------------------------------------------------------------------
    // Takes the line's photos when the weighing settings want them now, then raises the tick.
    OwnedTask<void> capturarImagensLinha(QString lineId, bool quantidadeManualSemBalanca);
    // Discards the line's pending photos, then raises the tick (before a line is edited again).
    OwnedTask<void> prepararEdicaoLinhaComImagens(QString lineId);
    // Redraws the lines' photo marks after photos were queued for lines from outside.
    void raiseOfflineImagensTick() { raiseImagensTick(); }
    // Photos of stored orders the server has not confirmed yet: they wait on this computer.
    // How many, whether they are being sent again now, and sending them ("Tentar de novo", the
    // connection coming back, the desk's first load); a call while a sending runs does nothing.
    // Every change is told by fotosAguardandoEnvioChanged.
    int fotosAguardandoEnvio() const { return m_fotosAguardandoEnvio; }
    bool enviandoFotosDeNovo() const { return m_enviandoFotosDeNovo; }
    OwnedTask<void> atualizarFotosAguardandoEnvio();
    OwnedTask<void> tentarEnviarFotosDeNovo();
    void startTentarEnviarFotosDeNovo();

  Q_SIGNALS:
    void fotosAguardandoEnvioChanged();

  public:
    // --- Clearing ----------------------------------------------------------------------------
    // Empties the sale lines (their pending photos discarded) and clears the sale draft; the
    // client and the editing fields stay.
    void clearSales();
    // One flow only: its lines, counterparty, draft and, when the order being edited is of
    // that flow, the editing fields; the table in force is resolved again. The finalize lock
    // and the other flows stay.
    void resetPurchase();
    void resetSale();
    void resetPartner();
    // The whole desk back to the start, keeping next order number, catalogue, price tables and
    // assignments; releases the finalize lock; clears both drafts.
    void resetAll();

    // --- Editing a stored order ------------------------------------------------------------
    // Puts a stored order on the desk for editing: its flow's lines and counterparty replace
    // that flow's (the other flows keep theirs), and the editing fields make the next
    // submission of that flow update it. An order without items is read from the server first.
    // False (state untouched) when neither a header nor an item is found; throws ApiError (state
    // untouched) when the order could not be read.
    OwnedTask<bool> loadOrderForEditing(QString orderNumber, JsonObject order);
    // The stored order (header with payment data, items); none when the server does not know it.
    OwnedTask<ReadResult<std::optional<JsonObject>>> fetchOrderForEditing(QString orderNumber);
    bool isEditingPurchase() const;
    bool isEditingSale() const;
    bool isEditingPartner() const;

    // --- Temporary drafts -------------------------------------------------------------------
    // Write (or, without lines, remove) the flow's draft from the current state; never fail.
    void persistPurchaseDraft();
    void persistSaleDraft();
    void clearPurchaseDraft();
    void clearSaleDraft();
    // The shell has told the operator about the restored drafts.
    void consumeRestoredDraftFlags();

    // --- Submissions (failures are SalesSubmissionException unless documented) -------------
    // Stores the purchase as a new order, or updates the purchase order being edited. One
    // idempotency key is kept across failed attempts of a new purchase. The finalize lock is
    // taken at entry and released on every way out.
    OwnedTask<OrderSubmissionResult> finalizePurchase(FinalizePurchaseInput input);
    // Stores or updates the sale. A server asking to confirm (stock) passes on as
    // ProvisionalRequiredException.
    OwnedTask<OrderSubmissionResult> finalizeSale(std::optional<QString> balanceiroCodigo, QDateTime saleDate,
                                                  std::optional<QDateTime> dueDate, bool isPermuta,
                                                  std::optional<int> prazoDias);
    // The same sale again, negative stock allowed, with a fresh idempotency key and the
    // barter days. Failures other than the documented ones pass on unchanged.
    OwnedTask<OrderSubmissionResult> finalizeSaleAllowNegative(std::optional<QString> balanceiroCodigo,
                                                               QDateTime saleDate,
                                                               std::optional<QDateTime> dueDate,
                                                               bool isPermuta, std::optional<int> prazoDias);
    // Stores the partner operation. An edited one is stored as a new order first and the old
    // order deleted after that, under the operator's login; a deletion that fails leaves both
    // and says so in partnerEditWarning. A failed submission deletes nothing.
    OwnedTask<OrderSubmissionResult> finalizePartnerTransaction(QList<JsonObject> expenses,
                                                                JsonObject simulation);
    // "Operação gravada, mas o pedido anterior N não pôde ser excluído." after the last
    // finalizePartnerTransaction of an edit whose old order stayed; none otherwise.
    const std::optional<QString>& partnerEditWarning() const { return m_partnerEditWarning; }
    // The register id of the client or supplier of that name (trimmed, case ignored), or none.
    // With allowCreateUnknown an unknown name (a blank one as "Não identificado") is registered
    // with unknownType. Never fails.
    OwnedTask<std::optional<qint64>> resolveCounterpartyIdByName(
        QString name, bool allowCreateUnknown = false, QString unknownType = QStringLiteral("cliente"));
    // The idempotency keys kept for retries (none between submissions).
    const std::optional<QString>& purchaseSubmissionKey() const { return m_purchaseSubmissionKey; }
    const std::optional<QString>& saleSubmissionKey() const { return m_saleSubmissionKey; }

    // --- Price-table resolution ------------------------------------------------------------
    // Trimmed, lower-cased (empty for none).
    static QString normalizeCounterparty(const std::optional<QString>& name);
    // The table in force for a counterparty: exact key to a loaded table, else the first
    // assignment (not digits only, to a loaded table) whose key contains or is contained in
    // the counterparty's; else "Padrão".
    static QString resolvePriceTableFor(const SalesState& state, const std::optional<QString>& counterparty);

  private:
    OwnedTask<OrderSubmissionResult> submitPurchaseLocked(FinalizePurchaseInput input);
    OwnedTask<OrderSubmissionResult> performSaleSubmission(bool allowNegativeStock,
                                                           std::optional<QString> balanceiroCodigo,
                                                           QDateTime saleDate,
                                                           std::optional<QDateTime> dueDate, bool isPermuta,
                                                           std::optional<int> prazoDias);
    OwnedTask<OrderSubmissionResult> partnerSubmission();
    // The default payee of a stored purchase's supplier and client, each only from its whole
    // register: what the operator must hear when one could not be set (none when all went).
    OwnedTask<std::optional<QString>> atribuirPagamentosPadrao(qint64 supplierId, QString supplierName,
                                                               std::optional<QString> clientName,
                                                               std::optional<qint64> pagamentoId);
    OwnedTask<std::optional<QString>> atribuirPagamentoPadraoSeAusente(qint64 supplierId,
                                                                       QString supplierName,
                                                                       std::optional<qint64> pagamentoId);
    OwnedTask<std::optional<QString>> atribuirPagamentoPadraoClienteNaCompra(
        std::optional<QString> clientName, std::optional<qint64> pagamentoId);
    OwnedTask<std::optional<QString>> assignDefaultPayee(qint64 counterpartyId, QString name,
                                                         qint64 pagamentoId, QString failureLog);
    void takeFinalizeLock();
    void liberarFinalizacaoOperacao();
    void agendarEnvioImagensPosFinalizacao(QStringList lineIds, OrderSubmissionResult result);
    OwnedTask<void> enviarImagensPendentesItens(QStringList lineIds, OrderSubmissionResult result);
    // loadInitialData with force, its failure logged and dropped.
    OwnedTask<void> reloadAfterSubmission();
    void startReloadAfterSubmission();
    void resetPurchaseAfterSubmission();
    void resetSaleAfterSubmission();

    OwnedTask<void> runLoad(std::shared_ptr<detail::SharedSalesLoad> load, bool restoreDrafts);
    OwnedTask<void> loadBody(bool restoreDrafts);
    OwnedTask<void> loadPricingData();
    // The first successful load brings the temporary drafts back.
    OwnedTask<void> restoreTemporaryDrafts();
    // The selected supplier when it has text, else the selected client.
    static std::optional<QString> counterpartyInForce(const SalesState& state);

    void startLinePhotos(const QString& lineId, bool quantidadeManualSemBalanca);
    void discardLinePhotos(const QString& lineId);
    void raiseImagensTick();
    void queue(std::function<void()> fn);
    // Starts a task nobody waits for, counted in pendingTasks until it ends.
    void startTracked(QCoro::Task<void> task);
    void queuePurchaseDraftSave();
    void queueSaleDraftSave();

    SalesLocalDataSource& m_dataSource;
    std::shared_ptr<SalesLinePhotos> m_photos;
    std::shared_ptr<SalesDraftStore> m_drafts;
    bool m_loading = false;
    bool m_loaded = false;
    std::shared_ptr<detail::SharedSalesLoad> m_inFlight;
    bool m_finalizing = false;
    int m_pendingTasks = 0;
    // Idempotency keys kept across retries of one submission.
    std::optional<QString> m_purchaseSubmissionKey;
    std::optional<QString> m_saleSubmissionKey;
    // The edited partner order already deleted by a submission whose new order then failed:
    // a retry stores it again without deleting anything.
    std::optional<QString> m_partnerEditWarning;
    int m_fotosAguardandoEnvio = 0;
    bool m_enviandoFotosDeNovo = false;
};

}  // namespace vk
