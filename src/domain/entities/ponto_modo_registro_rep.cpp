/*
 * Gives each registration mode of a time clock its stored id and its label, and turns a stored id
 * back into a mode. Facial is the fallback in both directions, so reading never fails.
 */
#include "domain/entities/ponto_modo_registro_rep.h"

namespace vk {

QString PontoModoRegistroRep::id() const {
    switch (value) {
        case facialSenha:
            return QStringLiteral("facial_senha");
        case facialOuSenha:
            return QStringLiteral("facial_ou_senha");
        case senha:
            return QStringLiteral("senha");
        // Leaves the switch for the shared return, which also serves a value outside the
        // enumerators.
        case facial:
            break;
    }
    return QStringLiteral("facial");
}

QString PontoModoRegistroRep::rotulo() const {
    switch (value) {
        case facialSenha:
            return QStringLiteral("Facial + senha");
        case facialOuSenha:
            return QStringLiteral("Facial ou senha");
        case senha:
            return QStringLiteral("Somente senha (teclado)");
        case facial:
            break;
    }
    return QStringLiteral("Somente facial");
}

const QList<PontoModoRegistroRep>& PontoModoRegistroRep::values() {
    static const QList<PontoModoRegistroRep> all{facial, facialSenha, facialOuSenha, senha};
    return all;
}

PontoModoRegistroRep PontoModoRegistroRep::fromId(const std::optional<QString>& id) {
    if (!id || id->isEmpty()) return facial;
    // The comparison is case-sensitive and untrimmed: "senha" gives senha, but "Senha" ends in the
    // facial fallback.
    for (const PontoModoRegistroRep v : values())
        if (v.id() == *id) return v;
    return facial;
}

}  // namespace vk
