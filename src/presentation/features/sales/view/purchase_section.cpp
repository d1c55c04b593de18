/*
 * Runs the purchase tab: an entry column with the action buttons and the line form, beside a
 * summary column with the totals, the payee pieces and the lines. Lines, supplier and prices live
 * in the sales controller; the highlight, the linked weigher code, the money visibility and the
 * checklist live in the tab's own controller. A stateChanged from either leads to render, which
 * redraws the tab from both states. Dialogs and reads run as spawned tasks, and their
 * continuations often check again that the tab is still shown. Finalizing is handed to the
 * finalize service, and the checklist it may need is built here.
 */
#include "presentation/features/sales/view/purchase_section.h"
#include "presentation/features/sales/widgets/fotos_aguardando_envio_bar.h"
#include "presentation/features/sales/widgets/vertical_scroll.h"
#include "presentation/widgets/flow_layout.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/theme/focus_ring_rule.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_shell_material_hooks.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/balanceiro_pedido_import_flow.h"
#include "presentation/features/sales/utils/material_live_search.h"
#include "presentation/features/sales/utils/purchase_pricing.h"
#include "presentation/features/sales/view/purchase_form_mobile.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/widgets/balanceiro_vinculo_dialogs.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/purchase_price_dialogs.h"
#include "presentation/features/sales/widgets/quick_client_register_dialog.h"
#include "presentation/features/sales/widgets/sale_line_dialogs.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/features/sales/widgets/weight_discount_dialogs.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/finalize_checklist_dialog.h"
#include "presentation/widgets/reading_order_tab_chain.h"
#include "presentation/widgets/sales_operation_field_style.h"
#include "presentation/widgets/selection_dialog.h"
#include "utils/counterparty_usage_preferences.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

namespace purchase_section_detail {

const QString kSupplierKind = QStringLiteral("supplier");

// The entity holds its id as text while the lines take a number. " 42 " gives 42; a blank or
// non-numeric id gives no id, and the line is then known by its name alone.
std::optional<qint64> materialIdOf(const MaterialItem& material) {
    bool ok = false;
    const qint64 id = material.id.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return id;
}

// Wraps a result that is already there as a task, which is the form the selection dialog takes its
// items in. A failed read passes through unchanged, so the dialog can show the failure.
QCoro::Task<ReadResult<QList<QString>>> readyResult(ReadResult<QStringList> names) {
    co_return names;
}

QFrame* card(QWidget* parent, const QString& name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setProperty("vkSurface", QStringLiteral("card"));
    frame->setFrameShape(QFrame::StyledPanel);
    return frame;
}

}  // namespace purchase_section_detail

// Has three answers: true updates the prices, false keeps them, and no value means the question
// was not answered. pickSupplier drops the whole supplier change in the last case.
OwnedTask<std::optional<bool>> perguntarAtualizarPrecosCompraTabela(QWidget* context) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::confirm;
    options.title = QStringLiteral("Atualizar preços");
    options.message = QStringLiteral(
        "Deseja atualizar os preços dos itens já inseridos conforme a tabela vinculada a este fornecedor?\n\n"
        "As imagens capturadas do DVR não serão alteradas.");
    // Keeping the prices is the way out Escape takes.
    options.actions = {VarkenDialogAction{QStringLiteral("Manter preços atuais"), false, false, false, true},
                       VarkenDialogAction{QStringLiteral("Atualizar preços"), true, true, false}};
    const std::optional<bool> dismissible = false;
    const QVariant answer =
        co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::important, dismissible);
    // Must come before toBool(): an invalid QVariant converts to false, and an unanswered question
    // would pass for "keep the prices".
    if (!answer.isValid()) co_return std::nullopt;
    co_return answer.toBool();
}

