#pragma once

#include "core/auth/user_account.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/orders/controller/fornecedor_comportamento_tab_controller.h"

#include <QAbstractButton>
#include <QColor>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTableView;
class QVBoxLayout;

namespace vk {

class BottomSheet;
class BottomSheetHandle;
class SalesLocalDataSource;
template <class T>
class RecordListModel;

// One status card of the "Comportamento" tab: a gradient in the status colour, the label and
// the count; a white border while its filter is the chosen one.
class FornecedorStatusCard : public QAbstractButton {
    Q_OBJECT
  public:
    FornecedorStatusCard(QString label, QColor color, bool compact, QWidget* parent = nullptr);
    void setCount(int count);
    int count() const { return m_count; }
    QString label() const { return m_label; }
    bool compact() const { return m_compact; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_label;
    QColor m_color;
    bool m_compact;
    int m_count = 0;
};

// The orders screen's "Comportamento" tab: every supplier with its purchase rhythm recomputed
// when shown, five status cards that count and filter them, a search by name, a table on wide
// windows or a list in a bottom sheet on narrow ones, and the supplier's health panel (or the
// client detail for a client) on a tap.
class OrdersFornecedorComportamentoTab : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kNarrowWidth = 768;
    static constexpr int kSingleRowWidth = 980;

    struct Services {
        SalesLocalDataSource* dataSource = nullptr;
        std::function<std::optional<UserAccount>()> currentUser;
        // Opens the client detail on its profile tab; none uses the program's client detail.
        std::function<QCoro::Task<void>(QWidget*, ContactSummary)> openClient;
    };

    explicit OrdersFornecedorComportamentoTab(Services services, QWidget* parent = nullptr);
    ~OrdersFornecedorComportamentoTab() override;

    OrdersFornecedorComportamentoTabController& controller() const { return *m_controller; }

    void load();
    void selectStatus(std::optional<QString> filter);
    // A tap on a row.
    void openDetail(const JsonObject& row);
    void abrirListaBottomSheet();

    bool isNarrow() const { return m_narrow; }
    bool cardsInOneRow() const { return m_singleRow; }
    // The cards in their order ("Todos" last).
    QList<FornecedorStatusCard*> cards() const { return m_cards; }
    QPushButton* refreshButton() const { return m_refresh; }
    QLabel* headerLabel() const { return m_header; }
    QLabel* errorLabel() const { return m_error; }
    QPushButton* retryButton() const { return m_retry; }
    QLineEdit* searchField() const { return m_search; }
    QTableView* table() const { return m_table; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* narrowHint() const { return m_hint; }
    BottomSheetHandle* handle() const { return m_handle; }
    QLineEdit* sheetSearchField() const { return m_sheetSearch; }
    // The cards of the sheet's list, in order.
    QList<QWidget*> sheetCards() const { return m_sheetCards; }
    QWidget* progress() const { return m_progress; }
    // The dialog opened last for a supplier (null once it closed).
    QWidget* detailDialog() const { return m_detailDialog; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void relayout(bool force);
    void buildBody();
    void render();
    void renderSheetList();
    void showPanelDialog(const FornecedorComportamentoDetail& detail, const JsonObject& listRow);
    QWidget* sheetCard(const JsonObject& row);

    Services m_services;
    OrdersFornecedorComportamentoTabController* m_controller = nullptr;
    std::unique_ptr<RecordListModel<JsonObject>> m_model;
    bool m_narrow = false;
    bool m_singleRow = true;
    bool m_built = false;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_header = nullptr;
    QPushButton* m_refresh = nullptr;
    QLabel* m_error = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_progress = nullptr;
    QWidget* m_failed = nullptr;
    QWidget* m_content = nullptr;
    QPushButton* m_retry = nullptr;
    QList<FornecedorStatusCard*> m_cards;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_tableStack = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_hint = nullptr;
    BottomSheetHandle* m_handle = nullptr;
    QPointer<BottomSheet> m_sheet;
    QPointer<QLineEdit> m_sheetSearch;
    QPointer<QVBoxLayout> m_sheetList;
    QList<QWidget*> m_sheetCards;
    QPointer<QWidget> m_detailDialog;
};

}  // namespace vk
