#pragma once

// What the order list screen's files share (include from them only).
#include <QString>

class QWidget;

namespace vk::orders_screen_detail {

// A dimmed cover over the whole window with a small card saying what is being waited for; it
// takes every click until it goes. The card is named after the cover, with "Card" added.
QWidget* showBusyCover(QWidget* host, const QString& name, const QString& text);

}  // namespace vk::orders_screen_detail
