/*
 * Builds the JSON bodies of a stock withdrawal and translates single values between their stored
 * and their chosen or typed form. A new movement and an edit both go through inicio, whose flag
 * tells whether absent values are left out or sent explicitly; kind, login and note are converted
 * there. Apart from a constant list built on first use, nothing is kept between calls.
 */
#include "presentation/features/supplies/data/supply_stock_movement.h"

#include "core/formatting/typed_number.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"

#include <limits>

namespace vk {

const QList<TipoRetiradaOpcao>& tiposRetirada() {
    static const QList<TipoRetiradaOpcao> tipos = {
        {TipoRetirada::consumo, QStringLiteral("CONSUMO"), QStringLiteral("Consumo Geral")},
        {TipoRetirada::epi, QStringLiteral("EPI"), QStringLiteral("EPI (Entrega ao Colaborador)")},
        {TipoRetirada::ajuste, QStringLiteral("AJUSTE"), QStringLiteral("Ajuste de Estoque")},
    };
    return tipos;
}

QString origemDoTipoRetirada(TipoRetirada tipo) {
    switch (tipo) {
        case TipoRetirada::epi:
            return supply_movement::kOrigemEpiFuncionario;
        case TipoRetirada::ajuste:
            return supply_movement::kOrigemAjuste;
        case TipoRetirada::consumo:
            break;
    }
    return supply_movement::kOrigemConsumo;
}

// Undoes origemDoTipoRetirada for its three origins. The comparison is exact, so "ajuste" in lower
// case is read as consumption.
TipoRetirada tipoRetiradaDaOrigem(const QString& origem) {
    if (origem == supply_movement::kOrigemEpiFuncionario) return TipoRetirada::epi;
    if (origem == supply_movement::kOrigemAjuste) return TipoRetirada::ajuste;
    return TipoRetirada::consumo;
}

// Only an absent or empty login is replaced; one made of blanks goes out as it is.
QString usuarioLoginParaMovimento(const std::optional<QString>& login) {
    if (!login || login->isEmpty()) return supply_movement::kUsuarioDesconhecido;
    return *login;
}

std::optional<qint64> idInteiro(const JsonObject& record, const char* key) {
    const Json& root = record.json();
    if (!root.is_object()) return std::nullopt;
    const auto it = root.find(key);
    if (it == root.end()) return std::nullopt;
    if (it->is_number_integer()) return it->get<qint64>();
    if (it->is_number_unsigned()) {
        const quint64 value = it->get<quint64>();
        if (value <= quint64(std::numeric_limits<qint64>::max())) return static_cast<qint64>(value);
    }
    return std::nullopt;
}

// A typed 0 and an unreadable text both give 0.0, so a caller cannot tell them apart by the
// result.
double quantidadeDigitada(const QString& text) {
    return num::readTyped(text).value_or(0.0);
}

namespace supply_stock_movement_detail {

// With todas false, a movement without a variation has no "variacao_id" key; with todas true the
// key is there as null, and a blank note goes as empty text.
Json inicio(const SupplyStockMovementFields& f, bool todas) {
    namespace m = supply_movement;
    Json body = Json::object();
    body[m::kItemId] = f.itemId;
    if (f.variacaoId)
        body[m::kVariacaoId] = *f.variacaoId;
    else if (todas)
        body[m::kVariacaoId] = nullptr;
    body[m::kTipo] = json::fromQString(m::kSaida);
    // Always a real, so 2 goes as 2.0.
    body[m::kQuantidade] = static_cast<double>(f.quantidade);
    body[m::kOrigem] = json::fromQString(origemDoTipoRetirada(f.tipo));
    if (f.codigoFuncionario)
        body[m::kCodigoFuncionario] = *f.codigoFuncionario;
    else if (todas)
        body[m::kCodigoFuncionario] = nullptr;
    body[m::kUsuarioLogin] = json::fromQString(usuarioLoginParaMovimento(f.usuarioLogin));
    const QString nota = f.observacao.trimmed();
    if (todas || !nota.isEmpty()) body[m::kObservacao] = json::fromQString(nota);
    return body;
}

}  // namespace supply_stock_movement_detail

JsonObject novaMovimentacaoSaida(const SupplyStockMovementFields& fields) {
    Json body = supply_stock_movement_detail::inicio(fields, false);
    // Tested for presence, not for its value: an answer of false is sent too.
    if (fields.epiAnteriorDevolvido)
        body[supply_movement::kEpiAnteriorDevolvido] = *fields.epiAnteriorDevolvido;
    return JsonObject(std::move(body));
}

// epiAnteriorDevolvido is ignored here even when the fields carry it.
JsonObject movimentacaoSaidaEditada(const SupplyStockMovementFields& fields) {
    return JsonObject(supply_stock_movement_detail::inicio(fields, true));
}

}  // namespace vk
