/*
 * Passes small JSON texts and a two-entry material catalogue to free functions and compares the
 * values and messages they return. No server or stored state takes part, so the tests can run in
 * any order. The naming tests and the printed list share the same catalogue, which is built anew
 * for each call. Much of the input is deliberately uneven, with numbers as text, stray blanks and
 * wrong types, because the functions are expected to give a default rather than fail.
 */
#include "domain/entities/balanceiro_operacao.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

// How the weigher station reads the server's operations: the finalized test, the numbers, the
// printed material names, the lines of a printed list and the deletion report.
class BalanceiroOperacaoTest : public QObject {
    Q_OBJECT

    static QList<MaterialItem> materials() {
        // The blanks around the id and the name are intended: a lookup for 10 succeeds only if the
        // catalogue side is trimmed, and the printed name must come out as "Cobre".
        MaterialItem cobre;
        cobre.id = QStringLiteral(" 10 ");
        cobre.code = QStringLiteral("COB");
        cobre.name = QStringLiteral(" Cobre ");
        // Has a code but no name, for the case where the label has to stand in for the name.
        MaterialItem semNome;
        semNome.id = QStringLiteral("11");
        semNome.code = QStringLiteral("X1");
        return {cobre, semNome};
    }

  private Q_SLOTS:
    void finalizada_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("finalizada");
        QTest::newRow("true") << QByteArray(R"({"finalizado":true})") << true;
        QTest::newRow("1") << QByteArray(R"({"finalizado":1})") << true;
        QTest::newRow("TRUE text") << QByteArray(R"({"finalizado":"TRUE"})") << true;
        // The status alone is enough, even against an explicit false in the other field.
        QTest::newRow("status FINALIZADO")
            << QByteArray(R"({"finalizado":false,"status":"FINALIZADO"})") << true;
        QTest::newRow("false") << QByteArray(R"({"finalizado":false})") << false;
        // Among numbers, 1 counts as true; being non-zero is not enough.
        QTest::newRow("2") << QByteArray(R"({"finalizado":2})") << false;
        QTest::newRow("sim is not true here") << QByteArray(R"({"finalizado":"sim"})") << false;
        QTest::newRow("status aberto") << QByteArray(R"({"status":"aberto"})") << false;
        QTest::newRow("nothing") << QByteArray("{}") << false;
    }
    void finalizada() {
        QFETCH(QByteArray, json);
        QFETCH(bool, finalizada);
        QCOMPARE(isBalanceiroOperacaoFinalizada(JsonObject::parse(json)), finalizada);
    }

    void numbers() {
        QCOMPARE(balanceiroToInt(QVariant(qlonglong(12))), qint64(12));
        QCOMPARE(balanceiroToInt(QVariant(QStringLiteral("12"))), qint64(12));
        // The text has to be a number as a whole: "12a" gives 0, not the leading 12.
        QCOMPARE(balanceiroToInt(QVariant(QStringLiteral("12a"))), qint64(0));
        QCOMPARE(balanceiroToInt(QVariant()), qint64(0));
        // Both comma and point work as the decimal mark in text.
        QCOMPARE(balanceiroToDouble(QVariant(QStringLiteral("12,5"))), 12.5);
        QCOMPARE(balanceiroToDouble(QVariant(QStringLiteral("12.5"))), 12.5);
        QCOMPARE(balanceiroToDouble(QVariant(qlonglong(3))), 3.0);
        QCOMPARE(balanceiroToDouble(QVariant(QStringLiteral("x"))), 0.0);
        // Blank or unreadable text gives no date at all, not an invalid one.
        QVERIFY(!parseBalanceiroDateTime(QVariant(QStringLiteral("  "))));
        QVERIFY(!parseBalanceiroDateTime(QVariant(QStringLiteral("ontem"))));
        QCOMPARE(parseBalanceiroDateTime(QVariant(QStringLiteral(" 2026-03-07T08:15:00 "))),
                 std::optional<QDateTime>(QDateTime(QDate(2026, 3, 7), QTime(8, 15))));
    }

    void printedNames_data() {
        QTest::addColumn<QByteArray>("item");
        QTest::addColumn<QString>("name");
        // The JSON number 10 matches the catalogue id " 10 ", and the catalogue's name wins over
        // the "x" sent by the server.
        QTest::newRow("catalogue by trimmed id")
            << QByteArray(R"({"material_id":10,"material_nome":"x"})") << "Cobre";
        // The label joins code and name, so with an empty name only "X1 -" is left after trimming.
        QTest::newRow("catalogue without name: the label") << QByteArray(R"({"material_id":"11"})") << "X1 -";
        QTest::newRow("the server's name")
            << QByteArray(R"({"material_id":99,"material_nome":" Bronze "})") << "Bronze";
        // A name that is just the word material and a number, in either case, says nothing about
        // the material, so it is rebuilt from the id as "Material #99". Without an id only
        // "Material" remains.
        QTest::newRow("material and a number: by id")
            << QByteArray(R"({"material_id":99,"material_nome":"MATERIAL 99"})") << "Material #99";
        QTest::newRow("no id, no name") << QByteArray(R"({"material_nome":"material 3"})") << "Material";
    }
    void printedNames() {
        QFETCH(QByteArray, item);
        QFETCH(QString, name);
        QCOMPARE(nomeMaterialImpressaoFromItem(JsonObject::parse(item), materials()), name);
    }

    void rowLabelPrefersTheCatalogueLabel() {
        BalanceiroItem item;
        item.materialId = QStringLiteral("10");
        // The row shows the full catalogue label, where the printed list uses the bare name.
        QCOMPARE(rotuloMaterialBalanceiro(item, materials()), materials()[0].displayLabel().trimmed());
        item.materialId = QStringLiteral("77");
        item.materialNome = QStringLiteral("Material 77");
        QCOMPARE(rotuloMaterialBalanceiro(item, materials()), QStringLiteral("Material #77"));
    }

    void linesOfThePrintedList() {
        const JsonObject op = JsonObject::parse(
            R"({"codigo_operacao":"AB","created_at":"2026-03-07T08:00:00","finalizado_em":"2026-03-07T09:30:00",)"
            R"("itens":[{"material_id":10,"peso":"12,5","created_at":"2026-03-07T08:10:00"},"lixo",)"
            R"({"material_nome":"Bronze","peso":3}]})");
        // Three entries go in and two lines come out, because "lixo" is not an object. The weights
        // arrive as the text "12,5" and the number 3.
        const QList<BalanceiroPesagemLinha> lines = pesagensParaImpressao(op, materials());
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].numero, 1);
        QCOMPARE(lines[0].material, QStringLiteral("Cobre"));
        QCOMPARE(lines[0].pesoKg, 12.5);
        QCOMPARE(lines[0].hora, std::optional<QDateTime>(QDateTime(QDate(2026, 3, 7), QTime(8, 10))));
        // The entry that is not an object keeps its number.
        QCOMPARE(lines[1].numero, 3);
        // This entry has no time of its own, so it gets the operation's finishing time, 09:30, and
        // not its creation time, 08:00.
        QCOMPARE(lines[1].hora, std::optional<QDateTime>(QDateTime(QDate(2026, 3, 7), QTime(9, 30))));
        // An itens field that is not a list gives no lines.
        QVERIFY(pesagensParaImpressao(JsonObject::parse(R"({"itens":{}})"), materials()).isEmpty());
    }

    void deletionReport_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("text");
        // One count is sent as the text "6" and is still read as a number.
        QTest::newRow("clean")
            << QByteArray(R"({"itens_excluidos":3,"imagens_excluidas":"6","arquivos_drive_falha":0})")
            << "Marcacao AB1 excluida com sucesso (itens: 3, imagens: 6).";
        // A non-zero count of failed remote files changes the message: it no longer says "com
        // sucesso" and adds the hint about manual cleaning.
        QTest::newRow("remote files failed")
            << QByteArray(R"({"itens_excluidos":3,"imagens_excluidas":4,"arquivos_drive_falha":2})")
            << "Marcacao AB1 excluida (itens: 3, imagens: 4). Algumas imagens remotas podem precisar limpeza "
               "manual.";
        // Missing counts read as 0, which also selects the success message.
        QTest::newRow("counts missing")
            << QByteArray("{}") << "Marcacao AB1 excluida com sucesso (itens: 0, imagens: 0).";
    }
    void deletionReport() {
        QFETCH(QByteArray, answer);
        QFETCH(QString, text);
        QCOMPARE(mensagemExclusaoOperacao(QStringLiteral("AB1"), JsonObject::parse(answer)), text);
    }
};

VK_TEST_CLASS(BalanceiroOperacaoTest)
#include "test_balanceiro_operacao.moc"
