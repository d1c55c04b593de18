/*
 * Draws the purchase page over a section controller that holds the state and does the work. The
 * constructor creates the controller, shows a loading page and starts the first reload; from then
 * on stateChanged leads to refresh, which copies the state into the widgets. Input travels the
 * other way: toolbar, payee and form events become controller calls, the asynchronous ones started
 * through spawn. The first refresh that finds loading finished creates the content widgets, so
 * their pointers are null before that. The m_shown fields remember what was last drawn, so
 * unchanged materials and lines are not set again.
 */
#include "presentation/features/offline/view/offline_purchase_section.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/access_control.h"
#include "core/formatting/br_format.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/offline/offline_theme.h"
#include "presentation/features/offline/widgets/offline_batch_insert_dialog.h"
#include "presentation/features/offline/widgets/offline_list_blocks.h"
#include "presentation/features/offline/widgets/offline_purchase_form.h"
#include "presentation/features/offline/widgets/offline_purchase_screen_parts.h"
#include "presentation/features/offline/widgets/offline_purchase_section_dialogs.h"
#include "presentation/widgets/app_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace offline_purchase_section_view_detail {

// Supplies a task that ends with no value. The batchDialog lambda that uses it is a plain
// function, not a coroutine, so it must return a task object even when the page is gone and no
// dialog can be shown.
QCoro::Task<std::optional<QList<OfflineBatchInsertLine>>> noBatch() {
    co_return std::nullopt;
}

}  // namespace offline_purchase_section_view_detail

OfflinePurchaseSection::OfflinePurchaseSection(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("offlinePurchaseSection"));
    OfflinePurchaseSectionController::Ui ui = offlinePurchaseSectionDialogs(this);
    QPointer<QWidget> page(this);
    ui.batchDialog =
        [page](
            OfflineBatchDialogRequest request) -> QCoro::Task<std::optional<QList<OfflineBatchInsertLine>>> {
        if (!page) return offline_purchase_section_view_detail::noBatch();
        return showOfflineBatchInsertDialog(page, std::move(request));
    };
    // Has to stand between the batchDialog assignment and the controller's creation: here the
    // batch dialog can still be replaced too, while after std::move(ui) a change to ui would not
    // reach the controller.
    if (m_services.adjustUi) m_services.adjustUi(ui);
    OfflinePurchaseSectionController::Deps deps;
    deps.store = m_services.store;
    deps.dataSource = m_services.dataSource;
    deps.account = m_services.account;
    m_controller = new OfflinePurchaseSectionController(std::move(deps), std::move(ui), this);
    m_controller->setOnOrdersChanged([this] {
        if (m_services.onOrdersChanged) m_services.onOrdersChanged();
    });

    m_pages = new QStackedLayout(this);
    m_loadingPage = makeOfflineLoadingPage(this, QStringLiteral("offlinePurchaseLoading"));
    m_pages->addWidget(m_loadingPage);

    // Connected before the reload starts, so a change signalled by it is not missed. The direct
    // refresh in between sets the first page from the current state without waiting for a signal.
    connect(m_controller, &OfflinePurchaseSectionController::stateChanged, this,
            &OfflinePurchaseSection::refresh);
    refresh();
    spawn(this, m_controller->reload());
}

OfflinePurchaseSection::~OfflinePurchaseSection() {
    // Form and controller are still alive here, as Qt deletes child objects later, in the base
    // destructor. Taking the form away first leaves the controller no pointer to a form that may
    // be deleted before it.
    if (m_controller) m_controller->setForm(nullptr);
}

bool OfflinePurchaseSection::isLoadingShown() const {
    return m_pages->currentWidget() == m_loadingPage;
}

void OfflinePurchaseSection::loadOrderForEdit(const OfflineOrderRow& row) {
    spawn(this, m_controller->loadOrderForEdit(row));
}

