#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// How employees identify themselves on a time clock. The device record keeps the id.
struct PontoModoRegistroRep {
    enum Value { facial, facialSenha, facialOuSenha, senha };

    constexpr PontoModoRegistroRep(Value v = facial) : value(v) {}
    constexpr operator Value() const { return value; }

    QString id() const;
    QString rotulo() const;

    // The value whose id equals the text exactly; facial for none, blank or unknown text.
    static PontoModoRegistroRep fromId(const std::optional<QString>& id);
    static const QList<PontoModoRegistroRep>& values();

    Value value;
};

}  // namespace vk
