/*
 * Turns an employee's payments, forecasts and history entries into the texts, sums and form
 * contents the payment screens show. The functions keep no state between calls, and the current
 * day comes in as a parameter. For the banner, candidatoLembrete filters forecasts,
 * lembretePagamentoPendente picks one, and avisoRegistrarPagamento drops it when
 * pagamentoCobrePeriodo finds its payment. For the form, a formulario builder fills a
 * FormularioPagamento, edits pass the stored type through tipoDeTexto, and lerFormulario turns the
 * confirmed fields into what is sent. Those last two steps both rely on the order of the list in
 * tiposPagamento.
 */
#include "presentation/features/employees/utils/employee_payments_rules.h"

#include <algorithm>
#include <numeric>
#include <vector>
#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"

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
    // The year is written as two pairs, 2024 as 20 and 24, and appendDoisDigitos holds only for
    // 0..99: 12345 / 100 would hand it 123, whose tens "digit" of 12 is no digit character.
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
    // "2024-03-05T00:00:00" gives "2024-03-05"; a shorter text comes back whole. The cut goes by
    // length only and does not check that the text is a date.
    return text.size() >= 10 ? text.left(10) : text;
}

// A day count as the server wrote it, "0" when missing.
QString contagemComoVeio(const QString& text) {
    return text.isEmpty() ? QStringLiteral("0") : text;
}

}  // namespace employee_payments_rules_detail

namespace epr_d = employee_payments_rules_detail;

QString rotuloTipoExtrato(const PagamentoFuncionario& pagamento) {
    // The advance test comes first, so an advance keeps this one label whatever its type or note
    // says.
    if (pagamento.adiantamento()) return QStringLiteral("Adiantamento");
    const QString tipo = pagamento.tipoOuObservacao().trimmed();
    return tipo.isEmpty() ? QStringLiteral("Pagamento") : tipo;
}

QString rotuloModoRecebDiaria(const QString& modo) {
    // Any mode other than the two named here, an empty one included, ends in the daily wording.
    if (modo == QLatin1String("diaria_semanal")) return QStringLiteral("pagamento semanal");
    if (modo == QLatin1String("diaria_quinzenal_alternada"))
        return QStringLiteral("quinzenal (semana sim, outra nao)");
    return QStringLiteral("pagamento diario");
}

