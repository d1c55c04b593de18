/*
 * Draws the partner tab from two states: the sales controller's lines, partner and share, and the
 * section controller's expenses, edited line and submitting flag. User actions go to a controller,
 * whose stateChanged leads back to render(), so most widgets are written in the drawing methods
 * and not in the handlers. Dialogs and the finalize run as spawned coroutines that look at
 * isVisible() after a wait before they touch the screen. Finalizing runs between beginFinalize and
 * endFinalize: the operation is stored first, its receipt is offered next, and the form is cleared
 * last.
 */
#include "presentation/features/sales/view/partner_section.h"
#include "presentation/widgets/clear_layout.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/theme/resolved_theme.h"
#include "core/ui/confirm_action_dialog.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_submission_exception.h"
#include "presentation/features/sales/utils/sales_number_entry.h"
#include "presentation/features/sales/view/partner_form_mobile.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/partner_expense_dialog.h"
#include "presentation/features/sales/widgets/quick_partner_register_dialog.h"
#include "presentation/features/sales/widgets/receipt_choice_dialogs.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "presentation/widgets/sales_operation_field_style.h"
#include "presentation/widgets/selection_dialog.h"
#include "utils/company_preferences.h"
#include "utils/user_facing_error.h"

#include <QDebug>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>

namespace vk {

namespace partner_section_detail {

// One money format for the whole tab: the form, the chips, the table and the receipt request all
// use this function, so the same amount reads the same everywhere.
QString partnerMoney(double value) {
    return fmt::money(value);
}

QFrame* partnerCard(QWidget* parent, const QString& name) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setProperty("vkRole", QStringLiteral("card"));
    return frame;
}

struct PartnerChipLook {
    QString label;
    QColor background;
    QColor text;
};

// The eight figures of the division in the order the card shows them, with their colours; the
// first two take the look's own surface, the others fixed light tints with dark text.
QList<PartnerChipLook> partnerChipLooks(const ResolvedTheme& theme) {
    // A theme may leave this colour unset. An invalid QColor gives the name "#000000", which would
    // paint the first two chips black, so the plain surface colour steps in.
    const QColor surface = theme.colors.surfaceContainerHighest.isValid()
                               ? theme.colors.surfaceContainerHighest
                               : theme.colors.surface;
    const QColor onSurface = theme.colors.onSurface;
    const QColor greenBack(0xE8, 0xF5, 0xE9);
    const QColor greenText(0x1B, 0x5E, 0x20);
    return {{QStringLiteral("Total compra"), surface, onSurface},
            {QStringLiteral("Total venda"), surface, onSurface},
            {QStringLiteral("Lucro bruto"), greenBack, greenText},
            {QStringLiteral("Total despesas"), QColor(0xFF, 0xEB, 0xEE), QColor(0xB7, 0x1C, 0x1C)},
            {QStringLiteral("Lucro líquido"), greenBack, greenText},
            {QStringLiteral("Valor do sócio"), QColor(0xE3, 0xF2, 0xFD), QColor(0x0D, 0x47, 0xA1)},
            {QStringLiteral("Valor da empresa"), greenBack, greenText},
            // The amber text of the figure's own colours reads below 4.5:1 on its tint; the
            // darker amber of the same hue does.
            {QStringLiteral("Custo final materiais"), QColor(0xFF, 0xF8, 0xE1), QColor(0x8A, 0x4B, 0x00)}};
}

// Must keep the order of partnerChipLooks, since renderSimulation joins label and amount by index:
// position 2 is "Lucro bruto" there and grossProfit here. A new figure needs an entry at the same
// place in both lists.
QList<double> partnerChipValues(const PartnerSimulationTotals& t) {
    return {t.purchaseTotal, t.saleTotal,     t.grossProfit,   t.expensesTotal,
            t.netProfit,     t.partnerAmount, t.companyAmount, t.effectiveCostTotal};
}

// Wraps names that were already read in a task, the form in which the selection dialog takes its
// first items. The argument is taken by value so that the coroutine owns it.
QCoro::Task<ReadResult<QList<QString>>> partnerNamesReady(ReadResult<QStringList> names) {
    co_return names;
}

}  // namespace partner_section_detail

