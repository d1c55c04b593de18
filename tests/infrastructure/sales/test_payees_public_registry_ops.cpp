/*
 * Runs a data source against local HTTP fakes to pin down two public look-ups: the bank list and
 * the company record for a CNPJ. The fixture stores the public fake's address in the app config,
 * the code under test sends its look-ups there, and the tests check both the parsed answer and the
 * requests the fake recorded. The bank list lives in a cache shared by data sources, so the
 * fixture resets it on the way in and out. CNPJ answers depend on the kind of number: a numeric
 * one can fail or yield nothing, while a valid alphanumeric one falls back to an empty record.
 */
#include "core/config/local_app_config_store.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/running_task.h"
#include "support/test_registry.h"

#include <QTcpServer>
#include <QTest>

#include <algorithm>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {

// The data source's fixture plus a second fake standing in for the public service.
struct PublicFixture {
    // Both members are already built when this body runs, so the public server's address is
    // available to store. The cache reset comes first because a list left by an earlier test would
    // be served without any request, breaking the request counts.
    PublicFixture() {
        SalesPayeesOps::resetRegisteredBanksCacheForTests();
        fx.signIn();
        // The address is padded with blanks on purpose: the look-ups only reach the fake if the
        // stored value is trimmed before use.
        vk::test::await(LocalAppConfigStore::writeString(
            SalesPayeesOps::publicDataServiceConfigKey(),
            QStringLiteral("  ") + publicServer.baseUrl() + QStringLiteral(" ")));
    }
    // The cache outlives the fixture, so without this reset a later test would see this one's bank
    // names.
    ~PublicFixture() { SalesPayeesOps::resetRegisteredBanksCacheForTests(); }

    DataSourceFixture fx;
    FakeApiServer publicServer;
};

// The record a lookup answered; none when it answered none or could not be made.
std::optional<CnpjDadosBeneficiario> answered(const ReadResult<std::optional<CnpjDadosBeneficiario>>& read) {
    // A failed read and a successful read without a record both become nullopt here. Tests that
    // must tell them apart inspect the ReadResult itself, as cnpjLookupUnanswered does.
    return read ? read.value() : std::nullopt;
}

