/*
 * Builds and redraws the tab that shows one client's credit score and the figures behind it. The
 * widget does no scoring itself: loadScore starts the controller's work, stateChanged brings
 * control back to render, and render picks one of four views from the controller's state. A stack
 * holds two pages, the access refusal and a load view that carries the progress, error and result
 * faces. buildResult makes the result's widgets afresh when the result view is entered, while a
 * change of the chart's series is passed to the existing chart. The static helpers turn parts of a
 * result into labelled rows and a colour without touching the widget.
 */
#include "presentation/features/clients/view/client_confidence_score_tab.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/clients/controller/client_confidence_score_tab_controller.h"
#include "presentation/features/clients/utils/client_score_access.h"
#include "presentation/features/clients/widgets/client_credito_views.h"
#include "presentation/features/clients/widgets/client_score_evolution_chart.h"
#include "presentation/features/clients/widgets/score_criteria_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/load_state_view.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace vk {

namespace client_score_tab_view_detail {

// The colour is read from the widget's palette at the moment of the call, so the widget should
// already sit under its parent and have inherited the palette it is shown with.
QIcon buttonIcon(AppIcon icon, const QWidget* on, QPalette::ColorRole role = QPalette::ButtonText) {
    return appIcon(icon, on->palette().color(role), 18);
}

}  // namespace client_score_tab_view_detail

// The limits are tested from the highest down and the first match wins, so each lower bound
// belongs to its own band: 900 is indigo, 899 is green, 650 is amber, 649 is orange and 499 is
// red. Scores outside the expected range need no check: a negative one falls through to red and a
// very large one stays indigo. The order of the tests must stay descending, or the lowest limit
// would catch the high scores too.
QColor ClientConfidenceScoreTab::scoreColor(int score, const QPalette& palette) {
    if (score >= 900) return client_score_colors::indigo;
    if (score >= 800) return client_score_colors::green;
    if (score >= 650) return client_score_colors::amber;
    if (score >= 500) return client_score_colors::orange;
    Q_UNUSED(palette);
    return client_score_colors::red;  // the look's error colour
}

// Gives seven rows, or eight when the legacy limit is listed too. A row without a colour carries
// nullopt.
QList<ClientScoreMetricItem> ClientConfidenceScoreTab::creditSummaryItems(
    const ClientConfidenceScoreResult& r) {
    const ClientExecutiveSummary& s = r.executiveSummary;
    QList<ClientScoreMetricItem> items;
    // The amount is s.limit in both cases; hasServerModel changes just the label, so the reader
    // knows which model the limit came from.
    items.append({r.hasServerModel ? QStringLiteral("Limite (modelo v2)") : QStringLiteral("Limite sugerido"),
                  fmt::money(s.limit), client_score_colors::amber});
    // The legacy limit is a reference beside the server's limit. Without a server model, or with a
    // legacy limit of zero, the row is left out instead of showing an empty amount.
    if (r.hasServerModel && r.legacyLimit > 0)
        items.append({QStringLiteral("Limite legado (ref.)"), fmt::money(r.legacyLimit), std::nullopt});
    // Red marks an existing debt; a debt of exactly zero gets no colour.
    items.append({QStringLiteral("Crédito já usado"), fmt::money(s.currentDebt),
                  s.currentDebt > 0 ? std::optional<QColor>(client_score_colors::red) : std::nullopt});
    items.append({QStringLiteral("Ainda pode comprar a prazo"), fmt::money(s.available), std::nullopt});
    items.append(
        {QStringLiteral("Maior valor que já pagou completo"), fmt::money(s.largestSettled), std::nullopt});
    items.append(
        {QStringLiteral("Tempo médio para quitar"), clientScoreDaysText(s.averageSettleDays), std::nullopt});
    items.append(
        {QStringLiteral("Maior atraso registrado"), clientScoreDaysText(s.longestDelayDays), std::nullopt});
    // Unlike the debt row this one has a colour in both cases, and a balance of zero counts as
    // green.
    items.append({QStringLiteral("Saldo atual"), fmt::money(s.balance),
                  s.balance >= 0 ? client_score_colors::green : client_score_colors::red});
    return items;
}

