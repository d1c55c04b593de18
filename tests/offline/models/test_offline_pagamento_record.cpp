/*
 * Checks how an OfflinePagamentoRecord is built from three JSON shapes, written back as a payload,
 * and shown as a subtitle or on a coupon. The two table tests for server rows compare through
 * summary, which flattens a record into one text, so a wrong payment kind or a stray field shows
 * up in the same comparison. The payment kind decides which fields matter, so most rows are about
 * how it is chosen when the data is partial or contradictory.
 */
#include "core/json/json_object.h"
#include "offline/models/offline_rows.h"
#include "support/test_registry.h"
#include "utils/coupon_shared.h"

#include <QTest>

using namespace vk;

namespace offline_pagamento_record_test {

JsonObject obj(const QByteArray& text) {
    return JsonObject::parse(text);
}

// "kind|key|agencia|conta|cpf" of a record, or "none" when there is no record.
QString summary(const std::optional<OfflinePagamentoRecord>& r) {
    // A missing value prints as "-" and a present but empty one as nothing. "conta|-|12||-|A" thus
    // reads: account, no key, agencia 12, an empty conta, no cpf, name A. Kind none leaves the
    // first field empty, and the name comes last.
    if (!r) return QStringLiteral("none");
    return OfflinePaymentKinds::name(r->paymentKind) + QLatin1Char('|') + r->chavePix.value_or("-") +
           QLatin1Char('|') + r->agencia.value_or("-") + QLatin1Char('|') + r->conta.value_or("-") +
           QLatin1Char('|') + r->cpfCnpj.value_or("-") + QLatin1Char('|') + r->nomeCompleto;
}

}  // namespace offline_pagamento_record_test

using namespace offline_pagamento_record_test;

class OfflinePagamentoRecordTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Rows need a positive id and a name that is not blank, or there is no record. An id sent as
    // the text "4" is accepted.
    void fromApiMap_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("expected");
        // With both a key and an account present, pix wins and the account values are dropped. The
        // name is trimmed, inner runs of blanks shrink to one, and it is put in capitals.
        QTest::addRow("pix") << QByteArray(
                                    R"({"id":"4","nome_completo":" ana  souza ","cpf_cnpj":" 123 ",)"
                                    R"("pix_principal":{"chave_pix":" k@x.com ","tipo_chave_pix":"email"},)"
                                    R"("conta_principal":{"agencia":"1","conta":"2"}})")
                             << QStringLiteral("pix|k@x.com|-|-|123|ANA SOUZA");
        // A key of blanks counts as no key, so the account is used. Its conta is absent from the
        // row and ends up as an empty text.
        QTest::addRow("blank key falls to the account")
            << QByteArray(R"({"id":4,"nome_completo":"a","pix_principal":{"chave_pix":"  "},)"
                          R"("conta_principal":{"agencia":" 12 ","banco_nome":"NÃO INFORMADO"}})")
            << QStringLiteral("conta|-|12||-|A");
        // The "nao_informado" marker is read as no cpf. Having neither key nor account still gives
        // a record, just with no payment kind.
        QTest::addRow("nothing") << QByteArray(R"({"id":4,"nome_completo":"a","cpf_cnpj":"nao_informado"})")
                                 << QStringLiteral("|-|-|-|-|A");
        QTest::addRow("id zero") << QByteArray(R"({"id":0,"nome_completo":"a"})") << QStringLiteral("none");
        QTest::addRow("negative id") << QByteArray(R"({"id":-2,"nome_completo":"a"})")
                                     << QStringLiteral("none");
        QTest::addRow("text id") << QByteArray(R"({"id":"x1","nome_completo":"a"})")
                                 << QStringLiteral("none");
        QTest::addRow("no name") << QByteArray(R"({"id":3,"nome_completo":"  "})") << QStringLiteral("none");
    }
    void fromApiMap() {
        QFETCH(QByteArray, row);
        QFETCH(QString, expected);
        QCOMPARE(summary(OfflinePagamentoRecord::fromApiMap(obj(row))), expected);
    }

    void fromPagamentosDadosMap_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("expected");
        // A stated type decides without the numbers: " Banco " is matched despite blanks and
        // capitals, and the absent agencia and conta become empty texts.
        QTest::addRow("banco without numbers")
            << QByteArray(R"({"id":5,"nome_fornecedor":"b","tipo_pagamento":" Banco "})")
            << QStringLiteral("conta|-|||-|B");
        // Without a type, banco_codigo, agencia and conta must all be there to make it an account,
        // and then they beat the key. The next row lacks banco_codigo, so it becomes pix and its
        // bank values are dropped.
        QTest::addRow("no type, all bank values")
            << QByteArray(
                   R"({"id":5,"beneficiario":"b","banco_codigo":"001","agencia":"1","conta":"2","chave_pix":"k"})")
            << QStringLiteral("conta|-|1|2|-|B");
        QTest::addRow("no type, one bank value missing")
            << QByteArray(R"({"id":5,"nome_pix":"b","agencia":"1","conta":"2","chave_pix":"k"})")
            << QStringLiteral("pix|k|-|-|-|B");
        // Asking for pix without giving a key leaves no payment kind at all.
        QTest::addRow("pix without key") << QByteArray(R"({"id":5,"nome_pix":"b","tipo_pagamento":"pix"})")
                                         << QStringLiteral("|-|-|-|-|B");
        QTest::addRow("first name spelling wins")
            << QByteArray(
                   R"({"id":5,"nome_completo":"c","nome_pix":"b","tipo_pagamento":"pix","chave_pix":"k"})")
            << QStringLiteral("pix|k|-|-|-|C");
        QTest::addRow("bad id") << QByteArray(R"({"id":"0","nome_pix":"b"})") << QStringLiteral("none");
    }
    void fromPagamentosDadosMap() {
        QFETCH(QByteArray, row);
        QFETCH(QString, expected);
        QCOMPARE(summary(OfflinePagamentoRecord::fromPagamentosDadosMap(obj(row))), expected);
    }

    void payloadRoundTrip() {
        OfflinePagamentoRecord r;
        // Payloads may hold negative ids, while fromApiMap refuses them. An id that is 0 or absent
        // is refused here too, as checked further down.
        r.id = -3;
        r.nomeCompleto = QStringLiteral("ANA");
        r.paymentKind = OfflinePaymentKind::pix;
        r.chavePix = QStringLiteral("k");
        r.tipoChavePix = QStringLiteral("E-mail");
        r.bancoNome = QString();
        r.pendingSync = true;
        const JsonObject payload = r.toPayloadMap();
        // The empty bank name is left out instead of being written blank. Comparing the list also
        // fixes the order of the keys.
        QCOMPARE(payload.keys(), (QStringList{"id", "nome_completo", "payment_kind", "chave_pix",
                                              "tipo_chave_pix", "pending_sync"}));
        const auto back = OfflinePagamentoRecord::fromPayloadMap(payload);
        QVERIFY(back);
        QCOMPARE(back->id, qint64(-3));
        QCOMPARE(back->chavePix, r.chavePix);
        QVERIFY(back->pendingSync);

        r.pendingSync = false;
        r.paymentKind = OfflinePaymentKind::none;
        // The flag is written when true and omitted otherwise, so its absence has to be read as
        // false.
        QCOMPARE(r.toPayloadMap().keys().contains("pending_sync"), false);
        QCOMPARE(r.toPayloadMap().text("payment_kind"), QString());
        QVERIFY(!OfflinePagamentoRecord::fromPayloadMap(obj(R"({"id":0,"nome_completo":"a"})")));
        QVERIFY(!OfflinePagamentoRecord::fromPayloadMap(obj(R"({"nome_completo":"a"})")));
        // Just a JSON true sets the flag; the text "true" does not. The row has no name either,
        // which a payload, unlike a server row, may lack.
        QVERIFY(
            !OfflinePagamentoRecord::fromPayloadMap(obj(R"({"id":2,"pending_sync":"true"})"))->pendingSync);
    }

    void keyTypesToTheServer_data() {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("api");
        QTest::addRow("cpf") << QStringLiteral(" CPF ") << QStringLiteral("cpf");
        QTest::addRow("email") << QStringLiteral("E-mail") << QStringLiteral("email");
        QTest::addRow("random") << QStringLiteral("Chave aleatoria") << QStringLiteral("aleatoria");
        QTest::addRow("cnpj") << QStringLiteral("cnpj") << QStringLiteral("cnpj");
        // A text that matches no known key type is sent as "celular".
        QTest::addRow("unknown") << QStringLiteral("Conta bancaria") << QStringLiteral("celular");
    }
    void keyTypesToTheServer() {
        QFETCH(QString, display);
        QFETCH(QString, api);
        QCOMPARE(OfflinePagamentoRecord::mapPixTypeToApi(display), api);
    }

    // One record is changed step by step, so the order matters: the bank values set first are
    // still there once the kind switches to pix, and must no longer show.
    void subtitlesAndReceipt() {
        OfflinePagamentoRecord r;
        r.nomeCompleto = QStringLiteral("ANA");
        QCOMPARE(r.displaySubtitle(), QStringLiteral("Sem PIX ou conta"));
        r.paymentKind = OfflinePaymentKind::conta;
        r.agencia = QStringLiteral(" 12 ");
        QVERIFY(r.hasConta());
        // With no conta set, the label stays and its value is blank. The agencia is trimmed, and
        // no bank name means no leading part.
        QCOMPARE(r.displaySubtitle(), QStringLiteral("Ag 12 · Cc "));
        r.bancoNome = QStringLiteral("Banco X");
        r.conta = QStringLiteral("99");
        QCOMPARE(r.displaySubtitle(), QStringLiteral("Banco X · Ag 12 · Cc 99"));
        CouponData coupon;
        const CouponData bank = r.applyPaymentToCoupon(coupon);
        // For an account, the coupon's key field carries this fixed label, and the amount is kept
        // out of the QR code.
        QCOMPARE(bank.pixKey, std::optional<QString>(QStringLiteral("Conta bancaria")));
        QCOMPARE(bank.bankAccount, std::optional<QString>(QStringLiteral("99")));
        QVERIFY(!bank.pixIncludeAmountInQr);

        r.paymentKind = OfflinePaymentKind::pix;
        r.chavePix = QStringLiteral(" k@x.com ");
        QCOMPARE(r.displaySubtitle(), QStringLiteral("k@x.com"));
        r.tipoChavePix = QStringLiteral("E-mail");
        QCOMPARE(r.displaySubtitle(), QStringLiteral("E-mail: k@x.com"));
        const CouponData pix = r.applyPaymentToCoupon(coupon);
        QVERIFY(pix.pixIncludeAmountInQr);
        QCOMPARE(pix.pixBeneficiaryName, std::optional<QString>(QStringLiteral("ANA")));

        r.paymentKind = OfflinePaymentKind::none;
        // With no payment kind, the beneficiary stays as it was in the coupon passed in.
        QVERIFY(r.applyPaymentToCoupon(coupon).pixBeneficiaryName == coupon.pixBeneficiaryName);
    }
};

VK_TEST_CLASS(OfflinePagamentoRecordTest)
#include "test_offline_pagamento_record.moc"
