#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One item of a sale the store recorded on the server.
struct RecuperadoVendaItem {
    QString produtoNome = QStringLiteral("-");
    std::optional<QString> produtoDescricao;
    double quantidade = 0.0;
    QString unidadeMedida = QStringLiteral("UN");
    double pesoOrigem = 0.0;
    std::optional<QString> materialOrigemNome;
    double precoUnitario = 0.0;
    double valorTotal = 0.0;

    // camelCase spellings first; numbers are read from their text with a decimal point, 0 when
    // they do not read. Never fails.
    static RecuperadoVendaItem fromJson(const JsonObject& map);

    bool operator==(const RecuperadoVendaItem&) const = default;
};

// A sale as the server recorded it (history and detail).
struct RecuperadoVenda {
    qint64 id = 0;
    QString nomeCliente = QStringLiteral("—");
    // Read from its text with a decimal point: a total written with a decimal comma reads 0.
    double total = 0.0;
    std::optional<QString> usuarioLogin;  // who sold
    std::optional<QString> criadoEm;      // exactly as the server wrote it
    bool cancelada = false;
    QList<RecuperadoVendaItem> itens;

    // Nothing when "itens" is something other than a list or holds an element that is not an
    // object: such a sale cannot be shown honestly, so its reader gives up on it.
    static std::optional<RecuperadoVenda> fromJson(const JsonObject& map);

    bool operator==(const RecuperadoVenda&) const = default;
};

}  // namespace vk
