/*
 * Lays out the cash desk and keeps it in step with its controller. build() makes a wide and a
 * narrow set of the same controls once, and render() fills both from one bundle of texts and shows
 * the set that suits the width. Clicks spawn controller coroutines, whose state changes come back
 * through stateChanged to render(). When the controller needs an answer it calls the prompt
 * methods here, which open the dialogs. The page of received payments is made on first use, and
 * the controller is started from the show event, not from the constructor.
 */
#include "presentation/features/caixa/view/caixa_screen.h"

#include "core/theme/contrast.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/varken_feedback.h"
#include "infrastructure/sales/ops/cash_ops.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/caixa/utils/caixa_screen_texts.h"
#include "presentation/features/caixa/view/caixa_payment_by_code.h"
#include "presentation/features/caixa/widgets/caixa_cards.h"
#include "presentation/features/caixa/widgets/caixa_dialogs.h"
#include "presentation/features/caixa/widgets/caixa_movement_dialogs.h"
#include "presentation/features/caixa/widgets/caixa_movimentacoes_list.h"
#include "presentation/features/caixa/widgets/caixa_recebimentos_tab.h"
#include "presentation/features/caixa/widgets/caixa_session_history_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/app_qr_scanner_page.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/focus_in_view.h"
#include "presentation/widgets/load_state_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace vk {

namespace caixa_screen_detail {

// The property is what the chip rule in applyStyle() matches; without it the label would be drawn
// as plain text.
QLabel* chip(const QString& objectName, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setProperty("caixaChip", true);
    return label;
}

// The period buttons come in both kinds. One that shrinks its text takes it through setLabel(), so
// render() goes through this helper and need not know which kind it holds.
void setButtonText(QPushButton* button, const QString& text) {
    if (auto* fit = qobject_cast<ShrinkToFitButton*>(button))
        fit->setLabel(text);
    else
        button->setText(text);
}

// The tabs' pages, asking the height of the page shown only: QStackedWidget asks the largest
// page's, which would make the Caixa tab (an empty page under the band) scroll for the list of
// another tab.
class ShownPageStack final : public QStackedWidget {
  public:
    using QStackedWidget::QStackedWidget;
    // The width still comes from the base class, so changing tabs does not change it. The height
    // is that of the current page's minimum, but not below the stack's own minimum height, which
    // render() sets to 0 or kPageFloor.
    QSize sizeHint() const override {
        const QWidget* page = currentWidget();
        const int height = page ? page->minimumSizeHint().expandedTo(page->minimumSize()).height() : 0;
        return {QStackedWidget::sizeHint().width(), std::max(height, minimumHeight())};
    }
};

}  // namespace caixa_screen_detail

CaixaScreen::CaixaScreen(SalesCashOps& dataSource, CaixaRouteParams params,
                         CaixaScreenController::Services services, QWidget* parent)
    : QWidget(parent), m_dataSource(&dataSource), m_paymentByCode(services.paymentByCode) {
    setObjectName(QStringLiteral("caixaScreen"));
    // A service given by the caller wins. The fallback needs the payment container, so without one
    // confirmPaymentByCode stays empty. The container is captured by value because services itself
    // is moved into the controller below.
    if (!services.confirmPaymentByCode) {
        if (const auto shared = services.paymentByCode) {
            services.confirmPaymentByCode = [this, shared](QString code, std::optional<int> tenant) {
                CaixaPaymentByCodeOptions options;
                options.container = shared;
                options.expectedPixTenant = tenant;
                return openCaixaPaymentByCode(this, std::move(code), std::move(options));
            };
        }
    }
    // The code reader page stands in for the camera: a USB reader or the keyboard.
    if (!services.scanCode) services.scanCode = [this] { return AppQrScannerPage::scan(this); };
    // The controller takes this screen as the one that asks its questions. It is made before
    // build(), so m_controller is set by the time a signal connected there can fire. services is
    // moved away here, which is why m_paymentByCode took its copy in the initialiser list.
    m_controller = new CaixaScreenController(dataSource, *this, std::move(params), std::move(services), this);
    build();
    connect(m_controller, &CaixaScreenController::stateChanged, this, &CaixaScreen::render);
    connect(m_controller, &CaixaScreenController::receivablesReloadRequested, this, [this] {
        // Before the tab has been opened there is no list to read again, so the request is
        // dropped.
        if (m_recebimentos) m_recebimentos->reload();
    });
    connect(m_controller, &CaixaScreenController::sessionHistoryRequested, this,
            &CaixaScreen::openSessionHistory);
    // The route can open straight on this tab. render() moves the tab bar with its signals
    // blocked, so the handler that makes the page on a click would not run; the page is made here
    // instead.
    if (m_controller->state().tabIndex == CaixaScreenState::kRecebimentosTab) ensureRecebimentosTab();
    render();
}

