/*
 * Cuts the chosen text only in the style option used for drawing, so the items themselves stay
 * whole. The tooltip is worked out apart from that, whenever the text, size, font or style
 * changes, and both use the same measure of room.
 */
#include "presentation/widgets/eliding_combo_box.h"

#include <QEvent>
#include <QFontMetrics>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace vk {

ElidingComboBox::ElidingComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentTextChanged, this, [this] { refreshTip(); });
}

int ElidingComboBox::textRoom(const QStyleOptionComboBox& option) const {
    // An edit field 100 wide with a 16 wide icon leaves 80 after the icon and its gap, and 78 for
    // the text.
    QRect room = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (!option.currentIcon.isNull()) room.setLeft(room.left() + option.iconSize.width() + 4);
    // The label is drawn a pixel in from each side.
    return std::max(1, room.width() - 2);
}

void ElidingComboBox::initStyleOption(QStyleOptionComboBox* option) const {
    QComboBox::initStyleOption(option);
    if (isEditable()) return;
    option->currentText = fontMetrics().elidedText(option->currentText, Qt::ElideRight, textRoom(*option));
}

void ElidingComboBox::resizeEvent(QResizeEvent* event) {
    QComboBox::resizeEvent(event);
    refreshTip();
}

void ElidingComboBox::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) refreshTip();
}

void ElidingComboBox::refreshTip() {
    QStyleOptionComboBox option;
    // The base version is called on purpose: the override would give the text already cut, which
    // would hide that it is too wide.
    QComboBox::initStyleOption(&option);
    const QString whole = option.currentText;
    const bool cut =
        !isEditable() && !whole.isEmpty() && fontMetrics().horizontalAdvance(whole) > textRoom(option);
    if (cut) {
        // Remembered so that a different tooltip set from outside is not cleared later.
        m_ownTip = whole;
        setToolTip(whole);
    } else if (!m_ownTip.isEmpty() && toolTip() == m_ownTip) {
        m_ownTip.clear();
        setToolTip(QString());
    }
}

}  // namespace vk
