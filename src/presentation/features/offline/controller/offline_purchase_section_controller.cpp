/*
 * Runs the offline purchase tab by keeping lines, supplier, payee and price table in one state
 * that is changed through update(). reload() publishes the lists read from the store and then
 * restores the saved draft, which needs those lists to turn ids back into rows. Edits to the
 * purchase change the state first and then write it out as draft JSON, so a restart can bring the
 * purchase back. finalize() copies the state, queues a new order or replaces a pending one, offers
 * a printout and empties the tab. Dialogs, messages and the line form are reached through hooks
 * that may be unset, so each is tested before use.
 */
#include "presentation/features/offline/controller/offline_purchase_section_controller.h"
#include "core/async/owned_task.h"

#include "core/async/spawn.h"
#include "core/auth/access_control.h"
#include "core/auth/permission_service.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/machine_id.h"
#include "offline/models/offline_state_error.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/services/offline_price_table_service.h"
#include "offline/storage/offline_database.h"
#include "offline/storage/offline_restricted_settings_store.h"
#include "presentation/features/offline/controller/offline_purchase_form_handle.h"
#include "presentation/features/offline/services/offline_cupom_compra.h"
#include "presentation/features/offline/utils/offline_purchase_payload.h"
#include "utils/user_facing_error.h"

#include <QPointer>
#include <QUuid>

#include <exception>

