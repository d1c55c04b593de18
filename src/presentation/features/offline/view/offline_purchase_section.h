#pragma once

#include "core/auth/user_account.h"
#include "presentation/features/offline/controller/offline_purchase_section_controller.h"

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QStackedLayout;

namespace vk {

class OfflineDatabase;
class OfflineDesktopToolbarRow;
class OfflineLinesTable;
class OfflinePurchaseForm;
class OfflineSummaryPanel;
class SalesLocalDataSource;

// The offline purchase tab on screen: toolbar and line form on the left; summary, payee and the
// lines on the right. Everything it does is the section controller's.
class OfflinePurchaseSection : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        OfflineDatabase* store = nullptr;
        SalesLocalDataSource* dataSource = nullptr;
        std::optional<UserAccount> account;
        // Changes the real dialogs before the controller takes them (tests script answers).
        std::function<void(OfflinePurchaseSectionController::Ui&)> adjustUi;
        std::function<void()> onOrdersChanged;
    };

    explicit OfflinePurchaseSection(Services services, QWidget* parent = nullptr);
    ~OfflinePurchaseSection() override;

    OfflinePurchaseSectionController& controller() { return *m_controller; }
    // Null while loading.
    OfflinePurchaseForm* form() const { return m_form; }
    OfflineDesktopToolbarRow* toolbar() const { return m_toolbar; }
    OfflineSummaryPanel* summary() const { return m_summary; }
    OfflineLinesTable* lines() const { return m_lines; }
    QLabel* payeeText() const { return m_payeeText; }
    bool isLoadingShown() const;

    void loadOrderForEdit(const OfflineOrderRow& row);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    // Coming back to the tab (after a sync, another window's orders) reads the next number again.
    void showEvent(QShowEvent* event) override;

  private:
    void buildContent();
    // The payee line with "Selecionar PIX/Conta" and "Cadastro PIX/Conta".
    QWidget* buildPaymentActionsRow(QWidget* parent);
    void refresh();
    void refreshSummary();

    Services m_services;
    OfflinePurchaseSectionController* m_controller = nullptr;
    QStackedLayout* m_pages = nullptr;
    QWidget* m_loadingPage = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_catalog = nullptr;
    OfflineDesktopToolbarRow* m_toolbar = nullptr;
    OfflinePurchaseForm* m_form = nullptr;
    OfflineSummaryPanel* m_summary = nullptr;
    OfflineLinesTable* m_lines = nullptr;
    QLabel* m_payeeText = nullptr;
    QList<OfflineMaterialRow> m_shownMaterials;
    QList<PurchaseLine> m_shownLines;
    std::optional<QString> m_shownEditing;
    bool m_shownRestricted = false;
    bool m_linesShownOnce = false;
};

}  // namespace vk
