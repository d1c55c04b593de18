#pragma once

#include "core/json/json_object.h"
#include "presentation/features/assinaturas/data/sigvel_remoto_estrutura.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// "Novo documento remoto" while it is being written. The form keeps what was typed when the
// type changes, so a term or receipt still carries load data typed before.
struct SigvelRemotoNovoDocumentoState {
    QString tipo = QString::fromLatin1(sigvel_remoto_tipo::termo);
    QString titulo = QStringLiteral("Termo de responsabilidade");
    QString texto;
    QString placa;
    QString motoristaNome;
    QString motoristaCpf;
    QString valorTotal;
    QString quantidadeModo = QStringLiteral("exata");
    int ttlMinutos = 60;
    QList<MaterialLinha> materiais = {MaterialLinha{}};
    QList<AnexoFoto> fotos;
    // A photo is being attached.
    bool ocupado = false;

    bool operator==(const SigvelRemotoNovoDocumentoState&) const = default;
};

// The status filter chips of "Assinaturas remotas".
inline const char* const kSigvelFiltroTodos = "todos";

// "Assinaturas remotas": the documents as the service listed them, the chosen filter, and the
// creation of a new document under way.
struct SigvelRemotoAssinaturasState {
    bool carregando = true;
    std::optional<QString> erro;
    QList<JsonObject> documentos;
    QString filtro = QString::fromLatin1(kSigvelFiltroTodos);
    // A document is being created: its code is asked for once.
    bool criando = false;

    bool operator==(const SigvelRemotoAssinaturasState&) const = default;
};

}  // namespace vk
