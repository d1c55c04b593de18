#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "domain/entities/trade_lines.h"
#include "presentation/features/sales/controller/partner_section_controller.h"
#include "services/cupom/cupom_service.h"

#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QVBoxLayout;

namespace vk {

class FlowLayout;
class LinesTable;
class PartnerFormMobile;
class SalesController;
class SalesShellScreen;
class SummaryInfoPanel;

// The partner tab ("Sócio"): the yard buys material and resells it together with a partner
// and the profit is divided. The entry form on the left; on the right the summary, the live
// division with the partner's share and the operation's expenses, and the lines. Finalizing
// stores the operation as one order and offers its receipt, whose footer prints the division
// that was sent. Lines, partner and share live in the trading controller; the expenses only
// while the tab lives.
class PartnerSection : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kMessageMs = 4000;
    static constexpr int kExpenseListMaxHeight = 120;

    struct Services {
        SalesController* sales = nullptr;
        SalesShellScreen* shell = nullptr;  // none in a tab shown alone
        CupomService cupom;
        // The logged-in user (for the operator printed on receipts).
        std::function<std::optional<UserAccount>()> currentUser;
        // Opens the prepared receipt in the program's PDF preview and completes when it is
        // closed. Default: openPartnerReceiptPreview.
        std::function<QCoro::Task<void>(QWidget*, CupomResolved, QString)> previewReceipt;
    };

    explicit PartnerSection(Services services, QWidget* parent = nullptr);

    // --- The tab's operations ----------------------------------------------------------------
    void selectPartner();
    void openExpenseDialog(std::optional<PartnerExpenseEntry> expense);
    void handleEdit(const PartnerLine& line);
    void cancelOperation();
    OwnedTask<void> finalizePartner();
    void showMessage(const QString& text);

    // --- What is shown, for tests ------------------------------------------------------------
    PartnerSectionController& controller() const { return *m_controller; }
    PartnerFormMobile* form() const { return m_form; }
    SummaryInfoPanel* summary() const { return m_summary; }
    LinesTable* linesTable() const { return m_lines; }
    QPushButton* addExpenseButton() const { return m_addExpense; }
    QLabel* shareLabel() const { return m_shareLabel; }
    QSlider* shareSlider() const { return m_slider; }
    QLineEdit* shareField() const { return m_shareField; }
    // The figure chip with that label ("Total compra" ... "Custo final materiais").
    QLabel* metricChip(const QString& label) const;
    // The shown expenses' titles, in order; "Nenhuma despesa adicional cadastrada." shows none.
    QWidget* expenseList() const { return m_expenseList; }

  Q_SIGNALS:
    // Every message the tab shows, as it shows it.
    void messageShown(const QString& text);

  protected:
    // A new look recolours the figure chips and the expense icons.
    void changeEvent(QEvent* event) override;

  private:
    void render();
    void renderSimulation(const PartnerSimulationTotals& totals);
    void renderExpenses();
    void fitExpenseList();
    void submitLine(const PartnerLineSubmission& line);
    OwnedTask<void> runFinalize();
    OwnedTask<QString> runReceiptStep(PartnerSubmission submitted, std::optional<QString> authenticationCode,
                                      std::optional<QString> counterpartyName, QString message);

    Services m_services;
    PartnerSectionController* m_controller = nullptr;
    PartnerFormMobile* m_form = nullptr;
    SummaryInfoPanel* m_summary = nullptr;
    LinesTable* m_lines = nullptr;
    QPushButton* m_addExpense = nullptr;
    QLabel* m_shareLabel = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_sliderValue = nullptr;
    QLineEdit* m_shareField = nullptr;
    std::optional<double> m_shownShare;
    QList<QLabel*> m_chips;
    QWidget* m_expenseList = nullptr;
    QScrollArea* m_expenseScroll = nullptr;
    QVBoxLayout* m_expenseRows = nullptr;
    QList<PartnerExpenseEntry> m_shownExpenses;
    bool m_shownSubmitting = false;
    bool m_restyling = false;
};

// The partner receipt in the program's PDF preview, on the prepared format and layout, with
// the format and template choices; completes when it is closed.
OwnedTask<void> openPartnerReceiptPreview(QWidget* context, CupomResolved prepared, QString title);

// The partner tab's factory for the desk's partner slot.
QWidget* createPartnerSection(SalesShellScreen* shell, SalesController* sales);

}  // namespace vk
