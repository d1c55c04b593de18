#pragma once

#include "presentation/features/inventory/utils/inventory_rules.h"

#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QStackedWidget;

namespace vk {

template <class T>
class RecordListModel;

// Where the parts of one list row stand, in the wide (one line) and the narrow (two lines) look.
struct InventoryRowGeometry {
    QRect card;
    QRect dot;
    QRect name;
    QRect gain;
    QRect quantity;
    QRect trace;
    QRect menu;
    static InventoryRowGeometry of(const QRect& rect, bool narrow);
};

// Paints the stock rows (they can be many: one painted row each, no widgets per row) and
// turns clicks on a row's two buttons into the panel's callbacks.
class InventoryRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    struct Hooks {
        std::function<QColor(int)> colorFor;
        std::function<std::optional<int>()> highlighted;
        std::function<bool()> narrow;
        std::function<bool()> traceAvailable;
        std::function<void(const InventoryListRow&)> onTrace;
        std::function<void(int, QPoint)> onMenu;  // the row, where to open
    };
    InventoryRowDelegate(RecordListModel<InventoryListRow>* model, Hooks hooks, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

    static bool traceEnabled(const InventoryItem& item) { return item.quantity > 0; }

  private:
    RecordListModel<InventoryListRow>* m_model;
    Hooks m_hooks;
};

// The stock list: "Materiais", the search field and the sort, the headings and the rows (or
// "Nenhum material encontrado."). Each row has its colour dot, name, today's gain, quantity,
// the trace button and the menu "Opcoes de estoque".
class InventoryListPanel : public QWidget {
    Q_OBJECT
  public:
    struct Options {
        // A position among all items to its colour.
        std::function<QColor(int)> colorFor;
        std::function<void(InventoryItem, InventoryAction)> onAction;
        // The trace of a row's stock; without one the trace buttons stay disabled.
        std::function<void(InventoryItem)> onTrace;
        // Whether the menu's "Transferir material" can run.
        bool transferAvailable = false;
    };

    explicit InventoryListPanel(Options options, QWidget* parent = nullptr);
    ~InventoryListPanel() override;

    void setItems(QList<InventoryItem> items);
    void setHighlightedIndex(std::optional<int> index);
    // The narrow look follows the window's width (below 720).
    bool isNarrow() const;

    // What the rows show now, in order.
    const QList<InventoryListRow>& rows() const { return m_rows; }
    QLineEdit* searchField() const { return m_search; }
    QComboBox* sortBox() const { return m_sort; }
    QListView* listView() const { return m_list; }
    QLabel* emptyLabel() const { return m_empty; }
    QLabel* quantityHeading() const { return m_quantityHeading; }
    // The row menu while it is open.
    QMenu* openMenu() const { return m_menu; }
    // The rectangles of a shown row's parts, in the list's viewport.
    InventoryRowGeometry rowGeometry(int row) const;
    // Opens a row's menu under the given point of the viewport (what the menu button does).
    void openRowMenu(int row, QPoint viewportPos);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void refilter();
    void restyle();
    void updateLook();

    Options m_options;
    QList<InventoryItem> m_items;
    QList<InventoryListRow> m_rows;
    std::optional<int> m_highlighted;
    bool m_narrow = false;
    QLabel* m_title = nullptr;
    QLineEdit* m_search = nullptr;
    QComboBox* m_sort = nullptr;
    QLabel* m_sortCaption = nullptr;
    QLabel* m_nameHeading = nullptr;
    QLabel* m_quantityHeading = nullptr;
    QWidget* m_headings = nullptr;
    QStackedWidget* m_body = nullptr;
    QListView* m_list = nullptr;
    QLabel* m_empty = nullptr;
    RecordListModel<InventoryListRow>* m_model = nullptr;
    InventoryRowDelegate* m_delegate = nullptr;
    QPointer<QMenu> m_menu;
};

}  // namespace vk
