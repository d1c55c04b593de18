#pragma once

#include <QStringList>

class QWidget;

namespace vk::test {

// Every visible field under root (a text field, a spin or choice box, a text area) that shows the
// same mark twice: two of the small pictures inside it (an icon button of its own, an action's
// button, a picture laid over it) draw the same pixels, as a person mark at both ends of a search
// whose end should say what it does. The marks are compared as they are drawn, whatever put them
// there; a mark the field or its style paints itself (a choice box's arrow) is not a picture of
// its own and is not seen.
QStringList repeatedFieldMarks(QWidget* root);

}  // namespace vk::test
