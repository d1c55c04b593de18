#include "core/time/api_date_time.h"
#include "infrastructure/sales/orders_page_parser.h"
#include "presentation/features/orders/controller/orders_controller.h"
#include "support/test_registry.h"

#include <QJsonObject>
#include <QTest>

#include <ctime>

using namespace vk;

namespace {

// Pages as servers have sent them, with the odd rows the list must survive.
struct PageFixture {
    const char* name;
    const char* body;
    int limit;
};

const PageFixture kPages[] = {
    {"wrapped with meta",
     "{\"data\": [{\"numero_pedido\": \"12\", \"nome_cliente\": \" Ana \", \"tipo\": \"compra\", "
     "\"total\": \"1.234,56\", \"data_hora\": \"05/01/2024 10:15\", \"cliente_id\": 7.0}, "
     "{\"orderNumber\": 13, \"clientName\": \"Bruno\", \"type\": \"venda\", \"total\": 99.5, "
     "\"timestamp\": \"2024-01-05T11:00:00Z\", \"pagamento_id\": \"31\"}], "
     "\"total\": \"2\", \"totalValor\": \"1.334,06\", \"meta\": {\"has_more\": false, \"last_id\": 11.0}}",
     30},
    {"undated rows last by number",
     "[{\"orderNumber\": \"5\"}, {\"orderNumber\": \"9\", \"timestamp\": null}, "
     "{\"orderNumber\": \"7\", \"timestamp\": \"2024-02-01 08:00:00\"}, {\"orderNumber\": \"x\"}]",
     4},
    {"epochs and unreadable times",
     "[{\"orderNumber\": \"1\", \"timestamp\": 1704450000}, {\"orderNumber\": \"2\", \"timestamp\": "
     "1704450000123}, {\"orderNumber\": \"3\", \"timestamp\": \"1704450000\"}, {\"orderNumber\": \"4\", "
     "\"timestamp\": 1e300}, {\"orderNumber\": \"5\", \"timestamp\": \"ontem\"}, {\"orderNumber\": \"6\", "
     "\"timestamp\": 1704450000.0}]",
     30},
    {"numbers as texts and flags",
     "{\"data\": [{\"orderNumber\": \"21\", \"total\": \"12.5\", \"alreadyPaid\": \"sim\", "
     "\"status_pagamento\": \" pago \", \"clienteId\": \"44\", \"authCode\": 123}, "
     "{\"orderNumber\": \"22\", \"total\": \"abc\", \"financeiro_imutavel\": 1.0, \"pagamentoId\": 8, "
     "\"codigo_autenticacao\": \"  \"}, {\"orderNumber\": \"23\", \"total\": null, \"alreadyPaid\": false}]}",
     3},
    {"missing keys, unknown kinds, non-objects",
     "[1, \"texto\", null, {}, {\"tipo\": \"devolucao\", \"usuario\": \"maria\", \"nome\": \"Maria\", "
     "\"sobrenome\": \"Silva\"}, {\"type\": \"E\", \"user\": \"joao\", \"nome_completo\": \"João Souza\"}, "
     "[{\"orderNumber\": \"1\"}]]",
     30},
    {"operator names and nested values",
     "{\"data\": [{\"orderNumber\": \"30\", \"items\": [{\"peso\": 12.0}], \"usuario\": {\"id\": 1}, "
     "\"clientName\": [\"a\"], \"total\": {\"v\": 1}, \"timestamp\": \"2024-03-01 09:30\"}]}",
     30},
    {"bare value and empty page", "\"nada\"", 30},
    {"no data key", "{\"total\": 3}", 30},
};

QList<OrderSummary> viaMaps(const QByteArray& body, int limit, QVariantMap& meta) {
    const OrdersPage page = buildOrdersPage(body, limit);
    meta = page.meta;
    QList<OrderSummary> rows;
    for (const QVariantMap& row : page.orders) rows.append(OrdersController::parseOrderRow(row));
    return rows;
}

QList<OrderSummary> inPlace(const QByteArray& body, int limit, QVariantMap& meta) {
    const OrdersRowPage page = readOrdersRowPage(body, limit);
    meta = page.meta;
    QList<OrderSummary> rows;
    for (const OrdersPageRow& row : page.rows) rows.append(OrdersController::parseOrderRow(row));
    return rows;
}

// How the general readers take a row's time text: the API reader first, then the day-first
// forms as local wall-clock time.
std::optional<QDateTime> generalReading(const QString& text) {
    if (const auto dt = parseApiDateTime(text)) return dt->toLocalTime();
    for (const char* format : {"dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm", "dd/MM/yyyy"}) {
        const QDateTime dt = QDateTime::fromString(text.trimmed(), QLatin1String(format));
        if (dt.isValid()) return QDateTime(dt.date(), dt.time(), Qt::LocalTime);
    }
    return std::nullopt;
}

}  // namespace

class OrderPageRowsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // A zone with daylight saving in its past, so that the days with a change are read too.
    void initTestCase() {
        m_savedTz = qgetenv("TZ");
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }

    void cleanupTestCase() {
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }

    void rowTimesReadAsTheGeneralReadersReadThem_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("api form") << "2024-01-05T10:10:00";
        QTest::newRow("blank, no seconds") << "2024-01-05 10:10";
        QTest::newRow("long fraction and Z") << "2024-01-05T10:10:00.1234567Z";
        QTest::newRow("comma fraction") << "2024-01-05T10:10:00,5";
        QTest::newRow("hour only") << "2024-01-05T10";
        QTest::newRow("date only") << "2024-01-05";
        QTest::newRow("day past the month") << "2024-02-30T08:00:00";
        QTest::newRow("hour past the day") << "2024-01-05T25:00:00";
        QTest::newRow("blanks around") << "  2024-01-05T10:10:00  ";
        QTest::newRow("day with no midnight") << "2018-11-04T10:00:00";
        QTest::newRow("hour that happened twice") << "2019-02-16T23:30:00";
        QTest::newRow("with an offset") << "2024-01-05T10:10:00-02:00";
        QTest::newRow("blank before Z") << "2024-01-05T10:10:00 Z";
        QTest::newRow("lower-case z") << "2024-01-05T10:10:00z";
        QTest::newRow("month 13") << "2024-13-01T10:00:00";
        QTest::newRow("day first") << "05/01/2024 10:15";
        QTest::newRow("day first with seconds") << "05/01/2024 10:15:30";
        QTest::newRow("day first, date only") << "05/01/2024";
        QTest::newRow("day first, day with no midnight") << "04/11/2018 10:00";
        QTest::newRow("day first, hour that happened twice") << "16/02/2019 23:30";
        QTest::newRow("day first, no such day") << "31/02/2024 10:00";
        QTest::newRow("day first, hour 24") << "05/01/2024 24:00";
        QTest::newRow("not a time") << "ontem";
    }

    void rowTimesReadAsTheGeneralReadersReadThem() {
        QFETCH(QString, text);
        const OrdersPageRow row(QJsonObject{{QStringLiteral("timestamp"), text}});
        const std::optional<QDateTime> expected = generalReading(text);
        QCOMPARE(row.when().has_value(), expected.has_value());
        if (!expected) return;
        QCOMPARE(row.when()->isValid(), expected->isValid());
        if (!expected->isValid()) return;
        QCOMPARE(row.when()->toMSecsSinceEpoch(), expected->toMSecsSinceEpoch());
        QCOMPARE(row.when()->timeSpec(), Qt::LocalTime);
        QCOMPARE(row.whenMSecs(), std::optional<qint64>(expected->toMSecsSinceEpoch()));
        QCOMPARE(row.value(QLatin1String("timestamp")).toString(),
                 row.when()->toString(u"yyyy-MM-ddTHH:mm:ss.zzz"));
    }

    void sameRowsAsTheMapReader_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("limit");
        for (const PageFixture& page : kPages)
            QTest::newRow(page.name) << QByteArray(page.body) << page.limit;
    }

    void sameRowsAsTheMapReader() {
        QFETCH(QByteArray, body);
        QFETCH(int, limit);
        QVariantMap mapMeta;
        QVariantMap rowMeta;
        const QList<OrderSummary> expected = viaMaps(body, limit, mapMeta);
        const QList<OrderSummary> actual = inPlace(body, limit, rowMeta);
        QCOMPARE(actual.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QCOMPARE(actual[i].orderNumber, expected[i].orderNumber);
            QCOMPARE(actual[i].timestamp, expected[i].timestamp);
            QVERIFY2(actual[i] == expected[i], qPrintable(QStringLiteral("row %1 differs").arg(i)));
        }
        // The meta keys the list reads are the same values.
        for (const char* key : {"total", "totalValor", "has_more", "last_id", "last_ts", "pageSize"})
            QCOMPARE(rowMeta.value(QLatin1String(key)).toString(),
                     mapMeta.value(QLatin1String(key)).toString());
    }

    void rowAnswersEveryKeyOfTheMap() {
        const OrdersRowPage page = readOrdersRowPage(QByteArray(kPages[0].body), 30);
        const OrdersPage maps = buildOrdersPage(QByteArray(kPages[0].body), 30);
        QCOMPARE(page.rows.size(), maps.orders.size());
        for (qsizetype i = 0; i < maps.orders.size(); ++i) {
            const QVariantMap& map = maps.orders[i];
            for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
                const QVariant fromRow = page.rows[i].value(it.key());
                // 7.0 reads as 7 in place: same number, other type.
                if (it.value().typeId() == QMetaType::Double)
                    QCOMPARE(fromRow.toDouble(), it.value().toDouble());
                else
                    QCOMPARE(fromRow, it.value());
            }
            QVERIFY(!page.rows[i].value(QLatin1String("sem_chave")).isValid());
        }
    }

    // A row answers each key it holds, whatever its spelling or length, and no key it lacks,
    // also a lacking key that shares length and letters with a held one.
    void rowAnswersItsKeysAndOnlyThem() {
        QJsonObject object;
        const QStringList held{QStringLiteral("a"),          QStringLiteral("ab"),
                               QStringLiteral("nome"),       QStringLiteral("operador_nome"),
                               QStringLiteral("observação"), QStringLiteral("x_y_z_muito_longa_chave"),
                               QStringLiteral("Ünico"),      QStringLiteral("")};
        for (qsizetype i = 0; i < held.size(); ++i) object.insert(held[i], int(i + 1));
        const OrdersPageRow row(object);
        for (qsizetype i = 0; i < held.size(); ++i) {
            QCOMPARE(row.value(held[i]).toInt(), int(i + 1));
            if (held[i].size() == held[i].toLatin1().size())
                QCOMPARE(row.value(QLatin1String(held[i].toLatin1())).toInt(), int(i + 1));
        }
        for (const char* lacking : {"b", "ba", "nime", "operador_nomf", "nomes", "operadornome", "ünico"})
            QVERIFY2(!row.value(QString::fromUtf8(lacking)).isValid(), lacking);
        for (const char* lacking : {"b", "ba", "nime", "operador_nomf"})
            QVERIFY2(!row.value(QLatin1String(lacking)).isValid(), lacking);
    }

    void deepOrBrokenBodiesGiveTheEmptyPage() {
        QVERIFY(readOrdersRowPage(QByteArray(300, '[') + QByteArray(300, ']'), 30).rows.isEmpty());
        QVERIFY(readOrdersRowPage("{\"data\": [", 30).meta.isEmpty());
        QVERIFY(readOrdersRowPage("null", 30).meta.isEmpty());
    }

  private:
    QByteArray m_savedTz;
    bool m_hadTz = false;
};

VK_TEST_CLASS(OrderPageRowsTest)
#include "test_order_page_rows.moc"
