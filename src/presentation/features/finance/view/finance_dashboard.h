#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "presentation/features/finance/controller/finance_dashboard_controller.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <functional>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QScrollArea;
class QHBoxLayout;
class QTimer;

namespace vk {

class LoadStateView;

class FinanceGradientKpiCard;
class FinanceHojePageView;
class SalesLocalDataSource;

// The "Hoje" tab of the finance area: the day's expense and revenue cards, the date, the fiscal
// report button, and the two composition panels (expenses, revenue) that the user drags between
// or picks with the chips or the Left/Right keys. The revenue card opens "Receitas por mês".
class FinanceDashboard : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        // The signed-in user, whose rights decide whether the fiscal report may be saved.
        std::function<std::optional<UserAccount>()> currentUser;
    };

    explicit FinanceDashboard(SalesLocalDataSource& dataSource, Services services = {},
                              QWidget* parent = nullptr);

    FinanceDashboardController& controller() const { return *m_controller; }
    // Reload unless a load is in flight or the last one finished less than 45 seconds ago.
    void recarregar();
    // Moves to a composition page (0 "Despesas", 1 "Receitas"): animated when another page
    // shows; the chips and dots follow once it settles.
    void irParaPaginaComposicaoHoje(int page);
    // "Receitas por mês" over this tab; returns when it is closed.
    OwnedTask<void> showMonthlyDialog();
    // The report button: today's purchases gathered and grouped by payee, then the report
    // dialog until it closes; a snack bar when there is nothing to show or the gathering fails.
    void abrirRelatorioFiscal();

    FinanceGradientKpiCard* despesasCard() const { return m_despesasCard; }
    FinanceGradientKpiCard* receitasCard() const { return m_receitasCard; }
    FinanceHojePageView* pageView() const { return m_pageView; }
    QPushButton* chip(int page) const { return page == 0 ? m_chipDespesas : m_chipReceitas; }
    // Which page dot is drawn active (-1 while none is).
    int activeDot() const;
    QPushButton* reportButton() const { return m_reportButton; }
    // The frame around the panels: its failed face when the day's totals could not be read.
    LoadStateView* loadView() const { return m_load; }
    bool narrowLayout() const { return m_narrow; }

  protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Left and Right turn the panels; true when the key was one of them.
    bool turnPanelsByKey(QKeyEvent* event);
    void render();
    void buildTopSummaryCards(QHBoxLayout* row);
    QWidget* buildComposicaoHojeSeletor();
    void styleIndicadorPaginaHoje(QPushButton* chip, bool selected);
    QWidget* buildPainelDespesasHoje(const QString& periodo);
    QWidget* buildBreakdownRow(const QString& label, const QColor& color, double amount, double total);
    QWidget* buildPainelPizzaReceitasHoje(const QString& periodo);
    void updateNarrowLayout();
    void updateReportSpinner();
    // The report's steps once today's purchases are read: the groups, then the dialog; each
    // ends the report's wait, a failure with its snack bar.
    void agruparRelatorioFiscal();
    void mostrarRelatorioFiscal(const QList<FinanceFiscalFornecedorGrupo>& grupos);
    void encerrarRelatorioFiscal();
    std::function<void(std::exception_ptr)> falhaRelatorioFiscal();

    FinanceDashboardController* m_controller = nullptr;
    Services m_services;
    FinanceGradientKpiCard* m_despesasCard = nullptr;
    FinanceGradientKpiCard* m_receitasCard = nullptr;
    QHBoxLayout* m_cardsRow = nullptr;
    QLabel* m_dateLabel = nullptr;
    QPushButton* m_reportButton = nullptr;
    QPushButton* m_chipDespesas = nullptr;
    QPushButton* m_chipReceitas = nullptr;
    QLabel* m_hint = nullptr;
    QStackedWidget* m_body = nullptr;
    LoadStateView* m_load = nullptr;
    QScrollArea* m_scroll = nullptr;
    QProgressBar* m_spinner = nullptr;
    FinanceHojePageView* m_pageView = nullptr;
    QWidget* m_dots[2] = {nullptr, nullptr};
    bool m_narrow = false;
    bool m_monthlyOpen = false;
    QTimer* m_reportSpin = nullptr;
    int m_reportSpinAngle = 0;
};

}  // namespace vk
