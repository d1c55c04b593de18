/*
 * Brings the person references written in punches and employee records to one digits-only form,
 * then uses it to name people, build the employee selector and assign punches to its entries.
 * montarOpcoesColaboradores joins the active employees, indexed by code and by reference, with the
 * people found only in punches. The key of a chosen option later leads back to it through lerChave
 * and temChave, and its punches are picked by code when both sides have one, otherwise by
 * reference. The functions share no state: each works only from its arguments, so the same option
 * list must be passed wherever positions are compared.
 */
#include "services/ponto/ponto_colaborador_resolver.h"

#include "core/formatting/ascii_digits.h"

#include <QHash>

#include <algorithm>

namespace vk {

namespace ponto_colaborador_resolver_detail {

// A CPF has 11 digits. Shorter references are zero-filled to this length and longer ones are kept
// whole.
constexpr int kRefLength = 11;

QString padded(const QString& digits, int width) {
    return digits.size() >= width ? digits : QString(width - digits.size(), QLatin1Char('0')) + digits;
}

// A decimal integer, nothing else ("12.0" and "12a" are not).
std::optional<qint64> parseInteger(const QString& text) {
    bool ok = false;
    // A number outside the qint64 range also clears ok, so it yields no value instead of a wrong
    // one.
    const qint64 value = text.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The punch's clock reference as written: its CPF when the punch carries one (even a blank
// one), else its registration number.
QString refEscrita(const PontoRegistro& registro) {
    if (registro.cpfPonto) return *registro.cpfPonto;
    return registro.matriculaPonto.value_or(QString());
}

// A selector key taken apart once, so finding its option builds no key per option.
struct ChaveSeletor {
    std::optional<qint64> codigo;  // "cod:<n>" written as chaveSeletor writes it
    std::optional<QString> ref;    // "ref:<reference>"
};

ChaveSeletor lerChave(const QString& chave) {
    ChaveSeletor out;
    if (chave.startsWith(QLatin1String("cod:"))) {
        const QString rest = chave.mid(4);
        const std::optional<qint64> n = parseInteger(rest);
        // Writing the number back and comparing it rejects other spellings of the same code:
        // "cod:007" and "cod:+7" both parse to 7 but differ from "7". Such a key leaves both
        // fields empty, and temChave then matches nothing, just as a comparison with chaveSeletor
        // would.
        if (n && *n >= 1 && QString::number(*n) == rest) out.codigo = n;
    } else if (chave.startsWith(QLatin1String("ref:"))) {
        out.ref = chave.mid(4);
    }
    return out;
}

// Mirrors chaveSeletor without building its text. An option with a code of at least 1 answers only
// to its "cod:" key, even if a "ref:" key names its very reference, so a change to either function
// must be made in both.
bool temChave(const PontoColaboradorOpcao& o, const ChaveSeletor& chave) {
    const bool comCodigo = o.codigoFuncionario && *o.codigoFuncionario >= 1;
    if (chave.codigo) return comCodigo && *o.codigoFuncionario == *chave.codigo;
    if (chave.ref) return !comCodigo && o.refPonto == *chave.ref;
    return false;
}

// Gives a code the same shape as a clock reference: 7 becomes "0007" and then "00000000007", which
// is also what a registration number written "7" canonizes to.
QString refDoCodigo(qint64 codigo) {
    return canonizarRefPonto(padded(QString::number(codigo), 4));
}

}  // namespace ponto_colaborador_resolver_detail

namespace pcr_d = ponto_colaborador_resolver_detail;

QString PontoColaboradorOpcao::chaveSeletor() const {
    if (codigoFuncionario && *codigoFuncionario >= 1)
        return QStringLiteral("cod:") + QString::number(*codigoFuncionario);
    return QStringLiteral("ref:") + refPonto;
}

QString PontoColaboradorOpcao::cpfFormatado() const {
    return formatarCpfPonto(refPonto);
}

QString PontoColaboradorOpcao::rotuloDropdown() const {
    const QString ref = cpfFormatado();
    // montarOpcoesColaboradores puts the formatted reference in nome when it finds no name; the
    // comparison keeps the label from showing that reference twice.
    if (!nome.trimmed().isEmpty() && nome != ref) return nome + QStringLiteral(" · ") + ref;
    return ref;
}

// Works in two passes: the first counts the ASCII digits, the second copies them behind the zeros
// that are lacking. "123.456.789-01" gives "12345678901", "42" gives "00000000042", and text
// without digits gives an empty string. Nothing is cut, so 14 digits stay 14.
QString canonizarRefPonto(const QString& text) {
    // Zeros, then the digits, written into one text: every punch of a month is keyed by this.
    qsizetype count = 0;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ++count;
    if (count == 0) return {};
    // Text that is already canonical is returned as it is, which shares its data instead of
    // building a new string.
    if (count == text.size() && count >= pcr_d::kRefLength) return text;
    QString out;
    out.reserve(std::max<qsizetype>(count, pcr_d::kRefLength));
    // fill also sets the length to the number of zeros, so the digits appended next land right
    // after them.
    if (count < pcr_d::kRefLength) out.fill(QLatin1Char('0'), pcr_d::kRefLength - count);
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
    return out;
}

// For "00123" the list is "00123", "00000000123", "123" and "00000000123" again. Stripping matters
// most beyond 11 digits, where padding adds nothing: "012345678901" also yields "12345678901".
QStringList variantesRefPonto(const QString& text) {
    const QString digits = asciiDigits(text);
    if (digits.isEmpty()) return {};
    QStringList out{digits, pcr_d::padded(digits, pcr_d::kRefLength)};
    qsizetype zeros = 0;
    while (zeros < digits.size() && digits[zeros] == QLatin1Char('0')) ++zeros;
    const QString stripped = digits.mid(zeros);
    // A reference made only of zeros strips to nothing; without this test an empty spelling would
    // enter the list and be padded into a reference.
    if (!stripped.isEmpty() && stripped != digits) {
        out.append(stripped);
        out.append(pcr_d::padded(stripped, pcr_d::kRefLength));
    }
    return out;
}

QString formatarCpfPonto(const QString& text) {
    // Canonizing first means that short references are formatted too: "42" becomes
    // "000.000.000-42". Text without digits or with more than 11 fails the length test and is
    // returned untouched.
    const QString c = canonizarRefPonto(text);
    if (c.size() == pcr_d::kRefLength)
        return c.mid(0, 3) + QLatin1Char('.') + c.mid(3, 3) + QLatin1Char('.') + c.mid(6, 3) +
               QLatin1Char('-') + c.mid(9, 2);
    return text.trimmed().isEmpty() ? QStringLiteral("-") : text;
}

QString documentoRegistroPonto(const PontoRegistro& registro) {
    const QString cpf = registro.cpfPonto.value_or(QString()).trimmed();
    if (!cpf.isEmpty()) return formatarCpfPonto(cpf);
    const QString matricula = registro.matriculaPonto.value_or(QString()).trimmed();
    if (!matricula.isEmpty()) return matricula;
    // Reached only when both the CPF and the registration number are blank, so only the employee
    // code can still supply a reference here: code 7 shows as "000.000.000-07".
    const QString referencia = refRegistro(registro);
    return referencia.isEmpty() ? QStringLiteral("-") : formatarCpfPonto(referencia);
}

std::optional<qint64> codigoFuncionarioRegistro(const PontoRegistro& registro) {
    return registro.codigoFuncionario;
}

QString refRegistro(const PontoRegistro& registro) {
    const QString ref = canonizarRefPonto(pcr_d::refEscrita(registro));
    if (!ref.isEmpty()) return ref;
    const std::optional<qint64> codigo = codigoFuncionarioRegistro(registro);
    if (codigo && *codigo >= 1) return pcr_d::refDoCodigo(*codigo);
    return {};
}

// The name carried by the punch wins over the map. Otherwise the spellings of its clock reference
// are tried in order, and an empty name in the map does not end the search.
std::optional<QString> resolverNomeRegistro(const PontoRegistro& registro, const PontoMapaNomes& nomes) {
    const QString proprio = registro.nomeFuncionario.value_or(QString());
    if (!proprio.isEmpty()) return proprio;
    for (const QString& v : variantesRefPonto(pcr_d::refEscrita(registro))) {
        const auto it = nomes.constFind(v);
        if (it != nomes.constEnd() && !it->isEmpty()) return *it;
    }
    return std::nullopt;
}

// The first field that contains a digit wins; a field holding only punctuation counts as absent,
// so a clock CPF of "-" falls through to the document. The loop goes over pointers to avoid
// copying the optional strings.
QString refFuncionarioCadastro(const Employee& funcionario) {
    for (const std::optional<QString>* text :
         {&funcionario.cpfPonto, &funcionario.cpfCnpj, &funcionario.matriculaPonto}) {
        const QString ref = canonizarRefPonto(text->value_or(QString()));
        if (!ref.isEmpty()) return ref;
    }
    const std::optional<qint64> codigo = funcionario.codigo;
    if (codigo && *codigo >= 1) return pcr_d::refDoCodigo(*codigo);
    return {};
}

PontoMapaNomes montarMapaNomesFuncionarios(const QList<Employee>& funcionarios) {
    PontoMapaNomes map;
    for (const Employee& f : funcionarios) {
        if (!f.ativo) continue;
        const QString nome = f.nome.trimmed();
        const QString ref = refFuncionarioCadastro(f);
        if (nome.isEmpty() || ref.isEmpty()) continue;
        // insert overwrites, so when two active employees share a spelling the later one gives the
        // name. montarCodigoPorRef settles the same conflict differently.
        for (const QString& v : variantesRefPonto(ref)) map.insert(v, nome);
        if (const auto codigo = f.codigo) map.insert(pcr_d::refDoCodigo(*codigo), nome);
    }
    return map;
}

// When active employees repeat a code, the reference of the last one listed remains.
QHash<qint64, QString> montarRefPorCodigo(const QList<Employee>& funcionarios) {
    QHash<qint64, QString> map;
    for (const Employee& f : funcionarios) {
        if (!f.ativo) continue;
        const auto codigo = f.codigo;
        if (!codigo || *codigo < 1) continue;
        const QString ref = refFuncionarioCadastro(f);
        if (!ref.isEmpty()) map.insert(*codigo, ref);
    }
    return map;
}

QHash<QString, qint64> montarCodigoPorRef(const QList<Employee>& funcionarios) {
    QHash<QString, qint64> map;
    for (const Employee& f : funcionarios) {
        if (!f.ativo) continue;
        const auto codigo = f.codigo;
        if (!codigo || *codigo < 1) continue;
        const QString ref = refFuncionarioCadastro(f);
        if (ref.isEmpty()) continue;
        const QString doc = canonizarRefPonto(f.cpfCnpj.value_or(QString()));
        for (const QString& v : variantesRefPonto(ref)) {
            // The owner of the document takes the spelling whatever the list order. Suppose
            // employee 5 clocks under a CPF that is the document and reference of employee 9: if 9
            // comes later it overwrites 5, and if 9 comes first, 5 finds the spelling taken and
            // leaves it.
            if (!doc.isEmpty() && canonizarRefPonto(v) == doc)
                map.insert(v, *codigo);
            else if (!map.contains(v))
                map.insert(v, *codigo);
        }
        const QString doCodigo = pcr_d::refDoCodigo(*codigo);
        // The code used as a reference only fills a free place; it must not displace an employee
        // already found under those digits.
        if (!map.contains(doCodigo)) map.insert(doCodigo, *codigo);
    }
    return map;
}

QList<PontoColaboradorOpcao> montarOpcoesColaboradores(const QList<Employee>& funcionarios,
                                                       const PontoMapaNomes& nomes,
                                                       const QList<PontoRegistro>& registros) {
    const QHash<qint64, QString> refPorCodigo = montarRefPorCodigo(funcionarios);
    const QHash<QString, qint64> codigoPorRef = montarCodigoPorRef(funcionarios);

    // Insertion order kept by hand: a list of options and a hash of positions.
    QList<PontoColaboradorOpcao> porCodigo;
    QHash<qint64, qsizetype> posCodigo;
    // Only active employees with a code of at least 1 get an option here. One without a code can
    // still appear below, through their punches.
    for (const Employee& f : funcionarios) {
        if (!f.ativo) continue;
        const auto codigo = f.codigo;
        if (!codigo || *codigo < 1) continue;
        const auto known = refPorCodigo.constFind(*codigo);
        const QString ref = known != refPorCodigo.constEnd() ? *known : refFuncionarioCadastro(f);
        if (ref.isEmpty()) continue;
        PontoColaboradorOpcao opcao;
        opcao.refPonto = ref;
        opcao.nome = f.nome.trimmed();
        if (opcao.nome.isEmpty()) opcao.nome = formatarCpfPonto(ref);
        opcao.codigoFuncionario = *codigo;
        if (f.periodicidadePagamento) opcao.periodicidadePagamento = f.periodicidadePagamento->trimmed();
        const auto at = posCodigo.constFind(*codigo);
        if (at != posCodigo.constEnd()) {
            // A repeated code replaces the option in place, so codes 3, 8, 3 give two options, the
            // first holding the data of the third employee. This keeps the positions in posCodigo
            // valid.
            porCodigo[*at] = std::move(opcao);
        } else {
            posCodigo.insert(*codigo, porCodigo.size());
            porCodigo.append(std::move(opcao));
        }
    }

    QList<PontoColaboradorOpcao> porRef;
    QHash<QString, bool> vistas;
    for (const PontoRegistro& r : registros) {
        const QString ref = refRegistro(r);
        if (ref.isEmpty()) continue;
        const std::optional<qint64> c = codigoFuncionarioRegistro(r);
        // The person already has an option from the register, whatever reference the clock wrote.
        if (c && *c >= 1 && posCodigo.contains(*c)) continue;
        bool registrado = false;
        // The first spelling known to the register decides whether the person already has an
        // option; later spellings are not consulted.
        for (const QString& v : variantesRefPonto(ref)) {
            const auto it = codigoPorRef.constFind(v);
            if (it == codigoPorRef.constEnd() || *it < 1) continue;
            registrado = posCodigo.contains(*it);
            break;
        }
        // vistas is keyed by canonical reference, so the first punch of an unregistered person
        // supplies the name and code of their option.
        if (registrado || vistas.contains(ref)) continue;
        vistas.insert(ref, true);
        PontoColaboradorOpcao opcao;
        opcao.refPonto = ref;
        opcao.nome = resolverNomeRegistro(r, nomes).value_or(formatarCpfPonto(ref));
        // A code of at least 1 that gets this far belongs to no registered option, yet it is kept,
        // so this option's key starts with "cod:" and not "ref:".
        opcao.codigoFuncionario = c;
        porRef.append(std::move(opcao));
    }

    QList<PontoColaboradorOpcao> out = porCodigo + porRef;
    QStringList chaves;
    chaves.reserve(out.size());
    // Lowercase names are computed once and positions are sorted instead of options, so the
    // comparison builds no strings. It compares character codes, not language rules: "á" sorts
    // after "z".
    for (const auto& o : out) chaves.append(o.nome.toLower());
    QList<qsizetype> ordem(out.size());
    for (qsizetype i = 0; i < ordem.size(); ++i) ordem[i] = i;
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](qsizetype a, qsizetype b) { return chaves[a] < chaves[b]; });
    QList<PontoColaboradorOpcao> sorted;
    sorted.reserve(out.size());
    // Each position occurs once in ordem, so no option is read again after being moved from.
    for (const qsizetype i : ordem) sorted.append(std::move(out[i]));
    return sorted;
}

