/*
 * Turns the server's punch objects into PontoRegistro values and writes punches back out for
 * import. Reading goes field by field through small helpers that try each spelling of a key in
 * turn, and a value that cannot be read leaves its field empty instead of rejecting the punch. The
 * written text and day are kept beside the parsed time, so a punch with an unreadable time still
 * has something to show. Writing picks keys and their order by the reader that made the punch.
 */
#include "domain/entities/ponto_registro.h"

#include "core/json/json.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "domain/entities/ponto_data_hora.h"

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
    // The first spelling with a non-null value ends the search, so a list there gives none even if
    // the second spelling holds a text.
    if (!v || v->is_array() || v->is_object()) return std::nullopt;
    return json::stringValue(*v);
}

// A whole number written as digits (a JSON integer or its text); none for "12a", "12.0" or blank.
std::optional<qint64> integerOf(const JsonObject& punch, JsonObject::Keys keys) {
    const std::optional<QString> text = textOf(punch, keys);
    if (!text) return std::nullopt;
    bool ok = false;
    // Base 10 is fixed, so "010" reads as 10 and not as octal; a number too large for 64 bits
    // clears ok and gives none.
    const qint64 value = text->trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// An absent text adds no key at all, while a present but empty one is still written as an empty
// string.
void putText(Json& out, const char* key, const std::optional<QString>& text) {
    if (text) out[key] = toStd(*text);
}

}  // namespace ponto_registro_detail

QString PontoRegistro::dataHoraTexto() const {
    // The reader's own text wins over dataHora, so a punch that has one needs setDataHora to
    // change its time; assigning dataHora alone would not alter what is uploaded.
    if (!m_dataHoraTexto.isEmpty()) return m_dataHoraTexto;
    if (!dataHora) return {};
    return QString::number(dataHora->date().year()) + dataHora->toString(QStringLiteral("-MM-dd HH:mm:ss"));
}

// The two are stored without being checked against each other. An empty text makes dataHoraTexto
// format the time instead.
void PontoRegistro::setDataHora(const std::optional<QDateTime>& when, const QString& text) {
    m_dataHoraTexto = text;
    dataHora = when;
}

