#pragma once

#include <QString>

class QButtonGroup;
class QCheckBox;
class QFrame;
class QLabel;
class QRadioButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace vk::settings_card_parts {

// A card of a settings page, its rows laid out in the returned column.
QFrame* makeCard(QVBoxLayout** column);
// A switch with its title and a second line under it.
QCheckBox* addSwitch(QVBoxLayout* column, const QString& title, const QString& subtitle);
// One radio choice with its title and a second line; id is its value in the group.
QRadioButton* addChoice(QVBoxLayout* column, QButtonGroup* group, int id, const QString& title,
                        const QString& subtitle);
void addDivider(QVBoxLayout* column);
// A heading in semi-bold.
QLabel* addHeading(QVBoxLayout* column, const QString& text);
// A wrapped note in small type.
QLabel* addNote(QVBoxLayout* column, const QString& text);
// A settings page's two bodies, put on its stack in this order: a running bar in the middle
// while it loads (named spinnerName), then the frameless scrolling area its cards go in.
QScrollArea* addLoadingAndScrollPages(QStackedWidget* stack, const QString& spinnerName = QString());

}  // namespace vk::settings_card_parts
