/*
 * Builds the stock screen's widgets and runs the modal questions asked before a stock change. The
 * constructor creates the controller, handing it this screen, then the optional title bar and the
 * two tabs, and starts the first load. Each question is a thin override of the prompts interface
 * that forwards to an owned coroutine. The two with a text field share one pattern: the dialog's
 * action handler checks the input, stores the answer in a shared slot and closes, and the
 * suspended coroutine then wakes and reads that slot.
 */
#include "presentation/features/inventory/view/inventory_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/inventory/controller/inventory_controller.h"
#include "presentation/features/inventory/widgets/inventory_stock_tab.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/missing_wiring.h"
#include "presentation/widgets/tab_reset_on_activate.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace inventory_screen_detail {

// The button shows only an icon, so the tip doubles as its accessible name. The icon is coloured
// from the parent's palette at the time of the call; a later palette change does not pass through
// here.
QToolButton* barButton(AppIcon icon, const QString& tip, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(appIcon(icon, parent->palette().color(QPalette::WindowText), 22));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setAutoRaise(true);
    button->setMinimumSize(kMinIconButtonSide, kMinIconButtonSide);
    return button;
}

}  // namespace inventory_screen_detail

// services is moved into m_services first, so the body must read the member and not the parameter.
// dataSource is dereferenced below and must not be null.
InventoryScreen::InventoryScreen(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    namespace d = inventory_screen_detail;
    setObjectName(QStringLiteral("inventoryScreen"));
    InventoryController::Services cs;
    cs.currentUser = m_services.currentUser;
    cs.sessionPassword = m_services.sessionPassword;
    // transfer stays empty when the hook is missing, instead of becoming a callable that would
    // invoke an empty std::function.
    if (m_services.hooks.transfer) {
        cs.transfer = [this](InventoryItem item) { m_services.hooks.transfer(*this, std::move(item)); };
    }
    // Must exist before the tabs: the stock tab receives only this screen, and controller()
    // dereferences m_controller.
    m_controller = new InventoryController(*m_services.dataSource, *this, std::move(cs), this);

    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // When embedded, m_closeButton and m_refreshButton stay null, so users of closeButton() and
    // refreshButton() have to expect that.
    if (!m_services.embedded) {
        auto* bar = new QFrame(this);
        bar->setObjectName(QStringLiteral("inventoryTitleBar"));
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(16, 8, 8, 8);
        auto* title = new QLabel(QStringLiteral("Estoque"), bar);
        title->setProperty("vkText", QStringLiteral("titleLarge"));
        row->addWidget(title, 1);
        // Both an absent makeBell and one that returns null leave the bar without a bell. Adding
        // the widget to the layout makes it a child of the bar.
        if (m_services.makeBell)
            if (QWidget* bell = m_services.makeBell()) row->addWidget(bell);
        m_closeButton =
            d::barButton(AppIcon::close, QStringLiteral("Fechar"), QStringLiteral("inventoryClose"), bar);
        m_refreshButton = d::barButton(AppIcon::refresh, QStringLiteral("Atualizar"),
                                       QStringLiteral("inventoryRefresh"), bar);
        row->addWidget(m_closeButton);
        row->addWidget(m_refreshButton);
        connect(m_closeButton, &QToolButton::clicked, this, [this] {
            if (m_services.close) m_services.close();
        });
        connect(m_refreshButton, &QToolButton::clicked, this, [this] { reload(); });
        root->addWidget(bar);
    }
    m_tabBar = new QTabBar(this);
    m_tabBar->setObjectName(QStringLiteral("inventoryTabs"));
    m_tabBar->addTab(QStringLiteral("Estoque"));
    m_tabBar->addTab(QStringLiteral("Auditoria"));
    m_tabBar->setExpanding(false);
    m_tabBar->setDrawBase(true);
    root->addWidget(m_tabBar);
    // The factories stand in the same order as the tabs added above: index 0 is the stock, index 1
    // the audit. Reordering one list means reordering the other.
    m_tabBody =
        new DefaultTabIndexedStackWithReset({[this]() -> QWidget* { return new InventoryStockTab(*this); },
                                             [this]() -> QWidget* { return buildAuditTab(); }},
                                            this);
    root->addWidget(m_tabBody, 1);
    reload();
}

