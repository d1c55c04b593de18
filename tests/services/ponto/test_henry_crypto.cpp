#include "core/crypto/crypto.h"
#include "services/ponto/henry_crypto.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

class HenryCryptoTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void zeroPadding_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("padded");
        QTest::newRow("empty") << 0 << 0;
        QTest::newRow("one") << 1 << 16;
        QTest::newRow("fifteen") << 15 << 16;
        QTest::newRow("a whole block") << 16 << 16;
        QTest::newRow("one over") << 17 << 32;
        QTest::newRow("two blocks") << 32 << 32;
    }
    void zeroPadding() {
        QFETCH(int, length);
        QFETCH(int, padded);
        const QString text(length, QLatin1Char('A'));
        const QByteArray bytes = HenryCrypto::padComZerosAscii(text);
        QCOMPARE(bytes.size(), padded);
        QCOMPARE(bytes.left(length), text.toLatin1());
        QCOMPARE(bytes.mid(length), QByteArray(padded - length, '0'));
    }

    void commandsTravelAsIvAndBlocks() {
        const QByteArray key = HenryCrypto::gerarChaveAes();
        const QByteArray iv = HenryCrypto::gerarIv();
        QCOMPARE(key.size(), 16);
        QCOMPARE(iv.size(), 16);
        QVERIFY(key != HenryCrypto::gerarChaveAes());
        // 16 characters: one block, no padding block added.
        const QByteArray sixteen = HenryCrypto::criptografarAes(key, QStringLiteral("01+RR+00+N]10]1A"), iv);
        QCOMPARE(sixteen.size(), 32);
        QCOMPARE(sixteen.left(16), iv);
        QCOMPARE(*crypto::aes128CbcDecrypt(key, iv, sixteen.mid(16)), QByteArray("01+RR+00+N]10]1A"));
        // 17 characters: 15 "0" characters fill the second block.
        const QByteArray seventeen =
            HenryCrypto::criptografarAes(key, QStringLiteral("01+RR+00+N]100]1A"), iv);
        QCOMPARE(seventeen.size(), 48);
        QCOMPARE(*crypto::aes128CbcDecrypt(key, iv, seventeen.mid(16)),
                 QByteArray("01+RR+00+N]100]1A") + QByteArray(15, '0'));
        QCOMPARE(HenryCrypto::descriptografarAes(
                     key, HenryCrypto::criptografarAes(key, QStringLiteral("01+RQ+000+57"), iv)),
                 std::optional(QStringLiteral("01+RQ+000+57")));
        QVERIFY(HenryCrypto::criptografarAes(QByteArray(8, 'k'), QStringLiteral("x"), iv).isEmpty());
    }

    void replyPadding_data() {
        QTest::addColumn<QString>("plain");
        QTest::addColumn<QString>("read");
        QTest::newRow("padded") << "01+RQ+000+57" + QString(4, QLatin1Char('0')) << "01+RQ+000+57";
        QTest::newRow("blanks trimmed") << "  01+RQ+000+5 " + QString(2, QLatin1Char('0')) << "01+RQ+000+5";
        // Padding cannot be told from a reply ending in zeros: those inside the last block go too.
        QTest::newRow("own zeros in the last block")
            << "01+RQ+000+10" + QString(4, QLatin1Char('0')) << "01+RQ+000+1";
        // At most 15 can be padding: zeros beyond them belong to the reply.
        QTest::newRow("more zeros than a block")
            << "1" + QString(20, QLatin1Char('0')) << "1" + QString(5, QLatin1Char('0'));
        QTest::newRow("no padding") << QStringLiteral("01+RQ+000+57ABCD") << "01+RQ+000+57ABCD";
    }
    void replyPadding() {
        QFETCH(QString, plain);
        QFETCH(QString, read);
        QCOMPARE(HenryCrypto::removerPadding(plain), read);
        if (plain.size() % 16 == 0) {
            const QByteArray key(16, 'k');
            const QByteArray iv(16, 'i');
            const QByteArray sealed = iv + *crypto::aes128CbcEncrypt(key, iv, plain.toLatin1());
            QCOMPARE(HenryCrypto::descriptografarAes(key, sealed), std::optional(read));
        }
    }

    void decryptionEdges() {
        const QByteArray key(16, 'k');
        const QByteArray iv(16, 'i');
        // 16 bytes or fewer are not decrypted: read as Latin-1.
        QCOMPARE(HenryCrypto::descriptografarAes(key, QByteArray("00+RB+000+\xE9", 11)),
                 std::optional(QStringLiteral("00+RB+000+\u00E9")));
        // Not whole blocks after the IV.
        QVERIFY(!HenryCrypto::descriptografarAes(key, iv + QByteArray(17, 'x')));
        QVERIFY(!HenryCrypto::descriptografarAes(QByteArray(3, 'k'), iv + QByteArray(16, 'x')));
        // Bytes above 0x7F become the replacement character.
        QByteArray plain("01+RQ+000+\xC3\xA9", 12);
        plain.append(4, '0');
        const QByteArray sealed = iv + *crypto::aes128CbcEncrypt(key, iv, plain);
        QCOMPARE(HenryCrypto::descriptografarAes(key, sealed),
                 std::optional(QStringLiteral("01+RQ+000+\uFFFD\uFFFD")));
    }

    void publicKey_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("modulus");
        QTest::addColumn<QByteArray>("exponent");
        QTest::addColumn<QString>("error");
        const QByteArray n = QByteArray::fromHex("c3a1f00d11223344");
        const QString nb = QString::fromLatin1(n.toBase64());  // "w6HwDREiM0Q="
        QTest::newRow("payload") << nb + "]AQAB" << n << QByteArray::fromHex("010001") << "";
        QTest::newRow("whole reply") << "00+RA+000+" + nb + "]AQAB" << n << QByteArray::fromHex("010001")
                                     << "";
        QTest::newRow("line breaks") << "w6HwDR\r\nEiM0Q=\n]AQ\r\nAB\r\n"
                                     << n << QByteArray::fromHex("010001") << "";
        QTest::newRow("without padding") << "w6HwDREiM0Q]AQAB" << n << QByteArray::fromHex("010001") << "";
        QTest::newRow("leading zero byte") << "AMOh8A0RIjNE]AQAB" << n << QByteArray::fromHex("010001") << "";
        QTest::newRow("no bracket") << "w6HwDREiM0Q=" << QByteArray() << QByteArray()
                                    << "Bad state: Resposta RA invalida: w6HwDREiM0Q=";
        QTest::newRow("one piece after the status")
            << "00+RA+000+abc" << QByteArray() << QByteArray() << "Bad state: Chave RSA incompleta: abc";
    }
    void publicKey() {
        QFETCH(QString, text);
        QFETCH(QByteArray, modulus);
        QFETCH(QByteArray, exponent);
        QFETCH(QString, error);
        try {
            const HenryChavePublica key = HenryCrypto::parseChavePublica(text);
            QVERIFY2(error.isEmpty(), "an error was expected");
            QCOMPARE(key.modulo.toHex(), modulus.toHex());
            QCOMPARE(key.expoente.toHex(), exponent.toHex());
        } catch (const HenryError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), error);
        }
    }

    void authenticationText() {
        const QByteArray key = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
        QCOMPARE(HenryCrypto::montarPacoteAuth(key, QStringLiteral("izttxmta"), QStringLiteral("580263")),
                 QStringLiteral("0]izttxmta]580263]AAECAwQFBgcICQoLDA0ODw=="));
        QVERIFY_THROWS_EXCEPTION(
            HenryError, HenryCrypto::criptografarAuthRsa(HenryChavePublica{}, QStringLiteral("0]a]b]c")));
    }
};

VK_TEST_CLASS(HenryCryptoTest)
#include "test_henry_crypto.moc"
