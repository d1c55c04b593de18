/*
 * Keeps a three-tab bar and a stacked body in step, so that tab index and page index are the same
 * number. Page 0 is the dashboard or its placeholder; pages 1 and 2 are permanent empty holders
 * whose contents are built on demand by the factories in the services. A tab change runs through
 * aoMudarIndiceAba, while a re-entry reaches buildCorpoAbas through the key of the tab reset
 * object. Show and hide events together tell a real return to the area from a first show, and only
 * a return queues a reload of the dashboard.
 */
#include "presentation/features/finance/view/finance_tabs_screen.h"
#include "core/theme/css_color.h"
#include "presentation/widgets/missing_wiring.h"

#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/shell_title.h"
#include "presentation/widgets/tab_reset_on_activate.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace vk {

// The order matters: the tab bar and body must exist before buildCorpoAbas reads them, and
// currentChanged is connected after the first build, so filling the bar triggers no reload. The
// services are kept as a member because the factories are called again after a re-entry.
FinanceTabsScreen::FinanceTabsScreen(Services services, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("financeTabsScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_titleBar = new QWidget(page);
    m_titleBar->setObjectName(QStringLiteral("financeTitleBar"));
    auto* bar = new QHBoxLayout(m_titleBar);
    bar->setContentsMargins(16, 8, 8, 8);
    m_title = new QLabel(QStringLiteral("Financeiro"), m_titleBar);
    bar->addWidget(m_title, 1);
    if (m_services.makeBell)
        if (QWidget* bell = m_services.makeBell()) bar->addWidget(bell);
    column->addWidget(m_titleBar);
    // Stays hidden until showEvent has asked whether a shell already titles the area.
    m_titleBar->hide();

    criarTabBar();
    column->addWidget(m_tabBar);

    m_body = new QStackedWidget(page);
    column->addWidget(m_body, 1);
    outer->addWidget(new FinanceScreenBackground(page, this));

    if (m_services.dataSource)
        m_dashboard = new FinanceDashboard(*m_services.dataSource, m_services.dashboard);
    buildCorpoAbas();

    m_tabReset = new TabResetOnActivateMixin(this);
    m_tabReset->initTabResetOnActivate(m_tabBar);
    // A new re-entry key builds the body afresh; the dashboard is kept and keeps its figures.
    connect(m_tabReset, &TabResetOnActivateMixin::tabBodyResetKeyChanged, this,
            [this](int) { buildCorpoAbas(); });
    connect(m_tabBar, &QTabBar::currentChanged, this, &FinanceTabsScreen::aoMudarIndiceAba);
    restyle();
}

void FinanceTabsScreen::criarTabBar() {
    m_tabBar = new QTabBar;
    m_tabBar->setObjectName(QStringLiteral("financeTabBar"));
    m_tabBar->addTab(QStringLiteral("Hoje"));
    m_tabBar->addTab(QStringLiteral("Resumo Financeiro"));
    m_tabBar->addTab(QStringLiteral("Desempenho"));
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setDrawBase(false);
    m_tabBar->setDocumentMode(true);
    m_tabBar->setFixedHeight(48);
    // A click picks the tab without taking the keyboard from the panels.
    m_tabBar->setFocusPolicy(Qt::TabFocus);
    m_tabBar->setCurrentIndex(0);
}

QWidget* FinanceTabsScreen::placeholder(const QString& title) {
    return new FinanceScreenBackground(
        missingWiringPanel(QStringLiteral("aba ") + title + QStringLiteral(" do financeiro")));
}

// Runs once from the constructor and again on each new re-entry key. The holders survive, only
// their contents are dropped, so the page numbers never move.
void FinanceTabsScreen::buildCorpoAbas() {
    // Tabs 1 and 2 start afresh; the dashboard moves into the new body as it is.
    for (int i = 1; i < 3; ++i) {
        if (!m_holders[i]) {
            m_holders[i] = new QWidget;
            auto* holder = new QVBoxLayout(m_holders[i]);
            holder->setContentsMargins(0, 0, 0, 0);
            // On the first run the body is empty, so the holders land at 0 and 1; inserting the
            // dashboard or its placeholder at 0 then pushes them to 1 and 2.
            m_body->insertWidget(i, m_holders[i]);
        }
        if (m_tabs[i]) {
            m_holders[i]->layout()->removeWidget(m_tabs[i]);
            // Deletion waits for the event loop, but the pointer is cleared at once so that
            // buildTabIfFirstShown sees an empty slot and builds a new widget.
            m_tabs[i]->deleteLater();
            m_tabs[i] = nullptr;
        }
    }
    if (m_dashboard && m_body->indexOf(m_dashboard) < 0) m_body->insertWidget(0, m_dashboard);
    if (!m_dashboard && !m_tabs[0]) {
        m_tabs[0] = placeholder(QStringLiteral("Hoje"));
        m_body->insertWidget(0, m_tabs[0]);
    }
    if (m_dashboard) m_tabs[0] = m_dashboard.data();
    // The tab in front must be rebuilt here, since its holder was just emptied and no
    // currentChanged need follow.
    buildTabIfFirstShown(m_tabBar->currentIndex());
    m_body->setCurrentIndex(m_tabBar->currentIndex());
}

void FinanceTabsScreen::buildTabIfFirstShown(int index) {
    // "Resumo Financeiro" and "Desempenho" are built, and start reading, when first shown: built
    // with the area they cost its first paint for tabs a person may never open.
    if (index < 1 || index > 2 || m_tabs[index]) return;
    const bool resumo = index == 1;
    const TabFactory& factory = resumo ? m_services.resumo : m_services.desempenho;
    // A missing factory and one that returns null both end in the placeholder.
    QWidget* built = factory ? factory() : nullptr;
    if (!built)
        built = placeholder(resumo ? QStringLiteral("Resumo Financeiro") : QStringLiteral("Desempenho"));
    if (built->objectName().isEmpty())
        built->setObjectName(resumo ? QStringLiteral("financeTabResumo")
                                    : QStringLiteral("financeTabDesempenho"));
    m_tabs[index] = built;
    // The layout gives the holder ownership of the new widget.
    m_holders[index]->layout()->addWidget(built);
}

QWidget* FinanceTabsScreen::tab(int index) const {
    return index >= 0 && index < 3 ? m_tabs[index].data() : nullptr;
}

int FinanceTabsScreen::reentries() const {
    return m_tabReset->tabBodyResetKey();
}

bool FinanceTabsScreen::showsOwnTitleBar() const {
    // Asks relative to this screen, so the answer holds even while the whole area is hidden.
    return m_titleBar->isVisibleTo(this);
}

void FinanceTabsScreen::aoMudarIndiceAba(int index) {
    // Built before the page is switched, so an empty holder is not shown.
    buildTabIfFirstShown(index);
    m_body->setCurrentIndex(index);
    if (index == 0 && m_dashboard) m_dashboard->recarregar();
    if (index == 0 && m_dashboard && isVisible()) m_dashboard->setFocus();
}

void FinanceTabsScreen::recarregarAbaHojeSeVisivel() {
    if (m_tabBar->currentIndex() == 0 && m_dashboard) m_dashboard->recarregar();
}

void FinanceTabsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Takes the focus only when no child holds it, so a return keeps the earlier focus.
    if (m_dashboard && m_tabBar->currentIndex() == 0 && !focusWidget()) m_dashboard->setFocus();
    m_titleBar->setVisible(!titledByShell(this));
    // Spontaneous events come from the window system, such as minimizing and restoring, and don't
    // count as leaving. The flag starts false, so the first show queues nothing.
    if (m_wasHidden && !event->spontaneous()) {
        m_wasHidden = false;
        // After the tab reset of the re-entry, which was queued before this.
        const QPointer<FinanceTabsScreen> self(this);
        // Two zero timers wait two turns of the event loop; the visibility check then drops the
        // reload if the area was left meanwhile.
        QTimer::singleShot(0, this, [self] {
            QTimer::singleShot(0, self, [self] {
                if (self && self->isVisible()) self->recarregarAbaHojeSeVisivel();
            });
        });
    }
}

void FinanceTabsScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (!event->spontaneous()) m_wasHidden = true;
}

void FinanceTabsScreen::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::StyleChange || event->type() == QEvent::PaletteChange) restyle();
}

// Styles only child widgets, so the style changes it causes don't come back to this screen's
// changeEvent and loop.
void FinanceTabsScreen::restyle() {
    const FinancePalette p = financePaletteOf(this);
    styleFinanceLabel(m_title, p.text, 20, QFont::Bold);
    m_titleBar->setStyleSheet(
        QStringLiteral("#financeTitleBar { background: %1; }").arg(cssRgba(p.background)));
    m_tabBar->setStyleSheet(QStringLiteral("QTabBar { background: %1; border-bottom: 1px solid %2; }")
                                .arg(cssRgba(p.background), cssRgba(p.border)) +
                            financeTabsSheet(p, p.background));
}

}  // namespace vk
