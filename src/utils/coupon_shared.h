#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace vk {

class JsonObject;

// ---- Company receipt header style ----

enum class CompanyHeaderAlignment { left, center, right };
enum class CouponLogoPlacement { topLeft, topRight, inlineLeft, inlineRight };
enum class CompanyFontWeightOption { regular, medium, bold };

// Value names ("left", "inlineLeft", "bold"): what JSON stores and the plain text form.
QString enumName(CompanyHeaderAlignment value);
QString enumName(CouponLogoPlacement value);
QString enumName(CompanyFontWeightOption value);
// Type name, "." and value name ("CouponLogoPlacement.inlineLeft"), for diagnostic lines.
QString diagnosticName(CompanyHeaderAlignment value);
QString diagnosticName(CouponLogoPlacement value);
QString diagnosticName(CompanyFontWeightOption value);
// What the settings screen shows beside each choice ("Esquerda", "Topo à esquerda", "Negrito").
QString displayLabel(CompanyHeaderAlignment value);
QString displayLabel(CouponLogoPlacement value);
QString displayLabel(CompanyFontWeightOption value);

// Named changes for CouponCompanyStyle::copyWith; an absent member keeps the current value.
// The logo path cannot be set here, only kept or cleared.
struct CouponCompanyStyleChanges {
    std::optional<CompanyHeaderAlignment> alignment;
    std::optional<double> nameFontSize;
    std::optional<double> detailsFontSize;
    std::optional<CompanyFontWeightOption> nameWeight;
    std::optional<CompanyFontWeightOption> detailsWeight;
    std::optional<bool> detailsItalic;
    std::optional<bool> detailsUppercase;
    std::optional<bool> fullCouponBold;
    std::optional<bool> showLogo;
    std::optional<CouponLogoPlacement> logoPlacement;
    bool clearLogoPath = false;
};

// How the company header of a receipt looks. One per installation; the company store keeps it.
// A default-constructed value is the default style.
struct CouponCompanyStyle {
    CompanyHeaderAlignment alignment = CompanyHeaderAlignment::center;
    double nameFontSize = 20;
    double detailsFontSize = 11;
    CompanyFontWeightOption nameWeight = CompanyFontWeightOption::bold;
    CompanyFontWeightOption detailsWeight = CompanyFontWeightOption::regular;
    bool detailsItalic = false;
    bool detailsUppercase = false;
    bool fullCouponBold = false;
    bool showLogo = true;
    CouponLogoPlacement logoPlacement = CouponLogoPlacement::inlineLeft;
    std::optional<QString> logoPath;

    // Unknown names fall back to the member's default; a member of the wrong type (a size as
    // text, a flag as "true") makes the whole read fail (nullopt), and the store then uses the
    // default style whole.
    static std::optional<CouponCompanyStyle> fromJson(const JsonObject& object);
    // The eleven members in declaration order; sizes as reals, logoPath as text or null.
    JsonObject toJson() const;
    CouponCompanyStyle copyWith(const CouponCompanyStyleChanges& changes = {}) const;

    // First value whose name equals the text, else the fallback.
    static CompanyHeaderAlignment parseAlignment(const QString& name);
    static CompanyFontWeightOption parseWeight(const QString& name, CompanyFontWeightOption fallback);
    static CouponLogoPlacement parsePlacement(const QString& name);

    bool operator==(const CouponCompanyStyle&) const = default;
};

// ---- Receipt record ----

enum class CouponFormat { a4, mm80, mm58 };
enum class CouponTemplateVariant { standard, tabular, compact };
enum class CupomDocumentoTipo { compra, pedido, venda };

// Value names ("a4", "mm80", "compact"): what the settings store saves and log lines print.
QString enumName(CouponFormat value);
QString enumName(CouponTemplateVariant value);
QString enumName(CupomDocumentoTipo value);
// The value whose name equals the text exactly (case and blanks count), else nothing.
std::optional<CouponFormat> couponFormatFromName(const QString& name);
std::optional<CouponTemplateVariant> couponTemplateVariantFromName(const QString& name);
const QList<CouponFormat>& allCouponFormats();

// One printed item line.
struct CouponLine {
    QString description;  // a run of hyphens marks a separator line
    QString quantityLabel;
    QString unitPriceLabel;
    QString totalLabel;
    std::optional<QString> detail;
    QStringList detailLines;

    bool operator==(const CouponLine&) const = default;
};

// One part of a debt offset.
struct CouponDebtOffsetLine {
    QString label;  // "Divida" when unknown
    double amount = 0;
    QString creditType;  // raw debt type code ("PERMUTA", "ADIANTAMENTO", ...) or empty