QList<ClientScoreMetricItem> ClientConfidenceScoreTab::paymentItems(const ClientFinancialHealth& h) {
    const auto days = [](int d) -> QString { return QString::number(d) + QStringLiteral(" dia(s)"); };
    // A missing date difference prints as a dash, which keeps "no such event" apart from 0,
    // meaning the event was today.
    const auto maybe = [](const std::optional<int>& d) {
        return d ? QString::number(*d) : QStringLiteral("-");
    };
    return {
        {QStringLiteral("Tempo médio para quitar"), days(h.averageSettleDays), std::nullopt},
        {QStringLiteral("Menor prazo de quitação"), days(h.shortestSettleDays), std::nullopt},
        {QStringLiteral("Maior prazo de quitação"), days(h.longestSettleDays), std::nullopt},
        {QStringLiteral("% de créditos já pagos"),
         QString::number(std::lround(h.settledRatio * 100)) + QLatin1Char('%'), std::nullopt},
        {QStringLiteral("Pagos / em aberto / atrasados"),
         QString::number(h.settledCount) + QStringLiteral(" / ") + QString::number(h.openCycles) +
             QStringLiteral(" / ") + QString::number(h.overdueCycles),
         std::nullopt},
        {QStringLiteral("Dias desde a última compra"), maybe(h.daysSinceLastPurchase), std::nullopt},
        {QStringLiteral("Dias desde o último pagamento completo"), maybe(h.daysSinceLastFullPayment),
         std::nullopt},
    };
}

// The last row is text, not a figure: the emoji and the label joined by one space.
QList<ClientScoreMetricItem> ClientConfidenceScoreTab::exposureItems(const ClientFinancialExposure& e) {
    return {
        {QStringLiteral("Valor em aberto agora"), fmt::money(e.openAmount), std::nullopt},
        {QStringLiteral("% do limite já usado"), fmt::percent(e.limitUsagePercent, 1), std::nullopt},
        {QStringLiteral("Maior valor já emprestado"), fmt::money(e.largestCycleAmount), std::nullopt},
        {QStringLiteral("Valor médio dos empréstimos"), fmt::money(e.averageCycleAmount), std::nullopt},
        {QStringLiteral("Situação"), e.emoji + QLatin1Char(' ') + e.label, std::nullopt},
    };
}

// Returns at once, with the dialog still open, so callers must not expect it to be closed by then.
void ClientConfidenceScoreTab::showScoreCriteriaDialog(QWidget* context,
                                                       const ClientConfidenceScoreResult& result) {
    // Shown without a loop of its own: the page below may go while it is open (a 401 sends the
    // router to the login), and then takes the dialog with it.
    auto* dialog = new ScoreCriteriaDialog(result.criteria, context);
    // No pointer to the dialog is kept, so it has to delete itself when closed; otherwise closed
    // dialogs would pile up under the context until that is destroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Modality has to be set before show, because Qt does not apply a change to a window that is
    // already visible.
    dialog->setModal(true);
    dialog->show();
}

// The order matters at the end: the pages and the stateChanged connection exist before the first
// render, and the first load is queued, so it runs from the event loop once the constructor has
// returned.
ClientConfidenceScoreTab::ClientConfidenceScoreTab(ContactSummary client, SalesLocalDataSource& dataSource,
                                                   CurrentUser currentUser, QWidget* parent)
    : QWidget(parent) {
    namespace d = client_score_tab_view_detail;
    setObjectName(QStringLiteral("clientConfidenceScoreTab"));
    // The gate asks currentUser again at each call and keeps no answer, which lets a later check
    // see a changed sign-in. An empty currentUser function counts as nobody signed in: both
    // arguments are then nullopt.
    auto gate = [currentUser = std::move(currentUser)] {
        const std::optional<UserAccount> user = currentUser ? currentUser() : std::nullopt;
        return canAccessClientConfidenceScore(user ? std::optional<QString>(user->privilegio) : std::nullopt,
                                              user);
    };
    m_controller =
        new ClientConfidenceScoreTabController(std::move(client), dataSource, std::move(gate), this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Just two pages go into this stack. The loading, error and result views share m_load and
    // differ by the LoadState that render gives it.
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);

    m_denied = new ClientScoreAccessDenied(m_stack);
    m_stack->addWidget(m_denied);

    // This page is a lasting frame: m_resultLayout holds one m_resultBody at a time, which
    // buildResult replaces while the page and its layout stay.
    m_resultPage = new QWidget;
    m_resultPage->setObjectName(QStringLiteral("clientScoreResult"));
    m_resultLayout = new QVBoxLayout(m_resultPage);
    m_resultLayout->setContentsMargins(0, 0, 0, 0);
    m_resultLayout->setSpacing(0);
    // The calculating and failed faces are the program's own; a failed reload keeps the result
    // shown before under the sentence.
    m_load = new LoadStateView(m_resultPage, m_stack);
    m_load->setObjectName(QStringLiteral("clientScoreLoad"));
    connect(m_load, &LoadStateView::retryRequested, this, &ClientConfidenceScoreTab::loadScore);
    m_stack->addWidget(m_load);

    // F5 is the desktop's pull-to-refresh.
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // The shortcut answers when the focus is on this tab or one of its children, so F5 pressed
    // elsewhere in the window is not taken by it.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, &ClientConfidenceScoreTab::loadScore);

    connect(m_controller, &ClientConfidenceScoreTabController::stateChanged, this,
            &ClientConfidenceScoreTab::render);
    // No load has begun yet, so unless access is denied or the state already holds something else,
    // the missing result leads render to the loading view.
    render();
    // The first build already shows the progress view; the load starts right after.
    QMetaObject::invokeMethod(this, &ClientConfidenceScoreTab::loadScore, Qt::QueuedConnection);
}