// Needs a sales controller, which is used here without a check; the shell may be null. The order
// matters: the user's rights are read first because the form's options depend on them, then the
// two columns are built, then the signals are connected, and the first render comes last.
PurchaseSection::PurchaseSection(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_controller(new PurchaseSectionController(this)) {
    namespace d = purchase_section_detail;
    setObjectName(QStringLiteral("purchaseSection"));
    if (!m_services.moneyFormat) m_services.moneyFormat = [](double v) { return fmt::money(v); };
    // Without a user source of its own the tab asks the shell's login. The function reads the
    // state at each call, so it returns whoever is logged in at that moment.
    if (!m_services.currentUser && m_services.shell) {
        AuthController* auth = &m_services.shell->auth();
        m_services.currentUser = [auth]() -> std::optional<UserAccount> { return auth->state().user; };
    }
    const std::optional<UserAccount> user =
        m_services.currentUser ? m_services.currentUser() : std::optional<UserAccount>();
    // Read once: the restricted mode and the form's price rights stay as they are here for the
    // life of the tab.
    m_restricted = AccessControl::isPurchaseRestrictedMode(user);
    m_controller->setChecklistEnabled(SalesMobileSpecialPreferences::finalizeChecklistEnabled());

    // The entry side has stretch 2 and the summary side stretch 3: of 1000 pixels to share, about
    // 400 and 600, as far as the minimum sizes allow.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);

    // Entry side.
    auto* entry = new QWidget(this);
    entry->setObjectName(QStringLiteral("purchaseEntrySide"));
    // Read as two columns: the entry side's stops, then the summary side's.
    entry->setProperty("vkReadingRegion", true);
    auto* entryColumn = new QVBoxLayout(entry);
    entryColumn->setContentsMargins(0, 0, 0, 0);
    entryColumn->setSpacing(8);
    // A layout of its own for the buttons, so rebuildButtons can replace the row without
    // disturbing the form beneath it.
    m_buttonsHost = new QVBoxLayout;
    m_buttonsHost->setContentsMargins(0, 0, 0, 0);
    entryColumn->addLayout(m_buttonsHost);

    PurchaseFormMobile::Options form;
    form.sales = m_services.sales;
    // Callbacks given to other objects hold this guarded pointer and do nothing once the tab is
    // gone.
    QPointer<PurchaseSection> self(this);
    form.onSaveLine = [self](PurchaseLineSubmission line) {
        if (self) self->saveLine(line);
    };
    form.moneyFormat = m_services.moneyFormat;
    {
        const SalesState& s = m_services.sales->state();
        // When the active table has no entry among the loaded ones, the form starts with an empty
        // price map.
        if (const PriceTablePrices* prices = s.priceTables.find(s.activePurchasePriceTable))
            form.priceMap = *prices;
    }
    form.canEditPrice = AccessControl::canEditPurchasePrice(user);
    form.restrictedMode = m_restricted;
    form.canShowSuggestionPrice = AccessControl::canShowPurchaseMaterialSuggestionPrice(user);
    form.onFinalize = [self] {
        if (self) self->requestFinalize();
    };
    // A tab without a shell has no desk hooks; the form accepts null for them.
    form.hooks = m_services.shell ? &m_services.shell->materialHooks() : nullptr;
    form.hub = m_services.hub;
    form.resolveBalanca = m_services.resolveBalanca;
    m_form = new PurchaseFormMobile(std::move(form));
    entryColumn->addWidget(painelCamposOperacao(m_form, QMargins(12, 12, 12, 8), entry), 1);
    // At a large scale the fields take two rows under the buttons: the side scrolls rather than
    // squeeze them (or the buttons' last row) to slivers.
    row->addWidget(new VerticalScroll(entry, QStringLiteral("purchaseEntryScroll"), this), 2);

    // Summary side.
    auto* summarySide = new QWidget(this);
    summarySide->setObjectName(QStringLiteral("purchaseSummarySide"));
    summarySide->setProperty("vkReadingRegion", true);
    auto* summaryColumn = new QVBoxLayout(summarySide);
    summaryColumn->setContentsMargins(0, 0, 0, 0);
    summaryColumn->setSpacing(8);
    m_summary = new SummaryInfoPanel(summarySide);
    m_summary->setObjectName(QStringLiteral("purchaseSummary"));
    summaryColumn->addWidget(m_summary);
    // At a large scale the panel is narrower than the link button and the payee's buttons side
    // by side: they wrap rather than elide the button's label.
    m_payeeRow = new FlowLayout(nullptr, 8);
    m_balanceiro = new BalanceiroVinculoButton(QColor(0x1B, 0x5E, 0x20), summarySide);
    m_payeeRow->addWidget(m_balanceiro);
    summaryColumn->addLayout(m_payeeRow);
    // Starts empty. The payee mount reaches it through payeeBannerSlot() and puts the chosen
    // payee's banner in it.
    m_bannerSlot = new QVBoxLayout;
    m_bannerSlot->setContentsMargins(0, 0, 0, 0);
    summaryColumn->addLayout(m_bannerSlot);
    summaryColumn->addWidget(new FotosAguardandoEnvioBar(*m_services.sales, summarySide));
    QFrame* linesCard = d::card(summarySide, QStringLiteral("purchaseLinesCard"));
    auto* linesColumn = new QVBoxLayout(linesCard);
    linesColumn->setContentsMargins(4, 4, 4, 4);
    m_table = new LinesTable(linesCard);
    m_table->setObjectName(QStringLiteral("purchaseLines"));
    m_table->setEmptyMessage(QStringLiteral("Nenhum item de compra cadastrado."));
    linesColumn->addWidget(m_table);
    summaryColumn->addWidget(linesCard, 1);
    // On a small screen at a large scale the summary, the payee's banner and the cart need more
    // height than the tab has: the side scrolls rather than lay the banner's lines over each
    // other and squeeze the cart to a sliver.
    row->addWidget(new VerticalScroll(summarySide, QStringLiteral("purchaseSummaryScroll"), this), 3);

    connect(m_balanceiro, &QPushButton::clicked, this, &PurchaseSection::showBalanceiroCodeDialog);
    // Both controllers feed the same render, because the button row, the summary and the table
    // each draw on the two states together.
    connect(m_services.sales, &StateControllerBase::stateChanged, this, &PurchaseSection::render);
    connect(m_controller, &StateControllerBase::stateChanged, this, &PurchaseSection::render);
    // One handler serves the three preferences below; it reads the current values itself, so it
    // does not need to know which one changed.
    auto sync = [self] {
        if (self) self->syncDrawerPreferences();
    };
    connect(&SalesMobileSpecialPreferences::animationSoundEnabledNotifier(), &ValueNotifierBase::changed,
            this, sync);
    connect(&SalesMobileSpecialPreferences::finalizeChecklistEnabledNotifier(), &ValueNotifierBase::changed,
            this, sync);
    connect(&SalesMobileSpecialPreferences::quantityDecimalPlacesNotifier(), &ValueNotifierBase::changed,
            this, sync);
    // "Compra" has a key of its own, shown on it, so a purchase ends without the mouse; F9 is
    // free everywhere on the desk (F1 and F2 pick the counterpart and the camera, F3 and F4 go to
    // the purchase and the orders, F5 reloads, F6 takes the scale's weight). It is the whole
    // window's key while the tab shows: wherever a desk key left the focus (the top bar, the
    // tab bar, nowhere once a dialog closed), F9 still finalizes.
    auto* finalizeKey = new QShortcut(QKeySequence(Qt::Key_F9), this);
    finalizeKey->setContext(Qt::WindowShortcut);
    // Looks the button up at each press, because rebuildButtons replaces it, and clicks it instead
    // of calling requestFinalize, so the key obeys the same enabled state as the mouse.
    connect(finalizeKey, &QShortcut::activated, this, [this] {
        QPushButton* finalize = finalizeButton();
        if (finalize && finalize->isEnabled() && finalize->isVisible()) finalize->click();
    });
    // Makes the first button row, which does not exist until now. It has to come after the summary
    // and the table are created, since render fills both.
    render();
}

PurchaseSection::~PurchaseSection() = default;

// Renders on each show, because some work is skipped while the tab is hidden: the desk's shortcuts
// are registered by a render of the shown tab. The rest is done on the first show alone.
void PurchaseSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    render();
    if (m_started) return;
    m_started = true;
    QPointer<PurchaseSection> self(this);
    // The constructor read the checklist switch before this load was asked for, so it is read
    // again once the preferences are there.
    spawn(this, SalesMobileSpecialPreferences::ensureLoaded(), [self] {
        if (self) self->syncDrawerPreferences();
    });
    carregarPreferenciaValoresMonetarios();
    // Waits for the first show because the restored code is accepted only while the tab is shown.
    restaurarCodigoBalanceiroPersistido();
    if (m_services.shell)
        m_services.shell->materialHooks().registerMaterialFocusCallback([self] {
            if (self) self->focusMaterialEntryField();
        });
    // Deferred to the next turn of the event loop, after the show event has been fully handled.
    // The tab may have been hidden or deleted by then, hence both checks.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isShown()) self->focusMaterialEntryField();
    });
}

