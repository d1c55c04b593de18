// The sale tab of the trading desk: its construction and drawing, the client, the lines (added,
// edited, in batch, cancelled), the hidden money values and the weigher link. The finalization
// lives in sale_section_finalize.cpp.
#include "presentation/features/sales/view/sale_section.h"
#include "presentation/features/sales/view/sale_section_internal.h"
#include "presentation/features/sales/widgets/fotos_aguardando_envio_bar.h"
#include "presentation/features/sales/widgets/vertical_scroll.h"

#include "core/async/guarded_spawn.h"
#include "core/config/ui_visibility_preferences.h"
#include "core/formatting/br_format.h"
#include "core/navigation/navigator.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/orders/widgets/item_pedido_galeria.h"
#include "presentation/features/sales/controller/purchase_section_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_shell_material_hooks.h"
#include "presentation/features/sales/utils/balanceiro_pedido_import_flow.h"
#include "presentation/features/sales/utils/material_live_search.h"
#include "presentation/features/sales/utils/operation_receipt.h"
#include "presentation/features/sales/utils/sale_pricing.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/features/sales/view/sale_form_mobile.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/widgets/balanceiro_vinculo_dialogs.h"
#include "presentation/features/sales/widgets/batch_insert_dialog.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/quick_client_register_dialog.h"
#include "presentation/features/sales/widgets/sale_line_dialogs.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/features/sales/widgets/weight_discount_dialogs.h"
#include "presentation/state/load_state.h"
#include "presentation/widgets/coupon_receipt_preview_screen.h"
#include "presentation/widgets/sales_operation_field_style.h"
#include "presentation/widgets/selection_dialog.h"
#include "services/dvr/item_pedido_imagens_pendentes.h"
#include "utils/counterparty_usage_preferences.h"
#include "utils/coupon_pdf.h"
#include "utils/preference_store.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <vector>

