#include "support/elided_title_checks.h"

#include "presentation/widgets/eliding_label.h"

#include <QBoxLayout>
#include <QFontMetrics>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QTextDocumentFragment>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace vk::test {

namespace elided_title_checks_detail {

QString describe(const QWidget* w, const QString& text) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty()) name += QLatin1Char('#') + w->objectName();
    return name + QStringLiteral(" \"") + text.simplified().left(60) + QStringLiteral("\"");
}

QString plain(const QString& text) {
    return (Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text)
        .simplified();
}

// Whether `shown` is `whole` cut with an ellipsis, at its end, its middle or its start: what is
// left on each side of the ellipsis is the start and the end of the whole text.
bool elidedFrom(const QString& shown, const QString& whole) {
    QString s = shown.simplified();
    const QString ellipsis = s.contains(QChar(0x2026)) ? QString(QChar(0x2026)) : QStringLiteral("...");
    const qsizetype at = s.lastIndexOf(ellipsis);
    if (at < 0 || whole.size() <= s.size() - ellipsis.size()) return false;
    const QString head = s.left(at).trimmed();
    const QString tail = s.mid(at + ellipsis.size()).trimmed();
    // Nothing but the ellipsis is left of a text squeezed to almost no room.
    if (head.isEmpty() && tail.isEmpty()) return !whole.trimmed().isEmpty();
    return whole.startsWith(head) && whole.endsWith(tail) && whole != s;
}

// The room the label gives its text.
int textRoom(const QLabel* label) {
    return label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
}

// How many pixels of width the label's text lacks to show whole on its line, and the whole text;
// 0 when it shows whole (or is no one-line text).
struct Lack {
    int pixels = 0;
    QString whole;
};
Lack lackOf(const QLabel* label) {
    Lack lack;
    const QString text = label->text();
    const QFontMetrics metrics(label->font());
    // The house eliding label keeps its whole text: squeezed below an ellipsis's width it shows
    // nothing at all, and no ellipsis tells that a text is missing.
    if (const auto* eliding = dynamic_cast<const ElidingLabel*>(label); eliding && eliding->maxLines() == 1) {
        const QString& whole = eliding->fullText();
        if (!whole.trimmed().isEmpty() && text != whole) {
            lack.whole = whole;
            lack.pixels = metrics.horizontalAdvance(whole) - textRoom(label);
            return lack;
        }
    }
    if (text.trimmed().isEmpty() || text.contains(QLatin1Char('\n')) || !label->pixmap().isNull())
        return lack;
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    const QString shown = rich ? plain(text) : text;
    const int room = textRoom(label);
    // It elides itself: its whole text is on its tooltip or in what a screen reader reads.
    if (shown.trimmed().endsWith(QChar(0x2026)) || shown.trimmed().endsWith(QStringLiteral("...")) ||
        shown.contains(QChar(0x2026))) {
        for (const QString& candidate : {plain(label->toolTip()), label->accessibleName().simplified()}) {
            if (candidate.isEmpty() || !elidedFrom(shown, candidate)) continue;
            lack.whole = candidate;
            lack.pixels = metrics.horizontalAdvance(candidate) - room;
            return lack;
        }
    }
    if (rich) return lack;
    // It draws its text on one line narrower than the text (cut, or elided as it paints).
    const bool oneLine = !label->wordWrap() ||
                         label->heightForWidth(label->width()) <= std::lround(metrics.lineSpacing() * 1.5);
    if (oneLine && metrics.horizontalAdvance(text) > room + 1) {
        lack.whole = text;
        lack.pixels = metrics.horizontalAdvance(text) - room;
    }
    return lack;
}

// The layout that holds `item` (a widget or a layout) as one of its own items, under `top`.
QLayout* holderOf(QLayout* top, const QObject* item) {
    if (!top) return nullptr;
    for (int i = 0; i < top->count(); ++i) {
        QLayoutItem* it = top->itemAt(i);
        if (!it) continue;
        if (it->widget() == item || it->layout() == item) return top;
        if (QLayout* nested = it->layout())
            if (QLayout* found = holderOf(nested, item)) return found;
    }
    return nullptr;
}

// The room the row's spacers and stretches got beyond their hints, but in the item `branch`.
int emptyRoom(const QBoxLayout* row, const QObject* branch) {
    int room = 0;
    for (int i = 0; i < row->count(); ++i) {
        QLayoutItem* it = row->itemAt(i);
        if (!it || it->widget() == branch || it->layout() == branch) continue;
        if (QSpacerItem* spacer = it->spacerItem())
            room += std::max(0, spacer->geometry().width() - spacer->sizeHint().width());
        // A plain widget holding nothing, put in to push the rest aside, is a stretch too.
        else if (const QWidget* w = it->widget(); w && typeid(*w) == typeid(QWidget) &&
                                                  w->children().isEmpty() && w->isVisible() &&
                                                  !w->autoFillBackground())
            room += std::max(0, w->width() - std::max(0, w->sizeHint().width()));
    }
    return room;
}

