/*
 * Points EvoHttpService at a local fake server, with its own storage and scripted system commands,
 * and clears the process-wide storage and service state on destruction. Only logout is answered
 * from the start. Login and the AFD download give 404 until a test registers them, and chamadas()
 * lists what was requested, in order.
 */
#include "support/fake_evo_clock.h"

#include "core/config/time_clock_factory_defaults.h"
#include "services/ponto/evo_http_service.h"

namespace vk::test {

FakeEvoClock::FakeEvoClock() {
    SecureStorage::setInstance(&storage);
    TimeClockFactoryDefaults::resetForTests();
    EvoHttpService::resetForTests();
    EvoHttpService::setPortaWebForTests(server.port());
    // Every command gets this same output, whatever its arguments.
    commands.script = [](const FakeSystemCommands::Call&) {
        return CommandResult{0, QByteArray("    MachineGuid    REG_SZ    4c4c-aa01\r\n"), {}};
    };
    server.onJson("POST", "/api/logout", 200, "{}");
}

FakeEvoClock::~FakeEvoClock() {
    EvoHttpService::resetForTests();
    SecureStorage::setInstance(nullptr);
}

void FakeEvoClock::aceitarLogin(const QByteArray& token) {
    server.onJson("POST", "/api/login", 200, "{\"token\":\"" + token + "\"}");
}

void FakeEvoClock::responderLogin(int status, const QByteArray& body) {
    // Shares its route with aceitarLogin; the later call wins, so a test can change the login
    // outcome midway.
    server.on("POST", "/api/login",
              [status, body](const RecordedRequest&) { return FakeResponse::guessed(status, body); });
}

void FakeEvoClock::servirAfd(const QByteArray& afd) {
    server.on("GET", "/download_eventos", [afd](const RecordedRequest&) {
        return FakeResponse{200, afd, "text/plain"};
    });
}

QStringList FakeEvoClock::chamadas() const {
    QStringList out;
    for (const RecordedRequest& r : server.requests) out << r.method + QLatin1Char(' ') + r.path;
    return out;
}

QString FakeEvoClock::linhaBatida(int nsr, const QString& when, const QString& cpf) {
    // The number is zero-padded to nine digits: nsr 42 gives "000000042", then "3", when and cpf.
    // Those two are appended as given, with no line ending.
    return QStringLiteral("%1").arg(nsr, 9, 10, QLatin1Char('0')) + QLatin1Char('3') + when + cpf;
}

QString FakeEvoClock::linhaEmpregado(int nsr, const QString& when, const QString& cpf, const QString& nome) {
    return QStringLiteral("%1").arg(nsr, 9, 10, QLatin1Char('0')) + QLatin1Char('5') + when +
           QLatin1Char('I') + cpf + QLatin1Char(' ') + nome + QStringLiteral(" 1");
}

}  // namespace vk::test