// The one rule for finalizing, shared by the button's state in render and the check in
// requestFinalize, so the two cannot disagree.
bool PurchaseSection::canFinalize() const {
    return PurchaseSectionController::canFinalize(m_services.sales->state(), m_controller->state());
}

// Like the accessors below, null while the row or its part does not exist. Ask again after a
// render instead of keeping the pointer: a rebuild replaces the whole row and its buttons.
QPushButton* PurchaseSection::supplierButton() const {
    return m_buttons && m_buttons->partnerRow() ? m_buttons->partnerRow()->selectButton() : nullptr;
}
QPushButton* PurchaseSection::clearSupplierButton() const {
    return m_buttons && m_buttons->partnerRow() ? m_buttons->partnerRow()->clearButton() : nullptr;
}
QPushButton* PurchaseSection::addButton() const {
    return m_buttons && m_buttons->operationRow() ? m_buttons->operationRow()->addButton() : nullptr;
}
QPushButton* PurchaseSection::batchButton() const {
    return m_buttons && m_buttons->operationRow() ? m_buttons->operationRow()->batchButton() : nullptr;
}
QPushButton* PurchaseSection::cancelButton() const {
    return m_buttons && m_buttons->operationRow() ? m_buttons->operationRow()->cancelButton() : nullptr;
}
QPushButton* PurchaseSection::finalizeButton() const {
    return m_buttons && m_buttons->operationRow() ? m_buttons->operationRow()->finalizeButton() : nullptr;
}

// Makes the whole row anew, as its callbacks are given at construction. The sequence is fixed:
// note the focused button, retire the old row, build and style the new one, put it in the layout,
// then give the focus back.
void PurchaseSection::rebuildButtons(bool finalizeEnabled) {
    QPointer<PurchaseSection> self(this);
    DesktopActionButtonsRow::Fields fields;
    fields.counterpartyCaption = QStringLiteral("Fornecedor");
    fields.onSelectCounterparty = [self] {
        if (self) self->selectSupplier();
    };
    fields.onClearCounterparty = [self] {
        if (self) self->clearSupplier();
    };
    fields.onAdd = [self] {
        if (self) self->m_form->submit();
    };
    fields.onBatch = [self] {
        if (self) self->openPurchaseBatchInsertDialog();
    };
    fields.onCancel = [self] {
        if (self) self->cancelPurchase();
    };
    // Left empty while the purchase cannot be finalized, so the new row gets no finalize action at
    // all.
    if (finalizeEnabled)
        fields.onFinalize = [self] {
            if (self) self->requestFinalize();
        };
    fields.finalizeLabel = QStringLiteral("Compra (F9)");
    fields.accentColor = kAccent;
    // The row is rebuilt when "Compra" turns on or off: the focus stays on the button it was on.
    QString focusedButton;
    // Remembered by object name, since the button itself goes away with the old row. A focus
    // outside the row leaves the name empty, and then the focus is not touched at the end.
    if (QWidget* focused = QApplication::focusWidget();
        m_buttons && focused && m_buttons->isAncestorOf(focused))
        focusedButton = focused->objectName();
    if (m_buttons) {
        m_buttonsHost->removeWidget(m_buttons);
        // Out of the layout it would stay drawn (and clickable) under the new row until its
        // deletion comes round.
        m_buttons->hide();
        // Not deleted at once, because the rebuild can run inside a click on this very row: adding
        // the first line through its add button may turn "Compra" on before that click has
        // returned.
        m_buttons->deleteLater();
    }
    m_buttons = new DesktopActionButtonsRow(std::move(fields), this);
    m_buttons->setObjectName(QStringLiteral("purchaseButtons"));
    // Looked up after the new row is in m_buttons, so the style goes to the new button and not to
    // the one just retired.
    if (QPushButton* finalize = finalizeButton(); finalize && finalizeEnabled) {
        finalize->setStyleSheet(
            accentFilledButtonStyle(kAccent, themeOf(this).components.scaffoldBackground));
        // White like its text on the green, whatever ink the look gives filled buttons.
        finalize->setIcon(appIcon(AppIcon::check, Qt::white, 16));
    } else if (finalize) {
        // Disabled it takes the surface colour, not a faded green.
        const ResolvedTheme theme = themeOf(this);
        finalize->setStyleSheet(
            QStringLiteral("QPushButton { background-color: %1; color: %2; border: 1px solid %3; }")
                .arg(theme.components.card.name(QColor::HexArgb),
                     theme.components.inputHint.name(QColor::HexArgb),
                     theme.components.divider.name(QColor::HexArgb)) +
            focusRingRule(QStringLiteral("QPushButton"), theme.components.scaffoldBackground,
                          theme.components.card));
    }
    m_buttonsHost->addWidget(m_buttons);
    // Remembers which variant is on screen, so render rebuilds only when the answer changes.
    m_buttonsFinalize = finalizeEnabled;
    if (!focusedButton.isEmpty()) {
        // A child made while its parent is visible is still hidden, and a hidden widget cannot
        // take the focus at once.
        m_buttons->show();
        auto* again = m_buttons->findChild<QPushButton*>(focusedButton);
        // The same button may have come back disabled, as "Compra" does when the purchase can no
        // longer be finalized. The material field then takes the focus, so typing can go on.
        if (again && again->isEnabled())
            again->setFocus(Qt::OtherFocusReason);
        else
            focusMaterialEntryField();
    }
}

