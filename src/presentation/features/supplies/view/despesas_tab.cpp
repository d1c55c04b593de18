/*
 * Shows the expenses of a period with their total, the period controls and a list of cards that
 * open a details dialog. The tab holds no expense logic: a press goes to DespesasTabController,
 * and the controller's stateChanged signal brings the new state back through render. Header, total
 * card, controls and list are built once by buildLayout, and render then only sets texts,
 * visibility and enabled states. The cards are the exception: renderList rebuilds them when the
 * expenses or categories differ from the copies kept of the last list shown. A change of theme
 * goes through restyle, which drops those copies so that the cards are made again in the new
 * colours.
 */
#include "presentation/features/supplies/view/despesas_tab.h"
#include "core/theme/focus_ring_rule.h"

#include "core/async/guarded_spawn.h"
#include "core/theme/css_color.h"
#include "core/theme/monochrome_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/supplies/utils/despesa_rows.h"
#include "presentation/features/supplies/utils/supplies_helpers.h"
#include "presentation/features/supplies/view/nova_despesa_wizard_dialog.h"
#include "presentation/features/supplies/view/supplies_compact_card.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/load_state_view.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace despesas_tab_view_detail {

// A range of 0 to 0 puts the bar in Qt's busy mode, with no progress to report. The side sets both
// measures: 22 gives a bar of 88 by 4, where the minimum height applies, and 36 gives 144 by 7.
QProgressBar* spinner(int side, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedSize(side * 4, qMax(4, side / 5));
    bar->setAccessibleName(QStringLiteral("Carregando"));
    return bar;
}

// A wrapping row of buttons: as many per line as the width allows.
class FlowRow : public QWidget {
  public:
    explicit FlowRow(QWidget* parent = nullptr) : QWidget(parent) {}
    // The row becomes the parent and so the owner of the widget, which is why the buttons in
    // buildLayout can be created without one.
    void add(QWidget* w) {
        w->setParent(this);
        m_items.append(w);
        relayout();
    }
    // The height depends on the width, so the hint is worked out for the current width, or for 400
    // while there is none yet.
    QSize sizeHint() const override { return QSize(400, heightFor(width() > 0 ? width() : 400)); }
    QSize minimumSizeHint() const override { return QSize(100, heightFor(width() > 0 ? width() : 400)); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return heightFor(w); }

  protected:
    void resizeEvent(QResizeEvent*) override { relayout(); }

  private:
    // One pass serves both for measuring and for placing, so the height reported to the layout
    // follows the same wrapping as the buttons. With a width of 200 and three buttons of 90 by 32,
    // two fit (98 + 90 = 188) and the third starts at y = 40, for a height of 72.
    int heightFor(int width, bool place = false) const {
        int x = 0, y = 0, line = 0;
        for (QWidget* w : m_items) {
            const QSize hint = w->sizeHint();
            // A button at the start of a line is never wrapped: one wider than the row would
            // otherwise leave an empty line above itself.
            if (x > 0 && x + hint.width() > width) {
                x = 0;
                y += line + 8;
                line = 0;
            }
            if (place) w->setGeometry(x, y, hint.width(), hint.height());
            x += hint.width() + 8;
            line = qMax(line, hint.height());
        }
        return y + line;
    }
    // Places the buttons for the present width, then tells the parent layout that the height
    // needed may have changed.
    void relayout() {
        heightFor(width(), true);
        updateGeometry();
    }
    QList<QWidget*> m_items;
};

}  // namespace despesas_tab_view_detail