    bool operator==(const CouponDebtOffsetLine&) const = default;
};

// The only fields CouponData::copyWith may replace. Absent keeps the old value, so a field can
// be set but never cleared back to null; callers that want one gone pass an empty text.
struct CouponDataChanges {
    std::optional<QList<CouponLine>> lines;
    std::optional<QString> footerMessage;
    std::optional<QString> pixBeneficiaryName;
    std::optional<QString> pixKey;
    std::optional<QString> pixKeyType;
    std::optional<QString> pixCpfCnpj;
    std::optional<QString> pixContact;
    std::optional<QString> bankName;
    std::optional<QString> bankAgency;
    std::optional<QString> bankAccount;
    std::optional<QString> bankAccountType;
    std::optional<bool> pixIncludeAmountInQr;
    std::optional<bool> restrictedPurchase;
    std::optional<QString> secureRevealQrUrl;
    std::optional<bool> printTermoResponsabilidade;
    std::optional<QString> termoResponsabilidadeTexto;
    std::optional<bool> escPosCutBeforeTermo;
};

// The receipt every renderer works from. Built per receipt and dropped after use.
struct CouponData {
    QString companyName;
    QString transactionLabel;
    QString orderNumber;
    QDateTime timestamp;
    double total = 0;
    int itemCount = 0;
    QList<CouponLine> lines;
    QStringList headerLines;
    CouponCompanyStyle companyStyle;
    std::optional<QString> logoPath;
    std::optional<QByteArray> logoBytes;
    std::optional<QString> counterpartyLabel;
    std::optional<QString> counterpartyName;
    std::optional<QString> counterpartyContact;
    std::optional<QString> authenticationCode;
    std::optional<QString> footerMessage;
    std::optional<QString> operatorName;
    std::optional<QString> pixBeneficiaryName;
    std::optional<QString> pixKey;
    std::optional<QString> pixKeyType;
    std::optional<QString> pixCpfCnpj;
    std::optional<QString> pixContact;
    std::optional<QString> bankName;
    std::optional<QString> bankAgency;
    std::optional<QString> bankAccount;
    std::optional<QString> bankAccountType;
    bool pixIncludeAmountInQr = false;
    bool pixIncludeOrderTxidInQr = true;
    std::optional<double> totalWeightKg;
    bool restrictedPurchase = false;
    bool restrictedPrintEssentials = false;
    bool printAuthQrOnly = false;
    std::optional<QString> secureRevealQrUrl;
    bool printTermoResponsabilidade = false;
    std::optional<QString> termoResponsabilidadeTexto;
    bool escPosCutBeforeTermo = false;
    std::optional<QString> responsavelTrouxeNome;
    std::optional<QString> responsavelTrouxeCpfCnpj;
    std::optional<QString> responsavelTrouxeContato;
    bool alreadyPaid = false;
    std::optional<QString> paymentStatusLabel;
    std::optional<QString> paymentMethodsLabel;
    std::optional<QDateTime> paymentDate;
    std::optional<double> amountPaid;
    std::optional<double> originalAmount;
    std::optional<double> commercialDiscount;
    std::optional<QString> discountReason;
    std::optional<double> debtOffsetAmount;
    QList<CouponDebtOffsetLine> debtOffsetDetails;
    std::optional<double> remainingDebtBalance;

    // An offline restricted purchase carries a link that reveals the withheld values; the
    // printed receipt then leaves the payment details off.
    bool suppressPaymentDetailsOnPrint() const;

    CouponData copyWith(const CouponDataChanges& changes = {}) const;

    bool operator==(const CouponData&) const = default;
};

// What a caller hands to the receipt service: a ready receipt, or the order's header and item
// records to build one from.
struct CupomRequest {
    QString orderNumber;
    std::optional<QVariantMap> header;
    QList<QVariantMap> items;
    std::optional<CouponData> data;
    std::optional<CouponFormat> format;
    std::optional<CupomDocumentoTipo> documentType;
    // A ready receipt keeps its own footer (the provisional offline one) instead of the
    // operation's standard footer.
    bool keepFooterMessage = false;

    // A ready receipt wins: header and items are then not read.
    bool usesReadyData() const { return data.has_value(); }
    // Without a kind the request counts as an order.
    CupomDocumentoTipo effectiveDocumentType() const {
        return documentType.value_or(CupomDocumentoTipo::pedido);
    }

    bool operator==(const CupomRequest&) const = default;
};

}  // namespace vk
