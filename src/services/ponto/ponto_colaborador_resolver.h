#pragma once

#include "domain/entities/employee.h"
#include "domain/entities/ponto_registro.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// One entry of an employee selector of the time-control screens.
struct PontoColaboradorOpcao {
    QString refPonto;  // canonical punch reference; never empty
    QString nome;
    std::optional<qint64> codigoFuncionario;
    std::optional<QString> periodicidadePagamento;  // absent for people known only from punches

    // What the screens store as the chosen employee: "cod:<code>" for a code of at least 1,
    // else "ref:<reference>".
    QString chaveSeletor() const;
    QString cpfFormatado() const;
    QString rotuloDropdown() const;

    bool operator==(const PontoColaboradorOpcao&) const = default;
};

// Reference text -> employee name.
using PontoMapaNomes = QHash<QString, QString>;

// A clock knows a person by digits only, spelt with or without punctuation and leading zeros:
// these turn every spelling into one reference. Empty, exactly 11 digits, or more than 11.
QString canonizarRefPonto(const QString& text);
// The spellings a reference is looked up under, in order (a spelling may repeat).
QStringList variantesRefPonto(const QString& text);
// Eleven digits as a CPF ("000.123.456-78"); anything else as given, blank as "-".
QString formatarCpfPonto(const QString& text);
// How a punch names its person when no name is known: its CPF as a CPF; a clock's registration
// number as the clock wrote it (never dressed up as a CPF); else "-".
QString documentoRegistroPonto(const PontoRegistro& registro);

// The employee code a punch carries, when it reads as a whole number.
std::optional<qint64> codigoFuncionarioRegistro(const PontoRegistro& registro);
// The punch's canonical reference: its clock reference, else its employee code; may be empty.
QString refRegistro(const PontoRegistro& registro);
std::optional<QString> resolverNomeRegistro(const PontoRegistro& registro, const PontoMapaNomes& nomes);

// A registered employee's reference: clock CPF, document, clock registration, else the code.
QString refFuncionarioCadastro(const Employee& funcionario);

PontoMapaNomes montarMapaNomesFuncionarios(const QList<Employee>& funcionarios);
QHash<qint64, QString> montarRefPorCodigo(const QList<Employee>& funcionarios);
// A contested spelling stays with the first employee listed, unless a later one's own
// document is that reference.
QHash<QString, qint64> montarCodigoPorRef(const QList<Employee>& funcionarios);

// The registered active employees, then one option per reference seen only in punches, sorted
// by name ignoring case (equal names keep the order they were built in).
QList<PontoColaboradorOpcao> montarOpcoesColaboradores(const QList<Employee>& funcionarios,
                                                       const PontoMapaNomes& nomes,
                                                       const QList<PontoRegistro>& registros);
std::optional<PontoColaboradorOpcao> opcaoColaboradorPorChave(const QList<PontoColaboradorOpcao>& opcoes,
                                                              const std::optional<QString>& chave);

// Whether the punch is the person's: by code when both sides have one, else by reference (an
// empty reference takes every punch). Variants are taken of the punch's reference only.
bool registroPertenceColaborador(const PontoRegistro& registro, const QString& refPonto,
                                 std::optional<qint64> codigoFuncionario = std::nullopt);
// Whether two punches are one person's: by employee code when both carry one, else by the
// clock reference (two punches without any reference are taken as one unknown person's).
bool mesmoColaboradorRegistros(const PontoRegistro& a, const PontoRegistro& b);
bool registroPertenceChaveSeletor(const PontoRegistro& registro, const QString& chave,
                                  const QList<PontoColaboradorOpcao>& opcoes);

// Every option's punches in one pass over the period: entry i holds the punches of option i in
// the order of `registros`, the ones registroPertenceColaborador gives it. A punch's code and
// reference variants are read once, not once per employee.
QList<QList<PontoRegistro>> registrosPorOpcao(const QList<PontoRegistro>& registros,
                                              const QList<PontoColaboradorOpcao>& opcoes);
// Where in `opcoes` the option of a stored key is, as opcaoColaboradorPorChave finds it.
std::optional<qsizetype> posicaoOpcaoPorChave(const QList<PontoColaboradorOpcao>& opcoes,
                                              const std::optional<QString>& chave);

}  // namespace vk
