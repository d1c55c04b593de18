#include "domain/entities/ponto_modo_identificacao.h"

#include "core/json/json_object.h"
#include "domain/entities/ponto_registro.h"

#include <QStringList>
#include <QVariant>

namespace vk {

namespace ponto_modo_identificacao_detail {

struct Entry {
    PontoModoIdentificacao::Value value;
    const char* id;
    const char* rotulo;
    QStringList codes;
};

const QList<Entry>& table() {
    static const QList<Entry> entries{
        {PontoModoIdentificacao::senha, "senha", "Senha", {"0", "00", "T", "TECLADO", "SENHA", "PASSWORD"}},
        {PontoModoIdentificacao::biometria, "biometria", "Biometria", {"1", "01", "B", "BIO", "BIOMETRIA"}},
        {PontoModoIdentificacao::cartao, "cartao", "Cartao", {"2", "02", "P", "C", "CARTAO", "RFID"}},
        {PontoModoIdentificacao::facial, "facial", "Facial", {"03", "F", "FACE", "FACIAL"}},
        {PontoModoIdentificacao::matricula, "matricula", "Matricula", {"4", "04", "M", "MAT", "MATRICULA"}},
        {PontoModoIdentificacao::manual, "manual", "Manual", {"MANUAL"}},
    };
    return entries;
}

const Entry& entryOf(PontoModoIdentificacao::Value value) {
    for (const Entry& e : table())
        if (e.value == value) return e;
    return table().first();
}

// The member as text without trimming (numbers in their JSON form); none when absent.
std::optional<QString> rawText(const JsonObject& punch, JsonObject::Keys keys) {
    const QVariant v = punch.variant(keys);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QVariantList) return std::nullopt;
    return v.toString();
}

std::optional<QString> trimmedOrNone(const JsonObject& punch, JsonObject::Keys keys) {
    const std::optional<QString> text = rawText(punch, keys);
    if (!text || text->trimmed().isEmpty()) return std::nullopt;
    return text->trimmed();
}

}  // namespace ponto_modo_identificacao_detail

QString PontoModoIdentificacao::id() const {
    return QString::fromLatin1(ponto_modo_identificacao_detail::entryOf(value).id);
}

QString PontoModoIdentificacao::rotulo() const {
    return QString::fromLatin1(ponto_modo_identificacao_detail::entryOf(value).rotulo);
}

const QList<PontoModoIdentificacao>& PontoModoIdentificacao::values() {
    static const QList<PontoModoIdentificacao> all{senha, biometria, cartao, facial, matricula, manual};
    return all;
}

std::optional<PontoModoIdentificacao> PontoModoIdentificacao::fromRep(const QString& code) {
    const QString key = code.trimmed().toUpper();
    if (key.isEmpty()) return std::nullopt;
    for (const auto& e : ponto_modo_identificacao_detail::table())
        if (e.codes.contains(key)) return PontoModoIdentificacao(e.value);
    return std::nullopt;
}

std::optional<PontoModoIdentificacao> PontoModoIdentificacao::fromRegistro(const JsonObject& punch) {
    using ponto_modo_identificacao_detail::rawText;
    const QVariant inserido = punch.variant({"inserido_manualmente", "inseridoManualmente"});
    const bool porInclusao =
        inserido.typeId() == QMetaType::Bool
            ? inserido.toBool()
            : (inserido.isValid() && inserido.toString().toLower() == QLatin1String("true"));
    PontoRegistro r;
    r.origem = rawText(punch, {"origem"});
    r.inseridoManualmente = porInclusao;
    r.modoIdentificacao = rawText(punch, {"modo_identificacao", "modoIdentificacao"});
    r.tipoRegistro = rawText(punch, {"tipo_registro", "tipoRegistro"});
    return fromRegistro(r);
}

std::optional<PontoModoIdentificacao> PontoModoIdentificacao::fromRegistro(const PontoRegistro& punch) {
    const QString origem = punch.origem.value_or(QString()).trimmed().toUpper();
    const std::optional<QString>& modo = punch.modoIdentificacao;
    if (origem == QLatin1String("MANUAL") || punch.inseridoManualmente ||
        (modo && modo->trimmed().toLower() == QLatin1String("manual")))
        return PontoModoIdentificacao(manual);
    if (modo) {
        if (const std::optional<PontoModoIdentificacao> m = fromRep(*modo)) return m;
    }
    return fromRep(punch.tipoRegistro.value_or(QString()).trimmed());
}

std::optional<QString> PontoModoIdentificacao::motivoManual(const JsonObject& punch) {
    return ponto_modo_identificacao_detail::trimmedOrNone(punch, {"motivo_manual", "motivoManual"});
}

std::optional<QString> PontoModoIdentificacao::usuarioInclusaoLogin(const JsonObject& punch) {
    return ponto_modo_identificacao_detail::trimmedOrNone(punch,
                                                          {"usuario_inclusao_login", "usuarioInclusaoLogin"});
}

}  // namespace vk