// The preview used when the services bring none of their own. Both arguments are taken by value
// because the coroutine keeps running while the screen is open, after the caller's temporaries may
// be gone.
OwnedTask<void> openPartnerReceiptPreview(QWidget* context, CupomResolved prepared, QString title) {
    PdfPreviewScreen::Options options;
    options.data = std::move(prepared.data);
    options.initialFormat = prepared.format;
    options.layout = std::move(prepared.layout);
    options.title = std::move(title);
    options.showFormatSelector = true;
    options.showTemplateSelector = true;
    co_await showPdfPreviewScreen(context, std::move(options));
}

PartnerSection::PartnerSection(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    namespace d = partner_section_detail;
    setObjectName(QStringLiteral("partnerSection"));
    // Calling an empty std::function throws, so the default is filled in once here and
    // runReceiptStep can call it without a check.
    if (!m_services.previewReceipt) m_services.previewReceipt = openPartnerReceiptPreview;
    // Uses m_services because the parameter has just been moved from.
    m_controller = new PartnerSectionController(m_services.sales, this);
    // Turns null when the section is destroyed; the callbacks below test it because a plain
    // pointer would be left dangling.
    const QPointer<PartnerSection> self(this);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 24, 24, 24);
    row->setSpacing(24);

    // The entry form, two fifths of the width, scrolling when the window is short.
    QFrame* formCard = d::partnerCard(this, QStringLiteral("partnerFormCard"));
    auto* formCardColumn = new QVBoxLayout(formCard);
    formCardColumn->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new PageScrollArea(Qt::Vertical, formCard);
    scroll->setObjectName(QStringLiteral("partnerFormScroll"));
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    PartnerFormMobile::Options form;
    form.sales = m_services.sales;
    form.moneyFormat = d::partnerMoney;
    form.onSubmit = [self](PartnerLineSubmission line) {
        if (self) self->submitLine(line);
    };
    form.onSelectPartner = [self] {
        if (self) self->selectPartner();
    };
    form.onCancel = [self] {
        if (self) self->cancelOperation();
    };
    form.onFinalize = [self] {
        // Asked again at the press, as the button's enabled state dates from the last render.
        // beginFinalize then makes the final decision inside the coroutine.
        if (self && self->m_controller->canFinalize()) spawn(self.data(), self->finalizePartner());
    };
    // Without a shell there are no hooks, and the form is given null.
    form.hooks = m_services.shell ? &m_services.shell->materialHooks() : nullptr;
    m_form = new PartnerFormMobile(std::move(form));
    QWidget* formPanel = painelCamposOperacao(m_form, QMargins(12, 12, 12, 12));
    scroll->setWidget(formPanel);
    // The card shows through (a scroll area fills its widget's background).
    formPanel->setAutoFillBackground(false);
    scroll->viewport()->setAutoFillBackground(false);
    formCardColumn->addWidget(scroll);
    row->addWidget(formCard, 2);

    auto* right = new QVBoxLayout;
    right->setSpacing(16);
    m_summary = new SummaryInfoPanel(this);
    right->addWidget(m_summary);

    // The division of the operation.
    QFrame* simulation = d::partnerCard(this, QStringLiteral("partnerSimulationCard"));
    auto* sim = new QVBoxLayout(simulation);
    sim->setContentsMargins(16, 12, 16, 12);
    sim->setSpacing(0);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Simulação financeira do Sócio"), simulation);
    title->setProperty("vkText", QStringLiteral("titleMedium"));
    head->addWidget(title, 1);
    m_addExpense = new QPushButton(QStringLiteral("Adicionar despesa"), simulation);
    m_addExpense->setObjectName(QStringLiteral("addPartnerExpenseButton"));
    m_addExpense->setProperty("vkButton", QStringLiteral("tonal"));
    m_addExpense->setAutoDefault(false);
    connect(m_addExpense, &QPushButton::clicked, this, [self] {
        if (self) self->openExpenseDialog(std::nullopt);
    });
    head->addWidget(m_addExpense);
    sim->addLayout(head);
    sim->addSpacing(10);

    auto* shareRow = new QHBoxLayout;
    shareRow->setSpacing(12);
    m_shareLabel = new QLabel(simulation);
    m_shareLabel->setObjectName(QStringLiteral("partnerShareLabel"));
    shareRow->addWidget(m_shareLabel, 0, Qt::AlignBottom);
    m_slider = new QSlider(Qt::Horizontal, simulation);
    m_slider->setObjectName(QStringLiteral("partnerShareSlider"));
    // Whole percents, while the state holds the share as a fraction: 0.5 is position 50. Finer
    // shares can only be shown approximately by the handle.
    m_slider->setRange(0, 100);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(10);
    m_slider->setAccessibleName(QStringLiteral("Participação do sócio"));
    connect(m_slider, &QSlider::valueChanged, this, [self](int value) {
        if (self) self->m_controller->applySharePercent(value);
    });
    shareRow->addWidget(m_slider, 1, Qt::AlignBottom);
    m_sliderValue = new QLabel(simulation);
    m_sliderValue->setObjectName(QStringLiteral("partnerShareSliderValue"));
    // Reserves room for the longest text, so the slider beside it does not change length when the
    // share goes from "5.0%" to "100.0%".
    m_sliderValue->setMinimumWidth(m_sliderValue->fontMetrics().horizontalAdvance(QStringLiteral("100.0%")));
    shareRow->addWidget(m_sliderValue, 0, Qt::AlignBottom);
    m_shareField = new QLineEdit(simulation);
    m_shareField->setObjectName(QStringLiteral("partnerShareField"));
    m_shareField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_shareField->setAccessibleName(QStringLiteral("% do sócio"));
    OperationFieldDecoration* shareDecoration =
        decoracaoCampoOperacao(m_shareField, QStringLiteral("% do sócio"));
    shareDecoration->setFixedWidth(160);
    // Typed text reaches the controller on Enter only; until then the share, the chips and the
    // slider stay as they were.
    connect(m_shareField, &QLineEdit::returnPressed, this, [self] {
        if (self) self->m_controller->applyShareText(self->m_shareField->text());
    });
    shareRow->addWidget(shareDecoration, 0, Qt::AlignBottom);
    sim->addLayout(shareRow);
    sim->addSpacing(12);

    auto* chips = new QWidget(simulation);
    auto* flow = new FlowLayout(chips, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // The chips are created with their label as a property but without text or colours, which
    // renderSimulation fills in. m_chips keeps the order of partnerChipLooks, on which that
    // filling relies.
    for (const d::PartnerChipLook& look : d::partnerChipLooks(themeOf(this))) {
        auto* chip = new QLabel(chips);
        chip->setObjectName(QStringLiteral("partnerMetricChip"));
        chip->setProperty("metricLabel", look.label);
        flow->addWidget(chip);
        m_chips.append(chip);
    }
    sim->addWidget(chips);
    sim->addSpacing(12);

    // The expenses; a long list scrolls inside the card so the lines keep their room.
    auto* expenseScroll = new PageScrollArea(Qt::Vertical, simulation);
    m_expenseScroll = expenseScroll;
    expenseScroll->setObjectName(QStringLiteral("partnerExpenseScroll"));
    expenseScroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_expenseList = new QWidget;
    m_expenseList->setObjectName(QStringLiteral("partnerExpenseList"));
    m_expenseRows = new QVBoxLayout(m_expenseList);
    m_expenseRows->setContentsMargins(0, 0, 0, 0);
    m_expenseRows->setSpacing(4);
    expenseScroll->setWidget(m_expenseList);
    expenseScroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the widget's background fill on.
    m_expenseList->setAutoFillBackground(false);
    sim->addWidget(expenseScroll);
    right->addWidget(simulation);

    QFrame* linesCard = d::partnerCard(this, QStringLiteral("partnerLinesCard"));
    auto* linesColumn = new QVBoxLayout(linesCard);
    linesColumn->setContentsMargins(0, 0, 0, 0);
    m_lines = new LinesTable(linesCard);
    m_lines->setEmptyMessage(QStringLiteral("Nenhum item de sociedade cadastrado."));
    linesColumn->addWidget(m_lines);
    right->addWidget(linesCard, 1);
    // Three parts here against the form's two: of 1000 free pixels the form gets 400 and this
    // column 600, as long as no minimum width interferes.
    row->addLayout(right, 3);

    if (m_services.sales)
        connect(m_services.sales, &SalesController::stateChanged, this, &PartnerSection::render);
    connect(m_controller, &PartnerSectionController::stateChanged, this, &PartnerSection::render);
    render();
    // The first render may skip the expense list, because an empty list equals the remembered one
    // that was never drawn. This call puts the "Nenhuma despesa" line there, and it also works
    // without a sales controller, when render returns at once.
    renderExpenses();
    // The hands start on the material.
    QTimer::singleShot(0, this, [self] {
        // Runs on a later turn of the event loop, once the caller has had the chance to place and
        // show the section. A section still hidden by then does not take the focus.
        if (self && self->isVisible()) self->m_form->focusMaterialField();
    });
}

