#pragma once

#include <QString>

namespace vk {

// An address as a setting holds it, with the blanks around it and the slashes at its end taken
// off, so a path is joined to it with exactly one "/".
inline QString semBarraFinal(QString address) {
    address = address.trimmed();
    while (address.endsWith(QLatin1Char('/'))) address.chop(1);
    return address;
}

}  // namespace vk