// Redraws the tab from the two states. It runs at each state change and each show, so it must stay
// repeatable: whatever should happen once, such as the error message, is compared with what was
// shown before.
void PurchaseSection::render() {
    const SalesState& sales = m_services.sales->state();
    const PurchaseSectionState& tab = m_controller->state();
    const bool finalizeEnabled = canFinalize();
    // An empty m_buttonsFinalize means that no row has been built yet, which forces the first
    // build whichever way canFinalize answers.
    if (!m_buttonsFinalize || *m_buttonsFinalize != finalizeEnabled) rebuildButtons(finalizeEnabled);
    // The last error is kept so that further renders do not announce it again. When the error goes
    // away the memory is emptied too, so the same text is announced if it comes back later.
    if (sales.pricingReadError != m_shownPricingError) {
        m_shownPricingError = sales.pricingReadError;
        if (m_shownPricingError) showMessage(*m_shownPricingError);
    }

    m_balanceiro->setCodigo(tab.linkedWeigherCode);
    // The summary also decides whether the total may be seen. The money toggle follows the same
    // flag: where no total is shown there is nothing to reveal.
    const PurchaseSummary summary =
        PurchaseSectionController::buildSummary(sales, tab, m_restricted, m_services.moneyFormat);
    SummaryInfoPanel::Fields fields;
    fields.orderCaption = QStringLiteral("Pedido");
    fields.orderText = summary.orderText;
    fields.counterpartyCaption = QStringLiteral("Fornecedor");
    fields.counterpartyText = summary.supplierText;
    fields.totalCaption = QStringLiteral("Total");
    fields.totalText = summary.totalText;
    fields.itemCount = summary.itemCount;
    fields.totalWeight = summary.totalWeight;
    fields.prominent = true;
    fields.showTotal = summary.showTotal;
    fields.accentColor = kAccent;
    fields.showMoneyToggle = summary.showTotal;
    fields.moneyVisible = summary.moneyVisible;
    QPointer<PurchaseSection> self(this);
    fields.onToggleMoney = [self] {
        if (self) self->alternarValoresMonetariosVisiveis();
    };
    m_summary->setFields(std::move(fields));

    PurchaseSectionController::RowActions actions;
    SalesController* controller = m_services.sales;
    // Removing and moving lines need the sales controller but not the tab, so those actions guard
    // this pointer instead of the tab's.
    QPointer<SalesController> guarded(controller);
    actions.remove = [guarded](const PurchaseLine& line) {
        if (guarded) guarded->removePurchaseLine(line.id);
    };
    actions.edit = [self](const PurchaseLine& line) {
        if (self) self->handleEdit(line);
    };
    actions.tara = [self](const PurchaseLine& line) {
        if (self) self->handleTaraPurchase(line);
    };
    // Without the photo service the action does nothing.
    actions.viewPhotos = [self](const PurchaseLine& line) {
        if (self && self->m_services.showPendingPhotos)
            self->m_services.showPendingPhotos(self.data(), line.id, line.material);
    };
    actions.moveUp = [guarded](const PurchaseLine& line) {
        if (guarded) guarded->movePurchaseLineUp(line.id);
    };
    actions.moveDown = [guarded](const PurchaseLine& line) {
        if (guarded) guarded->movePurchaseLineDown(line.id);
    };
    // The rows are made anew each time, with actions that find their line by id, so they still hit
    // the right one after others have moved.
    m_table->setRows(PurchaseSectionController::buildRows(sales, tab, m_restricted, m_services.moneyFormat,
                                                          m_services.hasPendingPhotos, actions));
    // The button row and the summary's controls are made again after the rest of the tab: Tab
    // keeps going as the eyes do, the left column (buttons, then fields), then the right panel.
    chainTabsInReadingOrder(this);

    // Only the tab on screen answers the desk's keys; a hidden one would take them from the
    // sale tab.
    if (m_services.shell && isShown()) {
        // Registered again at each render of the shown tab, which also takes the keys back after
        // another tab has held them. The camera handler guards the shell, since it does not touch
        // this tab.
        m_services.shell->registerOperationShortcuts(
            [self] {
                if (self) self->selectSupplier();
            },
            [shell = QPointer<SalesShellScreen>(m_services.shell)] {
                if (shell) shell->handleSelectDvrPerfilShortcut();
            });
    }
}

// Focuses twice: now, and again once the pending events have run. Something still finishing, such
// as a dialog closing, may move the focus after the first call. The tab may be hidden or gone by
// the second, so both are checked again.
void PurchaseSection::focusMaterialEntryField() {
    if (!isShown()) return;
    m_form->focusMaterialField();
    QPointer<PurchaseSection> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && self->isShown()) self->m_form->focusMaterialField();
    });
}

