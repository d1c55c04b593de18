#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

enum class FiscalMateriaisFiltro { todos, pendente, ok };

// One material row as the server listed it, with what the list shows of it.
struct FiscalMaterialLinha {
    JsonObject material;
    QString titulo;
    QString subtitulo;
    bool configurado = false;  // "configurado" is the boolean true
    bool pendente = false;     // "pendente" is the boolean true

    bool operator==(const FiscalMaterialLinha&) const = default;
};

// A profile a material may be linked to; no id is "(nenhum)".
struct FiscalPerfilOpcao {
    std::optional<qint64> id;
    QString nome;

    bool operator==(const FiscalPerfilOpcao&) const = default;
};

// What the edit dialog hands back.
struct FiscalMaterialEdicao {
    QString ncm;
    QString cfopSaida;
    QString csosn;
    QString unidadeFiscal;
    std::optional<qint64> naturezaId;
};

// "Materiais fiscais": the rows in the server's order, the active profiles and the filter.
struct FiscalMateriaisState {
    QList<FiscalMaterialLinha> materiais;
    QList<FiscalPerfilOpcao> perfis;
    FiscalMateriaisFiltro filtro = FiscalMateriaisFiltro::todos;
    bool carregando = true;
    // The register could not be read: the failed face (over the rows kept).
    std::optional<QString> erro;
    // The server has answered the profiles at least once: `perfis` is its list. Until then the
    // edit dialog offers no other profile than the material's own.
    bool perfisLidos = false;
    // A read of the profiles alone (the edit dialog's "Tentar novamente") is running.
    bool carregandoPerfis = false;

    bool operator==(const FiscalMateriaisState&) const = default;
};

}  // namespace vk
