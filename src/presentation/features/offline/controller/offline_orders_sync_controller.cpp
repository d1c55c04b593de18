#include "presentation/features/offline/controller/offline_orders_sync_controller.h"
#include "core/async/owned_task.h"

#include "core/formatting/br_format.h"
#include "core/json/json_object.h"
#include "offline/services/offline_pagamento_service.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/controller/offline_payee_follow_ups.h"
#include "presentation/state/load_state.h"
#include "presentation/state/write_follow_ups.h"

#include <QPointer>

#include <exception>
#include <memory>
#include <stdexcept>

namespace vk {

bool OfflineOrdersSyncState::operator==(const OfflineOrdersSyncState& other) const {
    const auto sameOutcome = [](const OfflineSyncProgress& a, const OfflineSyncProgress& b) {
        return a.success == b.success && a.serverOrderNumber == b.serverOrderNumber &&
               a.message == b.message && a.error == b.error && a.orderLabel == b.orderLabel;
    };
    if (results.size() != other.results.size()) return false;
    for (int i = 0; i < results.size(); ++i)
        if (!sameOutcome(results[i], other.results[i])) return false;
    return orders == other.orders && selectedUuids == other.selectedUuids && loading == other.loading &&
           erro == other.erro && syncing == other.syncing && statusText == other.statusText &&
           likelyDuplicateOf == other.likelyDuplicateOf;
}

OfflineOrdersSyncController::OfflineOrdersSyncController(Deps deps, Ui ui, QObject* parent)
    : StateController<OfflineOrdersSyncState>(OfflineOrdersSyncState{}, parent),
      m_ui(std::move(ui)),
      m_store(deps.store),
      m_service(std::make_shared<OfflineOrdersSyncService>(deps.dataSource, deps.store)),
      m_pagamentoService(std::make_shared<OfflinePagamentoService>(deps.dataSource, deps.store)) {}

OfflineOrdersSyncController::~OfflineOrdersSyncController() = default;

QString OfflineOrdersSyncController::supplierLabel(const OfflineOrderRow& order) {
    const QString name = order.supplierName.trimmed();
    const QString lower = name.toLower();
    if (!name.isEmpty() && lower != QStringLiteral("não identificado") &&
        lower != QLatin1String("nao identificado"))
        return name;
    if (const std::optional<JsonObject> payload = order.decodedPayload()) {
        const QString supplier = payload->text("supplier");
        if (!supplier.isEmpty()) return supplier;
    }
    return QStringLiteral("Fornecedor não informado");
}

QString OfflineOrdersSyncController::orderLabel(const OfflineOrderRow& order) {
    QString label = supplierLabel(order) + QStringLiteral(" · ") + fmt::dateTime(order.createdAt);
    if (!order.isRestrictedPurchase()) label += QStringLiteral(" · ") + fmt::money(order.total);
    return label;
}

namespace offline_orders_sync_detail {

// What makes two purchases the same load: supplier, each line's material, quantity and price.
QString contentKey(const OfflineOrderRow& order) {
    QStringList parts{QString::number(order.supplierId), order.supplierName.trimmed().toLower(),
                      fmt::pointDecimal(order.total, 2)};
    const std::optional<JsonObject> payload = order.decodedPayload();
    if (!payload) return QString();
    for (const JsonObject& item : payload->list("items")) {
        parts << item.text("material_id") + QLatin1Char('|') + item.text("material").trimmed().toLower() +
                     QLatin1Char('|') + fmt::pointDecimal(item.number("quantity"), 3) + QLatin1Char('|') +
                     fmt::pointDecimal(item.number({"unitPrice", "unit_price"}), 4);
    }
    return parts.join(QLatin1Char(';'));
}

// When an order was made, read once: comparing local date-times works each one out through the
// zone rules on every comparison, which made the pairwise search over a long queue slow.
struct MadeAt {
    bool valid = false;
    qint64 msecs = 0;