// A message for a hidden tab is dropped, not kept for later.
void PurchaseSection::showMessage(const QString& text) {
    if (!isShown()) return;
    SnackBar::show(this, text);
}

// Opens the supplier picker in steps: read the names, rank the most used, then show the dialog.
// Each step starts when the one before has ended, and the picker does not open if the tab has been
// hidden meanwhile.
void PurchaseSection::selectSupplier() {
    namespace d = purchase_section_detail;
    if (!isShown()) return;
    QPointer<SalesController> sales(m_services.sales);
    // Shown only: the ordering of the picker's list; a list that could not be read opens the picker
    // on its failed face, never on an empty list.
    spawn(this, sales->fetchSuppliersResult(), [this, sales](ReadResult<QStringList> read) {
        if (!sales) return;
        // A failed read counts as an empty list for the ranking alone. The original result travels
        // on to pickSupplier, so the failure is still visible there.
        spawn(this,
              CounterpartyUsagePreferences::resolveTop(read.valueOr({}), CounterpartyUsageScope::operations,
                                                       d::kSupplierKind),
              [this, sales, read](QStringList top) {
                  if (sales && isShown()) pickSupplier(read, top);
              });
    });
}

// Shows the picker and decides what a choice does to lines already entered. The names come ready
// from selectSupplier; a fresh read happens only when the dialog asks to reload.
void PurchaseSection::pickSupplier(const ReadResult<QStringList>& read, const QStringList& top) {
    namespace d = purchase_section_detail;
    QPointer<SalesController> sales(m_services.sales);
    SelectionDialogOptions<QString> options;
    options.pageSize = 50;
    options.topItems = top;
    options.topItemsLabel = QStringLiteral("Mais selecionados");
    options.compactTopItems = true;
    options.createButtonLabel = QStringLiteral("Cadastrar novo");
    // The function must return a task even when the controller is gone, hence the small coroutine
    // that yields no name. It captures nothing, because captures belong to the lambda object and
    // would be lost with that temporary.
    options.onCreateAndSelect = [sales](QWidget* context) -> QCoro::Task<std::optional<QString>> {
        if (!sales) return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
        return openCounterpartyRegistrationModal(context, sales->dataSource(), *sales);
    };
    // Once the controller is gone a reload gives an empty list; otherwise the suppliers are
    // fetched again.
    options.reloadItemsResult = [sales]() -> QCoro::Task<ReadResult<QList<QString>>> {
        if (!sales) return d::readyResult(QStringList());
        return sales->fetchSuppliersResult();
    };
    const QString title = QStringLiteral("Selecionar fornecedor");
    spawn(this, showSelectionDialog<QString>(this, d::readyResult(read), title, std::move(options)),
          [this, sales](std::optional<QString> chosen) {
              // Cancelling the dialog or choosing a blank name changes nothing.
              if (!sales || !chosen || !isShown()) return;
              const QString name = chosen->trimmed();
              if (name.isEmpty()) return;
              // With no lines there are no prices to update, so the supplier is taken without a
              // question.
              if (sales->state().purchases.isEmpty()) {
                  takeSupplier(name, false);
                  return;
              }
              // The supplier changes only after an answer. Left unanswered, the previous supplier
              // and the prices both stay.
              spawn(this, perguntarAtualizarPrecosCompraTabela(this),
                    [this, sales, name](std::optional<bool> updatePrices) {
                        if (sales && updatePrices) takeSupplier(name, *updatePrices);
                    });
          });
}

// Selects the supplier at once and refreshes the pricing afterwards. The sales pointer is used
// without a check, so callers make sure that the controller is alive, as pickSupplier does.
void PurchaseSection::takeSupplier(const QString& name, bool updatePrices) {
    namespace d = purchase_section_detail;
    QPointer<SalesController> sales(m_services.sales);
    sales->selectSupplier(name);
    // Counts the choice under the same scope and kind that selectSupplier ranks by, so it can move
    // the name up in "Mais selecionados".
    spawn(this, CounterpartyUsagePreferences::registerUsage(name, CounterpartyUsageScope::operations,
                                                            d::kSupplierKind));
    focusMaterialEntryField();
    const std::optional<QString> pricingFor = name;
    // The lines are repriced after this refresh and not before, or they would be looked up in
    // pricing data from before the new supplier.
    spawn(this, sales->refreshCounterpartyPricing(pricingFor), [this, sales, name, updatePrices] {
        if (!sales || !updatePrices || !isShown()) return;
        SalesController* raw = sales.data();
        // Finds the table by the supplier picked here, not by whoever is selected when the refresh
        // ends. The lookup may yield no price for a material that the table does not cover.
        sales->recalcularPrecosCompra([raw, name](const QString& material, std::optional<qint64> materialId) {
            const SalesState& state = raw->state();
            const QString table = PurchasePricing::resolveCounterpartyPriceTableName(state, name);
            return PurchasePricing::resolveTableUnitPriceForMaterial(state, material, materialId, table);
        });
        render();
        showMessage(QStringLiteral("Preços dos itens atualizados conforme a tabela do fornecedor."));
    });
}

void PurchaseSection::clearSupplier() {
    // A blank name counts as no supplier: no signal is sent and no message shown when there was
    // nothing to clear.
    if (m_services.sales->state().selectedSupplier.value_or(QString()).trimmed().isEmpty()) return;
    m_services.sales->selectSupplier(std::nullopt);
    // Sent after the state has been emptied, so a listener that reads the sales state finds no
    // supplier there.
    Q_EMIT supplierCleared();
    showMessage(QStringLiteral("Fornecedor removido da operação."));
    focusMaterialEntryField();
}