// The controller is kept by reference, and its address is handed on to the tab's own controller
// and the wizard, so it has to outlive the tab.
DespesasTab::DespesasTab(SuppliesController& supplies, Services services, QWidget* parent)
    : QWidget(parent), m_supplies(supplies), m_services(std::move(services)) {
    setObjectName(QStringLiteral("despesasTab"));
    DespesasTabController::Services cs;
    cs.supplies = &m_supplies;
    // The callbacks below are held by the controller and may run late, so they reach the tab
    // through a pointer that turns null when the tab is destroyed.
    QPointer<DespesasTab> self(this);
    // Not a coroutine itself: it reads its captures at once and returns the task of pickDate.
    // Written with co_return, its body would depend on the lambda's captures staying alive until
    // it ended.
    cs.pickDate = [self](QDate initial, QDate first, QDate last) -> QCoro::Task<std::optional<QDate>> {
        QWidget* context = self.data();
        return pickDate(context, initial, first, last);
    };
    // An openWizard given by the owner of the tab is used as it is; the dialog below is only the
    // default.
    cs.openWizard = m_services.openWizard;
    if (!cs.openWizard) {
        // Copied into locals so that the lambda captures the values it needs and not the tab,
        // whose members could be gone when it is called.
        SuppliesController* supplies = &m_supplies;
        std::function<std::optional<UserAccount>()> currentUser = m_services.currentUser;
        cs.openWizard = [self, supplies, currentUser](
                            QList<JsonObject> categorias,
                            QList<JsonObject> itens) -> QCoro::Task<std::optional<bool>> {
            NovaDespesaWizardController::Services ws;
            ws.supplies = supplies;
            ws.currentUser = currentUser;
            return NovaDespesaWizardDialog::show(self.data(), std::move(ws), std::move(categorias),
                                                 std::move(itens));
        };
    }
    cs.currentUser = m_services.currentUser;
    // The controller has to exist before buildLayout, because that ends in restyle and render,
    // which read its state. The tab is its parent and destroys it.
    m_controller = new DespesasTabController(std::move(cs), this);
    connect(m_controller, &DespesasTabController::stateChanged, this, &DespesasTab::render);
    connect(m_controller, &DespesasTabController::mensagem, this,
            [this](const QString& text) { SnackBar::show(this, text); });
    buildLayout();
    render();
    // Started last, when the widgets and both connections are in place, so that what the first
    // read reports can be shown.
    spawn(this, m_controller->load());
}

