/*
 * Holds the company's profile, header fields, PDF switch, coupon style and logo in one
 * process-wide state, backed by secure storage and the company server. Getters load a value on
 * first use and then answer from the state; the local setters change the state and the notifiers
 * first and store afterwards. Server calls go through ask, which turns failures into an answer
 * that callers test by its status. Logo files are read on a worker pool, and their results are
 * applied on the notifier's thread. The state has no lock, so other code must touch it from that
 * thread too.
 */
#include "utils/company_preferences.h"

#include "core/async/copy_of.h"
#include "core/io/picked_file_read.h"
#include "core/json/json_object.h"
#include "core/json/json_readers.h"
#include "core/time/clock.h"
#include "platform/secure_storage.h"
#include "utils/auth_preferences.h"
#include "utils/company_server_source.h"
#include "utils/coupon_preferences.h"

#include <QDebug>
#include <QFile>
#include <QFuture>
#include <QHash>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <functional>
#include <memory>

namespace vk {

namespace company_preferences_detail {

// The profile, header and PDF keys get the tenant's code through scopedKey. The style key is used
// as it stands, so the style does not change with the tenant code.
const QString kProfileKey = QStringLiteral("company_profile_data");
const QString kHeaderFieldsKey = QStringLiteral("company_header_fields");
const QString kPdfSwitchKey = QStringLiteral("company_show_data_on_pdf_reports");
const QString kStyleKey = QStringLiteral("company_coupon_style");
// How long a fetched logo is reused, and how long a failed file read is left alone before it is
// tried again.
constexpr qint64 kLogoCacheMs = 20000;
constexpr qint64 kLogoFileRetryMs = 60000;

// The operator's logo files, by path: what was read, whether a read is on its way and when
// one failed. A read finishing after its entry went (a reset, the server's logo changed) finds
// its token gone and keeps its bytes to itself.
struct LogoFile {
    std::optional<QByteArray> bytes;
    bool reading = false;
    std::optional<qint64> failedAtMs;
    // Only the entry owns the token; a running read holds a weak pointer to it. Removing the entry
    // or giving it a new token therefore invalidates the older read.
    std::shared_ptr<int> token = std::make_shared<int>(0);
};
// More paths than this at once is a path changed again and again: the oldest are let go.
constexpr int kLogoFilesKept = 4;

// Each "loaded" flag is separate from its value because a default is also a legitimate value:
// without the flag, a getter could not tell "not read yet" from "read and equal to the default".
struct State {
    CompanyProfile profile;
    bool profileLoaded = false;
    std::optional<QString> lastCode;
    CompanyHeaderFields headerFields = defaultCompanyHeaderFields();
    bool headerFieldsLoaded = false;
    CouponCompanyStyle style;
    bool styleLoaded = false;
    bool showOnPdf = true;
    bool showOnPdfLoaded = false;
    std::optional<QByteArray> logo;
    bool logoLoaded = false;
    std::optional<QDateTime> logoFetchedAt;
    QHash<QString, LogoFile> logoFiles;
    // The last logo file read, whatever its path: what a receipt takes while its own is read.
    std::optional<QByteArray> lastLogoFile;
};

// The state is one static object that a reset assigns into rather than replaces, so a reference to
// it stays valid across an await. Its contents may change meanwhile.
State& st() {
    static State s;
    return s;
}

void print(const QString& line) {
    qDebug().noquote() << line;
}

// Rethrowing is how the text is reached through an exception_ptr. A null pointer, or an exception
// not derived from std::exception, gives the generic text.
QString errorText(std::exception_ptr error) {
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("erro desconhecido");
}

void printFailure(const char* prefix, std::exception_ptr error) {
    print(QStringLiteral("CompanyPreferences: ") + QString::fromUtf8(prefix) + errorText(error));
}

// The tenant's client code, trimmed; none when absent, blank or unreadable.
QCoro::Task<std::optional<QString>> clientCode() {
    // A failed read of the code counts as no code, so the caller goes on with the unscoped key.
    try {
        const std::optional<QString> code = co_await AuthPreferences::getCodigoCliente();
        if (code && !code->trimmed().isEmpty()) co_return code->trimmed();
    } catch (...) {
    }
    co_return std::nullopt;
}

// With code "42", "company_profile_data" becomes "company_profile_data__42"; without a code the
// key is unchanged. The key is taken by value because the coroutine suspends before using it.
QCoro::Task<QString> scopedKey(QString key) {
    const std::optional<QString> code = co_await clientCode();
    if (!code) co_return key;
    co_return key + QStringLiteral("__") + *code;
}

// ---- Server calls

using ApiAnswer = CompanyServerAnswer;

Json jsonOf(const ApiAnswer& answer) {
    return parseJson(answer.body);
}

void printFailure(const char* prefix, const ApiAnswer& answer) {
    print(QStringLiteral("CompanyPreferences: ") + QString::fromUtf8(prefix) +
          (answer.failure.isEmpty() ? QStringLiteral("erro desconhecido") : answer.failure));
}

// One call through the program's company server source. Never throws: without a source, or
// when the call itself fails, the answer is unreached (status 0) with the reason.
using CompanyCall = std::function<QCoro::Task<CompanyServerAnswer>(CompanyServerSource&)>;
// The call is taken by value so that what it captured, such as a request body, lives in this
// coroutine's frame until the awaited request ends.
QCoro::Task<ApiAnswer> ask(CompanyCall call) {
    ApiAnswer answer;
    try {
        CompanyServerSource* source = CompanyServerSource::instance();
        if (!source) {
            answer.failure = QStringLiteral("servidor da empresa indisponível");
            co_return answer;
        }
        answer = co_await call(*source);
    } catch (...) {
        answer = ApiAnswer{};
        answer.failure = errorText(std::current_exception());
    }
    co_return answer;
}

// Tells three outcomes apart. "ok" false means no usable answer, and getProfile falls back to
// local data; "ok" without "found" means the server has no profile, and getProfile replaces the
// local one; with both set, "profile" holds the answer.
struct ApiProfileFetch {
    bool ok = false;
    bool found = false;
    std::optional<CompanyProfile> profile;
};

QCoro::Task<ApiProfileFetch> fetchProfileFromApi() {
    const CompanyCall fetch = [](CompanyServerSource& source) { return source.fetchCompanyProfile(); };
    const ApiAnswer answer = co_await ask(fetch);
    if (answer.status != 200) {
        // The failure text is printed when there is one; otherwise the status is the only clue to
        // log.
        if (!answer.failure.isEmpty())
            printFailure("erro ao chamar API /company/profile: ", answer);
        else
            print(QStringLiteral("CompanyPreferences: erro ao chamar API /company/profile: status ") +
                  QString::number(answer.status));
        co_return ApiProfileFetch{};
    }
    const Json body = jsonOf(answer);
    if (!body.is_object()) co_return ApiProfileFetch{};
    const auto found = body.find("found");
    // A body without a boolean "found" counts as a failed fetch, not as "no profile". Treating it
    // as the latter would make getProfile overwrite the snapshot with the placeholder.
    if (found == body.end() || !found->is_boolean()) co_return ApiProfileFetch{};
    if (!found->get<bool>()) co_return ApiProfileFetch{true, false, std::nullopt};
    const auto profile = body.find("profile");
    if (profile == body.end() || !profile->is_object()) co_return ApiProfileFetch{};
    co_return ApiProfileFetch{true, true, CompanyPreferences::profileFromApiMap(JsonObject(*profile))};
}

// Folds "no usable answer" and "no profile on the server" into none, for callers that treat both
// alike.
QCoro::Task<std::optional<CompanyProfile>> getProfileFromApi() {
    const ApiProfileFetch fetch = co_await fetchProfileFromApi();
    co_return fetch.found ? fetch.profile : std::nullopt;
}

// ---- Snapshot

QCoro::Task<std::optional<CompanyProfile>> loadProfileSnapshot(const char* failurePrefix) {
    // Storage and parse errors are logged and end as none, so a damaged snapshot does not stop the
    // profile from loading.
    try {
        const std::optional<QString> text =
            co_await SecureStorage::instance().read(co_await scopedKey(kProfileKey));
        if (!text || text->isEmpty()) co_return std::nullopt;
        const Json parsed = parseJson(text->toUtf8());
        if (!parsed.is_object()) throw std::runtime_error("snapshot não é um objeto JSON");
        const CompanyProfile profile = CompanyProfile::fromJson(JsonObject(parsed));
        // A stored profile without data counts as no snapshot, so getProfile goes on to its other
        // fallbacks.
        if (!profile.hasData()) co_return std::nullopt;
        co_return profile;
    } catch (...) {
        printFailure(failurePrefix, std::current_exception());
    }
    co_return std::nullopt;
}

QCoro::Task<void> saveProfileSnapshot(CompanyProfile profile) {
    // A failed write is only logged: the profile already in the cache stays in use for this run.
    try {
        const QString key = co_await scopedKey(kProfileKey);
        co_await SecureStorage::instance().write(key, QString::fromUtf8(dumpJson(profile.toJson().json())));
    } catch (...) {
        printFailure("erro ao salvar snapshot local: ", std::current_exception());
    }
}

// Value, flag and notifier change together here. Setting the profile without this function would
// leave listeners with the old one.
void setProfileCache(const CompanyProfile& profile) {
    st().profile = profile;
    st().profileLoaded = true;
    CompanyPreferences::profileNotifier().setValue(profile);
}

// Compares the current client code with the one the cache was filled under and empties the profile
// when they differ, so one tenant's data is not answered for another. Listeners are not told here;
// they hear of the new profile when getProfile stores it.
QCoro::Task<void> ensureProfileCodigoContext() {
    const std::optional<QString> code = co_await clientCode();
    if (code == st().lastCode) co_return;
    st().lastCode = code;
    st().profileLoaded = false;
    st().profile = CompanyProfile::empty();
}

Json profileBody(const CompanyProfile& p) {
    // A blank number is sent as null, not as an empty text.
    const Json number = p.number.trimmed().isEmpty() ? Json(nullptr) : Json(toStd(p.number.trimmed()));
    Json o = Json::object();
    o["razao_social"] = toStd(p.corporateName);
    o["nome_fantasia"] = toStd(p.tradeName);
    o["cnpj"] = toStd(p.cnpj);
    o["inscricao_estadual"] = toStd(p.inscricaoEstadual);
    o["inscricao_municipal"] = toStd(p.inscricaoMunicipal);
    o["regime_tributario"] = toStd(p.regimeTributario);
    o["cnae_principal"] = toStd(p.cnaePrincipal);
    // Several values go out under two or three names, here "telefone" and "phone".
    // profileFromPutAnswer reads the same aliases, so a changed name must be changed in both.
    o["telefone"] = toStd(p.phone);
    o["phone"] = toStd(p.phone);
    o["celular"] = toStd(p.mobile);
    o["mobile"] = toStd(p.mobile);
    o["whatsapp"] = toStd(p.whatsapp);
    o["whats_app"] = toStd(p.whatsapp);
    o["email"] = toStd(p.email);
    o["rua"] = toStd(p.street);
    o["numero"] = number;
    o["numero_endereco"] = number;
    o["address_number"] = number;
    o["complemento"] = toStd(p.complement);
    o["bairro"] = toStd(p.district);
    o["cidade"] = toStd(p.city);
    o["uf"] = toStd(p.state);
    o["cep"] = toStd(p.cep);
    o["usuario_login"] = toStd(p.usuarioLogin);
    return o;
}

// The profile the server answered to a write, its gaps filled from what was sent.
CompanyProfile profileFromPutAnswer(const Json& o, const CompanyProfile& sent) {
    // The fallback serves only when none of the keys is present in the answer. Without a fallback
    // argument the field is then empty.
    auto text = [&](std::initializer_list<const char*> keys, const QString& fallback = {}) {
        return json::firstPresent(o, keys) ? json::stringOf(o, keys) : fallback.trimmed();
    };
    CompanyProfile p;
    p.corporateName = text({"razao_social"});
    p.tradeName = text({"nome_fantasia"});
    p.cnpj = text({"cnpj"});
    p.cep = text({"cep"});
    p.street = text({"rua"});
    p.complement = text({"complemento"});
    p.district = text({"bairro"});
    p.city = text({"cidade"});
    p.state = text({"uf"});
    p.email = text({"email"});
    p.inscricaoEstadual = text({"inscricao_estadual"});
    p.inscricaoMunicipal = text({"inscricao_municipal"});
    p.regimeTributario = text({"regime_tributario"});
    p.cnaePrincipal = text({"cnae_principal"});
    p.phone = text({"telefone", "phone"}, sent.phone);
    p.mobile = text({"celular", "mobile"}, sent.mobile);
    // The WhatsApp number comes from the answer, else from the answered mobile, else from what was
    // sent. The answered mobile is read again because p.mobile may already hold the sent one,
    // which would hide the sent WhatsApp number.
    const QString answeredMobile = json::stringOf(o, {"celular", "mobile"});
    p.whatsapp = json::stringOf(o, {"whatsapp", "whats_app"});
    if (p.whatsapp.isEmpty())
        p.whatsapp = answeredMobile.isEmpty() ? sent.whatsapp.trimmed() : answeredMobile;
    p.number = json::stringOf(o, {"numero", "numero_endereco", "address_number"});
    // Unlike the fields read through "text", the number also falls back when the answer holds it
    // empty.
    if (p.number.isEmpty()) p.number = sent.number.trimmed();
    p.usuarioLogin = text({"usuario_login", "usuarioLogin"}, sent.usuarioLogin);
    return p;
}

QCoro::Task<std::optional<QByteArray>> logoFromApi() {
    const CompanyCall fetch = [](CompanyServerSource& source) { return source.fetchCompanyLogo(); };
    const ApiAnswer answer = co_await ask(fetch);
    if (answer.status != 200) {
        // A status other than 200 without a failure text gives no log line; the caller simply
        // moves on to the next logo source.
        if (!answer.failure.isEmpty()) printFailure("erro ao carregar logo remota: ", answer);
        co_return std::nullopt;
    }
    const Json body = jsonOf(answer);
    if (!body.is_object() || !json::isTrue(body.value("found", Json()))) co_return std::nullopt;
    const QString encoded = json::stringOf(body, {"image_base64", "logo_base64"});
    if (encoded.isEmpty()) co_return std::nullopt;
    // Strict decoding refuses the whole text at the first invalid character. The default mode
    // skips such characters and could return a damaged image as if it were a logo.
    const auto decoded = QByteArray::fromBase64Encoding(
        CompanyPreferences::sanitizeLogoBase64(encoded).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        print(QStringLiteral("CompanyPreferences: falha ao decodificar logo remota: base64 inválido"));
        co_return std::nullopt;
    }
    // An empty image counts as none, so the caller goes on to the other sources.
    if (decoded.decoded.isEmpty()) co_return std::nullopt;
    co_return decoded.decoded;
}

// Tries the images built into the program in this order and takes the first that opens and is not
// empty.
std::optional<QByteArray> loadDefaultCouponLogoAsset() {
    for (const char* path : {"api_online/logo_cupom_original.png", "api_online/varkendal_icone.png",
                             "windows/runner/resources/reciclar_300x300.png"}) {
        QFile file(QStringLiteral(":/") + QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        if (!bytes.isEmpty()) return bytes;
    }
    return std::nullopt;
}

// Drops the logo chosen last, not the files read from disk. The next getLogoBytes asks the server
// again but can still use a kept file.
void clearLogoCache() {
    st().logo.reset();
    st().logoLoaded = false;
    st().logoFetchedAt.reset();
}

// The server's logo changed: the files are read again when they are next needed.
void forgetLogoFiles() {
    // Removing the entries also destroys their tokens, so a read still on its way discards its
    // result. The last file read stays available.
    st().logoFiles.clear();
}

QString logoFileProblem(const QString& path, const io::PickedFileRead& read) {
    if (read.failure == io::PickedFileRead::Failure::tooLarge)
        return QStringLiteral("A logo da empresa (%1) tem mais de %2 MB.")
            .arg(path)
            .arg(io::pickedFileCap::kLogoBytes / (1024 * 1024));
    return QStringLiteral("Não foi possível ler a logo da empresa (%1).").arg(path);
}

void startLogoFileRead(const QString& path) {
    // Only a new path can trigger this, not the retry of a known one. With four entries kept, a
    // fifth path empties the whole table, which also voids the reads still running.
    if (!st().logoFiles.contains(path) && st().logoFiles.size() >= kLogoFilesKept) st().logoFiles.clear();
    LogoFile& file = st().logoFiles[path];
    file.reading = true;
    // A fresh token cuts off an earlier read of the same path, whose weak pointer has now expired.
    file.token = std::make_shared<int>(0);
    const std::weak_ptr<int> token = file.token;
    // Noted before the read starts, so a file that keeps failing at each retry is reported to the
    // user once rather than every time.
    const bool toldBefore = file.failedAtMs.has_value();
    // Runs on a pool thread, so it works on its own copy of the path and touches nothing of the
    // shared state.
    const auto job = [path] { return io::readFileCapped(path, io::pickedFileCap::kLogoBytes); };
    QFuture<io::PickedFileRead> reading = QtConcurrent::run(&io::pickedFileReaderPool(), job);
    // Back on the UI thread (where the notifier lives) once the read is done.
    reading.then(
        &CompanyPreferences::logoFileProblemNotifier(), [token, path, toldBefore](io::PickedFileRead read) {
            // An expired token means the entry was removed or read anew, so this result is
            // dropped. The lookup also keeps operator[] below from creating an entry for a
            // forgotten path.
            if (token.expired() || !st().logoFiles.contains(path)) return;
            LogoFile& kept = st().logoFiles[path];
            kept.reading = false;
            // A receipt that asked meanwhile took the last one read: the next one asks again.
            st().logoFetchedAt.reset();
            if (read.ok()) {
                kept.bytes = read.bytes;
                kept.failedAtMs.reset();
                // Moved only after the entry has taken its copy; the other way round the entry
                // would keep emptied bytes.
                st().lastLogoFile = std::move(read.bytes);
                return;
            }
            kept.bytes.reset();
            // Measured on the monotonic clock, so setting the system time does not shift the
            // retry.
            kept.failedAtMs = Clock::instance().monotonicMs();
            print(QStringLiteral("CompanyPreferences: erro ao carregar logo local: ") + read.message);
            // The earlier failure time survives a retry until it succeeds. Once a read has
            // succeeded, a new failure of the file is reported again.
            if (!toldBefore)
                CompanyPreferences::logoFileProblemNotifier().setValue(logoFileProblem(path, read));
        });
}

// "reading" lets the caller tell "wait for the file" from "there is no usable file"; only in the
// second case does getLogoBytes turn to a substitute.
struct KeptLogo {
    std::optional<QByteArray> bytes;
    bool reading = false;
};

// The file at path as kept; its read started when it has none yet (or the last one failed a
// while ago). Never reads here and now.
KeptLogo keptLogo(const QString& given) {
    const QString path = given.trimmed();
    if (path.isEmpty()) return {};
    const auto found = st().logoFiles.constFind(path);
    // After a failure at 100000 ms, requests up to 159999 ms get no bytes and start no read; the
    // first one from 160000 ms on starts a new read.
    const bool retryDue = found != st().logoFiles.constEnd() && found->failedAtMs &&
                          Clock::instance().monotonicMs() - *found->failedAtMs >= kLogoFileRetryMs;
    if (found == st().logoFiles.constEnd() || retryDue) startLogoFileRead(path);
    // Looked up again because starting a read may clear or grow the table, after which "found" is
    // no longer valid.
    const LogoFile& file = st().logoFiles[path];
    // While a read is running the answer is the last file read, which may belong to another path
    // or be absent, marked as provisional.
    if (file.reading) return {st().lastLogoFile, true};
    return {file.bytes, false};
}

}  // namespace company_preferences_detail

// ---- Profile

QCoro::Task<CompanyProfile> CompanyPreferences::getProfile(bool forceRefresh) {
    // Must come before the cache test, or a changed client code would still be answered with the
    // previous tenant's profile.
    co_await company_preferences_detail::ensureProfileCodigoContext();
    if (company_preferences_detail::st().profileLoaded && !forceRefresh)
        co_return copyOf(company_preferences_detail::st().profile);
    // Read before the server is asked, because it serves both cases: it fills gaps in a server
    // answer and stands in when there is none.
    const std::optional<CompanyProfile> snapshot =
        co_await company_preferences_detail::loadProfileSnapshot("erro ao carregar snapshot local: ");
    const company_preferences_detail::ApiProfileFetch fetch =
        co_await company_preferences_detail::fetchProfileFromApi();
    if (fetch.ok && fetch.found && fetch.profile) {
        const CompanyProfile placeholder = CompanyProfile::placeholder();
        // Three layers are merged: the server's answer with the snapshot, and the snapshot with
        // the placeholder. The result goes to the cache, to storage and, for the footer, to the
        // coupon preferences.
        const CompanyProfile merged =
            mergeProfile(*fetch.profile, mergeProfile(snapshot.value_or(placeholder), placeholder));
        company_preferences_detail::setProfileCache(merged);
        co_await company_preferences_detail::saveProfileSnapshot(merged);
        co_await CouponPreferences::syncFooterFromTenant(merged.cupomMensagemRodape);
        co_return merged;
    }
    // The server answered that it has no profile. The snapshot is overwritten and the footer
    // emptied, so old local data does not return at the next start.
    if (fetch.ok) {
        const CompanyProfile placeholder = CompanyProfile::placeholder();
        company_preferences_detail::setProfileCache(placeholder);
        co_await company_preferences_detail::saveProfileSnapshot(placeholder);
        co_await CouponPreferences::syncFooterFromTenant(QString());
        co_return placeholder;
    }
    // The server gave no usable answer, so the snapshot is used as it stands and neither storage
    // nor the footer is touched.
    if (snapshot) {
        company_preferences_detail::setProfileCache(*snapshot);
        co_return *snapshot;
    }
    // With no snapshot either, a profile already in memory, as on a forced refresh, is preferred
    // to the placeholder. Storing it marks the profile as loaded, so the server is not asked again
    // until a refresh is forced or the client code changes.
    CompanyProfile loaded = CompanyProfile::placeholder();
    if (company_preferences_detail::st().profile.hasData()) loaded = company_preferences_detail::st().profile;
    company_preferences_detail::setProfileCache(loaded);
    co_return loaded;
}

QCoro::Task<bool> CompanyPreferences::saveProfile(CompanyProfile profile) {
    // Cached and stored before the server is asked, so the edit holds on this workstation even
    // offline. The returned value tells whether the server accepted it; false does not undo the
    // local change.
    company_preferences_detail::setProfileCache(profile);
    co_await company_preferences_detail::saveProfileSnapshot(profile);
    try {
        const Json body = company_preferences_detail::profileBody(profile);
        company_preferences_detail::print(
            QStringLiteral("CompanyPreferences: PUT /company/profile payload: ") +
            QString::fromUtf8(dumpJson(body)));
        const company_preferences_detail::CompanyCall put =
            [sent = dumpJson(body)](CompanyServerSource& source) { return source.putCompanyProfile(sent); };
        const company_preferences_detail::ApiAnswer answer = co_await company_preferences_detail::ask(put);
        company_preferences_detail::print(
            QStringLiteral("CompanyPreferences: PUT /company/profile status: ") +
            QString::number(answer.status) + QStringLiteral(" data: ") + QString::fromUtf8(answer.body));
        if (answer.status == 200) {
            // Has its own try so that an unreadable reply is only logged: the server has already
            // accepted the profile, and the save must not be reported as failed.
            try {
                const Json reply = company_preferences_detail::jsonOf(answer);
                if (reply.is_object()) {
                    const auto answered = reply.find("profile");
                    if (answered != reply.end() && answered->is_object())
                        company_preferences_detail::setProfileCache(
                            company_preferences_detail::profileFromPutAnswer(*answered, profile));
                }
            } catch (const std::exception& e) {
                company_preferences_detail::print(
                    QStringLiteral("CompanyPreferences: erro ao aplicar resposta do PUT: ") +
                    QString::fromUtf8(e.what()));
            }
        } else {
            if (!answer.failure.isEmpty())
                company_preferences_detail::printFailure("erro ao salvar via API /company/profile: ", answer);
            company_preferences_detail::print(QStringLiteral(
                "CompanyPreferences: falha ao salvar perfil via API; verifique conectividade/servidor."));
            co_return false;
        }
        // Reads the profile back so the cache shows what the server now holds, merged with what
        // was given. If this read brings nothing, the cache stays as the reply above left it.
        if (const std::optional<CompanyProfile> server =
                co_await company_preferences_detail::getProfileFromApi())
            company_preferences_detail::setProfileCache(mergeProfile(*server, profile));
        // Stores the cache rather than the argument, since the steps above may have changed it.
        co_await company_preferences_detail::saveProfileSnapshot(company_preferences_detail::st().profile);
        co_return true;
    } catch (...) {
        company_preferences_detail::printFailure("erro ao salvar via API /company/profile: ",
                                                 std::current_exception());
    }
    co_return false;
}

QCoro::Task<bool> CompanyPreferences::importProfileFromDatabase() {
    try {
        const std::optional<CompanyProfile> server = co_await company_preferences_detail::getProfileFromApi();
        if (!server) co_return false;
        // Replaces the cached profile without merging and without writing the snapshot.
        company_preferences_detail::setProfileCache(*server);
        co_return true;
    } catch (...) {
        company_preferences_detail::printFailure("erro ao importar perfil via API: ",
                                                 std::current_exception());
    }
    co_return false;
}

QCoro::Task<QString> CompanyPreferences::resolveDisplayCompanyName() {
    try {
        // A failure to load is ignored: the name is then taken from whatever the cache holds.
        co_await getProfile();
    } catch (...) {
    }
    co_return displayCompanyName();
}

// Works on the cache alone and starts no load. When the profile gives no display name, the first
// header line built from the cached fields is used, or an empty text when there is none.
QString CompanyPreferences::displayCompanyName() {
    const QString name = company_preferences_detail::st().profile.displayCompanyName();
    if (!name.isEmpty()) return name;
    const QStringList lines = buildHeaderLines(company_preferences_detail::st().profile,
                                               company_preferences_detail::st().headerFields);
    return lines.isEmpty() ? QString() : lines.first().trimmed();
}

CompanyProfile CompanyPreferences::cachedProfile() {
    return company_preferences_detail::st().profile;
}

// ---- Header fields

QCoro::Task<CompanyHeaderFields> CompanyPreferences::getHeaderFields() {
    company_preferences_detail::State& s = company_preferences_detail::st();
    if (s.headerFieldsLoaded) co_return copyOf(s.headerFields);
    try {
        const std::optional<QString> text = co_await SecureStorage::instance().read(
            co_await company_preferences_detail::scopedKey(company_preferences_detail::kHeaderFieldsKey));
        if (text && !text->isEmpty()) {
            const Json parsed = parseJson(text->toUtf8());
            if (!parsed.is_array()) throw std::runtime_error("lista de campos inválida");
            // Built apart from the state, so an unknown name in the middle of the list throws
            // before anything is replaced and the fields in force stay whole.
            CompanyHeaderFields fields;
            for (const Json& element : parsed) {
                const QString name = json::textForm(element);
                const std::optional<CompanyHeaderField> field = companyHeaderFieldFromName(name);
                if (!field)
                    throw std::runtime_error(
                        QString(QStringLiteral("campo desconhecido: ") + name).toStdString());
                // A repeated field keeps its first position. A stored empty list is valid and
                // gives a header without fields.
                if (!fields.contains(*field)) fields.append(*field);
            }
            s.headerFields = fields;
        }
    } catch (...) {
        company_preferences_detail::printFailure("erro ao carregar campos: ", std::current_exception());
    }
    // Set after a failure as well, so the stored list is not read again at each call.
    s.headerFieldsLoaded = true;
    headerFieldsNotifier().setValue(s.headerFields);
    co_return copyOf(s.headerFields);
}

QCoro::Task<void> CompanyPreferences::saveHeaderFields(CompanyHeaderFields given) {
    // Repeats are dropped before the list is cached, so [a, b, a] is cached, published and stored
    // as [a, b].
    CompanyHeaderFields fields;
    for (const CompanyHeaderField f : given)
        if (!fields.contains(f)) fields.append(f);
    company_preferences_detail::st().headerFields = fields;
    company_preferences_detail::st().headerFieldsLoaded = true;
    headerFieldsNotifier().setValue(fields);
    try {
        Json names = Json::array();
        for (const CompanyHeaderField f : fields) names.push_back(toStd(enumName(f)));
        const QString key =
            co_await company_preferences_detail::scopedKey(company_preferences_detail::kHeaderFieldsKey);
        co_await SecureStorage::instance().write(key, QString::fromUtf8(dumpJson(names)));
    } catch (...) {
        company_preferences_detail::printFailure("erro ao salvar campos: ", std::current_exception());
    }
}

CompanyHeaderFields CompanyPreferences::cachedHeaderFields() {
    return company_preferences_detail::st().headerFields;
}

// ---- PDF switch

QCoro::Task<bool> CompanyPreferences::getShowCompanyDataOnPdfReports() {
    company_preferences_detail::State& s = company_preferences_detail::st();
    if (s.showOnPdfLoaded) co_return s.showOnPdf;
    bool value = true;
    try {
        const std::optional<QString> text = co_await SecureStorage::instance().read(
            co_await company_preferences_detail::scopedKey(company_preferences_detail::kPdfSwitchKey));
        if (text && !text->isEmpty()) {
            // "true" and "1" must match exactly, while "sim" is taken in any case. Other non-empty
            // text switches the data off; an absent or empty value leaves it on.
            value = *text == QLatin1String("true") || *text == QLatin1String("1") ||
                    text->toLower() == QLatin1String("sim");
        }
    } catch (...) {
        // When the setting cannot be read, the company data is shown, as by default.
        value = true;
    }
    s.showOnPdf = value;
    s.showOnPdfLoaded = true;
    showCompanyOnPdfReportsNotifier().setValue(value);
    co_return value;
}

QCoro::Task<void> CompanyPreferences::setShowCompanyDataOnPdfReports(bool value) {
    company_preferences_detail::st().showOnPdf = value;
    company_preferences_detail::st().showOnPdfLoaded = true;
    showCompanyOnPdfReportsNotifier().setValue(value);
    try {
        const QString key =
            co_await company_preferences_detail::scopedKey(company_preferences_detail::kPdfSwitchKey);
        co_await SecureStorage::instance().write(key,
                                                 value ? QStringLiteral("true") : QStringLiteral("false"));
    } catch (...) {
        company_preferences_detail::printFailure("erro ao salvar preferencia PDF relatorio: ",
                                                 std::current_exception());
    }
}

// ---- Style

QCoro::Task<CouponCompanyStyle> CompanyPreferences::getCouponStyle() {
    company_preferences_detail::State& s = company_preferences_detail::st();
    if (s.styleLoaded) co_return copyOf(s.style);
    try {
        const std::optional<QString> text =
            co_await SecureStorage::instance().read(company_preferences_detail::kStyleKey);
        if (text && !text->isEmpty()) {
            const std::optional<CouponCompanyStyle> style =
                CouponCompanyStyle::fromJson(JsonObject(parseJson(text->toUtf8())));
            if (!style) throw std::runtime_error("estilo inválido");
            s.style = *style;
        }
    } catch (...) {
        company_preferences_detail::printFailure("erro ao carregar estilo: ", std::current_exception());
        // A style that cannot be read gives the default style, and the flag set below keeps later
        // calls from trying again.
        s.style = CouponCompanyStyle{};
    }
    s.styleLoaded = true;
    styleNotifier().setValue(s.style);
    co_return copyOf(s.style);
}

QCoro::Task<void> CompanyPreferences::saveCouponStyle(CouponCompanyStyle style) {
    company_preferences_detail::st().style = style;
    company_preferences_detail::st().styleLoaded = true;
    styleNotifier().setValue(style);
    // The style decides whether a logo is shown and from which file. Without this, getLogoBytes
    // could answer with the earlier logo until its 20 seconds ran out.
    company_preferences_detail::clearLogoCache();
    try {
        co_await SecureStorage::instance().write(company_preferences_detail::kStyleKey,
                                                 QString::fromUtf8(dumpJson(style.toJson().json())));
    } catch (...) {
        company_preferences_detail::printFailure("erro ao salvar estilo: ", std::current_exception());
    }
}

CouponCompanyStyle CompanyPreferences::cachedStyle() {
    return company_preferences_detail::st().style;
}

// ---- Logo

QCoro::Task<std::optional<QByteArray>> CompanyPreferences::getLogoBytes(bool forceRefresh) {
    // The style has to be loaded first, because its "showLogo" and "logoPath" steer everything
    // below.
    if (!company_preferences_detail::st().styleLoaded) co_await getCouponStyle();
    company_preferences_detail::State& s = company_preferences_detail::st();
    if (!s.style.showLogo) {
        // Dropped so that switching the logo on again leads to a new fetch instead of an old
        // image.
        s.logo.reset();
        s.logoLoaded = true;
        co_return std::nullopt;
    }
    const QDateTime now = Clock::instance().now();
    // Only a logo that exists is reused; when none was found, each call asks again. A file read
    // that finishes clears the fetch time, so the call after it passes this test by.
    if (!forceRefresh && s.logoLoaded && s.logo && s.logoFetchedAt &&
        s.logoFetchedAt->msecsTo(now) < company_preferences_detail::kLogoCacheMs)
        co_return copyOf(s.logo);
    // Taken before the await, since other code may change the cached logo while the server is
    // asked.
    const std::optional<QByteArray> previous = s.logo;
    std::optional<QByteArray> bytes = co_await company_preferences_detail::logoFromApi();
    // Uses the time from before the request, so the 20 seconds count from its start.
    company_preferences_detail::st().logoFetchedAt = now;
    bool waiting = false;
    if (!bytes) {
        // The sources are tried in order: the server, the configured file, the built-in image and
        // last the logo shown before. This step may start a file read but does not wait for it.
        company_preferences_detail::KeptLogo kept =
            company_preferences_detail::keptLogo(s.style.logoPath.value_or(QString()));
        bytes = std::move(kept.bytes);
        waiting = kept.reading;
    }
    // While the file is on its way, the last one read or none, not a stand-in.
    if (!bytes && !waiting) bytes = company_preferences_detail::loadDefaultCouponLogoAsset();
    // Reached only when the built-in images gave nothing either, so a logo already in use does not
    // vanish over a failed fetch.
    if (!bytes && !waiting && previous && !previous->isEmpty()) bytes = previous;
    if (bytes && bytes->isEmpty()) bytes.reset();
    company_preferences_detail::st().logo = bytes;
    company_preferences_detail::st().logoLoaded = true;
    co_return bytes;
}

// Can start a read as a side effect. Until that read ends, the result may be the last file read
// from another path.
std::optional<QByteArray> CompanyPreferences::keptLogoFile(const QString& path) {
    return company_preferences_detail::keptLogo(path).bytes;
}

bool CompanyPreferences::logoFileBeingRead() {
    for (const company_preferences_detail::LogoFile& file : company_preferences_detail::st().logoFiles)
        if (file.reading) return true;
    return false;
}

// Also the context object on which finished file reads are applied, so its first use must be on
// the UI thread.
ValueNotifier<QString>& CompanyPreferences::logoFileProblemNotifier() {
    static ValueNotifier<QString> notifier;
    return notifier;
}

QCoro::Task<bool> CompanyPreferences::saveCouponLogoBytes(QByteArray bytes) {
    if (bytes.isEmpty()) co_return false;
    Json body = Json::object();
    body["image_base64"] = bytes.toBase64().toStdString();
    body["mime_type"] = "image/png";
    const company_preferences_detail::CompanyCall put = [sent = dumpJson(body)](CompanyServerSource& source) {
        return source.putCompanyLogo(sent);
    };
    const company_preferences_detail::ApiAnswer answer = co_await company_preferences_detail::ask(put);
    if (answer.status != 200) {
        company_preferences_detail::printFailure("erro ao salvar logo no servidor: ", answer);
        co_return false;
    }
    // Reached only after the server accepted the image. The kept files are forgotten and the sent
    // bytes cached as just fetched, so the next request shows the new logo without asking the
    // server.
    company_preferences_detail::forgetLogoFiles();
    company_preferences_detail::st().logo = bytes;
    company_preferences_detail::st().logoLoaded = true;
    company_preferences_detail::st().logoFetchedAt = Clock::instance().now();
    co_return true;
}

QCoro::Task<bool> CompanyPreferences::clearCustomLogo() {
    const company_preferences_detail::CompanyCall remove = [](CompanyServerSource& source) {
        return source.deleteCompanyLogo();
    };
    const company_preferences_detail::ApiAnswer answer = co_await company_preferences_detail::ask(remove);
    // A logo the server does not have is as good as removed.
    if (answer.status != 200 && answer.status != 404) {
        company_preferences_detail::printFailure("erro ao remover logo no servidor: ", answer);
        co_return false;
    }
    // With the cache and the files both dropped, the next request goes through all logo sources
    // from the start.
    company_preferences_detail::clearLogoCache();
    company_preferences_detail::forgetLogoFiles();
    co_return true;
}

QCoro::Task<bool> CompanyPreferences::putCouponFooterMessage(QString text) {
    const QString trimmed = text.trimmed();
    Json body = Json::object();
    // The same trimmed text goes out under two names. The cached profile and the coupon
    // preferences are left as they are.
    body["cupom_mensagem_rodape"] = toStd(trimmed);
    body["mensagem"] = toStd(trimmed);
    const company_preferences_detail::CompanyCall put = [sent = dumpJson(body)](CompanyServerSource& source) {
        return source.putCouponFooterMessage(sent);
    };
    const company_preferences_detail::ApiAnswer answer = co_await company_preferences_detail::ask(put);
    if (answer.status != 200) {
        company_preferences_detail::printFailure("erro ao salvar mensagem do cupom via API: ", answer);
        co_return false;
    }
    co_return true;
}

// ---- Notifiers and test hooks

ValueNotifier<CompanyProfile>& CompanyPreferences::profileNotifier() {
    // The notifiers are created on first use and start from their defaults, so a listener attached
    // before any load already has a value to show.
    static ValueNotifier<CompanyProfile> n{CompanyProfile::empty()};
    return n;
}
ValueNotifier<CompanyHeaderFields>& CompanyPreferences::headerFieldsNotifier() {
    static ValueNotifier<CompanyHeaderFields> n{defaultCompanyHeaderFields()};
    return n;
}
ValueNotifier<CouponCompanyStyle>& CompanyPreferences::styleNotifier() {
    static ValueNotifier<CouponCompanyStyle> n{CouponCompanyStyle{}};
    return n;
}
ValueNotifier<bool>& CompanyPreferences::showCompanyOnPdfReportsNotifier() {
    static ValueNotifier<bool> n{true};
    return n;
}

void CompanyPreferences::resetForTests() {
    // Replacing the state drops the logo entries with their tokens, so a read still running cannot
    // write into the fresh one. The notifiers live outside the state and are put back one by one.
    company_preferences_detail::st() = company_preferences_detail::State{};
    profileNotifier().setValue(CompanyProfile::empty());
    headerFieldsNotifier().setValue(defaultCompanyHeaderFields());
    styleNotifier().setValue(CouponCompanyStyle{});
    showCompanyOnPdfReportsNotifier().setValue(true);
    logoFileProblemNotifier().setValue(QString());
}

}  // namespace vk
