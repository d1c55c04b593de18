/*
 * Composes the two forms of a remote document from the same fields: a JSON structure that holds
 * the photos, and the plain text the customer signs. Both trim the load fields and upper-case the
 * plate, so they agree on them, and both leave out blank ones. The structure carries load data for
 * every type, while the text shows it only for a material sale. No state is kept between calls,
 * and the total arrives already parsed.
 */
#include "presentation/features/assinaturas/data/sigvel_remoto_estrutura.h"

#include "core/formatting/br_format.h"
#include "core/formatting/typed_number.h"
#include "core/json/json.h"

namespace vk {

namespace sigvel_remoto_estrutura_detail {

// Reads a value as text whatever its JSON type: a string comes back without quotes, a number such
// as 12 as "12". A missing key, a null and a map that is no object all give an empty text, so
// callers test only for emptiness.
QString textoDe(const JsonObject& mapa, const char* chave) {
    const Json& o = mapa.json();
    if (!o.is_object()) return {};
    const auto it = o.find(chave);
    if (it == o.end() || it->is_null()) return {};
    if (it->is_string()) return toQString(it->get<std::string>());
    return toQString(it->dump());
}

// Starts from an explicit array, so an empty list is written as [] and not as null.
Json listaDe(const QList<JsonObject>& mapas) {
    Json lista = Json::array();
    for (const JsonObject& m : mapas) lista.push_back(m.json());
    return lista;
}

// A type that is neither receipt nor sale gets the closing sentence of the term.
QString fechamento(const QString& tipo) {
    if (tipo == QLatin1String(sigvel_remoto_tipo::recibo))
        return QStringLiteral("Ao assinar, o cliente confirma o recebimento descrito neste recibo.");
    if (tipo == QLatin1String(sigvel_remoto_tipo::vendaMateriais))
        return QStringLiteral(
            "Ao assinar, o motorista/cliente confirma a conferencia da carga, materiais, quantidades e "
            "valor informados neste documento.");
    return QStringLiteral(
        "Ao assinar, o cliente declara ter lido e concordado com o teor deste termo de responsabilidade.");
}

}  // namespace sigvel_remoto_estrutura_detail

namespace sred = sigvel_remoto_estrutura_detail;

JsonObject MaterialLinha::toMap() const {
    const QString un = unidade.trimmed();
    Json m = Json::object();
    m["descricao"] = toStd(descricao.trimmed());
    m["quantidade"] = toStd(quantidade.trimmed());
    m["unidade"] = toStd(un.isEmpty() ? QStringLiteral("kg") : un);
    return JsonObject(std::move(m));
}

JsonObject AnexoFoto::toMap() const {
    Json m = Json::object();
    m["nome"] = toStd(nome);
    m["mime"] = "image/jpeg";
    m["base64"] = bytes.toBase64().toStdString();
    return JsonObject(std::move(m));
}

JsonObject SigvelRemotoEstruturaBuilder::montarEstrutura(const SigvelRemotoCampos& c,
                                                         const QList<JsonObject>& anexos) {
    Json e = Json::object();
    e["versao"] = 1;
    e["tipo"] = toStd(c.tipo);
    const QString placa = c.placa.trimmed().toUpper();
    if (!placa.isEmpty()) e["placa"] = toStd(placa);
    const QString nome = c.motoristaNome.trimmed();
    if (!nome.isEmpty()) e["motoristaNome"] = toStd(nome);
    const QString cpf = c.motoristaCpf.trimmed();
    if (!cpf.isEmpty()) e["motoristaCpf"] = toStd(cpf);
    // Written without a test for blank, unlike the load fields around it, so the key is present in
    // every structure.
    e["quantidadeModo"] = toStd(c.quantidadeModo);
    // Tested here too, since the fields may be filled by a caller that did not drop the blank
    // lines first.
    QList<JsonObject> materiais;
    for (const JsonObject& m : c.materiais)
        if (!sred::textoDe(m, "descricao").trimmed().isEmpty()) materiais << m;
    e["materiais"] = sred::listaDe(materiais);
    // The test is for presence, not for the amount: a total of 0 is still written, as a JSON
    // number.
    if (c.valorTotal) e["valorTotal"] = *c.valorTotal;
    const QString obs = c.observacoes.value_or(QString()).trimmed();
    if (!obs.isEmpty()) e["observacoes"] = toStd(obs);
    e["anexos"] = sred::listaDe(anexos);
    return JsonObject(std::move(e));
}

QString SigvelRemotoEstruturaBuilder::formatarTexto(const SigvelRemotoCampos& c, int quantidadeFotos) {
    QString t;
    // Called without an argument it adds a blank line. Each block below ends with one, so a block
    // left out leaves no double gap.
    const auto linha = [&t](const QString& s = QString()) {
        t += s;
        t += QLatin1Char('\n');
    };
    const bool venda = c.tipo == QLatin1String(sigvel_remoto_tipo::vendaMateriais);
    linha(c.titulo.trimmed());
    linha();
    if (venda) {
        linha(QStringLiteral("DOCUMENTO DE VENDA / CARGA DE MATERIAIS"));
        linha(QString(40, QLatin1Char('-')));
        const QString placa = c.placa.trimmed().toUpper();
        if (!placa.isEmpty()) linha(QStringLiteral("Placa do caminhao: ") + placa);
        const QString nome = c.motoristaNome.trimmed();
        if (!nome.isEmpty()) linha(QStringLiteral("Motorista: ") + nome);
        const QString cpf = c.motoristaCpf.trimmed();
        if (!cpf.isEmpty()) linha(QStringLiteral("CPF do motorista: ") + cpf);
        // Only the exact word "aproximada" is printed as such; any other mode reads "exata".
        linha(QStringLiteral("Quantidade: ") +
              (c.quantidadeModo == u"aproximada" ? QStringLiteral("aproximada") : QStringLiteral("exata")));
        linha();
        linha(QStringLiteral("Materiais carregados:"));
        if (c.materiais.isEmpty()) linha(QStringLiteral("  (nenhum item informado)"));
        int numero = 0;
        for (const JsonObject& m : c.materiais) {
            ++numero;
            // The presence of the key decides, not its content: a blank "descricao" does not fall
            // back to "nome" but becomes "Material" below.
            QString descricao = m.json().is_object() && m.json().contains("descricao")
                                    ? sred::textoDe(m, "descricao")
                                    : sred::textoDe(m, "nome");
            descricao = descricao.trimmed();
            if (descricao.isEmpty()) descricao = QStringLiteral("Material");
            linha(QStringLiteral("  ") + QString::number(numero) + QStringLiteral(". ") + descricao);
            // A quantity "50" without a unit prints "Quantidade: 50 kg"; without a quantity the
            // whole line is left out, unit included.
            const QString qtd = sred::textoDe(m, "quantidade");
            if (!qtd.isEmpty()) {
                QString un = sred::textoDe(m, "unidade");
                if (un.isEmpty()) un = QStringLiteral("kg");
                linha(QStringLiteral("     Quantidade: ") + qtd + QLatin1Char(' ') + un);
            }
        }
        linha();
        // Sits inside the sale block, so a total typed before a change of type does not show in a
        // term. 1234.5 prints as "Valor total: R$ 1234,50".
        if (c.valorTotal) {
            linha(QStringLiteral("Valor total: R$ ") + formatarValor(*c.valorTotal));
            linha();
        }
    }
    if (quantidadeFotos > 0) {
        linha(QStringLiteral("Fotos anexadas: ") + QString::number(quantidadeFotos) +
              QStringLiteral(" (visiveis no app Sigvel e no PDF assinado)."));
        linha();
    }
    const QString obs = c.observacoes.value_or(QString()).trimmed();
    if (!obs.isEmpty()) {
        // In a sale the free text complements the load and gets a heading; in the other types it
        // is the body of the document.
        if (venda) linha(QStringLiteral("Observacoes / texto complementar:"));
        linha(obs);
        linha();
    }
    linha(sred::fechamento(c.tipo));
    // Drops the last line break, and the blank lines at the top when the title is empty. The
    // closing sentence is always there, so the result is never empty.
    return t.trimmed();
}

QString SigvelRemotoEstruturaBuilder::formatarValor(double valor) {
    return fmt::number(valor, 2);
}

// ok tells the two empty results apart: a blank text leaves it true, an unreadable one sets it
// false. It may be null when the caller does not need the difference.
std::optional<double> SigvelRemotoEstruturaBuilder::lerValorTotal(const QString& texto, bool* ok) {
    if (ok) *ok = true;
    if (texto.trimmed().isEmpty()) return std::nullopt;
    // A value in no form a person types ("1.234.50", "inf") is refused, never misread.
    const std::optional<double> valor = num::readTyped(texto);
    if (!valor && ok) *ok = false;
    return valor;
}

}  // namespace vk
