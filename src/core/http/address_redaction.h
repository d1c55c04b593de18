#pragma once

#include <QString>

namespace vk::http {

// The text with every address in it cut before its query and fragment, and without a
// user:password@ part: error texts are logged, reported and read by the wording logic, and a
// token in an address must reach none of them.
QString withoutAddressQueries(const QString& text);

}  // namespace vk::http
