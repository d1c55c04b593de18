#pragma once

#include <QStringList>

class QWidget;

namespace vk::test {

// Every visible one-line label under root shown short of its whole text while its own line
// leaves room empty beside it, one line per fault, empty when there are none. A label is short
// of its text when it elides itself (the text it shows ends in "…" and its tooltip or accessible
// name holds more, cut at its end, its middle or its start) or when it draws its text on one line
// narrower than the text. Its lines are the rows above it (a row layout, or its row of a grid),
// through the columns and boxes it sits in, up to one capped at its maximum width; the room empty
// on a row is what its spacers and stretches (and a plain empty widget put in to push) got beyond
// their own size hints, outside the label's branch; for a title in a form's label column, what
// every field beside that column has beyond its size hint (a wider column narrows them all). When that room
// is at least what the text lacks, the row shares its width wrongly: a title cut to "Var…" beside a stretch
// as wide as the rest of it is a fault.
QStringList elidedTextsWithRoom(QWidget* root);

}  // namespace vk::test
