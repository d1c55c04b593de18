/*
 * Maps each identification mode to its id, its label and the codes that stand for it, all through
 * one static table. Ids and labels are looked up by enum value; reading goes the other way, from a
 * single code or from a whole punch, where signs of manual inclusion outrank any code.
 */
#include "domain/entities/ponto_modo_identificacao.h"

#include "domain/entities/ponto_registro.h"

#include <QStringList>
#include <QVariant>

namespace vk {

namespace ponto_modo_identificacao_detail {

struct Entry {
    PontoModoIdentificacao::Value value;
    const char* id;
    const char* rotulo;
    // Codes have to be in upper case here, since fromRep raises its input before comparing, and a
    // code belongs in one row only, as the first row holding it wins.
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
    // Reached only by a value cast from outside the enumerators; the first row, senha, then
    // answers, so callers get a valid reference.
    return table().first();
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

std::optional<PontoModoIdentificacao> PontoModoIdentificacao::fromRegistro(const PontoRegistro& punch) {
    const QString origem = punch.origem.value_or(QString()).trimmed().toUpper();
    const std::optional<QString>& modo = punch.modoIdentificacao;
    // Tested before any code: a punch with origin "MANUAL" and code "1" is manual, not biometria.
    if (origem == QLatin1String("MANUAL") || punch.inseridoManualmente ||
        (modo && modo->trimmed().toLower() == QLatin1String("manual")))
        return PontoModoIdentificacao(manual);
    if (modo) {
        // An unknown code does not end the search: with "3" here and "F" as the record type, the
        // result is facial.
        if (const std::optional<PontoModoIdentificacao> m = fromRep(*modo)) return m;
    }
    return fromRep(punch.tipoRegistro.value_or(QString()).trimmed());
}

}  // namespace vk
