/*
 * Carries customer addresses between stored JSON rows, the form's texts, the answers of
 * postal-code and geocoding lookups, and the labels of cards and maps. EnderecoCampos sits in the
 * middle: camposDoEndereco builds it from a row, the two aplicar functions change it in place, and
 * consultaDoPino and linhaCoordenadas read it. Each path that fills the state passes it through
 * normalizarUfBrasil. The only shared data are constant lookup tables, built on first use.
 */
#include "presentation/features/sales/utils/cacambas_enderecos.h"

#include "core/formatting/br_format.h"
#include "presentation/features/sales/utils/cacambas_rows.h"

#include <QHash>
#include <QStringList>

namespace vk::cacambas {

namespace cacambas_enderecos_detail {

// Keys must be upper case and free of accents, because normalizarUfBrasil looks a name up after
// toUpper and semAcentos. A key written "SÃO PAULO" would never be found.
const QHash<QString, QString>& estados() {
    static const QHash<QString, QString> table = {
        {QStringLiteral("ACRE"), QStringLiteral("AC")},
        {QStringLiteral("ALAGOAS"), QStringLiteral("AL")},
        {QStringLiteral("AMAPA"), QStringLiteral("AP")},
        {QStringLiteral("AMAZONAS"), QStringLiteral("AM")},
        {QStringLiteral("BAHIA"), QStringLiteral("BA")},
        {QStringLiteral("CEARA"), QStringLiteral("CE")},
        {QStringLiteral("DISTRITO FEDERAL"), QStringLiteral("DF")},
        {QStringLiteral("ESPIRITO SANTO"), QStringLiteral("ES")},
        {QStringLiteral("GOIAS"), QStringLiteral("GO")},
        {QStringLiteral("MARANHAO"), QStringLiteral("MA")},
        {QStringLiteral("MATO GROSSO"), QStringLiteral("MT")},
        {QStringLiteral("MATO GROSSO DO SUL"), QStringLiteral("MS")},
        {QStringLiteral("MINAS GERAIS"), QStringLiteral("MG")},
        {QStringLiteral("PARA"), QStringLiteral("PA")},
        {QStringLiteral("PARAIBA"), QStringLiteral("PB")},
        {QStringLiteral("PARANA"), QStringLiteral("PR")},
        {QStringLiteral("PERNAMBUCO"), QStringLiteral("PE")},
        {QStringLiteral("PIAUI"), QStringLiteral("PI")},
        {QStringLiteral("RIO DE JANEIRO"), QStringLiteral("RJ")},
        {QStringLiteral("RIO GRANDE DO NORTE"), QStringLiteral("RN")},
        {QStringLiteral("RIO GRANDE DO SUL"), QStringLiteral("RS")},
        {QStringLiteral("RONDONIA"), QStringLiteral("RO")},
        {QStringLiteral("RORAIMA"), QStringLiteral("RR")},
        {QStringLiteral("SANTA CATARINA"), QStringLiteral("SC")},
        {QStringLiteral("SAO PAULO"), QStringLiteral("SP")},
        {QStringLiteral("SERGIPE"), QStringLiteral("SE")},
        {QStringLiteral("TOCANTINS"), QStringLiteral("TO")},
    };
    return table;
}

// Knows only the upper-case letters in its table, so the text has to be upper-cased first; other
// characters pass through unchanged. The parameter is a copy, which is what the loop edits.
QString semAcentos(QString text) {
    static const QList<QPair<QString, QChar>> trocas = {
        {QStringLiteral("ÁÀÂÃÄ"), QLatin1Char('A')}, {QStringLiteral("ÉÊ"), QLatin1Char('E')},
        {QStringLiteral("Í"), QLatin1Char('I')},     {QStringLiteral("ÓÔÕ"), QLatin1Char('O')},
        {QStringLiteral("ÚÜ"), QLatin1Char('U')},    {QStringLiteral("Ç"), QLatin1Char('C')},
    };
    // The replacements are plain letters that appear in none of the accented sets, so a letter
    // already replaced is not changed again by a later pair.
    for (QChar& c : text)
        for (const auto& [from, to] : trocas)
            if (from.contains(c)) c = to;
    return text;
}

QString juntar(const QStringList& parts, const QString& sep) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty()) kept.append(p);
    return kept.join(sep);
}

}  // namespace cacambas_enderecos_detail

