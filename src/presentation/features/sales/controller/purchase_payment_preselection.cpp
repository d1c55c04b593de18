/*
 * Finds the payee that belongs to a purchase's supplier and holds it as the preselected payment,
 * along with a loading flag and a hover preview. A supplier change starts a load that resolves the
 * supplier's payment id, reads that record and reduces it to a PixInfo. Each load carries a
 * ticket, and an operator's choice, an unidentified supplier or a removed supplier invalidates it,
 * so a late answer cannot replace a newer decision. Signals are emitted only when a value really
 * changes. The free functions also build the payee search list and the entry for a newly created
 * payee.
 */
#include "presentation/features/sales/controller/purchase_payment_preselection.h"

#include "presentation/features/sales/controller/sales_controller.h"
#include "utils/payment_beneficiary_rules.h"

#include <QSet>

namespace vk {

// Blank names count as unknown too. The comparison ignores case and outer spaces, so " Não
// Identificado " matches, and the spelling without the accent is accepted as well.
bool isUnknownCounterparty(const QString& name) {
    const QString lower = name.trimmed().toLower();
    return lower.isEmpty() || lower == QStringLiteral("não identificado") ||
           lower == QLatin1String("nao identificado");
}

namespace purchase_payment_preselection_detail {

std::optional<QString> nonBlank(const QString& text) {
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text.trimmed();
}

// Builds a payee that is known by name but has no key, so it can still be shown and selected.
// Blank phone and document texts become empty optionals.
PixInfo withoutKey(qint64 id, const QString& name, const JsonObject& usuario) {
    PixInfo info;
    info.id = id;
    info.name = name;
    info.type = pix_labels::semChave;
    info.phone = nonBlank(usuario.text("telefone"));
    info.cpfCnpj = nonBlank(usuario.text("cpf_cnpj"));
    return info;
}

}  // namespace purchase_payment_preselection_detail

// Three results have to be kept apart: a payee, an empty answer when the supplier has none, and a
// failure when it could not be read. The name is taken by value because the coroutine outlives the
// call, and the controller must live until it ends.
OwnedTask<ReadResult<std::optional<PixInfo>>> loadPixInfoFromCounterpartyPagamentoId(
    SalesController& controller, QString name) {
    namespace d = purchase_payment_preselection_detail;
    using Answer = std::optional<PixInfo>;
    const QString trimmed = name.trimmed();
    if (isUnknownCounterparty(trimmed)) co_return Answer();
    std::optional<qint64> pagamentoId;
    try {
        pagamentoId = co_await controller.resolvePagamentoIdForCounterparty(trimmed);
    } catch (...) {
        // An exception while resolving the id becomes a failed read. Returning an empty answer
        // here would look as if the supplier had no payee.
        co_return ReadResult<Answer>::failed(readFailedMessage(QStringLiteral("o cadastro Conta/PIX")));
    }
    if (!pagamentoId || *pagamentoId <= 0) co_return Answer();
    const ReadResult<std::optional<JsonObject>> read = co_await controller.getUsuarioPagamento(*pagamentoId);
    if (!read) co_return read.failure();
    if (!read.value() || read.value()->isEmpty()) co_return Answer();
    const std::optional<JsonObject>& usuario = read.value();
    if (std::optional<PixInfo> info = pixInfoFromCreatedUserPayload(*usuario)) {
        // A payload without an id of its own takes the one that was resolved, and its pix id and
        // photo fields are emptied along with it.
        if (!info->id) {
            info->id = *pagamentoId;
            info->pixId.reset();
            info->hasPhoto = false;
            info->photoUrl.reset();
        }
        co_return info;
    }
    // The record gave no PixInfo, so the payee is built from its name alone. Without a name there
    // is nothing to show and the answer is empty.
    const QString displayName = PaymentBeneficiaryRules::formatNameDisplay(usuario->text("nome_completo"));
    if (displayName.isEmpty()) co_return Answer();
    co_return Answer(d::withoutKey(*pagamentoId, displayName, *usuario));
}

QList<PixInfo> usuarioPagamentoOptionsFromRecords(const QList<JsonObject>& records) {
    QList<PixInfo> rows;
    QSet<qint64> seen;
    for (const JsonObject& record : records) {
        bool ok = false;
        const qint64 id = record.text("id").toLongLong(&ok);
        const bool hasId = ok && id > 0;
        // Only records with a positive id are checked for duplicates. With ids 5, 5 and two blank
        // ones, the second 5 is skipped, but both blank ones can become rows.
        if (hasId && seen.contains(id)) continue;
        const std::optional<PixInfo> row = usuarioPagamentoSearchSummary(record);
        if (!row) continue;
        rows.append(*row);
        // The id is marked as seen only after its record gave a row, so an unusable record does
        // not block a later one with the same id.
        if (hasId) seen.insert(id);
        // The list ends at 30 accepted rows; skipped records do not count towards that limit.
        if (rows.size() == 30) break;
    }
    return rows;
}

OwnedTask<ReadResult<QList<PixInfo>>> searchUsuarioPagamentoOptions(SalesController& controller,
                                                                    QString query) {
    const QString trimmed = query.trimmed();
    const ReadResult<QList<JsonObject>> records = co_await controller.listUsuariosPagamento(trimmed);
    if (!records) co_return records.failure();
    co_return usuarioPagamentoOptionsFromRecords(records.value());
}

PixInfo pixInfoForCreatedPayee(const JsonObject& created) {
    // Unlike the supplier lookup, this always returns an entry: the full payload if it can be
    // read, else the name without a key, else a fixed label for a nameless record.
    if (std::optional<PixInfo> info = pixInfoFromCreatedUserPayload(created)) return *info;
    QString name = PaymentBeneficiaryRules::formatNameDisplay(created.text("nome_completo"));
    if (name.isEmpty()) name = QStringLiteral("Cadastro recém-criado");
    bool ok = false;
    const qint64 id = created.text("id").toLongLong(&ok);
    // The 0 is only a placeholder; the next line replaces it with the parsed id, or with none when
    // the text is not a number.
    PixInfo info = purchase_payment_preselection_detail::withoutKey(0, name, created);
    info.id = ok ? std::optional<qint64>(id) : std::nullopt;
    return info;
}

QString purchasePaymentSelectionTooltip(const std::optional<PixInfo>& preselected) {
    if (!preselected) return QStringLiteral("Selecionar cadastro PIX/Conta");
    return QStringLiteral("Pagamento pré-selecionado: ") + pixSummaryLabel(*preselected);
}

PurchasePaymentPreselection::PurchasePaymentPreselection(SalesController& controller,
                                                         std::function<bool()> onScreen, QObject* parent)
    : QObject(parent), m_controller(controller), m_onScreen(std::move(onScreen)) {}

void PurchasePaymentPreselection::applyPixInfoToPurchasePreselection(std::optional<PixInfo> info) {
    // An answer may arrive when the tab is no longer on screen, and the selection is then left as
    // it was. Without an onScreen function the change is always applied.
    if (m_onScreen && !m_onScreen()) return;
    if (m_selected == info) return;
    m_selected = std::move(info);
    Q_EMIT selectionChanged();
}

void PurchasePaymentPreselection::applyOperatorChoice(std::optional<PixInfo> info) {
    // The running load is cancelled in effect before the choice is stored, so its answer cannot
    // overwrite the operator. The loading flag has to be lowered here because a stale answer
    // returns before doing so.
    m_ticket.invalidate();
    setLoading(false);
    applyPixInfoToPurchasePreselection(std::move(info));
}

void PurchasePaymentPreselection::setPaymentPhotoHoverPreview(std::optional<PixInfo> info) {
    if (m_hover == info) return;
    m_hover = std::move(info);
    Q_EMIT hoverPreviewChanged();
}

void PurchasePaymentPreselection::preselectAtFirstBuild(const std::optional<QString>& supplier) {
    if (m_triedAtFirstBuild) return;
    // The attempt counts as made even without a usable supplier; later suppliers come in through
    // supplierChanged.
    m_triedAtFirstBuild = true;
    // Remembering the trimmed name keeps supplierChanged from loading the same supplier a second
    // time.
    m_lastSupplier = supplier ? std::optional<QString>(supplier->trimmed()) : std::nullopt;
    if (supplier && !isUnknownCounterparty(*supplier)) applyCounterpartyPagamentoPreselection(*supplier);
}

void PurchasePaymentPreselection::supplierChanged(const std::optional<QString>& supplier) {
    // The previous name is copied before it is overwritten, as the comparison further down needs
    // both.
    const std::optional<QString> previous = m_lastSupplier;
    m_lastSupplier = supplier ? std::optional<QString>(supplier->trimmed()) : std::nullopt;
    if (!supplier || isUnknownCounterparty(*supplier)) {
        m_ticket.invalidate();
        setLoading(false);
        applyPixInfoToPurchasePreselection(std::nullopt);
        return;
    }
    // The same supplier again, as in "Ana" and " Ana ", starts no load, which also keeps a payee
    // the operator chose by hand.
    if (previous && *previous == supplier->trimmed()) return;
    applyCounterpartyPagamentoPreselection(*supplier);
}

void PurchasePaymentPreselection::supplierRemoved() {
    // Forgetting the name lets the same supplier, if chosen again, count as new and be loaded once
    // more.
    m_lastSupplier.reset();
    m_ticket.invalidate();
    setLoading(false);
    applyPixInfoToPurchasePreselection(std::nullopt);
}

void PurchasePaymentPreselection::applyCounterpartyPagamentoPreselection(const QString& name) {
    // Drawing a new ticket makes any earlier load stale, so only the newest one may lower the
    // loading flag and set the payee.
    const RequestTicket::Number ticket = m_ticket.next();
    setLoading(true);
    spawn(this, loadPixInfoFromCounterpartyPagamentoId(m_controller, name),
          [this, ticket](ReadResult<std::optional<PixInfo>> info) {
              if (!m_ticket.isLatest(ticket)) return;  // another supplier was chosen meanwhile
              setLoading(false);
              // read-default: the tab shows no payee for a supplier whose payee went unread;
              // "Finalizar compra" reads it again and finalises nothing without one until it is
              // read or chosen.
              applyPixInfoToPurchasePreselection(info ? std::move(info).value() : std::nullopt);
          });
}

void PurchasePaymentPreselection::setLoading(bool loading) {
    if (m_loading == loading) return;
    m_loading = loading;
    Q_EMIT loadingChanged();
}

}  // namespace vk