namespace vk {

// fromRgba reads the number as AARRGGBB: alpha 0xFF is opaque, then red 0xF5 (245), green 0x7C
// (124) and blue 0x00.
const QColor SaleSection::kSaleAccent = QColor::fromRgba(0xFFF57C00);

namespace sale_section_detail {

QString money(double value) {
    return fmt::money(value);
}

// The unit lookup takes a std::vector, so the state's list is copied whole on each call. unitOf
// does this once per line drawn, which matters if it is ever called in a tighter loop.
std::vector<MaterialItem> catalogueOf(const SalesState& state) {
    return std::vector<MaterialItem>(state.materials.begin(), state.materials.end());
}

// Narrows the id for the unit lookup, which works with int; ids are expected to fit. No id stays
// no id, and the lookup then has the material's name to go by.
std::optional<int> intId(const std::optional<qint64>& id) {
    if (!id) return std::nullopt;
    return static_cast<int>(*id);
}

// Catalogue ids are text while lines carry numbers: " 42 " gives 42, while an empty text or "12a"
// gives none. None is no error for the callers; the line is then added or updated under its name
// without an id.
std::optional<qint64> parseMaterialId(const QString& id) {
    bool ok = false;
    const qint64 value = id.trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

QString unitOf(const SalesState& state, const SaleLine& line) {
    return resolveMaterialUnitFromCatalog(catalogueOf(state), intId(line.materialId), line.material);
}

// The entries come by value because the coroutine is suspended while the dialog is open, when the
// caller's own list may already be gone.
OwnedTask<bool> runChecklistDialog(QWidget* context, QList<FinalizeChecklistEntry> entries) {
    // The desk asks both operations the same way.
    const QString description = PurchaseSectionController::purchaseChecklistDescription();
    const bool confirmed = co_await showFinalizeChecklistDialog(
        context, QStringLiteral("Finalizar"), description, std::move(entries), QStringLiteral("Venda"), true);
    co_return confirmed;
}

}  // namespace sale_section_detail

// Takes the receipt and the title by value so that they live in the coroutine until they are moved
// into the preview; the bytes and the layout leave the same object as two separate moves.
OwnedTask<void> openSaleReceiptPreview(QWidget* context, CupomResolved prepared, QString title) {
    // In the program, never through the desktop: a machine without a PDF viewer shows it too.
    co_await openCouponPreview(context, std::move(prepared.data), CouponFormat::mm80, std::move(title),
                               std::move(prepared.layout));
}

// The order matters: the widgets are built first, then the two controllers are connected to
// render(), then the preferences and the stored link are loaded. render() uses the button row, the
// link button, the summary and the table without checking them, so none of these may be created
// after the connections.
SaleSection::SaleSection(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    namespace d = sale_section_detail;
    setObjectName(QStringLiteral("saleSection"));
    // These steps can be replaced by the caller, and a default is put in only where none was
    // given. The default navigation does nothing while no Navigator instance exists.
    if (!m_services.previewReceipt) m_services.previewReceipt = openSaleReceiptPreview;
    if (!m_services.runChecklist) m_services.runChecklist = d::runChecklistDialog;
    if (!m_services.navigate)
        m_services.navigate = [](QString location) {
            if (Navigator* navigator = Navigator::instance()) navigator->go(location);
        };
    m_state = new SaleSectionController(this);
    // Runs before the state is connected to render(), so this first value cannot trigger a drawing
    // of widgets that are not built yet.
    m_state->update([](SaleSectionState& s) {
        s.finalizeChecklistEnabled = SalesMobileSpecialPreferences::finalizeChecklistEnabled();
    });

    // The purchase tab's margins and gaps: switching tabs leaves the columns where they were,
    // and a short window at a large scale keeps the wrapped button rows whole.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    // Read as two columns: the entry side's stops, then the summary side's.
    auto* entrySide = new QWidget(this);
    entrySide->setObjectName(QStringLiteral("saleEntrySide"));
    entrySide->setProperty("vkReadingRegion", true);
    auto* left = new QVBoxLayout(entrySide);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(8);
    auto* summarySide = new QWidget(this);
    summarySide->setObjectName(QStringLiteral("saleSummarySide"));
    summarySide->setProperty("vkReadingRegion", true);
    auto* right = new QVBoxLayout(summarySide);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(8);
    // At a large scale the fields take two rows under the buttons: the side scrolls rather than
    // squeeze them to slivers.
    row->addWidget(new VerticalScroll(entrySide, QStringLiteral("saleEntryScroll"), this), 1);
    // The summary side too: at 200 % on a small screen the card, the link row and the cart need
    // more height than the tab has, and the card's last line was cut at its bottom.
    row->addWidget(new VerticalScroll(summarySide, QStringLiteral("saleSummaryScroll"), this), 1);

    // The callbacks below are stored in child widgets, in the desk and in running tasks. They hold
    // this weak pointer, which turns null when the tab is destroyed, so a late call does nothing.
    const QPointer<SaleSection> self(this);
    DesktopActionButtonsRow::Fields counterparty;
    counterparty.counterpartyCaption = QStringLiteral("Cliente");
    counterparty.onSelectCounterparty = [self] {
        if (self) spawn(self.data(), self->selectSaleClient());
    };
    counterparty.onClearCounterparty = [self] {
        if (self) self->clearClient();
    };
    counterparty.accentColor = kSaleAccent;
    // The same row class is used twice, once for the client buttons and once for the operation
    // buttons; this flag and operationsOnly below choose the half that is shown.
    counterparty.counterpartyOnly = true;
    m_counterpartyRow = new DesktopActionButtonsRow(counterparty);
    left->addWidget(m_counterpartyRow);

    DesktopActionButtonsRow::Fields operations;
    operations.onAdd = [self] {
        if (self) self->m_form->submit();
    };
    operations.onBatch = [self] {
        if (self) self->openSaleBatchInsertDialog();
    };
    operations.onCancel = [self] {
        if (self) self->cancelSale();
    };
    operations.onFinalize = [self] {
        // Asked again at the click, because the button's enabled state dates from the last
        // render().
        if (self && self->canFinalize()) spawn(self.data(), self->attemptFinalizeSale());
    };
    operations.finalizeLabel = QStringLiteral("Venda");
    operations.accentColor = kSaleAccent;
    operations.operationsOnly = true;
    m_operationRow = new DesktopActionButtonsRow(operations);
    left->addWidget(m_operationRow);

    SaleFormMobile::Options form;
    form.sales = m_services.sales;
    form.moneyFormat = d::money;
    form.onSaveLine = [self](SaleLineSubmission line) {
        if (self) self->submitSaleLine(line);
    };
    // Given once and never replaced here: the action checks canFinalize() at each call, so it
    // follows the state without being set again.
    form.onFinalize = finalizeAction();
    // A tab shown without the desk has no hooks, and the form accepts null for them. With a desk,
    // the hooks stay the desk's; only their address is lent.
    form.hooks = m_services.shell ? &m_services.shell->materialHooks() : nullptr;
    form.hub = m_services.hub;
    form.resolveBalanca = m_services.resolveBalanca;
    m_form = new SaleFormMobile(std::move(form), this);
    left->addWidget(painelCamposOperacao(m_form), 1);

    m_summary = new SummaryInfoPanel;
    right->addWidget(m_summary);
    auto* pixRow = new QHBoxLayout;
    m_balanceiro = new BalanceiroVinculoButton(kSaleAccent);
    connect(m_balanceiro, &QPushButton::clicked, this, &SaleSection::showBalanceiroCodeDialog);
    pixRow->addWidget(m_balanceiro, 1);
    m_pix = new QPushButton(QStringLiteral("PIX/Contas"));
    m_pix->setObjectName(QStringLiteral("pixContasButton"));
    m_pix->setFlat(false);
    connect(m_pix, &QPushButton::clicked, this, [self] {
        if (self && self->m_services.showPixManagement) self->m_services.showPixManagement();
    });
    pixRow->addWidget(m_pix);
    right->addLayout(pixRow);
    // The bar takes the controller by reference, so it exists only when there is one.
    if (m_services.sales) right->addWidget(new FotosAguardandoEnvioBar(*m_services.sales));
    auto* card = new QFrame;
    card->setObjectName(QStringLiteral("saleLinesCard"));
    card->setFrameShape(QFrame::NoFrame);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    m_lines = new LinesTable;
    m_lines->setEmptyMessage(QStringLiteral("Nenhum item de venda cadastrado."));
    cardColumn->addWidget(m_lines);
    right->addWidget(card, 1);

    // Trading state and tab state both lead to the same full redraw, so code that changes either
    // one does not have to touch the widgets itself.
    if (m_services.sales)
        connect(m_services.sales, &SalesController::stateChanged, this, &SaleSection::render);
    connect(m_state, &SaleSectionController::stateChanged, this, &SaleSection::render);

    // The flag read at the top of the constructor may predate the loading of the preferences, so
    // it is read again once they are loaded.
    spawn(this, SalesMobileSpecialPreferences::ensureLoaded(), [self] {
        if (self) self->syncDrawerPreferences();
    });
    // The notifiers come from static functions and do not belong to the tab, so the connections
    // are kept for the destructor to cut.
    for (ValueNotifierBase* notifier : std::initializer_list<ValueNotifierBase*>{
             &SalesMobileSpecialPreferences::animationSoundEnabledNotifier(),
             &SalesMobileSpecialPreferences::finalizeChecklistEnabledNotifier(),
             &SalesMobileSpecialPreferences::quantityDecimalPlacesNotifier()})
        m_preferenceListeners.append(
            connect(notifier, &ValueNotifierBase::changed, this, &SaleSection::syncDrawerPreferences));
    carregarPreferenciaValoresMonetarios();
    restaurarCodigoBalanceiroPersistido();
    if (m_services.shell) {
        // The desk keeps this callback and may call it after the tab is gone; the weak pointer
        // makes that call harmless.
        m_services.shell->materialHooks().registerMaterialFocusCallback([self] {
            if (self) self->focusMaterialEntryField();
        });
    }
    render();
    // The tab is not on screen while its constructor runs, and focusMaterialEntryField() ignores a
    // hidden tab. Waiting for the event loop gives the caller time to place and show it; a tab
    // still hidden by then leaves the focus alone.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible()) self->focusMaterialEntryField();
    });
}

