#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <optional>

namespace vk {

class JsonObject;

// One employee of the yard as the RH screens show and edit it, read once from the server's map.
struct Employee {
    std::optional<qint64> codigo;
    QString nome;
    std::optional<QString> cpfCnpj;
    std::optional<QDateTime> dataNascimento;
    std::optional<QString> chavePix;
    std::optional<QDateTime> dataEfetivacao;
    std::optional<QString> telefone;
    std::optional<QString> email;
    std::optional<QString> rua;
    // Kept as the server sent it: a number or a text ("S/N", "12A"); invalid when absent.
    QVariant numero;
    std::optional<QString> bairro;
    std::optional<QString> cidade;
    std::optional<QString> uf;
    std::optional<QString> cep;
    std::optional<QDateTime> dataCriacao;
    std::optional<QString> ctps;
    // "ATIVO", "INATIVO", "DEMITIDO", "AFASTADO"...; none means active to the screens.
    std::optional<QString> status;
    std::optional<double> salarioBase;
    std::optional<QString> periodicidadePagamento;
    std::optional<int> diaPagamento;
    std::optional<QDateTime> nextPaymentDate;
    std::optional<double> nextPaymentAmount;

    // How the time clocks know the person, as written; none when absent.
    std::optional<QString> cpfPonto;
    std::optional<QString> matriculaPonto;
    // Whether the register counts the person among the active ones: true without an "ativo"
    // member; the boolean, or one of the texts "true", "t", "1", "ativo", "ativado" in any case.
    bool ativo = true;

    // Every spelling the server has used for each field; a value that cannot be read is left
    // empty, never an error.
    static Employee fromMap(const JsonObject& map);

    // The status, or "ATIVO" when none was stored.
    QString statusOrActive() const { return status.value_or(QStringLiteral("ATIVO")); }

    bool operator==(const Employee&) const = default;
};

}  // namespace vk
