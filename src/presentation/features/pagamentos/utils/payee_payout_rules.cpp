/*
 * Turns payee records and order payout maps, whose values arrive loosely typed, into payment
 * option rows, key types and display texts. Comparisons go through valueText, so a number and its
 * text form match, while null and nested values read as blank. collectPaymentOptions walks a
 * record's key and account entries, has a row built from each and drops repeats. OrderPayoutInfo
 * reads an order's map once and then answers from its own trimmed texts.
 */
#include "presentation/features/pagamentos/utils/payee_payout_rules.h"

#include "core/formatting/br_format.h"

#include <QRegularExpression>
#include <QSet>

namespace vk::payee_payout {

namespace payee_payout_rules_detail {

// Keeps ASCII digits only, since isDigit alone also accepts the digits of other scripts. "(11)
// 90000-0000" becomes "11900000000".
QString digitsOf(const QString& text) {
    QString digits;
    digits.reserve(text.size());
    for (const QChar c : text)
        if (c.isDigit() && c.unicode() < 128) digits.append(c);
    return digits;
}

bool containsAny(const QString& text, std::initializer_list<const char*> parts) {
    for (const char* part : parts)
        if (text.contains(QLatin1String(part))) return true;
    return false;
}

bool isUuid(const QString& key) {
    static const QRegularExpression uuid(
        QStringLiteral("^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}$"));
    return uuid.match(key).hasMatch();
}

// The photo entries a record carries: "tem_foto" else "temFoto", "foto_url" else "fotoUrl",
// the first that is not null.
void copyPhoto(const QVariantMap& record, QVariantMap& row) {
    // Only a missing or null value falls through to the second spelling: a "tem_foto" of false is
    // present and wins over a "temFoto" of true.
    const auto firstPresent = [&record](const char* a, const char* b) {
        const QVariant first = record.value(QLatin1String(a));
        if (first.isValid() && !first.isNull()) return first;
        return record.value(QLatin1String(b));
    };
    row.insert(QStringLiteral("tem_foto"), firstPresent("tem_foto", "temFoto"));
    row.insert(QStringLiteral("foto_url"), firstPresent("foto_url", "fotoUrl"));
}

// Fields the record lacks are still inserted, as invalid values, so a row has these three keys
// whatever the record holds.
void copyParty(const QVariantMap& record, QVariantMap& row) {
    for (const char* key : {"nome_completo", "cpf_cnpj", "telefone"})
        row.insert(QLatin1String(key), record.value(QLatin1String(key)));
}

}  // namespace payee_payout_rules_detail

QString valueText(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::QVariantMap:
        case QMetaType::QVariantList:
        case QMetaType::QStringList:
            return {};
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = value.toDouble();
            // A double that survives the round trip through an integer is whole: 12.0 prints as
            // "12", while 12.5 goes on to the decimal form.
            if (d == static_cast<double>(static_cast<qint64>(d)))
                return QString::number(static_cast<qint64>(d));
            return fmt::pointDecimal(d, QLocale::FloatingPointShortest);
        }
        default:
            return value.toString();
    }
}

// A zero counts as a value here, because its text "0" is not empty; the search stops at it.
QString partyField(const QVariantMap& map, const QStringList& keys) {
    for (const QString& key : keys) {
        const QString text = valueText(map.value(key)).trimmed();
        if (!text.isEmpty()) return text;
    }
    return {};
}

// Reading through the text lets 42, 42.0 and " 42 " all give 42. A fraction such as 42.5, a number
// too large for 64 bits and a missing value all give none.
std::optional<qint64> parseInteger(const QVariant& value) {
    bool ok = false;
    const qint64 n = valueText(value).trimmed().toLongLong(&ok);
    if (!ok) return std::nullopt;
    return n;
}

// Goes one level deep: a list inside the list is skipped, not opened.
QList<QVariantMap> nestedMaps(const QVariant& value) {
    QList<QVariantMap> maps;
    if (value.typeId() == QMetaType::QVariantMap) {
        maps.append(value.toMap());
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& element : value.toList())
            if (element.typeId() == QMetaType::QVariantMap) maps.append(element.toMap());
    }
    return maps;
}