SaleSection::~SaleSection() {
    // Cut by hand at this point because Qt's own disconnection comes only in the QObject base
    // destructor, after the members of this class are destroyed.
    for (const QMetaObject::Connection& c : m_preferenceListeners) disconnect(c);
}

// --- Drawing -------------------------------------------------------------------------------------

bool SaleSection::canFinalize() const {
    // Finalizing needs at least one line and no finalization under way, whether it is marked in
    // the tab (started or submitting) or in the trading controller. The button, the form's Enter
    // and the enabled state all rely on this one answer, which keeps a second Enter from starting
    // the sale twice.
    if (!m_services.sales) return false;
    const SalesState& s = m_services.sales->state();
    const SaleSectionState& t = m_state->state();
    return !s.sales.isEmpty() && !t.finalizeStarted && !t.saleSubmitting && !s.isFinalizingOperation;
}

std::function<void()> SaleSection::finalizeAction() {
    // The returned function may be stored for long, so it holds the tab weakly and judges
    // canFinalize() when it is called, not when it is made.
    const QPointer<SaleSection> self(this);
    return [self] {
        if (self && self->canFinalize()) spawn(self.data(), self->attemptFinalizeSale());
    };
}

void SaleSection::render() {
    namespace d = sale_section_detail;
    // Redraws the whole tab from the two states and keeps nothing of its own: button, link,
    // summary and every row are set anew on each change. Without a trading controller there is
    // nothing to draw.
    if (!m_services.sales) return;
    const SalesState& s = m_services.sales->state();
    const SaleSectionState& t = m_state->state();
    if (m_services.shell) {
        // Two separate weak pointers, since the shortcuts are held outside the tab, and the tab
        // and the desk are checked each on its own before use.
        const QPointer<SaleSection> self(this);
        QPointer<SalesShellScreen> shell(m_services.shell);
        m_services.shell->registerOperationShortcuts(
            [self] {
                if (self) spawn(self.data(), self->selectSaleClient());
            },
            [shell] {
                if (shell) shell->handleSelectDvrPerfilShortcut();
            });
    }
    if (QPushButton* finalize = m_operationRow->operationRow()->finalizeButton())
        finalize->setEnabled(canFinalize());
    m_balanceiro->setCodigo(t.codigoBalanceiroVinculado);

    SummaryInfoPanel::Fields summary;
    summary.orderCaption = QStringLiteral("Pedido");
    summary.orderText = formatOrderNumber(s.nextOrderNumber);
    summary.counterpartyCaption = QStringLiteral("Cliente");
    summary.counterpartyText = displayName(s.selectedClient);
    summary.totalCaption = QStringLiteral("Total");
    summary.totalText = d::money(s.saleTotal());
    summary.itemCount = static_cast<int>(s.sales.size());
    // Adds the quantities as they stand, whatever the unit of each line: lines of 10 and 2.5 show
    // 12.5.
    double weight = 0;
    for (const SaleLine& line : s.sales) weight += line.quantity;
    summary.totalWeight = weight;
    summary.prominent = true;
    summary.showTotal = true;
    summary.accentColor = kSaleAccent;
    summary.showMoneyToggle = true;
    summary.moneyVisible = t.valoresMonetariosVisiveis;
    const QPointer<SaleSection> self(this);
    summary.onToggleMoney = [self] {
        if (self) spawn(self.data(), self->alternarValoresMonetariosVisiveis());
    };
    m_summary->setFields(std::move(summary));

    std::vector<LineRowData> rows;
    SalesController* sales = m_services.sales;
    for (int i = 0; i < s.sales.size(); ++i) {
        const SaleLine& line = s.sales[i];
        LineRowData row;
        // Built from the line's id and not from its position, so a line keeps its key when it is
        // moved up or down.
        row.rowKey = QStringLiteral("sale-") + line.id;
        row.material = line.material;
        row.quantityText = formatDisplayQuantityDouble(line.quantity) + QLatin1Char(' ') + d::unitOf(s, line);
        row.unitPriceText = d::money(line.unitPrice);
        row.totalText = d::money(line.quantity * line.unitPrice);
        // The cost is the average cost when above zero, else the purchase price when above zero,
        // else 0. With a price of 12, a quantity of 10, no average and a purchase price of 9, the
        // profit is (12 - 9) * 10 = 30; for a material not in the catalogue it is the full 120.
        double cost = 0;
        if (const std::optional<MaterialItem> m = findMaterialByInput(s.materials, line.material)) {
            if (m->averageCost > 0)
                cost = m->averageCost;
            else if (m->purchasePrice > 0)
                cost = m->purchasePrice;
        }
        row.profitText = d::money((line.unitPrice - cost) * line.quantity);
        row.isBeingEdited = t.editingLineId == line.id;
        row.hideMoney = false;
        // The callbacks run after this loop has ended, when the list behind the reference may have
        // changed. They therefore carry their own copy of the id or of the line.
        const QString id = line.id;
        row.onRemove = [sales, id] { sales->removeSaleLine(id); };
        row.onEdit = [self, line] {
            if (self) spawn(self.data(), self->handleEdit(line));
        };
        row.onTara = [self, line] {
            if (self) self->handleTaraSale(line);
        };
        row.hasPhotos = ItemPedidoImagensPendentes::temImagens(id);
        // The viewer is set only for a line with pending photos, so the flag and the action go
        // together.
        if (row.hasPhotos) {
            const QString material = line.material;
            row.onViewPhotos = [self, id, material] {
                if (self) spawn(self.data(), mostrarImagensOfflineItemPedido(self.data(), id, material));
            };
        }
        // The first line gets no move up and the last no move down; a single line gets neither.
        if (i > 0) row.onMoveUp = [sales, id] { sales->moveSaleLineUp(id); };
        if (i + 1 < s.sales.size()) row.onMoveDown = [sales, id] { sales->moveSaleLineDown(id); };
        rows.push_back(std::move(row));
    }
    m_lines->setRows(std::move(rows));
}

