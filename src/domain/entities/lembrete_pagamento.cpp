/*
 * Reads the server's reminders answer into plain values without reporting errors: a body that is
 * no object, or a field that is missing or does not read, leaves the default in place. The
 * answer's reader hands each object of its list to the single-reminder reader, and both take whole
 * numbers through one lenient helper, so a number and a text holding one count alike.
 */
#include "domain/entities/lembrete_pagamento.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"

namespace vk {

namespace lembrete_pagamento_detail {

// An integer as a number (a real truncated) or as a text holding one; none otherwise.
std::optional<qint64> inteiroDe(const Json& value) {
    if (value.is_number_integer()) return value.get<qint64>();
    if (value.is_number_float()) return static_cast<qint64>(value.get<double>());
    if (value.is_string()) {
        bool ok = false;
        // The whole trimmed text must be an integer: " 42 " gives 42, while "4.5" and "" give
        // none.
        const qint64 parsed = toQString(value.get<std::string>()).trimmed().toLongLong(&ok);
        if (ok) return parsed;
    }
    return std::nullopt;
}

const Json* presente(const Json& object, const char* key) {
    return json::firstPresent(object, {key});
}

std::optional<QString> comoVeio(const Json& object, const char* key) {
    const Json* value = presente(object, key);
    if (!value) return std::nullopt;
    return json::textForm(*value);
}

}  // namespace lembrete_pagamento_detail

namespace lp_d = lembrete_pagamento_detail;

std::optional<double> LembretePagamento::lerValor(const QString& texto) {
    return json::readNumberText(texto);
}

LembretePagamento LembretePagamento::fromJson(const JsonObject& lembrete) {
    const Json& l = lembrete.json();
    LembretePagamento r;
    if (!l.is_object()) return r;
    r.nome = lp_d::comoVeio(l, "nome").value_or(QString());
    r.proximaData = lp_d::comoVeio(l, "nextPaymentDate").value_or(QString());
    r.proximoValor = lp_d::comoVeio(l, "nextPaymentAmount").value_or(QString());
    if (const Json* codigo = lp_d::presente(l, "codigo")) {
        // Set by presence alone, so it stays true even when the value below does not read as a
        // number.
        r.temCodigo = true;
        r.codigoFuncionario = lp_d::inteiroDe(*codigo);
    }
    // Also tried when "codigo" is there but unreadable, such as "abc". It fills the number only
    // and leaves temCodigo as it was.
    if (!r.codigoFuncionario)
        if (const Json* outro = lp_d::presente(l, "codigo_funcionario"))
            r.codigoFuncionario = lp_d::inteiroDe(*outro);
    if (const Json* id = lp_d::presente(l, "id")) r.id = lp_d::inteiroDe(*id);
    r.valorPrevisto = lp_d::comoVeio(l, "valor_previsto");
    r.dataVencimento = lp_d::comoVeio(l, "data_vencimento");
    return r;
}

LembretesPagamento LembretesPagamento::fromJson(const JsonObject& resposta) {
    const Json& body = resposta.json();
    LembretesPagamento r;
    if (!body.is_object()) return r;
    if (const Json* count = lp_d::presente(body, "count"))
        r.quantidade = static_cast<int>(lp_d::inteiroDe(*count).value_or(0));
    // Members that are not objects are skipped, so the list can be shorter than quantidade, which
    // comes from "count" alone.
    if (const Json* list = lp_d::presente(body, "reminders"); list && list->is_array())
        for (const Json& item : *list)
            if (item.is_object()) r.lembretes.append(LembretePagamento::fromJson(JsonObject(item)));
    return r;
}

}  // namespace vk
