// The company profile record, the header-field enumeration and the text helpers of the
// company store; the store itself is in company_preferences.cpp.
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "utils/cnpj_utils.h"
#include "utils/company_preferences.h"

#include <QRegularExpression>

#include <array>

namespace vk {

namespace {

// One row ties a header field to two texts: name is the stable ASCII identifier that enumName and
// companyHeaderFieldFromName convert to and from, and label is UTF-8 text for the screen. The
// lookups below are linear scans over these rows, so a value without a row has neither text.
struct FieldEntry {
    CompanyHeaderField value;
    const char* name;
    const char* label;
};

// Row order matters: allCompanyHeaderFields copies it, and buildHeaderLines walks that list, so
// moving a row moves the printed line. A new enumerator needs a row here and a larger array size
// as well as a case in buildHeaderLines; without the row it would never be printed.
const std::array<FieldEntry, 15>& fieldTable() {
    static const std::array<FieldEntry, 15> table{{
        {CompanyHeaderField::corporateName, "corporateName", "Nome empresarial"},
        {CompanyHeaderField::tradeName, "tradeName", "Nome fantasia"},
        {CompanyHeaderField::cnpj, "cnpj", "CNPJ"},
        {CompanyHeaderField::inscricaoEstadual, "inscricaoEstadual", "Inscrição Estadual"},
        {CompanyHeaderField::inscricaoMunicipal, "inscricaoMunicipal", "Inscrição Municipal"},
        {CompanyHeaderField::regimeTributario, "regimeTributario", "Regime tributário"},
        {CompanyHeaderField::cnaePrincipal, "cnaePrincipal", "CNAE principal"},
        {CompanyHeaderField::streetNumber, "streetNumber", "Endereço (rua e número)"},
        {CompanyHeaderField::district, "district", "Bairro"},
        {CompanyHeaderField::cityState, "cityState", "Cidade e estado"},
        {CompanyHeaderField::postalCode, "postalCode", "CEP"},
        {CompanyHeaderField::phone, "phone", "Telefone"},
        {CompanyHeaderField::email, "email", "E-mail"},
        {CompanyHeaderField::mobile, "mobile", "Celular"},
        {CompanyHeaderField::whatsapp, "whatsapp", "WhatsApp"},
    }};
    return table;
}

// The twenty profile fields with their snapshot keys, in record order.
struct ProfileField {
    // The same spelling is used to write and to read the local snapshot, so renaming a key makes
    // fromJson miss the value in snapshots already stored.
    const char* key;
    // Pointers to members let one loop reach the same field in any profile, as in p.*f.member;
    // change does the same for the matching optional in CompanyProfileChanges.
    QString CompanyProfile::*member;
    std::optional<QString> CompanyProfileChanges::*change;
};

// fromJson, toJson, copyWith and mergeProfile all loop over this table instead of naming fields. A
// profile member without a row here would be left out of the snapshot, ignored by copyWith and
// come out empty from a merge, with no error from the compiler.
const std::array<ProfileField, 20>& profileFields() {
    static const std::array<ProfileField, 20> fields{{
        {"corporateName", &CompanyProfile::corporateName, &CompanyProfileChanges::corporateName},
        {"tradeName", &CompanyProfile::tradeName, &CompanyProfileChanges::tradeName},
        {"cnpj", &CompanyProfile::cnpj, &CompanyProfileChanges::cnpj},
        {"cep", &CompanyProfile::cep, &CompanyProfileChanges::cep},
        {"street", &CompanyProfile::street, &CompanyProfileChanges::street},
        {"number", &CompanyProfile::number, &CompanyProfileChanges::number},
        {"complement", &CompanyProfile::complement, &CompanyProfileChanges::complement},
        {"district", &CompanyProfile::district, &CompanyProfileChanges::district},
        {"city", &CompanyProfile::city, &CompanyProfileChanges::city},
        {"state", &CompanyProfile::state, &CompanyProfileChanges::state},
        {"phone", &CompanyProfile::phone, &CompanyProfileChanges::phone},
        {"email", &CompanyProfile::email, &CompanyProfileChanges::email},
        {"mobile", &CompanyProfile::mobile, &CompanyProfileChanges::mobile},
        {"whatsapp", &CompanyProfile::whatsapp, &CompanyProfileChanges::whatsapp},
        {"inscricaoEstadual", &CompanyProfile::inscricaoEstadual, &CompanyProfileChanges::inscricaoEstadual},
        {"inscricaoMunicipal", &CompanyProfile::inscricaoMunicipal,
         &CompanyProfileChanges::inscricaoMunicipal},
        {"regimeTributario", &CompanyProfile::regimeTributario, &CompanyProfileChanges::regimeTributario},
        {"cnaePrincipal", &CompanyProfile::cnaePrincipal, &CompanyProfileChanges::cnaePrincipal},
        {"usuarioLogin", &CompanyProfile::usuarioLogin, &CompanyProfileChanges::usuarioLogin},
        {"cupomMensagemRodape", &CompanyProfile::cupomMensagemRodape,
         &CompanyProfileChanges::cupomMensagemRodape},
    }};
    return fields;
}

// A missing key and an explicit null both give an empty string; other values go through
// json::textForm, so a snapshot value need not be a JSON string.
QString textOrEmpty(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    return json::textForm(*it);
}

// Recognises sample data by trade name and street together, ignoring case and outer spaces. The
// legal name may be blank, but a different one means the company has begun to fill in its data, so
// the profile no longer counts as a sample. profileFromApiMap uses this to choose the street
// number.
bool isSeededPlaceholderProfile(const CompanyProfile& p) {
    const QString legal = p.corporateName.trimmed().toLower();
    return p.tradeName.trimmed().toLower() == QLatin1String("varkendal_") &&
           p.street.trimmed().toLower() == QLatin1String("nome da rua") &&
           (legal.isEmpty() || legal == QLatin1String("varkendal_"));
}

}  // namespace

// The list is built once, on the first call, and lives until the program ends, so callers may keep
// the reference.
const QList<CompanyHeaderField>& allCompanyHeaderFields() {
    static const QList<CompanyHeaderField> all = [] {
        QList<CompanyHeaderField> out;
        for (const FieldEntry& e : fieldTable()) out.append(e.value);
        return out;
    }();
    return all;
}

// Gives an empty string for a value that has no row in the table.
QString enumName(CompanyHeaderField value) {
    for (const FieldEntry& e : fieldTable())
        if (e.value == value) return QString::fromLatin1(e.name);
    return {};
}

// The match is exact and case-sensitive: "cnpj" is found, while "CNPJ" and the diagnosticName form
// "CompanyHeaderField.cnpj" give nullopt.
std::optional<CompanyHeaderField> companyHeaderFieldFromName(const QString& name) {
    for (const FieldEntry& e : fieldTable())
        if (name == QLatin1String(e.name)) return e.value;
    return std::nullopt;
}

QString diagnosticName(CompanyHeaderField value) {
    return QStringLiteral("CompanyHeaderField.") + enumName(value);
}

// The labels hold accented letters, so they are decoded as UTF-8; the Latin-1 decoding that
// suffices for the names would garble "Inscrição".
QString displayLabel(CompanyHeaderField value) {
    for (const FieldEntry& e : fieldTable())
        if (e.value == value) return QString::fromUtf8(e.label);
    return {};
}

// buildHeaderLines only asks whether a field is in the selection, so the order of this list does
// not change the printed order.
CompanyHeaderFields defaultCompanyHeaderFields() {
    return {CompanyHeaderField::corporateName, CompanyHeaderField::tradeName, CompanyHeaderField::cnpj,
            CompanyHeaderField::streetNumber, CompanyHeaderField::cityState};
}

// Anything but a JSON object gives a profile with every field empty, which hasData reports as
// having no data.
CompanyProfile CompanyProfile::fromJson(const JsonObject& object) {
    CompanyProfile p;
    const Json& o = object.json();
    if (!o.is_object()) return p;
    for (const ProfileField& f : profileFields()) p.*f.member = textOrEmpty(o, f.key);
    // The underscore key is read only when the camel-case key is absent altogether. A camel-case
    // key that is present but null or "" wins and leaves the message empty, so a message cleared
    // on purpose does not come back from the other key.
    if (o.find("cupomMensagemRodape") == o.end())
        p.cupomMensagemRodape = textOrEmpty(o, "cupom_mensagem_rodape");
    return p;
}

// Writes every key, even for empty fields, so a snapshot made here never triggers the footer key
// fallback in fromJson.
JsonObject CompanyProfile::toJson() const {
    Json o = Json::object();
    for (const ProfileField& f : profileFields()) o[f.key] = toStd(this->*f.member);
    return JsonObject(std::move(o));
}

// An optional that holds an empty string is still a change: phone = "" clears the phone, while an
// absent phone keeps it.
CompanyProfile CompanyProfile::copyWith(const CompanyProfileChanges& changes) const {
    CompanyProfile p = *this;
    for (const ProfileField& f : profileFields())
        if (const auto& given = changes.*f.change) p.*f.member = *given;
    return p;
}

// A trade name of spaces alone counts as blank: trade "  " with legal name "Loja Ltda " gives
// "Loja Ltda".
QString CompanyProfile::displayCompanyName() const {
    const QString trade = tradeName.trimmed();
    return trade.isEmpty() ? corporateName.trimmed() : trade;
}

// A profile with only a postal code, district, city, state, complement, tax data, login or footer
// message counts as having no data. The placeholder does have data by this test, since its names
// are filled, so a true result does not prove that the company entered anything.
bool CompanyProfile::hasData() const {
    for (const QString* v :
         {&corporateName, &tradeName, &cnpj, &street, &number, &phone, &mobile, &whatsapp, &email})
        if (!v->trimmed().isEmpty()) return true;
    return false;
}

// The names and the street match, once lowercased, what isSeededPlaceholderProfile looks for, and
// "000" is the number profileFromApiMap gives such a profile. Change these texts together.
CompanyProfile CompanyProfile::placeholder() {
    CompanyProfile p;
    p.corporateName = QStringLiteral("Varkendal_");
    p.tradeName = QStringLiteral("Varkendal_");
    p.cnpj = QStringLiteral("00.000.000/0001-00");
    p.street = QStringLiteral("nome da rua");
    p.number = QStringLiteral("000");
    p.city = QStringLiteral("Cidade Exemplo");
    p.state = QStringLiteral("PR");
    p.usuarioLogin = QStringLiteral("varkendal");
    return p;
}

// Reads the server's key names, which differ from the snapshot keys of fromJson, so the two
// readers are not interchangeable. The order of steps counts: phone is read before mobile and
// mobile before whatsapp, because each can supply the next, and the street number comes last
// because it depends on the names and street already set.
CompanyProfile CompanyPreferences::profileFromApiMap(const JsonObject& object) {
    const Json& o = object.json();
    auto text = [&](std::initializer_list<const char*> keys) { return json::stringOf(o, keys); };
    CompanyProfile p;
    p.corporateName = text({"razao_social"});
    p.tradeName = text({"nome_fantasia"});
    p.cnpj = text({"cnpj"});
    p.cep = text({"cep"});
    p.street = text({"rua"});
    p.complement = text({"complemento"});
    p.district = text({"bairro"});
    p.city = text({"cidade"});
    p.state = text({"uf"});
    p.phone = text({"telefone", "phone"});
    p.email = text({"email"});
    // The mobile falls back to the phone only when the server sends no mobile at all.
    p.mobile = json::firstPresent(o, {"celular", "mobile"}) ? text({"celular", "mobile"}) : p.phone;
    p.whatsapp = text({"whatsapp", "whats_app"});
    // Unlike the mobile, an empty whatsapp falls back even when the server sent the key. With only
    // "telefone" sent, the phone's value ends up in all three fields.
    if (p.whatsapp.isEmpty()) p.whatsapp = p.mobile;
    p.inscricaoEstadual = text({"inscricao_estadual"});
    p.inscricaoMunicipal = text({"inscricao_municipal"});
    p.regimeTributario = text({"regime_tributario"});
    p.cnaePrincipal = text({"cnae_principal"});
    p.usuarioLogin = text({"usuario_login", "usuarioLogin"});
    p.cupomMensagemRodape = text({"cupom_mensagem_rodape"});
    // An empty number or "0" becomes "000" only in a sample profile; in any other profile it stays
    // as received, so "0" remains "0".
    const QString number = text({"numero", "numero_endereco", "address_number"});
    if (!number.isEmpty() && number != QLatin1String("0"))
        p.number = number;
    else
        p.number = isSeededPlaceholderProfile(p) ? QStringLiteral("000") : number;
    return p;
}

// The choice is made field by field, so the result can mix both profiles, for instance the street
// of one with the number of the other. A blank in the primary cannot clear a value held by the
// secondary.
CompanyProfile CompanyPreferences::mergeProfile(const CompanyProfile& primary,
                                                const CompanyProfile& secondary) {
    CompanyProfile out;
    for (const ProfileField& f : profileFields()) {
        const QString& mine = primary.*f.member;
        // Trimming serves only the blank test; the chosen value is copied with its spaces.
        out.*f.member = mine.trimmed().isEmpty() ? secondary.*f.member : mine;
    }
    return out;
}

// Only ASCII 0 to 9 pass; QChar::isDigit would also let through digits of other scripts.
QString CompanyPreferences::digitsOnly(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
    return out;
}

// "80010000" and "80010-000" both give "80010-000". With any other count the bare digits are
// returned without a hyphen, and text without digits gives an empty string.
QString CompanyPreferences::formatCep(const QString& text) {
    const QString d = digitsOnly(text);
    if (d.size() == 8) return d.left(5) + QLatin1Char('-') + d.mid(5);
    return d;
}

// Works on the digits alone, so punctuation already in the text is replaced: "41 3333.4444" gives
// "(41) 3333-4444". Text without digits gives an empty string, which makes buildHeaderLines leave
// the line out.
QString CompanyPreferences::formatPhone(const QString& text) {
    const QString d = digitsOnly(text);
    const qsizetype n = d.size();
    if (n == 0) return {};
    const QString area = d.left(2);
    if (n <= 2) return QLatin1Char('(') + area + QLatin1Char(')');
    if (n <= 6) return QLatin1Char('(') + area + QStringLiteral(") ") + d.mid(2);
    if (n == 10)
        return QLatin1Char('(') + area + QStringLiteral(") ") + d.mid(2, 4) + QLatin1Char('-') + d.mid(6, 4);
    // Eleven digits split as 2, 5 and 4: "41999998888" gives "(41) 99999-8888".
    return QLatin1Char('(') + area + QStringLiteral(") ") + d.mid(2, 5) + QLatin1Char('-') + d.mid(7, 4);
}

// An absent argument means the cached value, while a given but empty field list is used as it is
// and leads to the name fallback at the end.
QStringList CompanyPreferences::buildHeaderLines(const std::optional<CompanyProfile>& givenProfile,
                                                 const std::optional<CompanyHeaderFields>& givenFields) {
    const CompanyProfile p = givenProfile.value_or(cachedProfile());
    const CompanyHeaderFields fields = givenFields.value_or(cachedHeaderFields());
    QStringList lines;
    // Skipping empty values here keeps a label such as "IE: " from being printed with nothing
    // after it.
    auto labelled = [&lines](const char* label, const QString& value) {
        if (!value.isEmpty()) lines.append(QString::fromUtf8(label) + value);
    };
    // Walking the full list rather than the selection fixes the print order and prints a repeated
    // field once: a selection of cnpj, tradeName still prints the trade name first.
    for (const CompanyHeaderField field : allCompanyHeaderFields()) {
        if (!fields.contains(field)) continue;
        switch (field) {
            case CompanyHeaderField::corporateName:
                labelled("", p.corporateName.trimmed());
                break;
            case CompanyHeaderField::tradeName:
                labelled("", p.tradeName.trimmed());
                break;
            case CompanyHeaderField::cnpj:
                labelled("CNPJ: ", formatCnpjMask(p.cnpj));
                break;
            case CompanyHeaderField::inscricaoEstadual:
                labelled("IE: ", p.inscricaoEstadual.trimmed());
                break;
            case CompanyHeaderField::inscricaoMunicipal:
                labelled("IM: ", p.inscricaoMunicipal.trimmed());
                break;
            case CompanyHeaderField::regimeTributario:
                labelled("Regime: ", p.regimeTributario.trimmed());
                break;
            case CompanyHeaderField::cnaePrincipal:
                labelled("CNAE: ", p.cnaePrincipal.trimmed());
                break;
            // Joins three profile fields into one line: "Rua A", "10" and "Sala 2" give "Rua A, 10
            // - Sala 2", and an empty number or complement drops out with its separator.
            case CompanyHeaderField::streetNumber: {
                const QString street = p.street.trimmed();
                const QString number = p.number.trimmed();
                const QString complement = p.complement.trimmed();
                if (street.isEmpty() && number.isEmpty() && complement.isEmpty()) break;
                QString line = street;
                if (!number.isEmpty()) line += QStringLiteral(", ") + number;
                if (!complement.isEmpty()) line += QStringLiteral(" - ") + complement;
                labelled("", line.trimmed());
                break;
            }
            case CompanyHeaderField::district:
                labelled("Bairro: ", p.district.trimmed());
                break;
            case CompanyHeaderField::cityState: {
                const QString city = p.city.trimmed();
                const QString state = p.state.trimmed();
                if (city.isEmpty() && state.isEmpty()) break;
                QString line = city;
                if (!state.isEmpty()) line += QStringLiteral(" - ") + state;
                labelled("", line.trimmed());
                break;
            }
            case CompanyHeaderField::postalCode:
                labelled("CEP: ", formatCep(p.cep));
                break;
            case CompanyHeaderField::phone:
                labelled("Tel: ", formatPhone(p.phone));
                break;
            case CompanyHeaderField::email:
                labelled("E-mail: ", p.email.trimmed());
                break;
            case CompanyHeaderField::mobile:
                labelled("Cel: ", formatPhone(p.mobile));
                break;
            case CompanyHeaderField::whatsapp:
                labelled("WhatsApp: ", formatPhone(p.whatsapp));
                break;
        }
    }
    // Reached when nothing is selected or every selected field is blank. The company name is then
    // printed even if neither name field was selected; the list stays empty only when both names
    // are blank.
    if (lines.isEmpty()) {
        const QString name = p.displayCompanyName();
        if (!name.isEmpty()) lines.append(name);
    }
    return lines;
}

// Accepts a data URI or bare base64. In "data:image/png;base64,AAAA" the marker is found at 15,
// and skipping its 7 characters leaves "AAAA". The result is not checked to be decodable.
QString CompanyPreferences::sanitizeLogoBase64(const QString& text) {
    const QString trimmed = text.trimmed();
    const qsizetype marker = trimmed.indexOf(QLatin1String("base64,"));
    if (marker >= 0) return trimmed.mid(marker + 7).trimmed();
    // Bare base64 may be wrapped over several lines, so inner whitespace goes too: "QUJD" and
    // "REVG" on two lines become "QUJDREVG". Being static, the pattern is built once.
    static const QRegularExpression whitespace(QStringLiteral("\\s+"));
    QString out = trimmed;
    out.remove(whitespace);
    return out;
}

}  // namespace vk