// The room the spacers on the grid's row of `branch` got beyond their hints.
int emptyRoom(const QGridLayout* grid, const QObject* branch) {
    int at = -1;
    for (int i = 0; i < grid->count() && at < 0; ++i) {
        QLayoutItem* it = grid->itemAt(i);
        if (it && (it->widget() == branch || it->layout() == branch)) at = i;
    }
    if (at < 0) return 0;
    int row = 0, column = 0, rows = 0, columns = 0;
    grid->getItemPosition(at, &row, &column, &rows, &columns);
    int room = 0;
    for (int i = 0; i < grid->count(); ++i) {
        if (i == at) continue;
        QLayoutItem* it = grid->itemAt(i);
        int r = 0, c = 0, rs = 0, cs = 0;
        grid->getItemPosition(i, &r, &c, &rs, &cs);
        if (r > row + rows - 1 || r + rs - 1 < row) continue;
        if (QSpacerItem* spacer = it ? it->spacerItem() : nullptr)
            room += std::max(0, spacer->geometry().width() - spacer->sizeHint().width());
    }
    return room;
}

// The room a form could give a title in its label column: widening that column narrows every
// field beside it, so it is the least any of them has beyond its size hint (a field left at its
// hint has the rest of the row empty beside it). None for an item in the field column or across
// the form.
int emptyRoom(const QFormLayout* form, const QObject* branch) {
    int at = -1;
    QFormLayout::ItemRole role = QFormLayout::FieldRole;
    if (const auto* w = qobject_cast<const QWidget*>(branch))
        form->getWidgetPosition(const_cast<QWidget*>(w), &at, &role);
    else if (const auto* l = qobject_cast<const QLayout*>(branch))
        form->getLayoutPosition(const_cast<QLayout*>(l), &at, &role);
    if (at < 0 || role != QFormLayout::LabelRole) return 0;
    const int right = form->geometry().right() - form->contentsMargins().right();
    int room = -1;
    for (int r = 0; r < form->rowCount(); ++r) {
        QLayoutItem* title = form->itemAt(r, QFormLayout::LabelRole);
        QLayoutItem* field = form->itemAt(r, QFormLayout::FieldRole);
        if (!field || field->isEmpty() || !title || title->isEmpty()) continue;
        // A row wrapped under its title does not share its width with the label column.
        if (field->geometry().top() > title->geometry().bottom()) continue;
        const int spare = right - field->geometry().left() + 1 - field->sizeHint().width();
        room = room < 0 ? spare : std::min(room, spare);
    }
    return std::max(0, room);
}

struct Row {
    int empty = 0;
    // The room is what the fields beside a form's label column have beyond their hints.
    bool form = false;
};

void keepMost(Row& most, const Row& row) {
    if (row.empty > most.empty) most = row;
}

// The empty room of the rows the label lies on, from its own layout up to root: the most any
// one row leaves.
Row emptyOnItsLine(QLabel* label, QWidget* root) {
    Row row;
    const QObject* branch = label;
    QWidget* holderWidget = label->parentWidget();
    QLayout* layout = holderWidget ? holderOf(holderWidget->layout(), label) : nullptr;
    for (int hops = 0; hops < 12 && layout; ++hops) {
        // What stands at its maximum width cannot take the room: it was capped so on purpose.
        if (const auto* w = qobject_cast<const QWidget*>(branch); w && w->width() >= w->maximumWidth()) break;
        if (auto* box = qobject_cast<QBoxLayout*>(layout);
            box &&
            (box->direction() == QBoxLayout::LeftToRight || box->direction() == QBoxLayout::RightToLeft))
            keepMost(row, Row{emptyRoom(box, branch), false});
        else if (auto* grid = qobject_cast<QGridLayout*>(layout))
            keepMost(row, Row{emptyRoom(grid, branch), false});
        else if (auto* form = qobject_cast<QFormLayout*>(layout))
            keepMost(row, Row{emptyRoom(form, branch), true});
        if (auto* outer = qobject_cast<QLayout*>(layout->parent())) {
            branch = layout;
            layout = outer;
            continue;
        }
        // The layout is its widget's own: the row goes on in the layout that holds the widget.
        QWidget* owner = layout->parentWidget();
        if (!owner || owner == root || owner->isWindow() || !owner->parentWidget()) break;
        branch = owner;
        layout = holderOf(owner->parentWidget()->layout(), owner);
    }
    return row;
}

}  // namespace elided_title_checks_detail

QStringList elidedTextsWithRoom(QWidget* root) {
    namespace d = elided_title_checks_detail;
    QStringList faults;
    if (!root) return faults;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(root) || label->width() <= 0 || label->height() <= 0) continue;
        const d::Lack lack = d::lackOf(label);
        if (lack.pixels <= 0) continue;
        const d::Row row = d::emptyOnItsLine(label, root);
        if (row.empty < lack.pixels) continue;
        const QString where = row.form ? QStringLiteral(
                                             "the fields beside its form's label column have %1 px "
                                             "beyond their size hints")
                                       : QStringLiteral("%1 px stand empty on its row");
        faults << d::describe(label, label->text()) +
                      QStringLiteral(": shows %1 px of its whole \"%2\", %3 px short, while ")
                          .arg(d::textRoom(label))
                          .arg(lack.whole.left(60))
                          .arg(lack.pixels) +
                      where.arg(row.empty);
    }
    return faults;
}

}  // namespace vk::test
