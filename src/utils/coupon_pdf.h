#pragma once

#include "platform/print_service.h"
#include "utils/coupon_layout_settings.h"
#include "utils/coupon_shared.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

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
// A line's quantity label and the receipt's total weight as the receipts print them: kilograms
// with the given decimals (the desk's quantity decimals), then " KG".
QString couponQuantityText(const QString& quantityLabel, int decimals);
QString couponTotalWeightText(const CouponData& data, const QList<CouponLine>& displayLines, int decimals);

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
// What the order's QR carries: the authentication code, else the order number (both trimmed);
// empty when the receipt has neither.
QString couponAuthCode(const CouponData& data);

// ---- Receipt PDFs (A4 and roll width) and their printing

// 72 / 25.4: points per millimetre on every PDF page of a receipt.
inline constexpr double kPdfPointsPerMm = 2.834645669291339;

// One line of the monospace grid of a roll-width receipt. The blank line is the default value.
struct ThermalTextLine {
    QString text;
    bool emphasis = false;  // the bold monospace face
    bool large = false;     // only the "Total:" line

    bool operator==(const ThermalTextLine&) const = default;
};

// The character lines of a roll-width receipt, ready for a monospace grid; knows nothing of
// PDF, so the on-screen preview draws the same lines. Built per receipt, used once.
class CupomTermicoBuilder {
  public:
    // displayLines: as resolveCouponDisplayLines gives them. columns: 32 or 48 (64 on screen).
    // includeCompanyHeader: false when the document draws the logo header itself.
    CupomTermicoBuilder(CouponData data, QList<CouponLine> displayLines, int columns,
                        CouponAuthDisplay authDisplay, bool includeCompanyHeader);

    QList<ThermalTextLine> build() const;

    // Text helpers on the builder's column count.
    QString fit(const QString& text, int n) const;
    QString alignRight(const QString& text) const;
    QString composeItemValueLine(const QString& left, const QString& right) const;
    QString dashLine() const;
    QString dotLine() const;

  private:
    void addWrapped(QList<ThermalTextLine>& out, const QString& text, bool emphasis = false) const;
    // A labelled name: wrapped within the columns, at most coupon_pdf::kNameMaxLines lines.
    void addWrappedName(QList<ThermalTextLine>& out, const QString& text) const;
    void addWrappedCentered(QList<ThermalTextLine>& out, const QString& text, bool emphasis) const;
    void addFooterTextBlock(QList<ThermalTextLine>& out, const QString& text) const;
    void addDetailLines(QList<ThermalTextLine>& out, const CouponLine& line) const;
    void addBeneficiaryLines(QList<ThermalTextLine>& out) const;
    QString quantityText(const QString& label) const;
    QString totalsLine() const;
    QString dateTimeText() const;

    CouponData m_data;
    QList<CouponLine> m_displayLines;
    int m_columns;
    int m_quantityDecimals;
    CouponAuthDisplay m_authDisplay;
    bool m_includeCompanyHeader;
};

// The page of a format without receipt data (previews): A4 with 20 mm margins, an 80 mm roll
// 320 mm tall, a 58 mm roll 280 mm tall, rolls without margins.
PdfPageFormat couponPageFormat(CouponFormat format);
// A4 as above; a roll as wide as its format and as tall as the height estimate, no margins.
PdfPageFormat couponPageFormatForData(CouponFormat format, CouponTemplateVariant variant,
                                      const CouponData& data, const CouponLayoutSettings& settings);
// The document of a format as a layout callback: rolls take their width from the page format
// handed in (the format's own width when that is 0); A4 ignores it and is always A4.
PdfLayoutCallback couponLayoutFor(CouponFormat format, CouponTemplateVariant variant, CouponData data,
                                  CouponLayoutSettings settings, bool hideQrCodes);
// Prints the receipt's PDF: on the printer when one is given, else through the print dialog.
// Errors of the document or the print service reach the caller.
QCoro::Task<void> printCoupon(CouponFormat format, CouponTemplateVariant variant, CouponData data,
                              CouponLayoutSettings settings, std::optional<PrinterInfo> printer);
// "cupom-<label>-<order>-<format>", safe as a job name.
QString buildJobName(const CouponData& data, CouponFormat format);
// The item and paid-block lines a roll receipt takes.
int estimateCouponVisualLineCount(const CouponData& data, const CouponLayoutSettings& settings);
// The roll page height in millimetres, from fixed allowances (no measuring pass).
double estimateThermalHeight(const CouponData& data, CouponTemplateVariant variant,
                             const CouponLayoutSettings& settings);
// The roll-width document (one page) for a roll widthMm wide.
QCoro::Task<QByteArray> buildThermalCoupon(CouponTemplateVariant variant, CouponData data,
                                           CouponLayoutSettings settings, double widthMm);
// The A4 document: the receipt flowing over as many pages as it needs, then the
// responsibility term on a page of its own when the receipt asks for it.
QCoro::Task<QByteArray> buildA4Coupon(CouponTemplateVariant variant, CouponData data,
                                      CouponLayoutSettings settings, bool hideQrCodes);
// The A4 title "Comprovante de ..." shows except on purchases.
bool showTransactionTitle(const CouponData& data);
// The logo to draw: the receipt's bytes, its logo address (web, file, packaged asset), the
// company's stored logo, then the product's packaged icons. Never fails. A web address is
// fetched without any credential, with a 4 s connection time-out.
QCoro::Task<std::optional<QByteArray>> resolveLogoBytes(CouponData data);
// The web fetch of a logo address gives up after this long without an answer (the connection
// itself has 4 s), so a peer that accepts and never answers cannot hold a receipt back.
inline constexpr int kLogoConnectTimeoutMs = 4000;
inline constexpr int kLogoReceiveTimeoutMs = 10000;
// Seam for tests: shorter waits for the logo fetch (0 restores the two above).
void setLogoFetchTimeoutsForTests(int connectMs, int receiveMs);

namespace coupon_pdf_painting {
class PtPainter;
}

// The rules the renderers of this module share beside the public ones above.
namespace coupon_pdf {

// The A4 receipt's header row: the logo box ("Logomarca" when there is no logo) and the
// company's name, header lines and title against the right edge, at (left, top) within width
// points. The settings screen draws the header preview of an A4 printer with it.
double a4CompanyHeaderHeight(const CouponData& data, const CouponLayoutSettings& settings, double width);
void paintA4CompanyHeader(coupon_pdf_painting::PtPainter& p, const CouponData& data,
                          const CouponLayoutSettings& settings, const std::optional<QByteArray>& logoBytes,
                          double left, double top, double width);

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
// How many lines a name may take on a receipt before it is cut.
inline constexpr int kNameMaxLines = 3;
// wrap, kept to maxLines: a longer text ends its last line with "…" (within the width).
QStringList wrapAtMost(const QString& text, int width, int maxLines);

// The digits of a text.
QString digitsOf(const QString& text);

// The product's packaged icons a receipt's logo falls back to, in the order tried.
inline constexpr const char* kPackagedLogoAssets[] = {"api_online/varkendal_icone.png",
                                                      "windows/runner/resources/reciclar_300x300.png"};
// A packaged resource's bytes (its path without ":/"); none when it is missing or empty.
std::optional<QByteArray> readPackagedAsset(const QString& path);

}  // namespace coupon_pdf

}  // namespace vk
