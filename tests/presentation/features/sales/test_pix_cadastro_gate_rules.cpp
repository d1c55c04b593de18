/*
 * Checks the rules that decide whose registration is examined before a Conta/PIX payment, and how
 * the gaps found are worded and shown. The ids of payee and bringer become a list of targets, each
 * party gets a display name, and its gap flags become rows of text. Dialog titles and width are
 * tested separately; all calls are plain functions without shared state.
 */
#include "presentation/features/sales/utils/pix_cadastro_gate_rules.h"
#include "support/test_registry.h"

#include <QTest>

class PixCadastroGateRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Ids are cast to qint64 because QTest checks the type of each value against its column, and a
    // plain int would not match.
    void targets_data() {
        QTest::addColumn<qint64>("payee");
        QTest::addColumn<qint64>("bringer");
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("both") << qint64(5) << qint64(7) << QStringList{"beneficiario:5", "trouxe:7"};
        // One person in both roles is examined once, under the payee's key.
        QTest::newRow("same person") << qint64(5) << qint64(5) << QStringList{"beneficiario:5"};
        QTest::newRow("bringer 0") << qint64(5) << qint64(0) << QStringList{"beneficiario:5"};
        QTest::newRow("payee 0") << qint64(0) << qint64(7) << QStringList{"trouxe:7"};
        // Zero and negative ids both mean that there is nobody to examine in that role.
        QTest::newRow("negative ids") << qint64(-1) << qint64(-1) << QStringList{};
    }
    void targets() {
        QFETCH(qint64, payee);
        QFETCH(qint64, bringer);
        QFETCH(QStringList, checked);
        QStringList found;
        // Key and id are joined into one string, so a single comparison covers role, id and order,
        // payee first.
        for (const vk::PixCadastroGateTarget& t : vk::pixCadastroGateTargets(payee, {}, bringer, {}))
            found << t.key + QLatin1Char(':') + QString::number(t.id);
        QCOMPARE(found, checked);
    }

    // The name is chosen in steps: nome_completo, then nome, then the hint, then a label made from
    // the id. Each candidate is trimmed first, so one of spaces alone is passed over.
    void partyName_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("name");
        QTest::newRow("full name") << QByteArray(R"({"nome_completo":" Ana ","nome":"A"})") << "H"
                                   << "Ana";
        QTest::newRow("short name") << QByteArray(R"({"nome":"Bia"})") << "H"
                                    << "Bia";
        QTest::newRow("blank: hint") << QByteArray(R"({"nome_completo":"  "})") << " Hint "
                                     << "Hint";
        QTest::newRow("no record, no hint") << QByteArray() << " "
                                            << "Cadastro #42";
    }
    void partyName() {
        QFETCH(QByteArray, record);
        QFETCH(QString, hint);
        QFETCH(QString, name);
        // An empty byte array stands for a missing record, which isn't the same as a record with
        // blank names.
        const std::optional<vk::JsonObject> usuario =
            record.isEmpty() ? std::nullopt : std::optional<vk::JsonObject>(vk::JsonObject::parse(record));
        QCOMPARE(vk::pixCadastroGatePartyName(usuario, hint, 42), name);
    }

    void rows() {
        vk::PixCadastroGateParty party{QStringLiteral("trouxe"),
                                       QStringLiteral("Quem trouxe o material"),
                                       7,
                                       QStringLiteral("BRUNO"),
                                       {}};
        // An Avisa flag gives an optional row and a Bloqueia flag a mandatory one. The address row
        // comes before the document row.
        party.gaps.enderecoAvisa = true;
        party.gaps.documentoBloqueia = true;
        const QList<vk::PixCadastroGapRow> rows = vk::pixCadastroGapRows(party);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].titulo, QStringLiteral("Endereço"));
        QCOMPARE(rows[0].oQueFalta, QStringLiteral("Endereço de BRUNO ainda não informado."));
        QCOMPARE(rows[0].comoCorrigir,
                 QStringLiteral("Toque em “Atualizar Quem trouxe o material”, preencha o endereço e salve."));
        QVERIFY(!rows[0].obrigatorio);
        QCOMPARE(rows[1].titulo, QStringLiteral("Documento com foto"));
        QCOMPARE(rows[1].oQueFalta,
                 QStringLiteral("Falta o documento com foto de BRUNO (Quem trouxe o material)."));
        QVERIFY(rows[1].obrigatorio);
        // Cleared so that the earlier flags don't add rows. The photo and document now swap
        // severity wording: a blocking gap names the role in brackets, a warning doesn't.
        party.gaps = {};
        party.gaps.fotoBloqueia = true;
        party.gaps.documentoAvisa = true;
        const QList<vk::PixCadastroGapRow> other = vk::pixCadastroGapRows(party);
        QCOMPARE(other.size(), 2);
        QCOMPARE(other[0].oQueFalta, QStringLiteral("Falta a foto de BRUNO (Quem trouxe o material)."));
        QCOMPARE(other[1].oQueFalta, QStringLiteral("Documento de BRUNO ainda não anexado."));
    }

    void titles() {
        QCOMPARE(vk::pixCadastroGateTitle(0, true), QStringLiteral("Cadastro Conta/PIX incompleto"));
        QCOMPARE(vk::pixCadastroGateTitle(0, false), QStringLiteral("Aviso de cadastro Conta/PIX"));
        // A non-zero first argument changes the title even when nothing blocks.
        QCOMPARE(vk::pixCadastroGateTitle(1, false), QStringLiteral("Ainda faltam dados no Conta/PIX"));
        QCOMPARE(vk::pixCadastroGateIntroduction(false, true).size(), 2);
    }

    void width_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("width");
        QTest::newRow("wide") << 1366 << 560;
        // The fixed width of 560 already applies at exactly 640.
        QTest::newRow("exactly 640") << 640 << 560;
        // Narrower windows get 94 %: 600 × 0.94 = 564, and 360 × 0.94 = 338.4 becomes 338. The
        // dialog can thus be slightly wider here than in a large window.
        QTest::newRow("600") << 600 << 564;
        QTest::newRow("360") << 360 << 338;
    }
    void width() {
        QFETCH(int, window);
        QFETCH(int, width);
        QCOMPARE(vk::pixCadastroGapsDialogWidth(window), width);
    }
};

VK_TEST_CLASS(PixCadastroGateRulesTest)
#include "test_pix_cadastro_gate_rules.moc"
