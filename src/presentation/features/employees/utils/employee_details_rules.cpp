/*
 * Derives what an employee's details and menu display and the partial records they send. The
 * functions work only on their arguments and keep no state between calls. Status decisions go
 * through statusAtual, so a missing, padded or lower-case status is compared in one form.
 */
#include "presentation/features/employees/utils/employee_details_rules.h"

namespace vk::employee_details {

namespace employee_details_rules_detail {

// Blank text counts as missing: both no value and "  " give "-".
QString ouTraco(const std::optional<QString>& v) {
    const QString t = v.value_or(QString()).trimmed();
    return t.isEmpty() ? QStringLiteral("-") : t;
}

}  // namespace employee_details_rules_detail

using employee_details_rules_detail::ouTraco;

// The list is built on the first call and lives until the program ends, so the reference can be
// kept.
const QStringList& statusOpcoes() {
    static const QStringList s{QStringLiteral("ATIVO"), QStringLiteral("DEMITIDO"),
                               QStringLiteral("AFASTADO")};
    return s;
}

QString statusAtual(const Employee& e) {
    const QString s = e.status.value_or(QString()).trimmed().toUpper();
    return s.isEmpty() ? QStringLiteral("ATIVO") : s;
}

// City and state are replaced separately: a city without a state reads "Recife / -".
QStringList linhasDados(const Employee& e, bool folha) {
    const QString codigo = e.codigo ? QString::number(*e.codigo) : QStringLiteral("-");
    return {(folha ? QStringLiteral("Codigo: ") : QStringLiteral("Código: ")) + codigo,
            QStringLiteral("CPF/CNPJ: ") + ouTraco(e.cpfCnpj),
            QStringLiteral("Telefone: ") + ouTraco(e.telefone),
            QStringLiteral("Cidade/UF: ") + ouTraco(e.cidade) + QStringLiteral(" / ") + ouTraco(e.uf),
            QStringLiteral("CTPS: ") + ouTraco(e.ctps)};
}

// Both sides are compared trimmed and in upper case, so choosing "ATIVO" for an employee with no
// stored status counts as no change and sends nothing.
std::optional<EmployeeCampos> payloadStatus(const Employee& e, const QString& escolhido) {
    const QString novo = escolhido.trimmed().toUpper();
    if (!e.codigo || novo.isEmpty() || novo == statusAtual(e)) return std::nullopt;
    EmployeeCampos p;
    p.nome = e.nome;
    p.status = novo;
    return p;
}

EmployeeCampos payloadDesligamento() {
    EmployeeCampos p;
    p.ativo = false;
    return p;
}

QString perguntaDesligamento(const Employee& e) {
    return QStringLiteral("Desligar colaborador ") + e.nome + QStringLiteral("?");
}

// "AFASTADO" is refused just as "DEMITIDO" is, along with any other text that is not "ATIVO".
bool podeReceberPagamento(const Employee& e) {
    return statusAtual(e) == QLatin1String("ATIVO");
}

// An employee without a code does not match any number, so an unknown code 42 is titled "42".
QString nomeDoLembrete(const QList<Employee>& lista, qint64 codigo) {
    for (const Employee& e : lista)
        if (e.codigo == codigo) return e.nome;
    return QString::number(codigo);
}

employee_payments::FormularioPagamento formularioLembrete(const QString& nome,
                                                          std::optional<double> valorPrevisto,
                                                          std::optional<QDateTime> dataVencimento) {
    employee_payments::FormularioPagamento f =
        employee_payments::formularioAdicionar(nome, valorPrevisto, dataVencimento);
    f.lembrete = true;
    return f;
}

// A stored status is passed as written, without the trimming and upper case of statusAtual; only a
// missing or blank one is replaced.
PaymentsTabInput entradaPagamentos(const Employee& e) {
    PaymentsTabInput in;
    in.codigo = e.codigo.value_or(0);
    in.nome = e.nome;
    in.status = e.status && !e.status->trimmed().isEmpty() ? *e.status : QStringLiteral("ATIVO");
    in.salarioBase = e.salarioBase;
    in.periodicidade = e.periodicidadePagamento;
    return in;
}

}  // namespace vk::employee_details
