// The public bank list and company registry: a public web service, reached with a plain client
// of its own so that no session header, key or signature of the company server ever goes there.
#include "core/formatting/ascii_digits.h"
#include "infrastructure/sales/ops/payees_ops.h"

#include "core/config/local_app_config_store.h"
#include "infrastructure/sales/ops/payees_ops_internal.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "utils/cnpj_utils.h"
#include "utils/payment_beneficiary_rules.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <memory>

namespace vk {

namespace {

// Shared by every data source of the process; filled by the first call that ends.
QStringList& bankCache() {
    static QStringList cache;
    return cache;
}

// Clearing houses, custodians, brokers and similar institutions nobody is paid into.
const QRegularExpression& nonRetailBankToken() {
    static const QRegularExpression pattern(
        QStringLiteral("(selic|liquida|camara|c[aâ]mara|clear|cust[oó]dia|corretora|distribuidora|dtvm|ctvm|"
                       "ccvm|scd|scfi|sfi|asset)"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// Lower case, anything but a-z and 0-9 a blank, blanks collapsed: names that differ only in
// punctuation or letter case meet under one key.
QString bankKey(const QString& displayName) {
    QString key = displayName.toLower();
    for (QChar& c : key) {
        const bool keep = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        if (!keep) c = QLatin1Char(' ');
    }
    return key.simplified();
}

QCoro::Task<QString> publicServiceBaseUrl() {
    const std::optional<QString> stored =
        co_await LocalAppConfigStore::readString(SalesPayeesOps::publicDataServiceConfigKey());
    const QString value = stored.value_or(QString()).trimmed();
    co_return value.isEmpty() ? SalesPayeesOps::defaultPublicDataServiceBaseUrl() : value;
}

std::unique_ptr<http::HttpClient> makePublicClient(const QString& baseUrl) {
    http::ClientOptions options;
    options.baseUrl = baseUrl;
    options.connectTimeoutMs = 12000;
    options.receiveTimeoutMs = 20000;
    options.sendTimeoutMs = 12000;
    return std::make_unique<http::HttpClient>(std::move(options));
}

http::RequestOptions publicGet(const QString& path) {
    http::RequestOptions options = payees::request(QStringLiteral("GET"), path);
    options.headers.set("accept", "application/json");
    return options;
}

// The row's value under key, else the nested establishment's; none when both are empty.
std::optional<QString> enderecoCampoFromCnpjApiRow(const Json& row, const char* key) {
    const QString top = json::stringOf(row, {key});
    if (!top.isEmpty()) return top;
    const auto nested = row.find("estabelecimento");
    if (nested != row.end() && nested->is_object()) {
        const QString inner = json::stringOf(*nested, {key});
        if (!inner.isEmpty()) return inner;
    }
    return std::nullopt;
}

// Area code and number joined, kept only as a whole phone (10 or 11 digits). An area-code field
// that already holds the whole number passes too.
QString joinPair(const QString& ddd, const QString& numero) {
    const QString joined = asciiDigits(ddd) + asciiDigits(numero);
    return joined.size() == 10 || joined.size() == 11 ? joined : QString();
}

std::optional<QString> telefoneDigitsFromCnpjApiRow(const Json& row) {
    QString phone = joinPair(json::stringOf(row, {"ddd_telefone_1"}), json::stringOf(row, {"telefone_1"}));
    if (phone.isEmpty())
        phone = joinPair(json::stringOf(row, {"ddd_telefone_2"}), json::stringOf(row, {"telefone_2"}));
    if (phone.isEmpty()) {
        const auto nested = row.find("estabelecimento");
        if (nested != row.end() && nested->is_object())
            phone = joinPair(json::stringOf(*nested, {"ddd1"}), json::stringOf(*nested, {"telefone1"}));
    }
    if (phone.isEmpty()) return std::nullopt;
    return phone;
}

// The payee data of a registry answer; none without a legal or trade name.
std::optional<CnpjDadosBeneficiario> dadosFromRegistryRow(const Json& row) {
    if (!row.is_object()) return std::nullopt;
    const QString razaoSocial = json::stringOf(row, {"razao_social"});
    const QString nome = razaoSocial.isEmpty() ? json::stringOf(row, {"nome_fantasia"}) : razaoSocial;
    if (nome.isEmpty()) return std::nullopt;
    CnpjDadosBeneficiario dados;
    dados.nome = PaymentBeneficiaryRules::normalizeNameForSave(nome);
    dados.telefone = telefoneDigitsFromCnpjApiRow(row);
    dados.cep = enderecoCampoFromCnpjApiRow(row, "cep");
    dados.logradouro = enderecoCampoFromCnpjApiRow(row, "logradouro");
    dados.numero = enderecoCampoFromCnpjApiRow(row, "numero");
    dados.complemento = enderecoCampoFromCnpjApiRow(row, "complemento");
    dados.bairro = enderecoCampoFromCnpjApiRow(row, "bairro");
    dados.municipio = enderecoCampoFromCnpjApiRow(row, "municipio");
    dados.uf = enderecoCampoFromCnpjApiRow(row, "uf");
    return dados;
}

// The public list cleaned, named, merged with the built-in names, de-duplicated and sorted.
QStringList mergeBanks(const Json& rows) {
    QStringList names;
    QSet<QString> keys;
    auto add = [&](const QString& display) {
        const QString key = bankKey(display);
        if (key.isEmpty() || keys.contains(key)) return;
        keys.insert(key);
        names.append(display);
    };
    for (const Json& row : rows) {
        if (!row.is_object()) continue;
        const QString name = json::stringOf(row, {"name"});
        const QString fullName = json::stringOf(row, {"fullName"});
        const QString display =
            SalesPayeesOps::bankDisplayNameFromRaw(name.isEmpty() ? fullName : name).trimmed();
        if (display.isEmpty() || nonRetailBankToken().match(display).hasMatch()) continue;
        add(display);
    }
    for (const QString& builtIn : SalesPayeesOps::builtInBankNames())
        add(SalesPayeesOps::bankDisplayNameFromRaw(builtIn));
    std::stable_sort(names.begin(), names.end(),
                     [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    return names;
}

}  // namespace

QString SalesPayeesOps::publicDataServiceConfigKey() {
    return QStringLiteral("public_data_service_base_url");
}

QString SalesPayeesOps::defaultPublicDataServiceBaseUrl() {
    return QStringLiteral("https://brasilapi.com.br");
}

void SalesPayeesOps::resetRegisteredBanksCacheForTests() {
    bankCache().clear();
}

QStringList SalesPayeesOps::builtInBankNames() {
    static const QStringList names = {
        QStringLiteral("Banco do Brasil S.A."),
        QStringLiteral("CAIXA ECONOMICA FEDERAL"),
        QStringLiteral("BANCO SANTANDER (BRASIL) S.A."),
        QStringLiteral("Banco Bradesco S.A."),
        QStringLiteral("ITAU UNIBANCO S.A."),
        QStringLiteral("Banco Inter S.A."),
        QStringLiteral("Banco BMG S.A."),
        QStringLiteral("Banco C6 S.A."),
        QStringLiteral("Banco Safra S.A."),
        QStringLiteral("BANCO COOPERATIVO SICREDI S.A."),
        QStringLiteral("BANCO COOPERATIVO SICOOB S.A. - BANCO SICOOB"),
        QStringLiteral("BANCO ORIGINAL DO AGRONEGOCIO S.A. (BANCOOB)"),
        QStringLiteral("BANCO BV S.A."),
        QStringLiteral("Banco BTG Pactual S.A."),
        QStringLiteral("Banco PAN S.A."),
        QStringLiteral("Banco Original S.A."),
        QStringLiteral("Banco Neon S.A."),
        QStringLiteral("Banco Ribeirao Preto S.A."),
        QStringLiteral("Banco Rendimento S.A."),
        QStringLiteral("BANCO XP S.A."),
        QStringLiteral("BANCO DIGIO S.A."),
        QStringLiteral("BANCO MODAL S.A."),
        QStringLiteral("BANCO MERCANTIL DO BRASIL S.A."),
        QStringLiteral("BANCO ALFA S.A."),
        QStringLiteral("BANCO ABC BRASIL S.A."),
        QStringLiteral("BANCO CITIBANK S.A."),
        QStringLiteral("NU PAGAMENTOS S.A. - INSTITUICAO DE PAGAMENTO"),
        QStringLiteral("PICPAY BANK - BANCO MULTIPLO S.A"),
        QStringLiteral("MERCADO PAGO INSTITUICAO DE PAGAMENTO LTDA."),
        QStringLiteral("Banco Daycoval S.A."),
        QStringLiteral("Banco Votorantim S.A."),
        QStringLiteral("BANESTES S.A. BANCO DO ESTADO DO ESPIRITO SANTO"),
    };
    return names;
}

QString SalesPayeesOps::bankDisplayNameFromRaw(const QString& raw) {
    const QString name = raw.trimmed();
    if (name.isEmpty()) return {};
    struct Rule {
        const char* contains;
        const char* display;
    };
    static constexpr Rule rules[] = {
        {"BRADESCO", "Banco Bradesco S.A."},
        {"ITAU", "ITAU UNIBANCO S.A."},
        {"SANTANDER", "BANCO SANTANDER (BRASIL) S.A."},
        {"CAIXA", "CAIXA ECONOMICA FEDERAL"},
        {"BANCO DO BRASIL", "Banco do Brasil S.A."},
        {"SICOOB", "BANCO COOPERATIVO SICOOB S.A. - BANCO SICOOB"},
        {"BANCOOB", "BANCO ORIGINAL DO AGRONEGOCIO S.A. (BANCOOB)"},
        {"COOPERATIVO DO BRASIL", "BANCO ORIGINAL DO AGRONEGOCIO S.A. (BANCOOB)"},
        {"SICREDI", "BANCO COOPERATIVO SICREDI S.A."},
        {"NUBANK", "NU PAGAMENTOS S.A. - INSTITUICAO DE PAGAMENTO"},
        {"NU PAGAMENTOS", "NU PAGAMENTOS S.A. - INSTITUICAO DE PAGAMENTO"},
        {"PICPAY", "PICPAY BANK - BANCO MULTIPLO S.A"},
        {"MERCADO PAGO", "MERCADO PAGO INSTITUICAO DE PAGAMENTO LTDA."},
    };
    const QString upper = name.toUpper();
    for (const Rule& rule : rules)
        if (upper.contains(QLatin1String(rule.contains))) return QString::fromLatin1(rule.display);
    static const QRegularExpression trailingPart(QStringLiteral("\\s+-\\s+.*$"));
    return QString(name).remove(trailingPart).trimmed();
}

QCoro::Task<QStringList> SalesPayeesOps::fetchRegisteredBanks() {
    // Copies in and out: a returned reference to the cache must never be moved from.
    if (!bankCache().isEmpty()) {
        const QStringList cached = bankCache();
        co_return cached;
    }
    std::optional<QStringList> merged;
    try {
        const QString baseUrl = co_await publicServiceBaseUrl();
        const std::unique_ptr<http::HttpClient> publicClient = makePublicClient(baseUrl);
        http::RequestOptions options = publicGet(QStringLiteral("/api/banks/v1"));
        const http::HttpResponse response = co_await publicClient->fetch(std::move(options));
        const Json body = sales::bodyJson(response);
        if (response.statusCode == 200 && body.is_array()) merged = mergeBanks(body);
    } catch (const std::exception&) {
        // read-default: the built-in bank names stand in for the service; they are only the
        // choices of a list, the operator picks the bank.
    }
    // A failed service is not asked again while the program runs.
    const QStringList banks = merged.value_or(builtInBankNames());
    bankCache() = banks;
    co_return banks;
}

QCoro::Task<ReadResult<std::optional<CnpjDadosBeneficiario>>> SalesPayeesOps::consultarDadosCnpj(
    QString cnpj) {
    const QString key = normalizeCnpj(cnpj);
    if (!isValidCnpj(key)) co_return std::optional<CnpjDadosBeneficiario>();
    std::exception_ptr error;
    int status = 0;
    try {
        const QString baseUrl = co_await publicServiceBaseUrl();
        const std::unique_ptr<http::HttpClient> publicClient = makePublicClient(baseUrl);
        http::RequestOptions options = publicGet(QStringLiteral("/api/cnpj/v1/") + key);
        const http::HttpResponse response = co_await publicClient->fetch(std::move(options));
        const Json body = sales::bodyJson(response);
        status = response.statusCode;
        // The registry's word: a record with a name, or one without (it has none to give).
        if (response.statusCode == 200 && body.is_object()) {
            if (std::optional<CnpjDadosBeneficiario> dados = dadosFromRegistryRow(body)) co_return dados;
            status = 404;
        }
    } catch (...) {
        error = std::current_exception();
    }
    // A valid alphanumeric CNPJ the registry does not give: the name is typed by hand, whether
    // the registry said so or could not be asked.
    if (isAlphanumericCnpj(key)) co_return std::optional<CnpjDadosBeneficiario>(CnpjDadosBeneficiario{});
    const ReadFailure failure = error
                                    ? sales::readFailure(error, QStringLiteral("o CNPJ na Receita Federal"))
                                    : sales::readFailure(status, QStringLiteral("o CNPJ na Receita Federal"));
    if (failure.statusCode == 404) co_return std::optional<CnpjDadosBeneficiario>();
    if (error) sales::logReadFailure("consultarDadosCnpj", error);
    co_return failure;
}

}  // namespace vk
