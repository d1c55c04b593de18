#pragma once

class QAbstractItemView;

namespace vk {

// Makes Enter on the view's current row that row's activation and nothing else: the view sends
// `activated` for it, as Qt does, and the key then goes no further, so a dialog's default button
// or a screen's own Enter does not take it as well. A held key acts once. The row's work listens
// to `activated` (and a click keeps its own signal), so the keys and the mouse run the same code.
void keepEnterOnRows(QAbstractItemView* view);

// Whether the view's `activated` being sent now comes from Enter on it (through keepEnterOnRows).
// A list whose click already does the row's work answers only this one: Qt sends `activated` for a
// double click too, whose first tap the click has answered.
bool activatedByEnter(const QAbstractItemView* view);

// Down and Up typed in a field move the current row of the suggestions listed under it, held at
// the first and last rows; true when the key was one of them and the list has rows. What Enter
// then takes is the caller's, which knows its rows' records.
bool stepCurrentRow(QAbstractItemView* list, int key);

}  // namespace vk