    explicit MadeAt(const QDateTime& at) : valid(at.isValid()), msecs(valid ? at.toMSecsSinceEpoch() : 0) {}
    // An unreadable time sorts before every readable one, as QDateTime's own order has it.
    bool operator<(const MadeAt& o) const { return valid != o.valid ? !valid : valid && msecs < o.msecs; }
    bool operator==(const MadeAt& o) const { return valid == o.valid && (!valid || msecs == o.msecs); }
    // Whole seconds from this to `later` (none when either is unreadable), as QDateTime::secsTo.
    qint64 secsTo(const MadeAt& later) const {
        return valid && later.valid ? (later.msecs - msecs) / 1000 : 0;
    }
};

}  // namespace offline_orders_sync_detail

QHash<QString, QString> OfflineOrdersSyncController::likelyDuplicates(const QList<OfflineOrderRow>& listed,
                                                                      const QList<OfflineOrderRow>& all) {
    using offline_orders_sync_detail::MadeAt;
    QHash<QString, QString> found;
    // Each order's content and time are worked out once, and an order is only compared with
    // the orders of its own content (decoding both payloads and converting both times for each
    // pair took seconds for a queue of 500).
    QList<MadeAt> madeAt;
    madeAt.reserve(all.size());
    QHash<QString, qsizetype> indexOfUuid;
    QHash<QString, QList<qsizetype>> sameContent;  // content -> orders of `all`, in its order
    QList<QString> keysOfAll;
    keysOfAll.reserve(all.size());
    for (qsizetype i = 0; i < all.size(); ++i) {
        const OfflineOrderRow& other = all[i];
        madeAt.append(MadeAt(other.createdAt));
        keysOfAll.append(offline_orders_sync_detail::contentKey(other));
        indexOfUuid.insert(other.uuid, i);
        if (other.status != OfflineOrderSyncStatus::dismissed && !keysOfAll.back().isEmpty())
            sameContent[keysOfAll.back()].append(i);
    }
    for (const OfflineOrderRow& order : listed) {
        // A listed order read alike in both lists has its content worked out already.
        const auto known = indexOfUuid.constFind(order.uuid);
        const QString key = known != indexOfUuid.cend() && all[*known] == order
                                ? keysOfAll[*known]
                                : offline_orders_sync_detail::contentKey(order);
        if (key.isEmpty()) continue;
        const auto alike = sameContent.constFind(key);
        if (alike == sameContent.cend()) continue;
        const MadeAt at(order.createdAt);
        qsizetype earliest = -1;
        for (qsizetype i : *alike) {
            const MadeAt& then = madeAt[i];
            // Only an earlier order is the original; of two alike, the later one is marked.
            if (at < then) continue;
            if (then == at && all[i].uuid > order.uuid) continue;
            if (then.secsTo(at) > kDuplicateWindowMinutes * 60) continue;
            if (earliest >= 0 && !(then < madeAt[earliest])) continue;
            if (all[i].uuid == order.uuid) continue;
            earliest = i;
        }
        if (earliest >= 0) found.insert(order.uuid, all[earliest].displayLabel());
    }
    return found;
}

QString OfflineOrdersSyncController::resultText(const OfflineSyncProgress& r) {
    const QString label = r.orderLabel.value_or(QString());
    if (r.success) {
        const QString number = r.serverOrderNumber ? QString::number(*r.serverOrderNumber) : QString();
        if (label.isEmpty()) return QStringLiteral("Pedido ") + number + QStringLiteral(" enviado");
        return label + QStringLiteral(" enviado como pedido ") + number;
    }
    const QString failure = QStringLiteral("Falha: ") + OfflineSyncErrorInfo::humanizeStored(r.message);
    return label.isEmpty() ? failure : label + QStringLiteral(" · ") + failure;
}

namespace offline_orders_sync_detail {

// One send of a queued order and who asked for it.
struct OrderSend {
    // Kept by the send: the controller that made it may go while the server has the order.
    std::shared_ptr<OfflineOrdersSyncService> service;
    QString uuid;
    QString label;  // "OFF-7"
    OfflineSyncOptions options;
    // The sending screen's controller, and whether its screen still shows: while it does, its
    // results list says how the send went.
    QPointer<QObject> asker;
    std::function<bool()> stillShown;
};

// What the bell says of a send whose screen went meanwhile.
QString toldWithoutTheScreen(const OfflineSyncProgress& outcome, const QString& label) {
    const QString order = QStringLiteral("Pedido offline ") + label;
    if (outcome.success) {
        const QString number =
            outcome.serverOrderNumber ? QString::number(*outcome.serverOrderNumber) : QString();
        return order + QStringLiteral(" enviado como pedido ") + number + QLatin1Char('.');
    }
    const QString why = OfflineSyncErrorInfo::humanizeStored(outcome.message);
    const QString text = order + QStringLiteral(" não foi enviado e continua aguardando envio");
    if (why.isEmpty()) return text + QLatin1Char('.');
    return text + QStringLiteral(": ") + why;
}

// The send and the queue's bookkeeping after it (the order marked sent with the server's
// number, or failed with the reason), owned by the program's follow-ups, not by the screen: an
// order the server took is marked once even when the screen closes meanwhile, so it is never
// offered again, and the bell then says how it went.
OwnedTask<OfflineSyncProgress> sendAndFollowUp(WriteFollowUps* owner, OrderSend send) {
    OfflineSyncProgress outcome = co_await send.service->syncOne(send.uuid, send.options);
    const bool seen = send.asker && (!send.stillShown || send.stillShown());
    if (!seen)
        owner->tell(QPointer<QObject>(), {}, QStringLiteral("Envio de pedidos offline"),
                    toldWithoutTheScreen(outcome, send.label));
    co_return outcome;
}

}  // namespace offline_orders_sync_detail

QString OfflineOrdersSyncController::textoFalhaCarga() {
    return loadFailedMessage(QStringLiteral("os pedidos aguardando envio"));
}

OwnedTask<void> OfflineOrdersSyncController::reload() {
    update([](OfflineOrdersSyncState& s) {
        s.loading = true;
        s.erro.reset();
    });
    const int carga = ++m_carga;
    QList<OfflineOrderRow> orders;
    QHash<QString, QString> duplicates;
    bool failed = false;
    try {
        orders = co_await m_service->listAwaitingSync();
        OfflineDatabase& store = m_store ? *m_store : OfflineDatabase::instance();
        const QList<OfflineOrderRow> all = co_await store.listOrders();
        duplicates = likelyDuplicates(orders, all);
    } catch (...) {
        failed = true;
    }
    if (carga != m_carga) co_return;  // closed, or a later reload runs
    update([&](OfflineOrdersSyncState& s) {
        s.loading = false;
        // A queue that could not be read keeps what was shown, ticks included, and says so;
        // it is never "Nenhum pedido aguardando envio.".
        if (failed) {
            s.erro = textoFalhaCarga();
            return;
        }
        s.orders = orders;
        s.likelyDuplicateOf = duplicates;
        s.selectedUuids.clear();
        // A likely repeat waits for the operator's tick: sending it would pay the load twice.
        for (const OfflineOrderRow& o : s.orders)
            if (!s.likelyDuplicateOf.contains(o.uuid)) s.selectedUuids.insert(o.uuid);
    });
}

void OfflineOrdersSyncController::setSelected(const QString& uuid, bool selected) {
    if (state().syncing) return;
    update([&](OfflineOrdersSyncState& s) {
        if (selected)
            s.selectedUuids.insert(uuid);
        else
            s.selectedUuids.remove(uuid);
    });
}

bool OfflineOrdersSyncController::canSendSelected() const {
    if (state().syncing || state().loading || state().erro) return false;
    for (const OfflineOrderRow& o : state().orders)
        if (state().selectedUuids.contains(o.uuid)) return true;
    return false;
}

bool OfflineOrdersSyncController::canSendAll() const {
    return !state().syncing && !state().loading && !state().erro && !state().orders.isEmpty();
}

OwnedTask<void> OfflineOrdersSyncController::dismissOrder(OfflineOrderRow order) {
    if (!m_ui.confirmDismiss) co_return;
    const bool yes = co_await m_ui.confirmDismiss(
        QStringLiteral("Não enviar pedido?"),
        QStringLiteral("O pedido ") + orderLabel(order) +
            QStringLiteral(" deixará de aparecer como pendente e não será enviado online."),
        QStringLiteral("Não enviar"));
    if (!yes) co_return;
    co_await m_service->dismissOrder(order.uuid);
    co_await reload();
}

OwnedTask<void> OfflineOrdersSyncController::syncSelected(bool all) {
    if (state().syncing || state().erro) co_return;
    QList<OfflineOrderRow> toSend;
    for (const OfflineOrderRow& o : state().orders)
        if (all || state().selectedUuids.contains(o.uuid)) toSend.append(o);
    if (toSend.isEmpty()) co_return;
    const QString count = QString::number(toSend.size());
    update([&](OfflineOrdersSyncState& s) {
        s.syncing = true;
        s.statusText = QStringLiteral("Enviando 0/") + count + QChar(0x2026);
        s.results.clear();
    });
    std::exception_ptr failure;
    try {
        int done = 0;
        for (const OfflineOrderRow& order : toSend) {
            OfflineSyncProgress outcome = co_await syncOneInteractive(order);
            outcome.orderLabel = order.displayLabel();
            ++done;
            // Closing the screen ends the run after the order being sent.
            if (!shown()) co_return;
            update([&](OfflineOrdersSyncState& s) {
                s.results.append(outcome);
                s.statusText = QStringLiteral("Enviando ") + QString::number(done) + QLatin1Char('/') +
                               count + QChar(0x2026);
            });
        }
        co_await reload();
    } catch (...) {
        failure = std::current_exception();
    }
    update([](OfflineOrdersSyncState& s) {
        s.syncing = false;
        s.statusText.reset();
    });
    if (failure) std::rethrow_exception(failure);
}

OwnedTask<OfflineSyncProgress> OfflineOrdersSyncController::syncOneInteractive(OfflineOrderRow order) {
    OfflineSyncOptions options;
    const auto cancelled = [] {
        OfflineSyncProgress p;
        p.message = QStringLiteral("Envio cancelado.");
        return p;
    };
    namespace d = offline_orders_sync_detail;
    while (true) {
        if (!shown()) co_return cancelled();
        d::OrderSend send;
        send.service = m_service;
        send.uuid = order.uuid;
        send.label = order.displayLabel();
        send.options = options;
        send.asker = this;
        send.stillShown = m_ui.stillShown;
        const OfflineSyncProgress answer = co_await d::sendAndFollowUp(&WriteFollowUps::instance(), send);
        if (answer.success) co_return answer;
        OfflineSyncErrorInfo info;
        if (answer.error) {
            info = *answer.error;
        } else {
            const QString text = answer.message.value_or(QStringLiteral("Falha ao enviar pedido."));
            info = OfflineSyncErrorInfo::fromException(
                std::make_exception_ptr(std::runtime_error(text.toStdString())));
        }
        if (!shown() || !m_ui.errorDialog) co_return answer;
        const std::optional<OfflineSyncResolution> choice =
            co_await m_ui.errorDialog(info, orderLabel(order));
        if (!shown() || !choice) co_return answer;
        switch (*choice) {
            case OfflineSyncResolution::retry:
                break;
            case OfflineSyncResolution::skip: {
                co_await m_service->dismissOrder(order.uuid);
                OfflineSyncProgress skipped;
                skipped.message = QStringLiteral("Pedido descartado (nao enviado).");
                co_return skipped;
            }
            case OfflineSyncResolution::sendWithoutPayment:
                options.sendWithoutPayment = true;
                break;
            case OfflineSyncResolution::useExistingOnlineRegistration: {
                std::optional<qint64> id;
                if (info.existingId && *info.existingId >= 1) {
                    id = info.existingId;
                } else {
                    const ReadResult<std::optional<qint64>> found =
                        co_await resolveExistingOnlinePayment(order);
                    if (!found) {
                        // The order stays queued as it was; "Enviar sem pagamento" is not offered
                        // for a payee the server may well have.
                        if (m_ui.showSnack) m_ui.showSnack(found.error(), 4000);
                        OfflineSyncProgress unanswered;
                        unanswered.message = found.error();
                        co_return unanswered;
                    }
                    id = found.value();
                }
                if (id && *id >= 1)
                    options.pagamentoId = id;
                else if (m_ui.showSnack)
                    m_ui.showSnack(QStringLiteral("Nao encontramos cadastro equivalente no sistema online."),
                                   4000);
                break;
            }
            case OfflineSyncResolution::confirmDespiteSimilar:
            case OfflineSyncResolution::editPaymentRecord: {
                const std::optional<qint64> id = co_await editOrderPaymentRecord(order);
                if (id && *id >= 1) options.pagamentoId = id;
                break;
            }
        }
    }
}

OwnedTask<std::optional<OfflinePagamentoRecord>> OfflineOrdersSyncController::payeeOf(OfflineOrderRow order) {
    const std::optional<JsonObject> payload = order.decodedPayload();
    const JsonObject map = payload.value_or(JsonObject());
    if (map.contains("payment")) {
        const JsonObject payment = map.object("payment");
        if (payment.isObject())
            if (std::optional<OfflinePagamentoRecord> p = OfflinePagamentoRecord::fromPayloadMap(payment))
                co_return p;
    }
    bool ok = false;
    const qint64 id = map.text("pagamento_id").toLongLong(&ok);
    if (!ok || id == 0) co_return std::nullopt;
    co_return co_await m_pagamentoService->resolveForSupplierPagamentoId(id);
}

OwnedTask<ReadResult<std::optional<qint64>>> OfflineOrdersSyncController::resolveExistingOnlinePayment(
    OfflineOrderRow order) {
    try {
        const std::optional<OfflinePagamentoRecord> payee = co_await payeeOf(order);
        if (!payee) co_return std::optional<qint64>();
        // On the program's follow-ups: the payee is re-keyed once it is linked, also when the
        // screen closes during the search.
        OfflinePayeeSend link;
        link.service = m_pagamentoService;
        link.payee = *payee;
        link.asker = this;
        link.stillShown = m_ui.stillShown;
        const OfflinePayeeSendOutcome linked =
            co_await linkPayeeAndFollowUp(&WriteFollowUps::instance(), link);
        if (!linked.failure) co_return linked.serverId;
    } catch (...) {
    }
    co_return ReadFailure{readFailedMessage(QStringLiteral("os cadastros Conta/PIX online"))};
}

OwnedTask<std::optional<qint64>> OfflineOrdersSyncController::editOrderPaymentRecord(OfflineOrderRow order) {
    try {
        const std::optional<OfflinePagamentoRecord> payee = co_await payeeOf(order);
        if (!payee || !shown() || !m_ui.correctPayee) co_return std::nullopt;
        co_return co_await m_ui.correctPayee(*payee);
    } catch (...) {
        co_return std::nullopt;
    }
}

}  // namespace vk
