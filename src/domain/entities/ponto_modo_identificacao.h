#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vk {

struct PontoRegistro;

// How a person identified themselves for a punch, as a clock or the server records it.
struct PontoModoIdentificacao {
    enum Value { senha, biometria, cartao, facial, matricula, manual };

    constexpr PontoModoIdentificacao(Value v = senha) : value(v) {}
    constexpr operator Value() const { return value; }
    bool operator==(const PontoModoIdentificacao& other) const { return value == other.value; }

    QString id() const;
    QString rotulo() const;
    static const QList<PontoModoIdentificacao>& values();

    // The mode of a clock's code, compared trimmed and in upper case; none for an unknown code
    // (a bare "3" included: it is the AFD record type, not a mode).
    static std::optional<PontoModoIdentificacao> fromRep(const QString& code);
    // The mode of a punch: manual when it was included by hand, else its identification code,
    // else its record type; none when nothing tells.
    static std::optional<PontoModoIdentificacao> fromRegistro(const PontoRegistro& punch);

    Value value;
};

}  // namespace vk
