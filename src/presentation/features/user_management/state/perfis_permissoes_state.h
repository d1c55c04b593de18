#pragma once

#include "infrastructure/auth/perfis_data_source.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace vk {

// The permission profile list the "Perfis" tab shows.
struct PerfisPermissoesState {
    QList<PerfilResumo> perfis;           // of the last successful load
    bool isLoading = true;                // the screen loads as it opens
    std::optional<QString> errorMessage;  // of the last failed load; the list is then not shown

    bool operator==(const PerfisPermissoesState&) const = default;
};

// What the profile editor works on: its own copy, nothing reaches the server before a save.
struct PerfilEditorDraft {
    std::optional<PerfilResumo> perfil;  // none for a new profile
    QString codigo;
    QString nome;
    QString descricao;
    QSet<QString> codes;

    bool operator==(const PerfilEditorDraft&) const = default;
};

}  // namespace vk
