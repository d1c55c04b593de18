#include "support/screen_checks.h"

#include "support/painted_text_checks.h"

#include "core/theme/contrast.h"
#include "core/ui/varken_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QTreeView>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace vk::test {

namespace screen_checks_detail {

QString describe(const QWidget* w, const QString& text) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    return name + QStringLiteral(" \"") + text.simplified().left(60) + QStringLiteral("\"");
}

QString shownText(const QWidget* w) {
    if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
    if (auto* field = qobject_cast<const QLineEdit*>(w)) return field->text();
    return {};
}

// Why the widget's box is cut by a parent on the way up to root; empty when it is not.
QString cutByParents(const QWidget* w, const QWidget* root) {
    QRect box = w->rect();
    const QWidget* child = w;
    for (const QWidget* parent = w->parentWidget(); parent; parent = parent->parentWidget()) {
        box.translate(child->pos());
        const QRect room = parent->rect();
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent->parentWidget());
        if (area && area->viewport() == parent) {
            if (const QString why = cutByScrollArea(area, box); !why.isEmpty()) return why;
            // Reachable by scrolling: what matters further up is the part in view.
            box = box.intersected(room);
            // Wholly scrolled out of view: it is whole once scrolled to, nothing further up cuts it.
            if (box.isEmpty()) return {};
        } else if (!room.contains(box)) {
            return QStringLiteral("cut by the edge of ") + describe(parent, QString()) +
                   QStringLiteral(" (box %1,%2 %3x%4 in %5x%6)")
                       .arg(box.x())
                       .arg(box.y())
                       .arg(box.width())
                       .arg(box.height())
                       .arg(room.width())
                       .arg(room.height());
        }
        if (parent == root || parent->isWindow()) break;
        child = parent;
    }
    return {};
}

// Whether a visible scroll bar of a scroll area above the widget lies over it.
QString coveredByScrollBar(const QWidget* w) {
    for (const QWidget* parent = w->parentWidget(); parent; parent = parent->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(parent);
        if (!area) continue;
        const QRect box(w->mapTo(area, QPoint(0, 0)), w->size());
        for (const QScrollBar* bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
            if (!bar->isVisible()) continue;
            const QRect barBox(bar->mapTo(area, QPoint(0, 0)), bar->size());
            if (barBox.intersects(box)) return QStringLiteral("lies under a scroll bar");
        }
        if (parent->isWindow()) break;
    }
    return {};
}

// The part of a widget that holds its text (a check box's label, not its box), as far as it is
// in view: a parent (a scroll area's viewport above all) clips it. Empty when it is wholly
// scrolled out of view; it is read once it is scrolled to.
QRect textArea(const QWidget* root, const QWidget* w) {
    QRect r(w->mapTo(root, QPoint(0, 0)), w->size());
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) r.setLeft(r.left() + 24);
    for (const QWidget* parent = w->parentWidget(); parent && parent != root; parent = parent->parentWidget())
        r = r.intersected(QRect(parent->mapTo(root, QPoint(0, 0)), parent->size()));
    return r;
}

}  // namespace screen_checks_detail