std::optional<PontoColaboradorOpcao> opcaoColaboradorPorChave(const QList<PontoColaboradorOpcao>& opcoes,
                                                              const std::optional<QString>& chave) {
    if (!chave || chave->isEmpty()) return std::nullopt;
    const pcr_d::ChaveSeletor lida = pcr_d::lerChave(*chave);
    for (const auto& o : opcoes)
        if (pcr_d::temChave(o, lida)) return o;
    return std::nullopt;
}

bool registroPertenceColaborador(const PontoRegistro& registro, const QString& refPonto,
                                 std::optional<qint64> codigoFuncionario) {
    if (codigoFuncionario && *codigoFuncionario >= 1) {
        const std::optional<qint64> proprio = codigoFuncionarioRegistro(registro);
        // Two valid codes settle the matter: if they differ, the punch is refused even when the
        // references are equal.
        if (proprio && *proprio >= 1) return *proprio == *codigoFuncionario;
    }
    const QString k = canonizarRefPonto(refPonto);
    if (k.isEmpty()) return true;
    const QString r = refRegistro(registro);
    if (r == k) return true;
    // Canonizing the variants of a reference of up to 11 digits gives that reference back, so this
    // loop matters for longer ones: a punch with "012345678901" belongs to "12345678901", because
    // the stripped spelling equals it.
    for (const QString& v : variantesRefPonto(r))
        if (canonizarRefPonto(v) == k) return true;
    return false;
}