// Nothing is redrawn here. After the constructor, render runs on the controller's stateChanged, so
// a changed right reaches the screen by that path.
void ClientConfidenceScoreTab::sessionChanged() {
    m_controller->refreshAccess();
}

// The first load, F5, the header button, the retry and the fallback card's button all end here. A
// request made while a load is running is dropped, not queued, so repeated clicks do not start
// loads side by side.
void ClientConfidenceScoreTab::loadScore() {
    if (m_controller->isRunning()) return;
    spawn(this, m_controller->loadScore());
}

// The search starts at the current body, so blocks of a replaced body that still waits for its
// deletion are not found. Before the first result the list is empty.
QList<ClientScoreCollapsibleBlock*> ClientConfidenceScoreTab::blocks() const {
    return m_resultBody ? m_resultBody->findChildren<ClientScoreCollapsibleBlock*>()
                        : QList<ClientScoreCollapsibleBlock*>{};
}

// The title must match exactly, accents included, the text given to addBlock in buildResult.
// Returns null when no block has it, which is also the case before the first result.
ClientScoreCollapsibleBlock* ClientConfidenceScoreTab::block(const QString& title) const {
    for (ClientScoreCollapsibleBlock* b : blocks())
        if (b->title() == title) return b;
    return nullptr;
}

// The order of the tests sets the priority. Denied access comes first, so a result still in the
// state is not shown to a user without the right. Loading comes before error, and error before
// result: a state with both an error and an older result gives the error view. Neither error nor
// result counts as loading. The dereferences below rely on this order, since the error and result
// cases are reached only when their value is present.
void ClientConfidenceScoreTab::render() {
    const ClientConfidenceScoreTabState& s = m_controller->state();
    View next = View::result;
    if (s.accessDenied)
        next = View::accessDenied;
    else if (s.loading)
        next = View::loading;
    else if (s.error)
        next = View::error;
    else if (!s.result)
        next = View::loading;
    // The old view is kept before m_view is overwritten, because the result case has to tell
    // entering the view from staying in it.
    const View previous = m_view;
    m_view = next;
    LoadState load;
    switch (next) {
        case View::accessDenied:
            m_stack->setCurrentWidget(m_denied);
            break;
        case View::loading:
            load.begin();
            m_load->setState(load);
            m_stack->setCurrentWidget(m_load);
            break;
        case View::error:
            // A body exists once some result has been built. On a failed first load there is none,
            // so the error stands alone.
            load.hasContent = m_resultBody != nullptr;
            load.fail(*s.error);
            m_load->setState(load);
            m_stack->setCurrentWidget(m_load);
            break;
        case View::result:
            // Every load passes through the progress view, so a new result always arrives from
            // another view; within the result only the chart's series changes.
            if (previous != View::result || !m_resultBody)
                buildResult(s);
            else if (m_chart && m_chart->series() != s.evolutionSeries)
                m_chart->setSeries(s.evolutionSeries);
            load.succeed(false);
            m_load->setState(load);
            m_stack->setCurrentWidget(m_load);
            break;
    }
}

