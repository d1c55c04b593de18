#pragma once

// "Finalizar compra": the supplier, the receipt choice, the payee (searched, created on the spot,
// or the one the tab or the edited order already had), who brought the material, the total and
// the date. It submits nothing: it answers what the operator chose, or nothing on "Cancelar".
#include "core/async/owned_task.h"
#include "presentation/features/sales/controller/finalize_purchase_controller.h"
#include "presentation/features/sales/state/sales_state.h"
#include "presentation/features/sales/utils/purchase_finalize_rules.h"
#include "presentation/features/sales/widgets/incomplete_beneficiario_confirm.h"
#include "presentation/features/sales/widgets/purchase_payee_selection.h"

#include <QDateTime>
#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace vk {

class WheelSelector;

// What the dialog asks of the rest of the program; an empty member takes the real one.
struct FinalizePurchaseDialogServices {
    using Search = std::function<QCoro::Task<ReadResult<QList<PixInfo>>>(QString text)>;
    using Pick = std::function<QCoro::Task<std::optional<PixInfo>>(QWidget* context, PixInfo record)>;
    Search search;  // the payee register search, for both fields
    std::function<QCoro::Task<ReadResult<std::optional<PixInfo>>>()> bootstrap;
    std::function<QCoro::Task<bool>(QWidget* context)> confirm;  // "Deseja finalizar a compra?"
    Pick chooseOption;                                           // a search row's key or account
    Pick defineInstrument;                                       // a payee with neither
    std::function<QCoro::Task<IncompleteBeneficiarioConfirmResult>(QWidget* context, PixInfo payee)>
        incomplete;
    std::function<void(std::optional<PixInfo>)> hoverPreview;  // the tab's photo preview
};

struct FinalizePurchaseDialogFields {
    PurchasePaymentContext context;
    SalesState state;
    ReceiptPreference receipt = ReceiptPreference::viewOnly;
    bool requirePix = false;
    bool restricted = false;
    std::optional<PixInfo> preselected;  // the payee shown on the tab
    std::function<QString(double)> money;
    QDateTime now;
};

// The limit of the starting-payee lookup; past it the dialog goes on without one.
inline constexpr qint64 kPurchasePixBootstrapLimitMs = 8000;

class FinalizePurchaseDialog : public QDialog {
    Q_OBJECT
  public:
    FinalizePurchaseDialog(FinalizePurchaseDialogFields fields, FinalizePurchaseDialogServices services,
                           QWidget* parent = nullptr);
    ~FinalizePurchaseDialog() override;

    const std::optional<FinalizePurchaseResult>& answer() const { return m_answer; }
    FinalizePurchaseController& controller() const { return *m_controller; }
    const FinalizePurchaseDialogState& dialogState() const { return m_controller->state(); }
    const std::optional<PixInfo>& payee() const { return dialogState().payee; }
    const std::optional<PixInfo>& bringer() const { return dialogState().bringer; }
    ReceiptPreference receiptPreference() const { return dialogState().receipt; }
    QDateTime purchaseDateTime() const { return dialogState().dateTime; }
    bool bootstrapLoading() const { return dialogState().bootstrapLoading; }
    bool searching() const { return dialogState().searching; }
    const QList<PixInfo>& results() const { return dialogState().results; }
    const QList<PixInfo>& trouxeResults() const { return dialogState().trouxeResults; }

    WheelSelector* receiptWheel() const { return m_wheel; }
    QLineEdit* searchField() const { return m_search; }
    QLineEdit* trouxeField() const { return m_trouxeSearch; }
    QCheckBox* trouxeSwitch() const { return m_trouxeSwitch; }
    QLabel* payeeError() const { return m_payeeError; }
    QLabel* trouxeError() const { return m_trouxeError; }
    QLabel* dateLabel() const { return m_dateLabel; }
    QPushButton* novoButton() const { return m_novo; }
    QPushButton* changeDateButton() const { return m_changeDate; }
    QPushButton* finalizeButton() const { return m_finalize; }
    QPushButton* cancelButton() const { return m_cancel; }
    QWidget* resultRow(int index) const;
    QWidget* trouxeRow(int index) const;

    void runQuickSearch(const QString& text);
    void runTrouxeSearch(const QString& text);
    void createPayee();
    void changeDate();
    void finalize();
    void cancel();
    // Esc and the window's close do what "Cancelar" does.
    void reject() override { cancel(); }

  protected:
    void showEvent(QShowEvent* event) override;
    // Enter in a search field searches; it never finalizes as well.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void render();
    void renderPayee();
    void renderTrouxe();
    void choose(const PixInfo& row);
    void startBootstrap();
    // The steps of "Finalizar" after the confirmation: a payee with neither key nor account gets
    // one, then an incomplete payee is confirmed, then the dialog closes with its answer.
    void defineInstrumentThenClose();
    void confirmPayeeThenClose();
    bool stillOpen() const { return !m_controller->closed(); }
    void closeWith(std::optional<FinalizePurchaseResult> answer);

    FinalizePurchaseDialogFields m_fields;
    FinalizePurchaseDialogServices m_services;
    FinalizePurchaseController* m_controller = nullptr;
    std::optional<FinalizePurchaseResult> m_answer;
    // The payee the card on screen was drawn for: the card is rebuilt only when it changes.
    std::optional<PixInfo> m_cardPayee;
    bool m_firstBuildDone = false;

    WheelSelector* m_wheel = nullptr;
    QProgressBar* m_bootstrapBar = nullptr;
    QPushButton* m_novo = nullptr;
    QWidget* m_searchBox = nullptr;
    QLineEdit* m_search = nullptr;
    QProgressBar* m_searchBar = nullptr;
    QLabel* m_noResults = nullptr;
    QWidget* m_searchFailed = nullptr;
    QLabel* m_searchFailedText = nullptr;
    QPushButton* m_retrySearch = nullptr;
    QPushButton* m_retryBootstrap = nullptr;
    QWidget* m_trouxeFailed = nullptr;
    QLabel* m_trouxeFailedText = nullptr;
    QPushButton* m_retryTrouxe = nullptr;
    QScrollArea* m_resultsScroll = nullptr;
    QVBoxLayout* m_resultRows = nullptr;
    QVBoxLayout* m_cardSlot = nullptr;
    QPointer<QWidget> m_card;
    QLabel* m_payeeError = nullptr;
    QCheckBox* m_trouxeSwitch = nullptr;
    QWidget* m_trouxeBox = nullptr;
    QWidget* m_trouxeSearchBox = nullptr;
    QLineEdit* m_trouxeSearch = nullptr;
    QProgressBar* m_trouxeBar = nullptr;
    QScrollArea* m_trouxeScroll = nullptr;
    QVBoxLayout* m_trouxeRows = nullptr;
    QWidget* m_trouxeCard = nullptr;
    QLabel* m_trouxeName = nullptr;
    QLabel* m_trouxeDoc = nullptr;
    QLabel* m_trouxePhone = nullptr;
    QLabel* m_trouxeError = nullptr;
    QLabel* m_dateLabel = nullptr;
    QPushButton* m_changeDate = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_finalize = nullptr;
};

// Reads the restricted mode, the stored receipt choice and the require-PIX setting, opens the
// dialog over the purchase tab and waits for its answer; none when cancelled.
OwnedTask<std::optional<FinalizePurchaseResult>> showFinalizePurchaseDialog(
    PurchasePaymentContext context, SalesState state, std::optional<PixInfo> preselected,
    std::function<QString(double)> money, FinalizePurchaseDialogServices services = {});

}  // namespace vk
