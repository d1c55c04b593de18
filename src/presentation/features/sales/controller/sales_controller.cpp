#include "presentation/features/sales/controller/sales_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/async/owned_task.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_draft_store.h"
#include "presentation/features/sales/controller/sales_line_photos.h"
#include "presentation/state/load_state.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

#include <coroutine>
#include <vector>

namespace vk {

// The running initial-data load, shared by every caller that arrives while it runs.
struct detail::SharedSalesLoad {
    bool done = false;
    std::exception_ptr error;
    std::vector<std::coroutine_handle<>> waiters;

    void finish(std::exception_ptr e) {
        done = true;
        error = std::move(e);
        // Resumed one by one from the event loop, never inside the finishing load.
        for (std::coroutine_handle<> h : std::exchange(waiters, {}))
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [h] { h.resume(); }, Qt::QueuedConnection);
    }
};

namespace sales_controller_detail {

bool isDigitsOnly(const QString& text) {
    if (text.isEmpty()) return false;
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

void logFailure(const QString& what, std::exception_ptr error) {
    // One line with what failed and the error; C++ keeps no stack trace of an exception.
    qWarning().noquote() << QStringLiteral("SalesController: ") + what + QStringLiteral(": ") +
                                describeError(error);
}

}  // namespace sales_controller_detail

SalesController::SalesController(SalesLocalDataSource& dataSource, std::shared_ptr<SalesLinePhotos> photos,
                                 std::shared_ptr<SalesDraftStore> drafts, QObject* parent)
    : StateController<SalesState>(SalesState{}, parent),
      m_dataSource(dataSource),
      m_photos(photos ? std::move(photos) : std::make_shared<NoSalesLinePhotos>()),
      m_drafts(drafts ? std::move(drafts) : std::make_shared<SalesDraftStore>()) {}

SalesController::~SalesController() {
    // Whoever waits for a load that can no longer end is told so, instead of waiting for good.
    if (m_inFlight && !m_inFlight->done) m_inFlight->finish(std::make_exception_ptr(OwnerGone{}));
}

// --- Loading -------------------------------------------------------------------------------

namespace sales_controller_detail {
// Waits until a shared load has finished (at once when it already has).
struct WaitForLoad {
    std::shared_ptr<detail::SharedSalesLoad> load;
    bool await_ready() const noexcept { return load->done; }
    void await_suspend(std::coroutine_handle<> h) { load->waiters.push_back(h); }
    void await_resume() const noexcept {}
};
}  // namespace sales_controller_detail

OwnedTask<void> SalesController::loadInitialData(bool force) {
    // Awaiters are named frame locals: QCoro forwards a temporary awaiter by reference, and
    // GCC 12 lets that temporary die before the coroutine resumes.
    // A finished load resumes its waiters from the event loop, by which time the controller
    // may be gone (a screen closed as its load ended): a forced load then has nothing to load.
    std::shared_ptr<detail::SharedSalesLoad> running = m_inFlight;
    if (running) {
        sales_controller_detail::WaitForLoad waiter1{running};
        co_await waiter1;
        if (!force) {
            if (running->error) std::rethrow_exception(running->error);
            co_return;
        }
    }
    if (m_loading) {
        running = m_inFlight;
        if (running) {
            sales_controller_detail::WaitForLoad waiter2{running};
            co_await waiter2;
            if (!force) {
                if (running->error) std::rethrow_exception(running->error);
                co_return;
            }
        } else if (!force) {
            co_return;
        }
    }
    if (m_loaded && !force) co_return;

    const bool restoreDrafts = !m_loaded;
    m_loading = true;
    running = std::make_shared<detail::SharedSalesLoad>();
    m_inFlight = running;
    // Counted like the queued work, so that whoever waits for the controller to be idle also
    // waits for a load nobody awaits any more.
    ++m_pendingTasks;
    spawn(runLoad(running, restoreDrafts));
    sales_controller_detail::WaitForLoad waiter3{running};
    co_await waiter3;
    if (running->error) std::rethrow_exception(running->error);
}

OwnedTask<void> SalesController::runLoad(std::shared_ptr<detail::SharedSalesLoad> load, bool restoreDrafts) {
    std::exception_ptr error;
    try {
        co_await loadBody(restoreDrafts);
    } catch (...) {
        error = std::current_exception();
        sales_controller_detail::logFailure(QStringLiteral("erro ao carregar metadados"), error);
        m_loading = false;
    }
    if (m_inFlight == load) m_inFlight.reset();
    --m_pendingTasks;
    load->finish(error);
}

namespace sales_controller_detail {

// The catalogue proposes each line's price: an unread one keeps the materials already on the
// desk and is told like an unread price table. It is told before the tables' failure, which an
// unread catalogue also causes (the tables are filled from it).
void keepMaterialsRead(SalesState& s, const ReadResult<QList<MaterialItem>>& read) {
    if (!read) {
        s.pricingReadError = loadFailedMessage(QStringLiteral("os materiais"));
        return;
    }
    if (!read.value().isEmpty()) s.materials = read.value();
}

}  // namespace sales_controller_detail

OwnedTask<void> SalesController::loadBody(bool restoreDrafts) {
    using sales_controller_detail::keepMaterialsRead;
    // Shown only: a number that could not be read leaves the one shown (the server numbers the
    // order when it is stored).
    const std::optional<qint64> nextNumber =
        (co_await m_dataSource.fetchNextOrderNumber()).valueOr(std::nullopt);
    const MaterialListQuery activeOnly{.onlyActive = true};
    const ReadResult<QList<MaterialItem>> materials = co_await m_dataSource.fetchMaterialsResult(activeOnly);
    co_await loadPricingData();
    update([&](SalesState& s) {
        // An order reopened while this load ran shows its own number.
        if (nextNumber && !s.editingOrderNumber) s.nextOrderNumber = nextNumber;
        keepMaterialsRead(s, materials);
    });
    if (restoreDrafts) co_await restoreTemporaryDrafts();
    m_loaded = true;
    m_loading = false;
}

OwnedTask<void> SalesController::loadPricingData() {
    try {
        ReadResult<PriceTablesLoadResult> tables = co_await m_dataSource.loadPriceTables();
        const ReadResult<OrderedMap<QString>> received =
            co_await m_dataSource.loadCounterpartyPriceTableAssignmentsResult();
        if (!tables || !received) {
            // A refresh that could not read the tables or the assignments is no "none": the
            // tables, assignments and the table in force for the selected counterparty stay.
            const QString message = !tables ? tables.error() : received.error();
            update([&](SalesState& s) { s.pricingReadError = message; });
            co_return;
        }
        OrderedMap<QString> assignments;
        for (const auto& [key, table] : received.value()) {
            const QString normalized = normalizeCounterparty(key);
            if (normalized.isEmpty()) continue;
            assignments.insert(normalized, table);
        }
        update([&](SalesState& s) {
            s.priceTables = std::move(tables).value().tables;
            s.clientPriceTableAssignments = std::move(assignments);
            s.pricingReadError.reset();
            // Resolved with what was just loaded, so a table assigned on the server is in force
            // at once.
            s.activePurchasePriceTable = resolvePriceTableFor(s, counterpartyInForce(s));
        });
    } catch (...) {
        sales_controller_detail::logFailure(QStringLiteral("erro ao carregar tabelas de preço"),
                                            std::current_exception());
    }
}

OwnedTask<void> SalesController::refreshMaterialsAndPricing() {
    using sales_controller_detail::keepMaterialsRead;
    try {
        const MaterialListQuery activeOnly{.onlyActive = true};
        const ReadResult<QList<MaterialItem>> materials =
            co_await m_dataSource.fetchMaterialsResult(activeOnly);
        co_await loadPricingData();
        update([&](SalesState& s) { keepMaterialsRead(s, materials); });
    } catch (...) {
        sales_controller_detail::logFailure(QStringLiteral("erro ao atualizar materiais/tabelas de preço"),
                                            std::current_exception());
    }
}

OwnedTask<void> SalesController::refreshCounterpartyPricing(std::optional<QString> name) {
    co_await refreshMaterialsAndPricing();
    co_await refreshCounterpartyPriceTable(std::move(name));
}

// --- Counterparties --------------------------------------------------------------------------

std::optional<QString> SalesController::counterpartyInForce(const SalesState& s) {
    if (s.selectedSupplier && !s.selectedSupplier->trimmed().isEmpty()) return s.selectedSupplier;
    return s.selectedClient;
}

void SalesController::selectSupplier(std::optional<QString> name) {
    update([&](SalesState& s) {
        s.activePurchasePriceTable = resolvePriceTableFor(s, name);
        s.selectedSupplier = name;
    });
    queuePurchaseDraftSave();
    queue([this, name] { startTracked(refreshCounterpartyPriceTable(name)); });
}

void SalesController::selectClient(std::optional<QString> name) {
    update([&](SalesState& s) {
        s.activePurchasePriceTable = resolvePriceTableFor(s, name);
        s.selectedClient = name;
    });
    queueSaleDraftSave();
    queue([this, name] { startTracked(refreshCounterpartyPriceTable(name)); });
}

void SalesController::selectPartner(std::optional<QString> name) {
    update([&](SalesState& s) { s.selectedPartner = std::move(name); });
}

OwnedTask<void> SalesController::refreshCounterpartyPriceTable(std::optional<QString> name) {
    const QString t = name.value_or(QString()).trimmed();
    if (!t.isEmpty()) {
        try {
            // A register that could not be read names no table: the one in force stays.
            const ReadResult<OrderedMap<QString>> read = co_await m_dataSource.fetchClientDetail(t);
            const QString table = read ? read->value(QStringLiteral("tabela_precos")).trimmed() : QString();
            const SalesState& s = state();
            if (!table.isEmpty() && s.priceTables.contains(table)) {
                const bool selected = t == s.selectedSupplier.value_or(QString()).trimmed() ||
                                      t == s.selectedClient.value_or(QString()).trimmed();
                // An answer about a counterparty no longer selected changes nothing.
                if (selected) {
                    update([&](SalesState& next) {
                        next.clientPriceTableAssignments.insert(normalizeCounterparty(t), table);
                        next.activePurchasePriceTable = table;
                    });
                }
            }
        } catch (...) {
            // The table already in force stays.
        }
    }
    update([](SalesState& s) {
        const QString supplier = s.selectedSupplier.value_or(QString()).trimmed();
        const QString client = s.selectedClient.value_or(QString()).trimmed();
        std::optional<QString> inForce;
        if (!supplier.isEmpty())
            inForce = supplier;
        else if (!client.isEmpty())
            inForce = client;
        s.activePurchasePriceTable = resolvePriceTableFor(s, inForce);
    });
}

void SalesController::updateInMemoryAssignment(const QString& counterparty, const QString& tableName) {
    const QString key = normalizeCounterparty(counterparty);
    if (key.isEmpty()) return;
    update([&](SalesState& s) {
        const QString table = s.priceTables.contains(tableName) ? tableName : kDefaultPriceTableName;
        s.clientPriceTableAssignments.insert(key, table);
        if (key == normalizeCounterparty(s.selectedClient) ||
            key == normalizeCounterparty(s.selectedSupplier))
            s.activePurchasePriceTable = table;
    });
}

void SalesController::recalcularPrecosCompra(const PurchasePriceLookup& lookup) {
    if (state().purchases.isEmpty()) return;
    update([&](SalesState& s) {
        for (PurchaseLine& line : s.purchases) {
            const std::optional<double> price = lookup(line.material, line.materialId);
            if (price && *price > 0) line.unitPrice = *price;
        }
    });
    queuePurchaseDraftSave();
}

OwnedTask<ReadResult<QStringList>> SalesController::fetchSuppliersResult() {
    co_return co_await m_dataSource.fetchSuppliersResult();
}

OwnedTask<ReadResult<QStringList>> SalesController::fetchPartners() {
    co_return co_await m_dataSource.fetchPartners();
}

// --- Price-table resolution ---------------------------------------------------------------

QString SalesController::normalizeCounterparty(const std::optional<QString>& name) {
    return name.value_or(QString()).trimmed().toLower();
}

QString SalesController::resolvePriceTableFor(const SalesState& s,
                                              const std::optional<QString>& counterparty) {
    const QString key = normalizeCounterparty(counterparty);
    if (key.isEmpty()) return kDefaultPriceTableName;
    if (const QString* exact = s.clientPriceTableAssignments.find(key)) {
        if (!exact->isEmpty() && s.priceTables.contains(*exact)) return *exact;
    }
    for (const auto& [rawKey, rawTable] : s.clientPriceTableAssignments) {
        const QString entryKey = rawKey.trimmed().toLower();
        const QString table = rawTable.trimmed();
        if (entryKey.isEmpty() || table.isEmpty() || !s.priceTables.contains(table) ||
            sales_controller_detail::isDigitsOnly(entryKey))
            continue;
        if (key == entryKey || key.contains(entryKey) || entryKey.contains(key)) return table;
    }
    return kDefaultPriceTableName;
}

// --- Queued work ---------------------------------------------------------------------------

void SalesController::queue(std::function<void()> fn) {
    ++m_pendingTasks;
    QMetaObject::invokeMethod(
        this,
        [this, fn = std::move(fn)] {
            --m_pendingTasks;
            fn();
        },
        Qt::QueuedConnection);
}

namespace sales_controller_detail {
// Owned by the controller: once it is gone, neither the count nor the report concern anyone.
OwnedTask<void> runCounted([[maybe_unused]] QPointer<SalesController> owner, int* counter,
                           QCoro::Task<void> task) {
    try {
        co_await std::move(task);
    } catch (...) {
        reportUnhandledError(std::current_exception());
    }
    --*counter;
}
}  // namespace sales_controller_detail

void SalesController::startTracked(QCoro::Task<void> task) {
    ++m_pendingTasks;
    spawn(sales_controller_detail::runCounted(QPointer<SalesController>(this), &m_pendingTasks,
                                              std::move(task)));
}

void SalesController::queuePurchaseDraftSave() {
    queue([this] { persistPurchaseDraft(); });
}

void SalesController::queueSaleDraftSave() {
    queue([this] { persistSaleDraft(); });
}

}  // namespace vk
