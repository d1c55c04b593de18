#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/settings/state/settings_hub_cards.h"

#include <QString>

#include <QStringList>

#include <functional>
#include <map>

#include <qcoro/qcorotask.h>

class QDialog;
class QWidget;

namespace vk {

class SettingsPages;

// What a settings page is built with.
struct SettingsPageContext {
    SettingsPage page = SettingsPage::companyProfile;
    // The title of the card that opens it.
    QString title;
    // A new notification bell for the page's app bar; null when there is none to give.
    std::function<QWidget*()> makeBell;
    // Closes the page (its app bar's back arrow).
    std::function<void()> close;
    // The table the page comes from, for a page that opens another one.
    const SettingsPages* pages = nullptr;
};

// The pages the settings hub opens, one factory per page. The composition root registers each
// module's page at start-up and hands the table to the hub; a card whose page is not registered
// opens the placeholder under the card's title. Pages open over the whole window and draw their
// own app bar.
class SettingsPages {
  public:
    using Factory = std::function<QWidget*(const SettingsPageContext&)>;

    SettingsPages() = default;
    SettingsPages(const SettingsPages&) = delete;
    SettingsPages& operator=(const SettingsPages&) = delete;

    // Registers (or replaces) the page; an empty factory brings the placeholder back.
    void setPageFactory(SettingsPage page, Factory factory);
    bool hasPageFactory(SettingsPage page) const;
    // The hub's pages without a factory: none once the program is wired.
    QStringList missingFactories() const;
    // The registered page, else the placeholder with its own app bar.
    QWidget* createPage(const SettingsPageContext& context) const;

    // Opens the page over the window of `from` and answers its host at once (deleted when it
    // closes). makeBell defaults to the bell of the app frame around `from`, when there is one.
    QDialog* push(QWidget* from, SettingsPage page, std::function<QWidget*()> makeBell = {}) const;
    // The same, completing when the page is closed.
    OwnedTask<void> open(QWidget* from, SettingsPage page, std::function<QWidget*()> makeBell = {}) const;
    // A bell from the app frame around `from`; null outside it.
    static QWidget* bellFromFrame(QWidget* from);

  private:
    std::map<SettingsPage, Factory> m_factories;
};

}  // namespace vk