QString cutByScrollArea(const QAbstractScrollArea* area, const QRect& box) {
    const QWidget* viewport = area->viewport();
    const QRect room = viewport->rect();
    const QScrollBar* sideways = area->horizontalScrollBar();
    const QScrollBar* upDown = area->verticalScrollBar();
    // A bar turned off leaves its range set: the content lies past the edge with no way to it.
    const auto shows = [area](const QScrollBar* bar) { return bar->isVisibleTo(area) && bar->width() > 0; };
    const auto scrolls = [&](const QScrollBar* bar) { return shows(bar) && bar->maximum() > 0; };
    const auto under = [&](const QScrollBar* bar, const QString& why) -> QString {
        return QStringLiteral("under the scroll bar of %1 (the %2 bar), %3")
                   .arg(screen_checks_detail::describe(area, QString()),
                        bar->orientation() == Qt::Vertical ? QStringLiteral("vertical")
                                                           : QStringLiteral("horizontal"),
                        why) +
               QStringLiteral(" (box %1,%2 %3x%4 in %5x%6)")
                   .arg(box.x())
                   .arg(box.y())
                   .arg(box.width())
                   .arg(box.height())
                   .arg(room.width())
                   .arg(room.height());
    };
    const bool pastSide = box.left() < room.left() || box.right() > room.right();
    const bool pastEnd = box.top() < room.top() || box.bottom() > room.bottom();
    if (pastSide && !scrolls(sideways)) {
        const QString why = QStringLiteral("cut sideways by a scroll area that cannot scroll sideways");
        return box.right() > room.right() && shows(upDown) ? under(upDown, why) : why;
    }
    if (pastEnd && !scrolls(upDown)) {
        const QString why =
            QStringLiteral("cut at the top or bottom by a scroll area that cannot scroll up or down");
        return box.bottom() > room.bottom() && shows(sideways) ? under(sideways, why) : why;
    }
    // A bar drawn over the view (a style's floating bars, margins set by hand) hides what it covers.
    const QRect inView = box.intersected(room).adjusted(1, 1, -1, -1);
    for (const QScrollBar* bar : {upDown, sideways}) {
        if (!shows(bar) || inView.isEmpty()) continue;
        const QRect barBox(bar->mapTo(area, QPoint(0, 0)) - viewport->pos(), bar->size());
        if (barBox.intersects(inView)) return under(bar, QStringLiteral("which lies over the view"));
    }
    return {};
}

double textContrast(const QImage& image, const QRect& area, QString* detail) {
    QHash<QRgb, int> counts;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            background = it.key();
        }
    double best = 1.0;
    QRgb ink = background;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double c = contrastRatio(QColor(it.key()), QColor(background));
        if (c > best) {
            best = c;
            ink = it.key();
        }
    }
    if (detail) *detail = QColor(ink).name() + QStringLiteral(" on ") + QColor(background).name();
    return best;
}

double iconContrast(QAbstractButton* button, QString* detail) {
    if (!button || button->icon().isNull()) return 1.0;
    const QImage icon =
        button->icon()
            .pixmap(button->iconSize(), 1.0, button->isEnabled() ? QIcon::Normal : QIcon::Disabled)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    QColor ink;
    int alpha = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            if (c.alpha() > alpha) {
                alpha = c.alpha();
                ink = c;
            }
        }
    if (alpha == 0) return 1.0;
    ink.setAlpha(255);
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QColor fill = shot.pixelColor(std::min(6, shot.width() - 1), shot.height() / 2);
    if (detail) *detail = ink.name() + QStringLiteral(" on ") + fill.name();
    return contrastRatio(ink, fill);
}

QStringList lowContrastTexts(QWidget* root, double minimum) {
    namespace d = screen_checks_detail;
    settleLayouts(root);
    const QImage image = root->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QStringList faults;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || !w->isEnabled() || w->width() < 4 || w->height() < 4) continue;
        const QString text = d::shownText(w);
        if (text.trimmed().isEmpty()) continue;
        const QRect area = d::textArea(root, w);
        if (area.width() < 4 || area.height() < 4) continue;
        QString detail;
        const double ratio = textContrast(image, area, &detail);
        if (ratio < minimum)
            faults << d::describe(w, text) + QStringLiteral(": ") + detail + QStringLiteral(" reads at ") +
                          QString::number(ratio, 'f', 2) + QStringLiteral(":1");
    }
    return faults;
}

void settleLayouts(QWidget* root) {
    if (!root) return;
    // A layout pass may queue another (a child that grew asks its parent again): a few rounds,
    // each of which runs everything queued before it.
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (QLayout* layout = root->layout()) layout->activate();
    }
}

namespace screen_checks_detail {

// The width a line edit leaves its text: the contents without the frame, the text margins, the
// icons inside it and the two pixels Qt keeps each side.
int textRoom(const QLineEdit* field) {
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth =
        field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    QRect room = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    room = room.marginsRemoved(field->textMargins());
    // The icons of its actions are buttons inside the field, on either side of the text.
    for (const QWidget* inside : field->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!inside->isVisibleTo(field) || !qobject_cast<const QAbstractButton*>(inside)) continue;
        const QRect icon = inside->geometry();
        if (icon.center().x() < field->width() / 2)
            room.setLeft(std::max(room.left(), icon.right() + 1));
        else
            room.setRight(std::min(room.right(), icon.left() - 1));
    }
    return room.width() - 4;
}

