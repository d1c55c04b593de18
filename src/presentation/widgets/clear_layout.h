#pragma once

class QLayout;

namespace vk {

// What clearLayout does with each widget it takes out, before deleting it once control returns
// to the event loop (a click on one of them may be what asked for the emptying).
enum class ClearedWidgets {
    deleteLater,       // left where it is until it is deleted
    hideThenDelete,    // hidden at once: nothing shows a row about to go
    detachThenDelete,  // hidden and out of the parent at once: findChildren no longer sees it
};

// Takes every item out of the layout and deletes the item; nested layouts go with their item
// (their widgets are not touched). A null layout is left alone.
void clearLayout(QLayout* layout, ClearedWidgets widgets);

}  // namespace vk
