#pragma once

#include "utils/company_preferences.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// One line of the company block on top of a PDF report.
struct PdfCompanyHeaderLine {
    QString text;
    double sizePt = 8;
    bool bold = false;

    bool operator==(const PdfCompanyHeaderLine&) const = default;
};

// The company's identity on top of the PDF reports, when the company switch lets it show.
class PdfReportCompanyHeader {
  public:
    PdfReportCompanyHeader() = delete;

    // The profile when the reports carry the company data; none otherwise.
    static QCoro::Task<std::optional<CompanyProfile>> profileSeHabilitado();
    // Name, legal name, CNPJ, address and contact, each line only when it has text; empty when
    // there is no profile or neither a name nor a CNPJ.
    static QList<PdfCompanyHeaderLine> bloco(const std::optional<CompanyProfile>& profile);
    static QString endereco(const CompanyProfile& profile);
    static QString contato(const CompanyProfile& profile);
};

}  // namespace vk
