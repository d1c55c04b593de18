#pragma once

#include "platform/secure_storage.h"
#include "support/fake_api_server.h"
#include "support/fake_system_commands.h"
#include "support/temp_home.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace vk::test {

// The web server of an EVO time clock on loopback. For its lifetime the clock web port points at
// it, the factory settings are in force, and this machine's identifier is "4c4c-aa01" (so the
// browser id is "varkendal_4c4c-aa01"). Logout is always answered; login and the rest as a test
// registers them on `server`.
class FakeEvoClock {
  public:
    FakeEvoClock();
    ~FakeEvoClock();
    FakeEvoClock(const FakeEvoClock&) = delete;
    FakeEvoClock& operator=(const FakeEvoClock&) = delete;

    void aceitarLogin(const QByteArray& token = "tk-1");
    void responderLogin(int status, const QByteArray& body);
    // The AFD file served as plain text.
    void servirAfd(const QByteArray& afd);
    // Method and path of every request, in order.
    QStringList chamadas() const;

    // A punch line of an AFD file.
    static QString linhaBatida(int nsr, const QString& when, const QString& cpf);
    // An employee line of an AFD file.
    static QString linhaEmpregado(int nsr, const QString& when, const QString& cpf, const QString& nome);

    TempHome home;
    InMemorySecureStorage storage;
    FakeSystemCommands commands;
    FakeApiServer server;
};

}  // namespace vk::test
