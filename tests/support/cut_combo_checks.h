#pragma once

#include <QStringList>

class QWidget;

namespace vk::test {

// Every visible combo box and spin box (date and time boxes among them) under root whose shown
// text does not show whole, one line per fault, empty when there are none:
// - a combo's current text (or its placeholder) wider than the room its style leaves it
//   (QStyle::SC_ComboBoxEditField, less its icon; an editable combo's line edit, less its
//   margins): the style clips it, with no ellipsis, so "Rua das Flores · 1450 · Curitiba" reads
//   "Rua das Flores · 1450 · Curi";
// - a combo that elides its own text (the text it draws ends in "…"): a value (a text with a
//   digit and no more than twice as many letters as digits) never, a name only when its whole
//   text is on the combo's or the item's tooltip, or in its popup shown whole;
// - an enabled combo's popup, opened as a click opens it, whose list cuts an item: the item
//   needs more width than the popup's list gives it;
// - a spin box's text wider than the room its line edit leaves it.
// The text is read as the combo draws it (its own initStyleOption), so a combo that elides or
// rewrites what it shows is judged by what shows; a combo that paints its label itself (a paint
// event of its own) is judged by the texts it paints (ownPaintedComboLabel).
QStringList cutComboTexts(QWidget* root);

}  // namespace vk::test
