#pragma once

class QLayout;

namespace vk {

// What clearLayout does with each widget it takes out.
enum class ClearedWidgets {
    keep,              // only taken out of the layout: the caller places it again
    deleteNow,         // deleted at once: nothing inside it can be what asked for the emptying
    deleteLater,       // left where it is until it is deleted once control returns to the event loop
    hideThenDelete,    // hidden at once, then deleted later: nothing shows a row about to go
    detachThenDelete,  // hidden and out of the parent at once, then deleted later: findChildren
                       // no longer sees it
};

// Takes the items out of the layout from the first on, all but the last keepLast (a closing
// stretch stays), and deletes each item; nested layouts go with their item (their widgets are
// not touched). A deferred delete is there because a click on one of the widgets may be what
// asked for the emptying. A null layout is left alone.
void clearLayout(QLayout* layout, ClearedWidgets widgets, int keepLast = 0);
// As clearLayout over every item, and the widgets of nested layouts, at any depth, go the same
// way before their layout is deleted.
void clearLayoutWithNested(QLayout* layout, ClearedWidgets widgets);

}  // namespace vk