CaixaScreen::~CaixaScreen() = default;

// ---- Prompts ---------------------------------------------------------------------------------

QCoro::Task<std::optional<QString>> CaixaScreen::askInitialBalance() {
    // This and the prompts below hand on the dialog's own task instead of awaiting it, so they
    // need no coroutine of their own; the controller awaits the answer.
    return showCaixaOpeningDialog(this);
}

QCoro::Task<bool> CaixaScreen::confirmCloseSession() {
    return showCaixaClosingDialog(this);
}

QCoro::Task<std::optional<ManualMovementDraft>> CaixaScreen::askManualMovement(
    bool isEntry, QList<ManualMovementMethod> methods, QString selected, bool sessionOpen) {
    return showCaixaManualMovementDialog(this, isEntry, std::move(methods), std::move(selected), sessionOpen);
}

QCoro::Task<bool> CaixaScreen::confirmFinancialMovement(QString kindLabel, double amount) {
    return showCaixaFinancialMovementConfirmationDialog(this, std::move(kindLabel), amount);
}

QCoro::Task<std::optional<QDate>> CaixaScreen::pickDate(QDate initial, QDate first, QDate last) {
    // The qualifier is needed: inside the class a plain pickDate would find this method, whose
    // parameters differ, and hide the free function.
    return vk::pickDate(this, initial, first, last);
}

QCoro::Task<std::optional<QString>> CaixaScreen::askEstornoReason(QString label, double value) {
    return showCaixaEstornoDialog(this, std::move(label), value);
}

QCoro::Task<std::optional<QString>> CaixaScreen::askMovementObservacao(QString current) {
    return showCaixaObservacaoDialog(this, std::move(current));
}

void CaixaScreen::openSessionHistory(QDate start, QDate end) {
    // Nobody waits for this dialog: open() returns at once, and the dialog deletes itself when it
    // is closed.
    auto* dialog = new CaixaSessionHistoryDialog(*m_dataSource, start, end, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void CaixaScreen::showInfo(const QString& message) {
    VarkenFeedback::showInfoSnack(this, message);
}

void CaixaScreen::showSuccess(const QString& message) {
    VarkenFeedback::showSuccessSnack(this, message);
}

// ---- Building --------------------------------------------------------------------------------

void CaixaScreen::build() {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    // The bar keeps its row while hidden, so the page does not jump at every load.
    m_progressHost = new QWidget(this);
    m_progressHost->setFixedHeight(4);
    auto* progressLayout = new QVBoxLayout(m_progressHost);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    m_progress = new QProgressBar(m_progressHost);
    m_progress->setObjectName(QStringLiteral("caixaProgress"));
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedHeight(4);
    progressLayout->addWidget(m_progress);
    root->addWidget(m_progressHost);

    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("caixaTabs"));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(true);
    m_tabs->addTab(QStringLiteral("Caixa"));
    m_tabs->addTab(QStringLiteral("Movimentações"));
    m_tabs->addTab(QStringLiteral("Recebimentos"));
    // Connected after the tabs were added. Adding the first tab makes it current and emits
    // currentChanged, which would otherwise reach the controller and overwrite the tab the route
    // had chosen.
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        // The page is filled before the index changes, so a render caused by setTabIndex() already
        // finds the tab and can hand it its inputs.
        if (index == CaixaScreenState::kRecebimentosTab) ensureRecebimentosTab();
        m_controller->setTabIndex(index);
    });
    root->addWidget(m_tabs);

    auto* content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(12, 10, 12, 10);
    contentLayout->setSpacing(10);
    m_wideBand = buildWideBand();
    contentLayout->addWidget(m_wideBand);
    m_wideToolbar = buildWideToolbar();
    contentLayout->addWidget(m_wideToolbar);

    // The pages are added in the order of the tabs, because render() uses one tabIndex for both
    // the bar and the stack. A tab added to one of them needs its page at the same place in the
    // other.
    m_pages = new caixa_screen_detail::ShownPageStack(content);
    m_caixaPage = new QStackedWidget(m_pages);
    m_caixaPage->addWidget(new QWidget(m_caixaPage));  // wide: the band and the toolbar say it all
    m_caixaPage->addWidget(buildNarrowCaixaPage());
    m_pages->addWidget(m_caixaPage);
    m_pages->addWidget(buildMovimentacoesPage());
    // Stays an empty host until ensureRecebimentosTab() puts the tab into it, so the stack's
    // numbering holds from the start.
    m_recebimentosHost = new QWidget(m_pages);
    auto* recebimentosLayout = new QVBoxLayout(m_recebimentosHost);
    recebimentosLayout->setContentsMargins(0, 0, 0, 0);
    m_pages->addWidget(m_recebimentosHost);
    contentLayout->addWidget(m_pages, 1);
    // On a small screen at a large scale the band's wrapped lines and the toolbar's rows need
    // more height than the shell's page has: the page scrolls rather than lay one over the other.
    auto* scroll = new PageScrollArea(Qt::Vertical, this);
    scroll->setObjectName(QStringLiteral("caixaPageScroll"));
    scroll->setWidget(content);
    // The desk always shows its page; a failed read of the period's figures is said above it.
    m_figures = new LoadStateView(scroll, this);
    m_figures->setObjectName(QStringLiteral("caixaFigures"));
    connect(m_figures, &LoadStateView::retryRequested, this,
            [this] { spawn(this, m_controller->reloadAll()); });
    // The notice stands under the tabs, above the page built before it.
    m_figures->placeNoticeAfter(m_tabs);
    keepFocusInView(this);
    root->addWidget(m_figures, 1);
    applyStyle();
}

