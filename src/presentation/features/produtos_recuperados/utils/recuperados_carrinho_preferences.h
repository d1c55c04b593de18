#pragma once

#include "core/json/json_object.h"
#include "domain/entities/recuperado_venda_linha.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// A cart of the recovered-products store as it was last saved.
struct RecuperadosCarrinhoRascunho {
    QList<RecuperadoVendaLinha> linhas;  // never empty in a returned draft
    int linhaCounter = 0;                // the last number used for a line id
    std::optional<qint64> clienteId;
    std::optional<QString> clienteNome;

    bool operator==(const RecuperadosCarrinhoRascunho&) const = default;
};

// Keeps the store's sale cart in the preference store (one JSON text under kKey), so that it
// survives leaving the screen or closing the program. Image addresses are stored without the
// session token. Nothing here throws or reports: a stored cart that cannot be read is simply
// not restored, and the next save replaces it.
class RecuperadosCarrinhoPreferences {
  public:
    RecuperadosCarrinhoPreferences() = delete;

    static const QString kKey;  // "recuperados_carrinho_temp"

    // Stores the cart as given at the call (the lines are copied before anything waits); an
    // empty cart removes the key instead. Saves reach the file in the order they were made.
    static QCoro::Task<void> salvar(std::optional<qint64> clienteId, std::optional<QString> clienteNome,
                                    QList<RecuperadoVendaLinha> linhas, int linhaCounter);
    // Nothing when no cart is stored, the text is not a JSON object or no line reads.
    static QCoro::Task<std::optional<RecuperadosCarrinhoRascunho>> carregar();
    static QCoro::Task<void> limpar();

    // The stored form of one line, and its reading: nothing for a line without "produto" as an
    // object, without an id, or whose product id is not above 0.
    static JsonObject linhaParaJson(const RecuperadoVendaLinha& linha);
    static std::optional<RecuperadoVendaLinha> linhaDeJson(const JsonObject& map);

    // The address with every "token" query parameter taken out (the rest kept as written).
    static QString semTokenDeSessao(const QString& url);

    // The whole stored text for a cart, and its reading (what salvar writes and carregar reads).
    static QByteArray encode(std::optional<qint64> clienteId, const std::optional<QString>& clienteNome,
                             const QList<RecuperadoVendaLinha>& linhas, int linhaCounter);
    static std::optional<RecuperadosCarrinhoRascunho> decode(const QString& stored);
};

}  // namespace vk