// Called once, from refresh, with loading finished. The form's options are read from the state at
// this moment; later refreshes pass on new materials through setMaterials. Adding the content as a
// second page does not bring it to the front; refresh does that itself.
void OfflinePurchaseSection::buildContent() {
    const OfflinePurchaseSectionState& s = m_controller->state();
    m_content = new QWidget(this);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 10, 16, 12);
    column->setSpacing(8);
    m_catalog = new QLabel(m_content);
    m_catalog->setObjectName(QStringLiteral("offlineCatalogTime"));
    m_catalog->setProperty("vkText", QStringLiteral("bodySmall"));
    column->addWidget(m_catalog);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    column->addLayout(body, 1);

    // Left: the actions and the line form. Read as two columns: the left one's stops, then the
    // right one's.
    auto* leftSide = new QWidget(m_content);
    leftSide->setObjectName(QStringLiteral("offlinePurchaseEntrySide"));
    leftSide->setProperty("vkReadingRegion", true);
    auto* left = new QVBoxLayout(leftSide);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(8);
    m_toolbar = new OfflineDesktopToolbarRow(QStringLiteral("Fornecedor"), QStringLiteral("Finalizar compra"),
                                             m_content);
    left->addWidget(m_toolbar);
    OfflinePurchaseForm::Options o;
    o.materials = s.materials;
    o.currencyFormat = [](double v) { return fmt::money(v); };
    // The form's callbacks hold a guarded pointer, because form and controller are separate
    // objects and either may be deleted first. Without the controller a submit does nothing and
    // the price comes back as 0.0.
    QPointer<OfflinePurchaseSectionController> section(m_controller);
    o.onSubmit = [section](const OfflineMaterialRow& m, double q, double p,
                           const std::optional<QString>& id) {
        if (section) section->handleSubmit(m, q, p, id);
    };
    o.resolveUnitPrice = [section](const OfflineMaterialRow& m) {
        return section ? section->resolvePurchaseUnitPrice(m) : 0.0;
    };
    o.restrictedMode = s.restricted;
    o.showSuggestedPrice = AccessControl::canShowPurchaseMaterialSuggestionPrice(std::nullopt);
    o.priceEditable = m_controller->canEditUnitPrice();
    // Records the list the form is built with, so the refresh that called this method finds no
    // difference and does not set the same materials a second time.
    m_shownMaterials = s.materials;
    m_form = new OfflinePurchaseForm(std::move(o));
    m_controller->setForm(m_form);
    // One handler for good: it asks at each Enter whether finalizing is possible, so a redraw
    // during a finalize never replaces the handler that is running.
    m_form->setOnFinalize([section] {
        if (section && section->canFinalize()) spawn(section, section->finalize());
    });
    auto* panel = new OfflineInsertionFormPanel(m_form);
    auto* scroll = new PageScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("offlineInsertionScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(scroll);
    auto* holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(panel);
    holderLayout->addStretch(1);
    scroll->setWidget(holder);
    scroll->viewport()->setAutoFillBackground(false);
    // QScrollArea::setWidget switches the holder's background filling on, so this has to come
    // after it.
    holder->setAutoFillBackground(false);
    left->addWidget(scroll, 1);
    body->addWidget(leftSide, 1);

    // Right: what is being bought.
    auto* rightSide = new QWidget(m_content);
    rightSide->setObjectName(QStringLiteral("offlinePurchaseSummarySide"));
    rightSide->setProperty("vkReadingRegion", true);
    auto* right = new QVBoxLayout(rightSide);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(8);
    m_summary = new OfflineSummaryPanel(m_content);
    right->addWidget(m_summary);
    QWidget* payee = buildPaymentActionsRow(m_content);
    right->addWidget(payee);
    m_lines = new OfflineLinesTable(m_content);
    right->addWidget(m_lines, 1);
    body->addWidget(rightSide, 1);

    OfflinePurchaseSectionController* c = m_controller;
    connect(m_toolbar, &OfflineDesktopToolbarRow::addItemClicked, this, [this] {
        if (m_form) m_form->submit();
    });
    connect(m_toolbar, &OfflineDesktopToolbarRow::selectSupplierClicked, this,
            [this, c] { spawn(this, c->selectSupplier()); });
    connect(m_toolbar, &OfflineDesktopToolbarRow::clearSupplierClicked, this, [c] { c->clearSupplier(); });
    connect(m_toolbar, &OfflineDesktopToolbarRow::batchClicked, this,
            [this, c] { spawn(this, c->openBatchDialog(c->state().restricted)); });
    connect(m_toolbar, &OfflineDesktopToolbarRow::cancelClicked, this,
            [this, c] { spawn(this, c->cancelOperation()); });
    connect(m_toolbar, &OfflineDesktopToolbarRow::finalizeClicked, this, [this, c] {
        // Asked again although refresh already enables or disables the button: that reflects the
        // last refresh, while this check uses the state at the click. The form's finalize handler
        // applies the same test.
        if (c->canFinalize()) spawn(this, c->finalize());
    });
    connect(m_summary, &OfflineSummaryPanel::toggleValues, this,
            [c] { c->setShowValues(!c->state().showValues); });

    m_pages->addWidget(m_content);
}

