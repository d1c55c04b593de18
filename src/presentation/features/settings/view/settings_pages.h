#pragma once

#include "presentation/features/settings/state/settings_hub_cards.h"

#include <QString>

#include <QStringList>

#include <functional>

#include <qcoro/qcorotask.h>

class QDialog;
class QWidget;

namespace vk {

// What a settings page is built with.
struct SettingsPageContext {
    SettingsPage page = SettingsPage::companyProfile;
    // The title of the card that opens it.
    QString title;
    // A new notification bell for the page's app bar; null when there is none to give.
    std::function<QWidget*()> makeBell;
    // Closes the page (its app bar's back arrow).
    std::function<void()> close;
};

// The pages the settings hub opens, one factory per page. A module registers its page with one
// call at start-up; a card whose page is not registered opens the placeholder under the card's
// title. Pages open over the whole window and draw their own app bar.
class SettingsPages {
  public:
    SettingsPages() = delete;
    using Factory = std::function<QWidget*(const SettingsPageContext&)>;

    // Registers (or replaces) the page; an empty factory brings the placeholder back.
    static void setPageFactory(SettingsPage page, Factory factory);
    static bool hasPageFactory(SettingsPage page);
    // The hub's pages without a factory: none once the program is wired.
    static QStringList missingFactories();
    // The registered page, else the placeholder with its own app bar.
    static QWidget* createPage(const SettingsPageContext& context);

    // Opens the page over the window of `from` and answers its host at once (deleted when it
    // closes). makeBell defaults to the bell of the app frame around `from`, when there is one.
    static QDialog* push(QWidget* from, SettingsPage page, std::function<QWidget*()> makeBell = {});
    // The same, completing when the page is closed.
    static QCoro::Task<void> open(QWidget* from, SettingsPage page, std::function<QWidget*()> makeBell = {});
    // A bell from the app frame around `from`; null outside it.
    static QWidget* bellFromFrame(QWidget* from);

    static void resetForTests();
};

}  // namespace vk