// Why the control's own text does not show whole; empty when it does. A field's value wider
// than the room it leaves it scrolls out of sight; a button narrower than its text needs (its
// size hint, which a button that elides itself gives for the whole text) cuts or elides it.
QString cutOwnText(const QWidget* w) {
    if (auto* field = qobject_cast<const QLineEdit*>(w)) {
        const QString value = field->displayText();
        if (value.isEmpty()) return {};
        const int needed = field->fontMetrics().horizontalAdvance(value);
        const int room = textRoom(field);
        if (needed > room + 1)
            return QStringLiteral("its value needs %1 px of width, the field leaves it %2")
                .arg(needed)
                .arg(room);
        return {};
    }
    if (auto* button = qobject_cast<const QPushButton*>(w); button && !button->text().trimmed().isEmpty()) {
        if (button->sizeHint().width() > button->width() + 1)
            return QStringLiteral("its text needs %1 px of width, has %2")
                .arg(button->sizeHint().width())
                .arg(button->width());
    }
    return {};
}

}  // namespace screen_checks_detail

namespace screen_checks_detail {

// The views' own ways of building what they paint with; protected, reached as the views reach them.
struct ItemViewAccess : QAbstractItemView {
    using QAbstractItemView::initViewItemOption;
};
struct HeaderAccess : QHeaderView {
    static void initSection(const QHeaderView* header, QStyleOptionHeader* option, int logical) {
        void (QHeaderView::*initHeader)(QStyleOptionHeader*) const = &HeaderAccess::initStyleOption;
        (header->*initHeader)(option);
        (header->*(&HeaderAccess::initStyleOptionForIndex))(option, logical);
    }
};

// A value (money, a weight, a quantity, a date, a code, a count) holds a digit; a text without
// one is a name, and so is a name that carries a number ("... Ltda. — filial 11", a house
// number): its letters are more than twice its digits. "Total: R$ 475.308,60" and "12.480 kg"
// are values.
bool isValue(const QString& text) {
    const auto digits = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    const auto letters = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    return digits > 0 && letters <= 2 * digits;
}

QString plainTip(const QString& tip) {
    const QString plain = Qt::mightBeRichText(tip) ? QTextDocumentFragment::fromHtml(tip).toPlainText() : tip;
    return plain.simplified();
}

QString cellTip(QAbstractItemView* view, const QModelIndex& index, const QRect& cell) {
    return itemTipAt(view, index, cell.intersected(view->viewport()->rect()).center());
}

QString describeCell(const QAbstractItemView* view, const QModelIndex& index, const QString& text) {
    return describe(view, text) + QStringLiteral(" (row %1, column %2)").arg(index.row()).arg(index.column());
}

// Why the cell's text does not show whole in its room; empty when it does. The room is the cell's
// box; the need is what the cell's delegate asks for it, drawn with the view's own option (its
// font, decoration, check box and margins). A wrapped cell asks for the height its lines take at
// its width.
QString cutCell(QAbstractItemView* view, const QModelIndex& index, const QRect& cell) {
    QStyleOptionViewItem option;
    (view->*(&ItemViewAccess::initViewItemOption))(&option);
    option.rect = cell;
    QAbstractItemDelegate* delegate = view->itemDelegateForIndex(index);
    if (!delegate) return {};
    const QSize need = delegate->sizeHint(option, index);
    QStringList why;
    if (need.width() > cell.width())
        why << QStringLiteral("%1 px of width, has %2").arg(need.width()).arg(cell.width());
    if (need.height() > cell.height())
        why << QStringLiteral("%1 px of height, has %2").arg(need.height()).arg(cell.height());
    if (why.isEmpty()) return {};
    return QStringLiteral("needs ") + why.join(QStringLiteral(" and "));
}

// The indexes a view shows in its viewport now, with their boxes: the rows in view, not the
// whole model.
QList<QPair<QModelIndex, QRect>> cellsInView(QAbstractItemView* view) {
    QList<QPair<QModelIndex, QRect>> cells;
    QAbstractItemModel* model = view->model();
    if (!model) return cells;
    const QRect room = view->viewport()->rect();
    const QModelIndex root = view->rootIndex();
    const auto keep = [&](const QModelIndex& index) {
        if (!index.isValid() || view->indexWidget(index)) return;
        const QRect box = view->visualRect(index);
        if (box.isValid() && box.intersects(room)) cells.append({index, box});
    };
    if (auto* table = qobject_cast<QTableView*>(view)) {
        const int rows = model->rowCount(root);
        const int columns = model->columnCount(root);
        if (rows == 0 || columns == 0) return cells;
        const int firstRow = std::max(0, table->rowAt(0));
        const int lastRow = table->rowAt(room.height() - 1) < 0 ? rows - 1 : table->rowAt(room.height() - 1);
        const int firstColumn = std::max(0, table->columnAt(0));
        const int lastColumn =
            table->columnAt(room.width() - 1) < 0 ? columns - 1 : table->columnAt(room.width() - 1);
        for (int r = firstRow; r <= lastRow; ++r) {
            if (table->isRowHidden(r)) continue;
            for (int c = firstColumn; c <= lastColumn; ++c) {
                if (table->isColumnHidden(c)) continue;
                // A span is read once, at its first cell.
                const QModelIndex index = model->index(r, c, root);
                if (table->rowSpan(r, c) > 1 || table->columnSpan(r, c) > 1) {
                    const QModelIndex top = table->indexAt(table->visualRect(index).topLeft());
                    if (top.isValid() && top != index) continue;
                }
                keep(index);
            }
        }
        return cells;
    }
    if (auto* tree = qobject_cast<QTreeView*>(view)) {
        const int columns = model->columnCount(root);
        for (QModelIndex row = tree->indexAt(QPoint(room.left() + 1, room.top() + 1)); row.isValid();
             row = tree->indexBelow(row)) {
            if (tree->visualRect(row).top() > room.bottom()) break;
            for (int c = 0; c < columns; ++c)
                if (!tree->isColumnHidden(c)) keep(row.siblingAtColumn(c));
        }
        return cells;
    }
    const int column = qobject_cast<QListView*>(view) ? qobject_cast<QListView*>(view)->modelColumn() : 0;
    for (int r = 0; r < model->rowCount(root); ++r) {
        if (auto* list = qobject_cast<QListView*>(view); list && list->isRowHidden(r)) continue;
        keep(model->index(r, column, root));
    }
    return cells;
}

// Why a header section's text does not show whole; empty when it does. The room is the label's
// part of the section as the style draws it (its margins, the sort arrow of the sorted section,
// the icon); the need, the text in the font it is drawn with.
QString cutSection(const QHeaderView* header, int logical, const QString& text) {
    QStyleOptionHeaderV2 option;
    HeaderAccess::initSection(header, &option, logical);
    const int position = header->sectionViewportPosition(logical);
    option.rect = header->orientation() == Qt::Horizontal
                      ? QRect(position, 0, header->sectionSize(logical), header->viewport()->height())
                      : QRect(0, position, header->viewport()->width(), header->sectionSize(logical));
    QRect room = header->style()->subElementRect(QStyle::SE_HeaderLabel, &option, header);
    if (!option.icon.isNull())
        room.setLeft(room.left() + header->style()->pixelMetric(QStyle::PM_SmallIconSize, &option, header) +
                     header->style()->pixelMetric(QStyle::PM_HeaderMargin, &option, header));
    const QVariant sectionFont = header->model()->headerData(logical, header->orientation(), Qt::FontRole);
    QFont font = sectionFont.canConvert<QFont>() ? qvariant_cast<QFont>(sectionFont) : header->font();
    if (option.state & QStyle::State_On) font.setBold(true);
    const QSize need = QFontMetrics(font).size(0, text);
    QStringList why;
    if (need.width() > room.width())
        why << QStringLiteral("%1 px of width, has %2").arg(need.width()).arg(room.width());
    if (need.height() > room.height())
        why << QStringLiteral("%1 px of height, has %2").arg(need.height()).arg(room.height());
    if (why.isEmpty()) return {};
    return QStringLiteral("its header text needs ") + why.join(QStringLiteral(" and "));
}

QStringList cutSections(const QHeaderView* header, const QString& mustShowWhole) {
    QStringList faults;
    // Named by the table or tree it heads.
    const QWidget* view = qobject_cast<const QAbstractItemView*>(header->parentWidget());
    const QAbstractItemModel* model = header->model();
    if (!model) return faults;
    const int extent =
        header->orientation() == Qt::Horizontal ? header->viewport()->width() : header->viewport()->height();
    const int first = std::max(0, header->visualIndexAt(0));
    const int last =
        header->visualIndexAt(extent - 1) < 0 ? header->count() - 1 : header->visualIndexAt(extent - 1);
    for (int visual = first; visual <= last; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical < 0 || header->isSectionHidden(logical)) continue;
        const QString text = model->headerData(logical, header->orientation(), Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty() || (!mustShowWhole.isEmpty() && !text.contains(mustShowWhole))) continue;
        if (const QString why = cutSection(header, logical, text); !why.isEmpty())
            faults << describe(view ? view : header, text) +
                          QStringLiteral(" (header section %1): ").arg(logical) + why;
    }
    return faults;
}

}  // namespace screen_checks_detail

