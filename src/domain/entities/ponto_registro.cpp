#include "domain/entities/ponto_registro.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "domain/entities/ponto_data_hora.h"
#include "domain/entities/ponto_registro_status.h"

#include <QVariant>

namespace vk {

namespace ponto_registro_detail {

// The member's text as written; none when absent or null. Lists and objects have no text.
std::optional<QString> textOf(const JsonObject& punch, JsonObject::Keys keys) {
    const Json* v = nullptr;
    for (const char* key : keys) {
        const auto found = punch.json().find(key);
        if (found != punch.json().end() && !found->is_null()) {
            v = &*found;
            break;
        }
    }
    if (!v || v->is_array() || v->is_object()) return std::nullopt;
    return json::stringValue(*v);
}

// A whole number written as digits (a JSON integer or its text); none for "12a", "12.0" or blank.
std::optional<qint64> integerOf(const JsonObject& punch, JsonObject::Keys keys) {
    const std::optional<QString> text = textOf(punch, keys);
    if (!text) return std::nullopt;
    bool ok = false;
    const qint64 value = text->trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

void putText(Json& out, const char* key, const std::optional<QString>& text) {
    if (text) out[key] = toStd(*text);
}

}  // namespace ponto_registro_detail

QString PontoRegistro::dataHoraTexto() const {
    if (!m_dataHoraTexto.isEmpty()) return m_dataHoraTexto;
    if (!dataHora) return {};
    return QString::number(dataHora->date().year()) + dataHora->toString(QStringLiteral("-MM-dd HH:mm:ss"));
}

void PontoRegistro::setDataHora(const std::optional<QDateTime>& when, const QString& text) {
    m_dataHoraTexto = text;
    dataHora = when;
}

std::optional<QDateTime> PontoRegistro::dataHoraDe(const JsonObject& punch) {
    return PontoDataHora::parseRegistro(punch.variant({"data_hora", "dataHora"}));
}

PontoRegistro PontoRegistro::fromJson(const JsonObject& punch) {
    namespace d = ponto_registro_detail;
    PontoRegistro r;
    r.leitura = Leitura::servidor;
    r.id = d::integerOf(punch, {"id"});
    r.codigoFuncionario = d::integerOf(punch, {"codigo_funcionario", "codigoFuncionario"});
    r.matriculaPonto = d::textOf(punch, {"matricula_ponto", "matriculaPonto"});
    r.cpfPonto = d::textOf(punch, {"cpf_ponto", "cpfPonto"});
    r.nomeFuncionario = d::textOf(punch, {"nome_funcionario", "nomeFuncionario"});
    r.dataHora = dataHoraDe(punch);
    r.ativo = PontoRegistroStatus::fromRegistro(punch).value == PontoRegistroStatus::ativo;
    r.origem = d::textOf(punch, {"origem"});
    const QVariant inserido = punch.variant({"inserido_manualmente", "inseridoManualmente"});
    r.inseridoManualmente =
        inserido.typeId() == QMetaType::Bool
            ? inserido.toBool()
            : inserido.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    r.dispositivoId = d::integerOf(punch, {"ponto_dispositivo_id", "pontoDispositivoId"});
    r.modoIdentificacao = d::textOf(punch, {"modo_identificacao", "modoIdentificacao"});
    r.tipoRegistro = d::textOf(punch, {"tipo_registro", "tipoRegistro"});
    r.nsr = d::integerOf(punch, {"nsr"});
    r.rawPayload = d::textOf(punch, {"raw_payload", "rawPayload"});
    return r;
}

QList<PontoRegistro> PontoRegistro::fromJsonList(const QList<JsonObject>& punches) {
    QList<PontoRegistro> out;
    out.reserve(punches.size());
    for (const JsonObject& p : punches) out.append(fromJson(p));
    return out;
}

JsonObject PontoRegistro::toImportJson() const {
    namespace d = ponto_registro_detail;
    Json out = Json::object();
    const QString when = dataHoraTexto();
    const auto putWhen = [&] {
        if (!when.isEmpty()) out["data_hora"] = toStd(when);
    };
    switch (leitura) {
        case Leitura::henry:
            d::putText(out, "matricula_ponto", matriculaPonto);
            putWhen();
            d::putText(out, "modo_identificacao", modoIdentificacao);
            d::putText(out, "tipo_registro", tipoRegistro);
            if (nsr) out["nsr"] = *nsr;
            d::putText(out, "raw_payload", rawPayload);
            break;
        case Leitura::afd:
            putWhen();
            d::putText(out, "matricula_ponto", matriculaPonto);
            d::putText(out, "cpf_ponto", cpfPonto);
            d::putText(out, "nome_funcionario", nomeFuncionario);
            d::putText(out, "tipo_registro", tipoRegistro);
            if (nsr) out["nsr"] = *nsr;
            d::putText(out, "raw_payload", rawPayload);
            break;
        case Leitura::servidor:
            if (id) out["id"] = *id;
            if (codigoFuncionario) out["codigo_funcionario"] = *codigoFuncionario;
            d::putText(out, "matricula_ponto", matriculaPonto);
            d::putText(out, "cpf_ponto", cpfPonto);
            d::putText(out, "nome_funcionario", nomeFuncionario);
            putWhen();
            d::putText(out, "modo_identificacao", modoIdentificacao);
            d::putText(out, "tipo_registro", tipoRegistro);
            if (nsr) out["nsr"] = *nsr;
            d::putText(out, "raw_payload", rawPayload);
            break;
    }
    if (dispositivoId) out["ponto_dispositivo_id"] = *dispositivoId;
    return JsonObject(std::move(out));
}

}  // namespace vk
