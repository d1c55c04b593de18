#include "presentation/features/settings/view/settings_screen.h"

#include "core/app_mode.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/settings/view/settings_pages.h"
#include "presentation/features/settings/widgets/settings_shortcut_card.h"
#include "presentation/widgets/flow_layout.h"
#include "presentation/widgets/shell_frame.h"
#include "presentation/widgets/tab_reset_on_activate.h"

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vk {

namespace settings_screen_detail {

constexpr int kMargin = 16;
constexpr int kGap = 16;

// The operations tab's flowing cards, each as wide as the room allows three, two or one a row.
class CardsFlow : public QWidget {
  public:
    explicit CardsFlow(QWidget* parent = nullptr) : QWidget(parent) {
        m_flow = new FlowLayout(this, kGap);
        m_flow->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
        // The cards of one row end level, whatever the length of their texts.
        m_flow->setUniformRowHeight(true);
    }
    void addCard(SettingsShortcutCard* card) {
        m_cards.append(card);
        m_flow->addWidget(card);
        fitCards(width());
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        fitCards(event->size().width());
    }

  private:
    void fitCards(int width) {
        const double available = std::max(0, width - 2 * kMargin);
        const int cardWidth = std::max(1, static_cast<int>(std::floor(settingsCardWidth(available))));
        for (SettingsShortcutCard* card : m_cards) card->setFixedWidth(cardWidth);
    }

    FlowLayout* m_flow = nullptr;
    QList<SettingsShortcutCard*> m_cards;
};

QScrollArea* scrollingPage(QWidget* content, const QString& name) {
    auto* area = new PageScrollArea(Qt::Vertical);
    area->setObjectName(name);
    area->setWidget(content);
    return area;
}

void repolish(QWidget* widget) {
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

}  // namespace settings_screen_detail

SettingsScreen::SettingsScreen(const SettingsPages& pages, Services services, QWidget* parent)
    : QWidget(parent), m_pages(pages), m_services(std::move(services)) {
    setObjectName(QStringLiteral("settingsScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_appBar = new QFrame;
    m_appBar->setObjectName(QStringLiteral("settingsHubAppBar"));
    m_appBar->setProperty("vkRole", QStringLiteral("appBar"));
    m_appBar->setAttribute(Qt::WA_StyledBackground);
    auto* bar = new QHBoxLayout(m_appBar);
    bar->setContentsMargins(16, 8, 12, 8);
    auto* title = new QLabel(QStringLiteral("Configurações"));
    title->setObjectName(QStringLiteral("settingsHubTitle"));
    title->setProperty("vkText", QStringLiteral("titleLarge"));
    bar->addWidget(title, 1);
    m_appBar->hide();
    column->addWidget(m_appBar);

    m_tabStrip = new QFrame;
    m_tabStrip->setObjectName(QStringLiteral("settingsTabStrip"));
    m_tabStrip->setAttribute(Qt::WA_StyledBackground);
    auto* strip = new QHBoxLayout(m_tabStrip);
    strip->setContentsMargins(8, 0, 8, 0);
    m_tabBar = new QTabBar;
    m_tabBar->setObjectName(QStringLiteral("settingsTabs"));
    m_tabBar->setExpanding(false);
    m_tabBar->setUsesScrollButtons(true);
    m_tabBar->setDrawBase(false);
    m_tabBar->addTab(QStringLiteral("Operações"));
    m_tabBar->addTab(QStringLiteral("Experiência"));
    strip->addWidget(m_tabBar, 0, Qt::AlignLeft);
    strip->addStretch(1);
    column->addWidget(m_tabStrip);

    rebuildBody();

    m_tabReset = new TabResetOnActivateMixin(this);
    m_tabReset->initTabResetOnActivate(m_tabBar);
    connect(m_tabReset, &TabResetOnActivateMixin::tabBodyResetKeyChanged, this, [this] { rebuildBody(); });
}

void SettingsScreen::rebuildBody() {
    // A new body, so that only the tab on show is built again and the visited tabs start afresh.
    m_cards.clear();
    m_themeCard.clear();
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (m_body) {
        column->removeWidget(m_body);
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new TabIndexedStackBody(
        m_tabBar, {[this] { return buildOperationsTab(); }, [this] { return buildExperienceTab(); }}, this);
    m_body->setObjectName(QStringLiteral("settingsTabBody"));
    column->addWidget(m_body, 1);
}

QList<SettingsShortcutCard*> SettingsScreen::operationsCards() const {
    QList<SettingsShortcutCard*> cards;
    for (const QPointer<SettingsShortcutCard>& card : m_cards)
        if (card) cards.append(card.data());
    return cards;
}

QWidget* SettingsScreen::buildOperationsTab() {
    namespace d = settings_screen_detail;
    auto* flow = new d::CardsFlow;
    const bool nfe =
        m_services.nfeModuleEnabled ? m_services.nfeModuleEnabled() : Environment::nfeModuleEnabled();
    m_cards.clear();
    for (const SettingsShortcut& shortcut : settingsOperationsShortcuts(nfe)) {
        const SettingsPage page = shortcut.page;
        auto* card = new SettingsShortcutCard(shortcut, [this, page] { openSettings(page); });
        flow->addCard(card);
        m_cards.append(card);
    }
    m_operationsArea = d::scrollingPage(flow, QStringLiteral("settingsOperationsTab"));
    m_operationsArea->setProperty("primaryScroll", true);
    return m_operationsArea;
}

QWidget* SettingsScreen::buildExperienceTab() {
    namespace d = settings_screen_detail;
    auto* content = new QWidget;
    auto* list = new QVBoxLayout(content);
    list->setContentsMargins(d::kMargin, d::kMargin, d::kMargin, d::kMargin);
    list->setSpacing(0);
    auto* theme = new SettingsShortcutCard(settingsThemeShortcut(),
                                           [this] { openSettings(SettingsPage::themeCustomization); });
    theme->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_themeCard = theme;
    list->addWidget(theme);
    list->addSpacing(16);

    auto* tips = new QFrame;
    tips->setObjectName(QStringLiteral("settingsTipsCard"));
    tips->setProperty("vkRole", QStringLiteral("card"));
    tips->setAttribute(Qt::WA_StyledBackground);
    auto* tipsColumn = new QVBoxLayout(tips);
    tipsColumn->setContentsMargins(16, 16, 16, 16);
    tipsColumn->setSpacing(0);
    auto* heading = new QLabel(QStringLiteral("Dicas de uso"));
    heading->setProperty("vkText", QStringLiteral("titleMedium"));
    tipsColumn->addWidget(heading);
    tipsColumn->addSpacing(8);
    auto* text =
        new QLabel(QStringLiteral("As personalizações são salvas por dispositivo. Utilize esta seção para "
                                  "alinhar a experiência visual e as "
                                  "integrações com equipes de campo e com o portal administrativo."));
    text->setProperty("vkText", QStringLiteral("bodyMedium"));
    text->setWordWrap(true);
    tipsColumn->addWidget(text);
    list->addWidget(tips);
    list->addStretch(1);
    return d::scrollingPage(content, QStringLiteral("settingsExperienceTab"));
}

std::function<QWidget*()> SettingsScreen::pageBellFactory() {
    if (m_insideShell || !m_services.makeBell) return {};
    return m_services.makeBell;
}

void SettingsScreen::openSettings(SettingsPage page) {
    if (m_page) return;
    m_page = m_pages.push(this, page, pageBellFactory());
}

void SettingsScreen::placeFrame() {
    namespace d = settings_screen_detail;
    const bool inside = ShellFrame::around(parentWidget()) != nullptr;
    m_insideShell = inside;
    m_appBar->setVisible(!inside);
    if (!inside && !m_bell && m_services.makeBell) {
        if (QWidget* bell = m_services.makeBell()) {
            m_bell = bell;
            static_cast<QHBoxLayout*>(m_appBar->layout())->addWidget(bell, 0, Qt::AlignVCenter);
        }
    }
    // Outside the frame the tabs sit at the bottom of the app bar; inside, on a surface strip.
    const QString role = inside ? QString() : QStringLiteral("appBar");
    if (m_tabStrip->property("vkRole").toString() != role) {
        m_tabStrip->setProperty("vkRole", role);
        d::repolish(m_tabStrip);
    }
}

void SettingsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placeFrame();
}

}  // namespace vk
