/*
 * Holds the profile editor's rules as free functions over a PerfilEditorDraft, with no widget and
 * no stored state. A draft starts in draftFor, is changed in place by toggleCode and setGroup, and
 * is judged by saveRefusal. Every path that changes the codes ends in
 * PermissionCatalog::ensureProfileConsistency, so callers must read the set again after a change:
 * more codes than the one clicked may have moved. The lock on the system profile is tested inside
 * the functions that change codes, not left to the caller.
 */
#include "presentation/features/user_management/utils/perfil_editor_rules.h"

#include <QDebug>

namespace vk::perfil_editor {

namespace {

// Kept in lower case, because it is compared with codes already trimmed and lower-cased.
const QString kPerfilRulesColetas = QStringLiteral("coletas");
const QString kPerfilRulesNavCaixa = QStringLiteral("nav.caixa");

bool perfilRulesIsCaixaCode(const QString& code) {
    return code == kPerfilRulesNavCaixa || PermissionCatalog::caixaActionCodes().contains(code);
}

// Cash-desk codes go through the catalog's own toggle since they depend on one another; another
// code is a plain insert or remove. Callers still have to run the consistency pass afterwards.
void perfilRulesApply(QSet<QString>& codes, const QString& code, bool ticked) {
    if (perfilRulesIsCaixaCode(code)) {
        PermissionCatalog::applyCaixaToggle(codes, code, ticked);
    } else if (ticked) {
        codes.insert(code);
    } else {
        codes.remove(code);
    }
}

QString perfilRulesFlag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}  // namespace

bool isLockedCode(const QString& code) {
    return code.trimmed().toLower() == kPerfilRulesColetas;
}

// Looks at the loaded profile's code, not at the typed one. A new draft with "coletas" typed as
// its code is therefore not locked; saveRefusal turns it down instead.
bool isLocked(const PerfilEditorDraft& draft) {
    return draft.perfil && isLockedCode(draft.perfil->codigo);
}

// The codes count only together with a profile: for a new one the list is ignored. The consistency
// pass runs in both cases, so the editor opens on a set that already obeys the catalog.
PerfilEditorDraft draftFor(const std::optional<PerfilResumo>& perfil, const QStringList& codes) {
    PerfilEditorDraft draft;
    draft.perfil = perfil;
    if (perfil) {
        draft.codigo = perfil->codigo;
        draft.nome = perfil->nome;
        draft.descricao = perfil->descricao.value_or(QString());
        for (const QString& code : codes) draft.codes.insert(code);
    }
    PermissionCatalog::ensureProfileConsistency(draft.codes);
    return draft;
}

QString editorTitle(const PerfilEditorDraft& draft) {
    if (isLocked(draft)) return QStringLiteral("Perfil Coletas (somente leitura)");
    if (!draft.perfil) return QStringLiteral("Novo perfil");
    return QStringLiteral("Editar perfil");
}

void toggleCode(PerfilEditorDraft& draft, const QString& code, bool ticked) {
    if (isLocked(draft)) return;
    perfilRulesApply(draft.codes, code, ticked);
    PermissionCatalog::ensureProfileConsistency(draft.codes);
    // Logged after the consistency pass, so the flags show the resulting set and may differ from
    // what the click alone asked for.
    qInfo().noquote() << QStringLiteral("PerfisPermissoes: toggle ") + code + QLatin1Char('=') +
                             perfilRulesFlag(ticked) + QStringLiteral(" nav.caixa=") +
                             perfilRulesFlag(draft.codes.contains(kPerfilRulesNavCaixa)) +
                             QStringLiteral(" caixa.acessar=") +
                             perfilRulesFlag(draft.codes.contains(QStringLiteral("caixa.acessar"))) +
                             QStringLiteral(" confirmar=") +
                             perfilRulesFlag(
                                 draft.codes.contains(QStringLiteral("caixa.confirmar_pagamento")));
}

void setGroup(PerfilEditorDraft& draft, const PermissionScreenGroup& group, bool selectAll) {
    if (isLocked(draft)) return;
    for (const PermissionDef& permission : group.permissions)
        perfilRulesApply(draft.codes, permission.code, selectAll);
    // Clearing this card also takes out the cash-desk menu code and all its action codes directly,
    // whether or not the card lists them. It has to happen before the consistency pass, which
    // works from whatever codes are left.
    if (!selectAll && group.id == QLatin1String("caixa")) {
        draft.codes.remove(kPerfilRulesNavCaixa);
        for (const QString& code : PermissionCatalog::caixaActionCodes()) draft.codes.remove(code);
    }
    PermissionCatalog::ensureProfileConsistency(draft.codes);
    qInfo().noquote() << QStringLiteral("PerfisPermissoes: group ") + group.id +
                             QStringLiteral(" selectAll=") + perfilRulesFlag(selectAll) +
                             QStringLiteral(" nav.caixa=") +
                             perfilRulesFlag(draft.codes.contains(kPerfilRulesNavCaixa));
}

// Counts along the group's own permissions, so ticked codes of other groups do not matter and the
// result stays between 0 and the group's size.
int tickedInGroup(const QSet<QString>& codes, const PermissionScreenGroup& group) {
    int ticked = 0;
    for (const PermissionDef& permission : group.permissions)
        if (codes.contains(permission.code)) ++ticked;
    return ticked;
}

QString groupSubtitle(const PermissionScreenGroup& group, const QSet<QString>& codes) {
    return group.subtitle + QLatin1Char('\n') + QString::number(tickedInGroup(codes, group)) +
           QStringLiteral(" de ") + QString::number(group.permissions.size()) + QStringLiteral(" marcadas");
}

QString rowSubtitle(const PerfilResumo& perfil) {
    QString text = perfil.codigo + QStringLiteral(" · ") + QString::number(perfil.qtdPermissoes) +
                   QStringLiteral(" permissões");
    if (perfil.sistema) text += QStringLiteral(" · sistema");
    return text;
}

QString normalizedCode(const QString& code) {
    return code.trimmed().toLower();
}

// The first failing check gives the message: lock, then name, then code. An existing profile
// leaves before the code checks, as its code is not editable. For a new one, " Coletas "
// normalizes to "coletas" and is refused as reserved, while a code of blanks counts as missing.
std::optional<QString> saveRefusal(const PerfilEditorDraft& draft) {
    if (isLocked(draft)) return QStringLiteral("O perfil Coletas é de sistema e não pode ser modificado.");
    if (draft.nome.trimmed().isEmpty()) return QStringLiteral("Informe o nome do perfil.");
    if (draft.perfil) return std::nullopt;
    const QString code = normalizedCode(draft.codigo);
    if (code.isEmpty()) return QStringLiteral("Informe o código do perfil.");
    if (code == kPerfilRulesColetas)
        return QStringLiteral("O código \"coletas\" é reservado ao perfil de sistema.");
    return std::nullopt;
}

}  // namespace vk::perfil_editor
