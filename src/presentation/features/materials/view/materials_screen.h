#pragma once

#include "core/async/owned_task.h"

#include "core/auth/user_account.h"
#include "presentation/features/materials/controller/materials_screen_prompts.h"
#include "presentation/features/materials/view/materials_screen_hooks.h"

#include <QIcon>
#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QHBoxLayout;

namespace vk {

class SearchFieldIcon;

class FlowLayout;
class LoadStateView;
class MaterialCardList;
class MaterialsController;
class MobileFanFabMenu;
class OrdersController;
class SalesController;
class SalesLocalDataSource;

// One entry of the floating menu of narrow windows.
struct MaterialFloatingActionItem {
    QString label;
    QIcon icon;
    std::function<void()> onPressed;  // none: the entry is disabled
};

// The materials view of the trading desk ("/sales/materials"): the catalogue as cards with the
// selected price table's purchase prices, the search, the table selector and the entries to
// every material and price-table operation. Below 900 px of window width the header narrows
// and the operations move to the floating "Ações" menu.
class MaterialsScreen : public QWidget, public MaterialsScreenPrompts {
    Q_OBJECT
  public:
    struct Services {
        std::function<std::optional<UserAccount>()> currentUser;
        SalesController* sales = nullptr;
        OrdersController* orders = nullptr;
        // The bell of the screen's own bar (used only outside a shell).
        std::function<QWidget*()> makeBell;
        MaterialsScreenHooks hooks;
    };

    MaterialsScreen(SalesLocalDataSource& dataSource, Services services, QWidget* parent = nullptr);
    ~MaterialsScreen() override;

    MaterialsController& controller() const { return *m_controller; }
    SalesLocalDataSource& dataSource() const { return m_dataSource; }
    const Services& services() const { return m_services; }
    bool isNarrow() const;
    // The window is narrower than the compact dialogs' width.
    bool isCompactDialog() const;
    // The spacing of every dialog of the screen: tighter in a compact window.
    static QMargins dialogInsetPadding(bool compact);
    static QMargins dialogContentPadding(bool compact);
    static QMargins dialogActionsPadding(bool compact);

    // --- What tests and the hooks reach ---------------------------------------------------------
    QWidget* titleBar() const { return m_titleBar; }
    QStackedWidget* body() const { return m_body; }
    // The failure's sentence: on its own page, or above the catalogue kept from an earlier read.
    QLabel* errorLabel() const;
    LoadStateView* loadView() const { return m_load; }
    QLabel* emptyLabel() const { return m_empty; }
    QPushButton* emptyCreateButton() const { return m_emptyCreate; }
    QLabel* noMatchLabel() const { return m_noMatch; }
    QWidget* wideHeader() const { return m_wideHeader; }
    QWidget* narrowHeader() const { return m_narrowHeader; }
    QList<QPushButton*> headerButtons() const { return m_buttons; }
    QPushButton* headerButton(const QString& label) const;
    QLineEdit* searchField() const { return m_search; }
    QLabel* searchCaption() const { return m_searchCaption; }
    QComboBox* priceTableSelector() const { return m_selector; }
    MaterialCardList* list() const { return m_list; }
    MobileFanFabMenu* floatingMenu() const { return m_fab; }
    QProgressBar* assignSpinner() const { return m_assignSpinner; }
    QList<MaterialFloatingActionItem> floatingActionItems();

    // --- MaterialsScreenPrompts -----------------------------------------------------------------
    QCoro::Task<std::optional<QSet<QString>>> pickAssignments(QString tableName,
                                                              QList<CounterpartyOption> options,
                                                              QSet<QString> initial) override;
    OwnedTask<std::optional<QSet<QString>>> pickAssignmentsOwned(QString tableName,
                                                                 QList<CounterpartyOption> options,
                                                                 QSet<QString> initial);
    void showMessage(const QString& text) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    QWidget* buildHeader();
    void render();
    void renderSelector();
    void updateLayoutMode();
    void placeFloatingMenu();
    void restyle();
    void runScreenHook(const MaterialsScreenHooks::ScreenAction& hook);
    void handleTap(const MaterialItem& material);
    void handleDoubleTap(const MaterialItem& material);
    void openActions(const MaterialItem& material, const QPoint& where);
    void assignTables();

    SalesLocalDataSource& m_dataSource;
    Services m_services;
    MaterialsController* m_controller = nullptr;
    bool m_lastNarrow = false;
    bool m_layoutKnown = false;
    QList<MaterialItem> m_shown;
    bool m_shownValid = false;

    QWidget* m_titleBar = nullptr;
    LoadStateView* m_load = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_empty = nullptr;
    QPushButton* m_emptyCreate = nullptr;
    QWidget* m_wideHeader = nullptr;
    FlowLayout* m_wideFlow = nullptr;
    QWidget* m_narrowHeader = nullptr;
    QHBoxLayout* m_narrowRow = nullptr;
    QWidget* m_buttonsBox = nullptr;
    QList<QPushButton*> m_buttons;
    QWidget* m_searchBox = nullptr;
    QLabel* m_searchCaption = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_selectorBox = nullptr;
    QComboBox* m_selector = nullptr;
    QStackedWidget* m_listStack = nullptr;
    QLabel* m_noMatch = nullptr;
    MaterialCardList* m_list = nullptr;
    QWidget* m_fabBand = nullptr;
    MobileFanFabMenu* m_fab = nullptr;
    QProgressBar* m_assignSpinner = nullptr;
    QList<QLabel*> m_captions;
    SearchFieldIcon* m_searchIcon = nullptr;
};

// The look of the screen's input fields: caption in the secondary text colour, filled with
// the surface's input colour, outlined in the palette's border colour and in its accent when
// focused. The price-table selector uses it too.
void decoracaoCampoMateriais(QWidget* field, const QWidget* context);

}  // namespace vk
