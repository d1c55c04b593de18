#pragma once

#include "core/json/json_object.h"

#include <QList>
#include <QString>

#include <optional>

namespace vk {

// The collections home: what it loaded, though this build shows only the under-development page.
struct ColetasHomeState {
    int naFila = 0;
    QList<JsonObject> operacoes;
    std::optional<QString> erro;
    bool carregado = false;

    bool operator==(const ColetasHomeState&) const = default;
};

// The ERP's entry into the module.
struct ErpColetasState {
    QList<JsonObject> operacoes;
    std::optional<QString> filtroStatus;
    std::optional<QString> erro;
    bool carregado = false;

    bool operator==(const ErpColetasState&) const = default;
};

struct ColetasDetalheState {
    std::optional<JsonObject> operacao;
    bool carregando = true;
    std::optional<QString> erro;

    bool operator==(const ColetasDetalheState&) const = default;
};

struct ColetasNotasState {
    QList<JsonObject> notas;
    bool carregando = true;

    bool operator==(const ColetasNotasState&) const = default;
};

struct ColetasLoginState {
    bool pronto = false;
    bool ocupado = false;
    bool memorizar = true;
    // What the start-up step found stored, to fill the fields once.
    QString usuarioLembrado;
    QString senhaLembrada;
    // The stored login has been read (the fields are filled from it once).
    bool lido = false;
    // The form's checks, shown under their fields after a submit.
    std::optional<QString> erroUsuario;
    std::optional<QString> erroSenha;
    std::optional<QString> erro;

    bool operator==(const ColetasLoginState&) const = default;
};

}  // namespace vk
