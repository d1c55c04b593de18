#pragma once

#include "core/json/json.h"
#include "support/fake_api_server.h"

#include <QDateTime>
#include <QMap>

namespace vk::test {

// The supplies endpoints of the company server over a FakeApiServer, with a register a test
// fills and reads back: categories, items, variations, employees and stock movements. A posted
// movement is stored with an id and the time of `now`; PUT and DELETE change the register. The
// balance of an item (and variation) is its entry in `saldos`, else 0.
struct FakeSuppliesServer {
    explicit FakeSuppliesServer(FakeApiServer& server);

    Json categorias = Json::array();
    Json itens = Json::array();
    Json funcionarios = Json::array();
    Json movimentos = Json::array();
    // item id -> its variations
    QMap<qint64, Json> variacoes;
    // "item" or "item/variation" -> balance
    QMap<QString, double> saldos;
    QDateTime now = QDateTime(QDate(2025, 3, 15), QTime(10, 30));
    qint64 nextId = 900;
    // Status the item and employee lists answer (200 unless a test fails the read).
    int itensStatus = 200;
    int funcionariosStatus = 200;
    // Status an item's variations answer (200 unless a test fails the read).
    int variacoesStatus = 200;
    // Status the writes answer (200 unless a test fails them); a held write waits for the test.
    int createStatus = 200;
    int updateStatus = 200;
    int deleteStatus = 200;
    bool holdWrites = false;

    static Json item(qint64 id, const char* nome, qint64 categoriaId, const char* unidade,
                     bool controla = true);
    static Json movimento(const Json& itemId, const char* tipo, const Json& quantidade);

    FakeApiServer& server;
};

}  // namespace vk::test
