#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "domain/entities/trade_lines.h"
#include "domain/errors/read_result.h"
#include "presentation/features/sales/controller/purchase_section_controller.h"
#include "presentation/features/sales/state/purchase_form_state.h"
#include "presentation/features/sales/widgets/desktop_action_buttons_row.h"
#include "services/balanca/balanca_quantidade_helper.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLayout;
class QPushButton;
class QVBoxLayout;

namespace vk {

class BalancaPesoAoVivoHub;
class FlowLayout;
class BalanceiroVinculoButton;
class LinesTable;
class PayeeRegisterUi;
class PurchaseFormMobile;
class SalesController;
class SalesShellScreen;
class SummaryInfoPanel;
struct FinalizeChecklistEntry;

// The question asked before a supplier change re-prices the lines already entered: true
// ("Atualizar preços"), false ("Manter preços atuais") or none when closed otherwise.
OwnedTask<std::optional<bool>> perguntarAtualizarPrecosCompraTabela(QWidget* context);

// The "Compra" tab of the trading desk: the supplier buttons, the operation buttons and the
// line entry form on the left; the summary, the payee row, the payee banner and the lines on
// the right. The lines, the supplier and the tables are the trading controller's; the tab
// keeps only what belongs to the screen (PurchaseSectionController).
class PurchaseSection : public QWidget {
    Q_OBJECT
  public:
    static inline const QColor kAccent{0x38, 0x8E, 0x3C};  // FF388E3C

    struct Services {
        SalesController* sales = nullptr;
        // The desk hosting the tab; none when the tab is shown alone.
        SalesShellScreen* shell = nullptr;
        std::function<QString(double)> moneyFormat;  // fmt::money when empty
        // The pending-photo queue of order lines: whether it holds photos for a line, and the
        // viewer of a line's photos. None: no line has pending photos.
        std::function<bool(const QString& lineId)> hasPendingPhotos;
        std::function<void(QWidget* context, QString lineId, QString material)> showPendingPhotos;
        // The finalize flow ("Compra", Enter in the empty material field); runs only while
        // "Compra" is enabled. None: nothing happens.
        std::function<void(PurchaseSection&)> finalize;
        // The live weight of the entry form (the process-wide hub when null).
        BalancaPesoAoVivoHub* hub = nullptr;
        BalancaQuantidadeHelper::ResolverBalanca resolveBalanca;
        // The signed-in user, whose rights decide price editing; the desk's session when empty.
        std::function<std::optional<UserAccount>()> currentUser;
        // The payee register the payee row and the finalize dialog open; none: the plain
        // register dialogs over the trading controller's data source.
        PayeeRegisterUi* payees = nullptr;
    };

    explicit PurchaseSection(Services services, QWidget* parent = nullptr);
    ~PurchaseSection() override;

    PurchaseSectionController& controller() const { return *m_controller; }
    SalesController& sales() const { return *m_services.sales; }
    PayeeRegisterUi* payeeRegister() const { return m_services.payees; }
    bool restrictedMode() const { return m_restricted; }
    bool canFinalize() const;

    // --- The tab's operations ----------------------------------------------------------------
    void focusMaterialEntryField();
    void showMessage(const QString& text);
    void selectSupplier();
    void clearSupplier();
    void cancelPurchase();
    void saveLine(const PurchaseLineSubmission& line);
    void openPurchaseBatchInsertDialog();
    void handleTaraPurchase(const PurchaseLine& line);
    void handleEdit(const PurchaseLine& line);
    void alternarValoresMonetariosVisiveis();
    void carregarPreferenciaValoresMonetarios();
    void syncDrawerPreferences();
    void limparCodigoBalanceiroVinculado();
    // "Vincular Balanceiro": a weigher operation's items become purchase lines under its code.
    void showBalanceiroCodeDialog();
    // At the tab's start: the code linked in an earlier run comes back with its supplier.
    void restaurarCodigoBalanceiroPersistido();
    // Asks for the finalize flow (when "Compra" is enabled).
    void requestFinalize();

    // --- The conference checklist of this purchase -------------------------------------------
    bool requiresPurchaseFinalizeChecklist() const;
    QList<FinalizeChecklistEntry> purchaseChecklistEntries() const;
    // True without a dialog when the rule says no; else the checklist's answer. The marks stay
    // in the tab's memory for the next run.
    OwnedTask<bool> runPurchaseFinalizeChecklist();

    // --- What is shown, and the places other parts of the tab plug into --------------------
    PurchaseFormMobile* form() const { return m_form; }
    SummaryInfoPanel* summaryPanel() const { return m_summary; }
    LinesTable* linesTable() const { return m_table; }
    QPushButton* supplierButton() const;
    QPushButton* clearSupplierButton() const;
    QPushButton* addButton() const;
    QPushButton* batchButton() const;
    QPushButton* cancelButton() const;
    QPushButton* finalizeButton() const;
    // The row under the summary (the weigher link and payee buttons go here) and the place of
    // the selected-payee banner; both empty until their parts fill them.
    // The link button and the payee's buttons: one row, wrapped where the panel is narrower.
    QLayout* payeeRow() const;
    BalanceiroVinculoButton* balanceiroButton() const { return m_balanceiro; }
    QVBoxLayout* payeeBannerSlot() const { return m_bannerSlot; }

  Q_SIGNALS:
    // The supplier was cleared by "Limpar Fornecedor", or the purchase was cancelled: the payee
    // chosen for it goes too.
    void supplierCleared();
    void purchaseCancelled();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void render();
    void rebuildButtons(bool finalizeEnabled);
    // The steps of choosing a supplier: the picker over the list read, then the supplier taken
    // (with the lines re-priced when the user asked for it).
    void pickSupplier(const ReadResult<QStringList>& read, const QStringList& top);
    void takeSupplier(const QString& name, bool updatePrices);
    // The line goes into the form for editing.
    void populateForEdit(const PurchaseLine& line);
    // The code the user typed (or the removal) links the weigher operation to the tab.
    void linkBalanceiroCode(std::optional<QString> answer);
    bool isShown() const { return isVisible(); }

    Services m_services;
    PurchaseSectionController* m_controller = nullptr;
    bool m_restricted = false;
    bool m_started = false;
    std::optional<bool> m_buttonsFinalize;
    std::optional<QString> m_shownPricingError;  // said once per failed refresh
    PurchaseFormMobile* m_form = nullptr;
    SummaryInfoPanel* m_summary = nullptr;
    LinesTable* m_table = nullptr;
    QVBoxLayout* m_buttonsHost = nullptr;
    QPointer<DesktopActionButtonsRow> m_buttons;
    FlowLayout* m_payeeRow = nullptr;
    BalanceiroVinculoButton* m_balanceiro = nullptr;
    QVBoxLayout* m_bannerSlot = nullptr;
};

}  // namespace vk
