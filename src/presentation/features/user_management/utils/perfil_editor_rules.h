#pragma once

#include "core/auth/permission_catalog.h"
#include "presentation/features/user_management/state/perfis_permissoes_state.h"

#include <QString>

#include <optional>

namespace vk::perfil_editor {

// The collections drivers' profile: shown everywhere, changed nowhere.
bool isLockedCode(const QString& code);
bool isLocked(const PerfilEditorDraft& draft);

// The editor as it opens: fields from the profile (empty for a new one), its codes made
// consistent.
PerfilEditorDraft draftFor(const std::optional<PerfilResumo>& perfil, const QStringList& codes);
QString editorTitle(const PerfilEditorDraft& draft);

// One checkbox ticked or cleared; the cash-desk codes move together. Ignored when locked.
void toggleCode(PerfilEditorDraft& draft, const QString& code, bool ticked);
// "Marcar tudo" (true) or "Limpar" (false) on one card. Ignored when locked.
void setGroup(PerfilEditorDraft& draft, const PermissionScreenGroup& group, bool selectAll);

int tickedInGroup(const QSet<QString>& codes, const PermissionScreenGroup& group);
// The card's subtitle with its "N de M marcadas" line.
QString groupSubtitle(const PermissionScreenGroup& group, const QSet<QString>& codes);
// A list row's subtitle: code, count, and whether it is a system profile.
QString rowSubtitle(const PerfilResumo& perfil);

// Why the draft cannot be saved, or none. A new profile's code is checked trimmed and lower-cased.
std::optional<QString> saveRefusal(const PerfilEditorDraft& draft);
// The code a new profile is created with.
QString normalizedCode(const QString& code);

}  // namespace vk::perfil_editor
