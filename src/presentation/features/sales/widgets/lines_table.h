#pragma once

#include "core/async/owned_task.h"

#include "core/models/record_list_model.h"
#include "core/time/clock.h"
#include "presentation/features/sales/state/line_row_data.h"
#include "presentation/widgets/app_icon.h"

#include <QFont>
#include <QHash>
#include <QListView>
#include <QPixmap>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWidget>

#include <vector>

#include <qcoro/qcorotask.h>

class QLabel;
class QFrame;
class QMenu;
class QStackedLayout;

namespace vk {

enum class LineAction { viewPhotos, edit, tara, moveUp, moveDown, remove };

// One action icon of a row as drawn: its tooltip, its icon and whether it can be pressed.
struct LineActionButton {
    LineAction action;
    QString toolTip;
    AppIcon icon = AppIcon::edit;
    bool enabled = true;

    bool operator==(const LineActionButton&) const = default;
};

// The texts a row shows under its title: the quantity (with "  X  " and the unit price unless
// money is hidden), "Lucro: " and "Total: " (empty when not shown).
struct LineRowTexts {
    QString quantity;
    QString profit;
    QString total;

    bool operator==(const LineRowTexts&) const = default;
};

// Draws one order line as a card and tells which action icon was pressed. Rows are painted,
// not built from child widgets, so a table of a thousand lines lays out at once.
class LineRow : public QStyledItemDelegate {
    Q_OBJECT
  public:
    static constexpr int kActionSize = 32;
    static constexpr int kActionSpacing = 2;

    explicit LineRow(QListView* view);

    void setSingleLine(bool singleLine) {
        m_singleLine = singleLine;
        m_heights.clear();
    }
    // Forgets measured heights (a new font or look).
    void clearMeasures() { m_heights.clear(); }
    bool singleLine() const { return m_singleLine; }

    // The icons a row shows, left to right.
    static std::vector<LineActionButton> actionsFor(const LineRowData& row, bool singleLine);
    // A place kept in the row's icon column but drawn empty (the photos of an item without any).
    static bool isEmptySlot(const LineActionButton& button);
    static LineRowTexts textsFor(const LineRowData& row, bool singleLine);
    // The key that runs an action on the focused row, as the row menu and a screen reader
    // name it; empty for an action reached only through the menu.
    static QString keyNameFor(LineAction action);
    // What a screen reader says for a row (its texts in reading order) and the actions it
    // can take from the keyboard.
    static QString accessibleText(const LineRowData& row, bool singleLine);
    static QString accessibleDescription(const LineRowData& row, bool singleLine);
    // Where the icon of that action sits in a row drawn in rowRect; empty when it is not shown.
    QRect actionRect(const QRect& rowRect, const LineRowData& row, LineAction action) const;

    // The shared yes/no question, destructive when the confirm label says "excluir"; true only
    // when the user confirmed.
    static OwnedTask<bool> confirmAction(QWidget* context, QString title, QString message,
                                         QString confirmLabel);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

  Q_SIGNALS:
    void actionPressed(int row, LineAction action);

  private:
    struct Layout;
    Layout layoutFor(const QRect& rowRect, const LineRowData& row) const;
    const LineRowData* rowAt(const QModelIndex& index) const;
    // The width the figures (profit and total) take drawn whole, a couple of pixels spare.
    static int figuresWidth(const LineRowTexts& texts, const QFont& base);
    // The least width of a row that shows its figures whole, on lines of their own.
    int leastWidth(const LineRowData& row) const;
    QPixmap iconPixmap(AppIcon icon, const QColor& color) const;

    QListView* m_view;
    bool m_singleLine = false;
    mutable QHash<QString, QPixmap> m_icons;
    // Row heights by what decides them, so a rebuild with one more line measures one line.
    mutable QHash<QString, int> m_heights;
};

// The lines of the order being built, one card per line with its actions; the tab hands it
// display rows and rebuilds them whenever its lines change. When a rebuild brings more rows
// than before, the list slides to its end so the new line is in view.
class LinesTable : public QWidget {
    Q_OBJECT
  public:
    static constexpr qint64 kScrollToEndMs = 260;

    explicit LinesTable(QWidget* parent = nullptr);
    ~LinesTable() override;

    void setEmptyMessage(const QString& message);
    void setSingleLineRows(bool singleLine);
    void setRows(std::vector<LineRowData> rows);

    const std::vector<LineRowData>& rows() const { return m_model->records(); }
    QString emptyMessage() const;
    // Whether the list is shown (else the empty message's card).
    bool showsList() const;
    // At least one whole line once there are lines.
    QSize minimumSizeHint() const override;
    QListView* listView() const { return m_list; }
    LineRow* rowPainter() const { return m_rowPainter; }
    // Where an action's icon of a row sits in the list's viewport; empty when not shown.
    QRect actionRect(int row, LineAction action) const;
    // The open menu of a row's actions (Shift+F10, the menu key or a right click), if any.
    QMenu* actionMenu() const;

  protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void onActionPressed(int row, LineAction action);
    // Runs an action of the row from the keyboard when the row offers it enabled.
    bool runFromKeyboard(int row, LineAction action);
    void openActionMenu(int row, const QPoint& viewportPos);
    void paintListFrame();
    void scrollToEndAfterFrame();
    void stepScroll();

    RecordListModel<LineRowData>* m_model;
    QStackedLayout* m_stack;
    QFrame* m_emptyCard;
    QLabel* m_emptyLabel;
    QListView* m_list;
    LineRow* m_rowPainter;
    QPointer<QMenu> m_menu;
    std::size_t m_previousCount = 0;
    Clock::TimerId m_frameTimer = 0;
    ClockTicker m_scrollTicker;
    qint64 m_scrollStartMs = 0;
    int m_scrollFrom = 0;
    int m_firstLineHeight = -1;
};

}  // namespace vk
