#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "domain/entities/order_submission.h"
#include "presentation/features/sales/controller/sale_section_controller.h"
#include "presentation/features/sales/state/batch_insert_state.h"
#include "presentation/features/sales/state/sale_finalize_state.h"
#include "presentation/features/sales/state/sale_form_state.h"
#include "presentation/features/sales/state/sale_section_state.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/widgets/finalize_checklist_dialog.h"
#include "services/balanca/balanca_quantidade_helper.h"
#include "services/cupom/cupom_service.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QPushButton;

namespace vk {

class BalancaPesoAoVivoHub;
class BalanceiroVinculoButton;
class DesktopActionButtonsRow;
class LinesTable;
class SaleFormMobile;
class SalesController;
class SalesShellScreen;
class SummaryInfoPanel;

// The sale tab ("Venda"): the client, the line entry form, the lines, the summary, and the
// finalize flow from the checks to the receipt. Lines, client and tables live in the trading
// controller; the tab keeps only SaleSectionState.
class SaleSection : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kMessageMs = 4000;

    struct Services {
        SalesController* sales = nullptr;
        SalesShellScreen* shell = nullptr;  // none in a tab shown alone
        std::function<void()> showPixManagement;
        CupomService cupom;
        // The logged-in user (for the operator printed on receipts).
        std::function<std::optional<UserAccount>()> currentUser;
        // Opens the prepared receipt for viewing; completes when it is closed. Default:
        // openSaleReceiptPreview.
        std::function<QCoro::Task<void>(QWidget*, CupomResolved, QString)> previewReceipt;
        // The conference checklist; true when every line was ticked. Default: the program's
        // checklist dialog.
        std::function<QCoro::Task<bool>(QWidget*, QList<FinalizeChecklistEntry>)> runChecklist;
        // Where "Adicionar entrada antes" goes (the router by default).
        std::function<void(QString)> navigate;
        BalancaPesoAoVivoHub* hub = nullptr;
        BalancaQuantidadeHelper::ResolverBalanca resolveBalanca;
    };

    explicit SaleSection(Services services, QWidget* parent = nullptr);
    ~SaleSection() override;

    // --- The tab's operations ------------------------------------------------------------------
    OwnedTask<void> selectSaleClient();
    void focusMaterialEntryField();
    void showMessage(const QString& text);
    void submitSaleLine(const SaleLineSubmission& line);
    OwnedTask<void> handleEdit(SaleLine line);
    void handleTaraSale(const SaleLine& line);
    void openSaleBatchInsertDialog();
    OwnedTask<void> alternarValoresMonetariosVisiveis();
    void carregarPreferenciaValoresMonetarios();
    void syncDrawerPreferences();
    OwnedTask<void> persistirCodigoBalanceiro();
    void limparCodigoBalanceiroVinculado();
    // "Vincular Balanceiro": a weigher operation's items become sale lines under its code.
    void showBalanceiroCodeDialog();
    // At the tab's start: the code linked in an earlier run comes back with its client.
    void restaurarCodigoBalanceiroPersistido();
    void cancelSale();
    void clearClient();

    // --- The finalize flow -------------------------------------------------------------------
    OwnedTask<void> attemptFinalizeSale();
    OwnedTask<void> finalizeSale();
    bool tryBeginFinalizeOperation();
    OwnedTask<bool> confirmSalePriceDivergence(SalesState snapshot, QList<SalePriceDivergence> divergences);
    OwnedTask<bool> confirmMixWarning(QString message);
    OwnedTask<bool> runSaleFinalizeChecklist(SalesState snapshot);
    OwnedTask<std::optional<SaleConfirmResult>> showSaleConfirmDialog(SalesState snapshot);
    OwnedTask<InsufficientStockAction> askInsufficientStock(QList<SaleStockShortage> shortages);

    // --- What is shown, for tests ----------------------------------------------------------------
    SaleSectionController& sectionState() const { return *m_state; }
    SaleFormMobile* form() const { return m_form; }
    LinesTable* linesTable() const { return m_lines; }
    SummaryInfoPanel* summary() const { return m_summary; }
    DesktopActionButtonsRow* counterpartyButtons() const { return m_counterpartyRow; }
    DesktopActionButtonsRow* operationButtons() const { return m_operationRow; }
    QPushButton* pixButton() const { return m_pix; }
    BalanceiroVinculoButton* balanceiroButton() const { return m_balanceiro; }
    bool canFinalize() const;

    static const QColor kSaleAccent;

  Q_SIGNALS:
    // Every message the tab shows, as it shows it.
    void messageShown(const QString& text);

  private:
    void render();
    void setFlags(std::optional<bool> started, std::optional<bool> submitting);
    OwnedTask<void> runFinalizeBody();
    OwnedTask<void> handleInsufficientStock(const QVariantMap& answer, SaleConfirmResult confirm);
    OwnedTask<void> retryWithNegativeStock(SaleConfirmResult confirm);
    // The receipt step: the message with at most one sentence appended.
    OwnedTask<QString> runReceiptStep(SalesState snapshot, OrderSubmissionResult result,
                                      SaleConfirmResult confirm, std::optional<QString> authenticationCode,
                                      std::optional<QString> counterpartyName, QString message, bool retry);
    void finishRegisteredSale(const QString& message);
    std::function<void()> finalizeAction();
    // The steps of the batch insert, each once the one before answered.
    void askBatchLines(const MaterialItem& material, std::optional<qint64> materialId, double price);
    void addBatchLines(const QString& name, std::optional<qint64> materialId,
                       const QList<BatchInsertLine>& lines);
    // A line the below-cost question let through goes in (or replaces the one edited).
    void saveSaleLine(const SaleLineSubmission& line, const MaterialItem& material);
    // The code the user typed (or the removal) links the weigher operation to the tab.
    void linkBalanceiroCode(std::optional<QString> answer);

    Services m_services;
    SaleSectionController* m_state = nullptr;
    SaleFormMobile* m_form = nullptr;
    DesktopActionButtonsRow* m_counterpartyRow = nullptr;
    DesktopActionButtonsRow* m_operationRow = nullptr;
    SummaryInfoPanel* m_summary = nullptr;
    LinesTable* m_lines = nullptr;
    QPushButton* m_pix = nullptr;
    BalanceiroVinculoButton* m_balanceiro = nullptr;
    QList<QMetaObject::Connection> m_preferenceListeners;
};

// The sale tab's factory for the desk: the section of the shell's sale slot.
// The sale's "Visualizar": the prepared receipt in the program's own receipt preview, first
// on 80 mm with the prepared layout; completes when it is closed.
OwnedTask<void> openSaleReceiptPreview(QWidget* context, CupomResolved prepared, QString title);

QWidget* createSaleSection(SalesShellScreen* shell, SalesController* sales,
                           std::function<void()> showPixManagement);

}  // namespace vk
