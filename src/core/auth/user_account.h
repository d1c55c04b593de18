#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// A user of the system: the logged-in user of the session and the rows of user management.
struct UserAccount {
    int id = 0;
    QString usuarioLogin;
    QString privilegio = QStringLiteral("user");
    std::optional<QString> nomeCompleto;
    std::optional<QString> email;
    std::optional<QString> telefone;
    std::optional<int> perfilId;
    std::optional<QString> perfilCodigo;
    QStringList permissoes;
    bool isMaster = false;

    QString displayName() const {
        const QString name = nomeCompleto.value_or(QString()).trimmed();
        return name.isEmpty() ? usuarioLogin : name;
    }

    bool operator==(const UserAccount&) const = default;
};

}  // namespace vk