void DespesasTab::buildLayout() {
    namespace d = despesas_tab_view_detail;
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(16, 16, 16, 8);
    m_column->setSpacing(12);

    m_title = new QLabel(QStringLiteral("Despesas Operacionais"), this);
    m_title->setObjectName(QStringLiteral("despesasTitle"));
    m_novaDespesa = new QPushButton(QStringLiteral("Nova Despesa"), this);
    m_novaDespesa->setObjectName(QStringLiteral("despesasNovaButton"));
    m_novaDespesa->setProperty("vkButton", QStringLiteral("filled"));
    m_novaDespesa->setCursor(Qt::PointingHandCursor);
    setButtonTextIcon(m_novaDespesa, AppIcon::add, 18);
    connect(m_novaDespesa, &QPushButton::clicked, this, &DespesasTab::pressNovaDespesa);

    // The total card.
    m_totalCard = new QFrame(this);
    // The style sheet set in restyle selects the card by this name, so a rename here without one
    // there leaves the card without its background and border.
    m_totalCard->setObjectName(QStringLiteral("despesasTotalCard"));
    auto* card = new QHBoxLayout(m_totalCard);
    card->setContentsMargins(16, 14, 16, 14);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    m_totalTitle = new QLabel(QStringLiteral("Total no período"), m_totalCard);
    m_periodo = new QLabel(m_totalCard);
    m_periodo->setObjectName(QStringLiteral("despesasPeriodo"));
    m_count = new QLabel(m_totalCard);
    m_count->setObjectName(QStringLiteral("despesasCount"));
    left->addWidget(m_totalTitle);
    left->addWidget(m_periodo);
    left->addWidget(m_count);
    // The stretch gives the spare width to the texts and keeps the total at the right edge.
    card->addLayout(left, 1);
    m_total = new QLabel(m_totalCard);
    m_total->setObjectName(QStringLiteral("despesasTotal"));
    m_total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_totalSpinner = d::spinner(22, m_totalCard);
    // Spinner and total are neighbours in the same row; render shows one of them at a time, by the
    // loading flag.
    card->addWidget(m_totalSpinner, 0, Qt::AlignRight | Qt::AlignVCenter);
    card->addWidget(m_total, 0, Qt::AlignRight | Qt::AlignVCenter);

    // Period controls: the compact menu button and the wide row, one shown at a time.
    m_periodMenu = new QToolButton(this);
    m_periodMenu->setObjectName(QStringLiteral("despesasPeriodoMenu"));
    m_periodMenu->setToolTip(QStringLiteral("Filtros de período"));
    m_periodMenu->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_periodMenu->setPopupMode(QToolButton::InstantPopup);
    m_periodMenu->setIconSize(QSize(18, 18));
    auto* menu = new QMenu(m_periodMenu);
    menu->setObjectName(QStringLiteral("despesasPeriodoEntries"));
    m_periodMenu->setMenu(menu);
    // The entries are made anew each time the menu opens, because they carry the current dates and
    // icons in the current text colour.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        const ResolvedTheme theme = themeOf(this);
        const QColor ic = theme.colors.onSurface;
        // Clearing deletes the actions the menu owns; without it each opening would add the
        // entries once more.
        menu->clear();
        const auto add = [&](const QString& icon, const QString& text, const QString& value) {
            QAction* action = menu->addAction(appIconNamed(icon, ic, 18), text);
            // The action carries the word that runPeriodAction understands. The visible text could
            // not serve, as it contains the dates.
            action->setData(value);
        };
        const auto& s = m_controller->state();
        add(QStringLiteral("today"), QStringLiteral("Hoje"), QStringLiteral("hoje"));
        add(QStringLiteral("view_week"), QStringLiteral("Semana"), QStringLiteral("semana"));
        add(QStringLiteral("calendar_month"), QStringLiteral("Mês"), QStringLiteral("mes"));
        menu->addSeparator();
        add(QStringLiteral("date_range"),
            QStringLiteral("Início: ") + DespesasTabController::formatDateOnly(s.dataInicio),
            QStringLiteral("inicio"));
        add(QStringLiteral("event"),
            QStringLiteral("Fim: ") + DespesasTabController::formatDateOnly(s.dataFim),
            QStringLiteral("fim"));
        menu->addSeparator();
        add(QStringLiteral("refresh"), QStringLiteral("Atualizar"), QStringLiteral("atualizar"));
    });
    connect(menu, &QMenu::triggered, this,
            [this](QAction* action) { runPeriodAction(action->data().toString()); });

    auto* flow = new d::FlowRow(this);
    m_filters = flow;
    // Makes one preset button. The value is both the end of its object name
    // ("despesasPreset_hoje") and the word sent to runPeriodAction, so the two stay in step.
    const auto preset = [this, flow](const QString& text, const QString& value) {
        auto* button = new QPushButton(text);
        button->setProperty("vkButton", QStringLiteral("tonal"));
        button->setObjectName(QStringLiteral("despesasPreset_") + value);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, value] { runPeriodAction(value); });
        flow->add(button);
        m_presetButtons.append(button);
    };
    preset(QStringLiteral("Hoje"), QStringLiteral("hoje"));
    preset(QStringLiteral("Semana"), QStringLiteral("semana"));
    preset(QStringLiteral("Mês"), QStringLiteral("mes"));
    // Created without text or icon: restyle sets the icon for the look and render the date. The
    // same goes for the end date button.
    m_inicio = new QPushButton;
    m_inicio->setObjectName(QStringLiteral("despesasInicio"));
    m_inicio->setProperty("vkButton", QStringLiteral("outlined"));
    m_inicio->setIconSize(QSize(18, 18));
    connect(m_inicio, &QPushButton::clicked, this, [this] { runPeriodAction(QStringLiteral("inicio")); });
    flow->add(m_inicio);
    m_fim = new QPushButton;
    m_fim->setObjectName(QStringLiteral("despesasFim"));
    m_fim->setProperty("vkButton", QStringLiteral("outlined"));
    m_fim->setIconSize(QSize(18, 18));
    connect(m_fim, &QPushButton::clicked, this, [this] { runPeriodAction(QStringLiteral("fim")); });
    flow->add(m_fim);
    m_refresh = new QToolButton;
    m_refresh->setObjectName(QStringLiteral("despesasAtualizar"));
    m_refresh->setToolTip(QStringLiteral("Atualizar"));
    m_refresh->setAccessibleName(QStringLiteral("Atualizar"));
    m_refresh->setAutoRaise(true);
    m_refresh->setIconSize(QSize(22, 22));
    connect(m_refresh, &QToolButton::clicked, this, [this] { runPeriodAction(QStringLiteral("atualizar")); });
    flow->add(m_refresh);

    // The list area.
    m_listArea = new QWidget(this);
    // List, empty message and spinner share the one cell of this grid, and render decides which of
    // them is seen.
    auto* area = new QGridLayout(m_listArea);
    area->setContentsMargins(0, 0, 0, 0);
    m_scroll = new PageScrollArea(m_listArea);
    m_scroll->setObjectName(QStringLiteral("despesasList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* rowsHost = new QWidget;
    rowsHost->setAutoFillBackground(false);
    auto* rows = new QVBoxLayout(rowsHost);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(8);
    // The stretch keeps a short list at the top. It has to remain the last entry, since renderList
    // inserts the cards just before it.
    rows->addStretch(1);
    m_scroll->setWidget(rowsHost);
    area->addWidget(m_scroll, 0, 0);
    m_empty = new QLabel(QStringLiteral("Nenhuma despesa no período"), m_listArea);
    m_empty->setObjectName(QStringLiteral("despesasVazio"));
    m_empty->setAlignment(Qt::AlignCenter);
    area->addWidget(m_empty, 0, 0);
    m_listSpinner = d::spinner(36, m_listArea);
    area->addWidget(m_listSpinner, 0, 0, Qt::AlignCenter);

    m_header = new QWidget(this);
    // Needs the title and the new expense button, which are therefore created at the top of this
    // method and only find their place here.
    buildHeader();
    m_column->addWidget(m_header);
    m_column->addWidget(m_totalCard);
    // Both forms of the period controls stay in the column; the one that render hides takes no
    // room there.
    m_column->addWidget(m_periodMenu, 0, Qt::AlignLeft);
    m_column->addWidget(m_filters);
    // A failed read shows the program's failed face; a failed reload keeps the expenses shown
    // under the sentence. The list keeps its own spinner and "Nenhuma despesa no período".
    m_load = new LoadStateView(m_listArea, this);
    m_load->setObjectName(QStringLiteral("despesasLoad"));
    // When the tab scrolls as one (a short window), the list under the total and the period
    // still shows a few expenses and scrolls on its own.
    m_load->setMinimumHeight(kListLeastHeight);
    // A retry takes the same way as the refresh button, so it meets the same check against a read
    // already running.
    connect(m_load, &LoadStateView::retryRequested, this,
            [this] { runPeriodAction(QStringLiteral("atualizar")); });
    // Only the list has a stretch, so it alone grows and shrinks with the height of the tab.
    m_column->addWidget(m_load, 1);
    // Must be set before restyle, whose call to render returns at once while the flag is false.
    m_layoutBuilt = true;
    restyle();
}

void DespesasTab::buildHeader() {
    // A widget takes one layout only, so the old one has to go before the new one is made.
    // Deleting a layout does not delete the widgets in it: the title and the button are used
    // again. On the first call there is none, and deleting null does nothing.
    delete m_header->layout();
    QBoxLayout* layout = nullptr;
    if (m_compact) {
        auto* column = new QVBoxLayout(m_header);
        column->setSpacing(8);
        column->addWidget(m_title);
        column->addWidget(m_novaDespesa, 0, Qt::AlignRight);
        layout = column;
    } else {
        auto* row = new QHBoxLayout(m_header);
        row->addWidget(m_title, 1);
        row->addWidget(m_novaDespesa);
        layout = row;
    }
    layout->setContentsMargins(0, 0, 0, 0);
}

// Measures the window and not the tab, so a tab of 500 in a window of 900 keeps the wide form. At
// a window width of 599 it turns compact.
void DespesasTab::updateCompact() {
    const bool compact = suppliesTabsCompact(window()->width());
    // Resizing calls this constantly, so the header is rebuilt only when the form changes or there
    // is no header layout yet.
    if (compact == m_compact && m_layoutBuilt && m_header->layout()) return;
    m_compact = compact;
    buildHeader();
    // Needed after the header because the switch between menu button and button row is made in
    // render.
    render();
}

void DespesasTab::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateCompact();
}

