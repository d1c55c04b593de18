/*
 * Connects the partner tab to the trading controller, which holds the lines, the partner and the
 * share, while this class keeps the expenses, the line under edit and the submitting flag. Edits
 * to lines and share are forwarded, and the totals are computed on demand from both states, so no
 * result is stored that could go stale. A finalize is bracketed by beginFinalize and endFinalize;
 * in between, submit takes a snapshot, sends it and returns it with the answer, from which the
 * receipt is built. Several methods work without a trading controller, but submit needs one.
 */
#include "presentation/features/sales/controller/partner_section_controller.h"

#include "core/async/guarded_spawn.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/utils/material_live_search.h"

#include <QDebug>

#include <algorithm>
#include <exception>

namespace vk {

namespace partner_section_controller_detail {

// Turns a catalogue id into a number: " 42 " gives 42, while "A7" or an empty text gives no id at
// all instead of 0.
std::optional<qint64> partnerMaterialId(const QString& id) {
    bool ok = false;
    const qint64 value = id.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// The desk's data once more after a partner was picked; a failure only leaves it as it was.
OwnedTask<void> reloadAfterPartnerPicked(SalesController* sales) {
    // This runs detached after the partner was already selected, so a std::exception from the load
    // is logged here and the selection stands.
    try {
        co_await sales->loadInitialData(true);
    } catch (const std::exception& e) {
        qWarning().noquote() << "PartnerSection: falha ao recarregar dados:" << e.what();
    }
}

}  // namespace partner_section_controller_detail

PartnerSectionController::PartnerSectionController(SalesController* sales, QObject* parent)
    : StateController<PartnerSectionState>(PartnerSectionState{}, parent), m_sales(sales) {}

PartnerSimulationTotals PartnerSectionController::totals() const {
    // With no trading controller the division is computed from no lines and an even share of 0.5,
    // the same default that shareFieldText shows.
    if (!m_sales) return computePartnerSimulation({}, 0.5, state().expenses);
    const SalesState& s = m_sales->state();
    return computePartnerSimulation(s.partnerLines, s.partnerShare, state().expenses);
}

bool PartnerSectionController::canFinalize() const {
    if (!m_sales || state().submitting) return false;
    const SalesState& s = m_sales->state();
    return !s.partnerLines.isEmpty() && !s.selectedPartner.value_or(QString()).trimmed().isEmpty();
}

std::optional<QString> PartnerSectionController::submitLine(const PartnerLineSubmission& line) {
    namespace d = partner_section_controller_detail;
    if (!m_sales) return std::nullopt;
    // The typed text is matched against the catalogue first. On a miss the method returns before
    // anything is updated, so the line under edit stays under edit and the user can correct the
    // material.
    const std::optional<MaterialItem> material =
        findMaterialByInput(m_sales->state().materials, line.material);
    if (!material) return QStringLiteral("Selecione um material valido da lista antes de salvar.");
    const std::optional<qint64> materialId = d::partnerMaterialId(material->id);
    if (!line.lineId) {
        m_sales->addPartnerLine(material->name, materialId, line.purchaseUnitPrice, line.quantity,
                                line.saleUnitPrice);
    } else {
        // An edited line should not lose its material id because the catalogue's id is not
        // numeric. If the line was stored with id 42 and the catalogue entry has "A7", the 42 is
        // looked up by line id and kept.
        std::optional<qint64> keptId = materialId;
        if (!keptId) {
            for (const PartnerLine& existing : m_sales->state().partnerLines)
                if (existing.id == *line.lineId) keptId = existing.materialId;
        }
        m_sales->updatePartnerLine(*line.lineId, material->name, keptId, line.purchaseUnitPrice,
                                   line.quantity, line.saleUnitPrice);
    }
    // The edit mark is cleared only after the line was handed over; otherwise the next submit
    // would replace the same line instead of adding one.
    update([](PartnerSectionState& s) { s.editingLineId.reset(); });
    return std::nullopt;
}

void PartnerSectionController::startEditing(const QString& lineId) {
    update([&](PartnerSectionState& s) { s.editingLineId = lineId; });
}

void PartnerSectionController::removeLine(const QString& lineId) {
    if (m_sales) m_sales->removePartnerLine(lineId);
}

void PartnerSectionController::applyShareText(const QString& text) {
    if (m_sales) m_sales->updatePartnerShare(partnerShareFromPercentText(text));
}

void PartnerSectionController::applySharePercent(int percent) {
    // The percent is limited before the division: 130 becomes 100 and then 1.0, and 35 becomes
    // 0.35. Dividing by 100.0 rather than 100 keeps the fraction.
    if (m_sales) m_sales->updatePartnerShare(std::clamp(percent, 0, 100) / 100.0);
}

QString PartnerSectionController::shareFieldText() const {
    return partnerSharePercentText(m_sales ? m_sales->state().partnerShare : 0.5);
}

void PartnerSectionController::saveExpense(const PartnerExpenseEntry& expense) {
    update([&](PartnerSectionState& s) { s.expenses = upsertPartnerExpense(s.expenses, expense); });
}

void PartnerSectionController::removeExpense(const QString& id) {
    update([&](PartnerSectionState& s) {
        s.expenses.removeIf([&](const PartnerExpenseEntry& e) { return e.id == id; });
    });
}

void PartnerSectionController::choosePartner(const QString& name) {
    if (!m_sales) return;
    // The partner is selected before the reload starts, so the choice is in place while the load
    // is still running.
    m_sales->selectPartner(name);
    spawn(this, partner_section_controller_detail::reloadAfterPartnerPicked(m_sales));
}

QString PartnerSectionController::cancelAll() {
    // The trading controller's reset does not reach this class's own state, so the line under edit
    // and the expenses are cleared separately below. The submitting flag is left alone.
    if (m_sales) m_sales->resetAll();
    update([](PartnerSectionState& s) {
        s.editingLineId.reset();
        s.expenses.clear();
    });
    return QStringLiteral("Operação cancelada.");
}

bool PartnerSectionController::beginFinalize() {
    // Test and set happen in one call with no await between them, so a second click while a
    // finalize runs gets false. A caller that got true has to call endFinalize, or canFinalize
    // stays false.
    if (state().submitting) return false;
    update([](PartnerSectionState& s) { s.submitting = true; });
    return true;
}

void PartnerSectionController::endFinalize() {
    update([](PartnerSectionState& s) { s.submitting = false; });
}

OwnedTask<PartnerSubmission> PartnerSectionController::submit() {
    // Only what lives longer than the tab is used once the answer is awaited.
    SalesController* sales = m_sales;
    PartnerSubmission submitted;
    // The snapshot is taken before the await so that the receipt can still show the lines, partner
    // and share that were sent, whatever happens to the trading state during the finalize.
    submitted.snapshot = sales->state();
    // This one copy of the expenses feeds the totals, the simulation and the expense payload, so
    // all three agree, and it stays valid if the tab is closed during the await.
    const QList<PartnerExpenseEntry> expenses = state().expenses;
    submitted.totals =
        computePartnerSimulation(submitted.snapshot.partnerLines, submitted.snapshot.partnerShare, expenses);
    const JsonObject simulation =
        buildPartnerSimulationPayload(submitted.snapshot.partnerShare, expenses, submitted.totals);
    submitted.result =
        co_await sales->finalizePartnerTransaction(partnerExpensesPayload(expenses), simulation);
    // Read through the local pointer and not through m_sales, because this object may be gone once
    // the coroutine resumes.
    submitted.editWarning = sales->partnerEditWarning();
    co_return submitted;
}

void PartnerSectionController::finishFinalize() {
    // Only the expenses are emptied here. Lowering the submitting flag is left to endFinalize,
    // which has to run after a failure too.
    update([](PartnerSectionState& s) { s.expenses.clear(); });
}

QString PartnerSectionController::registeredMessage(qint64 orderNumber,
                                                    const std::optional<QString>& authenticationCode) {
    const QString number = QString::number(orderNumber);
    QString message =
        QStringLiteral("Operação com sócio registrada (pedido ") + number + QStringLiteral(").");
    const QString code = authenticationCode.value_or(QString()).trimmed();
    // For order 120, a code of " 120 " adds nothing because it is trimmed and equals the number,
    // while "A-9" adds " Código legado: A-9.".
    if (!code.isEmpty() && code != number)
        message += QStringLiteral(" Código legado: ") + code + QStringLiteral(".");
    return message;
}

CupomRequest PartnerSectionController::receiptRequest(const PartnerSubmission& submitted,
                                                      const std::function<QString(double)>& money,
                                                      const std::optional<QString>& authenticationCode,
                                                      const std::optional<QString>& counterpartyName,
                                                      const std::optional<QString>& operatorName,
                                                      const CouponCompanySide& company) {
    CupomRequest request;
    request.orderNumber = QString::number(submitted.result.orderNumber);
    // The lines and totals come from the submission and not from the live state, which may have
    // changed since the operation was sent.
    request.data = buildPartnerCouponData(submitted.snapshot, submitted.result, submitted.totals, money,
                                          authenticationCode, counterpartyName, operatorName, company);
    request.documentType = CupomDocumentoTipo::pedido;
    // The footer carries the division that was recorded: it must not give way to the standard
    // footer of an order.
    request.keepFooterMessage = true;
    return request;
}

}  // namespace vk
