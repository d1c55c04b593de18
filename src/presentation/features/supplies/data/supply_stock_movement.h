#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// One change of a supply item's stock, as the server keeps it. The keys the program writes come
// first, in the order it writes them; the server adds the others.
namespace supply_movement {

inline constexpr const char* kItemId = "item_id";
inline constexpr const char* kVariacaoId = "variacao_id";
inline constexpr const char* kTipo = "tipo";
inline constexpr const char* kQuantidade = "quantidade";
inline constexpr const char* kOrigem = "origem";
inline constexpr const char* kCodigoFuncionario = "codigo_funcionario";
inline constexpr const char* kUsuarioLogin = "usuario_login";
inline constexpr const char* kObservacao = "observacao";
inline constexpr const char* kEpiAnteriorDevolvido = "epi_anterior_devolvido";
// Set by the server only.
inline constexpr const char* kId = "id";
inline constexpr const char* kItemNome = "item_nome";
inline constexpr const char* kVariacaoDescricao = "variacao_descricao";
inline constexpr const char* kDataMovimentacao = "data_movimentacao";
inline constexpr const char* kFuncionarioNome = "funcionario_nome";

// "tipo"
inline const QString kSaida = QStringLiteral("SAIDA");
inline const QString kEntrada = QStringLiteral("ENTRADA");
// "origem": what the server stores. A missing or other origin ("EPI" included) counts as
// consumption.
inline const QString kOrigemConsumo = QStringLiteral("CONSUMO");
inline const QString kOrigemEpiFuncionario = QStringLiteral("EPI_FUNCIONARIO");
inline const QString kOrigemAjuste = QStringLiteral("AJUSTE");

// Sent without a logged-in user.
inline const QString kUsuarioDesconhecido = QStringLiteral("unknown");

}  // namespace supply_movement

// The kind of withdrawal the user chooses in the withdrawal and edit dialogs. Its name is the
// dialog's own ("EPI"); what reaches the server is its origin ("EPI_FUNCIONARIO").
enum class TipoRetirada { consumo, epi, ajuste };

struct TipoRetiradaOpcao {
    TipoRetirada tipo;
    QString codigo;  // "CONSUMO", "EPI", "AJUSTE"
    QString rotulo;  // "Consumo Geral", ...
};

// The three kinds in the order the dialogs offer them.
const QList<TipoRetiradaOpcao>& tiposRetirada();
// The "origem" sent for a kind.
QString origemDoTipoRetirada(TipoRetirada tipo);
// The kind a stored withdrawal is edited as: "EPI_FUNCIONARIO" is EPI, "AJUSTE" an adjustment,
// anything else (the old "EPI" too) consumption.
TipoRetirada tipoRetiradaDaOrigem(const QString& origem);

// What one withdrawal sends. Optional values are left out of a new movement when absent; an
// update sends every key of an edit, absent ones as null.
struct SupplyStockMovementFields {
    qint64 itemId = 0;
    std::optional<qint64> variacaoId;
    double quantidade = 0.0;
    TipoRetirada tipo = TipoRetirada::consumo;
    std::optional<qint64> codigoFuncionario;
    QString usuarioLogin;                      // empty: "unknown"
    QString observacao;                        // trimmed here; empty is left out of a new movement
    std::optional<bool> epiAnteriorDevolvido;  // only a new movement carries it
};

// The body of POST /api/supplies/stock/movements: "item_id", "variacao_id" (when chosen),
// "tipo" "SAIDA", "quantidade" as a real, "origem", "codigo_funcionario" (when chosen),
// "usuario_login", "observacao" (when not blank), "epi_anterior_devolvido" (when answered).
JsonObject novaMovimentacaoSaida(const SupplyStockMovementFields& fields);
// The body of PUT /api/supplies/stock/movements/<id>: always the eight keys from "item_id" to
// "observacao", in that order, null where nothing is chosen and the note possibly empty.
JsonObject movimentacaoSaidaEditada(const SupplyStockMovementFields& fields);

// The login a write carries: the user's, or "unknown" when nobody is signed in.
QString usuarioLoginParaMovimento(const std::optional<QString>& login);

// A member that is a JSON integer (the text "7" or the real 7.0 is none): the only ids the
// stock screens list, offer and send.
std::optional<qint64> idInteiro(const JsonObject& record, const char* key);

// A typed quantity (num::readTyped: "2,5" is 2.5, "1.500" is 1500); 0 for blank or unreadable.
double quantidadeDigitada(const QString& text);

}  // namespace vk
