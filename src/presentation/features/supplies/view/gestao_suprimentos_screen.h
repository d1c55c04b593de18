#pragma once

#include "presentation/features/supplies/view/despesas_tab.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;
class QTabBar;

namespace vk {

class SuppliesController;
class TabResetOnActivateMixin;

// "Gestão de Suprimentos e Despesas": the tabs "Despesas", "Itens em estoque" and "Histórico de
// Retiradas" ("Estoque" and "Retiradas" on a window narrower than 600). Only the tab shown
// exists: a tab shown again starts afresh and loads again. Inside the application shell the
// shell titles the screen; elsewhere it shows its own title bar.
class GestaoSuprimentosScreen : public QWidget {
    Q_OBJECT
  public:
    using TabFactory = std::function<QWidget*()>;
    struct Services {
        SuppliesController* supplies = nullptr;
        DespesasTab::Services despesas;
        // The items in stock and withdrawal history tabs; a placeholder while none is given.
        TabFactory itensEstoque;
        TabFactory historicoRetiradas;
    };

    explicit GestaoSuprimentosScreen(Services services, QWidget* parent = nullptr);

    // The three labels for that layout.
    static QStringList suppliesTabs(bool compact);

    QTabBar* tabBar() const { return m_tabBar; }
    QWidget* currentPage() const { return m_page; }
    DespesasTab* despesasTab() const;
    bool showsOwnTitleBar() const;
    bool compactLayout() const { return m_compact; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void showTab(int index);
    void updateCompact();
    void restyle();
    QWidget* placeholder(const QString& title);

    Services m_services;
    QWidget* m_titleBar = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_strip = nullptr;
    QTabBar* m_tabBar = nullptr;
    QStackedWidget* m_body = nullptr;
    QPointer<QWidget> m_page;
    // The scroll area the shown tab lies in.
    QPointer<QWidget> m_pageScroll;
    TabResetOnActivateMixin* m_tabReset = nullptr;
    bool m_compact = false;
};

}  // namespace vk
