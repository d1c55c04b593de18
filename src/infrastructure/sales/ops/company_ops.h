#pragma once

#include "infrastructure/sales/sales_data_source_core.h"
#include "utils/company_server_source.h"

namespace vk {

// The company's own records on its server: the profile, the receipt logo and the receipt's
// footer message. Each call goes on a client of its own to the company server (the data
// source's address, else the configured one at the time of the call), with the session, the
// API key, the machine id and the tenant code (also as the "codigo" and "codigo_cliente" query
// parameters), and without the data source's request pipeline: a refused call here never ends
// the session.
class SalesCompanyOps : public virtual SalesDataSourceCore, public CompanyServerSource {
  public:
    // Leaves the process-wide place when it holds this one.
    ~SalesCompanyOps() override;

    QCoro::Task<CompanyServerAnswer> fetchCompanyProfile() override;
    QCoro::Task<CompanyServerAnswer> putCompanyProfile(QByteArray body) override;
    QCoro::Task<CompanyServerAnswer> fetchCompanyLogo() override;
    QCoro::Task<CompanyServerAnswer> putCompanyLogo(QByteArray body) override;
    QCoro::Task<CompanyServerAnswer> deleteCompanyLogo() override;
    QCoro::Task<CompanyServerAnswer> putCouponFooterMessage(QByteArray body) override;
};

}  // namespace vk