namespace screen_checks_detail {

// The item views (by object name) whose cells are not judged yet, each with why. The list only
// shrinks: a view mended comes off it, and a new view is never put on it.
const QHash<QString, QString>& itemViewsNotJudgedYet() {
    static const QHash<QString, QString> views{};
    return views;
}

}  // namespace screen_checks_detail

QList<QPair<QModelIndex, QRect>> itemCellsInView(QAbstractItemView* view) {
    return screen_checks_detail::cellsInView(view);
}

bool isValueText(const QString& text) {
    return screen_checks_detail::isValue(text);
}

QStringList cutItemTexts(QWidget* root, const QString& mustShowWhole) {
    namespace d = screen_checks_detail;
    QStringList faults;
    for (QAbstractItemView* view : root->findChildren<QAbstractItemView*>()) {
        if (d::itemViewsNotJudgedYet().contains(view->objectName())) continue;
        // A combo's list is a popup of its own, not shown while the combo is closed.
        if (view->window() != root->window() || !view->isVisibleTo(root) || view->width() <= 0 ||
            view->height() <= 0)
            continue;
        if (auto* header = qobject_cast<QHeaderView*>(view)) {
            faults += d::cutSections(header, mustShowWhole);
            continue;
        }
        for (const auto& [index, box] : d::cellsInView(view)) {
            const QString text = index.data(Qt::DisplayRole).toString();
            if (text.trimmed().isEmpty() || (!mustShowWhole.isEmpty() && !text.contains(mustShowWhole)))
                continue;
            QString why = d::cutCell(view, index, box);
            // A cell past the edge of a view that cannot scroll to it is cut there.
            if (why.isEmpty()) why = cutByScrollArea(view, box);
            if (why.isEmpty()) continue;
            // A name may give way to its tooltip; a value is never cut.
            if (!d::isValue(text) && d::cellTip(view, index, box).contains(text.simplified())) continue;
            faults << d::describeCell(view, index, text) + QStringLiteral(": ") + why;
        }
    }
    return faults;
}