void SaleSection::showMessage(const QString& text) {
    // The signal repeats the text of the bar, so a listener can follow the tab's messages without
    // looking at the bar.
    SnackBar::show(this, text, kMessageMs);
    Q_EMIT messageShown(text);
}

void SaleSection::focusMaterialEntryField() {
    // A hidden tab must not pull the focus away from the one in use.
    if (!isVisible()) return;
    m_form->focusMaterialField();
    const QPointer<SaleSection> self(this);
    // Asked a second time once the events already queued have run, because these, such as those of
    // a closing dialog, can move the focus after the first request.
    QTimer::singleShot(0, this, [self] {
        if (self && self->isVisible()) self->m_form->focusMaterialField();
    });
}

void SaleSection::syncDrawerPreferences() {
    m_state->update([](SaleSectionState& s) {
        s.finalizeChecklistEnabled = SalesMobileSpecialPreferences::finalizeChecklistEnabled();
    });
    // The sound and decimal-place preferences also lead here but are not copied into the state
    // above; the direct call redraws the tab for them even when the checklist flag is unchanged.
    render();
}

// --- Client ----------------------------------------------------------------------------------------

OwnedTask<void> SaleSection::selectSaleClient() {
    if (!isVisible() || !m_services.sales) co_return;
    SalesController* sales = m_services.sales;
    // Shown only: the ordering of the picker's list; a list that could not be read opens the picker
    // on its failed face, never on an empty list.
    const ReadResult<QStringList> read = co_await sales->dataSource().fetchClientsResult();
    // After a failed read the names are empty and serve only to work out the favourites; the
    // failure itself travels on in read and reaches the dialog.
    const QStringList names = read.valueOr({});
    const QStringList top = co_await CounterpartyUsagePreferences::resolveTop(
        names, CounterpartyUsageScope::operations, QStringLiteral("client"));
    SelectionDialogOptions<QString> options;
    options.pageSize = 50;
    options.topItems = top;
    options.topItemsLabel = QStringLiteral("Mais selecionados");
    options.compactTopItems = true;
    options.createButtonLabel = QStringLiteral("Cadastrar novo");
    options.onCreateAndSelect = [sales](QWidget* context) {
        return openCounterpartyRegistrationModal(context, sales->dataSource(), *sales);
    };
    // Lets the dialog read the list again by itself, with the failure kept apart from an empty
    // list.
    options.reloadItemsResult = [sales]() -> QCoro::Task<ReadResult<QList<QString>>> {
        return sales->dataSource().fetchClientsResult();
    };
    // The dialog expects a task, but the list is already here, so it is wrapped in one that
    // returns it at once and saves a second read. The result is a parameter and not a capture: the
    // lambda object dies at the end of this statement, while parameters live in the coroutine.
    QCoro::Task<ReadResult<QList<QString>>> pending =
        [](ReadResult<QStringList> lida) -> QCoro::Task<ReadResult<QList<QString>>> { co_return lida; }(read);
    const QString title = QStringLiteral("Selecionar cliente");
    const std::optional<QString> answer =
        co_await showSelectionDialog<QString>(this, std::move(pending), title, std::move(options));
    // No answer or a blank name leaves the current client as it is.
    if (!answer) co_return;
    const QString name = answer->trimmed();
    if (name.isEmpty()) co_return;
    // The client is set first, so the operation already has it while the slower steps run. The
    // focus returns before the prices are refreshed, which lets the operator type the next
    // material without waiting for the server.
    sales->selectClient(name);
    co_await CounterpartyUsagePreferences::registerUsage(name, CounterpartyUsageScope::operations,
                                                         QStringLiteral("client"));
    focusMaterialEntryField();
    co_await sales->refreshCounterpartyPricing(name);
}

