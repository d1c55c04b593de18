/*
 * Builds the company block of a PDF report in two steps: an asynchronous one that reads the switch
 * and the profile through CompanyPreferences, and a synchronous one that turns the profile into
 * sized text lines. A switch that is off travels as an absent profile, which the second step
 * answers with an empty list, so the two can be chained without a check between them.
 */
#include "utils/pdf_report_company_header.h"

#include "utils/cnpj_utils.h"

namespace vk {

QCoro::Task<std::optional<CompanyProfile>> PdfReportCompanyHeader::profileSeHabilitado() {
    // The switch is awaited first, so a report without company data never loads the profile.
    const bool show = co_await CompanyPreferences::getShowCompanyDataOnPdfReports();
    if (!show) co_return std::nullopt;
    co_return co_await CompanyPreferences::getProfile();
}

QList<PdfCompanyHeaderLine> PdfReportCompanyHeader::bloco(const std::optional<CompanyProfile>& profile) {
    if (!profile) return {};
    const QString name = profile->displayCompanyName();
    const QString cnpj = profile->cnpj.trimmed();
    if (name.isEmpty() && cnpj.isEmpty()) return {};
    QList<PdfCompanyHeaderLine> lines;
    if (!name.isEmpty()) lines.append({name, 11, true});
    const QString trade = profile->tradeName.trimmed();
    const QString legal = profile->corporateName.trimmed();
    // The legal name gets its own line only beside a different trade name. The comparison is
    // case-sensitive after trimming: "Loja" and "LOJA" count as different.
    if (!trade.isEmpty() && !legal.isEmpty() && trade != legal) lines.append({legal, 8, false});
    if (!cnpj.isEmpty()) lines.append({QStringLiteral("CNPJ: ") + formatCnpjMask(cnpj), 8, false});
    const QString address = endereco(*profile);
    if (!address.isEmpty()) lines.append({address, 7.5, false});
    const QString contact = contato(*profile);
    if (!contact.isEmpty()) lines.append({contact, 7.5, false});
    return lines;
}

QString PdfReportCompanyHeader::endereco(const CompanyProfile& p) {
    QStringList parts;
    const QString street = p.street.trimmed();
    const QString number = p.number.trimmed();
    // A number without a street is dropped; "Rua A" with "10" gives "Rua A, 10".
    if (!street.isEmpty()) parts << (number.isEmpty() ? street : street + QStringLiteral(", ") + number);
    if (!p.district.trimmed().isEmpty()) parts << p.district.trimmed();
    const QString city = p.city.trimmed();
    const QString state = p.state.trimmed();
    if (!city.isEmpty() && !state.isEmpty())
        parts << city + QLatin1Char('/') + state;
    else if (!city.isEmpty())
        parts << city;
    else if (!state.isEmpty())
        parts << state;
    if (!p.cep.trimmed().isEmpty())
        parts << QStringLiteral("CEP ") + CompanyPreferences::formatCep(p.cep.trimmed());
    return parts.join(QStringLiteral(" · "));
}

QString PdfReportCompanyHeader::contato(const CompanyProfile& p) {
    QStringList parts;
    if (!p.phone.trimmed().isEmpty())
        parts << QStringLiteral("Tel. ") + CompanyPreferences::formatPhone(p.phone.trimmed());
    if (!p.email.trimmed().isEmpty()) parts << p.email.trimmed();
    return parts.join(QStringLiteral(" · "));
}

}  // namespace vk