// Makes one status card and leaves its labels in the struct that renderStatus() writes to later.
// The cash and period lines are added on the narrow card alone, as the wide layout has a summary
// card for those figures; renderStatus() therefore tests these two pointers before using them. The
// prefix keeps object names apart, for example wideStatusTitle and narrowStatusTitle.
CaixaInfoCard* CaixaScreen::buildStatusCard(StatusLabels& labels, bool narrow) {
    const QString prefix = narrow ? QStringLiteral("narrow") : QStringLiteral("wide");
    auto* card = new CaixaInfoCard;
    card->setObjectName(prefix + QStringLiteral("StatusCard"));
    labels.title = card->addTitle(prefix + QStringLiteral("StatusTitle"));
    labels.config = card->addLine(prefix + QStringLiteral("StatusConfig"));
    labels.operatorName = card->addLine(prefix + QStringLiteral("StatusOperator"));
    labels.openedAt = card->addLine(prefix + QStringLiteral("StatusOpenedAt"));
    labels.saldoInicial = card->addLine(prefix + QStringLiteral("StatusSaldoInicial"));
    labels.saldoDisponivel = card->addLine(prefix + QStringLiteral("StatusSaldoDisponivel"));
    QFont bold = labels.saldoDisponivel->font();
    bold.setBold(true);
    labels.saldoDisponivel->setFont(bold);
    if (narrow) {
        labels.cashLine = card->addLine(prefix + QStringLiteral("StatusCashLine"));
        labels.periodLine = card->addLine(prefix + QStringLiteral("StatusPeriodLine"));
    }
    labels.abrirCaixa = new QPushButton(QStringLiteral("Abrir Caixa"), card);
    labels.abrirCaixa->setObjectName(prefix + QStringLiteral("AbrirCaixa"));
    labels.abrirCaixa->setProperty("caixaPrimary", true);
    // White in both themes, because the button keeps its blue background and white text whatever
    // the palette is.
    labels.abrirCaixa->setIcon(caixaLockIcon(Qt::white, 16, true));
    connect(labels.abrirCaixa, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->openCashSession()); });
    auto* row = new QHBoxLayout;
    row->addWidget(labels.abrirCaixa);
    row->addStretch(1);
    card->body()->addLayout(row);
    card->body()->addStretch(1);
    return card;
}

QWidget* CaixaScreen::buildWideBand() {
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("caixaWideBand"));
    // 210 high, and taller when the window is narrow enough (a large scale on a small screen)
    // for the cards' lines to wrap: a fixed band would let them run under the toolbar.
    band->setMinimumHeight(kBandHeight);
    band->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    auto* layout = new QHBoxLayout(band);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* left = new QWidget(band);
    auto* leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(10);
    leftLayout->addWidget(buildStatusCard(m_wideStatus, false), 1);
    auto* summary = new CaixaInfoCard(left);
    summary->setObjectName(QStringLiteral("caixaSummaryCard"));
    m_summaryTitle = summary->addTitle(QStringLiteral("caixaSummaryTitle"));
    m_summaryTitle->setText(QStringLiteral("Resumo financeiro"));
    m_summaryCashIn = summary->addLine(QStringLiteral("caixaSummaryCashIn"));
    m_summaryCashOut = summary->addLine(QStringLiteral("caixaSummaryCashOut"));
    m_summaryPeriodIn = summary->addLine(QStringLiteral("caixaSummaryPeriodIn"));
    m_summaryPeriodOut = summary->addLine(QStringLiteral("caixaSummaryPeriodOut"));
    summary->body()->addStretch(1);
    leftLayout->addWidget(summary, 1);
    // Stretch 4 against 6: the status and summary cards together get about two fifths of the band,
    // and the payment method cards share the rest.
    layout->addWidget(left, 4);

    auto* right = new QWidget(band);
    auto* rightLayout = new QHBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(10);
    // One card for each key, in the order of the keys. render() pairs the cards with texts.cards
    // by position, here and in the narrow list, so the three have to agree in length and order; a
    // key added to one of them alone would put texts on the wrong card or run past the end.
    for (const QString& key : caixa::paymentMethodCardKeys()) {
        auto* card = new CaixaPaymentMethodCard(key, right);
        // Ignoring the width hint makes the cards share the space evenly, so a long amount on one
        // of them does not squeeze its neighbours.
        card->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        m_wideCards.append(card);
        rightLayout->addWidget(card, 1);
    }
    layout->addWidget(right, 6);
    return band;
}