// The row's "id" is the payee's; the key's own id goes under "pix_id", and only when it reads as a
// whole number. The key is stored trimmed, which the comparison in collectPaymentOptions relies
// on.
std::optional<QVariantMap> rowFromUsuarioPix(const QVariantMap& record, const QVariantMap& entry) {
    const QString key = valueText(entry.value(QStringLiteral("chave_pix"))).trimmed();
    if (key.isEmpty()) return std::nullopt;
    QVariantMap row;
    row.insert(QStringLiteral("id"), record.value(QStringLiteral("id")));
    if (const std::optional<qint64> pixId = parseInteger(entry.value(QStringLiteral("id"))))
        row.insert(QStringLiteral("pix_id"), *pixId);
    payee_payout_rules_detail::copyParty(record, row);
    row.insert(QStringLiteral("chave_pix"), key);
    row.insert(QStringLiteral("tipo_chave_pix"), entry.value(QStringLiteral("tipo_chave_pix")));
    row.insert(QStringLiteral("tipo_pagamento"), QStringLiteral("pix"));
    payee_payout_rules_detail::copyPhoto(record, row);
    return row;
}

std::optional<QVariantMap> rowFromUsuarioConta(const QVariantMap& record, const QVariantMap& entry) {
    const auto blank = [&entry](const char* key) {
        return valueText(entry.value(QLatin1String(key))).trimmed().isEmpty();
    };
    // A bank code alone does not make an option; one of these three must have text.
    if (blank("agencia") && blank("conta") && blank("banco_nome")) return std::nullopt;
    QVariantMap row;
    row.insert(QStringLiteral("id"), record.value(QStringLiteral("id")));
    payee_payout_rules_detail::copyParty(record, row);
    for (const char* key : {"banco_nome", "banco_codigo", "agencia", "conta", "tipo_conta"})
        row.insert(QLatin1String(key), entry.value(QLatin1String(key)));
    row.insert(QStringLiteral("tipo_pagamento"), QStringLiteral("banco"));
    payee_payout_rules_detail::copyPhoto(record, row);
    return row;
}

// The full lists are read before the main entries, so when both hold the same key or account the
// list's row stays and the main one is dropped. A main entry adds a row only when its list lacks
// it.
QList<QVariantMap> collectPaymentOptions(const QVariantMap& record) {
    QList<QVariantMap> rows;
    QSet<QString> seen;
    const auto add = [&](const std::optional<QVariantMap>& row, const QString& seenKey) {
        if (!row || seen.contains(seenKey)) return;
        seen.insert(seenKey);
        rows.append(*row);
    };
    for (const char* member : {"pix", "pix_principal"}) {
        for (const QVariantMap& entry : nestedMaps(record.value(QLatin1String(member)))) {
            const std::optional<QVariantMap> row = rowFromUsuarioPix(record, entry);
            if (!row) continue;
            // Lower case is used for the comparison only: "ABC" followed by "abc" gives one row,
            // which still shows "ABC".
            add(row, QStringLiteral("pix:") + row->value(QStringLiteral("chave_pix")).toString().toLower());
        }
    }
    for (const char* member : {"contas", "conta_principal"}) {
        for (const QVariantMap& entry : nestedMaps(record.value(QLatin1String(member)))) {
            const std::optional<QVariantMap> row = rowFromUsuarioConta(record, entry);
            if (!row) continue;
            // The separator keeps branch and account apart: 12 with 3 gives "conta:12|3", 1 with
            // 23 gives "conta:1|23". The prefix keeps accounts from meeting PIX keys in the shared
            // set.
            add(row, QStringLiteral("conta:") + valueText(row->value(QStringLiteral("agencia"))) +
                         QLatin1Char('|') + valueText(row->value(QStringLiteral("conta"))));
        }
    }
    return rows;
}

bool isBankRow(const QVariantMap& row) {
    return valueText(row.value(QStringLiteral("tipo_pagamento"))).toLower() == QLatin1String("banco");
}

// Compares whole names, unlike the substring tests of the two functions below, so "celular" is not
// editable here.
bool pixTipoEditavel(const QString& type) {
    const QString t = type.trimmed().toLower();
    return t == QLatin1String("email") || t == QLatin1String("telefone") || t == QLatin1String("aleatoria");
}

