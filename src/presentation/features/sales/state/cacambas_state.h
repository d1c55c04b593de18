#pragma once

#include "core/json/json_object.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/sales/utils/cacambas_rows.h"

#include <QList>
#include <QMap>

namespace vk {

// Everything the skips screen shows: the server's lists as they came, and the pin colours
// merged from them after each load.
struct CacambasState {
    bool carregando = false;
    // Why the last reload could not be read; the lists shown are those of the last answer.
    std::optional<QString> erroCarga;
    bool lido = false;  // an answer arrived at least once
    QList<JsonObject> cacambas;
    QList<JsonObject> enderecos;
    QList<JsonObject> cacambasMapa;  // the active allocations
    QList<JsonObject> historico;
    QList<ContactSummary> clientes;
    QMap<qint64, cacambas::Cor> coresMarcadores;

    int alocadas() const { return static_cast<int>(cacambasMapa.size()); }
    int finalizadas() const { return static_cast<int>(cacambas::cacambasFinalizadas(historico).size()); }
    int cadastradas() const { return static_cast<int>(cacambas.size()); }
    cacambas::Cor corMarcadorDaLinha(const JsonObject& row) const {
        return cacambas::corMarcadorDaLinha(row, coresMarcadores);
    }

    bool operator==(const CacambasState&) const = default;
};

// What the create and edit dialogs hold, as typed.
struct CacambaForm {
    QString codigo;
    QString modelo;
    QString medidas;
    QString tara;
    QString status = QStringLiteral("disponivel");
    cacambas::Cor cor = cacambas::kCorPadrao;
};

// The end of one write: the sentence to show, and whether the server took it.
struct CacambaWriteOutcome {
    bool ok = false;
    QString mensagem;
};

}  // namespace vk
