#pragma once

// How the payee of a purchase is paid: one immutable record carried from the tab's
// pre-selection through the finalize dialog to the submitted order, the readers that build it
// from the server's payee and saved-payment payloads, the key-type vocabulary in both
// spellings, the display masks and the checks of the PIX key dialog. Pure computation.
#include "core/json/json_object.h"
#include "utils/pix_key_types.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace vk {

struct PixInfo {
    std::optional<qint64> id;     // the payee record on the server
    std::optional<qint64> pixId;  // the key record inside it, when built from one key
    QString name;
    QString type;  // key-type label ("Celular", "CPF", ... "Conta bancaria")
    QString key;   // as shown; "Conta bancaria" for an account; empty when none
    std::optional<QString> phone;
    std::optional<QString> cpfCnpj;
    std::optional<QString> bankName;
    std::optional<QString> bankCode;
    std::optional<QString> agency;   // in the agency mask
    std::optional<QString> account;  // in the account mask
    std::optional<QString> accountType;
    bool hasPhoto = false;
    std::optional<QString> photoUrl;

    bool operator==(const PixInfo&) const = default;
};

// --- Readers -----------------------------------------------------------------------------
// Main key, main account, the key lists, then the record read as saved payment data.
std::optional<PixInfo> pixInfoFromCreatedUserPayload(const JsonObject& usuario);
std::optional<PixInfo> pixInfoFromUsuarioPrincipalPix(const JsonObject& usuario, const JsonObject& pix);
std::optional<PixInfo> pixInfoFromUsuarioPrincipalConta(const JsonObject& usuario, const JsonObject& conta);
std::optional<PixInfo> pixInfoFromSavedMap(const std::optional<JsonObject>& saved);
QString pixDisplayNameFromSavedMap(const JsonObject& saved, const QString& fallback = QString());
// One row of the payee search; none leaves the row out.
std::optional<PixInfo> usuarioPagamentoSearchSummary(const JsonObject& row);
bool temFotoUsuarioPagamento(const JsonObject& usuario);
std::optional<QString> fotoUrlUsuarioPagamento(const JsonObject& usuario);

// --- Key types ---------------------------------------------------------------------------
QString purchaseMapPixTypeToApi(const QString& label);

// --- Masks (they work on the characters as given) ----------------------------------------
QString applyPhoneMask(const QString& text);
QString applyAgencyMask(const QString& digits);
QString applyAccountMask(const QString& digits);
QString applyCpfMask(const QString& digits);
QString applyCnpjMask(const QString& text);

// --- Predicates and labels ---------------------------------------------------------------
bool isBankAccountPixType(const QString& label);
bool isPixKeyTypeWithoutQr(const QString& label);
bool isCombinedPaymentKeyType(const QString& label);
bool pixInfoTemFoto(const PixInfo& info);
bool pixInfoLacksPaymentInstrument(const PixInfo& info);
QString pixSummaryLabel(const PixInfo& info);

// --- Key entry ---------------------------------------------------------------------------
// What an edit of a masked field leaves: only digits (or, alphanumeric, the CNPJ characters),
// at most maxLength of them, with the mask applied; the caret goes to the end.
struct MaskFormatter {
    std::function<QString(const QString&)> mask;
    int maxLength = 0;
    bool alphanumeric = false;

    QString formatEditUpdate(const QString& newText) const;
};

enum class PixKeyboard { phone, numeric, text, email };

struct PixKeyConfig {
    std::optional<MaskFormatter> formatter;
    QString hint;
    PixKeyboard keyboard = PixKeyboard::text;
};

PixKeyConfig pixKeyConfig(const QString& type);
MaskFormatter phoneMaskFormatter();
MaskFormatter cpfMaskFormatter();
MaskFormatter cnpjMaskFormatter();
MaskFormatter agencyMaskFormatter();
MaskFormatter accountMaskFormatter();

QString normalizePixKeyForType(const QString& key, const QString& type);
// The message shown under the key field, or none.
std::optional<QString> validatePixKey(const QString& key, const QString& type);

// --- Saved payment data search -----------------------------------------------------------
QString normalizeSearchText(const QString& text);
QString normalizeSearchCompact(const QString& text);
QString normalizeSearchDigits(const QString& text);
bool pixSavedRowMatchesQuery(const JsonObject& row, const QString& query);
// "id:<id>", or the row's name, document, key, bank, agency and account when it has none.
QString savedRowIdentity(const JsonObject& row);
// The first list in order (a repeated identity replaces in place), then the second list's
// rows not met yet.
QList<JsonObject> mergeSavedRows(const QList<JsonObject>& first, const QList<JsonObject>& second);
bool savedRowHasPixAndBank(const JsonObject& row);
std::optional<PixInfo> savedRowCombinedPaymentSummary(const JsonObject& row);
// "banco", "pix" or empty (every kind) for a mode text.
QString savedSearchMode(const QString& mode);
bool savedRowMatchesMode(const PixInfo& info, const QString& mode);

}  // namespace vk