void SaleSection::clearClient() {
    if (!m_services.sales) return;
    // Without a client, or with a blank name, there is nothing to remove, so neither the message
    // nor the focus change happens.
    if (m_services.sales->state().selectedClient.value_or(QString()).trimmed().isEmpty()) return;
    m_services.sales->selectClient(std::nullopt);
    showMessage(QStringLiteral("Cliente removido da operação."));
    focusMaterialEntryField();
}

// --- Lines -----------------------------------------------------------------------------------------

void SaleSection::submitSaleLine(const SaleLineSubmission& line) {
    SalesController* sales = m_services.sales;
    if (!sales) return;
    // The form's material is free text, so it is looked up in the catalogue again; the line is
    // then saved under the catalogue's name and id, not under the typed text.
    const std::optional<MaterialItem> material = findMaterialByInput(sales->state().materials, line.material);
    if (!material) {
        showMessage(QStringLiteral("Selecione um material valido da lista antes de salvar."));
        return;
    }
    // The below-cost question may stay open after this method has returned, hence the copies of
    // line and material in the callback. A refusal saves nothing.
    spawn(this, confirmSaleBelowCostIfNeeded(this, *material, line.unitPrice),
          [this, line, material = *material](bool accepted) {
              if (accepted) saveSaleLine(line, material);
          });
}

void SaleSection::saveSaleLine(const SaleLineSubmission& line, const MaterialItem& material) {
    namespace d = sale_section_detail;
    SalesController* sales = m_services.sales;
    const std::optional<qint64> materialId = d::parseMaterialId(material.id);
    // No line id means a new line; an id means the form was filled by handleEdit() and that line
    // is updated.
    if (!line.lineId) {
        SalesLineAddOptions add;
        add.quantidadeManualSemBalanca = line.quantidadeManualSemBalanca;
        sales->addSaleLine(material.name, materialId, line.quantity, line.unitPrice, add);
    } else {
        const QString id = *line.lineId;
        SalesLineUpdateOptions update;
        update.quantidadeManualSemBalanca = line.quantidadeManualSemBalanca;
        // A quantity typed over the line's replaces the weighed one: its tare or impurity no
        // longer describes it, so gross minus deduction would no longer be what is sold.
        for (const SaleLine& existing : sales->state().sales) {
            // The doubles are compared exactly: a line of 98.5 saved again as 98.5 keeps its
            // discount, while 98 clears it. A change of price or material alone does not clear it.
            if (existing.id == id && existing.quantity != line.quantity) update.clearDiscount = true;
        }
        // handleEdit() puts the id in this set when the user chose to keep the photos, and then no
        // new capture is asked for. The mark counts for one save and is removed after the update,
        // so the next edit starts fresh.
        const bool capture = !m_state->state().linhasManterImagens.contains(id);
        sales->updateSaleLine(id, material.name, materialId, capture, line.quantity, line.unitPrice, update);
        m_state->update([&](SaleSectionState& s) { s.linhasManterImagens.remove(id); });
    }
    // Ends the editing for new and changed lines alike: the row loses its mark and the form is
    // emptied, so the next submission cannot go to the old line.
    m_state->update([](SaleSectionState& s) { s.editingLineId.reset(); });
    m_form->clear();
    m_form->focusMaterialField();
}

