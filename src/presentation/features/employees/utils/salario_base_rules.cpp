#include "presentation/features/employees/utils/salario_base_rules.h"

#include "core/formatting/typed_number.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"

namespace vk::salario_base {

namespace salario_base_rules_detail {

bool ehTexto(const QVariant& v) {
    return v.typeId() == QMetaType::QString;
}

bool ehNumero(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Int:
            return true;
        default:
            return false;
    }
}

std::optional<int> diaDaRegra(const JsonObject& regra, const char* chave) {
    const QVariant v = regra.variant(chave);
    if (!ehNumero(v)) return std::nullopt;
    return static_cast<int>(v.toDouble());
}

}  // namespace salario_base_rules_detail

namespace sbr_d = salario_base_rules_detail;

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
    if (entrada.salarioAtual && *entrada.salarioAtual > 0)
        f.salario = QString::number(*entrada.salarioAtual, 'f', 2);
    if (entrada.dia) f.dia = QString::number(*entrada.dia);
    f.periodicidade = entrada.periodicidade.value_or(QString());
    f.modoRecebDiaria = entrada.modoRecebimentoDiaria;
    f.diaSemPag = entrada.diaSemanaPagamento;
    QString tipo = entrada.tipoRemuneracao.value_or(QString());
    if (tipo.isEmpty()) tipo = f.periodicidade == kDiaria ? kDiaria : QStringLiteral("fixo");
    f.escolherModelo(tipo == kDiaria ? kDiaria : kClt);
    return f;
}

Salvamento salvar(Formulario f, const QDate& hoje) {
    Salvamento out;
    const double salario = num::readTyped(f.salario).value_or(0.0);
    if (!(salario > 0)) {
        out.erro = QStringLiteral("Informe um salario base valido.");
        return out;
    }
    if (f.periodicidade.trimmed().isEmpty()) {
        out.erro = QStringLiteral("Selecione a periodicidade.");
        return out;
    }
    bool inteiro = false;
    const int diaLido = f.dia.trimmed().toInt(&inteiro);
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
    Json p = Json::object();
    p["nome"] = toStd(f.nome);
    p["salario_base"] = salario;
    p["periodicidade_pagamento"] = toStd(f.clt() ? QStringLiteral("mensal") : kDiaria);
    if (dia) p["dia_pagamento"] = *dia;
    if (f.clt()) p["dia_mes_1"] = *dia;
    if (!f.clt() && (modo == kSemanal || modo == kQuinzenal)) p["dia_semana_pagamento"] = f.diaSemPag;
    if (!f.clt() && modo == kQuinzenal) p["data_ancora"] = toStd(hoje.toString(QStringLiteral("yyyy-MM-dd")));
    p["modo_calendario"] = toStd(modoCalendario);
    p["modo_periodo"] = toStd(modoPeriodo);
    p["tipo_remuneracao"] = toStd(f.tipoRemuneracao);

    Resultado r;
    r.salario = salario;
    r.periodicidade = f.periodicidade;
    r.dia = dia;
    r.modoRecebimentoDiaria = f.clt() ? f.modoRecebDiaria : modo;
    r.diaSemanaPagamento = f.diaSemPag;
    r.tipoRemuneracao = f.tipoRemuneracao;
    r.modeloRemuneracao = f.modeloRemun;
    r.payload = JsonObject(std::move(p));
    out.resultado = std::move(r);
    return out;
}

JsonObject camposFuncionario(const Resultado& r) {
    return r.payload;
}

void aplicarRegra(const JsonObject& regra, PaymentsTabState& s) {
    const QString modoCalendario = regra.text("modo_calendario").toLower();
    const QVariant salario = regra.variant("salario_base");
    if (salario.isValid()) {
        if (sbr_d::ehNumero(salario))
            s.salarioBase = salario.toDouble();
        else
            s.salarioBase = sbr_d::ehTexto(salario) ? json::readNumberText(salario.toString()) : std::nullopt;
    }
    const QVariant periodicidade = regra.variant("periodicidade");
    const QString periodicidadeRegra =
        sbr_d::ehTexto(periodicidade) ? periodicidade.toString().trimmed() : QString();
    if (!periodicidadeRegra.isEmpty()) s.periodicidade = periodicidadeRegra;
    const QVariant tipo = regra.variant({"tipo_remuneracao", "tipoRemuneracao"});
    const QString tipoRegra = sbr_d::ehTexto(tipo) ? tipo.toString().trimmed() : QString();
    if (s.periodicidade == kDiaria)
        s.tipoRemuneracao = kDiaria;
    else if (!tipoRegra.isEmpty())
        s.tipoRemuneracao = tipoRegra.toLower();
    else
        s.tipoRemuneracao = QStringLiteral("fixo");
    const std::optional<int> diaSemana = sbr_d::diaDaRegra(regra, "dia_semana_pagamento");
    const bool regraDiaria = periodicidadeRegra.toLower() == kDiaria;
    if (modoCalendario == QLatin1String("quinzenal_semana_alternada")) {
        s.modoRecebimentoDiaria = kQuinzenal;
        s.diaSemanaPagamento = diaSemana.value_or(6);
    } else if (modoCalendario == QLatin1String("semanal_dia_semana") && regraDiaria) {
        s.modoRecebimentoDiaria = kSemanal;
        s.diaSemanaPagamento = diaSemana.value_or(6);
    } else if (regraDiaria) {
        s.modoRecebimentoDiaria = kDiaSeguinte;
    }
    const std::optional<int> diaMes = sbr_d::diaDaRegra(regra, "dia_mes_1");
    s.diaPagamento = diaMes ? diaMes : sbr_d::diaDaRegra(regra, "dia_pagamento");
    if (diaSemana && *diaSemana >= 1 && *diaSemana <= 7) s.diaSemanaPagamento = *diaSemana;
}

void aplicarResultado(const Resultado& r, PaymentsTabState& s) {
    s.salarioBase = r.salario;
    s.periodicidade = r.periodicidade;
    s.diaPagamento = r.dia;
    s.modoRecebimentoDiaria = r.modoRecebimentoDiaria;
    s.diaSemanaPagamento = r.diaSemanaPagamento;
    if (!r.tipoRemuneracao.isEmpty()) s.tipoRemuneracao = r.tipoRemuneracao;
}

}  // namespace vk::salario_base
