#pragma once

#include "core/json/json_object.h"
#include "domain/entities/price_tables.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// One opening of the client form: the fields as typed, the choices and the flags.
struct ClientFormState {
    bool editing = false;
    QString nome;
    QString apelido;
    QString codigo;
    QString documento;
    QString telefone;
    QString clienteDesde;  // yyyy-MM-dd
    QString imagem;
    QString tipo = QStringLiteral("cliente");
    QString genero;
    QString tabela = kDefaultPriceTableName;
    std::optional<qint64> pagamentoId;
    QString pagamentoNome;  // as stored, for a payee not in the loaded list
    QList<JsonObject> payees;
    QStringList tableNames{kDefaultPriceTableName};

    bool automaticCode = false;
    bool fetchingCode = false;
    bool saving = false;
    // Shown under the fields after a save was tried; empty when the field is fine.
    QString nomeError;
    QString codigoError;
    QString clienteDesdeError;

    bool operator==(const ClientFormState&) const = default;
};

}  // namespace vk