// The stored type decides first and the key's shape is read only when no type word matches.
// Substrings cover the spellings in use: "email" and "E-mail" both contain "mail". The order of
// the tests matters, as a type naming both CPF and CNPJ gives "cpf".
QString resolvePixKeyTypeForPayload(const QString& type, const QString& key) {
    using payee_payout_rules_detail::containsAny;
    const QString t = type.trimmed().toLower();
    if (t.contains(QLatin1String("cpf"))) return QStringLiteral("cpf");
    if (t.contains(QLatin1String("cnpj"))) return QStringLiteral("cnpj");
    if (t.contains(QLatin1String("mail"))) return QStringLiteral("mail");
    if (containsAny(t, {"cel", "fone", "tel"})) return QStringLiteral("celular");
    if (t.contains(QLatin1String("aleat"))) return QStringLiteral("aleatoria");
    const QString k = key.trimmed();
    if (k.isEmpty()) return {};
    if (k.contains(QLatin1Char('@'))) return QStringLiteral("mail");
    const QString digits = payee_payout_rules_detail::digitsOf(k);
    if (digits.size() == 14) return QStringLiteral("cnpj");
    // Thirteen digits starting with Brazil's country code 55 are a mobile number: "+55 (11)
    // 90000-0000" has 2 + 2 + 9 digits.
    if (digits.size() == 13 && digits.startsWith(QLatin1String("55"))) return QStringLiteral("celular");
    if (digits.size() != 11)
        return payee_payout_rules_detail::isUuid(k) ? QStringLiteral("aleatoria") : QString();
    if (k.contains(QLatin1Char('(')) || k.contains(QLatin1Char('-')) || k.startsWith(QLatin1Char('+')))
        return QStringLiteral("celular");
    return QStringLiteral("cpf");
}

// Tests the type words in the same order as resolvePixKeyTypeForPayload, with bank accounts added,
// but returns labels for display. formatPixKeyByType compares these exact labels, so a changed
// text must change there too.
QString normalizePixType(const QString& type, const QString& key) {
    using payee_payout_rules_detail::containsAny;
    const QString t = type.trimmed().toLower();
    if (t.contains(QLatin1String("cpf"))) return QStringLiteral("CPF");
    if (t.contains(QLatin1String("cnpj"))) return QStringLiteral("CNPJ");
    if (t.contains(QLatin1String("mail"))) return QStringLiteral("E-mail");
    if (containsAny(t, {"cel", "fone", "tel"})) return QStringLiteral("Celular");
    if (containsAny(t, {"conta", "banco"})) return QStringLiteral("Conta bancária");
    if (t.contains(QLatin1String("aleat"))) return QStringLiteral("Chave aleatória");
    const QString k = key.trimmed();
    if (k.contains(QLatin1Char('@'))) return QStringLiteral("E-mail");
    const QString digits = payee_payout_rules_detail::digitsOf(k);
    if (digits.size() == 14) return QStringLiteral("CNPJ");
    if (digits.size() == 13 && digits.startsWith(QLatin1String("55"))) return QStringLiteral("Celular");
    if (digits.size() == 11) {
        if (k.contains(QLatin1Char('(')) || k.contains(QLatin1Char('-')) || k.startsWith(QLatin1Char('+')))
            return QStringLiteral("Celular");
        return QStringLiteral("CPF");
    }
    // An unrecognised type is shown as stored, so a blank label never reaches the screen.
    const QString shown = type.trimmed();
    return shown.isEmpty() ? QStringLiteral("Não informado") : shown;
}

QString formatPixKeyByType(const QString& key, const QString& type) {
    const QString label = normalizePixType(type, key);
    if (label == QLatin1String("CPF") || label == QLatin1String("CNPJ")) return formatCpfCnpj(key);
    if (label == QLatin1String("Celular")) return formatTelefone(key);
    return key.trimmed();
}

// Punctuation already present is dropped and rebuilt: 12345678901 becomes "123.456.789-01". Any
// length other than 11 or 14 digits comes back trimmed but otherwise unchanged, so an incomplete
// document is not cut up.
QString formatCpfCnpj(const QString& text) {
    const QString d = payee_payout_rules_detail::digitsOf(text);
    if (d.size() == 11)
        return d.mid(0, 3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) +
               QLatin1Char('-') + d.mid(9, 2);
    if (d.size() == 14)
        return d.mid(0, 2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) +
               QLatin1Char('/') + d.mid(8, 4) + QLatin1Char('-') + d.mid(12, 2);
    return text.trimmed();
}

