#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// "NF-e emitidas (DEV)": the documents in the server's order.
struct FiscalDocumentosState {
    QList<JsonObject> documentos;
    bool carregando = true;
    // The list could not be read: the failed face (over the documents kept).
    std::optional<QString> erro;

    bool operator==(const FiscalDocumentosState&) const = default;
};

// One document's detail: the reply (document and events), and the busy flag of its four
// actions.
struct FiscalDocumentoDetailState {
    // The last answer read (kept when a reload fails); none when the server says there is no
    // such document.
    std::optional<JsonObject> resposta;
    // Why the last read failed, while it stands.
    std::optional<QString> erro;
    bool carregando = true;
    bool ocupado = false;

    bool operator==(const FiscalDocumentoDetailState&) const = default;
};

}  // namespace vk