// --- Drawing -------------------------------------------------------------------------------------

QLabel* PartnerSection::metricChip(const QString& label) const {
    // Compares the property and not the visible text, which also carries the amount. An unknown
    // label gives null.
    for (QLabel* chip : m_chips)
        if (chip->property("metricLabel").toString() == label) return chip;
    return nullptr;
}

void PartnerSection::render() {
    namespace d = partner_section_detail;
    // All that follows reads the sales state, so without a controller nothing is drawn here.
    if (!m_services.sales) return;
    const SalesState& s = m_services.sales->state();
    const PartnerSectionState& t = m_controller->state();
    const QPointer<PartnerSection> self(this);
    if (m_services.shell) {
        QPointer<SalesShellScreen> shell(m_services.shell);
        // Registered at each render. Each lambda guards the object it calls, the section in one
        // and the shell in the other, so a shortcut pressed after that object is gone does
        // nothing.
        m_services.shell->registerOperationShortcuts(
            [self] {
                if (self) self->selectPartner();
            },
            [shell] {
                if (shell) shell->handleSelectDvrPerfilShortcut();
            });
    }
    // Computed once and used for both the chips and the cost of each line, so the two always come
    // from the same figures.
    const PartnerSimulationTotals totals = m_controller->totals();

    SummaryInfoPanel::Fields summary;
    summary.orderCaption = QStringLiteral("Pedido");
    summary.orderText = formatOrderNumber(s.nextOrderNumber);
    summary.counterpartyCaption = QStringLiteral("Sócio");
    summary.counterpartyText = displayName(s.selectedPartner);
    summary.totalCaption = QStringLiteral("Lucro bruto");
    summary.totalText = d::partnerMoney(s.partnerGrossProfit());
    // The plain sum of the quantities, 10 and 2.5 giving 12.5. The summary and the form's totals
    // both show this one value.
    double weight = 0;
    for (const PartnerLine& line : s.partnerLines) weight += line.quantity;
    summary.totalWeight = weight;
    summary.itemCount = static_cast<int>(s.partnerLines.size());
    summary.prominent = false;
    summary.showTotal = true;
    summary.showMoneyToggle = false;
    summary.moneyVisible = true;
    m_summary->setFields(std::move(summary));

    m_form->setTotals(static_cast<int>(s.partnerLines.size()), weight);
    m_form->setFinalizeEnabled(m_controller->canFinalize());
    renderSimulation(totals);
    // Rebuilding replaces every expense row and its buttons, so it is done only when the expenses
    // or the submitting flag differ from what was last drawn. Moving the slider from 50 to 51
    // redraws the chips but leaves the rows alone.
    if (t.expenses != m_shownExpenses || t.submitting != m_shownSubmitting) renderExpenses();

    const QHash<QString, double> costs = partnerLineEffectiveCosts(s.partnerLines, totals);
    const std::vector<MaterialItem> catalogue(s.materials.begin(), s.materials.end());
    std::vector<LineRowData> rows;
    rows.reserve(static_cast<std::size_t>(s.partnerLines.size()));
    for (const PartnerLine& line : s.partnerLines) {
        LineRowData row;
        row.material = line.material;
        // The catalogue lookup takes an int id. A line without a material id passes none and
        // leaves only its name to find the unit by.
        const std::optional<int> id =
            line.materialId ? std::optional<int>(static_cast<int>(*line.materialId)) : std::nullopt;
        row.quantityText = formatDisplayQuantityDouble(line.quantity) + QLatin1Char(' ') +
                           resolveMaterialUnitFromCatalog(catalogue, id, line.material);
        row.unitPriceText = QStringLiteral("Compra: ") + d::partnerMoney(line.purchaseUnitPrice) +
                            QStringLiteral(" | Venda: ") + d::partnerMoney(line.saleUnitPrice);
        // The line's gross profit, before expenses and the partner's part: 10 units bought at 5
        // and sold at 8 give 80 - 50 = 30.
        row.totalText =
            d::partnerMoney(line.quantity * line.saleUnitPrice - line.quantity * line.purchaseUnitPrice);
        // The figure is a cost, not a profit: its text carries its own caption.
        row.profitCaption.clear();
        // value() gives 0 for a line id the map does not hold, so such a line would show a cost of
        // zero.
        row.profitText = QStringLiteral("Custo efetivo: ") + d::partnerMoney(costs.value(line.id));
        const QString lineId = line.id;
        // The table keeps these callbacks after the loop ends, and the state's list may change
        // meanwhile. They therefore hold copies, the id for removing and the whole line for
        // editing, and never a reference into the list.
        row.onRemove = [self, lineId] {
            if (self) self->m_controller->removeLine(lineId);
        };
        row.onEdit = [self, line] {
            if (self) self->handleEdit(line);
        };
        // An empty editingLineId equals no id, so no row is marked when nothing is being edited.
        row.isBeingEdited = t.editingLineId == line.id;
        rows.push_back(std::move(row));
    }
    m_lines->setRows(std::move(rows));
}