// Makes the five action buttons as children of parent but does not place them: the toolbar puts
// its set in a row, the narrow menu in a column. Both sets run the same controller calls, so a new
// action needs its button here, a place in both layouts and its enabled state in render().
// fullWidth fixes the height at 48, a comfortable size for a finger.
CaixaScreen::ActionButtons CaixaScreen::buildActions(QWidget* parent, const QString& prefix, bool fullWidth) {
    ActionButtons b;
    const QColor iconColor = palette().color(QPalette::ButtonText);
    const auto make = [&](std::optional<AppIcon> icon, const QString& label,
                          const QString& name) -> QPushButton* {
        auto* button = new QPushButton(label, parent);
        button->setObjectName(prefix + name);
        if (icon) button->setIcon(appIcon(*icon, iconColor, 16));
        if (fullWidth) button->setFixedHeight(48);
        return button;
    };
    b.scan = make(AppIcon::qrCodeScanner, QStringLiteral("Escanear QR Code"), QStringLiteral("Escanear"));
    b.entrada = make(AppIcon::addCircle, QStringLiteral("Registrar entrada"), QStringLiteral("Entrada"));
    b.saida = make(AppIcon::removeCircle, QStringLiteral("Registrar saída"), QStringLiteral("Saida"));
    // Made without an AppIcon because its lock is drawn by caixaLockIcon(), set on the next line.
    b.fechar = make(std::nullopt, QStringLiteral("Fechar caixa"), QStringLiteral("Fechar"));
    b.fechar->setIcon(caixaLockIcon(iconColor, 16, false));
    b.historico = make(AppIcon::history, QStringLiteral("Histórico de sessões"), QStringLiteral("Historico"));
    connect(b.scan, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->scanAndConfirmPayment()); });
    connect(b.entrada, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->registerManualMovement(true)); });
    connect(b.saida, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->registerManualMovement(false)); });
    connect(b.fechar, &QPushButton::clicked, this, [this] { spawn(this, m_controller->closeCashSession()); });
    // Goes round through the controller, which emits sessionHistoryRequested with the dates that
    // the dialog is to open on. It is a plain call, so nothing is spawned.
    connect(b.historico, &QPushButton::clicked, this, [this] { m_controller->openSessionHistory(); });
    return b;
}

// Makes the quick filters and the two date buttons for one of three places: the toolbar, the
// narrow page and the movements page. As with the actions, the caller places them, and the prefix
// keeps their names apart.
CaixaScreen::PeriodButtons CaixaScreen::buildPeriodButtons(QWidget* parent, const QString& prefix,
                                                           bool shortLabels, bool shrinkToFit) {
    PeriodButtons p;
    const auto make = [&](const QString& label, const QString& name) -> QPushButton* {
        QPushButton* button =
            shrinkToFit ? new ShrinkToFitButton(label, parent) : new QPushButton(label, parent);
        button->setObjectName(prefix + name);
        return button;
    };
    p.hoje = make(QStringLiteral("Hoje"), QStringLiteral("Hoje"));
    // Only the label differs between "Semana" and "7 dias", or "Mês" and "30 dias"; the filters
    // behind them cover the same 7 and 30 days in each place.
    p.semana =
        make(shortLabels ? QStringLiteral("Semana") : QStringLiteral("7 dias"), QStringLiteral("Semana"));
    p.mes = make(shortLabels ? QStringLiteral("Mês") : QStringLiteral("30 dias"), QStringLiteral("Mes"));
    // Starting texts only: render() replaces both with the state's dates through setButtonText().
    p.inicio = make(QStringLiteral("Início: "), QStringLiteral("Inicio"));
    p.fim = make(QStringLiteral("Fim: "), QStringLiteral("Fim"));
    connect(p.hoje, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->applyQuickDateFilter(1)); });
    connect(p.semana, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->applyQuickDateFilter(7)); });
    connect(p.mes, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->applyQuickDateFilter(30)); });
    // One controller method serves both ends of the period: true picks the start, false the end.
    connect(p.inicio, &QPushButton::clicked, this,
            [this] { spawn(this, m_controller->pickFilterDate(true)); });
    connect(p.fim, &QPushButton::clicked, this, [this] { spawn(this, m_controller->pickFilterDate(false)); });
    return p;
}

