#pragma once

#include <QStringList>

class QWidget;

namespace vk::test {

// Every visible scroll area under root, drawn without a frame, whose body shows another colour
// than what lies around it: its content fills itself with the window's colour (as a scroll
// area's content does unless told otherwise) inside a dialog or card of a colour of its own, so
// the form reads as a dark band with its captions on the band's very edge. The colours compared
// are the commonest ones drawn: the body's in the area's view, the surround's in a band of a few
// pixels just outside each side of the area, as the window shows them, three of which must show
// another colour (a page between a header and a bar, at the window's edges, lies on no panel); the body's
// must be the fill its content (or its view) paints, so a picture, a page or a map the area shows is not
// taken for it. A body filled on purpose says so with `setProperty("vkOwnFill", true)` on the area.
QStringList scrollBodiesOfAnotherColour(QWidget* root);

}  // namespace vk::test