// The width is checked again on showing, since the window around the tab may not be the one it had
// at its last resize.
void DespesasTab::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    updateCompact();
}

void DespesasTab::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        // The flag keeps out events that arrive before the widgets exist. The style sheets in
        // restyle go on child widgets; one set on the tab itself would raise StyleChange here
        // again.
        if (m_layoutBuilt) restyle();
    }
}

// Sets again all that depends on the look, then renders. Colours and icons are taken as values at
// this moment, so they do not follow a theme change by themselves.
void DespesasTab::restyle() {
    namespace d = despesas_tab_view_detail;
    const ResolvedTheme theme = themeOf(this);
    const bool mono = MonochromeVisual::isMonochromeVisual(theme);
    styleFinanceLabel(m_title, financePaletteOf(this).text, 18, QFont::Bold);
    QColor cardBackground = theme.colors.surfaceContainerHighest;
    cardBackground.setAlphaF(mono ? 1.0 : 0.35);
    // The rule is tied to the object name, so the labels inside the card do not get the border and
    // background too.
    m_totalCard->setStyleSheet(
        QStringLiteral("#despesasTotalCard { background: %1; border: 0.8px solid %2; border-radius: 12px; }")
            .arg(cssRgba(cardBackground), cssRgba(suppliesCardBorder(theme))));
    styleFinanceLabel(m_totalTitle, suppliesCardPrimaryText(theme), 16, QFont::Bold);
    styleFinanceLabel(m_periodo, suppliesCardSecondaryText(theme), 12, QFont::Normal);
    styleFinanceLabel(m_count, suppliesCardSecondaryText(theme), 12, QFont::Normal);
    styleFinanceLabel(m_total, suppliesValueAccent(theme), 22, QFont::ExtraBold);
    styleFinanceLabel(m_empty, financePaletteOf(this).textSecondary, 14, QFont::Normal);
    m_inicio->setIcon(appIcon(AppIcon::dateRange, theme.components.outlinedButton.foreground, 18));
    m_fim->setIcon(appIcon(AppIcon::event, theme.components.outlinedButton.foreground, 18));
    m_refresh->setIcon(appIcon(AppIcon::refresh, financePaletteOf(this).text, 22));
    m_periodMenu->setIcon(appIcon(AppIcon::tune, financePaletteOf(this).text, 18));
    const std::optional<ButtonColors> monoTonal = MonochromeFilledButtons::tonalStyleIfMono(theme);
    // Without a tonal style for the look the sheet is emptied, so that one set earlier for the
    // black-and-white look does not stay on the button.
    for (QPushButton* button : m_presetButtons) {
        if (monoTonal)
            button->setStyleSheet(
                QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                               "border-radius: 18px; padding: 8px 16px; }"
                               "QPushButton:disabled { background: %3; color: %4; }")
                    .arg(cssRgba(monoTonal->background), cssRgba(monoTonal->foreground),
                         cssRgba(monoTonal->disabledBackground), cssRgba(monoTonal->disabledForeground)) +
                focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window),
                              monoTonal->background, QStringLiteral("6px 14px"), 18));
        else
            button->setStyleSheet(QString());
    }
    m_periodMenu->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; padding: 6px 10px; border: 1px solid %2; "
                       "border-radius: 18px; background: transparent; }")
            .arg(cssRgba(financePaletteOf(this).text), cssRgba(financePaletteOf(this).border)) +
        focusRingRule(QStringLiteral("QToolButton"), palette().color(QPalette::Window), QColor(),
                      QStringLiteral("5px 9px"), 18));
    // The cards took their colours when they were made. Emptying the copies makes the comparison
    // at the end of render differ, which builds the cards again even though the data is the same.
    m_renderedDespesas.clear();
    m_renderedCategorias.clear();
    render();
}