namespace ponto_registro_detail {

// Trimmed; none when absent, null or blank.
std::optional<QString> filledOf(const JsonObject& punch, JsonObject::Keys keys) {
    std::optional<QString> text = textOf(punch, keys);
    if (!text || text->isEmpty()) return std::nullopt;
    return text;
}

// The boolean true, or a text that reads "true" in any case; anything else is false.
bool trueOf(const QVariant& value, bool anyText) {
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    // With anyText false, only a boolean or a string can be true; with it true, another type also
    // counts if its text reads "true". The number 1 is false either way, as its text is "1".
    if (!anyText && value.typeId() != QMetaType::QString) return false;
    return value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Takes the date in the text's own offset: "2024-03-05T23:30:00-05:00" gives 5 March even where
// the local day is already the 6th.
std::optional<QDate> dayAsWritten(QString text) {
    if (text.isEmpty()) return std::nullopt;
    // An ISO date fills positions 0 to 9, so a blank at 10 separates the time: "2024-03-05
    // 07:02:00" becomes "2024-03-05T07:02:00".
    if (text.size() > 10 && text.at(10) == QLatin1Char(' ')) text[10] = QLatin1Char('T');
    const QDateTime dt = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (dt.isValid()) return dt.date();
    // Second try, as a date only, for a text that did not make a valid date and time.
    const QDate d = QDate::fromString(text, Qt::ISODate);
    if (d.isValid()) return d;
    return std::nullopt;
}

// The caller owns the time reader, so that one can serve a whole list.
PontoRegistro read(const JsonObject& punch, PontoDataHoraLeitor& times) {
    PontoRegistro r;
    r.leitura = PontoRegistro::Leitura::servidor;
    r.id = integerOf(punch, {"id"});
    r.codigoFuncionario = integerOf(punch, {"codigo_funcionario", "codigoFuncionario"});
    r.matriculaPonto = textOf(punch, {"matricula_ponto", "matriculaPonto"});
    r.cpfPonto = textOf(punch, {"cpf_ponto", "cpfPonto"});
    r.nomeFuncionario = textOf(punch, {"nome_funcionario", "nomeFuncionario"});
    const QVariant when = punch.variant({"data_hora", "dataHora"});
    // No reading leaves dataHora empty; the written text and day below are filled independently of
    // it.
    if (std::optional<PontoDataHoraLeitor::Leitura> read = times.lerRegistro(when))
        r.dataHora = std::move(read->dataHora);
    r.dataHoraEscrita = textOf(punch, {"data_hora", "dataHora"}).value_or(QString());
    r.diaEscrito = dayAsWritten(r.dataHoraEscrita);
    // A missing or null status becomes an empty text, which differs from "INVALIDADO", so such a
    // punch is active.
    r.ativo = textOf(punch, {"status"}).value_or(QString()).toUpper() != QLatin1String("INVALIDADO");
    r.origem = textOf(punch, {"origem"});
    r.inseridoManualmente = trueOf(punch.variant({"inserido_manualmente", "inseridoManualmente"}), true);
    r.dispositivoId = integerOf(punch, {"ponto_dispositivo_id", "pontoDispositivoId"});
    r.modoIdentificacao = textOf(punch, {"modo_identificacao", "modoIdentificacao"});
    r.tipoRegistro = textOf(punch, {"tipo_registro", "tipoRegistro"});
    r.nsr = integerOf(punch, {"nsr"});
    r.rawPayload = textOf(punch, {"raw_payload", "rawPayload"});

    r.justificativaConfirmada =
        trueOf(punch.variant({"justificativa_confirmada", "justificativaConfirmada"}), false);
    // A missing category is passed on as an empty text, for which fromId gives none.
    r.categoriaInvalidacao = PontoCategoriaInvalidacao::fromId(
        textOf(punch, {"categoria_invalidacao", "categoriaInvalidacao"}).value_or(QString()));
    r.motivoInvalidacao = filledOf(punch, {"motivo_invalidacao", "motivoInvalidacao"});
    r.usuarioInvalidacaoLogin = filledOf(punch, {"usuario_invalidacao_login", "usuarioInvalidacaoLogin"});
    r.usuarioConfirmacaoLogin = filledOf(punch, {"usuario_confirmacao_login", "usuarioConfirmacaoLogin"});
    r.motivoManual = filledOf(punch, {"motivo_manual", "motivoManual"});
    r.usuarioInclusaoLogin = filledOf(punch, {"usuario_inclusao_login", "usuarioInclusaoLogin"});
    return r;
}

}  // namespace ponto_registro_detail

PontoRegistro PontoRegistro::fromJson(const JsonObject& punch) {
    PontoDataHoraLeitor times;
    return ponto_registro_detail::read(punch, times);
}

QList<PontoRegistro> PontoRegistro::fromJsonList(const QList<JsonObject>& punches) {
    // A month of punches falls on a few dozen days: each day's local midnight is worked out once.
    PontoDataHoraLeitor times;
    QList<PontoRegistro> out;
    out.reserve(punches.size());
    for (const JsonObject& p : punches) out.append(ponto_registro_detail::read(p, times));
    return out;
}

// The order of the assignments matters in each case, which is why the cases repeat keys instead of
// sharing them. Fields without a value are left out, and the status, origin and invalidation
// fields are not written for any reader.
JsonObject PontoRegistro::toImportJson() const {
    namespace d = ponto_registro_detail;
    Json out = Json::object();
    const QString when = dataHoraTexto();
    // Shared by the three cases because the time's place differs: after the badge for henry, first
    // for afd, after the name for servidor.
    const auto putWhen = [&] {
        if (!when.isEmpty()) out["data_hora"] = toStd(when);
    };
    switch (leitura) {
        // The CPF and the name are not written for this reader, even when the punch holds them.
        case Leitura::henry:
            d::putText(out, "matricula_ponto", matriculaPonto);
            putWhen();
            d::putText(out, "modo_identificacao", modoIdentificacao);
            d::putText(out, "tipo_registro", tipoRegistro);
            if (nsr) out["nsr"] = *nsr;
            d::putText(out, "raw_payload", rawPayload);
            break;
        // The identification mode is not written for this reader.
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
