#pragma once

#include "utils/coupon_layout_settings.h"
#include "utils/coupon_shared.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// What a receipt shows, decided once for every renderer (ESC/POS, the two PDFs, the on-screen
// previews): the item lines (merged per material when the layout asks), their detail lines,
// the total weight, the paid block with masked payee data, the beneficiary block of restricted
// purchases, payment-method and PIX key-type words, and the small print formatters. Pure
// functions: they write nothing and never fail on odd input (unreadable counts as empty or 0).
namespace vk {

// The item lines to print: as stored, or with repeated weighings of one material merged.
QList<CouponLine> resolveCouponDisplayLines(const CouponData& data, const CouponLayoutSettings& layout);
// The texts printed under an item line: its detail split at line feeds, then its detail lines;
// each trimmed, empty ones dropped.
QStringList couponLineDetailLines(const CouponLine& line);
// The stored total weight, else the sum of the display lines' weights in kilograms.
double couponTotalWeightKg(const CouponData& data, const QList<CouponLine>& displayLines);

// The paid block, in print order; empty unless the order is paid. Reads the cached
// "show the remaining debt after an offset" receipt setting.
QStringList buildCouponPaidStatusLines(const CouponData& data);
// The status word: the stored label trimmed in capitals, "PAGO" when empty.
QString couponPaidStatusLabel(const CouponData& data);

QString maskPixKeyForPaidReceipt(const QString& key, const std::optional<QString>& keyType);
QString maskCpfCnpjForPaidReceipt(const QString& document);
// The beneficiary block restricted purchases print in place of the payee data, or empty.
QStringList restrictedPurchaseBeneficiaryLines(const CouponData& data);
QString maskCpfCnpjBankStyle(const QString& document);

// Each entry normalised; empty results and repeats dropped (first place kept); " + " between.
QString combineFormasPagamentoLabels(const QList<std::optional<QString>>& labels);
// "PIX", "DINHEIRO", "DEBITO", "CREDITO", "TRANSFERENCIA", "CHEQUE", "BOLETO", "CARTAO", or
// the text in capitals.
QString normalizeFormaPagamentoLabel(const QString& label);

// "cpf", "cnpj", "email", "telefone", "conta", "aleatoria", or the empty text (no type).
QString resolvePixKeyTypeForCoupon(const std::optional<QString>& keyType, const QString& key);
// Random keys and bank accounts: the keys every renderer leaves without a PIX QR.
bool isPixKeyTypeWithoutQr(const std::optional<QString>& keyType, const QString& pixKey = QString());

// Auth-QR-only and restricted receipts print no company logo, name or header lines.
bool couponOmitsCompanyBranding(const CouponData& data);

// The rules the renderers of this module share beside the public ones above.
namespace coupon_pdf {

// The first number of a label: pt_BR with a comma ("1.234,5" is 1234.5); without one, dots
// that form thousands groups are grouping ("1.234" is 1234) and any other dot is the decimal
// point ("12.5", "0.500"); 0 without digits.
double extractNumeric(const QString& label);
bool isWeightQuantityLabel(const QString& label);
// Grams become kilograms; a label without a unit counts as kilograms.
double quantityLabelToKg(const QString& label);
// The label's weight in kilograms through the caller's number format, then " KG".
QString formatQuantityForCoupon(const QString& label, const std::function<QString(double)>& format);
// A money text ("R$ 1.234,56") as a number; 0 when unreadable.
double parseCurrencyLabel(const QString& label);
QString numericQuantity(const QString& label);
QString groupedBreakdownQuantityLabel(const QString& label);
// A description made only of hyphens (and blanks).
bool isSeparatorCouponLine(const QString& description);
// The trimmed lower-case description of a weighed, non-separator line; none otherwise.
std::optional<QString> groupableCouponLineKey(const CouponLine& line);
// One line from every line of a material (at least one), in stored order.
CouponLine buildGroupedCouponLine(const QList<CouponLine>& members);
QString normalizeGroupedQuantityLabel(const QString& label);
double totalWeightKg(const QList<CouponLine>& lines);
// What a debt-offset part was taken from: "permuta", "adiantamento", "emprestimo", "ajuste", ...
QString labelAbatimentoCupom(const CouponDebtOffsetLine& detail);
QString normalizePixKeyTypeForPrint(const std::optional<QString>& keyType, const QString& key);

QString toUpperForPrint(const QString& text);
QString formatPhoneForPrint(const QString& text);
QString formatContactForPrint(const QString& text);
QString formatCpfCnpjForPrint(const QString& text);
QString formatPixKeyForPrint(const QString& key, const std::optional<QString>& keyType);
QString formatAgencyForPrint(const QString& text);
QString formatAccountForPrint(const QString& text);
// "Venda", "Compra", or none.
std::optional<QString> operationLabelFor(const QString& operation);
// Greedy word wrap; words longer than the width are cut. An empty text gives one empty line.
QStringList wrap(const QString& text, int width);

// The digits of a text.
QString digitsOf(const QString& text);

}  // namespace coupon_pdf

}  // namespace vk