// Chip colours are written into style sheets and icon colours into pixmaps at drawing time, so
// neither follows a new palette by itself and both are drawn again here. m_lines is the last
// widget the constructor creates, which makes it the sign that the rest exists. The flag stops the
// recursion when restyling raises another style event.
void PartnerSection::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::PaletteChange && event->type() != QEvent::StyleChange) return;
    if (!m_lines || m_restyling) return;  // not built yet, or already at it
    m_restyling = true;
    renderSimulation(m_controller->totals());
    renderExpenses();
    m_restyling = false;
}

void PartnerSection::renderSimulation(const PartnerSimulationTotals& totals) {
    namespace d = partner_section_detail;
    // Half is shown when there is no sales controller to ask.
    const double share = m_services.sales ? m_services.sales->state().partnerShare : 0.5;
    const bool submitting = m_controller->state().submitting;
    const QString percent = partnerSharePercentText(share);
    m_shareLabel->setText(QStringLiteral("Participação do sócio: ") + percent + QStringLiteral("%"));
    m_sliderValue->setText(percent + QStringLiteral("%"));
    const int sliderValue = static_cast<int>(std::lround(share * 100));
    if (m_slider->value() != sliderValue) {
        // A share of 0.333 rounds to position 33. Without the blocker, setValue would raise
        // valueChanged and call applySharePercent(33) in the middle of a redraw, as if the user
        // had moved the handle.
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue(sliderValue);
    }
    // The share and the expenses must hold still while the operation is being submitted.
    m_slider->setEnabled(!submitting);
    m_addExpense->setEnabled(!submitting);
    // The field shows the share again whenever it changes, whatever was typed.
    if (!m_shownShare || *m_shownShare != share) {
        // Remembers the share last written to the field. A redraw for another reason, such as a
        // new expense, finds the same share and leaves half-typed text alone.
        m_shownShare = share;
        m_shareField->setText(m_controller->shareFieldText());
    }
    const QList<d::PartnerChipLook> looks = d::partnerChipLooks(themeOf(this));
    const QList<double> values = d::partnerChipValues(totals);
    // Stops at the shorter of the two lists, so a missing chip or look cannot lead to a read past
    // the end.
    for (int i = 0; i < m_chips.size() && i < looks.size(); ++i) {
        QLabel* chip = m_chips[i];
        chip->setText(looks[i].label + QStringLiteral(": ") + d::partnerMoney(values[i]));
        chip->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border-radius: 12px; "
                                           "padding: 8px 10px; font-weight: 600; }")
                                .arg(looks[i].background.name(), looks[i].text.name()));
    }
}