QStringList cutLabels(QWidget* root, const QString& mustShowWhole) {
    namespace d = screen_checks_detail;
    settleLayouts(root);
    QStringList faults;
    // The fields' values and the buttons' texts are read as the labels are.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root) || w->width() <= 0 || w->height() <= 0) continue;
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QPushButton*>(w)) continue;
        const QString text = d::shownText(w);
        if (text.isEmpty() || (!mustShowWhole.isEmpty() && !text.contains(mustShowWhole))) continue;
        const QString why = d::cutOwnText(w);
        if (!why.isEmpty()) faults << d::describe(w, text) + QStringLiteral(": ") + why;
    }
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->text().isEmpty()) continue;
        if (!mustShowWhole.isEmpty() && !label->text().contains(mustShowWhole)) continue;
        QString why;
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height() + 1)
                why = QStringLiteral("needs %1 px of height, has %2").arg(needed).arg(label->height());
        } else if (label->sizeHint().width() > label->width() + 1) {
            why = QStringLiteral("needs %1 px of width, has %2")
                      .arg(label->sizeHint().width())
                      .arg(label->width());
        }
        if (why.isEmpty()) why = d::cutByParents(label, root);
        if (!why.isEmpty()) faults << d::describe(label, label->text()) + QStringLiteral(": ") + why;
    }
    faults += cutItemTexts(root, mustShowWhole);
    faults += paintedItemTexts(root, mustShowWhole);
    return faults;
}

