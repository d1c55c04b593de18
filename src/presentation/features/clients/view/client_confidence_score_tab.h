#pragma once

#include "core/auth/user_account.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/clients/state/client_confidence_score_tab_state.h"
#include "presentation/features/clients/widgets/client_score_views.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace vk {

class ClientConfidenceScoreTabController;
class LoadStateView;
class ClientScoreEvolutionChart;
class SalesLocalDataSource;

// The "Confiança" tab of the client detail: the client's score with its header, the server's
// credit model and history, the credit blocks and the evolution chart. Only those with the
// score right see it; "Acesso restrito" replaces everything the moment the right is gone.
class ClientConfidenceScoreTab : public QWidget {
    Q_OBJECT
  public:
    using CurrentUser = std::function<std::optional<UserAccount>()>;
    enum class View { accessDenied, loading, error, result };

    ClientConfidenceScoreTab(ContactSummary client, SalesLocalDataSource& dataSource, CurrentUser currentUser,
                             QWidget* parent = nullptr);

    ClientConfidenceScoreTabController& controller() const { return *m_controller; }
    View view() const { return m_view; }
    ClientScoreExecutiveHeader* header() const { return m_header; }
    ClientScoreEvolutionChart* evolutionChart() const { return m_chart; }
    QPushButton* refreshButton() const { return m_refresh; }
    // The frame of the calculating, failed and result faces.
    LoadStateView* loadView() const { return m_load; }
    QPushButton* criteriaButton() const { return m_criteria; }
    QScrollArea* list() const { return m_scroll; }
    QList<ClientScoreCollapsibleBlock*> blocks() const;
    ClientScoreCollapsibleBlock* block(const QString& title) const;

    // Indigo from 900, green from 800, amber from 650, orange from 500, else the look's error red.
    static QColor scoreColor(int score, const QPalette& palette);
    // Opens "Como montamos a nota" over the context and completes when it is closed.
    static void showScoreCriteriaDialog(QWidget* context, const ClientConfidenceScoreResult& result);

    // The metric tables of the three credit blocks.
    static QList<ClientScoreMetricItem> creditSummaryItems(const ClientConfidenceScoreResult& result);
    static QList<ClientScoreMetricItem> paymentItems(const ClientFinancialHealth& health);
    static QList<ClientScoreMetricItem> exposureItems(const ClientFinancialExposure& exposure);

  public Q_SLOTS:
    // The sign-in changed: ask the gate again.
    void sessionChanged();
    void loadScore();

  private:
    void render();
    void buildResult(const ClientConfidenceScoreTabState& s);
    QWidget* axesFallbackCard(QWidget* parent);

    ClientConfidenceScoreTabController* m_controller = nullptr;
    View m_view = View::loading;
    QStackedWidget* m_stack = nullptr;
    ClientScoreAccessDenied* m_denied = nullptr;
    LoadStateView* m_load = nullptr;
    QWidget* m_resultPage = nullptr;
    QVBoxLayout* m_resultLayout = nullptr;
    QWidget* m_resultBody = nullptr;
    ClientScoreExecutiveHeader* m_header = nullptr;
    QPushButton* m_refresh = nullptr;
    QScrollArea* m_scroll = nullptr;
    ClientScoreEvolutionChart* m_chart = nullptr;
    QPushButton* m_criteria = nullptr;
};

}  // namespace vk
