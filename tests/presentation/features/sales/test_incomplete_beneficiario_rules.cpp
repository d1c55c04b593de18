/*
 * Checks the four-digit confirmation code, the message for a wrong one and the picking of an id
 * from JSON rows. The code draw takes its bytes from a callback, so one test feeds it a seeded
 * engine and another a scripted queue. Neither depends on real randomness, and a failure repeats
 * on the next run.
 */
#include "presentation/features/sales/utils/incomplete_beneficiario_rules.h"
#include "support/test_registry.h"

#include <QTest>

#include <deque>
#include <random>

class IncompleteBeneficiarioRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void codeStaysWithinFourDigits() {
        std::mt19937 engine(20261215);
        const vk::RandomByteSource seeded = [&engine](int count) {
            QByteArray bytes;
            for (int i = 0; i < count; ++i) bytes.append(static_cast<char>(engine() & 0xFF));
            return bytes;
        };
        int lowest = 10000, highest = 0;
        for (int i = 0; i < 20000; ++i) {
            const QString code = vk::drawIncompleteBeneficiarioCode(seeded);
            QCOMPARE(code.size(), 4);
            bool ok = false;
            const int value = code.toInt(&ok);
            QVERIFY(ok);
            QVERIFY(value >= 1000 && value <= 9999);
            lowest = std::min(lowest, value);
            highest = std::max(highest, value);
        }
        // Ten of the 9000 codes lie below 1010, so 20000 even draws land there about 22 times. The
        // two bounds show that both ends of the range are reached.
        QVERIFY(lowest < 1010);
        QVERIFY(highest > 9989);
    }

    void biasedValuesAreDrawnAgain_data() {
        QTest::addColumn<QList<int>>("values");
        QTest::addColumn<QString>("code");
        QTest::newRow("zero") << QList<int>{0} << "1000";
        // 63000 is 7 × 9000, so values below it spread evenly over the codes: 62999 % 9000 is
        // 8999, plus 1000 gives 9999.
        QTest::newRow("last accepted") << QList<int>{62999} << "9999";
        QTest::newRow("63000 and above drawn again") << QList<int>{63000, 65535, 9001} << "1001";
        QTest::newRow("short answer drawn again") << QList<int>{-1, 4500} << "5500";
    }
    void biasedValuesAreDrawnAgain() {
        QFETCH(QList<int>, values);
        QFETCH(QString, code);
        std::deque<int> queue(values.begin(), values.end());
        const vk::RandomByteSource scripted = [&queue](int) {
            // An exhausted queue answers 0, an accepted value, so an extra draw ends instead of
            // looping.
            const int v = queue.empty() ? 0 : queue.front();
            if (!queue.empty()) queue.pop_front();
            if (v < 0) return QByteArray(1, '\x01');
            QByteArray bytes;
            // High byte first: 4500 goes out as 0x11 0x94.
            bytes.append(static_cast<char>((v >> 8) & 0xFF));
            bytes.append(static_cast<char>(v & 0xFF));
            return bytes;
        };
        QCOMPARE(vk::drawIncompleteBeneficiarioCode(scripted), code);
        QVERIFY(queue.empty());
    }

    void wrongCodeMessage() {
        QCOMPARE(vk::incompleteBeneficiarioWrongCodeMessage(QStringLiteral("4821")),
                 QStringLiteral("Código incorreto. Digite 4821."));
    }

    void idFromRows_data() {
        QTest::addColumn<QByteArray>("rows");
        QTest::addColumn<qint64>("id");
        QTest::newRow("first positive") << QByteArray(R"([{"id":4},{"id":5}])") << qint64(4);
        QTest::newRow("missing, null and non-positive skipped")
            << QByteArray(R"([{"nome":"x"},{"id":null},{"id":0},{"id":-3},{"id":8}])") << qint64(8);
        // An unusable type stops the search, so the valid 10 behind it is not returned.
        QTest::newRow("text id ends the walk") << QByteArray(R"([{"id":"9"},{"id":10}])") << qint64(0);
        QTest::newRow("fraction ends the walk")
            << QByteArray(R"([{"id":0},{"id":2.5},{"id":10}])") << qint64(0);
        QTest::newRow("none") << QByteArray("[]") << qint64(0);
    }
    void idFromRows() {
        QFETCH(QByteArray, rows);
        QFETCH(qint64, id);
        // The array is wrapped in an object because list() reads it by key.
        const QList<vk::JsonObject> list = vk::JsonObject::parse("{\"d\":" + rows + "}").list("d");
        QCOMPARE(vk::firstUsuarioPagamentoIdFromRows(list).value_or(0), id);
    }
};

VK_TEST_CLASS(IncompleteBeneficiarioRulesTest)
#include "test_incomplete_beneficiario_rules.moc"