InventoryScreen::~InventoryScreen() = default;

// Searches the child tree on each call, so the answer is null when no stock tab exists and no
// stored pointer can outlive the tab.
InventoryStockTab* InventoryScreen::stockTab() const {
    return findChild<InventoryStockTab*>();
}

// Gives the caller nothing to await, so the items cannot be assumed fresh when it returns.
void InventoryScreen::reload() {
    spawn(m_controller, m_controller->loadInventory());
}

// A hook that returns null is treated like a missing one: both fall through to the panel.
QWidget* InventoryScreen::buildAuditTab() {
    if (m_services.hooks.auditTab)
        if (QWidget* tab = m_services.hooks.auditTab(*this)) return tab;
    return missingWiringPanel(QStringLiteral("aba Auditoria do estoque"));
}

// --- Prompts ----------------------------------------------------------------------------------------

QCoro::Task<std::optional<double>> InventoryScreen::askTargetQuantity(InventoryItem item,
                                                                      InventoryAction action) {
    return askTargetQuantityOwned(std::move(item), std::move(action));
}

// Gives the target that passed the check, or nullopt when the question was cancelled or the dialog
// was destroyed while waiting.
OwnedTask<std::optional<double>> InventoryScreen::askTargetQuantityOwned(InventoryItem item,
                                                                         InventoryAction action) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* current = new QLabel(currentStockLine(item), box);
    current->setObjectName(QStringLiteral("inventoryCurrentStock"));
    current->setWordWrap(true);
    QLabel* caption = form_parts::caption(targetFieldLabel(action), box);
    auto* field = new QLineEdit(targetFieldInitialText(action, item.quantity), box);
    field->setObjectName(QStringLiteral("inventoryTargetField"));
    field->setAccessibleName(targetFieldLabel(action));
    // Only a hint to input methods; letters can still arrive from a keyboard, so the text is
    // checked in the handler.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    caption->setBuddy(field);
    QLabel* error =
        form_parts::errorLine(QStringLiteral("inventoryTargetError"), VarkenDialog::errorColor(), box);
    column->addWidget(current);
    column->addWidget(caption);
    column->addWidget(field);
    column->addWidget(error);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = inventoryActionLabel(action);
    options.details = box;
    options.actions = {{QStringLiteral("Cancelar"), QVariant(), false, false},
                       {QStringLiteral("Continuar"), QStringLiteral("ok"), true, false}};
    // The dialog is a child of the screen and may be destroyed with it during the wait; the
    // QPointer then turns null.
    QPointer<VarkenDialog> dialog = new VarkenDialog(options, this);
    dialog->setObjectName(QStringLiteral("inventoryTargetDialog"));
    dialog->setBarrierDismissible(false);
    // Shared by the handler and the coroutine, so the slot stays valid for whichever of them lasts
    // longer. It starts empty, which is the cancelled answer.
    auto target = std::make_shared<std::optional<double>>();
    const double quantity = item.quantity;
    VarkenDialog* raw = dialog.data();
    dialog->setActionHandler([raw, field, error, action, quantity, target](const VarkenDialogAction& chosen) {
        // "Cancelar" carries an invalid QVariant, whose string is empty, so it takes this branch
        // and leaves the slot untouched.
        if (chosen.value.toString() != QLatin1String("ok")) {
            raw->closeWith(chosen);
            return;
        }
        // A refused quantity shows its reason and returns without closing, so the user can correct
        // the text and try again.
        const TargetQuantityCheck check = checkTargetQuantity(action, quantity, field->text());
        if (!check.target) {
            error->setText(check.error);
            error->show();
            return;
        }
        *target = check.target;
        // The slot is filled before closing, because closing is what lets the waiting coroutine go
        // on to read it.
        raw->closeWith(chosen);
    });
    // Enter clicks the button, so it passes through the same check. The button is found by its
    // label, which must match the one in options.actions or Enter does nothing.
    connect(field, &QLineEdit::returnPressed, raw, [raw] {
        if (QPushButton* ok = raw->actionButton(QStringLiteral("Continuar"))) ok->click();
    });
    // open() returns at once, so the focus and selection below apply to the shown dialog, and
    // typing replaces the initial text.
    dialog->open();
    field->setFocus(Qt::OtherFocusReason);
    field->selectAll();
    co_await awaitDialogFinished(raw);
    // The screen may be gone too by now, so nothing after the wait touches its members.
    if (!dialog) co_return std::nullopt;
    // Deferred because the coroutine may be resumed from within a signal of this same dialog.
    dialog->deleteLater();
    co_return *target;
}