// Stands in for the axes panel when the state has no credit profile. Its button runs the whole
// score load again, not just the part that is missing.
QWidget* ClientConfidenceScoreTab::axesFallbackCard(QWidget* parent) {
    namespace d = client_score_tab_view_detail;
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("clientCreditoEixosFallback"));
    // The selector names the card's own id. Without it the background and border would cascade to
    // the labels and the button inside.
    card->setStyleSheet(
        QStringLiteral("#clientCreditoEixosFallback { background: palette(base); border: 1px solid "
                       "palette(mid); border-radius: 10px; }"));
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(14, 12, 14, 12);
    auto* title = new QLabel(QStringLiteral("Modelo de credito (3 eixos)"), card);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    v->addWidget(title);
    auto* body = new QLabel(
        QStringLiteral("Nao foi possivel carregar os eixos deste cliente. Puxe para atualizar."), card);
    body->setWordWrap(true);
    v->addWidget(body);
    auto* reload = new QPushButton(QStringLiteral("Recarregar"), card);
    reload->setObjectName(QStringLiteral("clientCreditoEixosReload"));
    reload->setFlat(true);
    reload->setIcon(d::buttonIcon(AppIcon::refresh, reload));
    connect(reload, &QPushButton::clicked, this, &ClientConfidenceScoreTab::loadScore);
    v->addWidget(reload, 0, Qt::AlignLeft);
    return card;
}