// Brings the widgets in line with the controller's state. It can be called at any time and as
// often as wished, as it reads the state afresh and changes none of it.
void DespesasTab::render() {
    if (!m_layoutBuilt) return;
    const DespesasTabState& s = m_controller->state();
    const bool busy = s.loading;
    m_novaDespesa->setEnabled(!busy && !s.abrindoNovaDespesa);
    // Asked again at each render and not once at the start, so a change in what the user may do
    // shows with the next state.
    m_novaDespesa->setVisible(m_controller->canManage());
    const QString periodo = m_controller->periodoLabel();
    m_periodo->setText(periodo);
    // While a period is being read, the count and the total still belong to the previous state, so
    // both are hidden and the spinner stands in for them.
    m_count->setVisible(!busy);
    m_count->setText(QString::number(s.despesas.size()) + QStringLiteral(" despesa(s)"));
    m_total->setVisible(!busy);
    m_total->setText(formatSuppliesMoeda(m_controller->totalDespesasPeriodo()));
    m_totalSpinner->setVisible(busy);

    m_periodMenu->setVisible(m_compact);
    m_filters->setVisible(!m_compact);
    m_periodMenu->setText(QStringLiteral("Período · ") + periodo);
    m_periodMenu->setEnabled(!busy);
    for (QPushButton* button : m_presetButtons) button->setEnabled(!busy);
    m_inicio->setText(QStringLiteral("Início: ") + DespesasTabController::formatDateOnly(s.dataInicio));
    m_fim->setText(QStringLiteral("Fim: ") + DespesasTabController::formatDateOnly(s.dataFim));
    m_inicio->setEnabled(!busy);
    m_fim->setEnabled(!busy);
    m_refresh->setEnabled(!busy);
    if (m_filters) m_filters->updateGeometry();

    m_load->setState(LoadState::from(false, s.erro, false, !s.despesas.isEmpty()));
    // A period whose expenses could not be read has no total: the card would read as R$ 0,00.
    m_totalCard->setVisible(s.erro.isEmpty());
    // The large spinner appears only when there is nothing to show; on a reload the old cards stay
    // and the total card's spinner tells of the work. With no expenses, a finished read shows the
    // empty message, and a failed one shows neither.
    m_listSpinner->setVisible(busy && s.despesas.isEmpty());
    m_empty->setVisible(!busy && s.despesas.isEmpty() && s.erro.isEmpty());
    m_scroll->setVisible(!s.despesas.isEmpty());
    // Rendering also happens for changes such as the loading flag alone. Comparing with the last
    // lists shown spares rebuilding the cards then.
    if (s.despesas != m_renderedDespesas || s.categorias != m_renderedCategorias) renderList();
}