// Eleven digits split 5-4 after the area code, ten split 4-4. A number with its country code has
// more digits and is returned as written, trimmed.
QString formatTelefone(const QString& text) {
    const QString d = payee_payout_rules_detail::digitsOf(text);
    if (d.size() == 11)
        return QLatin1Char('(') + d.mid(0, 2) + QStringLiteral(") ") + d.mid(2, 5) + QLatin1Char('-') +
               d.mid(7, 4);
    if (d.size() == 10)
        return QLatin1Char('(') + d.mid(0, 2) + QStringLiteral(") ") + d.mid(2, 4) + QLatin1Char('-') +
               d.mid(6, 4);
    return text.trimmed();
}

// Digits after the fourth are the check part: "12345" becomes "1234-5", and "1234" stays as it is.
QString formatAgencia(const QString& text) {
    const QString d = payee_payout_rules_detail::digitsOf(text);
    if (d.size() >= 5) return d.left(4) + QLatin1Char('-') + d.mid(4);
    return text.trimmed();
}

// The last digit is set apart as the check digit: "123456" becomes "12345-6". A single digit has
// nothing to split from.
QString formatConta(const QString& text) {
    const QString d = payee_payout_rules_detail::digitsOf(text);
    if (d.size() >= 2) return d.left(d.size() - 1) + QLatin1Char('-') + d.right(1);
    return text.trimmed();
}

// For each text the snake_case spelling is tried first, and the camelCase one is used when the
// first is blank.
OrderPayoutInfo OrderPayoutInfo::fromMap(const QVariantMap& info) {
    const auto read = [&info](std::initializer_list<const char*> keys) {
        QStringList list;
        for (const char* key : keys) list.append(QLatin1String(key));
        return partyField(info, list);
    };
    OrderPayoutInfo p;
    p.nomePix = read({"nome_pix", "nomePix"});
    p.chavePix = read({"chave_pix", "chavePix"});
    p.tipoChavePix = read({"tipo_chave_pix", "tipoChavePix"});
    p.tipoPagamento = read({"tipo_pagamento", "tipoPagamento"});
    p.bancoNome = read({"banco_nome", "bancoNome"});
    p.bancoCodigo = read({"banco_codigo", "bancoCodigo"});
    p.agencia = read({"agencia"});
    p.conta = read({"conta"});
    p.tipoConta = read({"tipo_conta", "tipoConta"});
    QVariant id = info.value(QStringLiteral("pagamento_id"));
    // The second spelling is read only when the first is missing or null; a first value that is
    // not a whole number leaves the id unset.
    if (!id.isValid() || id.isNull()) id = info.value(QStringLiteral("pagamentoId"));
    p.pagamentoId = parseInteger(id);
    // Only a real boolean counts: the text "true" or the number 1 leaves the flag off.
    const auto isTrue = [&info](const char* key) {
        const QVariant v = info.value(QLatin1String(key));
        return v.typeId() == QMetaType::Bool && v.toBool();
    };
    p.temFoto = isTrue("tem_foto") || isTrue("temFoto");
    p.fotoUrl = read({"foto_url", "fotoUrl"});
    return p;
}

// Evidence is weighed from strongest to weakest: an exact "pix" settles it even when bank fields
// are filled, then the payment type's words, then a key type naming a bank account. Bank fields
// alone count only when there is no PIX key.
bool OrderPayoutInfo::isBank() const {
    const QString type = tipoPagamento.toLower();
    if (type == QLatin1String("pix")) return false;
    if (type.contains(QLatin1String("banco")) || type.contains(QLatin1String("conta"))) return true;
    const QString keyType = tipoChavePix.toLower();
    if (keyType.contains(QLatin1String("conta")) && keyType.contains(QLatin1String("banc"))) return true;
    return chavePix.isEmpty() &&
           (!bancoNome.isEmpty() || !bancoCodigo.isEmpty() || !agencia.isEmpty() || !conta.isEmpty());
}

bool OrderPayoutInfo::canRenderPixQr() const {
    if (isBank() || chavePix.isEmpty() || nomePix.isEmpty()) return false;
    const QString keyType = tipoChavePix.toLower();
    // Still needed after isBank, which answers false for a payment type of "pix" before it looks
    // at the key type.
    return !(keyType.contains(QLatin1String("conta")) && keyType.contains(QLatin1String("banc")));
}

}  // namespace vk::payee_payout
