/*
 * Interprets the answers of the clock's web API and builds its request bodies; sending them is
 * left to the caller. The answer readers share one JSON step and then differ in how they treat the
 * HTTP status: plain reads accept 200 alone, while a write accepts the whole 2xx range and then
 * searches the body, because a successful status can still carry a refusal. Writes outside that
 * range take their message from the general error text. The functions keep no state between calls,
 * so each result depends only on its arguments.
 */
#include "domain/entities/evo_web_mensagens.h"

#include "core/json/json.h"
#include "core/json/json_object.h"

#include <QStringDecoder>

namespace vk {

namespace evo_web_mensagens_detail {

// The answer as a JSON object; nothing for any other body.
std::optional<JsonObject> answerObject(const QByteArray& body) {
    Json parsed = parseJson(body);
    if (!parsed.is_object()) return std::nullopt;
    return JsonObject(std::move(parsed));
}

// The answer's text: UTF-8 when it is valid UTF-8 (a byte-order mark dropped), else Latin-1, so
// an accented message written by an older firmware is not lost.
QString decodeText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // The decoder works lazily: the bytes are converted by the assignment to QString above, so the
    // error flag means something only after it.
    if (utf8.hasError()) return QString::fromLatin1(bytes);
    return text;
}

// Accepts ASCII 0 to 9 only, where QChar::isDigit would let digits of other scripts through:
// "12.345.678/0001-90" gives "12345678000190".
QString digits(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out += c;
    return out;
}

// The answer's `code` is that number, written as a number or as text.
bool temCodigo(const JsonObject& answer, int code) {
    const Json& json = answer.json();
    const auto it = json.find("code");
    if (it == json.end()) return false;
    // Compared as a double, so 23 and 23.0 both match while 23.5 does not.
    if (it->is_number()) return it->get<double>() == code;
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>()).trimmed() == QString::number(code);
    return false;
}

// The plain facial mode is the fallback for an absent key and for any unlisted value. The text
// match is exact, so "TRUE" or " 1" also falls back.
PontoModoRegistroRep modoDe(const JsonObject& config) {
    const Json& json = config.json();
    const auto it = json.find("checkbox_verif_bio");
    if (it != json.end()) {
        if (it->is_boolean() && it->get<bool>()) return PontoModoRegistroRep::facialSenha;
        if (it->is_number() && it->get<double>() == 1) return PontoModoRegistroRep::facialSenha;
        if (it->is_string()) {
            const QString text = QString::fromStdString(it->get<std::string>());
            if (text == QLatin1String("1") || text == QLatin1String("true"))
                return PontoModoRegistroRep::facialSenha;
        }
    }
    return PontoModoRegistroRep::facial;
}

// A trimmed text of the record, "" when absent.
QString textoDe(const std::optional<QString>& value) {
    return value.value_or(QString()).trimmed();
}

}  // namespace evo_web_mensagens_detail

namespace ewm_d = evo_web_mensagens_detail;

QString EvoWebMensagens::textoErro(int status, const QByteArray& body) {
    if (const std::optional<JsonObject> object = ewm_d::answerObject(body)) {
        QString text;
        // The first key present decides, and the later ones are not looked at.
        for (const char* key : {"message", "error", "status"}) {
            if (object->contains(key)) {
                text = object->text(key);
                break;
            }
        }
        if (!text.isEmpty()) {
            // The lower-case copy serves the match alone; the clock's own wording is returned with
            // its case kept.
            const QString lower = text.toLower();
            // The clock allows one browser session: the web panel is open somewhere else.
            if (lower.contains(QLatin1String("navegador")) || lower.contains(QLatin1String("em uso")))
                text += QStringLiteral(" Feche o painel web do Evo (http) e tente de novo.");
            return text;
        }
    } else {
        // Any body that is no JSON object lands here, a JSON array included, and is shown whole
        // once trimmed.
        const QString text = ewm_d::decodeText(body).trimmed();
        if (!text.isEmpty()) return text;
    }
    // Reached when the body offers no text: status 503 gives "HTTP 503 ao comunicar com o Evo.",
    // and 0 puts "?" in place of the number.
    return QStringLiteral("HTTP ") + (status > 0 ? QString::number(status) : QStringLiteral("?")) +
           QStringLiteral(" ao comunicar com o Evo.");
}