namespace screen_checks_detail {

// Where the label draws its text, in the label: what its wrapped lines take of its contents (a
// label stretched taller than its text centres it), all of the contents for rich text.
QRect drawnText(const QLabel* label) {
    const QRect contents = label->contentsRect();
    if (label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
        return contents;
    const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return label->fontMetrics().boundingRect(contents, flags, label->text()).intersected(contents);
}

// Where the widget lies in the dialog with every scroll area above it at its start: the order in
// which the dialog is read, however far an area scrolled.
QPoint unscrolledPlace(const QWidget* w, const QWidget* dialog) {
    QPoint at;
    for (; w && w != dialog; w = w->parentWidget()) {
        const auto* area = w->parentWidget()
                               ? qobject_cast<const QAbstractScrollArea*>(w->parentWidget()->parentWidget())
                               : nullptr;
        const bool content = area && area->viewport() == w->parentWidget();
        if (!content) at += w->pos();
    }
    return at;
}

// A dialog's first heading: of its shown labels in a font at least a fifth larger than the
// dialog's, the topmost as read (the leftmost of those as high).
QLabel* firstHeading(QWidget* dialog) {
    const int plain = QFontInfo(dialog->font()).pixelSize();
    QLabel* first = nullptr;
    QPoint firstAt;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->window() != dialog || !label->isVisibleTo(dialog) || label->text().trimmed().isEmpty())
            continue;
        // A word at least: a letter in a round avatar is no heading.
        if (label->text().trimmed().size() < 3 || QFontInfo(label->font()).pixelSize() * 5 < plain * 6)
            continue;
        const QPoint at = unscrolledPlace(label, dialog);
        if (!first || at.y() < firstAt.y() || (at.y() == firstAt.y() && at.x() < firstAt.x())) {
            first = label;
            firstAt = at;
        }
    }
    return first;
}

// Why the label's text does not show whole in the dialog as it stands; empty when it does.
QString outOfView(const QLabel* label, const QWidget* dialog, std::optional<int> readFrom) {
    const QRect text = drawnText(label);
    if (text.isEmpty()) return QStringLiteral("has no room for its text");
    QRect shown = text.translated(label->mapTo(dialog, QPoint(0, 0)));
    const QRect whole = shown;
    // What its parents leave in view: a text taller than that, or than the texts read before it
    // (from `readFrom`, their top, all shown whole) leave it, shows as far as it can, from its
    // start down to the bottom of the view; the rest is read by scrolling.
    QRect view = dialog->rect();
    for (const QWidget* parent = label->parentWidget(); parent; parent = parent->parentWidget()) {
        view = view.intersected(QRect(parent->mapTo(dialog, QPoint(0, 0)), parent->size()));
        if (parent == dialog) break;
    }
    shown = shown.intersected(view);
    if (shown == whole) return {};
    const int from = readFrom.value_or(whole.top());
    if (whole.bottom() - from + 1 > view.height() && !shown.isEmpty() && shown.top() == whole.top() &&
        shown.bottom() == view.bottom())
        return {};
    if (shown.isEmpty()) return QStringLiteral("is out of view as the dialog opens");
    return QStringLiteral("shows %1 of its %2 px of height as the dialog opens")
        .arg(shown.height())
        .arg(whole.height());
}

}  // namespace screen_checks_detail

QStringList openingTextsOutOfView(QWidget* dialog) {
    namespace d = screen_checks_detail;
    QStringList faults;
    if (!dialog) return faults;
    QList<QLabel*> texts;
    if (auto* house = qobject_cast<VarkenDialog*>(dialog)) {
        texts << house->titleLabel() << house->messageLabel();
    } else {
        texts << d::firstHeading(dialog);
    }
    // Read in order: the message may run past the fold under a title shown whole.
    std::optional<int> readFrom;
    for (const QLabel* label : texts) {
        if (!label || !label->isVisibleTo(dialog) || label->text().trimmed().isEmpty()) continue;
        const QString why = d::outOfView(label, dialog, readFrom);
        if (!why.isEmpty()) faults << d::describe(label, label->text()) + QStringLiteral(": ") + why;
        if (!why.isEmpty())
            readFrom.reset();
        else if (!readFrom)
            readFrom = label->mapTo(dialog, d::drawnText(label).topLeft()).y();
    }
    return faults;
}

