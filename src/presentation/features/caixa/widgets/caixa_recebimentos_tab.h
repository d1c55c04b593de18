#pragma once

#include "presentation/features/caixa/controller/caixa_recebimentos_controller.h"
#include "presentation/features/caixa/widgets/caixa_recebimentos_list.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace vk {

struct CaixaPaymentByCodeContainer;
class SalesLocalDataSource;

// "Recebimentos": the receivables of sales with what can still be received, filtered by
// status, client or sale number and period; each row offers "Detalhes" and, while the server
// allows it, "Receber". A payment the route names is opened once.
class CaixaRecebimentosTab : public QWidget {
    Q_OBJECT
  public:
    using Inputs = CaixaRecebimentosController::Inputs;

    // services: the payment road's container (the user, the dialogs, the receipt and the
    // snacks); its data source serves when dataSource is null. Either may be missing in a
    // screen built without the program around it: the list then stays empty.
    CaixaRecebimentosTab(SalesLocalDataSource* dataSource,
                         std::shared_ptr<const CaixaPaymentByCodeContainer> services,
                         QWidget* parent = nullptr);
    ~CaixaRecebimentosTab() override;

    void setInputs(const Inputs& inputs);
    const Inputs& inputs() const { return m_controller->inputs(); }
    void setOnCaixaChanged(std::function<void()> action) { m_onCaixaChanged = std::move(action); }
    void setOnInitialOpenHandled(std::function<void()> action) { m_onInitialOpenHandled = std::move(action); }

    // Reloads the tab's own list: once, however many asks come in the same turn of the event loop
    // (the tab shown, the desk's reload, the refresh counter).
    void reload();
    // Whether the tab reloads by itself when the app's refresh counter moves; the cash desk that
    // hosts it turns this off and asks it once with its own reload.
    void setFollowsAppRefresh(bool follows) { m_followsAppRefresh = follows; }

    CaixaRecebimentosController& controller() const { return *m_controller; }
    CaixaRecebimentosModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    QListView* cards() const { return m_cards; }
    bool showsTable() const;
    bool showsCards() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void build();
    QWidget* buildFilters();
    QWidget* buildSummaryCard(QWidget* parent);
    void render();
    void renderList();
    void chooseLayout();
    void applyStyle();
    void wireDelegates();
    void receiveRow(int row);
    void detalhesRow(int row);

    CaixaRecebimentosController* m_controller = nullptr;
    bool m_followsAppRefresh = true;
    bool m_loadQueued = false;
    std::function<void()> m_onCaixaChanged;
    std::function<void()> m_onInitialOpenHandled;
    bool m_hadInputs = false;
    QList<CashReceivable> m_shownItems;
    bool m_shownDark = false;
    bool m_listBuilt = false;

    QProgressBar* m_progress = nullptr;
    QLabel* m_count = nullptr;
    QLabel* m_total = nullptr;
    QButtonGroup* m_chips = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_inicio = nullptr;
    QPushButton* m_fim = nullptr;
    QPushButton* m_filtrar = nullptr;
    QWidget* m_listArea = nullptr;
    QStackedWidget* m_list = nullptr;
    QLabel* m_empty = nullptr;
    QTableView* m_table = nullptr;
    QListView* m_cards = nullptr;
    CaixaRecebimentosModel* m_model = nullptr;
    CaixaRecebimentosTableDelegate* m_tableDelegate = nullptr;
    CaixaRecebimentoCardDelegate* m_cardDelegate = nullptr;
};

}  // namespace vk