QCoro::Task<bool> InventoryScreen::confirmWarning(QString title, QString message, bool destructive) {
    return confirmWarningOwned(std::move(title), std::move(message), destructive);
}

// The texts are taken by value, so they live in the coroutine's frame until the answer arrives.
OwnedTask<bool> InventoryScreen::confirmWarningOwned(QString title, QString message, bool destructive) {
    co_return co_await showConfirmActionDialog(this, title, message, QStringLiteral("Continuar"),
                                               QStringLiteral("Cancelar"), destructive);
}

QCoro::Task<bool> InventoryScreen::confirmMaterialCode(InventoryItem item, QString title) {
    return confirmMaterialCodeOwned(std::move(item), std::move(title));
}

// Gives true only after a matching code was confirmed; cancelling, or losing the dialog during the
// wait, gives false.
OwnedTask<bool> InventoryScreen::confirmMaterialCodeOwned(InventoryItem item, QString title) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* code = new QLabel(QStringLiteral("Código do material: ") + item.code, box);
    code->setObjectName(QStringLiteral("inventoryExpectedCode"));
    code->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QLabel* caption = form_parts::caption(QStringLiteral("Digite o código do material"), box);
    auto* field = new QLineEdit(box);
    field->setObjectName(QStringLiteral("inventoryCodeField"));
    field->setAccessibleName(QStringLiteral("Digite o código do material"));
    // These hints steer input methods but do not change the typed text, so materialCodeMatches
    // receives it exactly as entered.
    field->setInputMethodHints(Qt::ImhPreferUppercase | Qt::ImhNoPredictiveText);
    caption->setBuddy(field);
    QLabel* error =
        form_parts::errorLine(QStringLiteral("inventoryCodeError"), VarkenDialog::errorColor(), box);
    column->addWidget(code);
    column->addWidget(caption);
    column->addWidget(field);
    column->addWidget(error);

    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = title;
    options.message =
        QStringLiteral("Confirme digitando o código do material para aplicar a alteração de estoque.");
    options.details = box;
    options.actions = {{QStringLiteral("Cancelar"), QVariant(), false, false},
                       {QStringLiteral("Confirmar"), QStringLiteral("ok"), true, false}};
    QPointer<VarkenDialog> dialog = new VarkenDialog(options, this);
    dialog->setObjectName(QStringLiteral("inventoryCodeDialog"));
    dialog->setBarrierDismissible(false);
    // Starts false, so any way of closing that skips the match counts as a refusal.
    auto confirmed = std::make_shared<bool>(false);
    VarkenDialog* raw = dialog.data();
    const QString expected = item.code;
    dialog->setActionHandler([raw, field, error, expected, confirmed](const VarkenDialogAction& chosen) {
        if (chosen.value.toString() != QLatin1String("ok")) {
            raw->closeWith(chosen);
            return;
        }
        // A mismatch keeps the dialog open with the error shown, and the number of attempts is not
        // limited.
        if (!materialCodeMatches(field->text(), expected)) {
            error->setText(QStringLiteral("Código inválido para o material selecionado."));
            error->show();
            return;
        }
        *confirmed = true;
        raw->closeWith(chosen);
    });
    connect(field, &QLineEdit::returnPressed, raw, [raw] {
        if (QPushButton* ok = raw->actionButton(QStringLiteral("Confirmar"))) ok->click();
    });
    dialog->open();
    field->setFocus(Qt::OtherFocusReason);
    co_await awaitDialogFinished(raw);
    if (!dialog) co_return false;
    dialog->deleteLater();
    co_return *confirmed;
}

// Unlike the questions above, this returns no task, so the caller carries on without learning when
// the message goes away.
void InventoryScreen::showMessage(const QString& text) {
    SnackBar::show(this, text, 4000);
}

}  // namespace vk
