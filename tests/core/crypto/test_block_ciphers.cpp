/*
 * Checks AES-128 in CBC mode and RSA encryption with PKCS#1 padding against something other than
 * the code under test. AES is compared with published vectors in both directions. For RSA, OpenSSL
 * makes a key pair, the code encrypts with the public numbers, and OpenSSL opens the block with
 * the private key. Input that cannot be used is answered with an empty optional, which the tests
 * keep apart from an empty result.
 */
#include "core/crypto/crypto.h"
#include "support/test_registry.h"

#include <QTest>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

using namespace vk;

namespace test_block_ciphers_detail {

QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text));
}

// NIST SP 800-38A, F.2.1 (CBC-AES128.Encrypt).
const char* const kKey = "2b7e151628aed2a6abf7158809cf4f3c";
const char* const kIv = "000102030405060708090a0b0c0d0e0f";
// Four blocks of 16 bytes, 128 hex digits. The digits are lower case because toHex() writes them
// so and the results are compared as text.
const char* const kPlain =
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710";
const char* const kCipher =
    "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
    "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7";

// Gives a number of the key as big-endian bytes without leading zeros: 128 bytes for a 1024-bit
// modulus. OpenSSL allocates the BIGNUM because the pointer goes in as null, so it has to be freed
// here.
QByteArray bnBytes(EVP_PKEY* key, const char* name) {
    BIGNUM* bn = nullptr;
    EVP_PKEY_get_bn_param(key, name, &bn);
    QByteArray out(BN_num_bytes(bn), Qt::Uninitialized);
    BN_bn2bin(bn, reinterpret_cast<unsigned char*>(out.data()));
    BN_free(bn);
    return out;
}

// Opens one block with the private key and answers an empty array on failure. The key stays with
// the caller.
QByteArray rsaDecrypt(EVP_PKEY* key, const QByteArray& block) {
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    EVP_PKEY_decrypt_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING);
    size_t length = 0;
    const auto* in = reinterpret_cast<const unsigned char*>(block.constData());
    // With no output buffer this only asks how much room is needed, which is the size of the
    // modulus and not of the text.
    EVP_PKEY_decrypt(ctx, nullptr, &length, in, static_cast<size_t>(block.size()));
    QByteArray out(static_cast<qsizetype>(length), Qt::Uninitialized);
    const int ok = EVP_PKEY_decrypt(ctx, reinterpret_cast<unsigned char*>(out.data()), &length, in,
                                    static_cast<size_t>(block.size()));
    EVP_PKEY_CTX_free(ctx);
    if (ok != 1) return {};
    // The second call has set length to the real size, so the unused rest of the buffer is cut off
    // here.
    out.truncate(static_cast<qsizetype>(length));
    return out;
}

}  // namespace test_block_ciphers_detail

class BlockCiphersTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void aesCbcKnownAnswer() {
        using namespace test_block_ciphers_detail;
        const auto cipher = crypto::aes128CbcEncrypt(hex(kKey), hex(kIv), hex(kPlain));
        QVERIFY(cipher.has_value());
        QCOMPARE(cipher->toHex(), QByteArray(kCipher));
        const auto plain = crypto::aes128CbcDecrypt(hex(kKey), hex(kIv), hex(kCipher));
        QVERIFY(plain.has_value());
        QCOMPARE(plain->toHex(), QByteArray(kPlain));
        // One block alone, and no padding block added on either side.
        QCOMPARE(crypto::aes128CbcEncrypt(hex(kKey), hex(kIv), hex(kPlain).left(16))->toHex(),
                 QByteArray(kCipher).left(32));
        // Empty input is no error: the answer is an optional that holds an empty array, unlike the
        // refusals tested below.
        QCOMPARE(crypto::aes128CbcEncrypt(hex(kKey), hex(kIv), QByteArray()), std::optional(QByteArray()));
    }

    void aesCbcRefusesWrongSizes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("iv");
        QTest::addColumn<int>("data");
        // 17 bytes are one block and one byte; as no padding is added, the rest cannot be
        // encrypted.
        QTest::newRow("data not whole blocks") << 16 << 16 << 17;
        QTest::newRow("short key") << 15 << 16 << 16;
        // 32 bytes would suit AES-256, but these functions take 16-byte keys only; a longer key is
        // refused, not cut.
        QTest::newRow("long key") << 32 << 16 << 16;
        QTest::newRow("short iv") << 16 << 8 << 16;
    }
    void aesCbcRefusesWrongSizes() {
        QFETCH(int, key);
        QFETCH(int, iv);
        QFETCH(int, data);
        QVERIFY(!crypto::aes128CbcEncrypt(QByteArray(key, 'k'), QByteArray(iv, 'i'), QByteArray(data, 'd')));
        QVERIFY(!crypto::aes128CbcDecrypt(QByteArray(key, 'k'), QByteArray(iv, 'i'), QByteArray(data, 'd')));
    }

    void rsaBlockOpensWithThePrivateKey() {
        using namespace test_block_ciphers_detail;
        // 1024 bits make a block of 128 bytes, the number behind the size limit checked below.
        EVP_PKEY* key = EVP_RSA_gen(1024);
        QVERIFY(key);
        const QByteArray n = bnBytes(key, OSSL_PKEY_PARAM_RSA_N);
        const QByteArray e = bnBytes(key, OSSL_PKEY_PARAM_RSA_E);
        // 42 bytes, well within the 117 that one block can carry.
        const QByteArray text("0]usuario]segredo]AAECAwQFBgcICQoLDA0ODw==");
        const auto block = crypto::rsaPkcs1Encrypt(n, e, text);
        QVERIFY(block.has_value());
        // An RSA block is as long as the modulus, however short the text is.
        QCOMPARE(block->size(), n.size());
        QCOMPARE(rsaDecrypt(key, *block), text);
        // Random padding: two blocks of the same text differ.
        QVERIFY(*crypto::rsaPkcs1Encrypt(n, e, text) != *block);
        // Longer than one block can carry (128 - 11 bytes).
        QVERIFY(!crypto::rsaPkcs1Encrypt(n, e, QByteArray(118, 'x')));
        QVERIFY(!crypto::rsaPkcs1Encrypt(QByteArray(), e, text));
        // The exponent here is not empty but has the value zero, which must be refused as well.
        QVERIFY(!crypto::rsaPkcs1Encrypt(n, QByteArray(1, '\0'), text));
        EVP_PKEY_free(key);
    }
};

VK_TEST_CLASS(BlockCiphersTest)
#include "test_block_ciphers.moc"