namespace vk {

namespace offline_purchase_section_detail {

// Gives a line its identity. Edits and removals find a line by this text, so two lines of the same
// material stay apart.
QString newUuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Draft writes run in the order they are asked, each with the text it was given.
QCoro::Task<void> writeDraft(OfflineDatabase* store, std::optional<QString> json) {
    try {
        // No text means there is nothing to keep, so the key is removed rather than stored empty.
        // clearDraft() relies on this.
        if (json)
            co_await store->setMeta(QString::fromLatin1(OfflineMetaKeys::purchaseDraftJson), *json);
        else
            co_await store->removeMeta(QString::fromLatin1(OfflineMetaKeys::purchaseDraftJson));
    } catch (...) {
        // A draft that could not be written leaves the purchase on screen as it is.
    }
}

// An integer written in a value's text ("7" or 7); nothing for anything else.
std::optional<qint64> integerFromText(const Json* value) {
    // A missing member and a JSON null are treated alike, so callers can pass what memberOf()
    // returned without a test.
    if (!value || value->is_null()) return std::nullopt;
    if (value->is_number_integer()) return value->get<qint64>();
    QString text;
    // Text is trimmed below before it is read, so " 7 " gives 7. A float goes through its JSON
    // text, and 7.5 or 7.0 gives nothing because "7.0" is not an integer's text.
    if (value->is_string())
        text = QString::fromStdString(value->get<std::string>());
    else if (value->is_number_float())
        text = QString::fromStdString(value->dump());
    else
        return std::nullopt;
    // toLongLong() returns 0 when it fails, so the flag is what tells a real 0 from unreadable
    // text.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A number as it is, else its text in pt_BR or plain form, else 0.
double toDouble(const Json* value) {
    return value ? json::readNumber(*value).value_or(0.0) : 0.0;
}

// Missing and null give an empty string. A value that is not a string gives its JSON text, so a
// number 12 becomes "12".
QString textOf(const Json* value) {
    if (!value || value->is_null()) return QString();
    if (value->is_string()) return QString::fromStdString(value->get<std::string>());
    return QString::fromStdString(value->dump());
}

// Uses find() because the const operator[] of the JSON library must not be given an absent key.
// The pointer leads into the object, so it is valid only while that object lives unchanged.
const Json* memberOf(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace offline_purchase_section_detail

namespace ops_detail = offline_purchase_section_detail;

// Both services are built from m_deps, not from the parameter that was moved away, so m_deps must
// be declared before them in the class.
OfflinePurchaseSectionController::OfflinePurchaseSectionController(Deps deps, Ui ui, QObject* parent)
    : StateController<OfflinePurchaseSectionState>(OfflinePurchaseSectionState{}, parent),
      m_deps(std::move(deps)),
      m_ui(std::move(ui)),
      m_pagamentoService(std::make_unique<OfflinePagamentoService>(m_deps.dataSource, m_deps.store)),
      m_priceTableService(std::make_unique<OfflinePriceTableService>(m_deps.dataSource, m_deps.store)) {}

// Defined here, where the service headers are included, because std::unique_ptr needs the complete
// classes to delete them.
OfflinePurchaseSectionController::~OfflinePurchaseSectionController() = default;

// An injected store wins; without one the shared instance is used. The methods below go through
// here, so they work the same with either.
OfflineDatabase& OfflinePurchaseSectionController::store() const {
    return m_deps.store ? *m_deps.store : OfflineDatabase::instance();
}

// Without a showMessage hook the text is dropped, so callers need no test of their own.
void OfflinePurchaseSectionController::message(const QString& text) const {
    if (m_ui.showMessage) m_ui.showMessage(text);
}

// When an account is injected it alone decides, and the global permission service is not asked.
bool OfflinePurchaseSectionController::canEditUnitPrice() const {
    if (m_deps.account) return AccessControl::canEditPurchasePrice(m_deps.account);
    // No permission set loaded grants nothing.
    if (!PermissionService::isLoaded()) return false;
    // A master user passes without holding the specific permission.
    return PermissionService::isMaster() ||
           PermissionService::has(QStringLiteral("operacoes.compra.editar_preco"));
}

// Returns a copy, or nothing when the id is in neither place. A draft or order whose supplier is
// gone then opens without a supplier.
std::optional<OfflineSupplierRow> OfflinePurchaseSectionController::findSupplier(qint64 id) const {
    for (const OfflineSupplierRow& s : state().suppliers)
        if (s.id == id) return s;
    // The unknown supplier is held apart from the selectable list, so it needs its own test;
    // otherwise an order queued under it would lose its supplier when reopened.
    if (state().unknownSupplier && state().unknownSupplier->id == id) return state().unknownSupplier;
    return std::nullopt;
}

// Publishes each result as soon as it is read. If a step fails, the later ones are skipped and
// what was already published stays.
OwnedTask<void> OfflinePurchaseSectionController::reload() {
    update([](OfflinePurchaseSectionState& s) { s.loading = true; });
    // Keeps the error until loading has been cleared, so the tab does not stay in its loading
    // state when the error is reported.
    std::exception_ptr failure;
    try {
        const bool restricted = co_await OfflineRestrictedSettingsStore::isRestricted();
        update([&](OfflinePurchaseSectionState& s) { s.restricted = restricted; });
        QList<OfflineSupplierRow> suppliers = co_await store().listSelectableSuppliers();
        update([&](OfflinePurchaseSectionState& s) { s.suppliers = suppliers; });
        std::optional<OfflineSupplierRow> unknown = co_await store().findUnknownSupplier();
        update([&](OfflinePurchaseSectionState& s) { s.unknownSupplier = unknown; });
        QList<OfflineMaterialRow> materials = co_await store().listMaterials();
        update([&](OfflinePurchaseSectionState& s) { s.materials = materials; });
        QList<OfflinePagamentoRecord> payees = co_await m_pagamentoService->listLocal();
        update([&](OfflinePurchaseSectionState& s) { s.pagamentos = payees; });
        std::optional<QDateTime> updatedAt = co_await store().catalogUpdatedAt();
        update([&](OfflinePurchaseSectionState& s) { s.catalogUpdatedAt = updatedAt; });
        // Must come before restoreDraft(), which resolves the price table of the restored
        // supplier.
        co_await m_priceTableService->ensureLoaded();
        const qint64 next = co_await store().peekNextLocalOrderNumber();
        update([&](OfflinePurchaseSectionState& s) { s.nextLocalOrderNumber = next; });
        // Runs last because it looks the supplier up in the lists loaded above; earlier,
        // findSupplier() would find nothing and the draft would lose its supplier.
        co_await restoreDraft();
    } catch (...) {
        failure = std::current_exception();
    }
    // Reached on success and on failure. The table is resolved again because a supplier may
    // already have been selected before this reload, and the price tables may have changed since.
    update([&](OfflinePurchaseSectionState& s) {
        s.loading = false;
        s.activePriceTable =
            s.selectedSupplier
                ? std::optional<QString>(m_priceTableService->resolveTableForSupplier(*s.selectedSupplier))
                : std::nullopt;
    });
    if (failure) reportUnhandledError(failure);
}

// A supplier passed in takes precedence over the selected one, but only the active table changes,
// not the selection. With neither, there is no active table.
void OfflinePurchaseSectionController::syncActivePriceTable(
    const std::optional<OfflineSupplierRow>& supplier) {
    const std::optional<OfflineSupplierRow> s = supplier ? supplier : state().selectedSupplier;
    const std::optional<QString> table =
        s ? std::optional<QString>(m_priceTableService->resolveTableForSupplier(*s)) : std::nullopt;
    update([&](OfflinePurchaseSectionState& st) { st.activePriceTable = table; });
}

// The price depends on the active table, so the same material can cost something else after the
// supplier changes.
double OfflinePurchaseSectionController::resolvePurchaseUnitPrice(const OfflineMaterialRow& material) const {
    return m_priceTableService->resolvePurchaseUnitPrice(material, state().activePriceTable);
}

// Picks a supplier, then brings the price table, the form's price and the payee in line with it.
// Lines already entered keep their unit price.
OwnedTask<void> OfflinePurchaseSectionController::selectSupplier() {
    if (state().suppliers.isEmpty()) {
        message(QStringLiteral("Atualize os materiais do modo sem conexao nas Configuracoes."));
        co_return;
    }
    if (!m_ui.pickSupplier) co_return;
    std::optional<OfflineSupplierRow> chosen = co_await m_ui.pickSupplier(state().suppliers);
    if (!chosen) co_return;
    const QString table = m_priceTableService->resolveTableForSupplier(*chosen);
    // Supplier and table change in one update, so no observer sees the new supplier with the old
    // table.
    update([&](OfflinePurchaseSectionState& s) {
        s.selectedSupplier = chosen;
        s.activePriceTable = table;
    });
    // Runs after the update, so a price resolved now comes from the new supplier's table.
    if (m_form) m_form->refreshUnitPriceFromTable();
    co_await applySupplierPaymentDefault(*chosen);
    // Still needed after the call above, which returns without writing the draft when the supplier
    // has no payee.
    co_await persistDraft();
}

// Takes the supplier by value because the coroutine goes on after a wait, when a reference from
// the caller might no longer be valid.
OwnedTask<void> OfflinePurchaseSectionController::applySupplierPaymentDefault(OfflineSupplierRow supplier) {
    // A missing id and 0 both mean the supplier has no payee. The selection is cleared so that the
    // previous supplier's payee does not stay.
    if (!supplier.pagamentoId || *supplier.pagamentoId == 0) {
        update([](OfflinePurchaseSectionState& s) { s.selectedPayment.reset(); });
        co_return;
    }
    std::optional<OfflinePagamentoRecord> payee;
    try {
        payee = co_await m_pagamentoService->resolveForSupplierPagamentoId(supplier.pagamentoId);
    } catch (...) {
        // A failed lookup counts as no payee, for the same reason: keeping the old one would pair
        // the new supplier with someone else's account.
        payee.reset();
    }
    update([&](OfflinePurchaseSectionState& s) { s.selectedPayment = payee; });
    co_await persistDraft();
}

// The payee and the table go with the supplier because both were derived from it. The form then
// refreshes its price with no active table.
void OfflinePurchaseSectionController::clearSupplier() {
    update([](OfflinePurchaseSectionState& s) {
        s.selectedSupplier.reset();
        s.selectedPayment.reset();
        s.activePriceTable.reset();
    });
    if (m_form) m_form->refreshUnitPriceFromTable();
    // This method is not a coroutine, so the write is started and not awaited. Its text is already
    // taken from the state as changed above.
    spawn(persistDraft());
    message(QStringLiteral("Fornecedor removido."));
}

OwnedTask<void> OfflinePurchaseSectionController::selectPayment() {
    // Reads the list again on each call, so records added since the last reload are offered too.
    QList<OfflinePagamentoRecord> payees = co_await m_pagamentoService->listLocal();
    update([&](OfflinePurchaseSectionState& s) { s.pagamentos = payees; });
    if (payees.isEmpty()) {
        message(
            QStringLiteral("Nenhum cadastro PIX/conta neste aparelho. Crie um cadastro ou atualize os "
                           "materiais nas Configuracoes."));
        co_return;
    }
    if (!m_ui.pickPayment) co_return;
    std::optional<OfflinePagamentoRecord> chosen = co_await m_ui.pickPayment(payees);
    if (!chosen) co_return;
    update([&](OfflinePurchaseSectionState& s) { s.selectedPayment = chosen; });
    co_await persistDraft();
}

OwnedTask<void> OfflinePurchaseSectionController::openPaymentCadastro() {
    if (!m_ui.openPaymentCadastro) co_return;
    // The callback below may be called after this controller is gone, so it holds a guarded
    // pointer instead of this.
    QPointer<OfflinePurchaseSectionController> self(this);
    const std::optional<qint64> supplierId =
        state().selectedSupplier ? std::optional<qint64>(state().selectedSupplier->id) : std::nullopt;
    auto onSelected = [self](const OfflinePagamentoRecord& payee) {
        // The supplier can be cleared while the payee screen is open, so it is tested when the
        // callback runs, not when it is made.
        if (!self || !self->state().selectedSupplier) return;
        // Changes only the selected copy of the supplier; the row in the suppliers list keeps its
        // old payee id.
        self->update([&](OfflinePurchaseSectionState& s) { s.selectedSupplier->pagamentoId = payee.id; });
    };
    std::optional<OfflinePagamentoRecord> returned =
        co_await m_ui.openPaymentCadastro(supplierId, onSelected);
    QList<OfflinePagamentoRecord> payees;
    try {
        payees = co_await m_pagamentoService->listLocal();
    } catch (...) {
        // If the list can't be read, the one already shown stays, and a payee returned by the
        // screen is still selected below.
        payees = state().pagamentos;
    }
    update([&](OfflinePurchaseSectionState& s) {
        s.pagamentos = payees;
        // Closing the screen without a choice leaves the current payee selected.
        if (returned) s.selectedPayment = returned;
    });
    co_await persistDraft();
}

// Without a line id a new line is appended; with one, that line is replaced. Name and prices are
// copied from the material, so later catalog changes do not alter the line.
void OfflinePurchaseSectionController::handleSubmit(const OfflineMaterialRow& material, double quantity,
                                                    double unitPrice, const std::optional<QString>& lineId) {
    PurchaseLine line;
    line.material = material.name;
    line.materialId = material.materialId;
    line.saleUnitPrice = material.salePrice;
    line.quantity = quantity;
    line.unitPrice = unitPrice;
    if (!lineId) {
        line.id = ops_detail::newUuid();
        update([&](OfflinePurchaseSectionState& s) { s.lines.append(line); });
    } else {
        const QList<PurchaseLine>& lines = state().lines;
        for (int i = 0; i < lines.size(); ++i) {
            if (lines[i].id != *lineId) continue;
            // The replaced line keeps its id and its place in the list, so later edits and
            // removals still find it.
            line.id = *lineId;
            update([&](OfflinePurchaseSectionState& s) {
                s.lines[i] = line;
                s.editingLineId.reset();
            });
            // The update has just changed the list this loop walks, so it ends at the match.
            break;
        }
    }
    spawn(persistDraft());
}

// Adds the whole batch in one update with one draft write, and ends any line edit in progress.
void OfflinePurchaseSectionController::appendLines(const QList<PurchaseLine>& lines) {
    update([&](OfflinePurchaseSectionState& s) {
        s.lines.append(lines);
        s.editingLineId.reset();
    });
    spawn(persistDraft());
}

// Repeats the form's material over several quantities. The price is settled before the dialog
// opens and, when locked, applies to the whole batch.
OwnedTask<void> OfflinePurchaseSectionController::openBatchDialog(bool restricted) {
    if (!m_form) co_return;
    const std::optional<OfflineMaterialRow> material = m_form->resolveMaterial();
    if (!material) {
        message(QStringLiteral("Selecione um material no formulário antes de usar inserir itens em lote."));
        m_form->focusMaterialField();
        co_return;
    }
    double price = m_form->currentUnitPriceValue();
    // The form's price is used when it is above 0, otherwise the table's. Written as a negation,
    // the test also sends a NaN to the table price.
    if (!(price > 0)) price = resolvePurchaseUnitPrice(*material);
    // Without the right to change the table price the batch keeps it, as restricted mode does.
    const bool locked = restricted || !canEditUnitPrice();
    // With a locked price the user could not correct a 0 in the dialog, so the batch stops here.
    // When the price is not locked, the dialog opens even at 0 because each entry brings its own
    // price.
    if (locked && !(price > 0)) {
        message(restricted
                    ? QStringLiteral("Preço da tabela indisponível para este material. Não é permitido "
                                     "inserir com preço 0 no modo restrito.")
                    : QStringLiteral("Preço da tabela indisponível para este material. Não é permitido "
                                     "inserir com preço 0."));
        co_return;
    }
    if (!m_ui.batchDialog) co_return;
    OfflineBatchDialogRequest request;
    request.restricted = restricted;
    request.priceLocked = locked;
    request.materialName = material->name;
    request.materialUnit = material->unit;
    request.unitPrice = price;
    const std::optional<QList<OfflineBatchInsertLine>> entries = co_await m_ui.batchDialog(request);
    if (!entries || entries->isEmpty()) co_return;
    QList<PurchaseLine> lines;
    for (const OfflineBatchInsertLine& entry : *entries) {
        PurchaseLine line;
        line.id = ops_detail::newUuid();
        line.material = material->name;
        line.materialId = material->materialId;
        line.saleUnitPrice = material->salePrice;
        line.quantity = entry.quantity;
        // A locked price overrides what the dialog returns: locked at 2.50, an entry that comes
        // back with 3.00 is still stored at 2.50.
        line.unitPrice = locked ? price : entry.unitPrice;
        lines.append(line);
    }
    appendLines(lines);
    message(QString::number(entries->size()) + QStringLiteral(" item(ns) inserido(s) em lote."));
    // Tested again because m_form may have changed while the dialog was open.
    if (m_form) m_form->focusMaterialField();
}

// Finds the catalog row behind a line, by id first and then by exact name. The name also serves
// lines without an id and lines whose id is no longer in the list.
std::optional<OfflineMaterialRow> OfflinePurchaseSectionController::materialForLine(
    const PurchaseLine& line) const {
    if (line.materialId) {
        for (const OfflineMaterialRow& m : state().materials)
            if (m.materialId == *line.materialId) return m;
    }
    for (const OfflineMaterialRow& m : state().materials)
        if (m.name == line.material) return m;
    return std::nullopt;
}

// Only marks the line and fills the form. The line stays in the list unchanged until
// handleSubmit() replaces it, so leaving the edit loses nothing.
OwnedTask<void> OfflinePurchaseSectionController::handleEdit(PurchaseLine line) {
    if (!m_ui.confirmItem) co_return;
    const bool yes = co_await m_ui.confirmItem(QStringLiteral("Editar"),
                                               QStringLiteral("Deseja realmente editar este item?"),
                                               QStringLiteral("Confirmar edicao"));
    if (!yes) co_return;
    const std::optional<OfflineMaterialRow> material = materialForLine(line);
    if (!material) {
        message(QStringLiteral("Material nao encontrado na lista deste aparelho."));
        co_return;
    }
    update([&](OfflinePurchaseSectionState& s) { s.editingLineId = line.id; });
    if (m_form) m_form->populateForEdit(line.id, *material, line.quantity, line.unitPrice);
}

OwnedTask<void> OfflinePurchaseSectionController::removeLine(QString lineId) {
    if (!m_ui.confirmItem) co_return;
    const bool yes = co_await m_ui.confirmItem(QStringLiteral("Excluir"),
                                               QStringLiteral("Deseja realmente excluir este item?"),
                                               QStringLiteral("Confirmar exclusao"));
    if (!yes) co_return;
    // Read before the update, which clears editingLineId.
    const bool wasEditing = state().editingLineId == lineId;
    update([&](OfflinePurchaseSectionState& s) {
        s.lines.removeIf([&](const PurchaseLine& l) { return l.id == lineId; });
        if (wasEditing) s.editingLineId.reset();
    });
    // The form still holds the removed line's id, and submitting it would match no line, so it is
    // emptied.
    if (wasEditing && m_form) m_form->clearForm();
    co_await persistDraft();
}

// Quantity times unit price, summed without rounding: 10 at 2.50 and 4 at 1.25 give 30.00.
double OfflinePurchaseSectionController::total() const {
    double sum = 0.0;
    for (const PurchaseLine& l : state().lines) sum += l.quantity * l.unitPrice;
    return sum;
}

// Adds the quantities as they stand, without looking at the materials' units: lines of 10 and 4
// give 14.
double OfflinePurchaseSectionController::totalWeight() const {
    double sum = 0.0;
    for (const PurchaseLine& l : state().lines) sum += l.quantity;
    return sum;
}

QString OfflinePurchaseSectionController::orderPreviewLabel() const {
    const std::optional<qint64>& editing = state().editingOrderLocalNumber;
    // An order being edited keeps its own number if that is at least 1. Editing order 12 shows
    // OFF-12; with no number, or 0, and 31 as the next one, it shows OFF-31.
    const qint64 n = editing && *editing >= 1 ? *editing : state().nextLocalOrderNumber;
    return QStringLiteral("OFF-") + QString::number(n);
}

void OfflinePurchaseSectionController::setShowValues(bool show) {
    update([&](OfflinePurchaseSectionState& s) { s.showValues = show; });
}

// finalize() tests this flag on entry and has to clear it on each path that leaves after setting
// it.
void OfflinePurchaseSectionController::setSaving(bool saving) {
    update([&](OfflinePurchaseSectionState& s) { s.saving = saving; });
}

OwnedTask<void> OfflinePurchaseSectionController::cancelOperation() {
    if (!m_ui.confirmCancel) co_return;
    const bool yes = co_await m_ui.confirmCancel();
    if (!yes) co_return;
    resetPurchaseScreen();
    message(QStringLiteral("Compra cancelada."));
}

// Empties the purchase but keeps the loaded lists and display settings. The draft goes too, or the
// next reload would bring the purchase back.
void OfflinePurchaseSectionController::resetPurchaseScreen(std::optional<qint64> previewOrderNumber) {
    update([&](OfflinePurchaseSectionState& s) {
        s.lines.clear();
        s.selectedSupplier.reset();
        s.selectedPayment.reset();
        s.activePriceTable.reset();
        s.editingLineId.reset();
        s.editingOrderUuid.reset();
        s.editingOrderLocalNumber.reset();
        // Without a number the preview stays as it is, as after a cancelled purchase, which took
        // no number from the store.
        if (previewOrderNumber) s.nextLocalOrderNumber = *previewOrderNumber;
    });
    if (m_form) m_form->clearForm();
    spawn(clearDraft());
}

// --- Finalize ------------------------------------------------------------------------------

OfflineSupplierRow OfflinePurchaseSectionController::supplierForFinalize() const {
    // A purchase without a chosen supplier is booked under the unknown supplier. When that row is
    // not loaded either, this throws, and finalize() shows the text to the user.
    if (state().selectedSupplier) return *state().selectedSupplier;
    if (state().unknownSupplier) return *state().unknownSupplier;
    throw OfflineStateError(
        QStringLiteral("Fornecedor \"Não identificado\" não está no lista de materiais no aparelho. "
                       "Atualize em Configuracoes."));
}

// The result is optional because a tag and number may yield no code.
OwnedTask<std::optional<QString>> OfflinePurchaseSectionController::receiptCodeFor(qint64 localNumber) {
    const QString tag = co_await workstationTagForCodes();
    co_return offlineReceiptCode(tag, localNumber);
}

OwnedTask<QString> OfflinePurchaseSectionController::workstationTagForCodes() {
    // The tag is worked out once and then kept, so codes made during one run share it.
    if (!m_workstationTag) {
        QString id;
        try {
            if (m_deps.machineId)
                id = co_await m_deps.machineId();
            else
                id = co_await resolveMachineId();
        } catch (...) {
            // A machine id that can't be read does not stop the purchase; the tag is then made
            // from an empty id.
            id.clear();
        }
        m_workstationTag = offlineWorkstationTag(id);
    }
    // A copy: QCoro's co_return moves from what it is given, and the member must stay.
    QString tag = *m_workstationTag;
    co_return tag;
}

// Checks and dialog come first and change nothing in the store. After confirmation the order is
// stored, then printed if wanted, and only then is the tab emptied.
OwnedTask<void> OfflinePurchaseSectionController::finalize() {
    if (state().lines.isEmpty()) {
        message(QStringLiteral("Adicione pelo menos um item."));
        co_return;
    }
    if (state().saving) co_return;
    OfflineSupplierRow supplier;
    try {
        supplier = supplierForFinalize();
    } catch (const std::exception& e) {
        message(userFacingError(e));
        co_return;
    }
    bool restricted = false;
    try {
        // Read afresh because the setting may have changed since the last reload. If that fails,
        // the last known value applies.
        restricted = co_await OfflineRestrictedSettingsStore::isRestricted();
    } catch (...) {
        restricted = state().restricted;
    }
    update([&](OfflinePurchaseSectionState& s) { s.restricted = restricted; });

    if (!m_ui.finalizeDialog) co_return;
    OfflineFinalizeDialogRequest request;
    // The dialog only borrows the service; this controller still owns it.
    request.pagamentoService = m_pagamentoService.get();
    request.initialPayee = state().selectedPayment;
    request.lineCount = static_cast<int>(state().lines.size());
    request.orderLabel = orderPreviewLabel();
    request.total = total();
    request.restricted = restricted;
    request.supplierId = supplier.id;
    request.supplierName = supplier.name;
    const std::optional<OfflineFinalizePurchaseDialogResult> result = co_await m_ui.finalizeDialog(request);
    if (!result || !result->confirmed) co_return;
    // Must run before the payee is copied below, so that the order carries the one chosen in the
    // dialog. No choice there leaves the selected payee.
    if (result->payment) update([&](OfflinePurchaseSectionState& s) { s.selectedPayment = result->payment; });
    setSaving(true);

    // The purchase is copied from here on because the state can change during the waits below and
    // is emptied before the end. Payload and printout then describe the same purchase.
    const std::optional<QString> editingUuid = state().editingOrderUuid;
    const bool editing = editingUuid.has_value();
    const QDateTime now = QDateTime::currentDateTime();
    const QList<PurchaseLine> lines = state().lines;
    const std::optional<OfflinePagamentoRecord> payment = state().selectedPayment;
    const QList<OfflineMaterialRow> materials = state().materials;
    const double orderTotal = total();
    const std::optional<qint64> editingNumber = state().editingOrderLocalNumber;
    // For an edited order this is its own number. For a new one it is only the expected number,
    // since the store assigns the real one on insert.
    const qint64 localNumber =
        editing && editingNumber && *editingNumber >= 1 ? *editingNumber : state().nextLocalOrderNumber;
    const QStringList draftKey{QString::fromLatin1(OfflineMetaKeys::purchaseDraftJson)};
    bool failed = false;
    try {
        std::optional<QString> authCode;
        std::optional<QString> workstationTag;
        // The tag is resolved before the order is written, because the code inside the store's
        // transaction is made without waiting for anything.
        if (restricted) {
            workstationTag = co_await workstationTagForCodes();
        }
        OfflinePurchasePayloadInput payloadInput;
        payloadInput.lines = lines;
        payloadInput.supplier = supplier;
        payloadInput.payment = payment;
        payloadInput.restricted = restricted;
        payloadInput.timestamp = now;
        // An edited order already has its number, so its code can go straight into the payload. A
        // new order gets its code during the insert.
        if (editing && workstationTag)
            payloadInput.authCode = offlineReceiptCode(*workstationTag, localNumber);
        const JsonObject payload = buildOfflinePurchasePayload(payloadInput);

        // The draft goes in the same transaction as the order: stopped anywhere from here on,
        // the program restarts with the purchase queued once and nothing to restore.
        QString label;
        qint64 storedNumber = localNumber;
        if (!editing) {
            OfflineDatabase::OrderWriteOptions write;
            write.removeMetaKeys = draftKey;
            if (workstationTag) {
                // The receipt code is made from the number the store takes, in its transaction.
                write.completePayload = [tag = *workstationTag](Json& p, qint64 number) {
                    // A number that yields no code leaves the payload as it was built.
                    if (const std::optional<QString> code = offlineReceiptCode(tag, number))
                        p["authCode"] = code->toStdString();
                };
            }
            // Named before it is awaited: GCC 12 destroys a temporary holding a capturing
            // lambda in a co_await expression twice.
            QCoro::Task<OfflineOrderInsertResult> inserting =
                store().insertOrder(payload, supplier.id, supplier.name, orderTotal, std::move(write));
            const OfflineOrderInsertResult inserted = co_await std::move(inserting);
            // Label, code and number come from the store, as they may differ from the preview
            // shown before the insert.
            label = inserted.label;
            authCode = inserted.authCode;
            storedNumber = inserted.localNumber;
        } else {
            const bool replaced = co_await store().updatePendingOrder(*editingUuid, payload, supplier.id,
                                                                      supplier.name, orderTotal, draftKey);
            // No order was replaced, so the purchase stays on screen. Saving is cleared here
            // because this return skips the call at the end.
            if (!replaced) {
                message(QStringLiteral("Nao foi possivel atualizar o pedido offline."));
                setSaving(false);
                co_return;
            }
            label = orderPreviewLabel();
            authCode = payloadInput.authCode;
        }

        bool print = false;
        if (m_ui.confirmItem)
            print = co_await m_ui.confirmItem(QStringLiteral("Imprimir"),
                                              QStringLiteral("Deseja imprimir o comprovante offline?"),
                                              QStringLiteral("Compra ") + label + QStringLiteral(" salva"));
        if (print) {
            OfflinePurchaseCouponInput coupon;
            coupon.provisionalCode = authCode;
            coupon.lines = lines;
            coupon.materials = materials;
            coupon.orderLabel = label;
            coupon.payee = payment;
            coupon.total = orderTotal;
            coupon.restricted = restricted;
            coupon.supplierName = supplier.name;
            coupon.timestamp = now;
            // Printing errors are caught here because the order is already stored. In the outer
            // handler they would count as a failed save and leave the purchase on screen.
            try {
                // An injected printer takes the place of the built-in one.
                if (m_ui.printCoupon)
                    co_await m_ui.printCoupon(std::move(coupon));
                else
                    co_await imprimirCupomOfflineCompra(std::move(coupon));
            } catch (const std::exception& e) {
                message(QStringLiteral("Falha ao imprimir: ") + userFacingError(e));
            } catch (...) {
                message(QStringLiteral("Falha ao imprimir: ") + userFacingError(std::current_exception()));
            }
        }

        // Queued: from here on the tab empties whatever happens, so the purchase on screen can
        // never be finalized a second time.
        std::optional<qint64> next;
        try {
            next = co_await store().peekNextLocalOrderNumber();
        } catch (...) {
            next.reset();
        }
        // Fallback when the store can't be asked. After storing number 31 with 31 expected, the
        // next is 32; after editing order 12 with 31 expected, max(13, 31) keeps 31.
        if (!next) next = std::max(storedNumber + 1, state().nextLocalOrderNumber);
        resetPurchaseScreen(next);
        // Comes after the reset, so listeners that look at this tab find it already empty.
        notifyOrdersChanged();
        message(editing ? QStringLiteral("Pedido offline ") + label + QStringLiteral(" atualizado.")
                        : QStringLiteral("Compra offline ") + label + QStringLiteral(" registrada."));
    } catch (...) {
        message(userFacingError(std::current_exception()));
        // Only a flag is set because C++ does not allow co_await inside a catch handler; the
        // refresh waits until after it.
        failed = true;
    }
    // The number the screen shows next is the store's, whatever the failure left.
    if (failed) co_await refreshNextLocalOrderNumber();
    setSaving(false);
}

OwnedTask<void> OfflinePurchaseSectionController::refreshNextLocalOrderNumber() {
    try {
        const qint64 next = co_await store().peekNextLocalOrderNumber();
        update([&](OfflinePurchaseSectionState& s) { s.nextLocalOrderNumber = next; });
    } catch (...) {
        // The preview keeps its number; the store decides the real one when it queues.
    }
}

// --- Draft ---------------------------------------------------------------------------------

std::optional<QString> OfflinePurchaseSectionController::draftJson(const OfflinePurchaseSectionState& s) {
    // An empty purchase gives no text, which makes writeDraft() remove the stored draft.
    if (s.isEmpty()) return std::nullopt;
    Json draft = Json::object();
    Json lines = Json::array();
    for (const PurchaseLine& l : s.lines) {
        Json line = Json::object();
        line["id"] = l.id.toStdString();
        line["material"] = l.material.toStdString();
        // Optional values are left out rather than written as null; restoreDraft() reads both as
        // absent.
        if (l.materialId) line["material_id"] = *l.materialId;
        line["quantity"] = l.quantity;
        line["unitPrice"] = l.unitPrice;
        line["saleUnitPrice"] = l.saleUnitPrice;
        lines.push_back(std::move(line));
    }
    draft["lines"] = std::move(lines);
    // Supplier and payee are stored by id only, so a restore picks up their current data instead
    // of an old copy.
    if (s.selectedSupplier) draft["supplierId"] = s.selectedSupplier->id;
    if (s.selectedPayment) draft["pagamentoId"] = s.selectedPayment->id;
    if (s.editingOrderUuid) draft["editingOrderUuid"] = s.editingOrderUuid->toStdString();
    // The number means something only together with the order it belongs to, so it is not written
    // alone.
    if (s.editingOrderUuid && s.editingOrderLocalNumber)
        draft["editingOrderLocalNumber"] = *s.editingOrderLocalNumber;
    return QString::fromStdString(draft.dump());
}

QCoro::Task<void> OfflinePurchaseSectionController::persistDraft() {
    // The text is taken now, before anything waits, so writes keep the order of the changes.
    return ops_detail::writeDraft(&store(), draftJson(state()));
}

QCoro::Task<void> OfflinePurchaseSectionController::clearDraft() {
    return ops_detail::writeDraft(&store(), std::nullopt);
}

// Rebuilds the purchase from the stored text, dropping the parts that no longer hold. It needs the
// supplier lists and price tables to be loaded.
OwnedTask<void> OfflinePurchaseSectionController::restoreDraft() {
    namespace d = ops_detail;
    try {
        const std::optional<QString> text =
            co_await store().getMeta(QString::fromLatin1(OfflineMetaKeys::purchaseDraftJson));
        if (!text || text->trimmed().isEmpty()) co_return;
        // With exceptions turned off, broken text comes back as a discarded value, which the next
        // test catches.
        const Json draft = Json::parse(text->toStdString(), nullptr, false);
        if (draft.is_discarded() || !draft.is_object()) co_return;

        QList<PurchaseLine> lines;
        const Json* rawLines = d::memberOf(draft, "lines");
        if (rawLines && rawLines->is_array()) {
            for (const Json& item : *rawLines) {
                if (!item.is_object()) continue;
                PurchaseLine line;
                line.material = d::textOf(d::memberOf(item, "material"));
                line.quantity = d::toDouble(d::memberOf(item, "quantity"));
                // Lines with a blank name or without a quantity above 0 are skipped. An unreadable
                // quantity was turned into 0 and falls out here too.
                if (line.material.trimmed().isEmpty() || !(line.quantity > 0)) continue;
                const Json* id = d::memberOf(item, "id");
                // The stored id is kept when there is one; a line without it gets a new one so it
                // can still be edited or removed.
                line.id = id && !id->is_null() ? d::textOf(id) : d::newUuid();
                line.unitPrice = d::toDouble(d::memberOf(item, "unitPrice"));
                line.saleUnitPrice = d::toDouble(d::memberOf(item, "saleUnitPrice"));
                line.materialId = d::integerFromText(d::memberOf(item, "material_id"));
                lines.append(line);
            }
        }

        std::optional<OfflineSupplierRow> supplier;
        if (const std::optional<qint64> id = d::integerFromText(d::memberOf(draft, "supplierId")))
            supplier = findSupplier(*id);

        std::optional<OfflinePagamentoRecord> payee;
        const std::optional<qint64> payeeId = d::integerFromText(d::memberOf(draft, "pagamentoId"));
        if (payeeId && *payeeId != 0) {
            payee = co_await m_pagamentoService->resolveForSupplierPagamentoId(payeeId);
        }

        std::optional<QString> uuid;
        if (const Json* u = d::memberOf(draft, "editingOrderUuid"); u && !u->is_null()) uuid = d::textOf(u);
        std::optional<qint64> number = d::integerFromText(d::memberOf(draft, "editingOrderLocalNumber"));
        if (uuid && !uuid->isEmpty()) {
            // The order may have moved on since the draft was written. If it is gone, sent or
            // being sent, it can't be replaced, so the link is dropped and the lines load as a new
            // purchase.
            const std::optional<OfflineOrderRow> order = co_await store().getOrder(*uuid);
            if (!order || order->status == OfflineOrderSyncStatus::synced ||
                order->status == OfflineOrderSyncStatus::syncing) {
                uuid.reset();
                number.reset();
            }
        } else {
            uuid.reset();
            number.reset();
        }

        // Nothing usable is left, so the stored text is removed instead of being read again at
        // each reload.
        if (lines.isEmpty() && !supplier && !payee && !uuid) {
            co_await clearDraft();
            co_return;
        }
        showLoadedPurchase(lines, supplier, payee, uuid, number);
        // A draft that brings back only a payee is restored without a message.
        if (!lines.isEmpty() || supplier) message(QStringLiteral("Rascunho de compra offline restaurado."));
    } catch (...) {
        // A draft that cannot be read restores nothing; the purchase starts empty.
    }
}

// Shared end of restoreDraft() and loadOrderForEdit(). It replaces the whole purchase in one
// update and keeps the unit prices of the lines as given, even if the table now says otherwise.
void OfflinePurchaseSectionController::showLoadedPurchase(const QList<PurchaseLine>& lines,
                                                          const std::optional<OfflineSupplierRow>& supplier,
                                                          const std::optional<OfflinePagamentoRecord>& payee,
                                                          const std::optional<QString>& orderUuid,
                                                          const std::optional<qint64>& localNumber) {
    const std::optional<QString> table =
        supplier ? std::optional<QString>(m_priceTableService->resolveTableForSupplier(*supplier))
                 : std::nullopt;
    update([&](OfflinePurchaseSectionState& s) {
        s.lines = lines;
        s.selectedSupplier = supplier;
        s.activePriceTable = table;
        s.selectedPayment = payee;
        // The line being edited belonged to the list just replaced, so its id no longer points at
        // anything.
        s.editingLineId.reset();
        s.editingOrderUuid = orderUuid;
        s.editingOrderLocalNumber = localNumber;
    });
}

OwnedTask<void> OfflinePurchaseSectionController::loadOrderForEdit(OfflineOrderRow row) {
    namespace d = ops_detail;
    // The same two states that make restoreDraft() drop its link to an order: once sending has
    // begun, the queued copy must not change.
    if (row.status == OfflineOrderSyncStatus::synced || row.status == OfflineOrderSyncStatus::syncing) {
        message(QStringLiteral("Pedido ja enviado; nao pode ser editado."));
        co_return;
    }
    Json payload = Json::parse(row.payloadJson.toStdString(), nullptr, false);
    // An unreadable payload is treated as an empty one. The order then opens without lines, but
    // its supplier, number and identity still come from the row.
    if (payload.is_discarded() || !payload.is_object()) payload = Json::object();

    const std::optional<OfflineSupplierRow> supplier = findSupplier(row.supplierId);

    QList<PurchaseLine> lines;
    const Json* items = d::memberOf(payload, "items");
    if (items && items->is_array()) {
        for (const Json& item : *items) {
            if (!item.is_object()) continue;
            PurchaseLine line;
            // Ids are made new here and not read from the item; they only need to tell lines apart
            // on this screen.
            line.id = d::newUuid();
            line.material = d::textOf(d::memberOf(item, "material"));
            line.quantity = d::toDouble(d::memberOf(item, "quantity"));
            line.unitPrice = d::toDouble(d::memberOf(item, "unitPrice"));
            const Json* sale = d::memberOf(item, "saleUnitPrice");
            // The sale price is read from saleUnitPrice, and from valor_venda when the first is
            // missing or null. A saleUnitPrice of 0 counts as present and is kept.
            line.saleUnitPrice =
                d::toDouble(sale && !sale->is_null() ? sale : d::memberOf(item, "valor_venda"));
            line.materialId = d::integerFromText(d::memberOf(item, "material_id"));
            // Unlike restoreDraft(), this keeps lines with a blank name or zero quantity, so the
            // user sees the order as it was queued.
            lines.append(line);
        }
    }

    std::optional<OfflinePagamentoRecord> payee;
    const Json* payment = d::memberOf(payload, "payment");
    // The payee written in the order comes first; the lookup by id is only for payloads without a
    // usable one.
    if (payment && payment->is_object()) payee = OfflinePagamentoRecord::fromPayloadMap(JsonObject(*payment));
    if (!payee) {
        const std::optional<qint64> id = d::integerFromText(d::memberOf(payload, "pagamento_id"));
        try {
            payee = co_await m_pagamentoService->resolveForSupplierPagamentoId(id);
        } catch (...) {
            // A failed lookup opens the order without a payee instead of stopping the edit.
            payee.reset();
        }
    }

    // Passing the row's uuid is what makes finalize() replace this order instead of inserting a
    // second one.
    showLoadedPurchase(lines, supplier, payee, row.uuid, row.localOrderNumber);
    if (m_form) m_form->clearForm();
    // The draft now names the order being edited, so after a restart the edit continues on the
    // same order.
    spawn(persistDraft());
    message(QStringLiteral("Editando pedido ") + row.displayLabel() + QStringLiteral("."));
}

}  // namespace vk