void DespesasTab::renderList() {
    const DespesasTabState& s = m_controller->state();
    // The copies are taken here, together with the rebuild, so they describe the cards now on
    // screen and the next render can compare against them.
    m_renderedDespesas = s.despesas;
    m_renderedCategorias = s.categorias;
    // The cast relies on the vertical layout that buildLayout gives to the widget inside the
    // scroll area.
    auto* rows = static_cast<QVBoxLayout*>(m_scroll->widget()->layout());
    // Deleting a card also takes it out of the layout, which leaves only the stretch. The guarded
    // pointers skip a card that has already been destroyed.
    for (const QPointer<SuppliesCompactCard>& row : m_rows)
        if (row) delete row.data();
    m_rows.clear();
    const ResolvedTheme theme = themeOf(this);
    const QList<DespesaRow> built = buildDespesaRows(s.despesas, s.categorias);
    int index = 0;
    for (const DespesaRow& row : built) {
        QWidget* leading = SuppliesCompactCard::avatar(row.icone, suppliesCardPrimaryText(theme),
                                                       suppliesAvatarBackground(theme));
        // The position is used later as an index into the state's expenses, so the rows must come
        // in the order of s.despesas, one for each expense. It is a separate constant because each
        // card has to capture its own number.
        const int at = index++;
        auto* card = new SuppliesCompactCard(
            row.titulo, row.valor, [this, at] { openDetails(at); }, row.subtitulo, leading,
            m_scroll->widget());
        // Inserted before the stretch: with only the stretch present the count is 1 and the first
        // card goes to 0, the second to 1, which keeps the order of the rows.
        rows->insertWidget(rows->count() - 1, card);
        m_rows.append(card);
    }
}

