#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/test_registry.h"
#include "utils/varkendal_http_client.h"

#include <QTest>

using namespace vk;
using vk::http::HttpError;
using vk::http::HttpErrorKind;

namespace {
HttpError failureOf(http::HttpClient& client) {
    try {
        http::RequestOptions options;
        options.method = QStringLiteral("POST");
        options.path = QStringLiteral("/acesso_remoto_login");
        vk::test::await(client.fetch(options));
    } catch (const HttpError& e) {
        return e;
    }
    throw std::runtime_error("expected an HttpError");
}
}  // namespace

// Clients of the factory carry the operator's wording in their errors.
class VarkendalHttpWordingTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void serverAnswerBecomesTheSentence_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("known code") << 401 << QByteArray(R"({"error":"usuario_senha_invalidos"})")
                                    << "Usuario ou senha invalidos.";
        QTest::newRow("server sentence")
            << 422 << QByteArray(R"({"message":"Login bloqueado."})") << "Login bloqueado.";
        QTest::newRow("bare status") << 500 << QByteArray()
                                     << "Nao foi possivel falar com o sistema. Tente de novo.";
    }
    void serverAnswerBecomesTheSentence() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        vk::test::FakeApiServer server;
        server.onJson("POST", "/acesso_remoto_login", status, body);
        auto client = VarkendalHttp::createClient(server.baseUrl());
        const HttpError error = failureOf(*client);
        QCOMPARE(error.message(), message);
        // Only the words change: the kind and the answer stay for the caller to read.
        QCOMPARE(error.kind(), HttpErrorKind::badResponse);
        QCOMPARE(error.statusCode(), status);
        QCOMPARE(error.response()->body, body);
    }

    void unreachableServer() {
        QString base;
        {
            vk::test::FakeApiServer gone;
            base = gone.baseUrl();
        }
        auto client = VarkendalHttp::createClient(base);
        const HttpError error = failureOf(*client);
        QCOMPARE(error.message(),
                 QStringLiteral("Sem conexao com o sistema. Verifique a internet e tente de novo."));
        QVERIFY(!error.response());
    }
};

VK_TEST_CLASS(VarkendalHttpWordingTest)
#include "test_varkendal_http_wording.moc"
