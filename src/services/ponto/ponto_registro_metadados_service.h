#pragma once

#include "domain/entities/ponto_modo_identificacao.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

struct PontoRegistro;

// What the punch tiles show beside a punch: how the person identified themselves and whether
// the punch repeats the one just before it.
struct PontoRegistroMetadados {
    std::optional<PontoModoIdentificacao> modo;
    bool duplicata = false;
    // The punch this one repeats; none when it is not a duplicate.
    std::optional<QDateTime> duplicataBase;

    // The repeated punch's time as "HH:mm"; none without a base.
    std::optional<QString> duplicataBaseFmt() const;
};

class PontoRegistroMetadadosService {
  public:
    PontoRegistroMetadadosService() = delete;

    // Maximum gap after the previous punch of the same person and day for a punch to count as
    // a repeat of it (inclusive).
    static constexpr qint64 kJanelaDuplicataMicros = 120'000'000;

    // Metadata of every punch with an id, keyed by that id. Punches are
    // grouped by the person's reference (records naming nobody share the empty one) and day,
    // ordered by time, and each is compared with the one just before it: same minute, or at most
    // two minutes later, makes it a duplicate of that one. Meant for the active punches.
    static QHash<qint64, PontoRegistroMetadados> mapaPorRegistroId(const QList<PontoRegistro>& registros);
};

}  // namespace vk