void PartnerSection::renderExpenses() {
    namespace d = partner_section_detail;
    const PartnerSectionState& t = m_controller->state();
    // Remembers what is on screen, for render to compare with next time. It is set here so that
    // calls from the constructor and from changeEvent count as well.
    m_shownExpenses = t.expenses;
    m_shownSubmitting = t.submitting;
    // This can run inside a click on a row's own remove button: removeExpense changes the state,
    // stateChanged calls render, and render comes here. The old rows must therefore not be
    // destroyed on the spot, while that button is still delivering its signal.
    clearLayout(m_expenseRows, ClearedWidgets::hideThenDelete);
    if (t.expenses.isEmpty()) {
        auto* none = new QLabel(QStringLiteral("Nenhuma despesa adicional cadastrada."), m_expenseList);
        none->setObjectName(QStringLiteral("partnerNoExpenses"));
        none->setProperty("vkText", QStringLiteral("bodySmall"));
        m_expenseRows->addWidget(none);
        // A layout leaves hidden widgets out of its size hint, and a new child starts hidden.
        // Without this, fitExpenseList would measure an empty list.
        none->show();
        fitExpenseList();
        return;
    }
    const ResolvedTheme theme = themeOf(this);
    const QPointer<PartnerSection> self(this);
    for (const PartnerExpenseEntry& expense : t.expenses) {
        auto* line = new QWidget(m_expenseList);
        line->setObjectName(QStringLiteral("partnerExpenseRow"));
        line->setProperty("expenseId", expense.id);
        auto* rowLayout = new QHBoxLayout(line);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(4);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* title = new QLabel(expense.type + QStringLiteral(" · ") + expense.description, line);
        title->setObjectName(QStringLiteral("partnerExpenseTitle"));
        title->setProperty("vkText", QStringLiteral("bodyMedium"));
        auto* amount = new QLabel(d::partnerMoney(expense.amount), line);
        amount->setObjectName(QStringLiteral("partnerExpenseAmount"));
        amount->setProperty("vkText", QStringLiteral("bodySmall"));
        texts->addWidget(title);
        texts->addWidget(amount);
        rowLayout->addLayout(texts, 1);
        auto* edit = new QToolButton(line);
        edit->setObjectName(QStringLiteral("editPartnerExpense"));
        edit->setToolTip(QStringLiteral("Editar despesa"));
        edit->setAccessibleName(QStringLiteral("Editar despesa"));
        edit->setIcon(appIcon(AppIcon::edit, theme.colors.onSurfaceVariant, 18));
        edit->setAutoRaise(true);
        edit->setEnabled(!t.submitting);
        // Holds a copy of the expense as drawn. It does not go stale, because a change in the
        // expenses rebuilds the rows along with their copies.
        connect(edit, &QToolButton::clicked, this, [self, expense] {
            if (self) self->openExpenseDialog(expense);
        });
        rowLayout->addWidget(edit);
        auto* remove = new QToolButton(line);
        remove->setObjectName(QStringLiteral("removePartnerExpense"));
        remove->setToolTip(QStringLiteral("Remover despesa"));
        remove->setAccessibleName(QStringLiteral("Remover despesa"));
        remove->setIcon(appIcon(AppIcon::deleteOutline, theme.colors.error, 18));
        remove->setAutoRaise(true);
        remove->setEnabled(!t.submitting);
        const QString id = expense.id;
        connect(remove, &QToolButton::clicked, this, [self, id] {
            if (self) self->m_controller->removeExpense(id);
        });
        rowLayout->addWidget(remove);
        m_expenseRows->addWidget(line);
        // Shown now, so the list is measured with it.
        line->show();
    }
    fitExpenseList();
}