QWidget* OfflinePurchaseSection::buildPaymentActionsRow(QWidget* parent) {
    OfflinePurchaseSectionController* c = m_controller;
    auto* payee = new QWidget(parent);
    auto* payeeColumn = new QVBoxLayout(payee);
    payeeColumn->setContentsMargins(0, 0, 0, 0);
    payeeColumn->setSpacing(4);
    m_payeeText = new QLabel(payee);
    m_payeeText->setObjectName(QStringLiteral("offlinePayeeText"));
    m_payeeText->setProperty("vkText", QStringLiteral("bodySmall"));
    m_payeeText->setWordWrap(true);
    // Room for two wrapped lines and 4 pixels more: with a line spacing of 15 that is 15 * 2 + 4 =
    // 34. A longer payee text is cut off instead of pushing the lines table down.
    m_payeeText->setMaximumHeight(m_payeeText->fontMetrics().lineSpacing() * 2 + 4);
    payeeColumn->addWidget(m_payeeText);
    auto* payeeButtons = new QHBoxLayout;
    auto* pick = new QToolButton(payee);
    pick->setObjectName(QStringLiteral("offlineSelectPayment"));
    pick->setToolTip(QStringLiteral("Selecionar PIX/Conta"));
    pick->setAccessibleName(pick->toolTip());
    pick->setIcon(appIcon(AppIcon::wallet, Qt::white, 20));
    // Reachable with Tab, but a mouse click leaves the focus where it was, for example in a form
    // field.
    pick->setFocusPolicy(Qt::TabFocus);
    auto* cadastro = new QPushButton(QStringLiteral("Cadastro PIX/Conta"), payee);
    cadastro->setObjectName(QStringLiteral("offlinePaymentCadastro"));
    cadastro->setProperty("vkButton", QStringLiteral("outlined"));
    cadastro->setIcon(appIcon(AppIcon::wallet, Qt::white, 18));
    cadastro->setAutoDefault(false);
    cadastro->setFocusPolicy(Qt::TabFocus);
    payeeButtons->addWidget(pick);
    payeeButtons->addWidget(cadastro, 1);
    payeeColumn->addLayout(payeeButtons);
    connect(pick, &QToolButton::clicked, this, [this, c] { spawn(this, c->selectPayment()); });
    connect(cadastro, &QPushButton::clicked, this, [this, c] { spawn(this, c->openPaymentCadastro()); });
    return payee;
}

void OfflinePurchaseSection::refresh() {
    const OfflinePurchaseSectionState& s = m_controller->state();
    // Three cases follow. Loading before the first build shows the loading page and leaves the
    // content pointers null. The first call with loading false builds the content. Loading again
    // later covers the content but keeps it, so the same form object comes back at the next call
    // with loading false.
    if (s.loading && !m_content) {
        m_pages->setCurrentWidget(m_loadingPage);
        return;
    }
    if (!m_content) buildContent();
    if (s.loading) {
        m_pages->setCurrentWidget(m_loadingPage);
        return;
    }
    m_pages->setCurrentWidget(m_content);
    if (m_form) {
        if (m_shownMaterials != s.materials) {
            m_form->setMaterials(s.materials);
            m_shownMaterials = s.materials;
        }
    }
    m_catalog->setVisible(s.catalogUpdatedAt.has_value());
    if (s.catalogUpdatedAt)
        m_catalog->setText(QStringLiteral("Catalogo: ") + fmt::dateTime(*s.catalogUpdatedAt));
    m_toolbar->setSupplierSelected(s.selectedSupplier.has_value());
    m_toolbar->setFinalizeEnabled(m_controller->canFinalize());
    m_payeeText->setText(s.selectedPayment ? s.selectedPayment->nomeCompleto + QStringLiteral(" · ") +
                                                 s.selectedPayment->displaySubtitle()
                                           : QStringLiteral("Nenhum pagamento selecionado"));
    // The list is built again only when what it shows changed.
    if (!m_linesShownOnce || m_shownLines != s.lines || m_shownEditing != s.editingLineId ||
        m_shownRestricted != s.restricted) {
        m_lines->setRows(QStringLiteral("Nenhum item de compra cadastrado."),
                         buildOfflineLineRows(*m_controller));
        // These copies have to match the condition above: if the rows come to depend on another
        // value, it needs a remembered copy and a comparison as well, or the table keeps showing
        // old rows.
        m_shownLines = s.lines;
        m_shownEditing = s.editingLineId;
        m_shownRestricted = s.restricted;
        // Needed for the first draw: with no lines, no line being edited and restricted false, the
        // state equals the starting values of the remembered fields, and without the flag the text
        // for an empty list would not be set.
        m_linesShownOnce = true;
    }
    refreshSummary();
}

void OfflinePurchaseSection::refreshSummary() {
    // A resize can come before the content is built, when there is no panel yet. Resizing matters
    // here because the compact flag below is worked out from the width of the whole section.
    if (!m_summary) return;
    const OfflinePurchaseSectionState& s = m_controller->state();
    OfflineSummaryPanel::Data d;
    d.orderLabel = m_controller->orderPreviewLabel();
    d.supplierText = s.selectedSupplier ? s.selectedSupplier->name : QStringLiteral("Nao selecionado");
    d.totalText = fmt::money(m_controller->total());
    d.lineCount = static_cast<int>(s.lines.size());
    d.totalWeight = m_controller->totalWeight();
    d.showValues = s.showValues;
    d.compact = offlineSummaryIsCompact(width());
    d.priceTableName = priceTableDisplayName(s.activePriceTable);
    d.restricted = s.restricted;
    m_summary->setData(d);
}

void OfflinePurchaseSection::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    refreshSummary();
}

void OfflinePurchaseSection::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Skipped during a load or a save, so that reading the number does not run alongside them.
    // This matters on the first show, as the constructor has already started a reload.
    if (!m_controller->state().loading && !m_controller->state().saving)
        spawn(this, m_controller->refreshNextLocalOrderNumber());
}

}  // namespace vk
