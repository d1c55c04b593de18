#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <variant>

namespace vk {

// The fields of an employee a save sends, each under its one name. A partial change (a status,
// a dismissal, the base salary) sends only the fields set; the whole-record save of the register
// form also sends every register text it leaves empty as a blank and a missing house number as
// null, so the server clears them. The data source writes them in the server's own order.
struct EmployeeCampos {
    std::optional<QString> nome;
    std::optional<QString> cpfCnpj;
    std::optional<QString> chavePix;
    std::optional<QString> telefone;
    std::optional<QString> email;
    std::optional<QString> rua;
    // A house number as a number (120) or as the clerk typed it ("S/N", "12A").
    std::optional<std::variant<qint64, QString>> numero;
    std::optional<QString> bairro;
    std::optional<QString> cidade;
    std::optional<QString> uf;
    std::optional<QString> cep;
    std::optional<QString> ctps;
    std::optional<QDate> dataNascimento;
    std::optional<QDate> dataEfetivacao;
    std::optional<QDate> dataCriacao;
    // The flag wins: with it set the status is not sent. A status alone ("DEMITIDO", "INATIVO")
    // goes in upper case with the flag it implies (only "INATIVO" is not active); a blank one
    // sends neither.
    std::optional<bool> ativo;
    std::optional<QString> status;
    std::optional<double> salarioBase;
    std::optional<QString> periodicidadePagamento;
    // Set to an empty day, it is sent as null: the server forgets the day.
    std::optional<std::optional<qint64>> diaPagamento;
    std::optional<QString> cpfPonto;
    std::optional<QString> matriculaPonto;

    bool operator==(const EmployeeCampos&) const = default;
};

}  // namespace vk