void PartnerSection::fitExpenseList() {
    // As tall as its rows, up to three of them; more scroll inside the card.
    m_expenseRows->addStretch(1);
    // A short list takes just the height it needs, and a long one stops at the cap and scrolls.
    // The height is fixed so the scroll area neither grows into the table's room nor shrinks below
    // its rows.
    const int height = std::min(m_expenseRows->sizeHint().height(), kExpenseListMaxHeight);
    m_expenseScroll->setFixedHeight(height);
}

void PartnerSection::showMessage(const QString& text) {
    SnackBar::show(this, text, kMessageMs);
    // Emitted for every message, so a listener can follow them without looking at the snack bar.
    Q_EMIT messageShown(text);
}

// --- Lines, partner, expenses, cancel ---------------------------------------------------------

void PartnerSection::submitLine(const PartnerLineSubmission& line) {
    // A returned text means the line was refused and is shown as it stands; no value means it was
    // accepted.
    if (const std::optional<QString> refusal = m_controller->submitLine(line)) {
        showMessage(*refusal);
        return;
    }
    m_form->clear();
    m_form->focusMaterialField();
}

// The id goes to two places: populate gives it to the form along with the values, and startEditing
// puts it in the section's state, from which render marks the row in the table.
void PartnerSection::handleEdit(const PartnerLine& line) {
    m_form->populate(line);
    m_controller->startEditing(line.id);
}

