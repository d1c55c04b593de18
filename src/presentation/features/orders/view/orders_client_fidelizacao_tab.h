#pragma once

#include "presentation/features/orders/controller/orders_client_fidelizacao_tab_controller.h"

#include <QAbstractButton>
#include <QColor>
#include <QLineEdit>
#include <QList>
#include <QListView>
#include <QPointer>
#include <QWidget>

#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class QVBoxLayout;

namespace vk {

class BottomSheet;
class BottomSheetHandle;
class SalesLocalDataSource;
template <class T>
class RecordListModel;

// One count card of the "Fidelizacao" tab: its class colour, nearly opaque while its filter is
// the chosen one and lighter otherwise, with the title and the count in white.
class FidelizacaoKpiCard : public QAbstractButton {
    Q_OBJECT
  public:
    FidelizacaoKpiCard(QString title, QColor color, bool compact, QWidget* parent = nullptr);
    void setCount(qint64 count);
    void setCurrent(bool current);
    qint64 count() const { return m_count; }
    bool isCurrent() const { return m_current; }
    QString title() const { return m_title; }
    // 0.95 for the chosen filter's card, else 0.82.
    double fillOpacity() const { return m_current ? 0.95 : 0.82; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString m_title;
    QColor m_color;
    bool m_compact;
    qint64 m_count = 0;
    bool m_current = false;
};

// The orders screen's "Fidelizacao" tab: the loyalty class of every PIX account of the base,
// five count cards that also filter, status chips, a search by name and the accounts sorted by
// class; on narrow windows the list, its search and its chips open in a bottom sheet.
class OrdersClientFidelizacaoTab : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kNarrowWidth = 768;

    struct Services {
        SalesLocalDataSource* dataSource = nullptr;
    };

    explicit OrdersClientFidelizacaoTab(Services services, QWidget* parent = nullptr);
    ~OrdersClientFidelizacaoTab() override;

    OrdersClientFidelizacaoTabController& controller() const { return *m_controller; }

    void load();
    void abrirListaBottomSheet();

    bool isNarrow() const { return m_narrow; }
    QLabel* headerLabel() const { return m_header; }
    QAbstractButton* refreshButton() const { return m_refresh; }
    QLabel* errorLabel() const { return m_error; }
    QWidget* progress() const { return m_progress; }
    QStackedWidget* stack() const { return m_stack; }
    // "Base total" first, then observation, loyal, at risk, inactive.
    QList<FidelizacaoKpiCard*> cards() const { return m_cards; }
    // The chips in order ("Todos" first); the sheet's while it is open.
    QList<QPushButton*> chips() const { return m_chips; }
    QList<QPushButton*> sheetChips() const { return m_sheetChips; }
    QLineEdit* searchField() const { return m_search; }
    QTableView* table() const { return m_table; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* narrowHint() const { return m_hint; }
    BottomSheetHandle* handle() const { return m_handle; }
    QLineEdit* sheetSearchField() const { return m_sheetSearch; }
    QListView* sheetList() const { return m_sheetList; }
    QLabel* sheetEmptyLabel() const { return m_sheetEmpty; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void relayout(bool force);
    void buildBody();
    QWidget* buildChips(QWidget* parent, bool compact, QList<QPushButton*>& into);
    void render();
    void renderChips(const QList<QPushButton*>& chips, bool compact);

    Services m_services;
    OrdersClientFidelizacaoTabController* m_controller = nullptr;
    std::unique_ptr<RecordListModel<FidRow>> m_model;
    bool m_narrow = false;
    bool m_built = false;
    QVBoxLayout* m_layout = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_header = nullptr;
    QAbstractButton* m_refresh = nullptr;
    QLabel* m_error = nullptr;
    QStackedWidget* m_stack = nullptr;
    QWidget* m_progress = nullptr;
    QList<FidelizacaoKpiCard*> m_cards;
    QList<QPushButton*> m_chips;
    QLineEdit* m_search = nullptr;
    QStackedWidget* m_tableStack = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_hint = nullptr;
    BottomSheetHandle* m_handle = nullptr;
    QPointer<BottomSheet> m_sheet;
    QPointer<QLineEdit> m_sheetSearch;
    QPointer<QListView> m_sheetList;
    QPointer<QLabel> m_sheetEmpty;
    QPointer<QStackedWidget> m_sheetStack;
    QList<QPushButton*> m_sheetChips;
};

}  // namespace vk