QWidget* CaixaScreen::buildWideToolbar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("caixaWideToolbar"));
    // Every button keeps its whole label: where the actions and the period filter do not fit on
    // one row (a 1024 px screen), the period filter goes to the row below.
    auto* layout = new FlowLayout(bar, 8);
    // The actions sit in a widget of their own for two reasons: the flow layout moves them as one
    // block when the row is too short, and render() can hide them while the period buttons beside
    // them stay.
    m_wideActionsGroup = new QWidget(bar);
    auto* actionsLayout = new QHBoxLayout(m_wideActionsGroup);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(8);
    m_wideActions = buildActions(m_wideActionsGroup, QStringLiteral("wide"), false);
    for (QPushButton* b : {m_wideActions.scan, m_wideActions.entrada, m_wideActions.saida,
                           m_wideActions.fechar, m_wideActions.historico})
        actionsLayout->addWidget(b);
    layout->addWidget(m_wideActionsGroup);
    auto* periodGroup = new QWidget(bar);
    auto* periodLayout = new QHBoxLayout(periodGroup);
    periodLayout->setContentsMargins(0, 0, 0, 0);
    periodLayout->setSpacing(8);
    m_widePeriod = buildPeriodButtons(periodGroup, QStringLiteral("widePeriod"), true, false);
    for (QPushButton* b :
         {m_widePeriod.hoje, m_widePeriod.semana, m_widePeriod.mes, m_widePeriod.inicio, m_widePeriod.fim})
        periodLayout->addWidget(b);
    layout->addWidget(periodGroup);
    return bar;
}