// Nothing is touched until the user confirms. The lines go first, then the form and the highlight,
// and the signal is sent once those are clean, so the payee pieces react to an empty purchase.
void PurchaseSection::cancelPurchase() {
    const QString title = QStringLiteral("Confirmar cancelamento");
    const QString message = QStringLiteral("Deseja cancelar a compra e limpar todos os campos?");
    const QString confirm = QStringLiteral("Sim");
    const QString cancel = QStringLiteral("Não");
    spawn(this, showConfirmActionDialog(this, title, message, confirm, cancel, true), [this](bool yes) {
        if (!yes) return;
        // Only the purchase: the sale tab keeps its lines.
        m_services.sales->resetPurchase();
        m_form->clear();
        // The highlighted line has just been removed, so its id must not stay behind.
        m_controller->setHighlightedLine(std::nullopt);
        Q_EMIT purchaseCancelled();
        limparCodigoBalanceiroVinculado();
        showMessage(QStringLiteral("Compra cancelada."));
    });
}

// Turns a submission from the form into a new or a changed line. Each refusal returns before the
// sales controller is called, so the lines are then as they were. A submission without a lineId
// adds a line; one with it updates that line.
void PurchaseSection::saveLine(const PurchaseLineSubmission& line) {
    namespace d = purchase_section_detail;
    SalesController& sales = *m_services.sales;
    // The typed text must match a material of the loaded list. From here on the name, the id and
    // the sale price come from that material, not from what was typed.
    const std::optional<MaterialItem> material = findMaterialByInput(sales.state().materials, line.material);
    if (!material) {
        showMessage(QStringLiteral("Selecione um material valido da lista antes de salvar."));
        return;
    }
    if (!PurchasePriceDialogs::validatePurchaseLinePricing(this, *material, line.unitPrice,
                                                           m_services.moneyFormat))
        return;
    const std::optional<qint64> materialId = d::materialIdOf(*material);
    if (!line.lineId) {
        SalesLineAddOptions options;
        options.saleUnitPrice = material->salePrice;
        options.quantidadeManualSemBalanca = line.quantidadeManualSemBalanca;
        sales.addPurchaseLine(material->name, materialId, line.quantity, line.unitPrice, options);
    } else {
        // Photos are captured again unless handleEdit marked the line to keep them. A line that
        // had no pending photos was marked false there, so capture is true for it.
        const bool capture = !m_controller->keepsPhotos(*line.lineId);
        SalesLineUpdateOptions options;
        options.quantidadeManualSemBalanca = line.quantidadeManualSemBalanca;
        sales.updatePurchaseLine(*line.lineId, material->name, materialId, capture, line.quantity,
                                 material->salePrice, line.unitPrice, options);
        // The mark serves a single update. Left set, it would also hold back the capture at the
        // next change of this line.
        m_controller->keepPhotos(*line.lineId, false);
    }
    // The line is already stored at this point; a hidden tab merely skips the reset of its form
    // and the move of the focus.
    if (!isShown()) return;
    m_controller->setHighlightedLine(std::nullopt);
    m_form->clear();
    focusMaterialEntryField();
}

// Inserts several lines of the material named in the form. One starting price is worked out first
// and offered in the dialog; the entries that come back are checked together and then added.
void PurchaseSection::openPurchaseBatchInsertDialog() {
    namespace d = purchase_section_detail;
    QPointer<SalesController> sales(m_services.sales);
    const bool locked = m_restricted;
    const QString typed = m_form->currentMaterialText().trimmed();
    const std::optional<MaterialItem> material = findMaterialByInput(sales->state().materials, typed);
    if (!material) {
        showMessage(
            QStringLiteral("Selecione um material no formulário antes de usar inserir itens em lote."));
        focusMaterialEntryField();
        return;
    }
    const std::optional<qint64> materialId = d::materialIdOf(*material);
    double price = 0.0;
    {
        const SalesState& state = sales->state();
        const QString table =
            PurchasePricing::resolveCounterpartyPriceTableName(state, state.selectedSupplier);
        const std::optional<double> fromTable =
            PurchasePricing::resolveTableUnitPriceForMaterial(state, material->name, materialId, table);
        // The supplier's table wins over the price typed in the form, and the material's own
        // purchase price is the last resort. Table 4.20 with 5.00 typed gives 4.20; no table price
        // and 0 typed gives the material's, say 3.50. A table price of 0 also falls through to the
        // material's, without trying the typed one.
        price = fromTable ? *fromTable : m_form->currentUnitPriceValue();
        if (!(price > 0)) price = material->purchasePrice;
    }
    // In the restricted mode the price cannot be corrected in the dialog, so there must be a
    // positive one beforehand. Otherwise the dialog may open with 0, and the check on each entry
    // below catches what is left at 0.
    if (locked && !(price > 0)) {
        showMessage(
            QStringLiteral("Preço da tabela indisponível para este material. Não é permitido inserir com "
                           "preço 0 no modo restrito."));
        return;
    }
    // The unit is looked up from a line, so a temporary one is made with just the material and its
    // id.
    const QString unit = PurchaseSectionController::unitFor(
        sales->state(), PurchaseLine{{{.material = material->name, .materialId = materialId}}});
    const QString name = material->name;
    spawn(
        this, showBatchInsertDialog(this, name, unit, price, locked),
        [this, sales, material, materialId, price, locked](std::optional<QList<BatchInsertLine>> entries) {
            if (!sales || !entries || entries->isEmpty()) return;
            // Every entry is checked before any is added: a batch goes in whole or not at all.
            QList<double> prices;
            for (const BatchInsertLine& entry : *entries) {
                // In the restricted mode the price in the entry is ignored in favour of the one
                // worked out above.
                const double entryPrice = locked ? price : entry.unitPrice;
                // Written as a negation so that a NaN is refused together with zero and negative
                // prices.
                if (!(entryPrice > 0)) {
                    showMessage(QStringLiteral("Preço unitário inválido. Verifique a tabela de preços."));
                    focusMaterialEntryField();
                    return;
                }
                if (!PurchasePriceDialogs::validatePurchaseLinePricing(this, *material, entryPrice,
                                                                       m_services.moneyFormat)) {
                    focusMaterialEntryField();
                    return;
                }
                // Appended once per accepted entry, so prices[i] belongs to entries->at(i) in the
                // loop below.
                prices.append(entryPrice);
            }
            for (qsizetype i = 0; i < entries->size(); ++i) {
                SalesLineAddOptions options;
                options.saleUnitPrice = material->salePrice;
                sales->addPurchaseLine(material->name, materialId, entries->at(i).quantity, prices[i],
                                       options);
            }
            if (!isShown()) return;
            m_controller->setHighlightedLine(std::nullopt);
            showMessage(QString::number(entries->size()) + QStringLiteral(" item(ns) inserido(s) em lote."));
            focusMaterialEntryField();
        });
}