// Takes the line by value: the task waits for the user's answer, and the row that started it may
// be rebuilt meanwhile.
OwnedTask<void> SaleSection::handleEdit(SaleLine line) {
    const QString id = line.id;
    bool keep = false;
    // A line without pending photos is edited without a question. Otherwise there are three ways
    // on: closing the question stops the edit with nothing changed, yes prepares the line for new
    // images before the form is filled, and no keeps the present ones.
    if (ItemPedidoImagensPendentes::temImagens(id)) {
        const std::optional<bool> captureNew = co_await perguntarCapturaNovaImagemDvr(this);
        if (!captureNew) co_return;
        if (*captureNew && m_services.sales) {
            co_await m_services.sales->prepararEdicaoLinhaComImagens(id);
        }
        keep = !*captureNew;
    }
    // The mark is also removed, not just added, so that a choice to keep the photos from an
    // earlier edit that was never saved does not carry over to this one.
    m_state->update([&](SaleSectionState& s) {
        if (keep)
            s.linhasManterImagens.insert(id);
        else
            s.linhasManterImagens.remove(id);
    });
    m_form->populate(line);
    // Set after the form is filled; the state change redraws the table, where the row with this id
    // shows as being edited.
    if (isVisible()) m_state->update([&](SaleSectionState& s) { s.editingLineId = line.id; });
}

void SaleSection::handleTaraSale(const SaleLine& line) {
    if (!m_services.sales) return;
    // Only the id is passed on, so the discount works on the line as the controller holds it, not
    // on the copy kept by the row. The result is not used here: a changed line comes back through
    // the controller's signal and render().
    spawn(this, aplicarDescontoPesoNaLinha(this, *m_services.sales, SaleFlowType::sale, line.id), {});
}

void SaleSection::openSaleBatchInsertDialog() {
    namespace d = sale_section_detail;
    SalesController* sales = m_services.sales;
    if (!sales || !m_form) return;
    const SalesState& s = sales->state();
    // The batch is for the one material now in the form, so a text that matches nothing in the
    // catalogue ends here, with the focus on the field to be corrected.
    const std::optional<MaterialItem> material =
        findMaterialByInput(s.materials, m_form->currentMaterialText());
    if (!material) {
        showMessage(
            QStringLiteral("Selecione um material no formulário antes de usar inserir itens em lote."));
        m_form->focusMaterialField();
        return;
    }
    const std::optional<qint64> materialId = d::parseMaterialId(material->id);
    // The state's tables hold purchase prices: a sale batch takes the server's sale price for
    // the client's table, else a typed price, else the material's sale price.
    const QString table = SalePricing::resolveSalePriceTableFromState(s);
    spawn(
        this,
        SalePricing::fetchMaterialPriceFromDb(sales->dataSource(), *material, QStringLiteral("sale"), table),
        [this, material = *material, materialId](ReadResult<std::optional<double>> read) {
            // Read when the server's answer arrives, not when it was asked for, so a price typed
            // in the meantime counts.
            const double typed = m_form->currentUnitPriceValue();
            if (!read) {
                // The client's price is unknown: the catalogue's must not stand in for it. The
                // batch opens on the typed price, else empty, for the operator to give one.
                showMessage(read.error());
                askBatchLines(material, materialId, typed > 0 ? typed : 0.0);
                return;
            }
            const std::optional<double>& tablePrice = read.value();
            // The first price above zero wins. A table price of 3.20 is taken even when 3.00 is
            // typed; with no table price, or one of 0, the typed 3.00 is taken; with neither, the
            // catalogue's sale price.
            double price = 0;
            if (tablePrice && *tablePrice > 0)
                price = *tablePrice;
            else if (typed > 0)
                price = typed;
            else
                price = material.salePrice;
            askBatchLines(material, materialId, price);
        });
}

void SaleSection::askBatchLines(const MaterialItem& material, std::optional<qint64> materialId,
                                double price) {
    namespace d = sale_section_detail;
    // The controller is used without a check: openSaleBatchInsertDialog() has already returned if
    // there is none, and any other caller must make sure of the same.
    const QString unit = resolveMaterialUnitFromCatalog(d::catalogueOf(m_services.sales->state()),
                                                        d::intId(materialId), material.name);
    const QString name = material.name;
    // The price passed in is only the starting one for the dialog; the lines that come back carry
    // their own prices. No answer or an empty list adds nothing.
    spawn(this, showBatchInsertDialog(this, name, unit, price, false),
          [this, material, materialId](const std::optional<QList<BatchInsertLine>>& lines) {
              if (!lines || lines->isEmpty()) return;
              // One below-cost question for the whole batch, on its lowest price, before any line
              // is added.
              double lowest = lines->first().unitPrice;
              // For prices of 5.00, 4.20 and 4.80 the question is asked about 4.20. The answer
              // holds for the batch as a whole: yes adds all the lines, no adds none. Starting
              // from the first line is allowed because an empty list has already returned.
              for (const BatchInsertLine& entry : *lines) lowest = std::min(lowest, entry.unitPrice);
              spawn(this, confirmSaleBelowCostIfNeeded(this, material, lowest),
                    [this, name = material.name, materialId, lines = *lines](bool priceOk) {
                        if (priceOk) addBatchLines(name, materialId, lines);
                    });
          });
}

