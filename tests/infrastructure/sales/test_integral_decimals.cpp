#include "infrastructure/sales/integral_decimals.h"
#include "support/test_registry.h"

#include <QTest>

#include <algorithm>
#include <memory>

using namespace vk;

namespace test_integral_decimals_detail {

// The body in a heap block of exactly its size, with no NUL after it: a read past its end is
// caught by the address sanitizer instead of landing on the terminator QByteArray keeps.
struct ExactBody {
    explicit ExactBody(const QByteArray& bytes)
        : storage(new char[static_cast<std::size_t>(std::max<qsizetype>(1, bytes.size()))]) {
        std::copy(bytes.cbegin(), bytes.cend(), storage.get());
        view = QByteArray::fromRawData(storage.get(), bytes.size());
    }
    std::unique_ptr<char[]> storage;
    QByteArray view;
};

QString describe(const JsonPath& path) {
    QStringList steps;
    for (const JsonPathStep& step : path) {
        if (const int* index = std::get_if<int>(&step))
            steps << QString::number(*index);
        else
            steps << std::get<QString>(step);
    }
    return steps.join(QLatin1Char('/'));
}

}  // namespace test_integral_decimals_detail

class IntegralDecimalsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Bodies cut anywhere, or holding a NUL, are read within their bytes only.
    void readsStayInsideTheBody_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("whole decimal")
            << QByteArray("{\"a\":[1.0,2.5,{\"b\":3e2}]}") << QStringList{"a/0", "a/2/b"};
        QTest::newRow("NUL then an open key") << QByteArray("1.0\0{\"a\":1,\"", 12) << QStringList{""};
        QTest::newRow("key cut after its quote") << QByteArray("{\"a\":1.0,\"") << QStringList{"a"};
        QTest::newRow("key cut inside") << QByteArray("{\"a\":1.0,\"bc") << QStringList{"a"};
        QTest::newRow("escaped key cut") << QByteArray("{\"a\":1.0,\"b\\") << QStringList{"a"};
        QTest::newRow("escaped key") << QByteArray("{\"a\\\"b\":1.0}") << QStringList{"a\"b"};
        QTest::newRow("value text cut") << QByteArray("{\"a\":1.0,\"b\":\"xy\\") << QStringList{"a"};
        QTest::newRow("number at the end") << QByteArray("[7,1.00") << QStringList{"1"};
    }
    void readsStayInsideTheBody() {
        QFETCH(QByteArray, body);
        QFETCH(QStringList, paths);
        const test_integral_decimals_detail::ExactBody exact(body);
        QStringList found;
        for (const JsonPath& path : findIntegralDecimals(exact.view))
            found << test_integral_decimals_detail::describe(path);
        QCOMPARE(found, paths);
    }
};

VK_TEST_CLASS(IntegralDecimalsTest)
#include "test_integral_decimals.moc"