// Requires s.result to be set; render calls it from the result case alone. The fixed header row
// comes first, then the scrolling list, whose blocks appear in the order they are added here.
void ClientConfidenceScoreTab::buildResult(const ClientConfidenceScoreTabState& s) {
    namespace d = client_score_tab_view_detail;
    // The old body leaves the layout now but is deleted later from the event loop, so a handler of
    // one of its buttons that is still on the stack can finish before its widget goes.
    if (m_resultBody) {
        m_resultLayout->removeWidget(m_resultBody);
        m_resultBody->deleteLater();
    }
    // The old chart dies with the old body, so the pointer is cleared at once; the other widget
    // pointers are set again further down in this same call.
    m_chart = nullptr;
    const ClientConfidenceScoreResult& r = *s.result;
    m_resultBody = new QWidget(m_resultPage);
    auto* column = new QVBoxLayout(m_resultBody);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    ClientScoreExecutiveHeader::Data h;
    h.score = r.score;
    h.classification = r.antiInflation.classification;
    h.classificationEmoji = r.antiInflation.classificationEmoji;
    h.reliability = r.antiInflation.reliability;
    h.basisText = r.antiInflation.basisText;
    // The limit, the average days and the debt come from the same executiveSummary that fills the
    // first credit block, so the header and that block agree.
    h.limit = r.executiveSummary.limit;
    h.averagePayDays = r.executiveSummary.averageSettleDays;
    h.openAmount = r.executiveSummary.currentDebt;
    h.situationLabel = r.financialExposure.label;
    h.situationEmoji = r.financialExposure.emoji;
    h.scoreColor = scoreColor(r.score, palette());
    // The row is placed outside the scroll area, which keeps the score and the refresh button in
    // view while the list scrolls.
    auto* headerRow = new QFrame(m_resultBody);
    headerRow->setObjectName(QStringLiteral("clientScoreHeaderRow"));
    headerRow->setStyleSheet(
        QStringLiteral("#clientScoreHeaderRow { background: palette(alternate-base); }"));
    auto* hr = new QHBoxLayout(headerRow);
    hr->setContentsMargins(0, 0, 0, 0);
    hr->setSpacing(0);
    m_header = new ClientScoreExecutiveHeader(h, headerRow);
    hr->addWidget(m_header, 1);
    m_refresh = new QPushButton(QStringLiteral("Atualizar"), headerRow);
    m_refresh->setObjectName(QStringLiteral("clientScoreRefresh"));
    m_refresh->setToolTip(QStringLiteral("Calcular a nota de novo (F5)"));
    m_refresh->setIcon(d::buttonIcon(AppIcon::refresh, m_refresh));
    connect(m_refresh, &QPushButton::clicked, this, &ClientConfidenceScoreTab::loadScore);
    auto* refreshBox = new QVBoxLayout;
    refreshBox->setContentsMargins(8, 12, 12, 8);
    refreshBox->addWidget(m_refresh);
    // The stretch below the button holds it at the top when the header beside it is taller.
    refreshBox->addStretch(1);
    hr->addLayout(refreshBox);
    column->addWidget(headerRow);

    m_scroll = new PageScrollArea(m_resultBody);
    m_scroll->setObjectName(QStringLiteral("clientScoreList"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget(m_scroll);
    auto* lv = new QVBoxLayout(list);
    lv->setContentsMargins(12, 12, 12, 12);
    lv->setSpacing(10);

    // A missing profile is replaced by a card that offers a reload, whereas a missing timeline is
    // simply left out.
    if (s.creditProfile)
        lv->addWidget(new ClientCreditoEixosPanel(*s.creditProfile, true, r.legacyLimit, list));
    else
        lv->addWidget(axesFallbackCard(list));
    if (s.creditTimeline) lv->addWidget(new ClientCreditoEventosTimeline(*s.creditTimeline, list));

    // The blocks are parented to the list, which lies under m_resultBody; that is what lets
    // blocks() and block() find them.
    const auto addBlock = [&](const QString& title, AppIcon icon, QWidget* child) {
        lv->addWidget(new ClientScoreCollapsibleBlock(title, icon, child, false, list));
    };
    addBlock(QStringLiteral("Resumo do crédito"), AppIcon::wallet,
             new ClientScoreMetricGrid(creditSummaryItems(r)));
    addBlock(QStringLiteral("Como o cliente tem pago"), AppIcon::history,
             new ClientScoreMetricGrid(paymentItems(r.financialHealth)));
    addBlock(QStringLiteral("Quanto está em aberto"), AppIcon::trendingUp,
             new ClientScoreMetricGrid(exposureItems(r.financialExposure)));
    // The controller and the chart are both owned by the tab, and the controller may be destroyed
    // first when the tab goes. The QPointer turns null then, so a late callback does nothing
    // instead of using a dead object.
    QPointer<ClientConfidenceScoreTabController> controller(m_controller);
    // A chosen filter goes to the controller, and a changed series comes back through render,
    // which hands it to this chart without a rebuild. A rebuilt chart starts from the filter held
    // in the state, not from a fixed default.
    m_chart = new ClientScoreEvolutionChart(
        s.evolutionSeries,
        [controller](ClientEvolutionFilter f) {
            if (controller) controller->onEvolutionFilterChanged(f);
        },
        s.evolutionFilter);
    addBlock(QStringLiteral("Histórico ao longo do tempo"), AppIcon::trendingUp, m_chart);

    auto* gauges = new QWidget;
    auto* gv = new QVBoxLayout(gauges);
    gv->setContentsMargins(4, 0, 4, 4);
    gv->setSpacing(12);
    gv->addWidget(new ClientScoreDisciplineGauge(
        r.disciplineIndex, QStringLiteral("Pontualidade e abatimento"),
        QStringLiteral(
            "Prazo de quitação + quanto % do material trazido foi abatido da dívida (mais abate = menor "
            "risco)."),
        gauges));
    // Without a commercial index the gauge is still shown, with the value 0 and the words "Sem
    // dados", so the block keeps its two gauges.
    const ClientDisciplineIndex commercial = r.commercialIndex.value_or(
        ClientDisciplineIndex{0, QStringLiteral("Sem dados"), QStringLiteral("🟡")});
    gv->addWidget(
        new ClientScoreDisciplineGauge(commercial, QStringLiteral("Relacionamento comercial"),
                                       QStringLiteral("Frequência de compras, lucro, volume e tempo de "
                                                      "cliente."),
                                       gauges));
    addBlock(QStringLiteral("Outras notas do cliente"), AppIcon::checklist, gauges);
    addBlock(QStringLiteral("Sugestão para o vendedor"), AppIcon::info,
             new ClientScoreRecommendationCard(r.recommendation));

    m_criteria = new QPushButton(QStringLiteral("Ver como a nota foi calculada"), list);
    m_criteria->setObjectName(QStringLiteral("clientScoreCriteria"));
    m_criteria->setFlat(true);
    m_criteria->setIcon(d::buttonIcon(AppIcon::info, m_criteria));
    // The state is read at the click, not captured: r is a local reference that ends with this
    // call. If the result is gone by then, the click does nothing.
    connect(m_criteria, &QPushButton::clicked, this, [this] {
        const ClientConfidenceScoreTabState& now = m_controller->state();
        if (now.result) showScoreCriteriaDialog(this, *now.result);
    });
    lv->addWidget(m_criteria, 0, Qt::AlignRight);
    // The spare height goes below the last widget, so a short list stays at the top instead of
    // being spread out.
    lv->addStretch(1);
    // The list is handed over after its layout has been filled, and the scroll area owns it from
    // here on.
    m_scroll->setWidget(list);
    column->addWidget(m_scroll, 1);
    m_resultLayout->addWidget(m_resultBody);
}

}  // namespace vk
