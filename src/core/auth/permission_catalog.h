#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// One permission of the built-in vocabulary, as the profile editor shows it.
struct PermissionDef {
    QString code;   // dotted, lower case, unique
    QString group;  // the code's first dotted segment
    QString label;
    std::optional<QString> description;

    bool operator==(const PermissionDef&) const = default;
};

// One card of the profile editor: the permissions of one screen.
struct PermissionScreenGroup {
    QString id;
    QString title;
    QString subtitle;
    QString icon;  // Material icon name; the UI maps it to its own icon
    QList<PermissionDef> permissions;
};

// The fixed vocabulary of permission codes, their grouping by screen, the code sets that stand
// in for a privilege when the server sends no list, and the rules that keep the menu codes of
// the cash desk and of the recovered-products store in step with their action codes.
class PermissionCatalog {
  public:
    PermissionCatalog() = delete;

    static const QList<PermissionDef>& definitions();
    static QStringList allCodes();
    static std::optional<PermissionDef> byCode(const QString& code);
    static QList<PermissionScreenGroup> screenGroups();

    // The fallback codes of a privilege (trimmed and lower-cased); unknown keys get "usuario".
    static QStringList permissionsForPrivilege(const QString& privilege);

    // The cash-desk actions that need the cash-desk menu ("caixa.confirmar_pagamento" is not one).
    static QStringList caixaActionCodes();

    static void ensureLojaConsistency(QSet<QString>& codes);
    static void ensureCaixaConsistency(QSet<QString>& codes);
    static void ensureProfileConsistency(QSet<QString>& codes);
    // The profile editor's checkbox for `code` was ticked or cleared.
    static void applyCaixaToggle(QSet<QString>& codes, const QString& code, bool ticked);
};

}  // namespace vk
