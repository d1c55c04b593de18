#include "support/cut_combo_checks.h"

#include "support/painted_combo_checks.h"
#include "support/ui_driver.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QTextDocumentFragment>
#include <QWidget>

#include <algorithm>

namespace vk::test {

namespace cut_combo_checks_detail {

// The combos' and the views' own ways of building what they paint with; protected, reached as
// the widgets reach them (a combo that overrides its option is read through its override).
struct ComboAccess : QComboBox {
    static void init(const QComboBox* combo, QStyleOptionComboBox* option) {
        (combo->*(&ComboAccess::initStyleOption))(option);
    }
};
struct ViewAccess : QAbstractItemView {
    static void init(const QAbstractItemView* view, QStyleOptionViewItem* option) {
        (view->*(&ViewAccess::initViewItemOption))(option);
    }
};

QString describe(const QWidget* w, const QString& text) {
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QLatin1Char('#') + w->objectName();
    else if (!w->accessibleName().isEmpty())
        name += QStringLiteral(" (") + w->accessibleName() + QLatin1Char(')');
    return name + QStringLiteral(" \"") + text.simplified().left(60) + QStringLiteral("\"");
}

// A value (money, a weight, a date, a code, a count) holds a digit and no more than twice as
// many letters as digits; any other text is a name ("Rua das Flores, 1450" among them).
bool isValue(const QString& text) {
    const auto digits = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
    const auto letters = std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
    return digits > 0 && letters <= 2 * digits;
}

bool endsElided(const QString& text) {
    const QString t = text.trimmed();
    return t.endsWith(QChar(0x2026)) || t.endsWith(QStringLiteral("..."));
}

QString plain(const QString& text) {
    return (Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text)
        .simplified();
}

// The room a line edit leaves its text: its contents less its text margins and the two pixels
// Qt keeps on each side.
int lineEditRoom(const QLineEdit* edit) {
    return edit->contentsRect().marginsRemoved(edit->textMargins()).width() - 4;
}

// What the closed combo shows, as its paint event draws it: its option's text, or its
// placeholder while nothing is chosen; the room its style leaves that text, and the width the
// text needs there (the rightmost ink of its label drawn with room to spare, from the room's
// left edge).
struct Shown {
    QString text;
    int room = 0;
    int need = 0;
};
Shown shownText(const QComboBox* combo) {
    Shown shown;
    if (combo->isEditable() && combo->lineEdit()) {
        const QLineEdit* edit = combo->lineEdit();
        shown.text = edit->text().isEmpty() ? edit->placeholderText() : edit->displayText();
        // A pixel of slack, as for any field: the advance runs past the last glyph's ink.
        shown.room = lineEditRoom(edit) + 1;
        shown.need = edit->fontMetrics().horizontalAdvance(shown.text);
        return shown;
    }
    QStyleOptionComboBox option;
    ComboAccess::init(combo, &option);
    if (combo->currentIndex() < 0 && !combo->placeholderText().isEmpty())
        option.currentText = combo->placeholderText();
    shown.text = option.currentText;
    const QRect room =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    shown.room = room.width();
    if (shown.text.trimmed().isEmpty()) return shown;
    // The label drawn as the combo draws it (its style, a style sheet's rules, its icon), in a
    // combo wide enough for it: the text's ink ends where it would show, were there room.
    QStyleOptionComboBox wide(option);
    wide.rect.setWidth(option.rect.width() + combo->fontMetrics().horizontalAdvance(shown.text) + 200);
    QImage image(wide.rect.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setFont(combo->font());
    painter.setPen(combo->palette().color(QPalette::ButtonText));
    combo->style()->drawControl(QStyle::CE_ComboBoxLabel, &wide, &painter, combo);
    painter.end();
    const QRect wideRoom =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &wide, QStyle::SC_ComboBoxEditField, combo);
    int inkRight = -1;
    for (int x = wideRoom.right(); x >= room.left() && inkRight < 0; --x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 0) {
                inkRight = x;
                break;
            }
    shown.need = inkRight < 0 ? 0 : inkRight - room.left() + 1;
    return shown;
}

// The whole of the current item, as the combo knows it.
QString wholeText(const QComboBox* combo) {
    if (combo->currentIndex() < 0) return combo->placeholderText();
    return combo->currentText();
}

// Whether the combo's tooltip or its current item's gives the whole text.
bool tipGivesWhole(const QComboBox* combo, const QString& whole) {
    const QString w = whole.simplified();
    if (plain(combo->toolTip()).contains(w)) return true;
    if (combo->currentIndex() >= 0 &&
        plain(combo->itemData(combo->currentIndex(), Qt::ToolTipRole).toString()).contains(w))
        return true;
    return false;
}

// The item as the delegate paints it into a box `width` wide, not chosen nor under the pointer.
QImage paintedItem(QAbstractItemView* view, QAbstractItemDelegate* delegate, const QModelIndex& index,
                   int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QStyleOptionViewItem option;
    ViewAccess::init(view, &option);
    option.rect = QRect(0, 0, width, height);
    option.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver | QStyle::State_HasFocus);
    QPainter painter(&image);
    delegate->paint(&painter, option, index);
    painter.end();
    return image;
}

// Whether the item shows whole in a box of the list's width: painted so and in a box with room
// to spare, the two agree where the narrow one shows (no ellipsis came in), and the wide one
// draws nothing past the narrow one's edge (nothing was clipped there). Read from what the
// delegate paints, whatever its kind (a combo's menu delegate, a styled one, a style sheet's).
bool itemShowsWhole(QAbstractItemView* view, QAbstractItemDelegate* delegate, const QModelIndex& index,
                    const QString& text, int width, int height) {
    const QVariant font = index.data(Qt::FontRole);
    const QFontMetrics metrics(font.canConvert<QFont>() ? qvariant_cast<QFont>(font) : view->font());
    const int icon = index.data(Qt::DecorationRole).isValid() ? view->iconSize().width() + 8 : 0;
    const int textWidth = metrics.horizontalAdvance(text) + icon;
    const int ample = std::max(width, textWidth) + 200;
    const QImage narrow = paintedItem(view, delegate, index, width, height);
    const QImage wide = paintedItem(view, delegate, index, ample, height);
    for (int y = 0; y < height; ++y) {
        const QRgb background = wide.pixel(ample - 1, y);
        for (int x = width; x < ample - 1; ++x)
            if (wide.pixel(x, y) != background) return false;
        // The narrow one's own edge (a frame, a rounded end) is left out.
        for (int x = 0; x < width - 8; ++x)
            if (wide.pixel(x, y) != narrow.pixel(x, y)) return false;
    }
    return true;
}

// What the combo's popup cuts, opened as a click opens it: the items its list does not show
// whole. `wholeCurrent` tells whether the current item shows whole there.
QStringList cutPopupItems(QComboBox* combo, bool* wholeCurrent) {
    QStringList faults;
    *wholeCurrent = false;
    QAbstractItemModel* model = combo->model();
    if (!model || combo->count() == 0 || !combo->isEnabled()) return faults;
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const QPointer<QWidget> active = QApplication::activeWindow();
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    if (!waitFor([&] { return view->isVisible() && view->viewport()->width() > 0; })) {
        combo->hidePopup();
        return {describe(combo, combo->currentText()) + QStringLiteral(": its popup does not open")};
    }
    QAbstractItemDelegate* delegate = view->itemDelegate();
    const int room = view->viewport()->width();
    const auto* list = qobject_cast<const QListView*>(view);
    for (int row = 0; delegate && row < model->rowCount(combo->rootModelIndex()); ++row) {
        if (list && list->isRowHidden(row)) continue;
        const QModelIndex index = model->index(row, combo->modelColumn(), combo->rootModelIndex());
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty()) continue;
        const QRect cell = view->visualRect(index);
        const int given = cell.width() > 0 ? std::min(room, cell.width()) : room;
        const int height = cell.height() > 0 ? cell.height() : view->sizeHintForRow(row);
        const bool whole = height <= 0 || itemShowsWhole(view, delegate, index, text, given, height);
        if (row == combo->currentIndex()) *wholeCurrent = whole;
        if (!whole)
            faults << describe(combo, combo->currentText()) +
                          QStringLiteral(": its popup cuts \"%1\" in a list %2 px wide")
                              .arg(text.simplified().left(60))
                              .arg(given);
    }
    combo->hidePopup();
    (void)waitFor([&] { return !view->isVisible(); });
    if (active) active->activateWindow();
    if (focus) focus->setFocus(Qt::OtherFocusReason);
    return faults;
}