QString normalizarUfBrasil(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return {};
    const QString upper = trimmed.toUpper();
    // Two characters are taken as a code without a look at the table, so "sp" gives "SP" and "xx"
    // gives "XX".
    if (upper.size() == 2) return upper;
    const QString plain = cacambas_enderecos_detail::semAcentos(upper);
    const auto hit = cacambas_enderecos_detail::estados().constFind(plain);
    // Both iterators must come from the same hash for this comparison to be valid; estados()
    // guarantees it by returning a reference to its one static table.
    if (hit != cacambas_enderecos_detail::estados().constEnd()) return hit.value();
    // A name missing from the table still yields its first two characters: "SANTOS" gives "SA". A
    // two-letter result is therefore no proof of a known state.
    return plain.left(2);
}

QString onlyDigits(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
    return out;
}

// Only the length is tested, not whether the characters are digits, so callers strip the text
// first where needed: "12345678" becomes "12345-678".
QString formatCep(const QString& digits) {
    if (digits.size() != 8) return digits;
    return digits.left(5) + QLatin1Char('-') + digits.right(3);
}

// The state is the one field normalised on loading; the CEP stays as stored, with or without its
// mask.
EnderecoCampos camposDoEndereco(const JsonObject& row) {
    EnderecoCampos c;
    c.nomeLocal = toText(row.variant("nome_local"));
    c.rua = toText(row.variant("rua"));
    c.numero = toText(row.variant("numero"));
    c.complemento = toText(row.variant("complemento"));
    c.bairro = toText(row.variant("bairro"));
    c.cidade = toText(row.variant("cidade"));
    c.uf = normalizarUfBrasil(toText(row.variant("uf")));
    c.cep = toText(row.variant("cep"));
    c.latitude = toText(row.variant("latitude"));
    c.longitude = toText(row.variant("longitude"));
    return c;
}

// The number, the place's name and the coordinates are left alone, so coordinates chosen earlier
// stay in the form after the street changes.
void aplicarViaCep(EnderecoCampos& campos, const JsonObject& corpo, const QString& digits) {
    campos.rua = corpo.text("logradouro");
    campos.bairro = corpo.text("bairro");
    campos.cidade = corpo.text("localidade");
    campos.uf = normalizarUfBrasil(corpo.text("uf"));
    const QString complemento = corpo.text("complemento");
    // A complement already in the form wins over the one from the answer. Blanks count as content
    // here, since the field is not trimmed.
    if (!complemento.isEmpty() && campos.complemento.isEmpty()) campos.complemento = complemento;
    // The CEP comes from the digits passed in, not from the answer's own field.
    campos.cep = formatCep(digits);
}

// Unlike aplicarViaCep, an empty value here leaves the old text in place, so a pin with only
// partial data does not wipe the form. Complement and coordinates are not touched.
void aplicarEnderecoGeocodificadoNosControllers(EnderecoCampos& campos, const EnderecoGeocodificado& e) {
    if (!e.rua.isEmpty()) campos.rua = e.rua;
    if (!e.numero.isEmpty()) campos.numero = e.numero;
    if (!e.bairro.isEmpty()) campos.bairro = e.bairro;
    if (!e.cidade.isEmpty()) campos.cidade = e.cidade;
    if (!e.estado.isEmpty()) campos.uf = normalizarUfBrasil(e.estado);
    if (!e.cep.isEmpty()) {
        const QString digits = onlyDigits(e.cep);
        // Eight digits are put into the masked form whatever punctuation they came with; a code of
        // any other length is kept exactly as received.
        campos.cep = digits.size() == 8 ? formatCep(digits) : e.cep;
    }
    if (campos.nomeLocal.trimmed().isEmpty() && !e.enderecoCompleto.isEmpty())
        campos.nomeLocal = e.enderecoCompleto.section(QLatin1Char(','), 0, 0).trimmed();
}

