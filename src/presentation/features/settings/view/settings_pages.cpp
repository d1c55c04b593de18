#include "presentation/features/settings/view/settings_pages.h"

#include "core/navigation/navigator.h"
#include "core/ui/dialog_owner.h"
#include "presentation/widgets/placeholder_page.h"
#include "presentation/widgets/settings_app_bar.h"
#include "presentation/widgets/shell_frame.h"

#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

namespace vk {

namespace settings_pages_detail {

QWidget* placeholder(const SettingsPageContext& context) {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("settingsPlaceholder:") + settingsPageName(context.page));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(
        makeSettingsAppBar(context.title, context.makeBell ? context.makeBell() : nullptr, context.close));
    RouteMatch match;
    match.location = RouteLocation(QStringLiteral("/sales/settings"));
    match.path = QStringLiteral("/sales/settings");
    match.name = QStringLiteral("settings_") + settingsPageName(context.page);
    match.inShell = true;
    column->addWidget(new PlaceholderPage(context.title, match), 1);
    return page;
}

}  // namespace settings_pages_detail

void SettingsPages::setPageFactory(SettingsPage page, Factory factory) {
    if (factory)
        m_factories[page] = std::move(factory);
    else
        m_factories.erase(page);
}

bool SettingsPages::hasPageFactory(SettingsPage page) const {
    return m_factories.count(page) > 0;
}

QStringList SettingsPages::missingFactories() const {
    QStringList missing;
    for (int i = 0; i <= static_cast<int>(SettingsPage::themeCustomization); ++i) {
        const auto page = static_cast<SettingsPage>(i);
        if (!hasPageFactory(page)) missing.append(QStringLiteral("configuração ") + settingsPageName(page));
    }
    return missing;
}

QWidget* SettingsPages::createPage(const SettingsPageContext& context) const {
    if (const auto it = m_factories.find(context.page); it != m_factories.end() && it->second)
        if (QWidget* page = it->second(context)) return page;
    return settings_pages_detail::placeholder(context);
}

QWidget* SettingsPages::bellFromFrame(QWidget* from) {
    ShellFrame* frame = ShellFrame::around(from);
    Navigator* navigator = Navigator::instance();
    if (!frame || !navigator) return nullptr;
    return frame->makeBell(*navigator);
}

QDialog* SettingsPages::push(QWidget* from, SettingsPage page, std::function<QWidget*()> makeBell) const {
    QWidget* window = from ? from->window() : nullptr;
    auto* host = new QDialog(window);
    closeWithOwner(host, from);
    host->setObjectName(QStringLiteral("settingsPage:") + settingsPageName(page));
    const SettingsShortcut card = settingsShortcutFor(page);
    host->setWindowTitle(card.title);
    host->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    SettingsPageContext context;
    context.page = page;
    context.title = card.title;
    context.pages = this;
    if (makeBell) {
        context.makeBell = std::move(makeBell);
    } else {
        const QPointer<QWidget> origin(from);
        context.makeBell = [origin]() -> QWidget* { return origin ? bellFromFrame(origin) : nullptr; };
    }
    const QPointer<QDialog> guard(host);
    context.close = [guard] {
        if (guard) guard->accept();
    };
    layout->addWidget(createPage(context));
    if (window) host->setGeometry(window->geometry());
    host->open();
    return host;
}

OwnedTask<void> SettingsPages::open(QWidget* from, SettingsPage page,
                                    std::function<QWidget*()> makeBell) const {
    const QPointer<QDialog> host = push(from, page, std::move(makeBell));
    if (!host) co_return;
    co_await qCoro(host.data(), &QDialog::finished);
}

}  // namespace vk
