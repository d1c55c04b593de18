/*
 * Builds the rows of settings cards. makeCard hands out a card's column and the add functions
 * append to it, so the order of calls is the order on screen. Putting a row in a column that sits
 * on a card gives the row to that card, so the returned pointers are for wiring and reading, not
 * for deleting.
 */
#include "presentation/widgets/settings_card_parts.h"

#include "core/ui/page_scroll_area.h"
#include "presentation/widgets/form_parts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace vk::settings_card_parts {

namespace settings_card_parts_detail {

QLabel* subtitleLabel(const QString& text) {
    auto* label = new QLabel(text);
    label->setProperty("vkText", QStringLiteral("bodySmall"));
    label->setWordWrap(true);
    // Under the control's text, past its indicator.
    label->setContentsMargins(28, 0, 0, 4);
    return label;
}

}  // namespace settings_card_parts_detail

// column is an out parameter written without a check, so it must point to a real variable; the
// layout belongs to the card and lives only as long as it does.
QFrame* makeCard(QVBoxLayout** column) {
    auto* card = new QFrame;
    card->setProperty("vkRole", QStringLiteral("card"));
    card->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(6);
    *column = layout;
    return card;
}

QCheckBox* addSwitch(QVBoxLayout* column, const QString& title, const QString& subtitle) {
    auto* box = new QCheckBox(title);
    box->setProperty("vkSwitch", true);
    column->addWidget(box);
    column->addWidget(settings_card_parts_detail::subtitleLabel(subtitle));
    return box;
}

QRadioButton* addChoice(QVBoxLayout* column, QButtonGroup* group, int id, const QString& title,
                        const QString& subtitle) {
    auto* radio = new QRadioButton(title);
    // The group does not own the radio button; its parent widget does. Ids should be distinct and
    // not negative, since Qt takes -1 as a request to pick an id itself.
    group->addButton(radio, id);
    column->addWidget(radio);
    // Unlike addSwitch, which adds its second line even for empty text, a choice without a
    // subtitle takes a single row.
    if (!subtitle.isEmpty()) column->addWidget(settings_card_parts_detail::subtitleLabel(subtitle));
    return radio;
}

void addDivider(QVBoxLayout* column) {
    auto* line = new QFrame;
    line->setProperty("vkRole", QStringLiteral("divider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    column->addWidget(line);
}

QLabel* addHeading(QVBoxLayout* column, const QString& text) {
    auto* label = new QLabel(text);
    label->setProperty("vkText", QStringLiteral("titleSmall"));
    // Semi-bold over the type scale's weight; the colour stays the sheet's.
    label->setStyleSheet(QStringLiteral("font-weight: 600;"));
    label->setWordWrap(true);
    column->addWidget(label);
    return label;
}

QLabel* addNote(QVBoxLayout* column, const QString& text) {
    auto* label = new QLabel(text);
    label->setProperty("vkText", QStringLiteral("bodySmall"));
    label->setWordWrap(true);
    column->addWidget(label);
    return label;
}

QScrollArea* addLoadingAndScrollPages(QStackedWidget* stack, const QString& spinnerName) {
    stack->addWidget(form_parts::busyPage(stack, spinnerName));
    auto* scroll = new PageScrollArea(stack);
    // The content widget follows the viewport's size, so wrapped labels reflow when the page
    // changes width.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    return scroll;
}

}  // namespace vk::settings_card_parts
