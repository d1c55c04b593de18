/*
 * Checks the form validation as a plain function: each data row fills the form values and names
 * the fields that must be refused, with no dialog or database involved.
 */
#include "presentation/features/offline/widgets/offline_payment_form_dialog.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

class OfflinePaymentFormTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void checks_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("documento");
        QTest::addColumn<QString>("telefone");
        QTest::addColumn<bool>("conta");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("refused");
        QTest::addRow("valid pix") << "ANA SOUZA"
                                   << "52998224725"
                                   << "" << false << "ana@x.com" << QStringList{};
        QTest::addRow("one word name") << "ANA"
                                       << "52998224725"
                                       << "" << false << "k" << QStringList{"nome"};
        QTest::addRow("wrong check digits") << "ANA SOUZA"
                                            << "52998224724"
                                            << "" << false << "k" << QStringList{"documento"};
        // One refusal, not two: with both blank only the document is named, while the rows below
        // leave it blank and pass on that point because a phone is given.
        QTest::addRow("document and phone blank") << "ANA SOUZA"
                                                  << ""
                                                  << "" << false << "k" << QStringList{"documento"};
        QTest::addRow("nine-digit phone") << "ANA SOUZA"
                                          << ""
                                          << "119876543" << false << "k" << QStringList{"telefone"};
        // A key made of a single space counts as missing.
        QTest::addRow("pix without key") << "ANA SOUZA"
                                         << ""
                                         << "11987654321" << false << " " << QStringList{"chavePix"};
        // No key is given either, yet only conta is refused, as the key is checked for PIX alone.
        QTest::addRow("conta without branch or account")
            << "ANA SOUZA"
            << ""
            << "11987654321" << true << "" << QStringList{"conta"};
    }
    void checks() {
        QFETCH(QString, nome);
        QFETCH(QString, documento);
        QFETCH(QString, telefone);
        QFETCH(bool, conta);
        QFETCH(QString, key);
        QFETCH(QStringList, refused);
        OfflinePaymentFormValues v;
        v.nome = nome;
        v.documento = documento;
        v.telefone = telefone;
        v.kind = conta ? OfflinePaymentKind::conta : OfflinePaymentKind::pix;
        v.chavePix = key;
        // The whole list is compared, so an extra refusal fails the row just as a missing one
        // does, and a valid row must give an empty list.
        QCOMPARE(validateOfflinePaymentForm(v).keys(), refused);
    }
};

VK_TEST_CLASS(OfflinePaymentFormTest)
#include "test_offline_payment_form.moc"
