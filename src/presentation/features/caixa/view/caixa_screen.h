#pragma once

#include "presentation/features/caixa/controller/caixa_screen_controller.h"
#include "presentation/features/caixa/controller/caixa_screen_prompts.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QVBoxLayout;

namespace vk {

class LoadStateView;

namespace caixa {
struct CaixaScreenTexts;
}

class CaixaInfoCard;
class CaixaMovimentacoesList;
class CaixaPaymentMethodCard;
class CaixaRecebimentosTab;
class SalesCashOps;
class ShrinkToFitButton;

// The cash desk page ("/caixa"): the session's status, the period's totals by payment method,
// the cash desk's actions and the period filter, over the tabs "Caixa", "Movimentações" and
// "Recebimentos". Below 900 px of width it stacks everything in one scrolling column.
class CaixaScreen : public QWidget, private CaixaScreenPrompts {
    Q_OBJECT
  public:
    static constexpr int kNarrowBelow = 900;
    // The wide band's height, its least: it grows when its cards' lines wrap.
    static constexpr int kBandHeight = 210;
    // The least height of a tab's list or column when the page must scroll.
    static constexpr int kPageFloor = 240;

    CaixaScreen(SalesCashOps& dataSource, CaixaRouteParams params, CaixaScreenController::Services services,
                QWidget* parent = nullptr);
    ~CaixaScreen() override;

    CaixaScreenController& controller() const { return *m_controller; }
    bool isNarrow() const { return width() < kNarrowBelow; }
    // Built the first time its tab is shown.
    CaixaRecebimentosTab* recebimentosTab() const { return m_recebimentos; }
    CaixaMovimentacoesList* movimentacoesList() const { return m_movimentacoes; }

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    struct ActionButtons {
        QPushButton* scan = nullptr;
        QPushButton* entrada = nullptr;
        QPushButton* saida = nullptr;
        QPushButton* fechar = nullptr;
        QPushButton* historico = nullptr;
    };
    struct PeriodButtons {
        QPushButton* hoje = nullptr;
        QPushButton* semana = nullptr;
        QPushButton* mes = nullptr;
        QPushButton* inicio = nullptr;
        QPushButton* fim = nullptr;
    };
    struct StatusLabels {
        QLabel* title = nullptr;
        QLabel* config = nullptr;
        QLabel* operatorName = nullptr;
        QLabel* openedAt = nullptr;
        QLabel* saldoInicial = nullptr;
        QLabel* saldoDisponivel = nullptr;
        QLabel* cashLine = nullptr;    // narrow only
        QLabel* periodLine = nullptr;  // narrow only
        QPushButton* abrirCaixa = nullptr;
    };

    // Prompts
    QCoro::Task<std::optional<QString>> askInitialBalance() override;
    QCoro::Task<bool> confirmCloseSession() override;
    QCoro::Task<std::optional<ManualMovementDraft>> askManualMovement(bool isEntry,
                                                                      QList<ManualMovementMethod> methods,
                                                                      QString selected,
                                                                      bool sessionOpen) override;
    QCoro::Task<bool> confirmFinancialMovement(QString kindLabel, double amount) override;
    QCoro::Task<std::optional<QDate>> pickDate(QDate initial, QDate first, QDate last) override;
    QCoro::Task<std::optional<QString>> askEstornoReason(QString label, double value) override;
    QCoro::Task<std::optional<QString>> askMovementObservacao(QString current) override;
    void showInfo(const QString& message) override;
    void showSuccess(const QString& message) override;

    void build();
    QWidget* buildWideBand();
    QWidget* buildWideToolbar();
    QWidget* buildNarrowCaixaPage();
    QWidget* buildMovimentacoesPage();
    CaixaInfoCard* buildStatusCard(StatusLabels& labels, bool narrow);
    ActionButtons buildActions(QWidget* parent, const QString& prefix, bool fullWidth);
    // shrinkToFit: the labels get smaller where the row is narrower than they are (the narrow
    // column); else each button keeps its label's width.
    PeriodButtons buildPeriodButtons(QWidget* parent, const QString& prefix, bool shortLabels,
                                     bool shrinkToFit = true);
    void ensureRecebimentosTab();
    void openSessionHistory(QDate start, QDate end);
    void render();
    void renderStatus(const StatusLabels& labels, const caixa::CaixaScreenTexts& texts, bool narrow);
    void applyStyle();

    CaixaScreenController* m_controller = nullptr;
    QWidget* m_progressHost = nullptr;
    QProgressBar* m_progress = nullptr;
    QTabBar* m_tabs = nullptr;
    QWidget* m_wideBand = nullptr;
    QWidget* m_wideToolbar = nullptr;
    QWidget* m_wideActionsGroup = nullptr;
    QStackedWidget* m_pages = nullptr;
    LoadStateView* m_figures = nullptr;
    QStackedWidget* m_caixaPage = nullptr;  // empty when wide, the column when narrow
    SalesCashOps* m_dataSource = nullptr;
    std::shared_ptr<const CaixaPaymentByCodeContainer> m_paymentByCode;
    QWidget* m_recebimentosHost = nullptr;
    CaixaRecebimentosTab* m_recebimentos = nullptr;
    CaixaMovimentacoesList* m_movimentacoes = nullptr;

    StatusLabels m_wideStatus;
    StatusLabels m_narrowStatus;
    QLabel* m_summaryTitle = nullptr;
    QLabel* m_summaryCashIn = nullptr;
    QLabel* m_summaryCashOut = nullptr;
    QLabel* m_summaryPeriodIn = nullptr;
    QLabel* m_summaryPeriodOut = nullptr;
    QList<CaixaPaymentMethodCard*> m_wideCards;
    QList<CaixaPaymentMethodCard*> m_narrowCards;
    ActionButtons m_wideActions;
    ActionButtons m_narrowActions;
    PeriodButtons m_widePeriod;
    PeriodButtons m_narrowPeriod;
    PeriodButtons m_movPeriod;
    QWidget* m_movPeriodRow = nullptr;
    QLabel* m_mobileActionsSubtitle = nullptr;
    QWidget* m_mobileActionsBody = nullptr;
    QLabel* m_mobileNote = nullptr;
    QLabel* m_narrowPeriodLabel = nullptr;
    QLabel* m_sessionChip = nullptr;
    QLabel* m_filterChip = nullptr;
    bool m_lastNarrow = false;
    int m_styledDark = -1;
};

}  // namespace vk