// Builds the single scrolling column for narrow screens: the status, the payment methods, the
// folding actions menu and the period filter. It holds the same controls as the wide band and
// toolbar, and render() keeps both up to date, so crossing the width limit only changes what is
// visible.
QWidget* CaixaScreen::buildNarrowCaixaPage() {
    auto* scroll = new PageScrollArea;
    scroll->setObjectName(QStringLiteral("caixaNarrowScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 4, 0);
    layout->setSpacing(12);
    layout->addWidget(buildStatusCard(m_narrowStatus, true));

    auto* cards = new QWidget(column);
    auto* flow = new FlowLayout(cards, 10);
    for (const QString& key : caixa::paymentMethodCardKeys()) {
        auto* card = new CaixaPaymentMethodCard(key, cards);
        card->setObjectName(QStringLiteral("narrowMethodCard_") + key);
        // A fixed width lets the flow layout decide how many fit on a row: two need 170 + 10 + 170
        // = 350 px, three need 530, so a 400 px column shows two.
        card->setFixedWidth(170);
        m_narrowCards.append(card);
        flow->addWidget(card);
    }
    layout->addWidget(cards);

    // The actions menu: its header opens and closes it.
    auto* menu = new CaixaInfoCard(column);
    menu->setObjectName(QStringLiteral("caixaMobileActions"));
    auto* header = new QPushButton(menu);
    header->setObjectName(QStringLiteral("caixaMobileActionsHeader"));
    header->setFlat(true);
    header->setCursor(Qt::PointingHandCursor);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(4, 4, 4, 4);
    headerLayout->setSpacing(0);
    auto* headerTitle = new QLabel(QStringLiteral("Ações do caixa"), header);
    QFont bold = headerTitle->font();
    bold.setBold(true);
    headerTitle->setFont(bold);
    m_mobileActionsSubtitle = new QLabel(header);
    m_mobileActionsSubtitle->setObjectName(QStringLiteral("caixaMobileActionsSubtitle"));
    for (QLabel* l : {headerTitle, m_mobileActionsSubtitle}) {
        // The two labels lie on top of the header button, which has no text of its own. Letting
        // the mouse through makes a click on the words press the button.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        headerLayout->addWidget(l);
    }
    // A push button works out its size from its own text and icon and not from a layout placed
    // inside it, so the room for the two lines has to be set here.
    header->setMinimumHeight(48);
    // Changes the state only. Folding the body and swapping the hint under the title happen in
    // render(), so the state and the menu cannot drift apart.
    connect(header, &QPushButton::clicked, this, [this] { m_controller->toggleMobileActions(); });
    menu->body()->addWidget(header);
    m_mobileActionsBody = new QWidget(menu);
    auto* bodyLayout = new QVBoxLayout(m_mobileActionsBody);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(8);
    m_narrowActions = buildActions(m_mobileActionsBody, QStringLiteral("narrow"), true);
    for (QPushButton* b : {m_narrowActions.scan, m_narrowActions.entrada, m_narrowActions.saida,
                           m_narrowActions.fechar, m_narrowActions.historico})
        bodyLayout->addWidget(b);
    m_mobileNote = new QLabel(
        QStringLiteral("Caixa físico fechado: entradas/saídas só em PIX, cartão ou transferência."),
        m_mobileActionsBody);
    m_mobileNote->setObjectName(QStringLiteral("caixaMobileNote"));
    m_mobileNote->setWordWrap(true);
    bodyLayout->addWidget(m_mobileNote);
    menu->body()->addWidget(m_mobileActionsBody);
    layout->addWidget(menu);

    auto* period = new CaixaInfoCard(column);
    period->setObjectName(QStringLiteral("caixaNarrowPeriodCard"));
    // This title does not change, so its label is not kept; the line below it is, because render()
    // writes the current period there.
    period->addTitle(QStringLiteral("caixaNarrowPeriodTitle"))->setText(QStringLiteral("Filtro por período"));
    m_narrowPeriodLabel = period->addLine(QStringLiteral("caixaNarrowPeriodLabel"));
    auto* periodButtons = new QWidget(period);
    auto* periodFlow = new QHBoxLayout(periodButtons);
    periodFlow->setContentsMargins(0, 0, 0, 0);
    periodFlow->setSpacing(8);
    m_narrowPeriod = buildPeriodButtons(periodButtons, QStringLiteral("narrowPeriod"), false);
    for (QPushButton* b : {m_narrowPeriod.hoje, m_narrowPeriod.semana, m_narrowPeriod.mes,
                           m_narrowPeriod.inicio, m_narrowPeriod.fim})
        periodFlow->addWidget(b, 1);
    period->body()->addWidget(periodButtons);
    layout->addWidget(period);
    layout->addStretch(1);
    scroll->setWidget(column);
    return scroll;
}

QWidget* CaixaScreen::buildMovimentacoesPage() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("caixaMovimentacoesPage"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Visible on a narrow screen only, since on a wide one the toolbar above the pages already
    // carries the same filters.
    m_movPeriodRow = new QWidget(page);
    auto* rowLayout = new QHBoxLayout(m_movPeriodRow);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(8);
    m_movPeriod = buildPeriodButtons(m_movPeriodRow, QStringLiteral("movPeriod"), true);
    for (QPushButton* b :
         {m_movPeriod.hoje, m_movPeriod.semana, m_movPeriod.mes, m_movPeriod.inicio, m_movPeriod.fim})
        rowLayout->addWidget(b, 1);
    layout->addWidget(m_movPeriodRow);
    auto* chips = new QHBoxLayout;
    chips->setSpacing(8);
    m_sessionChip = caixa_screen_detail::chip(QStringLiteral("caixaSessionChip"), page);
    m_filterChip = caixa_screen_detail::chip(QStringLiteral("caixaFilterChip"), page);
    chips->addWidget(m_sessionChip);
    chips->addWidget(m_filterChip);
    chips->addStretch(1);
    layout->addLayout(chips);
    m_movimentacoes = new CaixaMovimentacoesList(page);
    m_movimentacoes->setOnEstornar(
        [this](const CashMovement& row) { spawn(this, m_controller->estornarCashMovement(row)); });
    m_movimentacoes->setOnObservacao(
        [this](const CashMovement& row) { spawn(this, m_controller->editMovementObservacao(row)); });
    layout->addWidget(m_movimentacoes, 1);
    return page;
}

// Makes the tab once and returns at once on later calls, so the constructor and each click on the
// tab can call it freely. Until then render() passes the tab by.
void CaixaScreen::ensureRecebimentosTab() {
    if (m_recebimentos) return;
    // The cast gives null when the data source is of another kind, and the tab is then made with
    // that null pointer.
    m_recebimentos = new CaixaRecebimentosTab(dynamic_cast<SalesLocalDataSource*>(m_dataSource),
                                              m_paymentByCode, m_recebimentosHost);
    m_recebimentosHost->layout()->addWidget(m_recebimentos);
    // The desk's reload asks the tab for its list: the tab does not follow the counter twice.
    m_recebimentos->setFollowsAppRefresh(false);
    // The tab reads its own list again after its payment; the desk reloads the rest.
    m_recebimentos->setOnCaixaChanged([this] { spawn(this, m_controller->reloadAll(false)); });
    // The route can name a payment to open, and render() hands it over with the other inputs every
    // time. This tells the controller that the tab has dealt with it.
    m_recebimentos->setOnInitialOpenHandled([this] { m_controller->onInitialOpenHandled(); });
    // m_recebimentos is set by now, so this render gives the new tab its first inputs.
    render();
}

// Setting a style sheet restyles every widget below the screen, so it is done only when light
// turns to dark or back; other palette changes return early. m_styledDark holds the 0 or 1 applied
// last and has to start as neither for the first call to take effect.
void CaixaScreen::applyStyle() {
    const int dark = isDarkPalette(palette()) ? 1 : 0;
    if (dark == m_styledDark) return;
    m_styledDark = dark;
    const QString border = dark ? QStringLiteral("#4A4F55") : QStringLiteral("#D5D9DE");
    const QString card = dark ? QStringLiteral("#23272B") : QStringLiteral("#FFFFFF");
    // The rules select by the properties caixaCard, caixaChip and caixaPrimary, so a widget takes
    // part by carrying the property and not by its name. The focused padding of 4px 12px is 2 px
    // less on each side than the normal 6px 14px, which leaves that much for the ring without the
    // button changing size.
    setStyleSheet(
        QStringLiteral(
            "QFrame[caixaCard=\"true\"] { background: %1; border: 1px solid %2; border-radius: 12px; }"
            "QFrame[caixaCard=\"true\"] QLabel { background: transparent; border: none; }"
            "QLabel[caixaChip=\"true\"] { border: 1px solid %2; border-radius: 12px; padding: 4px 12px; }"
            // Blue 700: white reads on it at 4.6:1.
            "QPushButton[caixaPrimary=\"true\"] { background: #1976D2; color: white; border: none;"
            " border-radius: 8px; padding: 6px 14px; font-weight: 600; }"
            "QPushButton[caixaPrimary=\"true\"]:disabled { background: #90CAF9; }")
            .arg(card, border) +
        // "Abrir Caixa" sits on its card; the padding gives way to the ring.
        focusRingRule(QStringLiteral("QPushButton[caixaPrimary=\"true\"]"), QColor(card),
                      QColor(0x19, 0x76, 0xD2), QStringLiteral("4px 12px"), 8));
}

// ---- Rendering -------------------------------------------------------------------------------

void CaixaScreen::renderStatus(const StatusLabels& labels, const caixa::CaixaScreenTexts& texts,
                               bool narrow) {
    labels.title->setText(texts.statusTitle);
    labels.config->setText(texts.configLine);
    labels.operatorName->setText(texts.operatorLine);
    labels.openedAt->setText(narrow ? texts.openedAtNarrow : texts.openedAtWide);
    labels.saldoInicial->setText(fmt::keepMoneyTogether(texts.saldoInicialLine));
    labels.saldoDisponivel->setText(fmt::keepMoneyTogether(texts.saldoDisponivelLine));
    if (labels.cashLine) labels.cashLine->setText(fmt::keepMoneyTogether(texts.narrowCashLine));
    if (labels.periodLine) labels.periodLine->setText(fmt::keepMoneyTogether(texts.narrowPeriodLine));
    labels.abrirCaixa->setVisible(texts.showAbrirCaixa);
}

// Writes the whole screen from the state and can be called at any time, as it sets values and
// starts no work. The texts go to the wide and the narrow widgets alike, also to those hidden at
// the moment, so neither set holds old figures when it comes into view.
void CaixaScreen::render() {
    const CaixaScreenState& state = m_controller->state();
    const caixa::CaixaScreenTexts texts = caixa::buildCaixaScreenTexts(state, m_controller->currentUser());
    const bool narrow = isNarrow();
    // Remembered so that resizeEvent() can tell when the width has crossed the limit.
    m_lastNarrow = narrow;
    const bool dark = isDarkPalette(palette());

    m_progress->setVisible(state.loading);
    {
        LoadState figures;
        // Set even before the first read, because the page with its buttons is usable without
        // figures and a failure should not take its place.
        figures.hasContent = true;
        if (state.figuresLoad.isFailed()) {
            figures.fail(state.figuresLoad.error);
        } else {
            figures.succeed(false);
        }
        m_figures->setState(figures);
    }
    {
        // The state leads here and the bar follows. Without the blocker the move would emit
        // currentChanged, and its handler would call setTabIndex() from inside this render.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(state.tabIndex);
    }
    m_pages->setCurrentIndex(state.tabIndex);
    m_caixaPage->setCurrentIndex(narrow ? 1 : 0);
    // The wide Caixa tab's page is empty; the others hold a list or a column to scroll.
    const bool emptyPage = !narrow && state.tabIndex == CaixaScreenState::kCaixaTab;
    m_pages->setMinimumHeight(emptyPage ? 0 : kPageFloor);
    // The stack's height hint depends on the page shown, so the layout around it has to ask again.
    // A change of the minimum height would bring that about by itself, but the second and third
    // tabs share the same floor, and switching between them changes nothing there.
    m_pages->updateGeometry();
    m_wideBand->setVisible(!narrow && state.showCaixaToolbar());
    // The toolbar follows the period filters, and the actions inside it also need
    // showCaixaToolbar(). Where only the filters apply, the toolbar stays with the period buttons
    // alone.
    m_wideToolbar->setVisible(!narrow && state.showPeriodFilters());
    m_wideActionsGroup->setVisible(state.showCaixaToolbar());
    m_movPeriodRow->setVisible(narrow);

    renderStatus(m_wideStatus, texts, false);
    renderStatus(m_narrowStatus, texts, true);
    m_summaryCashIn->setText(fmt::keepMoneyTogether(texts.cashEntriesLine));
    m_summaryCashOut->setText(fmt::keepMoneyTogether(texts.cashExitsLine));
    m_summaryPeriodIn->setText(fmt::keepMoneyTogether(texts.periodEntriesLine));
    m_summaryPeriodOut->setText(fmt::keepMoneyTogether(texts.periodExitsLine));
    for (int i = 0; i < texts.cards.size(); ++i) {
        m_wideCards[i]->setTexts(texts.cards[i], dark);
        m_narrowCards[i]->setTexts(texts.cards[i], dark);
    }

    for (const ActionButtons* a : {&m_wideActions, &m_narrowActions}) {
        a->scan->setEnabled(texts.canScan);
        a->entrada->setEnabled(texts.canRegisterMovement);
        a->saida->setEnabled(texts.canRegisterMovement);
        a->fechar->setEnabled(texts.canClose);
        // The history does not depend on the desk's state, so its button is enabled whatever the
        // texts say about the others.
        a->historico->setEnabled(true);
    }
    for (const PeriodButtons* p : {&m_widePeriod, &m_narrowPeriod, &m_movPeriod}) {
        for (QPushButton* b : {p->hoje, p->semana, p->mes, p->inicio, p->fim})
            b->setEnabled(texts.periodEnabled);
        caixa_screen_detail::setButtonText(p->inicio, texts.startButton);
        caixa_screen_detail::setButtonText(p->fim, texts.endButton);
    }

    m_mobileActionsSubtitle->setText(state.mobileActionsExpanded ? QStringLiteral("Toque para recolher")
                                                                 : QStringLiteral("Toque para expandir"));
    m_mobileActionsBody->setVisible(state.mobileActionsExpanded);
    m_mobileNote->setVisible(texts.showElectronicOnlyNote);
    m_narrowPeriodLabel->setText(QStringLiteral("Período atual: ") + texts.periodLabel);
    m_sessionChip->setText(texts.sessionChip);
    m_filterChip->setText(texts.filterChip);
    // The list is filled only while its tab is the current one, so changes made elsewhere do not
    // rebuild it. It cannot come up stale, because the page is switched further up in this same
    // method.
    if (state.tabIndex == CaixaScreenState::kMovimentacoesTab) {
        CaixaMovimentacoesList::Inputs list;
        list.movements = state.movements;
        list.periodSessions = state.periodSessions;
        list.session = state.status();
        list.user = m_controller->currentUser();
        list.narrow = narrow;
        list.loading = state.loading;
        // The list is given the error only when figuresUnknown() holds; otherwise a failed read
        // shows in the notice under the tabs and the list keeps to its rows.
        if (state.figuresUnknown()) list.failure = state.figuresLoad.error;
        m_movimentacoes->setInputs(std::move(list));
    }

    if (m_recebimentos) {
        // Handed over at every render once the tab exists, also while another tab is in front, so
        // it receives the same route values and session flags repeatedly.
        const CaixaScreenController::RouteHandOver route = m_controller->routeHandOver();
        CaixaRecebimentosTab::Inputs inputs;
        inputs.initialPaymentId = route.initialPaymentId;
        inputs.initialAuthCode = route.initialAuthCode;
        inputs.pixTenant = route.pixTenant;
        inputs.hasOpenSession = state.isOpenSession();
        inputs.sessionStatusError = state.sessionStatusError;
        inputs.caixaActive = state.isActive();
        m_recebimentos->setInputs(inputs);
    }
}

void CaixaScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Runs at each show event, including the return from a minimised window, so start() has to
    // cope with being called again. The render after it is needed because the constructor's one
    // ran before the screen had its real size.
    m_controller->start();
    render();
}

void CaixaScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Dragging the window within one layout changes no text or visibility, so the screen is drawn
    // again only when it passes from wide to narrow or back.
    if (isNarrow() != m_lastNarrow) render();
}

void CaixaScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        // Both calls are needed: the style sheet carries the card and button colours, while the
        // payment method cards receive the dark flag with their texts in render().
        applyStyle();
        render();
    }
}

}  // namespace vk
