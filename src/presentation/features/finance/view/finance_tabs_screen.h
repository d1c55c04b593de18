#pragma once

#include "presentation/features/finance/view/finance_dashboard.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;
class QTabBar;

namespace vk {

class FinanceScreenBackground;
class SalesLocalDataSource;
class TabResetOnActivateMixin;

// The finance area: "Hoje", "Resumo Financeiro" and "Desempenho", all three kept alive once
// built (the other two are built, and start loading, when first shown). Coming back to the area shows "Hoje"
// again with its figures kept, while the other two are built afresh; "Hoje" reloads whenever it
// becomes the tab shown (at most once per 45 seconds). Inside a shell the shell's bar titles it;
// elsewhere it shows its own bar "Financeiro" with the notification bell.
class FinanceTabsScreen : public QWidget {
    Q_OBJECT
  public:
    using TabFactory = std::function<QWidget*()>;
    struct Services {
        SalesLocalDataSource* dataSource = nullptr;
        FinanceDashboard::Services dashboard;
        // The notification bell of the own bar (none: no bell).
        std::function<QWidget*()> makeBell;
        // The month summary and performance tabs; a placeholder while none is given.
        TabFactory resumo;
        TabFactory desempenho;
    };

    explicit FinanceTabsScreen(Services services, QWidget* parent = nullptr);

    QTabBar* tabBar() const { return m_tabBar; }
    FinanceDashboard* dashboard() const { return m_dashboard; }
    // The tab widget shown at index (0 is always the same dashboard; 1 and 2 none until first shown).
    QWidget* tab(int index) const;
    bool showsOwnTitleBar() const;
    int reentries() const;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void criarTabBar();
    void buildCorpoAbas();
    void buildTabIfFirstShown(int index);
    void aoMudarIndiceAba(int index);
    void recarregarAbaHojeSeVisivel();
    void restyle();
    QWidget* placeholder(const QString& title);

    Services m_services;
    QWidget* m_titleBar = nullptr;
    QLabel* m_title = nullptr;
    QTabBar* m_tabBar = nullptr;
    QStackedWidget* m_body = nullptr;
    QPointer<FinanceDashboard> m_dashboard;
    QPointer<QWidget> m_tabs[3];
    // The body's pages of tabs 1 and 2, which take their tab once it is built.
    QPointer<QWidget> m_holders[3];
    TabResetOnActivateMixin* m_tabReset = nullptr;
    bool m_wasHidden = false;
};

}  // namespace vk
