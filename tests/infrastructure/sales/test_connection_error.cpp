#include "infrastructure/sales/connection_error.h"
#include "support/test_registry.h"

#include <QTest>

using vk::http::HttpError;
using vk::http::HttpErrorKind;

class ConnectionErrorTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void classification_data() {
        QTest::addColumn<HttpErrorKind>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("connection");
        QTest::newRow("connect time-out") << HttpErrorKind::connectionTimeout << ""
                                          << "" << true;
        QTest::newRow("send time-out") << HttpErrorKind::sendTimeout << ""
                                       << "" << true;
        QTest::newRow("receive time-out") << HttpErrorKind::receiveTimeout << ""
                                          << "" << true;
        QTest::newRow("connection error") << HttpErrorKind::connectionError << ""
                                          << "" << true;
        QTest::newRow("bad response") << HttpErrorKind::badResponse << "connection reset"
                                      << "" << false;
        QTest::newRow("bad certificate") << HttpErrorKind::badCertificate << ""
                                         << "" << false;
        QTest::newRow("cancel") << HttpErrorKind::cancel << "network"
                                << "" << false;
        QTest::newRow("unknown, socket in cause") << HttpErrorKind::unknown << "Erro"
                                                  << "SocketException: x" << true;
        QTest::newRow("unknown, Portuguese wording") << HttpErrorKind::unknown << "Falha de CONEXÃO"
                                                     << "" << true;
        QTest::newRow("unknown, host lookup") << HttpErrorKind::unknown << ""
                                              << "Failed host lookup: 'api'" << true;
        QTest::newRow("unknown, timeout") << HttpErrorKind::unknown << "TimeoutException"
                                          << "" << true;
        QTest::newRow("unknown, other") << HttpErrorKind::unknown << "Bad state: x"
                                        << "FormatException" << false;
    }
    void classification() {
        QFETCH(HttpErrorKind, kind);
        QFETCH(QString, message);
        QFETCH(QString, cause);
        const HttpError error(kind, vk::http::RequestOptions{}, message, std::nullopt, {}, cause);
        QTEST(vk::sales::isConnectionError(error), "connection");
    }
};

VK_TEST_CLASS(ConnectionErrorTest)
#include "test_connection_error.moc"
