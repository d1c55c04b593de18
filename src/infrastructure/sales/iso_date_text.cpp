#include "infrastructure/sales/iso_date_text.h"

namespace vk::sales {

QString isoDateTimeText(const QDateTime& dateTime) {
    QString text = dateTime.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (dateTime.timeSpec() == Qt::UTC) text += QLatin1Char('Z');
    return text;
}

}  // namespace vk::sales
