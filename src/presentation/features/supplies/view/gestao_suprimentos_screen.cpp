/*
 * Hosts the three supplies tabs under an optional title bar. The tab bar drives everything: a
 * change of its index runs showTab, which discards the current page, builds the new one from the
 * injected services and wraps it in a scroll area inside the stack. Only one page exists in the
 * stack at a time, so a page's state does not survive leaving its tab. Show and resize events
 * choose between long and short tab labels, and style or palette changes reapply the colours.
 */
#include "presentation/features/supplies/view/gestao_suprimentos_screen.h"
#include "core/theme/css_color.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/widgets/missing_wiring.h"

#include "presentation/features/supplies/utils/supplies_helpers.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/shell_title.h"
#include "presentation/widgets/tab_reset_on_activate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace vk {

// The order is the one showTab uses to pick a page by index, and both lists need the same length
// because updateCompact relabels the existing tabs one by one.
QStringList GestaoSuprimentosScreen::suppliesTabs(bool compact) {
    if (compact) return {QStringLiteral("Despesas"), QStringLiteral("Estoque"), QStringLiteral("Retiradas")};
    return {QStringLiteral("Despesas"), QStringLiteral("Itens em estoque"),
            QStringLiteral("Histórico de Retiradas")};
}

GestaoSuprimentosScreen::GestaoSuprimentosScreen(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("gestaoSuprimentosScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_titleBar = new QWidget(page);
    m_titleBar->setObjectName(QStringLiteral("suppliesTitleBar"));
    auto* bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(16, 10, 16, 10);
    m_title = new QLabel(QStringLiteral("Gestão de Suprimentos e Despesas"), m_titleBar);
    m_title->setObjectName(QStringLiteral("suppliesTitle"));
    bar->addWidget(m_title, 1);
    column->addWidget(m_titleBar);
    // Stays hidden until showEvent can tell whether the surrounding shell already shows a title.
    m_titleBar->hide();

    m_strip = new QWidget(page);
    m_strip->setObjectName(QStringLiteral("suppliesTabStrip"));
    auto* strip = new QHBoxLayout(m_strip);
    strip->setContentsMargins(8, 0, 8, 0);
    m_tabBar = new QTabBar(m_strip);
    m_tabBar->setObjectName(QStringLiteral("suppliesTabBar"));
    for (const QString& label : suppliesTabs(false)) m_tabBar->addTab(label);
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setDrawBase(false);
    m_tabBar->setDocumentMode(true);
    m_tabBar->setFocusPolicy(Qt::TabFocus);
    strip->addWidget(m_tabBar, 1);
    column->addWidget(m_strip);

    m_body = new QStackedWidget(page);
    column->addWidget(m_body, 1);
    outer->addWidget(new FinanceScreenBackground(page, this));

    // Connected after the tabs were added, because the first addTab already moves the index from
    // -1 to 0 and would emit currentChanged. The first page is therefore built by the explicit
    // showTab(0) below.
    connect(m_tabBar, &QTabBar::currentChanged, this, &GestaoSuprimentosScreen::showTab);
    m_tabReset = new TabResetOnActivateMixin(this);
    m_tabReset->initTabResetOnActivate(m_tabBar);
    // Coming back to the screen: the first tab, built afresh.
    connect(m_tabReset, &TabResetOnActivateMixin::tabBodyResetKeyChanged, this, [this](int) {
        // The reset that moved back to the first tab has just built it: one load is enough.
        if (DespesasTab* tab = despesasTab(); tab && tab->controller().state().loading) return;
        // If the first tab was already current, moving to it emits no currentChanged, so the fresh
        // page has to be built here.
        showTab(m_tabBar->currentIndex());
    });
    showTab(0);
    restyle();
}

DespesasTab* GestaoSuprimentosScreen::despesasTab() const {
    // Gives null when another tab or a placeholder is the current page.
    return qobject_cast<DespesasTab*>(m_page.data());
}

QWidget* GestaoSuprimentosScreen::placeholder(const QString& title) {
    return missingWiringPanel(QStringLiteral("aba ") + title + QStringLiteral(" dos suprimentos"));
}

// Tab pages are not kept: the one that leaves is discarded, the one shown starts afresh.
void GestaoSuprimentosScreen::showTab(int index) {
    // The page is a child of its scroll area and goes with it. deleteLater postpones that to the
    // event loop, so a page whose own signal led here is not destroyed in the middle of its call.
    if (m_pageScroll) {
        m_body->removeWidget(m_pageScroll);
        m_pageScroll->deleteLater();
        m_pageScroll = nullptr;
        m_page = nullptr;
    }
    QWidget* page = nullptr;
    if (index == 0 && m_services.supplies)
        page = new DespesasTab(*m_services.supplies, m_services.despesas);
    else if (index == 1 && m_services.itensEstoque)
        page = m_services.itensEstoque();
    else if (index == 2 && m_services.historicoRetiradas)
        page = m_services.historicoRetiradas();
    // Covers a service that was not supplied, a factory that returned null and an index outside
    // the tabs, for which value yields an empty title instead of failing.
    if (!page) page = placeholder(suppliesTabs(false).value(index));
    m_page = page;
    // The tab scrolls as one when the window is shorter than it needs (the withdrawals' filters
    // and totals over their list at a large scale); on a tall one its list takes what is left.
    auto* scroll = new PageScrollArea(Qt::Vertical);
    scroll->setObjectName(QStringLiteral("suppliesTabRolagem"));
    scroll->viewport()->setAutoFillBackground(false);
    // setWidget switches the page's autoFillBackground on, which would paint over the screen's
    // background, so the page's own setting is saved before and put back after.
    const bool filled = page->autoFillBackground();
    scroll->setWidget(page);
    page->setAutoFillBackground(filled);
    m_pageScroll = scroll;
    m_body->addWidget(scroll);
    m_body->setCurrentWidget(scroll);
}

bool GestaoSuprimentosScreen::showsOwnTitleBar() const {
    // isVisibleTo answers whether the bar would show together with this screen, so the result
    // holds even while the screen itself is hidden.
    return m_titleBar->isVisibleTo(this);
}

void GestaoSuprimentosScreen::updateCompact() {
    // The width of the whole window decides, not the width of this widget. Labels are set only
    // where they differ, so an ordinary resize does not make the tab bar lay itself out again.
    const bool compact = suppliesTabsCompact(window()->width());
    m_compact = compact;
    const QStringList labels = suppliesTabs(compact);
    for (int i = 0; i < labels.size(); ++i)
        if (m_tabBar->tabText(i) != labels.at(i)) m_tabBar->setTabText(i, labels.at(i));
}

void GestaoSuprimentosScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_titleBar->setVisible(!titledByShell(this));
    updateCompact();
}

void GestaoSuprimentosScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateCompact();
}

void GestaoSuprimentosScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // restyle sets style sheets on child widgets only, so the style changes it causes go to them
    // and do not come back here in a loop.
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) restyle();
}

void GestaoSuprimentosScreen::restyle() {
    const FinancePalette p = financePaletteOf(this);
    styleFinanceLabel(m_title, p.text, 20, QFont::Bold);
    // The object name in the selector keeps the rule on the bar itself; without it the label
    // inside would take it as well.
    m_titleBar->setStyleSheet(
        QStringLiteral("#suppliesTitleBar { background: %1; }").arg(cssRgba(p.background)));
    m_strip->setStyleSheet(
        QStringLiteral("#suppliesTabStrip { background: %1; border-bottom: 1px solid %2; }")
            .arg(cssRgba(p.panel), cssRgba(p.border)));
    m_tabBar->setStyleSheet(QStringLiteral("QTabBar { background: transparent; }") +
                            financeTabsSheet(p, p.panel));
}

}  // namespace vk