// Equal neighbours pass, since is_sorted only rejects a name that sorts before its predecessor.
// The comparison goes by character code, not by locale, so an accented letter sorts after z.
bool sortedByLowerCase(const QStringList& names) {
    return std::is_sorted(names.begin(), names.end(),
                          [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
}

}  // namespace

// Qt Test runs the private slots as tests and pairs a slot with the one of the same name ending in
// _data, calling it once per row. Helpers therefore belong outside the slots section, or they
// would be run as tests.
class SalesPublicRegistryOpsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void displayName_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("display");
        QTest::newRow("empty") << "   "
                               << "";
        QTest::newRow("bradesco") << " bco bradesco s.a. "
                                  << "Banco Bradesco S.A.";
        QTest::newRow("itau") << "ITAU UNIBANCO HOLDING"
                              << "ITAU UNIBANCO S.A.";
        // Matching is accent-sensitive: "Itaú" does not hit the "ITAU" alias, so the text comes
        // back as typed.
        QTest::newRow("accented itau not folded") << "Itaú Unibanco"
                                                  << "Itaú Unibanco";
        QTest::newRow("bancoob") << "BANCOOB"
                                 << "BANCO ORIGINAL DO AGRONEGOCIO S.A. (BANCOOB)";
        QTest::newRow("cooperativo do brasil") << "Banco Cooperativo do Brasil"
                                               << "BANCO ORIGINAL DO AGRONEGOCIO S.A. (BANCOOB)";
        // Both aliases match this text, so the row fixes their order: SICOOB has to be tested
        // before BANCOOB.
        QTest::newRow("sicoob before bancoob") << "SICOOB BANCOOB"
                                               << "BANCO COOPERATIVO SICOOB S.A. - BANCO SICOOB";
        // The canonical name itself contains " - ", so an alias result must be returned whole and
        // not go through the cut that the next row exercises.
        QTest::newRow("nubank") << "Nubank"
                                << "NU PAGAMENTOS S.A. - INSTITUICAO DE PAGAMENTO";
        // Outer blanks go first, then everything from " - " on. The separator needs its blanks,
        // which is why "Sul-Norte" in the next row survives.
        QTest::newRow("trailing part removed") << " Banco Azul S.A. - Grupo Azul Financeiro "
                                               << "Banco Azul S.A.";
        QTest::newRow("hyphen without blanks kept") << "Banco Sul-Norte"
                                                    << "Banco Sul-Norte";
    }
    void displayName() {
        QFETCH(QString, raw);
        QFETCH(QString, display);
        QCOMPARE(SalesPayeesOps::bankDisplayNameFromRaw(raw), display);
    }

    void bankListMergedFilteredAndCached() {
        PublicFixture p;
        // The entries cover one rule apiece: alias merging, excluded words in any case, the cut at
        // " - ", fullName standing in for an empty name, entries with no name at all, duplicates,
        // and an element that is not an object. Odd entries are skipped without spoiling the rest
        // of the list.
        p.publicServer.onJson("GET", "/api/banks/v1", 200, R"([
            {"name":"BCO BRADESCO S.A.","code":237},
            {"name":"XP DISTRIBUIDORA","code":1},
            {"name":"Banco Dtvm Alfa","code":2},
            {"name":"Banco Azul S.A. - Grupo Azul","code":3},
            {"name":"","fullName":"Banco Verde S.A."},
            {"name":"","fullName":""},
            {"name":"Banco Roxo, S.A."},
            {"name":"banco roxo s a"},
            {"name":"CAMARA INTERBANCARIA"},
            7
        ])");
        const QStringList banks = vk::test::await(p.fx.dataSource->fetchRegisteredBanks());
        QVERIFY(sortedByLowerCase(banks));
        QCOMPARE(banks.count(QStringLiteral("Banco Bradesco S.A.")), 1);
        QVERIFY(banks.contains(QStringLiteral("Banco Azul S.A.")));
        QVERIFY(banks.contains(QStringLiteral("Banco Verde S.A.")));
        QVERIFY(banks.contains(QStringLiteral("Banco Roxo, S.A.")));
        // Duplicates are recognised regardless of case and punctuation, and the first spelling met
        // is the one kept: "Banco Roxo, S.A." wins over "banco roxo s a".
        QVERIFY(!banks.contains(QStringLiteral("banco roxo s a")));
        // These two similar names must both survive, so merging may not treat one as a variant of
        // the other.
        QVERIFY(banks.contains(QStringLiteral("Banco Original S.A.")));
        QVERIFY(banks.contains(QStringLiteral("BANCO ORIGINAL DO AGRONEGOCIO S.A. (BANCOOB)")));
        for (const QString& name : banks) {
            QVERIFY2(!name.contains(QStringLiteral("DISTRIBUIDORA"), Qt::CaseInsensitive), qPrintable(name));
            QVERIFY2(!name.contains(QStringLiteral("dtvm"), Qt::CaseInsensitive), qPrintable(name));
            QVERIFY2(!name.contains(QStringLiteral("camara"), Qt::CaseInsensitive), qPrintable(name));
        }
        // 32 built-in names plus Azul, Verde and Roxo; Bradesco merged with its built-in entry.
        QCOMPARE(banks.size(), 35);

        const QStringList again = vk::test::await(p.fx.dataSource->fetchRegisteredBanks());
        // A separate instance gets the same list while the request count stays at one, which shows
        // the cache is not held per data source.
        SalesLocalDataSource other(p.fx.server.baseUrl());
        QCOMPARE(vk::test::await(other.fetchRegisteredBanks()), banks);
        QCOMPARE(again, banks);
        QCOMPARE(p.publicServer.requests.size(), 1);
        QVERIFY(p.fx.server.requests.isEmpty());
    }

    // One row fails by status with a body that would parse as a list; the other succeeds by status
    // but holds an object where a list is expected. Either is enough to select the built-in names.
    void bankListFallbackSticks_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray("[]");
        QTest::newRow("not a list") << 200 << QByteArray(R"({"data":[]})");
    }
    void bankListFallbackSticks() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        PublicFixture p;
        p.publicServer.onJson("GET", "/api/banks/v1", status, body);
        const QStringList banks = vk::test::await(p.fx.dataSource->fetchRegisteredBanks());
        QCOMPARE(banks, SalesPayeesOps::builtInBankNames());
        QCOMPARE(banks.size(), 32);
        QCOMPARE(banks.first(), QStringLiteral("Banco do Brasil S.A."));
        QCOMPARE(banks.last(), QStringLiteral("BANESTES S.A. BANCO DO ESTADO DO ESPIRITO SANTO"));
        // The service now gives a good answer, yet the second fetch must not ask for it: the
        // fallback is cached just like a real list and stays until the cache is reset.
        p.publicServer.onJson("GET", "/api/banks/v1", 200, R"([{"name":"Banco Novo S.A."}])");
        QCOMPARE(vk::test::await(p.fx.dataSource->fetchRegisteredBanks()), banks);
        QCOMPARE(p.publicServer.requests.size(), 1);
    }

    void publicClientCarriesNoCredentials() {
        PublicFixture p;
        p.publicServer.onJson("GET", "/api/banks/v1", 200, "[]");
        p.publicServer.onJson("GET", "/api/cnpj/v1/11222333000181", 200, R"({"razao_social":"ACME"})");
        vk::test::await(p.fx.dataSource->fetchRegisteredBanks());
        QVERIFY(vk::test::await(p.fx.dataSource->consultarDadosCnpj(QStringLiteral("11222333000181"))));
        // This count also keeps the header loop below from passing on an empty or shorter list of
        // requests.
        QCOMPARE(p.publicServer.requests.size(), 2);
        // The same data source does sign its own server's requests.
        p.fx.server.onJson("GET", "/api/usuarios-pagamento/1", 200, R"({"data":{}})");
        QVERIFY(vk::test::await(p.fx.dataSource->getUsuarioPagamentoResult(1)));
        QVERIFY(p.fx.server.requests.first().hasHeader("Authorization"));
        QVERIFY(p.fx.server.requests.first().hasHeader("X-API-KEY"));
        for (const RecordedRequest& request : p.publicServer.requests) {
            for (const char* header : {"Authorization", "X-Session-Token", "X-API-KEY", "X-Sign",
                                       "X-Machine-Id", "Idempotency-Key"})
                QVERIFY2(!request.hasHeader(header), header);
            QCOMPARE(request.header("accept"), QByteArray("application/json"));
        }
    }

    void cnpjLookup() {
        PublicFixture p;
        // The first phone pair joins to "11333344", 8 digits, which is rejected, so the second
        // field is used: "(11) 3333-4444" becomes "1133334444". The house number is a JSON number
        // and the complement an empty string, to cover both conversions.
        p.publicServer.onJson("GET", "/api/cnpj/v1/11222333000181", 200, R"({
            "razao_social":"  acme   reciclagem ltda ","nome_fantasia":"ACME",
            "ddd_telefone_1":"11 3333","telefone_1":"44","ddd_telefone_2":"(11) 3333-4444",
            "cep":"01001000","logradouro":"PRACA DA SE","numero":12,"complemento":"",
            "bairro":"SE","municipio":"SAO PAULO","uf":"SP"})");
        const auto dados = answered(
            vk::test::await(p.fx.dataSource->consultarDadosCnpj(QStringLiteral(" 11.222.333/0001-81 "))));
        QVERIFY(dados);
        // The typed blanks and punctuation must be gone before the number enters the path.
        QCOMPARE(p.publicServer.requests.first().path, QStringLiteral("/api/cnpj/v1/11222333000181"));
        // The legal name is trimmed, its inner runs of blanks are reduced to one, and it is put in
        // upper case. It takes precedence over the trade name.
        QCOMPARE(dados->nome, QStringLiteral("ACME RECICLAGEM LTDA"));
        QCOMPARE(dados->telefone.value_or(QString()), QStringLiteral("1133334444"));
        QCOMPARE(dados->cep.value_or(QString()), QStringLiteral("01001000"));
        QCOMPARE(dados->logradouro.value_or(QString()), QStringLiteral("PRACA DA SE"));
        QCOMPARE(dados->numero.value_or(QString()), QStringLiteral("12"));
        // An empty string in the answer becomes an absent value, not an empty one.
        QVERIFY(!dados->complemento);
        QCOMPARE(dados->bairro.value_or(QString()), QStringLiteral("SE"));
        QCOMPARE(dados->municipio.value_or(QString()), QStringLiteral("SAO PAULO"));
        QCOMPARE(dados->uf.value_or(QString()), QStringLiteral("SP"));
        QVERIFY(dados->temEndereco());
        QVERIFY(p.fx.server.requests.isEmpty());
    }

    void cnpjLookupShapes_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("telefone");   // "-": none
        QTest::addColumn<QString>("municipio");  // "-": none
        QTest::newRow("trade name when no legal name")
            << QByteArray(R"({"razao_social":" ","nome_fantasia":"ferro velho bom"})") << "FERRO VELHO BOM"
            << "-"
            << "-";
        QTest::newRow("whole phone in the area-code field")
            << QByteArray(R"({"razao_social":"X","ddd_telefone_1":"1133334444"})") << "X"
            << "1133334444"
            << "-";
        // A phone needs 10 or 11 digits. "11" + "3333444" gives 9 and "119" + "876543210" gives
        // 12, so both are passed over; the nested "21" + "987654321" gives 11 and is taken.
        QTest::newRow("9 and 12 digits skipped, nested pair used")
            << QByteArray(
                   R"({"razao_social":"X","ddd_telefone_1":"11","telefone_1":"3333444","ddd_telefone_2":"119","telefone_2":"876543210",
                 "estabelecimento":{"ddd1":"21","telefone1":"987654321"}})")
            << "X"
            << "21987654321"
            << "-";
        // The empty top-level value counts as missing, so the nested one is used instead.
        QTest::newRow("address under establishment")
            << QByteArray(R"({"razao_social":"X","municipio":"","estabelecimento":{"municipio":"CAMPINAS"}})")
            << "X"
            << "-"
            << "CAMPINAS";
    }
    void cnpjLookupShapes() {
        QFETCH(QByteArray, body);
        QFETCH(QString, nome);
        QFETCH(QString, telefone);
        QFETCH(QString, municipio);
        PublicFixture p;
        p.publicServer.onJson("GET", "/api/cnpj/v1/11222333000181", 200, body);
        const auto dados =
            answered(vk::test::await(p.fx.dataSource->consultarDadosCnpj(QStringLiteral("11222333000181"))));
        QVERIFY(dados);
        QCOMPARE(dados->nome, nome);
        // "-" stands for an absent value, so a row can expect none and an empty string would still
        // fail.
        QCOMPARE(dados->telefone.value_or(QStringLiteral("-")), telefone);
        QCOMPARE(dados->municipio.value_or(QStringLiteral("-")), municipio);
    }

    void cnpjLookupFailures_data() {
        QTest::addColumn<QString>("cnpj");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("requests");
        QTest::addColumn<bool>("emptyRecord");  // false: none
        // The check digits are verified before anything is sent: the fake would answer with a
        // usable record, but zero requests are expected. The next row does the same for an
        // alphanumeric number, whose valid ending is 35.
        QTest::newRow("wrong check digit")
            << "11.222.333/0001-82" << 200 << QByteArray(R"({"razao_social":"X"})") << 0 << false;
        QTest::newRow("invalid alphanumeric")
            << "12ABC34501DE36" << 200 << QByteArray(R"({"razao_social":"X"})") << 0 << false;
        QTest::newRow("numeric not found") << "11222333000181" << 404 << QByteArray("{}") << 1 << false;
        // An answer without any company name is no record, even though it carries address data.
        QTest::newRow("numeric without name")
            << "11222333000181" << 200 << QByteArray(R"({"uf":"SP"})") << 1 << false;
        // For a valid alphanumeric number, not being found yields an empty record instead of none,
        // so the caller can fill it in. Lower case and punctuation are accepted too.
        QTest::newRow("alphanumeric not found")
            << "12.abc.345/01de-35" << 404 << QByteArray("{}") << 1 << true;
        QTest::newRow("alphanumeric not JSON")
            << "12ABC34501DE35" << 200 << QByteArray("<html>") << 1 << true;
    }
    void cnpjLookupFailures() {
        QFETCH(QString, cnpj);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, requests);
        QFETCH(bool, emptyRecord);
        PublicFixture p;
        p.publicServer.onJson("GET", "/api/cnpj/v1/*", status, body);
        const auto dados = answered(vk::test::await(p.fx.dataSource->consultarDadosCnpj(cnpj)));
        QCOMPARE(p.publicServer.requests.size(), requests);
        // The zero-request rows have no first element to look at.
        if (requests)
            QCOMPARE(p.publicServer.requests.first().path,
                     QStringLiteral("/api/cnpj/v1/") + normalizeCnpjForTest(cnpj));
        QCOMPARE(dados.has_value(), emptyRecord);
        if (emptyRecord) QVERIFY(*dados == CnpjDadosBeneficiario{});
    }

    // A numeric CNPJ the registry did not answer is a failure, never "no such company": the
    // number is not blamed for an outage. An alphanumeric one is typed by hand either way.
    void cnpjLookupUnanswered_data() {
        // The column has to be declared before addReadRows adds rows to it.
        QTest::addColumn<int>("status");
        vk::test::addReadRows();
    }
    void cnpjLookupUnanswered() {
        QFETCH(int, status);
        vk::test::FakeClock clock;
        PublicFixture p;
        p.publicServer.on("GET", "/api/cnpj/v1/*", [status](const RecordedRequest&) {
            if (status == vk::test::kAnswered) return FakeResponse::json(200, R"({"razao_social":"ACME"})");
            return vk::test::failingAnswer(status);
        });
        // The task is started without being awaited, because the test must move the fake clock
        // while the read is still pending.
        auto read =
            vk::test::startTask(p.fx.dataSource->consultarDadosCnpj(QStringLiteral("11222333000181")));
        QVERIFY(vk::test::finishAfterTimeOuts(
            clock, [&] { return read->done; }, [&] { return int(p.publicServer.requests.size()); }, status));
        if (status == vk::test::kAnswered) {
            QVERIFY(*read->result);
            QCOMPARE(read->result->value()->nome, QStringLiteral("ACME"));
            return;
        }
        QVERIFY(!*read->result);
        QCOMPARE(read->result->error(),
                 QStringLiteral("Não foi possível consultar o CNPJ na Receita Federal. Tente novamente."));
        // The failure keeps the status that caused it, so callers can see more than the message.
        QCOMPARE(read->result->failure().statusCode, vk::test::failedStatusOf(status));
        auto typed =
            vk::test::startTask(p.fx.dataSource->consultarDadosCnpj(QStringLiteral("12ABC34501DE35")));
        // The numeric look-up's request is still in the recorded list, so it is subtracted to
        // count only this read's own requests.
        QVERIFY(vk::test::finishAfterTimeOuts(
            clock, [&] { return typed->done; }, [&] { return int(p.publicServer.requests.size()) - 1; },
            status));
        QVERIFY(*typed->result);
        QVERIFY(*typed->result->value() == CnpjDadosBeneficiario{});
    }

    void cnpjLookupWithoutService() {
        PublicFixture p;
        // Nothing listens on the configured address any more.
        const QString dead = p.publicServer.baseUrl();
        // The address was taken while the server was still listening; closing every listener makes
        // new connections to it fail.
        for (QTcpServer* listener : p.publicServer.servers()) listener->close();
        vk::test::await(LocalAppConfigStore::writeString(SalesPayeesOps::publicDataServiceConfigKey(), dead));
        // This tests the ReadResult, not the record inside it: the numeric look-up must fail,
        // while the alphanumeric one below must succeed with the same service down.
        QVERIFY(!vk::test::await(p.fx.dataSource->consultarDadosCnpj(QStringLiteral("11222333000181"))));
        QVERIFY(vk::test::await(p.fx.dataSource->consultarDadosCnpj(QStringLiteral("12ABC34501DE35"))));
    }

  private:
    // Builds the expected path by keeping digits and the letters A to Z after upper-casing:
    // "12.abc.345/01de-35" becomes "12ABC34501DE35". It is separate from the data source's own
    // normalisation, so the path check does not simply compare that code with itself.
    static QString normalizeCnpjForTest(const QString& text) {
        QString out;
        for (const QChar c : text.toUpper())
            if (c.isDigit() || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))) out.append(c);
        return out;
    }
};

VK_TEST_CLASS(SalesPublicRegistryOpsTest)
#include "test_payees_public_registry_ops.moc"