QStringList elidedFigures(QWidget* root) {
    namespace d = screen_checks_detail;
    // Digits with what a figure holds beside them: separators, a sign, a time's colon, a date's
    // slash, the currency before and a unit after.
    static const QRegularExpression figure(
        QStringLiteral("^(R\\$\\s*)?[-+−]?[\\d][\\d.,:/\\s-]*(\\s*(kg|KG|Kg|g|t|%|m³|un))?$"));
    QStringList faults;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->width() <= 0) continue;
        const QString shown = label->text().trimmed();
        if (!shown.endsWith(QChar(0x2026)) && !shown.endsWith(QStringLiteral("..."))) continue;
        QString whole = label->toolTip().trimmed();
        if (whole.isEmpty()) whole = label->accessibleName().trimmed();
        if (whole.isEmpty() || whole == shown || !figure.match(whole).hasMatch()) continue;
        faults << d::describe(label, shown) + QStringLiteral(": a figure cut short, whole \"%1\"").arg(whole);
    }
    return faults;
}

QStringList unreachableButtons(QWidget* root) {
    namespace d = screen_checks_detail;
    QStringList faults;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(root) || button->width() <= 0 || button->height() <= 0) continue;
        // The scroll bars' own arrows and a tab bar's scroll buttons are parts of those controls.
        if (qobject_cast<QScrollBar*>(button->parentWidget())) continue;
        QString why = d::cutByParents(button, root);
        if (why.isEmpty()) why = d::coveredByScrollBar(button);
        // The size hint follows the button's current font, so a label that shrinks to fit
        // counts as whole only when it really fits.
        if (why.isEmpty() && qobject_cast<QPushButton*>(button) && !button->text().isEmpty() &&
            button->sizeHint().width() > button->width() + 1)
            why = QStringLiteral("its text needs %1 px, it has %2")
                      .arg(button->sizeHint().width())
                      .arg(button->width());
        if (!why.isEmpty()) faults << d::describe(button, button->text()) + QStringLiteral(": ") + why;
    }
    return faults;
}

QStringList unnamedIconButtons(QWidget* root, int minimumSide) {
    namespace d = screen_checks_detail;
    QStringList faults;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(root) || button->width() <= 0 || button->height() <= 0) continue;
        if (qobject_cast<QScrollBar*>(button->parentWidget())) continue;
        if (button->icon().isNull() || button->iconSize().isEmpty() || !button->text().trimmed().isEmpty())
            continue;
        QStringList why;
        if (button->toolTip().trimmed().isEmpty()) why << QStringLiteral("no tooltip");
        if (button->accessibleName().trimmed().isEmpty()) why << QStringLiteral("no accessible name");
        const QSize least = button->minimumSizeHint().expandedTo(QSize(minimumSide, minimumSide));
        if (button->width() < least.width() || button->height() < least.height())
            why << QStringLiteral("%1x%2 px, at least %3x%4")
                       .arg(button->width())
                       .arg(button->height())
                       .arg(least.width())
                       .arg(least.height());
        if (!why.isEmpty())
            faults << d::describe(button, button->toolTip()) + QStringLiteral(": ") +
                          why.join(QStringLiteral(", "));
    }
    return faults;
}

bool hasVisiblePixels(const QImage& image) {
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y)
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(argb.pixel(x, y)) > 0) return true;
    return false;
}

QStringList emptyIcons(QWidget* root) {
    namespace d = screen_checks_detail;
    QStringList faults;
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        // A button that has put its icon away (an empty icon size) draws none on purpose.
        if (!button->isVisibleTo(root) || button->icon().isNull() || button->iconSize().isEmpty()) continue;
        const QSize size = button->iconSize();
        if (!hasVisiblePixels(button->icon().pixmap(size).toImage()))
            faults << d::describe(button, button->text().isEmpty() ? button->toolTip() : button->text()) +
                          QStringLiteral(": its icon draws nothing");
    }
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root)) continue;
        const QPixmap picture = label->pixmap();
        if (picture.isNull()) continue;
        if (!hasVisiblePixels(picture.toImage()))
            faults << d::describe(label, label->toolTip()) + QStringLiteral(": its picture draws nothing");
    }
    return faults;
}