// The outcome of the discount is not looked at: whether it was applied or given up, the focus
// returns to the material field.
void PurchaseSection::handleTaraPurchase(const PurchaseLine& line) {
    spawn(this, aplicarDescontoPesoNaLinha(this, *m_services.sales, SaleFlowType::purchase, line.id),
          [this](const auto&) { focusMaterialEntryField(); });
}

// Loads a line into the form, settling first what happens to its pending photos. The answer is
// kept as a mark in the tab's controller until saveLine reads it. Without a photo service the line
// counts as having none.
void PurchaseSection::handleEdit(const PurchaseLine& line) {
    const bool hasPhotos = m_services.hasPendingPhotos && m_services.hasPendingPhotos(line.id);
    if (!hasPhotos) {
        // Clears a mark that an earlier edit of the same line may have left when it was not saved.
        m_controller->keepPhotos(line.id, false);
        populateForEdit(line);
        return;
    }
    spawn(this, perguntarCapturaNovaImagemDvr(this), [this, line](std::optional<bool> captureNew) {
        // Closing the question without an answer gives the edit up: the form and the mark stay as
        // they were.
        if (!captureNew) return;
        if (!*captureNew) {
            m_controller->keepPhotos(line.id, true);
            populateForEdit(line);
            return;
        }
        // The form is filled only once the line's images have been prepared for the new capture.
        // The line is captured by value, so the form shows it as it was when the edit began.
        spawn(this, m_services.sales->prepararEdicaoLinhaComImagens(line.id), [this, line] {
            m_controller->keepPhotos(line.id, false);
            populateForEdit(line);
        });
    });
}

void PurchaseSection::populateForEdit(const PurchaseLine& line) {
    m_form->populate(line);
    // Set after the form is filled, so the marked row is the one being edited. saveLine and
    // cancelPurchase take the highlight away again.
    if (isShown()) m_controller->setHighlightedLine(line.id);
}

void PurchaseSection::alternarValoresMonetariosVisiveis() {
    m_controller->toggleMoneyVisible();
}

void PurchaseSection::carregarPreferenciaValoresMonetarios() {
    // Renders explicitly when the load ends, without relying on it to report a state change.
    spawn(this, m_controller->loadMoneyVisibility(), [this] { render(); });
}

// The checklist switch is stored even while the tab is hidden. The other preferences have no copy
// made here, so a redraw is the answer to them; a hidden tab skips it and catches up at its next
// show.
void PurchaseSection::syncDrawerPreferences() {
    m_controller->setChecklistEnabled(SalesMobileSpecialPreferences::finalizeChecklistEnabled());
    if (isShown()) render();
}

void PurchaseSection::limparCodigoBalanceiroVinculado() {
    // A hidden tab keeps its linked code.
    if (!isShown()) return;
    m_controller->setLinkedWeigherCode(std::nullopt);
}

void PurchaseSection::showBalanceiroCodeDialog() {
    if (QWidget* focused = window() ? window()->focusWidget() : nullptr) focused->clearFocus();
    // The dialog starts from the code linked now. Whatever comes back, including no answer at all,
    // goes on to linkBalanceiroCode, which leaves its meaning to the linking flow.
    spawn(this, showBalanceiroCodigoVinculoDialog(m_controller->state().linkedWeigherCode, this),
          [this](std::optional<QString> answer) { linkBalanceiroCode(std::move(answer)); });
}

// Gathers what the linking flow needs from this tab as callbacks and hands it over. The flow runs
// as a task and may still be going when the tab or the sales controller has gone, so the callbacks
// work through guarded pointers.
void PurchaseSection::linkBalanceiroCode(std::optional<QString> answer) {
    QPointer<PurchaseSection> self(this);
    QPointer<SalesController> sales(m_services.sales);
    BalanceiroImportUi ui = balanceiroImportUiFor(this, [self](const QString& text) {
        if (self) self->showMessage(text);
    });
    ui.validatePurchasePricing = [self](const MaterialItem& material, double price) {
        // With the tab gone the price cannot be checked, so it is refused.
        if (!self) return false;
        return PurchasePriceDialogs::validatePurchaseLinePricing(self.data(), material, price,
                                                                 self->m_services.moneyFormat);
    };
    BalanceiroVinculoTab tab;
    tab.tipo = BalanceiroPedidoTipo::compra;
    tab.setCodigo = [self](std::optional<QString> code) {
        if (self) self->m_controller->setLinkedWeigherCode(code);
    };
    tab.shown = [self] { return self && self->isShown(); };
    tab.focusMaterial = [self] {
        if (self) self->focusMaterialEntryField();
    };
    // The pointer reaches the coroutine as a parameter, not as a capture: parameters are copied
    // into the coroutine's frame and stay valid while it is suspended.
    tab.fetchNomes = ownedBy(sales, [](auto sales) -> OwnedTask<ReadResult<QStringList>> {
        const QString failed = loadFailedMessage(QStringLiteral("os fornecedores"));
        if (!sales) co_return ReadResult<QStringList>::failed(failed);
        ReadResult<QStringList> names = co_await sales->fetchSuppliersResult();
        // A failure gets the message about suppliers in place of its own but keeps its status
        // code, so the caller can still tell one kind of failure from another.
        if (!names) co_return ReadResult<QStringList>::failed(failed, names.failure().statusCode);
        co_return names;
    });
    tab.selecionar = [sales](std::optional<QString> name) {
        if (sales) sales->selectSupplier(name);
    };
    BalanceiroTableNameResolver tableName = PurchasePricing::resolveCounterpartyPriceTableName;
    BalanceiroTablePriceResolver tablePrice = balanceiroPrecoTabelaCompra();
    spawn(this, vincularCodigoBalanceiro(std::move(answer), *m_services.sales, m_services.sales->dataSource(),
                                         std::move(tableName), std::move(tablePrice), std::move(ui),
                                         std::move(tab)));
}

