/*
 * Turns JSON payee records into PixInfo values and holds the masks, key checks and search matching
 * that go with them. The readers answer none when a record has no usable payment data, which lets
 * pixInfoFromCreatedUserPayload try one source after another and end with the flat
 * pixInfoFromSavedMap. Masks only place punctuation by position, so their input has to be stripped
 * first, as MaskFormatter does for typed text. The saved search compares folded forms of query and
 * row, and mergeSavedRows joins two result lists by savedRowIdentity. Nothing here keeps state
 * between calls except constant tables.
 */
#include "presentation/features/sales/utils/purchase_pix_info.h"

#include "core/formatting/ascii_digits.h"
#include "utils/cnpj_utils.h"
#include "utils/payment_beneficiary_rules.h"

#include <QHash>
#include <QMetaType>
#include <QVariant>

namespace vk {

namespace purchase_pix_info_detail {

std::optional<QString> nonEmpty(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    return text;
}

// Text that is not a whole number, empty text included, gives none instead of 0, so callers can
// try another source for the id.
std::optional<qint64> idOf(const JsonObject& map, const char* key) {
    bool ok = false;
    const qint64 value = map.text(key).toLongLong(&ok);
    if (!ok) return std::nullopt;
    return value;
}

// Only a nested object counts; a null, a text or a list under the key is treated as absent.
bool isMap(const JsonObject& map, const char* key) {
    return map.variant(key).typeId() == QMetaType::QVariantMap;
}

QString displayName(const JsonObject& usuario) {
    return PaymentBeneficiaryRules::formatNameDisplay(usuario.text("nome_completo"));
}

// The list item marked as principal, else the first map of the list.
std::optional<JsonObject> principalOrFirst(const QList<JsonObject>& items) {
    if (items.isEmpty()) return std::nullopt;
    for (const JsonObject& item : items)
        if (item.boolean("principal")) return item;
    return items.front();
}

// Fills only contact, document and photo; id, name, type and key stay with the caller.
void fillPayeeFields(PixInfo& info, const JsonObject& usuario) {
    info.phone = nonEmpty(usuario.text("telefone"));
    info.cpfCnpj = nonEmpty(usuario.text("cpf_cnpj"));
    info.hasPhoto = temFotoUsuarioPagamento(usuario);
    info.photoUrl = fotoUrlUsuarioPagamento(usuario);
}

// Up to four characters as they are, else the first four, "-" and the rest.
QString groupOfFour(const QString& rest) {
    if (rest.size() <= 4) return rest;
    return rest.left(4) + QLatin1Char('-') + rest.mid(4);
}

// The order is the priority: pixDisplayNameFromSavedMap takes the first non-empty one, so
// "nome_completo" wins over "beneficiario".
const char* const kSavedNameKeys[] = {"nome_completo", "nome_fornecedor", "nome_pix",
                                      "pix_nome",      "beneficiario",    "nome"};

// The presence of "telefone" decides, not its content: "contato_pix" is read only when the row has
// no such key.
QString savedPhone(const JsonObject& row) {
    return row.contains("telefone") ? row.text("telefone") : row.text("contato_pix");
}

}  // namespace purchase_pix_info_detail

// --- Readers -----------------------------------------------------------------------------

std::optional<PixInfo> pixInfoFromCreatedUserPayload(const JsonObject& usuario) {
    namespace d = purchase_pix_info_detail;
    if (usuario.isEmpty()) return std::nullopt;
    // PIX comes before account, and principal records before the lists. A source whose reader
    // gives none does not end the search: a pix_principal without chave_pix still lets
    // conta_principal be tried.
    if (d::isMap(usuario, "pix_principal"))
        if (auto info = pixInfoFromUsuarioPrincipalPix(usuario, usuario.object("pix_principal"))) return info;
    if (d::isMap(usuario, "conta_principal"))
        if (auto info = pixInfoFromUsuarioPrincipalConta(usuario, usuario.object("conta_principal")))
            return info;
    if (const auto pix = d::principalOrFirst(usuario.list("pix")))
        if (auto info = pixInfoFromUsuarioPrincipalPix(usuario, *pix)) return info;
    if (const auto conta = d::principalOrFirst(usuario.list("contas")))
        if (auto info = pixInfoFromUsuarioPrincipalConta(usuario, *conta)) return info;
    return pixInfoFromSavedMap(usuario);
}

std::optional<PixInfo> pixInfoFromUsuarioPrincipalPix(const JsonObject& usuario, const JsonObject& pix) {
    namespace d = purchase_pix_info_detail;
    PixInfo info;
    info.key = pix.text("chave_pix");
    if (info.key.isEmpty()) return std::nullopt;
    info.name = d::displayName(usuario);
    info.type = mapPixTypeFromApi(pix.text("tipo_chave_pix"));
    info.id = d::idOf(usuario, "id");
    // The payee's own id comes first and the key's usuario_id only stands in for it; pixId below
    // is the id of the key record, not of the person.
    if (!info.id) info.id = d::idOf(pix, "usuario_id");
    info.pixId = d::idOf(pix, "id");
    // Only a phone key of exactly 11 characters is masked, "41999998888" to "(41) 9 9999-8888";
    // other lengths stay as stored.
    if (info.type == pix_labels::celular && info.key.size() == 11) info.key = applyPhoneMask(info.key);
    d::fillPayeeFields(info, usuario);
    return info;
}

std::optional<PixInfo> pixInfoFromUsuarioPrincipalConta(const JsonObject& usuario, const JsonObject& conta) {
    namespace d = purchase_pix_info_detail;
    const QString agencia = conta.text("agencia");
    const QString numero = conta.text("conta");
    // One of the two is enough to read the account; the missing one becomes none.
    if (agencia.isEmpty() && numero.isEmpty()) return std::nullopt;
    PixInfo info;
    info.name = d::displayName(usuario);
    info.id = d::idOf(usuario, "id");
    if (!info.id) info.id = d::idOf(conta, "usuario_id");
    d::fillPayeeFields(info, usuario);
    // Stored punctuation is removed before masking, because the mask inserts its dash by position:
    // "1234-5" masked directly would become "1234--5".
    info.agency = d::nonEmpty(applyAgencyMask(asciiDigits(agencia)));
    info.account = d::nonEmpty(applyAccountMask(asciiDigits(numero)));
    info.bankName = d::nonEmpty(conta.text("banco_nome"));
    info.bankCode = d::nonEmpty(conta.text("banco_codigo"));
    info.accountType = d::nonEmpty(conta.text("tipo_conta"));
    info.type = pix_labels::conta;
    // An account has no PIX key, so the key repeats the type's label and is not empty.
    info.key = pix_labels::conta;
    return info;
}

std::optional<PixInfo> pixInfoFromSavedMap(const std::optional<JsonObject>& saved) {
    namespace d = purchase_pix_info_detail;
    if (!saved || saved->isEmpty()) return std::nullopt;
    const JsonObject& map = *saved;
    const QString key = map.text("chave_pix");
    const QString bankCode = map.text("banco_codigo");
    const QString agencyDigits = asciiDigits(map.text("agencia"));
    const QString accountDigits = asciiDigits(map.text("conta"));
    const QString kind = map.text("tipo_pagamento").toLower();
    // A stated tipo_pagamento decides alone, so "banco" is accepted even without agency or
    // account. Without one, bank code, agency and account must all be present; a record with only
    // two of them is read as a PIX key, or as none when it has no key.
    const bool bank = kind.isEmpty()
                          ? (!bankCode.isEmpty() && !agencyDigits.isEmpty() && !accountDigits.isEmpty())
                          : kind == QLatin1String("banco");
    if (!bank && key.isEmpty()) return std::nullopt;

    PixInfo info;
    if (bank) {
        info.type = pix_labels::conta;
    } else {
        info.type = mapPixTypeFromApi(map.text("tipo_chave_pix"));
        // An "@" in the key overrides the stored type.
        if (key.contains(QLatin1Char('@'))) info.type = pix_labels::email;
    }
    // Needs the type settled above, because its label stands in as the name of a record that has
    // none.
    info.name = pixDisplayNameFromSavedMap(map, info.type);
    info.id = d::idOf(map, "id");
    info.phone = d::nonEmpty(map.text("telefone"));
    info.cpfCnpj = d::nonEmpty(map.text("cpf_cnpj"));
    info.bankName = d::nonEmpty(map.text("banco_nome"));
    info.accountType = d::nonEmpty(map.text("tipo_conta"));
    info.bankCode = d::nonEmpty(bankCode);
    info.agency = d::nonEmpty(applyAgencyMask(agencyDigits));
    info.account = d::nonEmpty(applyAccountMask(accountDigits));
    if (bank) {
        info.key = pix_labels::conta;
    } else {
        info.key = (info.type == pix_labels::celular && key.size() == 11) ? applyPhoneMask(key) : key;
    }
    return info;
}

// An empty record gives the fallback too, so the result is empty only when the fallback is.
QString pixDisplayNameFromSavedMap(const JsonObject& saved, const QString& fallback) {
    if (saved.isEmpty()) return fallback;
    for (const char* key : purchase_pix_info_detail::kSavedNameKeys) {
        const QString value = saved.text(key);
        if (!value.isEmpty()) return value;
    }
    return fallback;
}

std::optional<PixInfo> usuarioPagamentoSearchSummary(const JsonObject& row) {
    namespace d = purchase_pix_info_detail;
    const QString name = d::displayName(row);
    // A row without a name cannot be listed, whatever payment data it has.
    if (name.isEmpty()) return std::nullopt;
    const bool hasPix = d::isMap(row, "pix_principal");
    const bool hasConta = d::isMap(row, "conta_principal");
    // With both kinds present neither is picked: the summary carries the combined type and leaves
    // key, agency and account unset.
    if (hasPix && hasConta) {
        PixInfo info;
        info.id = d::idOf(row, "id");
        info.name = name;
        d::fillPayeeFields(info, row);
        info.type = pix_labels::pixEConta;
        return info;
    }
    if (hasPix) return pixInfoFromUsuarioPrincipalPix(row, row.object("pix_principal"));
    if (hasConta) return pixInfoFromUsuarioPrincipalConta(row, row.object("conta_principal"));

    PixInfo info;
    info.id = d::idOf(row, "id");
    info.name = name;
    d::fillPayeeFields(info, row);
    // The field may hold several keys separated by commas, and only the first is shown. Splitting
    // an empty text still yields one empty part, so front() is valid.
    const QString key = row.text("chaves_pix").split(QLatin1Char(',')).front().trimmed();
    if (key.isEmpty()) {
        info.type = pix_labels::semChave;
        return info;
    }
    info.type = pix_labels::celular;
    const QString digits = asciiDigits(key);
    info.key = digits.size() == 11 ? applyPhoneMask(digits) : key;
    return info;
}

// A true bool, the texts "true" (in any case) and "1", or a filled foto_url each suffice; a row
// with tem_foto false and a foto_url therefore counts as having a photo.
bool temFotoUsuarioPagamento(const JsonObject& usuario) {
    const QVariant flag = usuario.variant("tem_foto");
    if (flag.typeId() == QMetaType::Bool && flag.toBool()) return true;
    const QString text = usuario.text("tem_foto").toLower();
    if (text == QLatin1String("true") || text == QLatin1String("1")) return true;
    return !usuario.text("foto_url").isEmpty();
}

std::optional<QString> fotoUrlUsuarioPagamento(const JsonObject& usuario) {
    return purchase_pix_info_detail::nonEmpty(usuario.text("foto_url"));
}

// --- Key types ---------------------------------------------------------------------------

QString purchaseMapPixTypeToApi(const QString& label) {
    if (label == pix_labels::celular) return QStringLiteral("telefone");
    if (label == pix_labels::cpf) return QStringLiteral("cpf");
    if (label == pix_labels::cnpj) return QStringLiteral("cnpj");
    if (label == pix_labels::email) return QStringLiteral("email");
    if (label == pix_labels::aleatoria) return QStringLiteral("aleatoria");
    if (label == pix_labels::conta) return QStringLiteral("conta");
    // Values already in the server's spelling pass through, so converting twice changes nothing:
    // "cnpj" stays "cnpj". An unknown label becomes "telefone".
    static const QStringList kServerValues = {QStringLiteral("telefone"),  QStringLiteral("email"),
                                              QStringLiteral("aleatoria"), QStringLiteral("cpf"),
                                              QStringLiteral("cnpj"),      QStringLiteral("conta")};
    const QString lower = label.trimmed().toLower();
    return kServerValues.contains(lower) ? lower : QStringLiteral("telefone");
}

// --- Masks -------------------------------------------------------------------------------

QString applyPhoneMask(const QString& text) {
    namespace d = purchase_pix_info_detail;
    // Works on partly typed numbers: "4" gives "(4", "419999" gives "(41) 9999" and "4199998888"
    // gives "(41) 9999-8888".
    if (text.isEmpty()) return QString();
    QString out = QLatin1Char('(') + text.left(2);
    if (text.size() <= 2) return out;
    out += QStringLiteral(") ");
    const QString rest = text.mid(2);
    // Up to eight digits after the area code are split four and four; a ninth moves the first
    // digit into a group of its own.
    if (rest.size() <= 8) return out + d::groupOfFour(rest);
    return out + rest.left(1) + QLatin1Char(' ') + d::groupOfFour(rest.mid(1));
}

QString applyAgencyMask(const QString& digits) {
    if (digits.size() <= 4) return digits;
    return digits.left(4) + QLatin1Char('-') + digits.mid(4);
}

// The last digit is set apart, "123456" to "12345-6"; a single digit stays alone, without a dash
// before it.
QString applyAccountMask(const QString& digits) {
    if (digits.size() <= 1) return digits;
    return digits.left(digits.size() - 1) + QLatin1Char('-') + digits.right(1);
}

// Each separator appears only once a digit follows it, so the mask can run on every keystroke:
// "123" stays, "1234" gives "123.4", and nine digits still have no dash.
QString applyCpfMask(const QString& digits) {
    const qsizetype n = digits.size();
    if (n <= 3) return digits;
    if (n <= 6) return digits.left(3) + QLatin1Char('.') + digits.mid(3);
    if (n <= 9)
        return digits.left(3) + QLatin1Char('.') + digits.mid(3, 3) + QLatin1Char('.') + digits.mid(6);
    return digits.left(3) + QLatin1Char('.') + digits.mid(3, 3) + QLatin1Char('.') + digits.mid(6, 3) +
           QLatin1Char('-') + digits.mid(9);
}

QString applyCnpjMask(const QString& text) {
    return formatCnpjMask(text);
}

// --- Predicates and labels ---------------------------------------------------------------

bool isBankAccountPixType(const QString& label) {
    return label == pix_labels::conta;
}

// validatePixKey, pixKeyConfig and pixSummaryLabel all branch on this, so a type added here also
// skips key validation and is shown without a name.
bool isPixKeyTypeWithoutQr(const QString& label) {
    return label == pix_labels::aleatoria || label == pix_labels::conta;
}

// Ignores case and outer spaces, unlike the exact comparison used for the other types.
bool isCombinedPaymentKeyType(const QString& label) {
    return label.trimmed().toLower() == pix_labels::pixEConta.toLower();
}

bool pixInfoTemFoto(const PixInfo& info) {
    return info.hasPhoto || !info.photoUrl.value_or(QString()).trimmed().isEmpty();
}

// The order of the checks matters. A combined entry never lacks an instrument although its summary
// has no key, and a random key has to pass before the last line, which would reject its empty key.
// A bank account needs both agency and account.
bool pixInfoLacksPaymentInstrument(const PixInfo& info) {
    if (isCombinedPaymentKeyType(info.type)) return false;
    if (isBankAccountPixType(info.type))
        return info.agency.value_or(QString()).trimmed().isEmpty() ||
               info.account.value_or(QString()).trimmed().isEmpty();
    const QString type = info.type.trimmed().toLower();
    if (type.isEmpty() || type.contains(QLatin1String("sem chave"))) return true;
    if (info.type == pix_labels::aleatoria) return false;
    return info.key.trimmed().isEmpty();
}

QString pixSummaryLabel(const PixInfo& info) {
    if (isPixKeyTypeWithoutQr(info.type)) return info.type;
    return info.name + QStringLiteral(" · ") + info.type + QStringLiteral(": ") + info.key;
}

// --- Key entry ---------------------------------------------------------------------------

QString MaskFormatter::formatEditUpdate(const QString& newText) const {
    QString kept = alphanumeric ? normalizeCnpj(newText) : asciiDigits(newText);
    if (kept.isEmpty()) return QString();
    // The limit counts characters without the mask's punctuation; zero or less means no limit.
    if (maxLength > 0 && kept.size() > maxLength) kept.truncate(maxLength);
    return mask ? mask(kept) : kept;
}

MaskFormatter phoneMaskFormatter() {
    return {applyPhoneMask, 11, false};
}
MaskFormatter cpfMaskFormatter() {
    return {applyCpfMask, 11, false};
}
// The one formatter here that keeps letters; with the digits-only setting an alphanumeric CNPJ
// could not be typed.
MaskFormatter cnpjMaskFormatter() {
    return {applyCnpjMask, 14, true};
}
MaskFormatter agencyMaskFormatter() {
    return {applyAgencyMask, 5, false};
}
MaskFormatter accountMaskFormatter() {
    return {applyAccountMask, 13, false};
}

PixKeyConfig pixKeyConfig(const QString& type) {
    if (type == pix_labels::celular)
        return {phoneMaskFormatter(), QStringLiteral("(41) 9 9999-9999"), PixKeyboard::phone};
    if (type == pix_labels::cpf)
        return {cpfMaskFormatter(), QStringLiteral("123.456.789-00"), PixKeyboard::numeric};
    if (type == pix_labels::cnpj)
        return {cnpjMaskFormatter(), QStringLiteral("12.ABC.345/01DE-35"), PixKeyboard::text};
    if (isPixKeyTypeWithoutQr(type))
        return {std::nullopt, QStringLiteral("Sem chave digitada (nao gera QR)"), PixKeyboard::text};
    // Every label not handled above ends here, so an unknown type is entered like an e-mail.
    // Without a formatter no mask is offered.
    return {std::nullopt, QStringLiteral("nome@exemplo.com.br"), PixKeyboard::email};
}

QString normalizePixKeyForType(const QString& key, const QString& type) {
    const QString trimmed = key.trimmed();
    // A CNPJ may hold letters (the alphanumeric CNPJ): keeping only its digits would store a
    // key that belongs to nobody. Its letters stay, upper-cased; an all-digit CNPJ reads as
    // before.
    if (type == pix_labels::cnpj) return normalizeCnpj(trimmed);
    // Makes masked and plain entries equal: "123.456.789-00" and "12345678900" give the same key.
    if (type == pix_labels::celular || type == pix_labels::cpf) return asciiDigits(trimmed);
    if (type == pix_labels::email) return trimmed.toLower();
    return trimmed;
}

std::optional<QString> validatePixKey(const QString& key, const QString& type) {
    const QString k = key.trimmed();
    // Has to come before the empty check, since these types are valid without a key.
    if (isPixKeyTypeWithoutQr(type)) return std::nullopt;
    if (k.isEmpty()) return QStringLiteral("Informe a chave PIX");
    // Punctuation does not count, so a masked "(41) 9999-8888" has ten digits and passes as a
    // phone.
    const qsizetype digits = asciiDigits(k).size();
    if (type == pix_labels::celular && (digits < 10 || digits > 11))
        return QStringLiteral("Celular deve ter DDD + número (10 ou 11 dígitos)");
    if (type == pix_labels::cpf && digits != 11) return QStringLiteral("CPF deve ter 11 dígitos");
    // Accepted when either the key as typed or its digits alone form a valid CNPJ.
    if (type == pix_labels::cnpj && !isValidCnpj(k) && !isValidCnpj(asciiDigits(k)))
        return QStringLiteral("CNPJ deve ter 14 caracteres válidos");
    if (type == pix_labels::email && (!k.contains(QLatin1Char('@')) || !k.contains(QLatin1Char('.'))))
        return QStringLiteral("E-mail inválido");
    return std::nullopt;
}

// --- Saved payment data search -----------------------------------------------------------

QString normalizeSearchText(const QString& text) {
    // Built once, on the first call. It lists only lower-case letters, so the text must be
    // lower-cased before the lookup.
    static const QHash<QChar, QChar> kFold = [] {
        QHash<QChar, QChar> fold;
        auto add = [&fold](const QString& from, QChar to) {
            for (const QChar c : from) fold.insert(c, to);
        };
        add(QStringLiteral("áàâãäå"), QLatin1Char('a'));
        add(QStringLiteral("éèêë"), QLatin1Char('e'));
        add(QStringLiteral("íìîï"), QLatin1Char('i'));
        add(QStringLiteral("óòôõö"), QLatin1Char('o'));
        add(QStringLiteral("úùûü"), QLatin1Char('u'));
        add(QStringLiteral("ç"), QLatin1Char('c'));
        add(QStringLiteral("ñ"), QLatin1Char('n'));
        return fold;
    }();
    QString out = text.toLower();
    for (QChar& c : out) c = kFold.value(c, c);
    // Trims and joins runs of spaces, so "São  João" and "sao joao" compare equal.
    return out.simplified();
}

// Drops spaces, punctuation and letters outside a to z after folding: "João da Silva" gives
// "joaodasilva".
QString normalizeSearchCompact(const QString& text) {
    const QString folded = normalizeSearchText(text);
    QString out;
    out.reserve(folded.size());
    for (const QChar c : folded)
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out.append(c);
    return out;
}

QString normalizeSearchDigits(const QString& text) {
    return asciiDigits(text);
}

bool pixSavedRowMatchesQuery(const JsonObject& row, const QString& query) {
    const QString qText = normalizeSearchText(query);
    const QString qCompact = normalizeSearchCompact(query);
    const QString qDigits = normalizeSearchDigits(query);
    // A blank query filters nothing. One made only of punctuation, such as "-", is not blank and
    // must appear in a field's text.
    if (qText.isEmpty() && qCompact.isEmpty() && qDigits.isEmpty()) return true;

    struct Field {
        QString value;
        bool digits;
    };
    const Field fields[] = {
        {pixDisplayNameFromSavedMap(row), false},
        {row.text("chave_pix"), true},
        {row.text("cpf_cnpj"), true},
        {purchase_pix_info_detail::savedPhone(row), true},
        {row.text("banco_nome"), false},
        {row.text("agencia"), true},
        {row.text("conta"), true},
    };
    // Three comparisons per field, from literal to loose. The digits one finds "CPF 123.456" in
    // the document "12345678900", where the compact form "cpf123456" fails; name and bank name are
    // left out of it.
    for (const Field& f : fields) {
        const QString text = normalizeSearchText(f.value);
        if (!qText.isEmpty() && text.contains(qText)) return true;
        // The check for an empty form is needed because each text contains the empty string, which
        // would make every row match.
        if (!qCompact.isEmpty() && normalizeSearchCompact(text).contains(qCompact)) return true;
        if (f.digits && !qDigits.isEmpty() && normalizeSearchDigits(f.value).contains(qDigits)) return true;
    }
    return false;
}

// Without an id the row is identified by its normalized fields, so masked and plain spellings of a
// document agree. The prefixes keep ids apart from these fingerprints, and "|" cannot occur in a
// normalized part, so neighbouring fields do not run together. A row with an id never equals one
// without.
QString savedRowIdentity(const JsonObject& row) {
    const QString id = row.text("id");
    if (!id.isEmpty()) return QStringLiteral("id:") + id;
    return QStringLiteral("f:") + normalizeSearchCompact(pixDisplayNameFromSavedMap(row)) + QLatin1Char('|') +
           normalizeSearchDigits(row.text("cpf_cnpj")) + QLatin1Char('|') +
           normalizeSearchCompact(row.text("chave_pix")) + QLatin1Char('|') +
           normalizeSearchCompact(row.text("banco_nome")) + QLatin1Char('|') +
           normalizeSearchDigits(row.text("agencia")) + QLatin1Char('|') +
           normalizeSearchDigits(row.text("conta"));
}

QList<JsonObject> mergeSavedRows(const QList<JsonObject>& first, const QList<JsonObject>& second) {
    QList<JsonObject> out;
    // Maps an identity to its index in the result; the indexes stay valid because rows are only
    // appended or replaced in place.
    QHash<QString, qsizetype> at;
    for (const JsonObject& row : first) {
        const QString identity = savedRowIdentity(row);
        if (const auto it = at.constFind(identity); it != at.constEnd()) {
            // Within the first list a later duplicate replaces the row but keeps the earlier
            // position.
            out[*it] = row;
            continue;
        }
        at.insert(identity, out.size());
        out.append(row);
    }
    for (const JsonObject& row : second) {
        const QString identity = savedRowIdentity(row);
        // The second list only adds: with first [A1, B1, A2] and second [B2, C], the result is
        // [A2, B1, C].
        if (at.contains(identity)) continue;
        at.insert(identity, out.size());
        out.append(row);
    }
    return out;
}

// Asks for a key plus the three bank fields; an agency or account without a single digit counts as
// missing.
bool savedRowHasPixAndBank(const JsonObject& row) {
    return !row.text("chave_pix").isEmpty() && !row.text("banco_codigo").isEmpty() &&
           !normalizeSearchDigits(row.text("agencia")).isEmpty() &&
           !normalizeSearchDigits(row.text("conta")).isEmpty();
}

std::optional<PixInfo> savedRowCombinedPaymentSummary(const JsonObject& row) {
    namespace d = purchase_pix_info_detail;
    if (!savedRowHasPixAndBank(row)) return std::nullopt;
    PixInfo info;
    info.id = d::idOf(row, "id");
    info.name = pixDisplayNameFromSavedMap(row);
    // Key, agency and account are left unset, so this summary cannot serve as payment data by
    // itself; the row still holds both.
    info.type = pix_labels::pixEConta;
    info.phone = d::nonEmpty(row.text("telefone"));
    info.cpfCnpj = d::nonEmpty(row.text("cpf_cnpj"));
    return info;
}

QString savedSearchMode(const QString& mode) {
    const QString m = mode.trimmed().toLower();
    if (m == QLatin1String("banco") || m == QLatin1String("pix")) return m;
    // An unknown mode becomes empty, which savedRowMatchesMode takes as no filter.
    return QString();
}

// Compares the mode exactly, so it expects the result of savedSearchMode; " Banco " passed
// directly would let every row through.
bool savedRowMatchesMode(const PixInfo& info, const QString& mode) {
    if (mode == QLatin1String("banco")) return info.type == pix_labels::conta;
    // "pix" means everything except a plain bank account, so combined entries and those without a
    // key are included.
    if (mode == QLatin1String("pix")) return info.type != pix_labels::conta;
    return true;
}

}  // namespace vk
