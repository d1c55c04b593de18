#pragma once

#include <QString>

namespace vk::test {

// The company preferences ask the company server at that address from now on, through a data
// source of their own (kept until the next call); an empty address leaves them without a server.
void pointCompanyPreferencesAt(const QString& baseUrl);

}  // namespace vk::test