// The order of the checks decides the outcome: HTTP status, existing record, declared error,
// declared success, and last any loose message.
EvoWebMensagens::Escrita EvoWebMensagens::escrita(int status, const QByteArray& body) {
    if (status < 200 || status > 299) return {false, textoErro(status, body), false};
    const std::optional<JsonObject> object = ewm_d::answerObject(body);
    // A 2xx answer without an object, an empty body for instance, counts as accepted.
    if (!object) return {true, QString(), false};
    // 23: the clock already had the record.
    if (ewm_d::temCodigo(*object, 23)) return {true, QString(), true};
    // This must stay after the test for 23: an answer with "status" "error" and "code" 23 is a
    // success with jaCadastrado set, and would be reported as a failure if the state were judged
    // first.
    const QString state = object->text("status").toLower();
    if (state == QLatin1String("error") || state == QLatin1String("erro") || state == QLatin1String("fail")) {
        QString text = object->text("message");
        if (text.isEmpty()) text = object->text("error");
        if (text.isEmpty()) text = QStringLiteral("Erro no Evo.");
        if (ewm_d::temCodigo(*object, 34)) {
            text += QStringLiteral(
                " O REP exige CPF real e valido (nao aceita numeros inventados, mesmo com 11 digitos "
                "corretos).");
        } else if (object->contains("code")) {
            // Other codes are appended for the reader: "status" "fail" with "code" "12" and no
            // message gives "Erro no Evo. (codigo Evo: 12)".
            const QString code = object->text("code");
            if (!code.isEmpty()) text += QStringLiteral(" (codigo Evo: ") + code + QLatin1Char(')');
        }
        return {false, text, false};
    }
    const Json& json = object->json();
    // A declared success is settled before loose texts are read, so "status" "ok" with "message"
    // "Salvo" is not taken for a refusal.
    const auto success = json.find("success");
    if (state == QLatin1String("ok") || state == QLatin1String("success") || state == QLatin1String("true") ||
        (success != json.end() && success->is_boolean() && success->get<bool>()))
        return {true, QString(), false};
    // With no recognised state, a message is taken as a refusal, and an object without any of
    // these members, such as {}, as accepted.
    QString text = object->text("message");
    if (text.isEmpty()) text = object->text("error");
    if (!text.isEmpty()) return {false, text, false};
    return {true, QString(), false};
}

// The HTTP status is not looked at here, so the caller has to judge it separately.
std::optional<QString> EvoWebMensagens::token(const QByteArray& body) {
    const std::optional<JsonObject> object = ewm_d::answerObject(body);
    if (!object) return std::nullopt;
    for (const char* key : {"token", "access_token", "session", "jwt"})
        if (object->contains(key)) return object->text(key);
    return QString();
}

bool EvoWebMensagens::leituraRespondida(int status, const QByteArray& body) {
    return status == 200 && ewm_d::answerObject(body).has_value();
}

std::optional<PontoEmpresaRep> EvoWebMensagens::empresa(int status, const QByteArray& body) {
    if (status != 200) return std::nullopt;
    const std::optional<JsonObject> object = ewm_d::answerObject(body);
    if (!object) return std::nullopt;
    return PontoEmpresaRep::fromJson(*object);
}

// An answered configuration always gives a mode, so none means that the read itself failed.
std::optional<PontoModoRegistroRep> EvoWebMensagens::modoRegistroRep(int status, const QByteArray& body) {
    if (status != 200) return std::nullopt;
    const std::optional<JsonObject> object = ewm_d::answerObject(body);
    if (!object) return std::nullopt;
    return ewm_d::modoDe(*object);
}

QByteArray EvoWebMensagens::corpoLogin(const QString& usuario, const QString& senha,
                                       const QString& browserId) {
    Json body = Json::object();
    body["username"] = toStd(usuario.trimmed());
    // Sent untrimmed, unlike the user name, since blanks can belong to a password.
    body["password"] = toStd(senha);
    body["browser_id"] = toStd(browserId);
    return dumpJson(body);
}

// Only the name is trimmed; the CPF, the reference and the keypad password go out exactly as
// passed, so any formatting must be settled before the call.
QByteArray EvoWebMensagens::corpoColaborador(const QString& nome, const QString& cpf,
                                             const QString& referencia, bool verifyBio,
                                             const QString& senhaTeclado) {
    Json body = Json::object();
    body["username"] = toStd(nome.trimmed());
    body["cpf"] = toStd(cpf);
    body["firstReference"] = toStd(referencia);
    body["secondReference"] = "";
    body["verifyBio"] = verifyBio;
    body["password"] = toStd(senhaTeclado);
    return dumpJson(body);
}

QByteArray EvoWebMensagens::corpoEmpresa(const PontoEmpresaRep& empresa) {
    Json body = Json::object();
    body["social_reason"] = toStd(ewm_d::textoDe(empresa.razaoSocial));
    body["place"] = toStd(ewm_d::textoDe(empresa.local));
    // The default covers an absent type only; one present but blank goes out as an empty text.
    body["doc_type"] =
        toStd(empresa.tipoDocumento ? ewm_d::textoDe(empresa.tipoDocumento) : QStringLiteral("cnpj"));
    body["doc_number"] = toStd(ewm_d::digits(ewm_d::textoDe(empresa.documento)));
    body["extra_type"] = toStd(empresa.tipoExtra ? ewm_d::textoDe(empresa.tipoExtra) : QStringLiteral("cno"));
    // Trimmed before the test, so a number made of blanks alone also gets the filler.
    const QString extra = ewm_d::textoDe(empresa.numeroExtra);
    body["extra_number"] = toStd(extra.isEmpty() ? QString(14, QLatin1Char(' ')) : extra);
    return dumpJson(body);
}

QByteArray EvoWebMensagens::corpoModoRegistro(PontoModoRegistroRep modo) {
    Json body = Json::object();
    body["type"] = "general";
    // Mirrors modoDe, which reads true back as facialSenha and false as facial.
    body["checkbox_verif_bio"] = modo == PontoModoRegistroRep::facialSenha;
    return dumpJson(body);
}

}  // namespace vk
