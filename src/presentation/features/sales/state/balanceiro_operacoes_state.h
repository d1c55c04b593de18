#pragma once

#include "core/json/json_object.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One photo of a load line in the detail: its bytes, none when it could not be read.
struct FotoCargaDetalhe {
    std::optional<QByteArray> bytes;

    bool operator==(const FotoCargaDetalhe&) const = default;
};

// What the load detail dialog shows, read once when it opens.
struct DetalheOperacaoCargaDados {
    QString codigoOperacao;
    QString sentido;  // "Entrada" or "Saída"
    QString placa;
    QString responsavelMarcacao;
    QString clienteNome;
    QString motoristaNome;
    QString status;  // the chip's label, may be empty
    QString data;
    QList<JsonObject> linhas;
    QHash<qint64, QList<FotoCargaDetalhe>> fotos;  // by line id

    bool operator==(const DetalheOperacaoCargaDados&) const = default;
};

// The panel of finished operations: the query typed in its search field and whether a load
// action holds the screen behind its progress card.
struct BalanceiroOperacoesState {
    QString busca;
    bool ocupado = false;

    bool operator==(const BalanceiroOperacoesState&) const = default;
};

}  // namespace vk
