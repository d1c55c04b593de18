#pragma once

#include <QString>

namespace vk {

// The address every client of the company server starts from: "https://" + host + ":5050".
QString computeApiBaseUrlFrom();

// The server host of this build.
QString defaultServerHost();

}  // namespace vk