bool mesmoColaboradorRegistros(const PontoRegistro& a, const PontoRegistro& b) {
    const std::optional<qint64> codigoA = codigoFuncionarioRegistro(a);
    const std::optional<qint64> codigoB = codigoFuncionarioRegistro(b);
    if (codigoA && *codigoA >= 1 && codigoB && *codigoB >= 1) return *codigoA == *codigoB;
    const QString refA = refRegistro(a);
    // Must come before the call below, which reads an empty reference as "everyone" and would
    // match any punch.
    if (refA.isEmpty()) return refRegistro(b).isEmpty();
    return registroPertenceColaborador(b, refA);
}

// When the key's option is in the list, both its code and its reference are used. Otherwise the
// key itself is read: "ref:" matches by reference, "cod:" by code alone, and other text is taken
// as a bare reference. An empty key, or a bare reference without digits, therefore accepts every
// punch.
bool registroPertenceChaveSeletor(const PontoRegistro& registro, const QString& chave,
                                  const QList<PontoColaboradorOpcao>& opcoes) {
    if (const auto opcao = opcaoColaboradorPorChave(opcoes, chave))
        return registroPertenceColaborador(registro, opcao->refPonto, opcao->codigoFuncionario);
    if (chave.startsWith(QLatin1String("ref:"))) return registroPertenceColaborador(registro, chave.mid(4));
    if (chave.startsWith(QLatin1String("cod:"))) {
        const std::optional<qint64> codigo = pcr_d::parseInteger(chave.mid(4));
        return codigo && codigo == codigoFuncionarioRegistro(registro);
    }
    return registroPertenceColaborador(registro, chave);
}

