#pragma once

#include <QString>

namespace vk {

// The address every client of the company server starts from: "https://" + host + ":5050".
QString computeApiBaseUrlFrom();

// The server host of this build.
QString defaultServerHost();

// Points every client built afterwards at another server (a loopback peer in the tests and the
// benchmarks); empty goes back to this build's server. Code only: nothing outside the process
// can move the clients, and with them the session, elsewhere.
void setApiBaseUrlForTests(const QString& baseUrl);

}  // namespace vk
