#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace vk {

// The day of a server date text ("dia de texto"): at least 10 characters whose first 10 are
// "yyyy-MM-dd"; the time and zone after them are not read, so the day is the one the server wrote.
std::optional<QDate> diaDeTexto(const QString& text);

}  // namespace vk