// Gives only the cards that still exist, in the order shown. The pointers become invalid with the
// next renderList, so callers should not keep them.
QList<SuppliesCompactCard*> DespesasTab::rows() const {
    QList<SuppliesCompactCard*> out;
    for (const QPointer<SuppliesCompactCard>& row : m_rows)
        if (row) out.append(row.data());
    return out;
}

void DespesasTab::openDetails(int index) {
    const DespesasTabState& s = m_controller->state();
    // The number comes from the time the card was made, so it is checked against the list as it is
    // now.
    if (index < 0 || index >= s.despesas.size()) return;
    // The row is built again from the current state, because renderList keeps the cards but not
    // the rows they were made from.
    const DespesaRow row = buildDespesaRow(s.despesas.at(index), s.categorias);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const QString& line : row.linhasDetalhes) {
        auto* label = new QLabel(line, content);
        label->setWordWrap(true);
        // Lets the user select the lines with the mouse to copy them.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        column->addWidget(label);
    }
    auto* total = new QLabel(row.total, content);
    total->setObjectName(QStringLiteral("despesaDetalhesTotal"));
    QFont bold = total->font();
    bold.setWeight(QFont::Bold);
    total->setFont(bold);
    column->addWidget(total);
    auto* divider = new QFrame(content);
    divider->setProperty("vkRole", QStringLiteral("divider"));
    divider->setFixedHeight(1);
    column->addWidget(divider);
    for (const DespesaItemLinha& item : row.itens) {
        auto* line = new QWidget(content);
        auto* h = new QHBoxLayout(line);
        h->setContentsMargins(0, 2, 0, 2);
        auto* name = new QLabel(item.descricao, line);
        name->setWordWrap(true);
        auto* values = new QLabel(item.valores, line);
        values->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        values->setWordWrap(true);
        // The description takes the spare width and wraps, while the values keep to the right.
        h->addWidget(name, 1);
        h->addWidget(values, 0);
        column->addWidget(line);
    }
    VarkenDialogOptions options;
    options.type = VarkenDialogType::info;
    options.title = row.tituloDetalhes;
    options.details = content;
    options.detailsMaxHeight = 420;
    options.actions = {VarkenDialogAction{QStringLiteral("Fechar"), QVariant(), true, false}};
    auto* dialog = new VarkenDialog(std::move(options), this);
    dialog->setObjectName(QStringLiteral("despesaDetalhesDialog"));
    // Only its button closes it.
    dialog->setBarrierDismissible(false);
    // The dialog is created with new and not kept by the tab, so it has to free itself on closing;
    // otherwise each one opened would remain until the tab is destroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// The one entry point for the menu, the preset and date buttons, the refresh button and the retry.
// A word it does not know does nothing, so a new entry needs its branch here as well as its
// button.
void DespesasTab::runPeriodAction(const QString& value) {
    // The disabled buttons are not enough: the retry of the load view comes here too, and render
    // does not disable that. The check keeps a second read from starting over a running one.
    if (m_controller->state().loading) return;
    if (value == QLatin1String("hoje"))
        spawn(this, m_controller->hoje());
    else if (value == QLatin1String("semana"))
        spawn(this, m_controller->semana());
    else if (value == QLatin1String("mes"))
        spawn(this, m_controller->mes());
    else if (value == QLatin1String("inicio"))
        spawn(this, m_controller->pickFilterDate(true));
    else if (value == QLatin1String("fim"))
        spawn(this, m_controller->pickFilterDate(false));
    else if (value == QLatin1String("atualizar"))
        spawn(this, m_controller->load());
}

void DespesasTab::pressNovaDespesa() {
    if (m_controller->state().loading) return;
    // The result is dropped on purpose: the tab takes what it shows from the controller's state
    // and its messages from the mensagem signal.
    spawn(this, m_controller->openCreateExpense(), [](DespesasTabController::NovaDespesaResultado) {});
}

}  // namespace vk
