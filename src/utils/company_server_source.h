#pragma once

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

namespace vk {

// One answer of the company server to a call about the company itself.
struct CompanyServerAnswer {
    // 0 when the server was not reached.
    int status = 0;
    QByteArray body;
    // Why the call failed, for the log (never a header value); empty when it did not.
    QString failure;
};

// What the company preferences ask of the server: the profile, the receipt logo and the
// receipt's footer message, each body the JSON the server documents. The server's data source
// implements it; none of these throws, and each answers as the server did, whatever the status.
// The program's one is process-wide, like the data source it is a face of.
class CompanyServerSource {
  public:
    virtual ~CompanyServerSource() = default;
    virtual QCoro::Task<CompanyServerAnswer> fetchCompanyProfile() = 0;
    virtual QCoro::Task<CompanyServerAnswer> putCompanyProfile(QByteArray body) = 0;
    virtual QCoro::Task<CompanyServerAnswer> fetchCompanyLogo() = 0;
    virtual QCoro::Task<CompanyServerAnswer> putCompanyLogo(QByteArray body) = 0;
    virtual QCoro::Task<CompanyServerAnswer> deleteCompanyLogo() = 0;
    virtual QCoro::Task<CompanyServerAnswer> putCouponFooterMessage(QByteArray body) = 0;

    // The one start-up put in place; none before (every call is then unreached).
    static CompanyServerSource* instance();
    // nullptr leaves the place empty again.
    static void setInstance(CompanyServerSource* source);
};

}  // namespace vk