QStringList comboFaults(QComboBox* combo) {
    QStringList faults;
    const Shown shown = shownText(combo);
    const QString whole = wholeText(combo);
    bool popupWhole = false;
    faults += cutPopupItems(combo, &popupWhole);
    // A box that paints its label itself is judged by what it paints, not by its style's label.
    if (const auto own = ownPaintedComboLabel(combo, whole, popupWhole || tipGivesWhole(combo, whole)))
        return faults + *own;
    if (shown.text.trimmed().isEmpty()) return faults;
    const int need = shown.need;
    if (need > shown.room) {
        faults << describe(combo, shown.text) +
                      QStringLiteral(
                          ": its text needs %1 px of width, the combo leaves it %2: cut without an ellipsis")
                          .arg(need)
                          .arg(shown.room);
        return faults;
    }
    // A combo that elides what it shows: a name may give way to its tooltip or its popup.
    if (endsElided(shown.text) && !whole.isEmpty() && whole.simplified() != shown.text.simplified()) {
        if (isValue(whole))
            faults << describe(combo, shown.text) +
                          QStringLiteral(": a value cut short, whole \"%1\"").arg(whole);
        else if (!tipGivesWhole(combo, whole) && !popupWhole)
            faults << describe(combo, shown.text) +
                          QStringLiteral(
                              ": a name cut short, and neither a tooltip nor the popup shows \"%1\"")
                              .arg(whole);
    }
    return faults;
}

QStringList spinBoxFaults(const QAbstractSpinBox* box) {
    const auto* edit = box->findChild<QLineEdit*>();
    if (!edit || !edit->isVisible()) return {};
    const QString text = edit->displayText();
    if (text.trimmed().isEmpty()) return {};
    const int need = edit->fontMetrics().horizontalAdvance(text);
    const int room = lineEditRoom(edit);
    if (need <= room + 1) return {};
    return {describe(box, text) +
            QStringLiteral(": its value needs %1 px of width, the box leaves it %2").arg(need).arg(room)};
}

}  // namespace cut_combo_checks_detail

QStringList cutComboTexts(QWidget* root) {
    namespace d = cut_combo_checks_detail;
    QStringList faults;
    if (!root) return faults;
    const QList<QComboBox*> combos = root->findChildren<QComboBox*>();
    for (const QPointer<QComboBox> combo : combos) {
        if (!combo || !combo->isVisibleTo(root) || combo->width() <= 0 || combo->height() <= 0) continue;
        faults += d::comboFaults(combo);
    }
    for (const QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>()) {
        if (!box->isVisibleTo(root) || box->width() <= 0 || box->height() <= 0) continue;
        faults += d::spinBoxFaults(box);
    }
    return faults;
}

}  // namespace vk::test
