#include "presentation/features/employees/utils/employee_payments_rules.h"

#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/json/json_readers.h"
#include "core/time/api_date_time.h"

#include <QMetaType>
#include <QVariant>

#include <algorithm>
#include <numeric>
#include <vector>

namespace vk::employee_payments {

namespace employee_payments_rules_detail {

// Appends `value` as two digits; `value` is 0..99.
void appendDoisDigitos(QString& out, int value) {
    out.append(QChar(u'0' + value / 10)).append(QChar(u'0' + value % 10));
}

// Appends the moment as "dd/MM/yyyy HH:mm:ss", the same text QDateTime::toString gives for that
// format (nothing for an invalid moment), written digit by digit: a year's history has
// thousands of rows, and reading the format anew for each one cost most of the list's filling.
// A year outside four digits keeps Qt's own spelling.
void appendDataHoraSegundos(QString& out, const QDateTime& quando) {
    if (!quando.isValid()) return;
    int ano = 0;
    int mes = 0;
    int dia = 0;
    quando.date().getDate(&ano, &mes, &dia);
    if (ano < 1000 || ano > 9999) {
        out.append(quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        return;
    }
    const QTime hora = quando.time();
    appendDoisDigitos(out, dia);
    out.append(QLatin1Char('/'));
    appendDoisDigitos(out, mes);
    out.append(QLatin1Char('/'));
    appendDoisDigitos(out, ano / 100);
    appendDoisDigitos(out, ano % 100);
    out.append(QLatin1Char(' '));
    appendDoisDigitos(out, hora.hour());
    out.append(QLatin1Char(':'));
    appendDoisDigitos(out, hora.minute());
    out.append(QLatin1Char(':'));
    appendDoisDigitos(out, hora.second());
}

// The 10-character day prefix of a date text, when it has one.
QString dia10(const QString& text) {
    return text.size() >= 10 ? text.left(10) : text;
}

bool isMapa(const JsonObject& map, const char* key) {
    return map.variant(key).metaType().id() == QMetaType::QVariantMap;
}

// A number as the server wrote it, "0" when missing.
QString numeroComoVeio(const JsonObject& map, const char* key) {
    const QString t = map.text(key);
    return t.isEmpty() ? QStringLiteral("0") : t;
}

// A number, or a text that reads as one (digits with marks and a sign); none otherwise.
std::optional<double> numeroLegivel(const JsonObject& map, const char* key) {
    const QVariant v = map.variant(key);
    if (!v.isValid() || v.isNull()) return std::nullopt;
    if (v.metaType().id() == QMetaType::QString) {
        const QString t = v.toString().trimmed();
        bool digito = false;
        for (const QChar c : t) {
            if (c.isDigit()) {
                digito = true;
            } else if (c != QLatin1Char('.') && c != QLatin1Char(',') && c != QLatin1Char('-') &&
                       c != QLatin1Char('+')) {
                return std::nullopt;
            }
        }
        if (!digito) return std::nullopt;
    }
    return map.optionalNumber({key});
}

bool numeroPresenteNaoZero(const JsonObject& map, const char* key) {
    const std::optional<double> v = map.optionalNumber({key});
    return v && *v != 0.0;
}

}  // namespace employee_payments_rules_detail

namespace epr_d = employee_payments_rules_detail;

std::optional<QDate> diaDeTexto(const QString& text) {
    if (text.size() < 10) return std::nullopt;
    const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) return std::nullopt;
    return d;
}

bool isAdiantamento(const JsonObject& pagamento) {
    return pagamento.text({"tipo", "transacao"}).toUpper().contains(QLatin1String("ADIANTAMENTO"));
}

std::optional<QDate> dataPagamentoExtrato(const JsonObject& pagamento) {
    return diaDeTexto(pagamento.text({"data_pagamento", "dataPagamento", "data"}));
}

QString rotuloTipoExtrato(const JsonObject& pagamento) {
    if (isAdiantamento(pagamento)) return QStringLiteral("Adiantamento");
    const QString tipo = pagamento.text({"tipo", "transacao", "observacao"}).trimmed();
    return tipo.isEmpty() ? QStringLiteral("Pagamento") : tipo;
}

QString rotuloModoRecebDiaria(const QString& modo) {
    if (modo == QLatin1String("diaria_semanal")) return QStringLiteral("pagamento semanal");
    if (modo == QLatin1String("diaria_quinzenal_alternada"))
        return QStringLiteral("quinzenal (semana sim, outra nao)");
    return QStringLiteral("pagamento diario");
}

Extrato extratoFuncionario(const QList<JsonObject>& pagamentos) {
    Extrato e;
    // The days are read once and the positions sorted: each payment is copied only into its row.
    std::vector<std::optional<QDate>> dias;
    dias.reserve(static_cast<std::size_t>(pagamentos.size()));
    for (const JsonObject& p : pagamentos) dias.push_back(dataPagamentoExtrato(p));
    std::vector<qsizetype> ordem(dias.size());
    std::iota(ordem.begin(), ordem.end(), qsizetype(0));
    std::stable_sort(ordem.begin(), ordem.end(), [&dias](qsizetype ia, qsizetype ib) {
        const std::optional<QDate>& a = dias[static_cast<std::size_t>(ia)];
        const std::optional<QDate>& b = dias[static_cast<std::size_t>(ib)];
        if (a && b) return *a > *b;
        return a.has_value() && !b.has_value();
    });
    e.linhas.reserve(pagamentos.size());
    for (const qsizetype i : ordem) {
        const JsonObject& p = pagamentos.at(i);
        const std::optional<QDate>& dia = dias[static_cast<std::size_t>(i)];
        ExtratoLinha l;
        l.pagamento = p;
        l.adiantamento = isAdiantamento(p);
        l.valor = p.number("valor");
        l.titulo = rotuloTipoExtrato(p);
        QStringList partes;
        if (dia) partes << fmt::date(*dia);
        const QString usuario = p.text({"usuario_login", "usuario"});
        if (!usuario.isEmpty()) partes << QStringLiteral("Usuario: ") + usuario;
        l.subtitulo = partes.join(QStringLiteral(" · "));
        (l.adiantamento ? e.somaAdiantamentos : e.somaPagamentos) += l.valor;
        e.linhas.append(std::move(l));
    }
    return e;
}

SalarioResumo salarioResumo(std::optional<double> salarioBase, const std::optional<QString>& periodicidade,
                            const std::optional<QString>& tipoRemuneracao,
                            const QString& modoRecebimentoDiaria, std::optional<int> diaPagamento) {
    SalarioResumo r;
    r.linha = salarioBase && *salarioBase > 0 ? QStringLiteral("Salario base: ") + fmt::money(*salarioBase)
                                              : QStringLiteral("Salario base: nao cadastrado");
    if (periodicidade && !periodicidade->isEmpty()) {
        if (tipoRemuneracao && *tipoRemuneracao == QLatin1String("diaria")) {
            r.detalhe = QStringLiteral("Diaria · ") + rotuloModoRecebDiaria(modoRecebimentoDiaria);
        } else {
            QString d = QStringLiteral("CLT mensal fixo");
            if (diaPagamento) d += QStringLiteral(" · pago dia ") + QString::number(*diaPagamento);
            r.detalhe = d;
        }
    }
    return r;
}

PrevisaoCard previsaoCard(const JsonObject& previsao) {
    PrevisaoCard c;
    const QString vencimento = previsao.text("data_vencimento");
    c.titulo = QStringLiteral("Previsao para ") +
               (vencimento.isEmpty() ? QStringLiteral("-") : epr_d::dia10(vencimento));
    if (const std::optional<double> v = epr_d::numeroLegivel(previsao, "valor_previsto"))
        c.valor = fmt::money(*v);
    const bool temDetalhe = epr_d::isMapa(previsao, "detalhe_apuracao");
    const JsonObject detalhe = temDetalhe ? previsao.object("detalhe_apuracao") : JsonObject();
    if (temDetalhe) {
        const double adiantamentos = detalhe.number("adiantamentos");
        if (adiantamentos > 0) {
            const double bruto = detalhe.optionalNumber({"valor_bruto"})
                                     .value_or(previsao.optionalNumber({"valor_previsto"}).value_or(0.0));
            c.bruto = QStringLiteral("Bruto: ") + fmt::money(bruto) + QStringLiteral(" · Adiant.: -") +
                      fmt::money(adiantamentos);
        }
    }
    const QString inicio = previsao.text("periodo_inicio");
    const QString fim = previsao.text("periodo_fim");
    if (!inicio.isEmpty() && !fim.isEmpty())
        c.periodo = QStringLiteral("Periodo apurado: ") + inicio + QStringLiteral(" a ") + fim;
    if (temDetalhe) {
        QString p = QStringLiteral("Presenca: ") + epr_d::numeroComoVeio(detalhe, "dias_com_presenca") +
                    QLatin1Char('/') + epr_d::numeroComoVeio(detalhe, "dias_uteis_esperados") +
                    QStringLiteral(" dias");
        if (epr_d::numeroPresenteNaoZero(detalhe, "dias_extra"))
            p += QStringLiteral(" · extras: ") + detalhe.text("dias_extra");
        if (epr_d::numeroPresenteNaoZero(detalhe, "adiantamentos"))
            p += QStringLiteral(" · adiant.: ") + detalhe.text("adiantamentos");
        c.presenca = p;
    }
    return c;
}

bool candidatoLembrete(const JsonObject& previsao, const QDate& hoje) {
    const QString status = previsao.text("status").toLower();
    if (status != QLatin1String("pendente") && status != QLatin1String("atrasado")) return false;
    const std::optional<QDate> vencimento = diaDeTexto(previsao.text("data_vencimento"));
    if (!vencimento) return false;
    return *vencimento <= hoje || previsao.number("valor_previsto") > 0;
}

std::optional<JsonObject> lembretePagamentoPendente(const std::optional<JsonObject>& previsao,
                                                    const QList<JsonObject>& historico, const QDate& hoje) {
    if (previsao && candidatoLembrete(*previsao, hoje)) return previsao;
    for (const JsonObject& h : historico)
        if (candidatoLembrete(h, hoje) && *diaDeTexto(h.text("data_vencimento")) <= hoje) return h;
    for (const JsonObject& h : historico)
        if (candidatoLembrete(h, hoje)) return h;
    return std::nullopt;
}

bool pagamentoCobrePeriodo(const JsonObject& previsao, const QList<JsonObject>& pagamentos) {
    // An advance is part of what the period's payment will be, not that payment: with only an
    // advance the payment is still due (and the suggestion subtracts the advance from it).
    const std::optional<QDate> inicio = diaDeTexto(previsao.text("periodo_inicio"));
    return std::any_of(pagamentos.begin(), pagamentos.end(), [&inicio](const JsonObject& p) {
        if (isAdiantamento(p)) return false;
        if (!inicio) return true;
        const std::optional<QDate> dia = diaDeTexto(p.text({"data_pagamento", "dataPagamento"}));
        return dia && *dia >= *inicio;
    });
}

std::optional<QString> avisoRegistrarPagamento(const std::optional<JsonObject>& previsao,
                                               const QList<JsonObject>& historico,
                                               const QList<JsonObject>& pagamentos, const QDate& hoje) {
    const std::optional<JsonObject> aberto = lembretePagamentoPendente(previsao, historico, hoje);
    if (!aberto || pagamentoCobrePeriodo(*aberto, pagamentos)) return std::nullopt;
    return QStringLiteral("Pagamento previsto para ") + epr_d::dia10(aberto->text("data_vencimento")) +
           QStringLiteral(" (periodo ") + aberto->text("periodo_inicio") + QStringLiteral(" a ") +
           aberto->text("periodo_fim") +
           QStringLiteral(") ainda nao registrado. Se voce ja pagou o colaborador, use Registrar Pagamento.");
}

double sumAdiantamentosNoPeriodo(const QList<JsonObject>& pagamentos, const QDate& inicio, const QDate& fim) {
    double soma = 0.0;
    for (const JsonObject& p : pagamentos) {
        if (!isAdiantamento(p)) continue;
        const std::optional<QDate> dia = dataPagamentoExtrato(p);
        if (dia && *dia >= inicio && *dia <= fim) soma += p.number("valor");
    }
    return soma;
}

QList<AdiantamentoPago> adiantamentosPagos(const QList<JsonObject>& pagamentos) {
    QList<AdiantamentoPago> out;
    for (const JsonObject& p : pagamentos) {
        if (!isAdiantamento(p)) continue;
        if (const std::optional<QDate> dia = dataPagamentoExtrato(p)) out.append({*dia, p.number("valor")});
    }
    return out;
}

std::optional<QDate> ultimoDiaPagamento(const QList<JsonObject>& pagamentos) {
    std::optional<QDate> ultimo;
    for (const JsonObject& p : pagamentos) {
        const std::optional<QDate> dia = diaDeTexto(p.text({"data_pagamento", "dataPagamento"}));
        if (dia && (!ultimo || *dia > *ultimo)) ultimo = dia;
    }
    return ultimo;
}

QString FormularioPagamento::dataTexto() const {
    if (!data) return QStringLiteral("-");
    switch (uso) {
        case UsoFormularioPagamento::adicionar:
            return data->toString(QStringLiteral("yyyy-MM-dd"));
        case UsoFormularioPagamento::editar:
            return data->toString(QStringLiteral("dd/MM/yyyy HH:mm"));
        case UsoFormularioPagamento::editarHistorico:
            break;
    }
    return data->toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

const QStringList& tiposPagamento() {
    static const QStringList tipos{QStringLiteral("Salário"), QStringLiteral("Adiantamentos"),
                                   QStringLiteral("Bônus"), QStringLiteral("Outros")};
    return tipos;
}

const QList<std::pair<QString, QString>>& tiposLembrete() {
    static const QList<std::pair<QString, QString>> tipos{
        {QStringLiteral("Salário"), QStringLiteral("salario")},
        {QStringLiteral("Pagamento"), QStringLiteral("Pagamento")}};
    return tipos;
}

FormularioPagamento formularioAdicionar(const std::optional<QString>& nome,
                                        std::optional<double> valorPrevisto,
                                        const std::optional<QDateTime>& dataVencimento) {
    FormularioPagamento f;
    f.uso = UsoFormularioPagamento::adicionar;
    f.titulo = QStringLiteral("Registrar pagamento — ") + nome.value_or(QString());
    f.botao = QStringLiteral("Adicionar");
    if (valorPrevisto) f.valor = QString::number(*valorPrevisto, 'f', 2);
    f.data = dataVencimento;
    return f;
}

FormularioPagamento formularioEditar(const QString& nome, const JsonObject& pagamento) {
    FormularioPagamento f;
    f.uso = UsoFormularioPagamento::editar;
    f.titulo = QStringLiteral("Editar pagamento — ") + nome;
    f.botao = QStringLiteral("Salvar");
    f.valor = pagamento.text("valor");
    // A stored number goes into the field with the decimal comma: "166.667" would read back
    // through the typed-amount reader as thousands.
    if (const auto v = pagamento.json().find("valor"); v != pagamento.json().end() && v->is_number())
        f.valor.replace(QLatin1Char('.'), QLatin1Char(','));
    f.data = parseApiDateTime(pagamento.text({"data_pagamento", "data"}));
    tipoDeTexto(pagamento.text({"tipo", "transacao"}), f);
    f.observacao = pagamento.text("observacao");
    return f;
}

FormularioPagamento formularioEditarHistorico(const EmployeePaymentEntry& entrada) {
    FormularioPagamento f;
    f.uso = UsoFormularioPagamento::editarHistorico;
    f.titulo = QStringLiteral("Editar pagamento — ") + entrada.employeeName;
    f.botao = QStringLiteral("Salvar");
    f.valor = QString::number(entrada.amount, 'f', 2);
    f.data = entrada.paymentDate ? entrada.paymentDate : entrada.date;
    tipoDeTexto(entrada.transaction, f);
    return f;
}

void tipoDeTexto(const QString& texto, FormularioPagamento& form) {
    const QString t = texto.trimmed();
    const QString lower = t.toLower();
    form.especifique.clear();
    if (t.isEmpty()) {
        form.tipo.reset();
    } else if (lower.contains(QLatin1String("sal"))) {
        form.tipo = tiposPagamento().at(0);
    } else if (lower.contains(QLatin1String("adi"))) {
        form.tipo = tiposPagamento().at(1);
    } else if (lower.contains(QLatin1String("bon")) || lower.contains(QStringLiteral("bôn"))) {
        form.tipo = tiposPagamento().at(2);
    } else {
        form.tipo = tiposPagamento().at(3);
        form.especifique = t;
    }
}

std::optional<PagamentoEnviado> lerFormulario(const FormularioPagamento& form) {
    const double valor = num::readTyped(form.valor).value_or(0.0);
    if (!(valor > 0) || !form.data) return std::nullopt;
    PagamentoEnviado e;
    e.data = *form.data;
    e.valor = valor;
    if (form.lembrete) {
        e.tipo = form.tipo;
    } else if (form.tipo && *form.tipo != tiposPagamento().at(3)) {
        e.tipo = form.tipo;
    } else if (const QString esp = form.especifique.trimmed(); !esp.isEmpty()) {
        e.tipo = esp;
    }
    if (const QString obs = form.observacao.trimmed(); !obs.isEmpty()) e.observacao = obs;
    return e;
}

QString idPagamento(const JsonObject& pagamento) {
    return pagamento.text("id");
}

QString tituloHistorico(const EmployeePaymentEntry& entrada) {
    return entrada.transaction.isEmpty() ? entrada.employeeName
                                         : entrada.employeeName + QStringLiteral(" — ") + entrada.transaction;
}

QString subtituloHistorico(const EmployeePaymentEntry& entrada) {
    const std::optional<QDateTime>& quando = entrada.paymentDate ? entrada.paymentDate : entrada.date;
    static constexpr QStringView kUsuario = u" · Usuário: ";
    QString s;
    s.reserve(19 + (entrada.user.isEmpty() ? 0 : kUsuario.size() + entrada.user.size()));
    if (quando)
        epr_d::appendDataHoraSegundos(s, *quando);
    else
        s.append(QLatin1Char('-'));
    if (!entrada.user.isEmpty()) s.append(kUsuario).append(entrada.user);
    return s;
}

QList<int> anosHistorico(int anoAtual) {
    QList<int> anos;
    for (int a = anoAtual - 3; a <= anoAtual + 2; ++a) anos << a;
    return anos;
}

qint64 codigoHistorico(const EmployeePaymentEntry& entrada) {
    bool ok = false;
    const qint64 c = entrada.employeeCode.trimmed().toLongLong(&ok);
    return ok ? c : 0;
}

QString perguntaExcluir(double valor, const std::optional<QDate>& dia) {
    return QStringLiteral("Excluir o pagamento de ") + fmt::money(valor) + QStringLiteral(" de ") +
           (dia ? fmt::date(*dia) : QStringLiteral("-")) + QLatin1Char('?');
}

}  // namespace vk::employee_payments