// Uses the same key reading and first-match order as opcaoColaboradorPorChave. The position also
// selects the entry of registrosPorOpcao, provided both received the same list.
std::optional<qsizetype> posicaoOpcaoPorChave(const QList<PontoColaboradorOpcao>& opcoes,
                                              const std::optional<QString>& chave) {
    if (!chave || chave->isEmpty()) return std::nullopt;
    const pcr_d::ChaveSeletor lida = pcr_d::lerChave(*chave);
    for (qsizetype i = 0; i < opcoes.size(); ++i)
        if (pcr_d::temChave(opcoes.at(i), lida)) return i;
    return std::nullopt;
}

// Indexes the options by code and by reference, then looks up each punch in those indexes. The
// outcome has to stay equal to calling registroPertenceColaborador for every pair, so a change to
// the matching rule belongs in both functions.
QList<QList<PontoRegistro>> registrosPorOpcao(const QList<PontoRegistro>& registros,
                                              const QList<PontoColaboradorOpcao>& opcoes) {
    QList<QList<PontoRegistro>> out(opcoes.size());
    // An option with a code takes by code the punches that have one; every other pairing goes
    // by the option's canonical reference (an empty one takes every punch).
    QHash<qint64, QList<qsizetype>> porCodigo;
    QHash<QString, QList<qsizetype>> porRef;
    QList<qsizetype> semRef;
    QList<bool> comCodigo(opcoes.size(), false);
    for (qsizetype i = 0; i < opcoes.size(); ++i) {
        const PontoColaboradorOpcao& o = opcoes.at(i);
        comCodigo[i] = o.codigoFuncionario && *o.codigoFuncionario >= 1;
        // An option with a code is indexed by reference as well, because punches without a valid
        // code can reach it only that way.
        if (comCodigo[i]) porCodigo[*o.codigoFuncionario].append(i);
        const QString k = canonizarRefPonto(o.refPonto);
        if (k.isEmpty())
            semRef.append(i);
        else
            porRef[k].append(i);
    }
    QList<qsizetype> tomadas;
    QStringList chaves;
    for (const PontoRegistro& registro : registros) {
        tomadas.clear();
        const std::optional<qint64> proprio = codigoFuncionarioRegistro(registro);
        const bool proprioValido = proprio && *proprio >= 1;
        const auto tomar = [&](qsizetype i) {
            if (!tomadas.contains(i)) tomadas.append(i);
        };
        // By reference: the options a code did not already decide.
        const auto porReferencia = [&](qsizetype i) { return !(comCodigo[i] && proprioValido); };
        if (proprioValido)
            for (const qsizetype i : porCodigo.value(*proprio)) tomar(i);
        for (const qsizetype i : std::as_const(semRef))
            if (porReferencia(i)) tomar(i);
        if (!porRef.isEmpty()) {
            // An empty reference finds nothing here, since options without a reference went to
            // semRef and porRef has no empty key.
            const QString ref = refRegistro(registro);
            chaves.clear();
            chaves.append(ref);
            for (const QString& v : variantesRefPonto(ref)) {
                const QString k = canonizarRefPonto(v);
                // Different spellings often canonize to the same key; skipping repeats avoids
                // looking it up again.
                if (!chaves.contains(k)) chaves.append(k);
            }
            for (const QString& k : std::as_const(chaves)) {
                const auto it = porRef.constFind(k);
                if (it == porRef.constEnd()) continue;
                for (const qsizetype i : *it)
                    if (porReferencia(i)) tomar(i);
            }
        }
        // A punch may go to several options, for example to one that matches its code and to one
        // without a reference or code.
        for (const qsizetype i : std::as_const(tomadas)) out[i].append(registro);
    }
    return out;
}

}  // namespace vk