void PartnerSection::selectPartner() {
    namespace d = partner_section_detail;
    // The keyboard shortcut also leads here, so a press while the tab is hidden must not open a
    // dialog over another page.
    if (!isVisible() || !m_services.sales) return;
    SalesController* sales = m_services.sales;
    // A list that could not be read opens the picker on its failed face, never on an empty list.
    spawn(this, sales->fetchPartners(), [this, sales](ReadResult<QStringList> names) {
        // The user may have left the tab while the names were being read, so the visibility is
        // checked again before the dialog opens.
        if (!isVisible()) return;
        SelectionDialogOptions<QString> options;
        options.pageSize = 50;
        options.createButtonLabel = QStringLiteral("Cadastrar sócio");
        options.onCreateAndSelect = [sales](QWidget* context) {
            return openPartnerRegistrationModal(context, sales->dataSource());
        };
        // Reads the partners afresh with the same call that supplied the first list, so a reload
        // can recover from a failed read or bring in a newly registered name.
        options.reloadItemsResult = [sales]() -> QCoro::Task<ReadResult<QList<QString>>> {
            return sales->fetchPartners();
        };
        const QString title = QStringLiteral("Selecionar sócio");
        spawn(this,
              showSelectionDialog<QString>(this, d::partnerNamesReady(std::move(names)), title,
                                           std::move(options)),
              [this](const std::optional<QString>& answer) {
                  // Closing the dialog gives no answer, and a name of spaces only trims to
                  // nothing. In both cases the partner chosen before stays.
                  if (!answer || !isVisible()) return;
                  const QString name = answer->trimmed();
                  if (name.isEmpty()) return;
                  m_controller->choosePartner(name);
                  m_form->focusMaterialField();
              });
    });
}

void PartnerSection::openExpenseDialog(std::optional<PartnerExpenseEntry> expense) {
    // The buttons are disabled while submitting too; this also stops a call that reaches the
    // method another way. An empty argument opens the dialog for a new expense, a filled one for
    // editing it.
    if (m_controller->state().submitting) return;
    spawn(this, openPartnerExpenseDialog(this, std::move(expense)),
          [this](const std::optional<PartnerExpenseEntry>& saved) {
              // No value means the dialog was closed without saving, and the expenses stay
              // untouched.
              if (!saved || !isVisible()) return;
              m_controller->saveExpense(*saved);
          });
}

void PartnerSection::cancelOperation() {
    spawn(this,
          showConfirmActionDialog(this, QStringLiteral("Confirmar cancelamento"),
                                  QStringLiteral("Deseja cancelar e limpar todos os campos?"),
                                  QStringLiteral("Sim"), QStringLiteral("Não"), true),
          [this](bool yes) {
              // Anything but a yes leaves the lines, the expenses and the fields as they are.
              if (!yes) return;
              const QString message = m_controller->cancelAll();
              m_form->clear();
              showMessage(message);
          });
}

// --- Finalize ------------------------------------------------------------------------------------

OwnedTask<void> PartnerSection::finalizePartner() {
    // A refused start leaves without calling endFinalize, since that call would end a run this one
    // did not begin.
    if (!m_controller->beginFinalize()) co_return;
    try {
        co_await runFinalize();
    } catch (const SalesSubmissionException& e) {
        // This exception carries a message meant for the user, so its text is shown. For other
        // failures the detail goes to the log and the user reads a fixed sentence.
        if (isVisible()) showMessage(e.message());
    } catch (const std::exception& e) {
        qWarning().noquote() << "Partner finalize error: " + QString::fromUtf8(e.what());
        if (isVisible()) showMessage(QStringLiteral("Falha ao finalizar operação com sócio."));
    } catch (...) {
        qWarning().noquote() << "Partner finalize error: erro desconhecido";
        if (isVisible()) showMessage(QStringLiteral("Falha ao finalizar operação com sócio."));
    }
    // Reached after success, after each caught failure and after an early return of runFinalize,
    // so a begun finalize is ended on each of these paths and the disabled controls come back.
    m_controller->endFinalize();
}

