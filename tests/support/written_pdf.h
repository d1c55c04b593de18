#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vk::test {

// A real PDF as a bank, a report or a signing service hands one over: one A4 page per title,
// the title written at its top, `ruledLines` lines under it (a page with as much drawing as a
// real one) and `footer` at its foot when given.
QByteArray writtenPdf(const QStringList& pageTitles, int ruledLines = 0, const QString& footer = QString());

}  // namespace vk::test