// Empty parts are skipped, so street "Rua A" and city "Santos" alone give "Rua A, Santos". The
// place's name, complement and CEP do not take part in the search.
QString consultaDoPino(const EnderecoCampos& c) {
    return cacambas_enderecos_detail::juntar(
        {c.rua.trimmed(), c.numero.trimmed(), c.bairro.trimmed(), c.cidade.trimmed(), c.uf.trimmed()},
        QStringLiteral(", "));
}

QString enderecoParaMapa(const JsonObject& row) {
    QStringList parts;
    for (const char* key : {"nome_local", "rua", "numero", "bairro", "cidade", "uf", "endereco_descricao"})
        parts.append(row.text(key));
    return PublicGeoClient::composeAddressFromParts(parts);
}

// One coordinate alone gives no point. No range or finiteness test is made here, whereas
// pontoDaLinha also asks for finite values.
std::optional<GeoPonto> pontoDoEndereco(const JsonObject& row) {
    const std::optional<double> lat = toDouble(row.variant("latitude"));
    const std::optional<double> lon = toDouble(row.variant("longitude"));
    if (!lat || !lon) return std::nullopt;
    return GeoPonto{*lat, *lon};
}

QString linhaCoordenadas(const EnderecoCampos& c) {
    const QString lat = c.latitude.trimmed();
    const QString lon = c.longitude.trimmed();
    if (lat.isEmpty() || lon.isEmpty()) return QStringLiteral("Nenhuma coordenada selecionada.");
    return QStringLiteral("Latitude: ") + lat + QStringLiteral(" · Longitude: ") + lon;
}

// One step in the sixth decimal is about 0.11 m of latitude, fine enough for a pin.
QString coordenadaTexto(double value) {
    return fmt::pointDecimal(value, 6);
}

QList<QPair<qint64, QString>> clientesOferecidos(const QList<ContactSummary>& clientes) {
    QList<QPair<qint64, QString>> out;
    for (const ContactSummary& c : clientes) {
        bool ok = false;
        // A missing id becomes an empty text, which fails to convert just as "12a" does; ok tells
        // that failure apart from a real number. Clients with the same id are all kept, in the
        // given order.
        const qint64 id = c.id.value_or(QString()).trimmed().toLongLong(&ok);
        if (ok && id >= 1) out.append({id, c.nome});
    }
    return out;
}

// The flag may come as a boolean or as another type. Non-booleans are compared as text: "true" in
// any case or exactly "1" means yes, and anything else means no.
bool enderecoPrincipal(const JsonObject& row) {
    const QVariant v = row.variant("principal");
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString text = toText(v);
    return text.toLower() == QLatin1String("true") || text == QLatin1String("1");
}

QString tituloCardEndereco(const JsonObject& row) {
    const QString t = cacambas_enderecos_detail::juntar(
        {toText(row.variant("nome_local")), toText(row.variant("rua")), toText(row.variant("numero"))},
        QStringLiteral(" · "));
    return t.isEmpty() ? QStringLiteral("Endereço sem nome/rua") : t;
}

QString linhaCardEndereco(const JsonObject& row) {
    QString t =
        cacambas_enderecos_detail::juntar({toText(row.variant("complemento")), toText(row.variant("bairro")),
                                           toText(row.variant("cidade")), toText(row.variant("uf"))},
                                          QStringLiteral(" · "));
    if (t.isEmpty()) t = QStringLiteral("Sem complemento/bairro/cidade");
    // The client is added after the placeholder is chosen, so an address with no other details
    // still shows whose it is.
    const QString cliente = toText(row.variant("nome_cliente"));
    if (!cliente.isEmpty()) t += QStringLiteral(" · Cliente: ") + cliente;
    return t;
}

QString rotuloExclusaoEndereco(const JsonObject& row) {
    QString label = toText(row.variant("nome_local"));
    if (label.isEmpty()) label = toText(row.variant("rua"));
    if (label.isEmpty()) label = QStringLiteral("#") + QString::number(toInt(row.variant("id")));
    return label;
}

}  // namespace vk::cacambas
