#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <utility>

class QLabel;
class QLineEdit;
class QTableView;
class QListView;
class QPainter;
class QPushButton;
class QVBoxLayout;
class QWidget;
class QAbstractItemModel;

namespace vk {

// What one PIX account's card shows in the narrow lists of the analysis tabs.
struct PixAccountCardLook {
    QString name;
    QString statusLabel;                       // empty: no status line
    QColor statusColor;                        // invalid: no dot
    QList<std::pair<QString, QString>> pills;  // label and value
};

// Paints each row of a list as a rounded card: the name on at most two lines, an optional
// status line with its colour dot, and small label-and-value pills. One delegate for the whole
// list keeps thousands of rows cheap: cards are drawn only as they scroll into view.
class PixAccountCardDelegate : public QStyledItemDelegate {
  public:
    PixAccountCardDelegate(std::function<PixAccountCardLook(int)> look, bool withStatus, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

  private:
    std::function<PixAccountCardLook(int)> m_look;
    bool m_withStatus;
};

// The shared parts of the orders screen's analysis tabs.
namespace analysis_tab_parts {

// A choice chip in the theme's chip look. Checked chips act on every press as well: the tab
// decides what is chosen, not the press.
QPushButton* chip(const QString& text, QWidget* parent);
// A centred running bar that takes the place of the content while a load runs.
QWidget* progressPage(QWidget* parent);
// The load failure's line in the theme's error colour; hidden while there is none.
QLabel* errorLine(const QString& name, QWidget* parent);
// A list of cards over a model, drawn by the delegate.
QListView* cardList(QAbstractItemModel* model, PixAccountCardDelegate* delegate, const QString& name,
                    QWidget* parent);
// A search field with its magnifier and clear button.
QLineEdit* searchField(const QString& name, const QString& placeholder, QWidget* parent);
// A read-only table of whole rows with a bold header and no grid.
QTableView* table(const QString& name, QAbstractItemModel* model, QWidget* parent);
// The narrow form's body: the header, the cards and the hint scroll as one above the foot (the
// handle that opens the list), which stays at the bottom edge, since at a large scale they are
// taller than the tab. Lays `body` out and answers the column to lay the scrolled part in;
// `foot` is the layout the handle goes into.
QWidget* scrolledAboveFoot(QWidget* body, const QString& name, QVBoxLayout*& foot);
// A round dot in a colour, for chips and status lines.
QIcon dotIcon(const QColor& color, int size = 10);
// A colour dark (or light) enough to read as text on the palette's base.
QColor readableOnBase(const QColor& color, const QPalette& palette);

}  // namespace analysis_tab_parts

}  // namespace vk
