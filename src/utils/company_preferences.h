#pragma once

#include "core/state/value_notifier.h"
#include "utils/coupon_shared.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class JsonObject;

// The company fields a receipt header may print, in the order it prints them.
enum class CompanyHeaderField {
    corporateName,
    tradeName,
    cnpj,
    inscricaoEstadual,
    inscricaoMunicipal,
    regimeTributario,
    cnaePrincipal,
    streetNumber,
    district,
    cityState,
    postalCode,
    phone,
    email,
    mobile,
    whatsapp,
};

// A selection of header fields, kept in the order it was given (no repeats).
using CompanyHeaderFields = QList<CompanyHeaderField>;

const QList<CompanyHeaderField>& allCompanyHeaderFields();
QString enumName(CompanyHeaderField value);
std::optional<CompanyHeaderField> companyHeaderFieldFromName(const QString& name);
// "CompanyHeaderField.cnpj".
QString diagnosticName(CompanyHeaderField value);
// The label beside the field's check box ("Nome empresarial", "Inscrição Estadual", ...).
QString displayLabel(CompanyHeaderField value);
// corporateName, tradeName, cnpj, streetNumber, cityState.
CompanyHeaderFields defaultCompanyHeaderFields();

// Named changes for CompanyProfile::copyWith; an absent member keeps the current value.
struct CompanyProfileChanges {
    std::optional<QString> corporateName, tradeName, cnpj, cep, street, number, complement, district, city,
        state, phone, email, mobile, whatsapp, inscricaoEstadual, inscricaoMunicipal, regimeTributario,
        cnaePrincipal, usuarioLogin, cupomMensagemRodape;
};

// The tenant company's identity as printed on receipts and reports. No field is ever null.
struct CompanyProfile {
    QString corporateName;
    QString tradeName;
    QString cnpj;
    QString cep;
    QString street;
    QString number;
    QString complement;
    QString district;
    QString city;
    QString state;
    QString phone;
    QString email;
    QString mobile;
    QString whatsapp;
    QString inscricaoEstadual;
    QString inscricaoMunicipal;
    QString regimeTributario;
    QString cnaePrincipal;
    QString usuarioLogin;
    QString cupomMensagemRodape;

    // The local snapshot form: the field names as keys, values as stored.
    static CompanyProfile fromJson(const JsonObject& object);
    JsonObject toJson() const;
    CompanyProfile copyWith(const CompanyProfileChanges& changes = {}) const;

    // The trimmed trade name, else the trimmed legal name.
    QString displayCompanyName() const;
    // Some identifying field (names, CNPJ, street, number, phones, e-mail) is not blank.
    bool hasData() const;

    static CompanyProfile empty() { return {}; }
    // What a workstation shows before the company has filled in its data.
    static CompanyProfile placeholder();

    bool operator==(const CompanyProfile&) const = default;
};

// Everything company-related the receipts and reports need: the profile (server, asked through
// the program's CompanyServerSource, with a secure-storage snapshot for when the server is away),
// the header fields, the receipt header style, the logo, the PDF-report switch and the footer
// message write. One process-wide cache
// of each; no operation throws. Failures print a "CompanyPreferences: " line (never a header
// value) and fall back as each operation says.
class CompanyPreferences {
  public:
    static QCoro::Task<CompanyProfile> getProfile(bool forceRefresh = false);
    // Caches and snapshots first; true when the server accepted the write.
    static QCoro::Task<bool> saveProfile(CompanyProfile profile);
    // True when the server returned a profile, which then replaces the cache as it is.
    static QCoro::Task<bool> importProfileFromDatabase();
    static QCoro::Task<QString> resolveDisplayCompanyName();

    static QCoro::Task<CompanyHeaderFields> getHeaderFields();
    static QCoro::Task<void> saveHeaderFields(CompanyHeaderFields fields);

    static QCoro::Task<bool> getShowCompanyDataOnPdfReports();
    static QCoro::Task<void> setShowCompanyDataOnPdfReports(bool value);

    static QCoro::Task<CouponCompanyStyle> getCouponStyle();
    // Also empties the logo cache.
    static QCoro::Task<void> saveCouponStyle(CouponCompanyStyle style);

    // The server's logo (at most once per 20 seconds unless forced), else the style's local
    // file as kept (keptLogoFile), else a built-in image, else the last bytes known. None when
    // the style hides the logo; while the file is first being read, the last file read or none.
    static QCoro::Task<std::optional<QByteArray>> getLogoBytes(bool forceRefresh = false);
    // The operator's logo file at path, as last read: it may sit on the office's file server, so
    // it is read once on the readers' pool (with the logo's cap) and kept until the path or the
    // server's logo changes, never here and now. While that read is on its way, the last file
    // read (any path) or none; none when it cannot be read, which logoFileProblemNotifier tells
    // once (a read that failed is tried again a minute later, on a later receipt).
    static std::optional<QByteArray> keptLogoFile(const QString& path);
    // A read of the logo file is on its way.
    static bool logoFileBeingRead();
    // The sentence for the operator when the logo file cannot be read ("Não foi possível ler a
    // logo da empresa (...)."); empty while there is nothing to tell.
    static ValueNotifier<QString>& logoFileProblemNotifier();
    static QCoro::Task<bool> saveCouponLogoBytes(QByteArray bytes);
    static QCoro::Task<bool> clearCustomLogo();
    static QCoro::Task<bool> putCouponFooterMessage(QString text);

    // Synchronous reads of the caches (warm them with the getters first).
    static QString displayCompanyName();
    static QStringList buildHeaderLines(const std::optional<CompanyProfile>& profile = std::nullopt,
                                        const std::optional<CompanyHeaderFields>& fields = std::nullopt);
    static CompanyProfile cachedProfile();
    static CompanyHeaderFields cachedHeaderFields();
    static CouponCompanyStyle cachedStyle();

    static ValueNotifier<CompanyProfile>& profileNotifier();
    static ValueNotifier<CompanyHeaderFields>& headerFieldsNotifier();
    static ValueNotifier<CouponCompanyStyle>& styleNotifier();
    static ValueNotifier<bool>& showCompanyOnPdfReportsNotifier();

    static QString formatCep(const QString& text);
    static QString formatPhone(const QString& text);
    static QString digitsOnly(const QString& text);

    // The server profile read (a profile from a server object) and the merge of two profiles:
    // every field the primary's when not blank, else the secondary's.
    static CompanyProfile profileFromApiMap(const JsonObject& object);
    static CompanyProfile mergeProfile(const CompanyProfile& primary, const CompanyProfile& secondary);
    static QString sanitizeLogoBase64(const QString& text);

    // Tests: a new process (caches, flags and notifier values back to their initial values).
    static void resetForTests();
};

}  // namespace vk
