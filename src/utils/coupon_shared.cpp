#include "utils/coupon_shared.h"

#include "core/json/json.h"
#include "core/json/json_object.h"

#include <array>

namespace vk {

namespace {

template <class E, std::size_t N>
struct NameTable {
    std::array<std::pair<E, const char*>, N> entries;

    QString nameOf(E value) const {
        for (const auto& [v, name] : entries)
            if (v == value) return QString::fromLatin1(name);
        return {};
    }
    std::optional<E> find(const QString& name) const {
        for (const auto& [v, n] : entries)
            if (name == QLatin1String(n)) return v;
        return std::nullopt;
    }
};

constexpr NameTable<CompanyHeaderAlignment, 3> kAlignments{{{
    {CompanyHeaderAlignment::left, "left"},
    {CompanyHeaderAlignment::center, "center"},
    {CompanyHeaderAlignment::right, "right"},
}}};
constexpr NameTable<CouponLogoPlacement, 4> kPlacements{{{
    {CouponLogoPlacement::topLeft, "topLeft"},
    {CouponLogoPlacement::topRight, "topRight"},
    {CouponLogoPlacement::inlineLeft, "inlineLeft"},
    {CouponLogoPlacement::inlineRight, "inlineRight"},
}}};
constexpr NameTable<CompanyFontWeightOption, 3> kWeights{{{
    {CompanyFontWeightOption::regular, "regular"},
    {CompanyFontWeightOption::medium, "medium"},
    {CompanyFontWeightOption::bold, "bold"},
}}};
constexpr NameTable<CouponFormat, 3> kFormats{{{
    {CouponFormat::a4, "a4"},
    {CouponFormat::mm80, "mm80"},
    {CouponFormat::mm58, "mm58"},
}}};
constexpr NameTable<CouponTemplateVariant, 3> kTemplates{{{
    {CouponTemplateVariant::standard, "standard"},
    {CouponTemplateVariant::tabular, "tabular"},
    {CouponTemplateVariant::compact, "compact"},
}}};
constexpr NameTable<CupomDocumentoTipo, 3> kDocumentTypes{{{
    {CupomDocumentoTipo::compra, "compra"},
    {CupomDocumentoTipo::pedido, "pedido"},
    {CupomDocumentoTipo::venda, "venda"},
}}};

// A member that must be text (or absent): nullopt for absent or null, throws for another type.
struct WrongType {};

std::optional<QString> textMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw WrongType{};
    return toQString(it->get<std::string>());
}

std::optional<double> numberMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_number()) throw WrongType{};
    return it->get<double>();
}

std::optional<bool> boolMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || it->is_null()) return std::nullopt;
    if (!it->is_boolean()) throw WrongType{};
    return it->get<bool>();
}

QString anyAsText(const Json& value) {
    if (value.is_string()) return toQString(value.get<std::string>());
    return QString::fromUtf8(dumpJson(value));
}

}  // namespace

QString enumName(CompanyHeaderAlignment value) {
    return kAlignments.nameOf(value);
}
QString enumName(CouponLogoPlacement value) {
    return kPlacements.nameOf(value);
}
QString enumName(CompanyFontWeightOption value) {
    return kWeights.nameOf(value);
}
QString diagnosticName(CompanyHeaderAlignment value) {
    return QStringLiteral("CompanyHeaderAlignment.") + enumName(value);
}
QString diagnosticName(CouponLogoPlacement value) {
    return QStringLiteral("CouponLogoPlacement.") + enumName(value);
}
QString diagnosticName(CompanyFontWeightOption value) {
    return QStringLiteral("CompanyFontWeightOption.") + enumName(value);
}

QString displayLabel(CompanyHeaderAlignment value) {
    switch (value) {
        case CompanyHeaderAlignment::left:
            return QStringLiteral("Esquerda");
        case CompanyHeaderAlignment::center:
            return QStringLiteral("Centro");
        case CompanyHeaderAlignment::right:
            return QStringLiteral("Direita");
    }
    return {};
}
QString displayLabel(CouponLogoPlacement value) {
    switch (value) {
        case CouponLogoPlacement::topLeft:
            return QStringLiteral("Topo à esquerda");
        case CouponLogoPlacement::topRight:
            return QStringLiteral("Topo à direita");
        case CouponLogoPlacement::inlineLeft:
            return QStringLiteral("Ao lado (logo à esquerda)");
        case CouponLogoPlacement::inlineRight:
            return QStringLiteral("Ao lado (logo à direita)");
    }
    return {};
}
QString displayLabel(CompanyFontWeightOption value) {
    switch (value) {
        case CompanyFontWeightOption::regular:
            return QStringLiteral("Normal");
        case CompanyFontWeightOption::medium:
            return QStringLiteral("Médio");
        case CompanyFontWeightOption::bold:
            return QStringLiteral("Negrito");
    }
    return {};
}

CompanyHeaderAlignment CouponCompanyStyle::parseAlignment(const QString& name) {
    return kAlignments.find(name).value_or(CompanyHeaderAlignment::center);
}
CompanyFontWeightOption CouponCompanyStyle::parseWeight(const QString& name,
                                                        CompanyFontWeightOption fallback) {
    return kWeights.find(name).value_or(fallback);
}
CouponLogoPlacement CouponCompanyStyle::parsePlacement(const QString& name) {
    return kPlacements.find(name).value_or(CouponLogoPlacement::inlineLeft);
}

