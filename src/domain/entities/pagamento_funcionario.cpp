#include "domain/entities/pagamento_funcionario.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "core/time/api_date_time.h"
#include "domain/entities/dia_de_texto.h"

namespace vk {

namespace pagamento_funcionario_detail {

// The member's text as written and trimmed; none when absent or null, empty for a list or an
// object.
std::optional<QString> textoDe(const Json& pagamento, std::initializer_list<const char*> keys) {
    const Json* v = json::firstPresent(pagamento, keys);
    if (!v) return std::nullopt;
    if (v->is_array() || v->is_object()) return QString();
    return json::stringValue(*v);
}

}  // namespace pagamento_funcionario_detail

namespace pf_d = pagamento_funcionario_detail;

bool PagamentoFuncionario::adiantamento() const {
    return tipo && tipo->toUpper().contains(QLatin1String("ADIANTAMENTO"));
}

std::optional<QDate> PagamentoFuncionario::diaPagamento() const {
    return diaDoPagamento ? dia : std::nullopt;
}

QString PagamentoFuncionario::tipoOuObservacao() const {
    return tipo ? *tipo : observacao;
}

PagamentoFuncionario PagamentoFuncionario::fromJson(const JsonObject& pagamento) {
    const Json& p = pagamento.json();
    PagamentoFuncionario r;
    if (!p.is_object()) return r;
    r.id = pf_d::textoDe(p, {"id"}).value_or(QString());
    r.tipo = pf_d::textoDe(p, {"tipo", "transacao"});
    r.observacao = pf_d::textoDe(p, {"observacao"}).value_or(QString());
    r.usuario = pf_d::textoDe(p, {"usuario_login", "usuario"}).value_or(QString());
    if (const Json* valor = json::firstPresent(p, {"valor"})) {
        r.valor = json::readNumber(*valor).value_or(0.0);
        r.valorNumerico = valor->is_number();
    }
    r.valorTexto = pf_d::textoDe(p, {"valor"}).value_or(QString());
    r.diaDoPagamento = json::firstPresent(p, {"data_pagamento", "dataPagamento"}) != nullptr;
    const QString data = pf_d::textoDe(p, {"data_pagamento", "dataPagamento", "data"}).value_or(QString());
    r.dia = diaDeTexto(data);
    r.dataHora = parseApiDateTime(data);
    return r;
}

QList<PagamentoFuncionario> PagamentoFuncionario::fromJsonList(const QList<JsonObject>& pagamentos) {
    QList<PagamentoFuncionario> out;
    out.reserve(pagamentos.size());
    for (const JsonObject& p : pagamentos) out.append(fromJson(p));
    return out;
}

}  // namespace vk
