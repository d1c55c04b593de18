#pragma once

#include "support/fake_api_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace vk::test {

// The company server's time-control routes over a FakeApiServer, with their records kept in
// memory: devices, active employees, punches (imports, status changes, HR confirmations and
// manual punches change them as the server would), the journey, the invalidation summary and
// each punch's history. A flag per write makes it fail.
struct FakePontoServer {
    QJsonArray dispositivos;
    QJsonArray funcionarios;
    QJsonArray registros;
    QJsonObject resumo;
    // The consistency check's warning for every punch; empty answers "consistent".
    QString avisoServidor;
    bool falharImport = false;
    bool falharStatus = false;
    bool falharConfirmar = false;
    int proximoId = 500;

    void instalar(FakeApiServer& server);

    // A punch record as the server lists it.
    static QJsonObject batida(int id, const QString& dataHora, const QString& cpf, const QString& nome = {});
};

}  // namespace vk::test
