/*
 * Keeps the stock list in the screen state and carries out manual adjustments of one material
 * against the server. Each load takes a ticket, and only the answer holding the newest ticket may
 * change the rows, the error or the loading flag. An adjustment is a chain of awaited questions in
 * which one missing or negative answer ends the whole action before anything is written. Once the
 * server accepts the write, the list is loaded again instead of being adjusted locally.
 */
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "core/async/owned_task.h"

#include "core/auth/access_control.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/inventory/controller/inventory_screen_prompts.h"
#include "utils/auth_preferences.h"

#include <QDebug>
#include <QPointer>

#include <cmath>

namespace vk {

namespace inventory_controller_detail {

// A missing text and a blank one both come out empty, so callers need a single test for "nothing
// there".
QString trimmedOrEmpty(const std::optional<QString>& text) {
    return text ? text->trimmed() : QString();
}

}  // namespace inventory_controller_detail

InventoryController::InventoryController(SalesLocalDataSource& dataSource, InventoryScreenPrompts& prompts,
                                         Services services, QObject* parent)
    : StateController<InventoryScreenState>(InventoryScreenState{}, parent),
      m_dataSource(dataSource),
      m_prompts(prompts),
      m_services(std::move(services)) {}

// Without a currentUser service the permission is asked for no user at all, the same as when
// nobody is signed in.
bool InventoryController::canViewStockValues() const {
    return AccessControl::canViewStockValues(m_services.currentUser ? m_services.currentUser()
                                                                    : std::nullopt);
}

// The index is stored unchecked. It is loadInventory and replaceItems that drop it when it no
// longer fits the rows.
void InventoryController::handleSectionHighlight(std::optional<int> index) {
    update([&index](InventoryScreenState& s) { s.highlightedIndex = index; });
}

void InventoryController::showInDevelopmentMessage() {
    m_prompts.showMessage(QStringLiteral("Zerar estoque geral em desenvolvimento."));
}

// The ticket is taken before the first await, so tickets follow the order of the calls and not of
// the answers. If load 1 answers after load 2 was started, it leaves without touching the loading
// flag, which then belongs to load 2.
OwnedTask<void> InventoryController::loadInventory() {
    const RequestTicket::Number ticket = m_loads.next();
    update([](InventoryScreenState& s) {
        s.loading = true;
        s.errorMessage.reset();
        s.load.begin();
    });
    SalesLocalDataSource& ds = m_dataSource;
    // Stays empty when the fetch throws, so an exception and a result that is not ok end in the
    // same failure branch below.
    std::optional<ReadResult<QList<InventoryItem>>> items;
    try {
        items = co_await ds.fetchInventoryItemsResult(kLoadLimit);
    } catch (const std::exception& e) {
        qDebug().noquote() << QStringLiteral("InventoryScreen: erro ao carregar estoque: ") +
                                  QString::fromUtf8(e.what());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("InventoryScreen: erro ao carregar estoque: erro desconhecido");
    }
    // The newest load wins: an older answer arriving late changes nothing.
    if (!m_loads.isLatest(ticket)) co_return;
    update([&](InventoryScreenState& s) {
        if (items && items->ok()) {
            s.items = std::move(*items).value();
            // An empty list is still a successful load; the flag lets the state tell "no stock"
            // from "stock could not be read".
            s.load.succeed(s.items.isEmpty());
        } else {
            // The rows read before stay; the screen says the stock could not be read.
            s.errorMessage = loadFailedMessage(QStringLiteral("o estoque"));
            s.load.fail(*s.errorMessage);
        }
        // A highlight pointing past the new list would mark nothing, or the wrong row.
        if (s.highlightedIndex && (*s.highlightedIndex < 0 || *s.highlightedIndex >= s.items.size()))
            s.highlightedIndex.reset();
        s.loading = false;
    });
}

// This is the same flag that loadInventory sets and clears, so a load that finishes also ends a
// loading state switched on from here.
void InventoryController::setLoading(bool on) {
    update([on](InventoryScreenState& s) { s.loading = on; });
}

// No ticket is taken here, so a load already under way still counts as the newest and replaces
// these rows when it answers.
void InventoryController::replaceItems(QList<InventoryItem> items) {
    update([&items](InventoryScreenState& s) {
        s.items = std::move(items);
        s.load.succeed(s.items.isEmpty());
        // With 5 rows the last valid index is 4: a highlight at 4 stays, one at 5 is cleared.
        if (s.highlightedIndex && *s.highlightedIndex >= s.items.size()) s.highlightedIndex.reset();
    });
}

// --- Adjustments ------------------------------------------------------------------------------------

OwnedTask<void> InventoryController::handleInventoryAction(InventoryItem item, InventoryAction action) {
    // A transfer leaves before the code check and the questions below, because the transfer
    // service runs its own flow.
    if (action == InventoryAction::transfer) {
        if (m_services.transfer) m_services.transfer(item);
        co_return;
    }
    // An empty code would write to "/api/materials//quantity".
    if (item.code.trimmed().isEmpty()) {
        m_prompts.showMessage(QStringLiteral("Material sem código: ajuste de estoque indisponível."));
        co_return;
    }
    // The item is a copy taken when the action began, so a reload while a dialog is open does not
    // change the material or the quantity used below.
    const std::optional<double> target = co_await resolveTargetQuantity(item, action);
    if (!target) co_return;
    const bool warned = co_await confirmWarnings(item, action, *target);
    if (!warned) co_return;
    const bool typed = co_await confirmWithMaterialCode(item, inventoryActionLabel(action));
    if (!typed) co_return;
    // Credentials are looked up only after every confirmation, so a cancelled adjustment never
    // reads the stored login.
    const std::optional<StockCredentials> credentials = co_await resolveCredentials();
    if (!credentials) {
        m_prompts.showMessage(QStringLiteral(
            "Credenciais salvas não encontradas. Faça login novamente para ajustar o estoque."));
        co_return;
    }
    SalesLocalDataSource& ds = m_dataSource;
    bool accepted = false;
    if (inventoryActionIsMovement(action)) {
        // A movement is sent as a size without direction: going from 10 to 7 gives 3, and from 10
        // to 12 gives 2. The direction has to come from the action and the movement type sent with
        // it.
        double delta = std::abs(*target - item.quantity);
        if (*target == item.quantity) delta = 0.0;
        accepted = co_await ds.updateMaterialStockMovement(
            inventoryApiAction(action), item.code, inventoryMovementType(action), credentials->password,
            inventoryActionReason(action), delta, credentials->login);
    } else {
        // Here the target itself is sent as the new quantity, not the difference from the old one.
        accepted =
            co_await ds.updateMaterialQuantity(inventoryApiAction(action), item.code, credentials->password,
                                               inventoryActionReason(action), credentials->login, *target);
    }
    m_prompts.showMessage(accepted ? inventorySuccessMessage(action, item.name)
                                   : inventoryFailureMessage(item.name));
    // After a refusal the rows stay as they are, since no change was confirmed.
    if (accepted) co_await loadInventory();
}

OwnedTask<std::optional<double>> InventoryController::resolveTargetQuantity(InventoryItem item,
                                                                            InventoryAction action) {
    // Zero needs no dialog. The result is a present 0.0, which is different from none, so the
    // caller's test for a missing target lets it through.
    if (action == InventoryAction::zero) co_return 0.0;
    if (action == InventoryAction::transfer) co_return std::nullopt;
    co_return co_await m_prompts.askTargetQuantity(std::move(item), action);
}

// The second warning, which names the target and the unit, is only asked once the first was
// accepted.
OwnedTask<bool> InventoryController::confirmWarnings(InventoryItem item, InventoryAction action,
                                                     double target) {
    InventoryScreenPrompts& prompts = m_prompts;
    const QString title = inventoryWarningTitle(action);
    const bool destructive = inventoryActionIsDestructive(action);
    const bool first = co_await prompts.confirmWarning(title, firstWarningText(item.name), destructive);
    if (!first) co_return false;
    co_return co_await prompts.confirmWarning(title, secondWarningText(target, item.unit), destructive);
}

OwnedTask<bool> InventoryController::confirmWithMaterialCode(InventoryItem item, QString label) {
    co_return co_await m_prompts.confirmMaterialCode(std::move(item), std::move(label));
}

// Login and password come from the same source, either both from the session or both from the
// stored ones. One half of each is never combined.
OwnedTask<std::optional<InventoryController::StockCredentials>> InventoryController::resolveCredentials()
    const {
    namespace d = inventory_controller_detail;
    const std::optional<UserAccount> user = m_services.currentUser ? m_services.currentUser() : std::nullopt;
    const std::optional<QString> session =
        m_services.sessionPassword ? m_services.sessionPassword() : std::nullopt;
    // Trimming the password only decides whether it is blank; a session password of nothing but
    // spaces falls through to the stored login.
    if (user && !user->usuarioLogin.trimmed().isEmpty() && !d::trimmedOrEmpty(session).isEmpty()) {
        // The password goes as the session holds it: it is the one the server accepted.
        co_return StockCredentials{user->usuarioLogin.trimmed(), *session};
    }
    const AuthStoredCredentials stored = co_await AuthPreferences::load();
    const QString login = d::trimmedOrEmpty(stored.username);
    const QString password = d::trimmedOrEmpty(stored.password);
    if (login.isEmpty() || password.isEmpty()) co_return std::nullopt;
    co_return StockCredentials{login, password};
}

}  // namespace vk