void SaleSection::addBatchLines(const QString& name, std::optional<qint64> materialId,
                                const QList<BatchInsertLine>& lines) {
    for (const BatchInsertLine& entry : lines)
        m_services.sales->addSaleLine(name, materialId, entry.quantity, entry.unitPrice);
    // Any edit in progress loses its mark. Unlike a single save, nothing here empties the form, so
    // its material stays for another batch.
    m_state->update([](SaleSectionState& st) { st.editingLineId.reset(); });
    showMessage(QString::number(lines.size()) + QStringLiteral(" item(ns) inserido(s) em lote."));
    m_form->focusMaterialField();
}

void SaleSection::cancelSale() {
    spawn(this,
          showConfirmActionDialog(this, QStringLiteral("Confirmar cancelamento"),
                                  QStringLiteral("Deseja cancelar a venda e limpar todos os campos?"),
                                  QStringLiteral("Sim"), QStringLiteral("Não"), true),
          [this](bool yes) {
              // Nothing is touched before the yes. The trading controller is then reset together
              // with what the tab itself holds: the form, the editing mark and the weigher link,
              // whose stored code would otherwise come back at the next start.
              if (!yes) return;
              if (m_services.sales) m_services.sales->resetAll();
              m_form->clear();
              m_state->update([](SaleSectionState& s) { s.editingLineId.reset(); });
              limparCodigoBalanceiroVinculado();
              showMessage(QStringLiteral("Venda cancelada."));
          });
}

// --- Money visibility and the weigher link --------------------------------------------------

OwnedTask<void> SaleSection::alternarValoresMonetariosVisiveis() {
    // The state changes first, so the screen follows the click at once; the preference is stored
    // afterwards, and its result does not alter what is shown.
    const bool next = !m_state->state().valoresMonetariosVisiveis;
    m_state->update([&](SaleSectionState& s) { s.valoresMonetariosVisiveis = next; });
    (void)co_await UiVisibilityPreferences::setOperacoesValoresMonetariosVisiveis(next);
}

void SaleSection::carregarPreferenciaValoresMonetarios() {
    spawn(this, UiVisibilityPreferences::ensureLoaded(), [this] {
        // Read only after the loading has finished, and put in the state, which redraws the
        // summary.
        const bool visible = UiVisibilityPreferences::operacoesValoresMonetariosVisiveis();
        m_state->update([&](SaleSectionState& s) { s.valoresMonetariosVisiveis = visible; });
    });
}

OwnedTask<void> SaleSection::persistirCodigoBalanceiro() {
    // The code is stored trimmed and in capitals, so " ab12 " becomes "AB12". No code, or one of
    // blanks only, removes the key instead of storing an empty text.
    const QString code = m_state->state().codigoBalanceiroVinculado.value_or(QString()).trimmed().toUpper();
    try {
        if (code.isEmpty())
            co_await PreferenceStore::remove(QStringLiteral("sale_balanceiro_codigo"));
        else
            co_await PreferenceStore::setString(QStringLiteral("sale_balanceiro_codigo"), code);
    } catch (...) {
        // The link on screen stays as set; the next start simply restores nothing.
    }
}

void SaleSection::limparCodigoBalanceiroVinculado() {
    // The state has to be cleared before the storing starts: persistirCodigoBalanceiro() takes the
    // code from the state, finds none and removes the key. In the other order the old code would
    // be written again.
    m_state->update([](SaleSectionState& s) { s.codigoBalanceiroVinculado.reset(); });
    spawn(this, persistirCodigoBalanceiro());
}

void SaleSection::showBalanceiroCodeDialog() {
    if (QWidget* focused = window() ? window()->focusWidget() : nullptr) focused->clearFocus();
    // The dialog opens on the code linked now, and its answer goes on unchanged to
    // linkBalanceiroCode(), which needs a trading controller.
    spawn(this, showBalanceiroCodigoVinculoDialog(m_state->state().codigoBalanceiroVinculado, this),
          [this](std::optional<QString> answer) {
              if (m_services.sales) linkBalanceiroCode(std::move(answer));
          });
}

