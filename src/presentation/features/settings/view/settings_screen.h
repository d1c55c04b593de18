#pragma once

#include "presentation/features/settings/state/settings_hub_cards.h"
#include "presentation/features/settings/widgets/settings_shortcut_card.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>

class QFrame;
class QTabBar;

namespace vk {

class SettingsPages;
class TabIndexedStackBody;
class TabResetOnActivateMixin;

// "Configurações" ("/sales/settings"): a hub of cards in the tabs "Operações" and
// "Experiência", each opening its page over the window (SettingsPages). Inside the app frame it
// shows only its tab strip; on its own it draws an app bar with the title and the bell. Coming
// back to it starts again on "Operações" with its tabs built anew.
class SettingsScreen : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        // The bell of the hub's own app bar (outside the app frame) and of the pages it opens
        // there; none draws none. Inside the frame, the frame's bell is used.
        std::function<QWidget*()> makeBell;
        // Whether the NF-e card is shown; the program's module switch when not given.
        std::function<bool()> nfeModuleEnabled;
    };

    // The cards open their pages from that table, kept by the caller for the hub's lifetime.
    explicit SettingsScreen(const SettingsPages& pages, Services services = {}, QWidget* parent = nullptr);

    QTabBar* tabBar() const { return m_tabBar; }
    TabIndexedStackBody* body() const { return m_body; }
    QFrame* appBar() const { return m_appBar; }
    QWidget* bell() const { return m_bell; }
    // The cards of the operations tab as built now (empty until it is built).
    QList<SettingsShortcutCard*> operationsCards() const;
    SettingsShortcutCard* themeCard() const { return m_themeCard; }
    QScrollArea* operationsArea() const { return m_operationsArea; }
    // The page opened from a card, while it is open.
    QDialog* openPage() const { return m_page; }
    bool isInsideShell() const { return m_insideShell; }

    // Opens the page over the window; a second request while one is open does nothing.
    void openSettings(SettingsPage page);

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* buildOperationsTab();
    QWidget* buildExperienceTab();
    void rebuildBody();
    void placeFrame();
    std::function<QWidget*()> pageBellFactory();

    const SettingsPages& m_pages;
    Services m_services;
    QFrame* m_appBar = nullptr;
    QFrame* m_tabStrip = nullptr;
    QTabBar* m_tabBar = nullptr;
    TabIndexedStackBody* m_body = nullptr;
    TabResetOnActivateMixin* m_tabReset = nullptr;
    QPointer<QWidget> m_bell;
    QPointer<QScrollArea> m_operationsArea;
    QList<QPointer<SettingsShortcutCard>> m_cards;
    QPointer<SettingsShortcutCard> m_themeCard;
    QPointer<QDialog> m_page;
    bool m_insideShell = false;
};

}  // namespace vk
