/*
 * Runs a stock transfer between two materials, from the choice of source to the reloads that
 * follow the write. Both entry points meet in handleTransfer, which checks the source, gathers
 * target, quantity and authorisation, and passes them to send. Nothing reaches the server until
 * the authorisation is given. The stock controller owns the list and the loading flag; send keeps
 * that flag on around the request and the pause before the second reload, so that another transfer
 * is turned away.
 */
#include "presentation/features/inventory/controller/inventory_transfer_controller.h"
#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "core/time/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "utils/auth_preferences.h"

#include <QPointer>

namespace vk {

InventoryTransferController::InventoryTransferController(InventoryController& stock,
                                                         SalesLocalDataSource& dataSource,
                                                         InventoryTransferPrompts& prompts, QObject* parent)
    : QObject(parent), m_stock(stock), m_dataSource(dataSource), m_prompts(prompts) {}

// The loading flag is tested in handleTransfer, after the choice, so a load that is running at
// that moment ends the transfer without a message.
OwnedTask<void> InventoryTransferController::handleTransferBySelection() {
    const QList<InventoryItem> candidates = transferSources(m_stock.state().items);
    if (candidates.isEmpty()) {
        m_prompts.showTransferMessage(QStringLiteral("Não há material de origem com saldo positivo."));
        co_return;
    }
    InventoryTransferPrompts& prompts = m_prompts;
    const std::optional<InventoryItem> chosen = co_await prompts.chooseTransferSource(candidates);
    if (!chosen) co_return;
    co_await handleTransfer(*chosen);
}

OwnedTask<void> InventoryTransferController::handleTransfer(InventoryItem source) {
    if (m_stock.state().loading) co_return;
    // Written as a negated comparison so that a quantity that is not a number is refused along
    // with zero and negative ones.
    if (!(source.quantity > 0)) {
        m_prompts.showTransferMessage(QStringLiteral("Não é possível transferir: ") + source.name +
                                      QStringLiteral(" está sem saldo positivo."));
        co_return;
    }
    // The list as it is now: a reload while the dialog is open does not change its targets.
    const QList<InventoryItem> targets = transferTargets(m_stock.state().items, source);
    if (targets.isEmpty()) {
        m_prompts.showTransferMessage(QStringLiteral("Não há outros materiais cadastrados."));
        co_return;
    }
    InventoryTransferPrompts& prompts = m_prompts;
    const std::optional<TransferParams> params = co_await prompts.chooseTransferTarget(source, targets);
    if (!params) co_return;

    // Only the stored user name is used, to pre-fill the dialog; the password has to be typed.
    const AuthStoredCredentials stored = co_await AuthPreferences::load();
    InventoryTransferPrompts::Authorisation request;
    request.text = transferAuthorisationText(source, params->target, params->quantity);
    request.login = stored.username.value_or(QString());
    request.unitWarning = transferUnitWarning(source, params->target);
    std::optional<TransferCredentials> credentials = co_await prompts.authorizeTransfer(std::move(request));
    if (!credentials) co_return;
    // The credentials are moved onward and the optional emptied, so this coroutine does not hold
    // on to them while send waits for the server.
    TransferCredentials typed = std::move(*credentials);
    credentials.reset();
    co_await send(std::move(source), *params, std::move(typed));
}

OwnedTask<void> InventoryTransferController::send(InventoryItem source, TransferParams params,
                                                  TransferCredentials credentials) {
    // The stock controller can be destroyed during any of the awaits below, and a plain reference
    // could not tell. After the first await the code works only with this pointer and the other
    // locals.
    const QPointer<InventoryController> stock(&m_stock);
    SalesLocalDataSource& ds = m_dataSource;
    InventoryTransferPrompts& prompts = m_prompts;
    m_stock.setLoading(true);
    std::optional<JsonObject> answer;
    try {
        answer = co_await ds.transferMaterial(credentials.password.trimmed(), source.code, params.target.code,
                                              credentials.login.trimmed(), params.quantity);
    } catch (...) {
        // The data source answers nothing on a failure; anything else counts as that too.
        answer.reset();
    }
    // The typed login and password are not kept past the answer.
    credentials = {};
    if (!stock) co_return;
    const TransferOutcome outcome = readTransferOutcome(answer);
    // A refused transfer changed no balance, so the flag is released at once and nothing is
    // reloaded.
    if (!outcome.succeeded) {
        prompts.showTransferMessage(outcome.error);
        stock->setLoading(false);
        co_return;
    }
    // One answered balance is enough to patch the list. With neither, the old rows stay until the
    // first reload.
    if (outcome.sourceBalance || outcome.targetBalance)
        stock->replaceItems(patchTransferBalances(stock->state().items, source, params.target, outcome));
    prompts.showTransferMessage(transferSuccessMessage(source, params.target, params.quantity));
    // loadInventory clears the loading flag when it applies its answer, so the flag is set again
    // for the pause between the reloads. If anything throws, it is released before the exception
    // goes on, or the stock would refuse further transfers.
    try {
        co_await stock->loadInventory();
        if (!stock) co_return;
        // On until the second reload is done.
        stock->setLoading(true);
        co_await Clock::instance().sleep(kSecondReloadMs);
        if (!stock) co_return;
        co_await stock->loadInventory();
    } catch (...) {
        if (stock) stock->setLoading(false);
        throw;
    }
    if (stock) stock->setLoading(false);
}

}  // namespace vk