void SaleSection::linkBalanceiroCode(std::optional<QString> answer) {
    // The import flow is handed functions instead of the tab itself. They hold the tab and the
    // controller weakly, as the flow can still be waiting when either one is gone.
    const QPointer<SaleSection> self(this);
    QPointer<SalesController> sales(m_services.sales);
    BalanceiroImportUi ui = balanceiroImportUiFor(this, [self](const QString& text) {
        if (self) self->showMessage(text);
    });
    // A tab that is gone answers no, so a price below cost is never taken as accepted without
    // someone to ask.
    ui.confirmSaleBelowCost =
        ownedBy(self, [](auto self, MaterialItem material, double price) -> OwnedTask<bool> {
            if (!self) co_return false;
            co_return co_await confirmSaleBelowCostIfNeeded(self.data(), std::move(material), price);
        });
    BalanceiroVinculoTab tab;
    tab.tipo = BalanceiroPedidoTipo::venda;
    // No code means unlinking, which also removes the stored one. A code is put in the state
    // before it is stored, because the storing reads it from there.
    tab.setCodigo = [self](std::optional<QString> code) {
        if (!self) return;
        if (!code) {
            self->limparCodigoBalanceiroVinculado();
            return;
        }
        self->m_state->update([&code](SaleSectionState& s) { s.codigoBalanceiroVinculado = code; });
        spawn(self.data(), self->persistirCodigoBalanceiro());
    };
    tab.shown = [self] { return self && self->isVisible(); };
    tab.focusMaterial = [self] {
        if (self) self->focusMaterialEntryField();
    };
    // A failed read is rebuilt with the message about clients, while its status code is kept for
    // whoever handles the failure. A controller that is gone counts as a failed read too, not as
    // an empty list.
    tab.fetchNomes = ownedBy(sales, [](auto sales) -> OwnedTask<ReadResult<QStringList>> {
        const QString failed = loadFailedMessage(QStringLiteral("os clientes"));
        if (!sales) co_return ReadResult<QStringList>::failed(failed);
        ReadResult<QStringList> names = co_await sales->dataSource().fetchClientsResult();
        if (!names) co_return ReadResult<QStringList>::failed(failed, names.failure().statusCode);
        co_return names;
    });
    tab.selecionar = [sales](std::optional<QString> name) {
        if (sales) sales->selectClient(name);
    };
    BalanceiroTableNameResolver tableName = SalePricing::resolveCounterpartyPriceTableName;
    // The prices come from the sale side of the tables; the purchase prices in the state would be
    // the wrong ones for these lines.
    BalanceiroTablePriceResolver tablePrice = balanceiroPrecoTabelaVenda(m_services.sales->dataSource());
    spawn(this, vincularCodigoBalanceiro(std::move(answer), *m_services.sales, m_services.sales->dataSource(),
                                         std::move(tableName), std::move(tablePrice), std::move(ui),
                                         std::move(tab)));
}

void SaleSection::restaurarCodigoBalanceiroPersistido() {
    if (!m_services.sales) return;
    const QPointer<SaleSection> self(this);
    QPointer<SalesController> sales(m_services.sales);
    // Same reading of the clients as in linkBalanceiroCode(): a failure keeps its status code and
    // never looks like an empty list.
    BalanceiroNomesFetch fetchNomes = ownedBy(sales, [](auto sales) -> OwnedTask<ReadResult<QStringList>> {
        const QString failed = loadFailedMessage(QStringLiteral("os clientes"));
        if (!sales) co_return ReadResult<QStringList>::failed(failed);
        ReadResult<QStringList> names = co_await sales->dataSource().fetchClientsResult();
        if (!names) co_return ReadResult<QStringList>::failed(failed, names.failure().statusCode);
        co_return names;
    });
    // The code goes into the state only if the tab is on screen when the answer arrives. It is not
    // stored again, since it has just come from the store.
    std::function<void(std::optional<QString>)> setCodigo = [self](std::optional<QString> code) {
        if (self && self->isVisible())
            self->m_state->update([&code](SaleSectionState& s) { s.codigoBalanceiroVinculado = code; });
    };
    BalanceiroSelecao selecionar = [sales](std::optional<QString> name) {
        if (sales) sales->selectClient(name);
    };
    // Must be the same key that persistirCodigoBalanceiro() writes and removes; if the two differ,
    // a saved link is not found at the next start.
    const QString chave = QStringLiteral("sale_balanceiro_codigo");
    // A failed restore leaves the tab without a link.
    spawn(this,
          vk::restaurarCodigoBalanceiroPersistido(m_services.sales->dataSource(), std::move(fetchNomes),
                                                  std::move(setCodigo), chave, std::move(selecionar)),
          {}, [](const std::exception_ptr&) {});
}

// --- The desk's factory ----------------------------------------------------------------------

QWidget* createSaleSection(SalesShellScreen* shell, SalesController* sales,
                           std::function<void()> showPixManagement) {
    SaleSection::Services services;
    services.sales = sales;
    services.shell = shell;
    services.showPixManagement = std::move(showPixManagement);
    if (shell) {
        AuthController* auth = &shell->auth();
        // Asks the desk's session at each call, so a change of user is seen without building the
        // tab again. It keeps a plain pointer, so the desk's session has to outlive the tab.
        services.currentUser = [auth]() -> std::optional<UserAccount> { return auth->state().user; };
    }
    // Created without a parent: the caller owns the widget until it is placed in a parent or a
    // layout.
    return new SaleSection(std::move(services));
}

}  // namespace vk