QStringList cardRowFaults(const QList<QList<QWidget*>>& rows) {
    if (rows.isEmpty() || rows.first().isEmpty()) return {QStringLiteral("no cards")};
    QWidget* page = rows.first().first()->parentWidget();
    const QMargins m = page->layout() ? page->layout()->contentsMargins() : QMargins();
    const int left = m.left();
    const int right = page->width() - m.right();
    QStringList faults;
    int rowBottom = -1;
    int index = 0;
    for (const QList<QWidget*>& row : rows) {
        const int wanted = (right - left) / std::max<int>(1, static_cast<int>(row.size()));
        for (int c = 0; c < row.size(); ++c, ++index) {
            QWidget* card = row.at(c);
            const QString name = screen_checks_detail::describe(card, QStringLiteral("card %1 at %2,%3 %4x%5")
                                                                          .arg(index)
                                                                          .arg(card->x())
                                                                          .arg(card->y())
                                                                          .arg(card->width())
                                                                          .arg(card->height()));
            if (card->y() != row.first()->y()) faults << name + QStringLiteral(": not level with its row");
            if (card->y() <= rowBottom) faults << name + QStringLiteral(": not under the row before");
            if (std::abs(card->width() - wanted) > 20)
                faults << name + QStringLiteral(": %1 wide, its share %2").arg(card->width()).arg(wanted);
            if (c == 0 && card->x() != left) faults << name + QStringLiteral(": not at the left margin");
            if (c == row.size() - 1 && std::abs(card->geometry().right() + 1 - right) > 1)
                faults << name + QStringLiteral(": not at the right margin");
            if (c > 0 && card->x() <= row.at(c - 1)->geometry().right())
                faults << name + QStringLiteral(": not right of the card before");
        }
        for (const QWidget* card : row) rowBottom = std::max(rowBottom, card->geometry().bottom());
    }
    return faults;
}

QStringList tabOrderFaults(const QList<QWidget*>& cards) {
    const auto cardOf = [&cards](const QWidget* w) {
        for (int i = 0; i < cards.size(); ++i)
            if (w && cards.at(i)->isAncestorOf(w)) return i;
        return -1;
    };
    QWidget* start = nullptr;
    for (QWidget* w = cards.first(); w && !start; w = w->nextInFocusChain()) {
        if (w != cards.first() && cardOf(w) == 0 && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisible())
            start = w;
        if (w->nextInFocusChain() == cards.first()) break;
    }
    if (!start) return {QStringLiteral("the first card holds no stop")};
    start->setFocus(Qt::TabFocusReason);
    QStringList faults;
    int at = 0;
    // Cards that hold a stop, to tell a skipped card from one with nothing to stop at.
    QList<bool> holdsStop(cards.size(), false);
    for (int i = 0; i < cards.size(); ++i)
        for (QWidget* w : cards.at(i)->findChildren<QWidget*>())
            if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisible()) holdsStop[i] = true;
    for (int step = 0; step < 400; ++step) {
        QWidget* before = QApplication::focusWidget();
        QTest::keyClick(before, Qt::Key_Tab);
        const int now = cardOf(QApplication::focusWidget());
        if (now < 0) break;  // out of the cards
        if (now < at)
            faults << QStringLiteral("Tab from card %1 goes back to card %2 (%3)")
                          .arg(at)
                          .arg(now)
                          .arg(screen_checks_detail::describe(
                              QApplication::focusWidget(),
                              screen_checks_detail::shownText(QApplication::focusWidget())));
        for (int skipped = at + 1; skipped < now; ++skipped)
            if (holdsStop.at(skipped)) faults << QStringLiteral("Tab skips card %1").arg(skipped);
        at = std::max(at, now);
    }
    for (int i = at + 1; i < cards.size(); ++i)
        if (holdsStop.at(i)) faults << QStringLiteral("Tab never reaches card %1").arg(i);
    return faults;
}

QString itemTipAt(QAbstractItemView* view, const QModelIndex& index, QPoint at) {
    namespace d = screen_checks_detail;
    if (const QString tip = d::plainTip(index.data(Qt::ToolTipRole).toString()); !tip.isEmpty()) return tip;
    QWidget* viewport = view->viewport();
    QHelpEvent ask(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &ask);
    const QString shown = QToolTip::isVisible() ? d::plainTip(QToolTip::text()) : QString();
    // The tip is put away at once: it is a window of its own, which the checks after this one
    // would meet.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible()) {
            top->hide();
            top->deleteLater();
        }
    return shown;
}

}  // namespace vk::test
