/*
 * Builds a payee record from two shapes of server row or from the map kept inside a queued
 * purchase, and turns it back into that map, a subtitle or receipt fields. Each reader checks the
 * id before anything else and gives up when it is out of range. The two server readers settle on
 * one payment kind and fill only that kind's fields, while the payload reader restores whatever
 * the map holds. Subtitle and receipt choose their branch through hasPix and hasConta, so kind and
 * filled fields have to agree before a payee counts as payable.
 */
#include "core/json/json.h"
#include "core/json/json_object.h"
#include "offline/models/offline_rows.h"
#include "utils/coupon_shared.h"
#include "utils/payment_beneficiary_rules.h"
#include "utils/pix_key_types.h"

namespace vk {

namespace offline_pagamento_record_detail {

// Absent, blank and the "not informed" placeholders are no value; anything else is kept
// trimmed, in its case.
std::optional<QString> cleanText(const JsonObject& map, const char* key) {
    if (!map.contains(key)) return std::nullopt;
    const QString text = map.text(key).trimmed();
    if (text.isEmpty() || PaymentBeneficiaryRules::isPlaceholder(text)) return std::nullopt;
    return text;
}

// The id's text form as an integer; nothing when it is not one.
std::optional<qint64> idOf(const JsonObject& map) {
    bool ok = false;
    // A sign is accepted, so "-3" gives -3 and each caller decides which range it allows; "12a"
    // and the empty text clear ok and give nothing.
    const qint64 id = map.text("id").trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(id) : std::nullopt;
}

QString trimmedOrEmpty(const std::optional<QString>& text) {
    return text.value_or(QString()).trimmed();
}

void putIfNotEmpty(Json& o, const char* key, const std::optional<QString>& value) {
    // An empty value leaves its key out, and cleanText reads the missing key back as no value.
    if (value && !value->isEmpty()) o[key] = toStd(*value);
}

}  // namespace offline_pagamento_record_detail

bool OfflinePagamentoRecord::hasPix() const {
    // The kind is tested as well as the key, so a bank record that still carries a key is not a
    // PIX payee, and hasPix and hasConta can't both be true.
    return paymentKind == OfflinePaymentKind::pix && !chavePix.value_or(QString()).trimmed().isEmpty();
}

bool OfflinePagamentoRecord::hasConta() const {
    return paymentKind == OfflinePaymentKind::conta && (!agencia.value_or(QString()).trimmed().isEmpty() ||
                                                        !conta.value_or(QString()).trimmed().isEmpty());
}

QString OfflinePagamentoRecord::displaySubtitle() const {
    using offline_pagamento_record_detail::trimmedOrEmpty;
    if (hasPix()) {
        const QString type = trimmedOrEmpty(tipoChavePix);
        const QString key = trimmedOrEmpty(chavePix);
        // Type "CPF" with key "123" reads "CPF: 123"; without a type the key stands alone.
        return type.isEmpty() ? key : type + QStringLiteral(": ") + key;
    }
    if (hasConta()) {
        const QString bank = trimmedOrEmpty(bancoNome);
        // Bank "Banco A", branch "1234" and account "567" read "Banco A · Ag 1234 · Cc 567";
        // without a bank name the line starts at "Ag".
        const QString rest = QStringLiteral("Ag ") + trimmedOrEmpty(agencia) + QStringLiteral(" · Cc ") +
                             trimmedOrEmpty(conta);
        return bank.isEmpty() ? rest : bank + QStringLiteral(" · ") + rest;
    }
    return QStringLiteral("Sem PIX ou conta");
}

std::optional<OfflinePagamentoRecord> OfflinePagamentoRecord::fromApiMap(const JsonObject& row) {
    using namespace offline_pagamento_record_detail;
    const std::optional<qint64> id = idOf(row);
    // Ids below 0 belong to payees created locally, so a register row carrying one is refused.
    if (!id || *id <= 0) return std::nullopt;
    OfflinePagamentoRecord r;
    r.id = *id;
    r.nomeCompleto = PaymentBeneficiaryRules::formatNameDisplay(row.text("nome_completo"));
    // The formatted name is tested, not the raw text, so a name that formatting leaves empty is
    // refused too.
    if (r.nomeCompleto.isEmpty()) return std::nullopt;
    const JsonObject pix = row.object("pix_principal");
    const JsonObject conta = row.object("conta_principal");
    // PIX wins when the row has both a key and an account, and the account is then not copied.
    // With neither, the record is still returned and its kind stays none.
    if (pix.isObject() && !pix.text("chave_pix").trimmed().isEmpty()) {
        r.paymentKind = OfflinePaymentKind::pix;
        r.chavePix = pix.text("chave_pix").trimmed();
        // An absent type is passed as no value, which keeps it distinct from a type that is
        // present but empty.
        r.tipoChavePix = mapPixTypeFromApi(pix.contains("tipo_chave_pix")
                                               ? std::optional<QString>(pix.text("tipo_chave_pix"))
                                               : std::nullopt);
    } else if (conta.isObject() &&
               (!conta.text("agencia").trimmed().isEmpty() || !conta.text("conta").trimmed().isEmpty())) {
        r.paymentKind = OfflinePaymentKind::conta;
        // One of the two may end up as empty text instead of no value; hasConta and putIfNotEmpty
        // treat both alike.
        r.agencia = conta.text("agencia").trimmed();
        r.conta = conta.text("conta").trimmed();
        r.bancoNome = cleanText(conta, "banco_nome");
        r.bancoCodigo = cleanText(conta, "banco_codigo");
        r.tipoConta = cleanText(conta, "tipo_conta");
    }
    r.cpfCnpj = cleanText(row, "cpf_cnpj");
    r.telefone = cleanText(row, "telefone");
    return r;
}

std::optional<OfflinePagamentoRecord> OfflinePagamentoRecord::fromPagamentosDadosMap(const JsonObject& row) {
    using namespace offline_pagamento_record_detail;
    const std::optional<qint64> id = idOf(row);
    if (!id || *id <= 0) return std::nullopt;
    OfflinePagamentoRecord r;
    r.id = *id;
    std::optional<QString> name;
    // The first key present ends the search, whatever its text.
    for (const char* key : {"nome_completo", "nome_fornecedor", "nome_pix", "beneficiario"})
        if (row.contains(key)) {
            name = row.text(key);
            break;
        }
    r.nomeCompleto = PaymentBeneficiaryRules::formatNameDisplay(name);
    if (r.nomeCompleto.isEmpty()) return std::nullopt;
    const QString tipo = row.text("tipo_pagamento").trimmed().toLower();
    const QString key = row.text("chave_pix").trimmed();
    const QString agencia = row.text("agencia").trimmed();
    const QString conta = row.text("conta").trimmed();
    const QString bancoCodigo = row.text("banco_codigo").trimmed();
    bool isConta = false;
    // An explicit "banco" makes a bank record even when branch and account are blank; hasConta
    // then still answers false.
    if (tipo == QLatin1String("banco")) {
        isConta = true;
    } else if (tipo == QLatin1String("pix") || bancoCodigo.isEmpty() || agencia.isEmpty() ||
               conta.isEmpty()) {
        // Reached for "pix" and for any other type whose bank code, branch or account is missing.
        // Without a key the kind stays none, but the payee itself is kept.
        if (!key.isEmpty()) {
            r.paymentKind = OfflinePaymentKind::pix;
            r.chavePix = key;
            r.tipoChavePix = mapPixTypeFromApi(row.contains("tipo_chave_pix")
                                                   ? std::optional<QString>(row.text("tipo_chave_pix"))
                                                   : std::nullopt);
        }
    } else {
        // An unrecognised or empty type with all three bank fields filled counts as a bank
        // account: code "001", branch "1234" and account "567" give conta even if the row also has
        // a key.
        isConta = true;
    }
    if (isConta) {
        r.paymentKind = OfflinePaymentKind::conta;
        r.bancoNome = cleanText(row, "banco_nome");
        r.tipoConta = cleanText(row, "tipo_conta");
        r.bancoCodigo = bancoCodigo.isEmpty() ? std::nullopt : std::optional<QString>(bancoCodigo);
        r.agencia = agencia;
        r.conta = conta;
    }
    r.cpfCnpj = cleanText(row, "cpf_cnpj");
    r.telefone = cleanText(row, "telefone");
    return r;
}

JsonObject OfflinePagamentoRecord::toPayloadMap() const {
    using offline_pagamento_record_detail::putIfNotEmpty;
    Json o = Json::object();
    // Id, name and kind are written unconditionally, the kind as empty text for none; updatedAt is
    // not carried in the map.
    o["id"] = id;
    o["nome_completo"] = toStd(nomeCompleto);
    putIfNotEmpty(o, "cpf_cnpj", cpfCnpj);
    putIfNotEmpty(o, "telefone", telefone);
    o["payment_kind"] = toStd(OfflinePaymentKinds::name(paymentKind));
    putIfNotEmpty(o, "chave_pix", chavePix);
    putIfNotEmpty(o, "tipo_chave_pix", tipoChavePix);
    putIfNotEmpty(o, "banco_nome", bancoNome);
    putIfNotEmpty(o, "banco_codigo", bancoCodigo);
    putIfNotEmpty(o, "agencia", agencia);
    putIfNotEmpty(o, "conta", conta);
    putIfNotEmpty(o, "tipo_conta", tipoConta);
    // Written only when true, since fromPayloadMap takes a missing flag as false.
    if (pendingSync) o["pending_sync"] = true;
    return JsonObject(std::move(o));
}

std::optional<OfflinePagamentoRecord> OfflinePagamentoRecord::fromPayloadMap(const JsonObject& map) {
    using namespace offline_pagamento_record_detail;
    const std::optional<qint64> id = idOf(map);
    // Unlike the server readers this lets negative ids through, because a queued purchase may
    // point to a payee not uploaded yet. An empty name does not refuse the record here either.
    if (!id || *id == 0) return std::nullopt;
    OfflinePagamentoRecord r;
    r.id = *id;
    r.nomeCompleto = PaymentBeneficiaryRules::formatNameDisplay(map.text("nome_completo"));
    // A missing kind parses as none, and hasPix and hasConta then answer false whatever other
    // fields were restored.
    r.paymentKind = OfflinePaymentKinds::parse(map.text("payment_kind"));
    r.cpfCnpj = cleanText(map, "cpf_cnpj");
    r.telefone = cleanText(map, "telefone");
    r.chavePix = cleanText(map, "chave_pix");
    r.tipoChavePix = cleanText(map, "tipo_chave_pix");
    r.bancoNome = cleanText(map, "banco_nome");
    r.bancoCodigo = cleanText(map, "banco_codigo");
    r.agencia = cleanText(map, "agencia");
    r.conta = cleanText(map, "conta");
    r.tipoConta = cleanText(map, "tipo_conta");
    const Json* pending = nullptr;
    if (map.json().is_object()) {
        const auto it = map.json().find("pending_sync");
        if (it != map.json().end()) pending = &*it;
    }
    // Only the JSON value true counts; the number 1 or the text "true" leaves the flag false.
    r.pendingSync = pending && pending->is_boolean() && pending->get<bool>();
    return r;
}

QString OfflinePagamentoRecord::mapPixTypeToApi(const std::optional<QString>& displayType) {
    // Case and outer spaces don't matter: " CPF " becomes "cpf". No value becomes the empty text
    // and ends at the final "celular".
    const QString v = displayType.value_or(QString()).trimmed().toLower();
    if (v == QLatin1String("celular")) return QStringLiteral("celular");
    if (v == QLatin1String("cpf")) return QStringLiteral("cpf");
    if (v == QLatin1String("cnpj")) return QStringLiteral("cnpj");
    if (v == QLatin1String("e-mail") || v == QLatin1String("email")) return QStringLiteral("email");
    if (v == QLatin1String("chave aleatoria")) return QStringLiteral("aleatoria");
    return QStringLiteral("celular");
}

CouponData OfflinePagamentoRecord::applyPaymentToCoupon(const CouponData& coupon) const {
    // Works on a copy, so the caller's receipt stays as it was and fields not set below keep their
    // values.
    CouponData out = coupon;
    if (hasPix()) {
        out.pixBeneficiaryName = nomeCompleto;
        out.pixKey = chavePix;
        out.pixKeyType = tipoChavePix;
        out.pixCpfCnpj = cpfCnpj;
        out.pixContact = telefone;
        out.pixIncludeAmountInQr = true;
    } else if (hasConta()) {
        out.pixBeneficiaryName = nomeCompleto;
        // A bank payee has no key, so the same fixed label fills both key and type, and the real
        // account data goes into the bank fields.
        out.pixKey = pix_labels::conta;
        out.pixKeyType = pix_labels::conta;
        out.pixCpfCnpj = cpfCnpj;
        out.pixContact = telefone;
        out.bankName = bancoNome;
        out.bankAgency = agencia;
        out.bankAccount = conta;
        out.bankAccountType = tipoConta;
    }
    return out;
}

}  // namespace vk
