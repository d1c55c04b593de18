#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vk {

struct PontoRegistro;

// Whether a punch counts. The server keeps invalidated punches, so every computation filters
// on this.
struct PontoRegistroStatus {
    enum Value { ativo, invalidado };

    constexpr PontoRegistroStatus(Value v = ativo) : value(v) {}
    constexpr operator Value() const { return value; }
    bool operator==(const PontoRegistroStatus& other) const { return value == other.value; }

    // The server's code: "ATIVO" or "INVALIDADO".
    QString id() const;
    static const QList<PontoRegistroStatus>& values();

    Value value;
};

// Why a punch was invalidated, in the order the drop-down offers them.
struct PontoCategoriaInvalidacao {
    enum Value { duplicata, batidaIncorreta, teste, erroImportacao, outro };

    constexpr PontoCategoriaInvalidacao(Value v = duplicata) : value(v) {}
    constexpr operator Value() const { return value; }
    bool operator==(const PontoCategoriaInvalidacao& other) const { return value == other.value; }

    // Upper-case code sent to and read from the server ("BATIDA_INCORRETA").
    QString id() const;
    // Label shown ("Batida incorreta").
    QString rotulo() const;
    static const QList<PontoCategoriaInvalidacao>& values();

    // The category of a code compared trimmed and in upper case; none for a blank or unknown one.
    static std::optional<PontoCategoriaInvalidacao> fromId(const QString& id);

    Value value;
};

// The day a punch's invalidation would leave behind.
class PontoRegistroStatusHelper {
  public:
    PontoRegistroStatusHelper() = delete;

    // Warning shown before invalidating punch `registroId`: that person's day would be left with
    // no active punch, or with an odd number of them. Counts the active punches of `registros` on
    // the same calendar day (as written, no zone conversion) that `mesmaPessoa` gives to the
    // punch's owner (it is asked with the punch first), so another employee's punches of that day
    // in the list never take part. None when the day stays even, the punch is not in the list or
    // has no readable date.
    using MesmaPessoa = std::function<bool(const PontoRegistro& alvo, const PontoRegistro& outro)>;
    static std::optional<QString> avisoConsistenciaDia(qint64 registroId,
                                                       const QList<PontoRegistro>& registros,
                                                       const MesmaPessoa& mesmaPessoa);
};

}  // namespace vk