OwnedTask<void> PartnerSection::runFinalize() {
    SalesController* sales = m_services.sales;
    if (!sales) co_return;
    // The point of no return: a failure here throws to finalizePartner and skips the rest, while
    // after it the operation is registered and the later steps only deal with its code, receipt
    // and message.
    const PartnerSubmission submitted = co_await m_controller->submit();
    if (!isVisible()) co_return;
    const CouponExtras extras = co_await fetchCouponExtras(sales->dataSource(), submitted.result.orderNumber);
    // The code fetched for the coupon comes first, and the one returned by the submission fills in
    // when there is none. Either way the message and the receipt carry the same code.
    const std::optional<QString> authCode =
        extras.authenticationCode ? extras.authenticationCode : submitted.result.authenticationCode;
    QString message = PartnerSectionController::registeredMessage(submitted.result.orderNumber, authCode);
    if (submitted.editWarning) message += QLatin1Char(' ') + *submitted.editWarning;
    // The step returns the message it was given, lengthened by what happened to the receipt, so
    // the user gets one closing message.
    message = co_await runReceiptStep(submitted, authCode, extras.counterpartyName, message);
    if (!isVisible()) co_return;
    showMessage(message);
    // The fields and the controller's state are left alone until the receipt step is over, so the
    // operation stays on screen behind the receipt dialogs.
    m_form->clear();
    m_controller->finishFinalize();
}

// All parameters are taken by value because this coroutine waits on dialogs and on the printer,
// and references could outlast what they point to.
OwnedTask<QString> PartnerSection::runReceiptStep(PartnerSubmission submitted,
                                                  std::optional<QString> authenticationCode,
                                                  std::optional<QString> counterpartyName, QString message) {
    namespace d = partner_section_detail;
    // The services may come without a way to ask for the user; the operator's name is then
    // resolved from no user.
    const std::optional<UserAccount> user =
        m_services.currentUser ? m_services.currentUser() : std::optional<UserAccount>();
    CouponCompanySide company;
    company.headerLines = CompanyPreferences::buildHeaderLines();
    company.style = CompanyPreferences::cachedStyle();
    // Built from the submission's result and not from the widgets, and before the question is
    // asked, so printing and previewing work from the same request.
    const CupomRequest request =
        PartnerSectionController::receiptRequest(submitted, d::partnerMoney, authenticationCode,
                                                 counterpartyName, resolveCouponOperatorName(user), company);
    const std::optional<CouponAction> action = co_await askCouponAction(this);
    // Closing the question without a choice is no error: the message goes back unchanged and still
    // reports the operation as registered.
    if (!isVisible() || !action) co_return message;
    const QString number = QString::number(submitted.result.orderNumber);
    switch (*action) {
        case CouponAction::print:
            // The operation is stored whatever happens to its receipt.
            try {
                // The sentence about printing is added only once this returns without throwing. On
                // failure the user sees a separate message first, and the caller then shows the
                // registration message without that sentence.
                co_await m_services.cupom.imprimir(request);
                message += QStringLiteral(" Comprovante enviado para impressão.");
            } catch (const std::exception& e) {
                qWarning().noquote() << "Partner print error: " + QString::fromUtf8(e.what());
                if (isVisible()) showMessage(QStringLiteral("Falha ao imprimir comprovante."));
            }
            break;
        case CouponAction::preview:
            // A receipt that cannot be shown is said on its own; the stored operation is still
            // reported as stored, never as a failed finalize.
            try {
                const CupomResolved prepared = co_await m_services.cupom.preparar(request);
                // Preparing takes time too, so the preview is not opened over another page if the
                // tab was left meanwhile.
                if (!isVisible()) co_return message;
                qInfo().noquote() << "Sales: pushing preview to root navigator for partner " + number;
                co_await m_services.previewReceipt(this, prepared,
                                                   QStringLiteral("Comprovante - Pedido ") + number);
                message += QStringLiteral(" Comprovante disponível para visualização.");
            } catch (const std::exception& e) {
                qWarning().noquote() << "Partner preview error: " + QString::fromUtf8(e.what());
                if (isVisible()) showMessage(userFacingError(e));
            }
            break;
        // A deliberate choice of no receipt leaves the message as it came.
        case CouponAction::none:
            break;
    }
    co_return message;
}

// --- The desk's factory ----------------------------------------------------------------------

QWidget* createPartnerSection(SalesShellScreen* shell, SalesController* sales) {
    PartnerSection::Services services;
    services.sales = sales;
    services.shell = shell;
    if (shell) {
        // The user is read when the receipt is made, not when the section is created, so a change
        // of login in between is respected. The captured pointer belongs to the shell's side and
        // has to stay valid as long as the section can call it.
        AuthController* auth = &shell->auth();
        services.currentUser = [auth]() -> std::optional<UserAccount> { return auth->state().user; };
    }
    // Returned without a parent, so the caller has to place it in a widget or layout that takes
    // ownership.
    return new PartnerSection(std::move(services));
}

}  // namespace vk
