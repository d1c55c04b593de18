/*
 * Carries an employee's pay model between the page state, the dialog's form and the pay rule. On
 * the dialog's path, `entradaDe` copies the page state, `abrir` turns it into editable text, and
 * `salvar` checks that text and builds a `Resultado` holding the rule; `camposFuncionario` and
 * `aplicarResultado` then spread it to the employee record and the page. `aplicarRegra` goes the
 * other way, from a rule to the page state. The calendar-mode strings written by `salvar` are
 * matched literally in `aplicarRegra`, so the two must change together.
 */
#include "presentation/features/employees/utils/salario_base_rules.h"

#include "core/formatting/typed_number.h"

namespace vk::salario_base {

const QList<std::pair<QString, QString>>& modelos() {
    static const QList<std::pair<QString, QString>> m{
        {QStringLiteral("CLT - salario mensal fixo (escala do mes)"), kClt},
        {QStringLiteral("Diaria - valor por dia trabalhado"), kDiaria}};
    return m;
}

const QList<std::pair<QString, QString>>& quandoPaga() {
    static const QList<std::pair<QString, QString>> q{
        {QStringLiteral("Todo dia (vence no dia seguinte)"), kDiaSeguinte},
        {QStringLiteral("Semanalmente (ciclo da escala)"), kSemanal},
        {QStringLiteral("Quinzenal (uma semana sim, outra nao)"), kQuinzenal}};
    return q;
}

// Monday is 1 and Sunday 7, the numbering of QDate::dayOfWeek(); the default weekday 6 used
// elsewhere is therefore Saturday.
const QList<std::pair<QString, int>>& diasDaSemana() {
    static const QList<std::pair<QString, int>> d{
        {QStringLiteral("Segunda"), 1}, {QStringLiteral("Terca"), 2}, {QStringLiteral("Quarta"), 3},
        {QStringLiteral("Quinta"), 4},  {QStringLiteral("Sexta"), 5}, {QStringLiteral("Sabado"), 6},
        {QStringLiteral("Domingo"), 7}};
    return d;
}

Entrada entradaDe(const QString& nome, const PaymentsTabState& s) {
    Entrada e;
    e.nome = nome;
    e.salarioAtual = s.salarioBase;
    e.periodicidade = s.periodicidade;
    e.dia = s.diaPagamento;
    e.modoRecebimentoDiaria = s.modoRecebimentoDiaria;
    e.diaSemanaPagamento = s.diaSemanaPagamento;
    e.tipoRemuneracao = s.tipoRemuneracao;
    return e;
}

void Formulario::escolherModelo(const QString& modelo) {
    // Must be assigned before `clt()` is asked, since that reads `modeloRemun`. Anything but the
    // exact daily value becomes CLT.
    modeloRemun = modelo == kDiaria ? kDiaria : kClt;
    if (clt()) {
        periodicidade = QStringLiteral("mensal");
        tipoRemuneracao = QStringLiteral("fixo");
    } else {
        periodicidade = kDiaria;
        tipoRemuneracao = kDiaria;
    }
}

QString Formulario::rotuloValor() const {
    return clt() ? QStringLiteral("Salario mensal CLT *") : QStringLiteral("Valor da diaria padrao *");
}

Formulario abrir(const Entrada& entrada) {
    Formulario f;
    f.nome = entrada.nome;
    // A missing, zero or negative salary leaves the field blank instead of showing a number
    // `salvar` would refuse.
    if (entrada.salarioAtual && *entrada.salarioAtual > 0)
        f.salario = num::editableMoney(*entrada.salarioAtual);
    if (entrada.dia) f.dia = QString::number(*entrada.dia);
    f.periodicidade = entrada.periodicidade.value_or(QString());
    f.modoRecebDiaria = entrada.modoRecebimentoDiaria;
    f.diaSemPag = entrada.diaSemanaPagamento;
    QString tipo = entrada.tipoRemuneracao.value_or(QString());
    // Without a stored type the periodicity decides: "diaria" opens the daily model, anything else
    // CLT. A stored type wins over the periodicity.
    if (tipo.isEmpty()) tipo = f.periodicidade == kDiaria ? kDiaria : QStringLiteral("fixo");
    // Overwrites the periodicity loaded above, which served only to infer the type: "semanal" with
    // no type ends as CLT with "mensal".
    f.escolherModelo(tipo == kDiaria ? kDiaria : kClt);
    return f;
}

// The form is taken by value, so the normalising below does not touch the caller's copy. The
// checks stop at the first failure, leaving `resultado` empty and `erro` set.
Salvamento salvar(Formulario f, const QDate& hoje) {
    Salvamento out;
    const double salario = num::readTyped(f.salario).value_or(0.0);
    // Unreadable text has become 0.0 and fails here too; the negated form also rejects NaN.
    if (!(salario > 0)) {
        out.erro = QStringLiteral("Informe um salario base valido.");
        return out;
    }
    // Has to run before `escolherModelo` below, which always fills the periodicity and would make
    // this check pointless.
    if (f.periodicidade.trimmed().isEmpty()) {
        out.erro = QStringLiteral("Selecione a periodicidade.");
        return out;
    }
    bool inteiro = false;
    const int diaLido = f.dia.trimmed().toInt(&inteiro);
    // toInt() returns 0 on failure, so the flag is what tells blank or non-numeric text from a
    // typed 0. Only CLT requires a day; the daily model may go on without one.
    const std::optional<int> dia = inteiro ? std::optional<int>(diaLido) : std::nullopt;
    f.escolherModelo(f.modeloRemun);
    if (f.clt() && (!dia || *dia < 1 || *dia > 31)) {
        out.erro = QStringLiteral("Informe o dia do pagamento (1 a 31) para CLT.");
        return out;
    }
    QString modoCalendario;
    QString modoPeriodo;
    const QString modo =
        f.clt() ? QString() : (f.modoRecebDiaria.isEmpty() ? kDiaSeguinte : f.modoRecebDiaria);
    // Weekly and alternate-week pay cover the same period and differ only in the calendar mode.
    // The last branch takes next-day pay, which is also what a blank mode became above.
    if (f.clt()) {
        modoCalendario = QStringLiteral("mensal_dia_mes");
        modoPeriodo = QStringLiteral("mes_calendario_completo");
    } else if (modo == kSemanal) {
        modoCalendario = QStringLiteral("semanal_dia_semana");
        modoPeriodo = QStringLiteral("semana_anterior_seg_sex");
    } else if (modo == kQuinzenal) {
        modoCalendario = QStringLiteral("quinzenal_semana_alternada");
        modoPeriodo = QStringLiteral("semana_anterior_seg_sex");
    } else {
        modoCalendario = kDiaSeguinte;
        modoPeriodo = QStringLiteral("desde_ultimo_pagamento");
    }
    RegraPagamento regra;
    regra.nome = f.nome;
    regra.salarioBase = salario;
    regra.periodicidade = f.clt() ? QStringLiteral("mensal") : kDiaria;
    regra.diaPagamento = dia;
    if (f.clt()) regra.diaMes1 = dia;
    if (!f.clt() && (modo == kSemanal || modo == kQuinzenal)) regra.diaSemanaPagamento = f.diaSemPag;
    // The anchor is set again on each alternate-week save, so saving in a different week can shift
    // which weeks are counted from it.
    if (!f.clt() && modo == kQuinzenal) regra.dataAncora = hoje;
    regra.modoCalendario = modoCalendario;
    regra.modoPeriodo = modoPeriodo;
    regra.tipoRemuneracao = f.tipoRemuneracao;

    Resultado r;
    r.salario = salario;
    r.periodicidade = f.periodicidade;
    r.dia = dia;
    // CLT keeps the form's daily mode although the rule does not use it, so the earlier choice is
    // still there if the employee returns to daily pay.
    r.modoRecebimentoDiaria = f.clt() ? f.modoRecebDiaria : modo;
    r.diaSemanaPagamento = f.diaSemPag;
    r.tipoRemuneracao = f.tipoRemuneracao;
    r.modeloRemuneracao = f.modeloRemun;
    r.regra = std::move(regra);
    out.resultado = std::move(r);
    return out;
}

EmployeeCampos camposFuncionario(const Resultado& r) {
    EmployeeCampos c;
    c.nome = r.regra.nome;
    c.salarioBase = r.regra.salarioBase;
    c.periodicidadePagamento = r.regra.periodicidade;
    if (r.regra.diaPagamento) c.diaPagamento = std::optional<qint64>(*r.regra.diaPagamento);
    return c;
}

void aplicarRegra(const RegraPagamento& regra, PaymentsTabState& s) {
    const QString modoCalendario = regra.modoCalendario.value_or(QString()).toLower();
    // The salary is replaced only when the rule says it carries one, and a blank periodicity
    // likewise keeps the page's value.
    if (regra.salarioInformado) s.salarioBase = regra.salarioBase;
    const QString periodicidadeRegra = regra.periodicidade.value_or(QString()).trimmed();
    if (!periodicidadeRegra.isEmpty()) s.periodicidade = periodicidadeRegra;
    const QString tipoRegra = regra.tipoRemuneracao.value_or(QString()).trimmed();
    // Reads the page's periodicity after the update above, so a rule with a blank one still counts
    // as daily if the page already was. `regraDiaria` below looks at the rule's own value alone.
    if (s.periodicidade == kDiaria)
        s.tipoRemuneracao = kDiaria;
    else if (!tipoRegra.isEmpty())
        s.tipoRemuneracao = tipoRegra.toLower();
    else
        s.tipoRemuneracao = QStringLiteral("fixo");
    const std::optional<int> diaSemana = regra.diaSemanaPagamento;
    const bool regraDiaria = periodicidadeRegra.toLower() == kDiaria;
    // The alternate-week calendar is enough by itself, while the weekly one also needs a daily
    // rule. A CLT rule matches no branch and leaves the page's mode as it was.
    if (modoCalendario == QLatin1String("quinzenal_semana_alternada")) {
        s.modoRecebimentoDiaria = kQuinzenal;
        s.diaSemanaPagamento = diaSemana.value_or(6);
    } else if (modoCalendario == QLatin1String("semanal_dia_semana") && regraDiaria) {
        s.modoRecebimentoDiaria = kSemanal;
        s.diaSemanaPagamento = diaSemana.value_or(6);
    } else if (regraDiaria) {
        s.modoRecebimentoDiaria = kDiaSeguinte;
    }
    // The day of the month set for CLT comes first, then the general pay day. With neither, the
    // page's day is cleared, not kept.
    s.diaPagamento = regra.diaMes1 ? regra.diaMes1 : regra.diaPagamento;
    // Also covers rules outside the two weekday modes: a weekday from 1 to 7 is still taken over,
    // and without one the page keeps what it has.
    if (diaSemana && *diaSemana >= 1 && *diaSemana <= 7) s.diaSemanaPagamento = *diaSemana;
}

void aplicarResultado(const Resultado& r, PaymentsTabState& s) {
    s.salarioBase = r.salario;
    s.periodicidade = r.periodicidade;
    // Plain overwrite: a daily result without a day clears the one on the page.
    s.diaPagamento = r.dia;
    s.modoRecebimentoDiaria = r.modoRecebimentoDiaria;
    s.diaSemanaPagamento = r.diaSemanaPagamento;
    if (!r.tipoRemuneracao.isEmpty()) s.tipoRemuneracao = r.tipoRemuneracao;
}

}  // namespace vk::salario_base