// Brings back the weigher link saved earlier, started once from the first show. The member has the
// same name as the free function it calls, hence the vk:: on that call: without it the lookup
// would stop at the member.
void PurchaseSection::restaurarCodigoBalanceiroPersistido() {
    QPointer<PurchaseSection> self(this);
    QPointer<SalesController> sales(m_services.sales);
    BalanceiroNomesFetch fetchNomes = ownedBy(sales, [](auto sales) -> OwnedTask<ReadResult<QStringList>> {
        const QString failed = loadFailedMessage(QStringLiteral("os fornecedores"));
        if (!sales) co_return ReadResult<QStringList>::failed(failed);
        ReadResult<QStringList> names = co_await sales->fetchSuppliersResult();
        if (!names) co_return ReadResult<QStringList>::failed(failed, names.failure().statusCode);
        co_return names;
    });
    std::function<void(std::optional<QString>)> setCodigo = [self](std::optional<QString> code) {
        // Unlike the callback used when linking by hand, this one also needs the tab to be shown,
        // since a restore may end after the user has moved on.
        if (self && self->isShown()) self->m_controller->setLinkedWeigherCode(code);
    };
    BalanceiroSelecao selecionar = [sales](std::optional<QString> name) {
        if (sales) sales->selectSupplier(name);
    };
    const QString chave = PurchaseSectionController::kWeigherCodeKey;
    // A failed restore leaves the tab without a link.
    spawn(this,
          vk::restaurarCodigoBalanceiroPersistido(m_services.sales->dataSource(), std::move(fetchNomes),
                                                  std::move(setCodigo), chave, std::move(selecionar)),
          {}, [](const std::exception_ptr&) {});
}

void PurchaseSection::requestFinalize() {
    // Checked here too, because Enter on an empty form comes this way without passing through the
    // button, which may be disabled at that moment.
    if (!canFinalize()) return;
    if (m_services.finalize) m_services.finalize(*this);
}

bool PurchaseSection::requiresPurchaseFinalizeChecklist() const {
    return PurchaseSectionController::requiresPurchaseFinalizeChecklist(
        m_services.sales->state(), m_controller->state().checklistEnabled);
}

// Builds one entry per line, in the order of the purchase and numbered from 1, so the first line
// of "Cobre" is titled "1. Cobre". An empty purchase gives an empty list.
QList<FinalizeChecklistEntry> PurchaseSection::purchaseChecklistEntries() const {
    const SalesState& state = m_services.sales->state();
    QList<FinalizeChecklistEntry> entries;
    entries.reserve(state.purchases.size());
    for (qsizetype i = 0; i < state.purchases.size(); ++i) {
        const PurchaseLine& line = state.purchases[i];
        FinalizeChecklistEntry entry;
        entry.title = QString::number(i + 1) + QStringLiteral(". ") + line.material;
        entry.subtitle = PurchaseSectionController::checklistSubtitle(state, line, m_services.moneyFormat);
        entry.id = line.id;
        // Made from the line's content as well as its id: changing a quantity from 10 to 12 keeps
        // the id but alters what goes into the fingerprint.
        entry.fingerprint = PurchaseSectionController::finalizeChecklistFingerprint(
            line.id, line.material, line.materialId, line.quantity, line.unitPrice);
        entries.append(std::move(entry));
    }
    return entries;
}

// Answers whether finalizing may go on. When no checklist is needed it returns true without
// showing anything, so callers need not tell "not required" from "confirmed".
OwnedTask<bool> PurchaseSection::runPurchaseFinalizeChecklist() {
    if (!requiresPurchaseFinalizeChecklist()) co_return true;
    QPointer<PurchaseSectionController> controller(m_controller);
    QList<FinalizeChecklistEntry> entries = purchaseChecklistEntries();
    const QString description = PurchaseSectionController::purchaseChecklistDescription();
    std::function<void(FinalizeChecklistProgress)> onProgress =
        [controller](FinalizeChecklistProgress progress) {
            // Progress is stored in the tab's controller while the dialog is open, so a later run
            // can start from it. The controller is guarded because the dialog may report after the
            // tab is gone.
            if (controller) controller->setChecklistProgress(progress);
        };
    // Read before the wait, so the dialog opens with what was already ticked off in an earlier
    // run.
    const FinalizeChecklistProgress initial = m_controller->state().checklistProgress;
    const bool confirmed = co_await showFinalizeChecklistDialog(
        this, QStringLiteral("Finalizar"), description, std::move(entries), QStringLiteral("Compra"), true,
        initial, std::move(onProgress));
    co_return confirmed;
}

QLayout* PurchaseSection::payeeRow() const {
    // Already holds the weigher link button, so widgets added by the payee mount come after it.
    return m_payeeRow;
}

}  // namespace vk
