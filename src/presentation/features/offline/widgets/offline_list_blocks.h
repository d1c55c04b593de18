#pragma once

#include <QMargins>
#include <QString>

class QLabel;
class QLayout;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace vk {

// The pieces every offline list screen is made of: the busy bar while it loads, the line shown
// when there is nothing to list, the dark scroll area the rows sit in, and emptying it again.

// A busy bar centred between two stretches of `layout`, its widgets made on `parent`.
QProgressBar* addOfflineLoadingBlock(QVBoxLayout* layout, QWidget* parent, const QString& objectName);

// A page holding only the busy bar, for screens that switch between loading and content.
QWidget* makeOfflineLoadingPage(QWidget* parent, const QString& objectName);

// A centred text between two stretches of `layout`, for a list with nothing in it.
QLabel* addOfflineEmptyBlock(QVBoxLayout* layout, QWidget* parent, const QString& text,
                             const QString& objectName);

// A frameless scroll area whose rows (in `layout`, on `host`) show the surface under it.
QScrollArea* makeOfflineListScroll(QWidget* parent, QWidget*& host, QVBoxLayout*& layout,
                                   const QMargins& margins = {}, int spacing = 6);

// Bold or italic through the widget's font. A list row's labels take it this way: a style sheet
// of their own on each of them costs more than the rest of the row together.
void setOfflineTextStyle(QWidget* widget, bool bold, bool italic = false);

// Takes every row out of `layout`. Each is hidden at once and deleted later: the button being
// clicked may be one of them, and a row left shown until then would still take the focus.
void clearOfflineList(QLayout* layout);

}  // namespace vk