std::optional<CouponCompanyStyle> CouponCompanyStyle::fromJson(const JsonObject& object) {
    const Json& o = object.json();
    if (!o.is_object()) return std::nullopt;
    try {
        CouponCompanyStyle s;
        s.alignment = parseAlignment(textMember(o, "alignment").value_or(QString()));
        s.nameFontSize = numberMember(o, "nameFontSize").value_or(20);
        s.detailsFontSize = numberMember(o, "detailsFontSize").value_or(11);
        s.nameWeight =
            parseWeight(textMember(o, "nameWeight").value_or(QString()), CompanyFontWeightOption::bold);
        s.detailsWeight =
            parseWeight(textMember(o, "detailsWeight").value_or(QString()), CompanyFontWeightOption::regular);
        s.detailsItalic = boolMember(o, "detailsItalic").value_or(false);
        s.detailsUppercase = boolMember(o, "detailsUppercase").value_or(false);
        s.fullCouponBold = boolMember(o, "fullCouponBold").value_or(false);
        s.showLogo = boolMember(o, "showLogo").value_or(true);
        s.logoPlacement = parsePlacement(textMember(o, "logoPlacement").value_or(QString()));
        const auto path = o.find("logoPath");
        if (path != o.end() && !path->is_null()) s.logoPath = anyAsText(*path);
        return s;
    } catch (const WrongType&) {
        return std::nullopt;
    }
}

JsonObject CouponCompanyStyle::toJson() const {
    Json o = Json::object();
    o["alignment"] = toStd(enumName(alignment));
    o["nameFontSize"] = nameFontSize;
    o["detailsFontSize"] = detailsFontSize;
    o["nameWeight"] = toStd(enumName(nameWeight));
    o["detailsWeight"] = toStd(enumName(detailsWeight));
    o["detailsItalic"] = detailsItalic;
    o["detailsUppercase"] = detailsUppercase;
    o["fullCouponBold"] = fullCouponBold;
    o["showLogo"] = showLogo;
    o["logoPlacement"] = toStd(enumName(logoPlacement));
    o["logoPath"] = logoPath ? Json(toStd(*logoPath)) : Json(nullptr);
    return JsonObject(std::move(o));
}

CouponCompanyStyle CouponCompanyStyle::copyWith(const CouponCompanyStyleChanges& c) const {
    CouponCompanyStyle s = *this;
    if (c.alignment) s.alignment = *c.alignment;
    if (c.nameFontSize) s.nameFontSize = *c.nameFontSize;
    if (c.detailsFontSize) s.detailsFontSize = *c.detailsFontSize;
    if (c.nameWeight) s.nameWeight = *c.nameWeight;
    if (c.detailsWeight) s.detailsWeight = *c.detailsWeight;
    if (c.detailsItalic) s.detailsItalic = *c.detailsItalic;
    if (c.detailsUppercase) s.detailsUppercase = *c.detailsUppercase;
    if (c.fullCouponBold) s.fullCouponBold = *c.fullCouponBold;
    if (c.showLogo) s.showLogo = *c.showLogo;
    if (c.logoPlacement) s.logoPlacement = *c.logoPlacement;
    if (c.clearLogoPath) s.logoPath.reset();
    return s;
}

QString enumName(CouponFormat value) {
    return kFormats.nameOf(value);
}
QString enumName(CouponTemplateVariant value) {
    return kTemplates.nameOf(value);
}
QString enumName(CupomDocumentoTipo value) {
    return kDocumentTypes.nameOf(value);
}
std::optional<CouponFormat> couponFormatFromName(const QString& name) {
    return kFormats.find(name);
}
std::optional<CouponTemplateVariant> couponTemplateVariantFromName(const QString& name) {
    return kTemplates.find(name);
}
const QList<CouponFormat>& allCouponFormats() {
    static const QList<CouponFormat> formats{CouponFormat::a4, CouponFormat::mm80, CouponFormat::mm58};
    return formats;
}

bool CouponData::suppressPaymentDetailsOnPrint() const {
    return secureRevealQrUrl && !secureRevealQrUrl->trimmed().isEmpty();
}

CouponData CouponData::copyWith(const CouponDataChanges& c) const {
    CouponData d = *this;
    if (c.lines) d.lines = *c.lines;
    if (c.footerMessage) d.footerMessage = c.footerMessage;
    if (c.pixBeneficiaryName) d.pixBeneficiaryName = c.pixBeneficiaryName;
    if (c.pixKey) d.pixKey = c.pixKey;
    if (c.pixKeyType) d.pixKeyType = c.pixKeyType;
    if (c.pixCpfCnpj) d.pixCpfCnpj = c.pixCpfCnpj;
    if (c.pixContact) d.pixContact = c.pixContact;
    if (c.bankName) d.bankName = c.bankName;
    if (c.bankAgency) d.bankAgency = c.bankAgency;
    if (c.bankAccount) d.bankAccount = c.bankAccount;
    if (c.bankAccountType) d.bankAccountType = c.bankAccountType;
    if (c.pixIncludeAmountInQr) d.pixIncludeAmountInQr = *c.pixIncludeAmountInQr;
    if (c.restrictedPurchase) d.restrictedPurchase = *c.restrictedPurchase;
    if (c.secureRevealQrUrl) d.secureRevealQrUrl = c.secureRevealQrUrl;
    if (c.printTermoResponsabilidade) d.printTermoResponsabilidade = *c.printTermoResponsabilidade;
    if (c.termoResponsabilidadeTexto) d.termoResponsabilidadeTexto = c.termoResponsabilidadeTexto;
    if (c.escPosCutBeforeTermo) d.escPosCutBeforeTermo = *c.escPosCutBeforeTermo;
    return d;
}

}  // namespace vk