Extrato extratoFuncionario(const QList<PagamentoFuncionario>& pagamentos) {
    Extrato e;
    // The positions are sorted: each payment is copied only into its row.
    std::vector<qsizetype> ordem(static_cast<std::size_t>(pagamentos.size()));
    std::iota(ordem.begin(), ordem.end(), qsizetype(0));
    // The comparison is false both ways for equal days and for two undated payments, as a strict
    // ordering requires, and the stable sort then keeps them in the order received. Days 05/03,
    // none, 09/03 at positions 0, 1, 2 give the order 2, 0, 1.
    std::stable_sort(ordem.begin(), ordem.end(), [&pagamentos](qsizetype ia, qsizetype ib) {
        const std::optional<QDate>& a = pagamentos.at(ia).dia;
        const std::optional<QDate>& b = pagamentos.at(ib).dia;
        if (a && b) return *a > *b;
        return a.has_value() && !b.has_value();
    });
    e.linhas.reserve(pagamentos.size());
    for (const qsizetype i : ordem) {
        const PagamentoFuncionario& p = pagamentos.at(i);
        ExtratoLinha l;
        l.pagamento = p;
        l.adiantamento = p.adiantamento();
        l.valor = p.valor;
        l.titulo = rotuloTipoExtrato(p);
        QStringList partes;
        if (p.dia) partes << fmt::date(*p.dia);
        if (!p.usuario.isEmpty()) partes << QStringLiteral("Usuario: ") + p.usuario;
        // Joining only the parts that exist leaves no stray separator when the day or the user is
        // missing.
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
    // A base pay of zero or below reads the same as a missing one.
    r.linha = salarioBase && *salarioBase > 0 ? QStringLiteral("Salario base: ") + fmt::money(*salarioBase)
                                              : QStringLiteral("Salario base: nao cadastrado");
    if (periodicidade && !periodicidade->isEmpty()) {
        // The periodicity only decides whether there is a second line; the kind of pay picks its
        // wording. A missing kind takes the monthly branch, where the pay day is added only when
        // known.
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

PrevisaoCard previsaoCard(const PrevisaoPagamento& previsao) {
    PrevisaoCard c;
    const QString& vencimento = previsao.dataVencimentoTexto;
    c.titulo = QStringLiteral("Previsao para ") +
               (vencimento.isEmpty() ? QStringLiteral("-") : epr_d::dia10(vencimento));
    if (previsao.valorPrevisto) c.valor = fmt::money(*previsao.valorPrevisto);
    const std::optional<PrevisaoPagamento::Apuracao>& detalhe = previsao.apuracao;
    if (detalhe && detalhe->adiantamentos > 0) {
        // The gross falls back to the forecast value, then to 0, so the line can be built whenever
        // there are advances. A gross of 800 with advances of 150 reads "Bruto: R$ 800,00 ·
        // Adiant.: -R$ 150,00".
        const double bruto = detalhe->valorBruto.value_or(previsao.valorPrevisto.value_or(0.0));
        c.bruto = QStringLiteral("Bruto: ") + fmt::money(bruto) + QStringLiteral(" · Adiant.: -") +
                  fmt::money(detalhe->adiantamentos);
    }
    const QString& inicio = previsao.periodoInicioTexto;
    const QString& fim = previsao.periodoFimTexto;
    // Both ends are needed: with one missing the period line stays unset instead of showing half a
    // range.
    if (!inicio.isEmpty() && !fim.isEmpty())
        c.periodo = QStringLiteral("Periodo apurado: ") + inicio + QStringLiteral(" a ") + fim;
    if (detalhe) {
        // Counts are shown from their texts, not reformatted from numbers: "18" and "22" give
        // "Presenca: 18/22 dias", and an empty first count gives "0/22".
        QString p = QStringLiteral("Presenca: ") + epr_d::contagemComoVeio(detalhe->diasComPresencaTexto) +
                    QLatin1Char('/') + epr_d::contagemComoVeio(detalhe->diasUteisEsperadosTexto) +
                    QStringLiteral(" dias");
        // The number decides whether the part appears and the text is what appears, so the two
        // fields must describe the same amount.
        if (detalhe->diasExtra != 0.0) p += QStringLiteral(" · extras: ") + detalhe->diasExtraTexto;
        if (detalhe->adiantamentos != 0.0) p += QStringLiteral(" · adiant.: ") + detalhe->adiantamentosTexto;
        c.presenca = p;
    }
    return c;
}

bool candidatoLembrete(const PrevisaoPagamento& previsao, const QDate& hoje) {
    // A candidate is sure to have a due day. The line below and the first history pass of
    // lembretePagamentoPendente dereference it on the strength of this test.
    if (!previsao.aberta() || !previsao.diaVencimento) return false;
    // Due today already counts. A later due day needs a value above 0, and a missing value counts
    // as 0.
    return *previsao.diaVencimento <= hoje || previsao.valorPrevisto.value_or(0.0) > 0;
}

std::optional<PrevisaoPagamento> lembretePagamentoPendente(const std::optional<PrevisaoPagamento>& previsao,
                                                           const QList<PrevisaoPagamento>& historico,
                                                           const QDate& hoje) {
    if (previsao && candidatoLembrete(*previsao, hoje)) return previsao;
    // List order decides among the due ones, not the earliest date. On 15/04, a history of 10/05
    // (value 900) followed by 01/04, both open, yields 01/04: the first is a candidate but not yet
    // due.
    for (const PrevisaoPagamento& h : historico)
        if (candidatoLembrete(h, hoje) && *h.diaVencimento <= hoje) return h;
    // Reached only when no history candidate is due, so what it returns lies in the future and has
    // a value above 0.
    for (const PrevisaoPagamento& h : historico)
        if (candidatoLembrete(h, hoje)) return h;
    return std::nullopt;
}

bool pagamentoCobrePeriodo(const PrevisaoPagamento& previsao, const QList<PagamentoFuncionario>& pagamentos) {
    // An advance is part of what the period's payment will be, not that payment: with only an
    // advance the payment is still due (and the suggestion subtracts the advance from it).
    const std::optional<QDate>& inicio = previsao.diaInicio;
    // With no payments at all the answer is false, so the period still counts as unpaid.
    return std::any_of(pagamentos.begin(), pagamentos.end(), [&inicio](const PagamentoFuncionario& p) {
        if (p.adiantamento()) return false;
        if (!inicio) return true;
        // Once the period has a first day, a payment without its own payment day cannot cover it.
        // Only the start is compared, so for a period from 01/03 a salary paid on 05/04 counts.
        const std::optional<QDate> dia = p.diaPagamento();
        return dia && *dia >= *inicio;
    });
}

std::optional<QString> avisoRegistrarPagamento(const std::optional<PrevisaoPagamento>& previsao,
                                               const QList<PrevisaoPagamento>& historico,
                                               const QList<PagamentoFuncionario>& pagamentos,
                                               const QDate& hoje) {
    const std::optional<PrevisaoPagamento> aberto = lembretePagamentoPendente(previsao, historico, hoje);
    // The empty check must stay first, since the second test dereferences the forecast.
    if (!aberto || pagamentoCobrePeriodo(*aberto, pagamentos)) return std::nullopt;
    return QStringLiteral("Pagamento previsto para ") + epr_d::dia10(aberto->dataVencimentoTexto) +
           QStringLiteral(" (periodo ") + aberto->periodoInicioTexto + QStringLiteral(" a ") +
           aberto->periodoFimTexto +
           QStringLiteral(") ainda nao registrado. Se voce ja pagou o colaborador, use Registrar Pagamento.");
}

double sumAdiantamentosNoPeriodo(const QList<PagamentoFuncionario>& pagamentos, const QDate& inicio,
                                 const QDate& fim) {
    double soma = 0.0;
    for (const PagamentoFuncionario& p : pagamentos) {
        if (!p.adiantamento()) continue;
        // This goes by the record's dia, not diaPagamento(). For 01/03 to 31/03, advances of 100
        // on 01/03, 50 on 31/03 and 70 on 01/04 add up to 150; an undated one adds nothing.
        if (p.dia && *p.dia >= inicio && *p.dia <= fim) soma += p.valor;
    }
    return soma;
}

QList<AdiantamentoPago> adiantamentosPagos(const QList<PagamentoFuncionario>& pagamentos) {
    QList<AdiantamentoPago> out;
    for (const PagamentoFuncionario& p : pagamentos) {
        if (!p.adiantamento()) continue;
        if (p.dia) out.append({*p.dia, p.valor});
    }
    return out;
}

std::optional<QDate> ultimoDiaPagamento(const QList<PagamentoFuncionario>& pagamentos) {
    std::optional<QDate> ultimo;
    for (const PagamentoFuncionario& p : pagamentos) {
        const std::optional<QDate> dia = p.diaPagamento();
        // The first day found is taken because ultimo is still empty; after that only a later day
        // replaces it. Without any payment day the result stays empty.
        if (dia && (!ultimo || *dia > *ultimo)) ultimo = dia;
    }
    return ultimo;
}

QString FormularioPagamento::dataTexto() const {
    if (!data) return QStringLiteral("-");
    // An addition shows the day alone, "2024-03-05", and an edit adds the minutes, "05/03/2024
    // 14:30". The history use leaves the switch for the format with seconds below.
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
    // Positions matter: tipoDeTexto picks entries 0 to 3 by index, and lerFormulario treats entry
    // 3 as the one replaced by free text. Reordering the list means changing both.
    static const QStringList tipos{QStringLiteral("Salário"), QStringLiteral("Adiantamentos"),
                                   QStringLiteral("Bônus"), QStringLiteral("Outros")};
    return tipos;
}

const QList<std::pair<QString, QString>>& tiposLembrete() {
    // The second of each pair is what the form's tipo holds for a reminder; lerFormulario passes
    // it on unchanged.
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
    // Without a forecast value the field starts empty. The type and the lembrete flag keep their
    // defaults, so a reminder's form needs the flag set afterwards.
    if (valorPrevisto) f.valor = num::editableMoney(*valorPrevisto);
    f.data = dataVencimento;
    return f;
}

FormularioPagamento formularioEditar(const QString& nome, const PagamentoFuncionario& pagamento) {
    FormularioPagamento f;
    f.uso = UsoFormularioPagamento::editar;
    f.titulo = QStringLiteral("Editar pagamento — ") + nome;
    f.botao = QStringLiteral("Salvar");
    f.valor = pagamento.valorTexto;
    // A stored number goes into the field with the decimal comma: "166.667" would read back
    // through the typed-amount reader as thousands.
    if (pagamento.valorNumerico) f.valor.replace(QLatin1Char('.'), QLatin1Char(','));
    f.data = pagamento.dataHora;
    // A missing type is passed as empty text, which leaves the drop-down without a choice.
    tipoDeTexto(pagamento.tipo.value_or(QString()), f);
    f.observacao = pagamento.observacao;
    return f;
}

FormularioPagamento formularioEditarHistorico(const EmployeePaymentEntry& entrada) {
    FormularioPagamento f;
    f.uso = UsoFormularioPagamento::editarHistorico;
    f.titulo = QStringLiteral("Editar pagamento — ") + entrada.employeeName;
    f.botao = QStringLiteral("Salvar");
    f.valor = num::editableMoney(entrada.amount);
    // The same preference as in subtituloHistorico, so the form opens on the moment the row shows.
    f.data = entrada.paymentDate ? entrada.paymentDate : entrada.date;
    tipoDeTexto(entrada.transaction, f);
    return f;
}

void tipoDeTexto(const QString& texto, FormularioPagamento& form) {
    const QString t = texto.trimmed();
    const QString lower = t.toLower();
    // Cleared before the branches, so text from an earlier choice survives in none of them; only
    // the last branch fills it again.
    form.especifique.clear();
    if (t.isEmpty()) {
        form.tipo.reset();
    } else if (lower.contains(QLatin1String("sal"))) {
        // Matching by a fragment lets "Salario" and "SALÁRIO" reach the same entry, just as the
        // singular "Adiantamento" reaches "Adiantamentos" below.
        form.tipo = tiposPagamento().at(0);
    } else if (lower.contains(QLatin1String("adi"))) {
        form.tipo = tiposPagamento().at(1);
    } else if (lower.contains(QLatin1String("bon")) || lower.contains(QStringLiteral("bôn"))) {
        form.tipo = tiposPagamento().at(2);
    } else {
        form.tipo = tiposPagamento().at(3);
        // The original spelling is kept, not the lower-case copy. "Vale transporte" becomes
        // "Outros" plus that text, and lerFormulario sends the text back, so an unchanged edit
        // keeps the type.
        form.especifique = t;
    }
}

std::optional<PagamentoEnviado> lerFormulario(const FormularioPagamento& form) {
    const double valor = num::readTyped(form.valor).value_or(0.0);
    // An amount that cannot be read became 0 above and is refused here along with negative ones.
    // The negated comparison also refuses a NaN, which "valor <= 0" would let through.
    if (!(valor > 0) || !form.data) return std::nullopt;
    PagamentoEnviado e;
    e.data = *form.data;
    e.valor = valor;
    if (form.lembrete) {
        // A reminder's type bypasses the checks below, because its values come from another list
        // and it has no free text.
        e.tipo = form.tipo;
    } else if (form.tipo && *form.tipo != tiposPagamento().at(3)) {
        e.tipo = form.tipo;
    } else if (const QString esp = form.especifique.trimmed(); !esp.isEmpty()) {
        // Covers both "Outros" and no choice at all. Blank text leaves the type unset.
        e.tipo = esp;
    }
    // A note of spaces only counts as no note.
    if (const QString obs = form.observacao.trimmed(); !obs.isEmpty()) e.observacao = obs;
    return e;
}

QString tituloHistorico(const EmployeePaymentEntry& entrada) {
    return entrada.transaction.isEmpty() ? entrada.employeeName
                                         : entrada.employeeName + QStringLiteral(" — ") + entrada.transaction;
}

QString subtituloHistorico(const EmployeePaymentEntry& entrada) {
    const std::optional<QDateTime>& quando = entrada.paymentDate ? entrada.paymentDate : entrada.date;
    static constexpr QStringView kUsuario = u" · Usuário: ";
    QString s;
    // 19 is the length of "dd/MM/yyyy HH:mm:ss"; with the user part added, the usual row is built
    // in one allocation.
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
    // For 2024 this runs from 2021 to 2026, oldest first.
    for (int a = anoAtual - 3; a <= anoAtual + 2; ++a) anos << a;
    return anos;
}

qint64 codigoHistorico(const EmployeePaymentEntry& entrada) {
    bool ok = false;
    // Spaces around the code are tolerated: " 42 " gives 42, while "A7" and an empty code give 0.
    const qint64 c = entrada.employeeCode.trimmed().toLongLong(&ok);
    return ok ? c : 0;
}

QString perguntaExcluir(double valor, const std::optional<QDate>& dia) {
    return QStringLiteral("Excluir o pagamento de ") + fmt::money(valor) + QStringLiteral(" de ") +
           (dia ? fmt::date(*dia) : QStringLiteral("-")) + QLatin1Char('?');
}

}  // namespace vk::employee_payments
