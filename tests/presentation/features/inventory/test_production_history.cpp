/*
 * Parses JSON production records into ProducaoResumo and checks the fields, labels and money
 * figures derived from them. One rich record covers the main reading path, a table of tiny records
 * covers alternative keys and missing values, and a last case covers a record without outputs
 * along with the colour and weight helpers. The tests share no mutable state, and each record goes
 * through the same parsing helper.
 */
#include "core/json/json_object.h"
#include "presentation/features/inventory/data/production_history.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace production_history_test_detail {

ProducaoResumo read(const QByteArray& json) {
    return ProducaoResumo::fromMap(JsonObject::parse(json));
}

// Deliberately uneven: numbers come both as numbers and as strings, some with a decimal comma, the
// outputs use different key names, and the last target is not an object. Changing a figure here
// changes the totals expected below.
const char* const kPrensa = R"({
  "producao_id": "42", "tipo_producao": "prensa_fardos", "data_processo": "2025-03-04T10:15:00",
  "operador_nome": "  ", "nome": "Ana", "sobrenome": " Souza ",
  "descricao": "  Fardos de latinha ",
  "source": {"name": "Latinha", "code": "L1", "quantity": "100", "preco_venda": "5,5"},
  "custo_total_insumos": 250, "custo_total_adicionais": 30, "valor_recuperado_perda": "10",
  "custo_producao_liquido": 270, "qtd_perda": 4, "destino_perda": "Descarte",
  "targets": [
    {"name": "Fardo", "code": "F1", "quantity": 10, "valor_medio_resultante": 0, "custo_rateado": 30,
     "preco_venda": 7},
    {"material_nome": "Sucata", "quantidade": "86", "valor_medio_resultante": "2,8", "salePrice": 1},
    "x"
  ],
  "custos_adicionais": [{"tipo": "Frete", "descricao": "Caminhão", "valor": 20}, {"tipo": "Energia", "valor": "10"}]
})";

}  // namespace production_history_test_detail

class ProductionHistoryRulesTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    void readsARecord() {
        const ProducaoResumo p =
            production_history_test_detail::read(production_history_test_detail::kPrensa);
        QCOMPARE(p.id, qint64(42));
        // The record says "prensa_fardos", so the type is not recognised by an exact match.
        QVERIFY(p.isPrensa());
        QCOMPARE(p.tipoLabel(), QStringLiteral("Prensa"));
        // A blank operador_nome counts as missing, so the name is joined from nome and sobrenome,
        // each trimmed.
        QCOMPARE(p.operador, QStringLiteral("Ana Souza"));
        QCOMPARE(p.dataTexto(), QStringLiteral("04/03/2025 10:15"));
        QCOMPARE(p.descricao, QStringLiteral("Fardos de latinha"));
        QCOMPARE(p.materialOrigem, QStringLiteral("Latinha (L1)"));
        // Input cost over source quantity: 250 / 100. The additional costs of 30 are left out.
        QCOMPARE(p.custoUnitario, 2.5);
        QCOMPARE(p.precoVendaOrigem, 5.5);
        // The bare string "x" among the targets is skipped rather than read as an empty output.
        QCOMPARE(p.saidas.size(), 2);
        QCOMPARE(p.saidas[0].rotulo, QStringLiteral("Fardo (F1)"));
        // A resulting average of 0 counts as not given, so the shared cost is divided by the
        // quantity: 30 / 10 = 3. The second output has its own 2,8 and keeps it.
        QCOMPARE(p.saidas[0].custoMedio, 3.0);
        // An output without a code keeps the empty parentheses, whereas a source without a code
        // shows its name alone, as the "source alone" row expects.
        QCOMPARE(p.saidas[1].rotulo, QStringLiteral("Sucata ()"));
        QCOMPARE(p.saidas[1].quantidade, 86.0);
        QCOMPARE(p.saidas[1].custoMedio, 2.8);
        QCOMPARE(p.saidas[1].precoVenda, 1.0);
        QCOMPARE(p.materialResumo(), QStringLiteral("Latinha (L1) → Fardo, Sucata"));
        QCOMPARE(p.custos.size(), 2);
        QCOMPARE(p.custos[0].rotulo(), QStringLiteral("Frete — Caminhão"));
        QCOMPARE(p.custos[1].rotulo(), QStringLiteral("Energia"));
        // 10 × 7 + 86 × 1 = 156; the net cost as the server sent it.
        QCOMPARE(p.receitaComProducao(), 156.0);
        // Works out to -114. Selling the source unprocessed gives 550 - 250 = 300, so the gain
        // from producing is -114 - 300 = -414.
        QCOMPARE(p.lucroComProducao(), 156.0 - 270.0);
        QCOMPARE(p.lucroSemProduzir(), 100 * 5.5 - 250.0);
        QCOMPARE(p.ganhoProducao(), 156.0 - 270.0 - (550.0 - 250.0));
    }

    void fallbacks_data() {
        // Each row names the one field it checks; a new name also needs a branch in fallbacks(),
        // or the value compared stays empty.
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        // The fraction is cut off, not rounded: 7.9 gives 7.
        QTest::newRow("id from id") << QByteArray(R"({"id": 7.9})") << "id"
                                    << "7";
        QTest::newRow("id from processo_id") << QByteArray(R"({"processo_id": "12"})") << "id"
                                             << "12";
        QTest::newRow("id unreadable") << QByteArray(R"({"id": "doze"})") << "id"
                                       << "0";
        QTest::newRow("no type is a dismantling") << QByteArray("{}") << "tipo"
                                                  << "Desmanche";
        QTest::newRow("type from tipo, any case") << QByteArray(R"({"tipo": "Prensa"})") << "tipo"
                                                  << "Prensa";
        // The word "null" in any case counts as absent, so both operator keys are passed over and
        // the trimmed usuario is used.
        QTest::newRow("operator null in capitals skipped")
            << QByteArray(R"({"operador_nome": "NULL", "operadorNome": "null", "usuario": " joao "})")
            << "operador"
            << "joao";
        QTest::newRow("operator name without surname")
            << QByteArray(R"({"nome": "Ana", "sobrenome": "  "})") << "operador"
            << "Ana";
        QTest::newRow("operator last key") << QByteArray(R"({"username": "op1"})") << "operador"
                                           << "op1";
        QTest::newRow("no operator") << QByteArray(R"({"user": ""})") << "operador"
                                     << "";
        // The clock time is shown as sent: despite the Z, 08:00 is expected whatever the local
        // time zone.
        QTest::newRow("date from data_fim") << QByteArray(R"({"data_fim": "2025-01-02T08:00:00Z"})") << "data"
                                            << "02/01/2025 08:00";
        QTest::newRow("date unparsable kept") << QByteArray(R"({"data_inicio": "ontem à tarde"})") << "data"
                                              << "ontem à tarde";
        QTest::newRow("no date") << QByteArray("{}") << "data"
                                 << "—";
        QTest::newRow("source code only") << QByteArray(R"({"source": {"code": "C9"}})") << "origem"
                                          << "C9";
        QTest::newRow("source not a map") << QByteArray(R"({"source": "x"})") << "origem"
                                          << "";
        QTest::newRow("nothing to summarise") << QByteArray("{}") << "resumo"
                                              << "—";
        QTest::newRow("source alone") << QByteArray(R"({"source": {"name": "Cobre"}})") << "resumo"
                                      << "Cobre";
        // An explicit unit cost wins over the division, which would give 250 / 100 = 2.5.
        QTest::newRow("unit cost from the source")
            << QByteArray(R"({"source": {"quantity": 100, "custo_unitario": 3}, "custo_total_insumos": 250})")
            << "unitario"
            << "3";
        QTest::newRow("unit cost from the production total")
            << QByteArray(R"({"source": {"quantity": 50, "custo_total_producao": "100"}})") << "unitario"
            << "2";
        // Without a quantity there is nothing to divide by, so the result is 0 rather than
        // infinity.
        QTest::newRow("unit cost without quantity")
            << QByteArray(R"({"custo_total_insumos": 250})") << "unitario"
            << "0";
        QTest::newRow("output code only")
            << QByteArray(R"({"targets": [{"code": "F2", "quantity": 0}]})") << "saida"
            << "F2";
    }
    void fallbacks() {
        QFETCH(QByteArray, record);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const ProducaoResumo p = production_history_test_detail::read(record);
        QString got;
        if (field == QLatin1String("id")) got = QString::number(p.id);
        if (field == QLatin1String("tipo")) got = p.tipoLabel();
        if (field == QLatin1String("operador")) got = p.operador;
        if (field == QLatin1String("data")) got = p.dataTexto();
        if (field == QLatin1String("origem")) got = p.materialOrigem;
        if (field == QLatin1String("resumo")) got = p.materialResumo();
        if (field == QLatin1String("unitario")) got = QString::number(p.custoUnitario);
        // value(0) returns a default output when the list is empty, so a lost output shows up as a
        // failed comparison instead of an out-of-range access.
        if (field == QLatin1String("saida"))
            got = p.saidas.value(0).rotulo + QLatin1Char('|') + p.saidas.value(0).nome;
        // The code must stand in for both label and name, so "F2" becomes "F2|F2" to match the
        // joined text.
        if (field == QLatin1String("saida")) expected = expected + QLatin1Char('|') + expected;
        QCOMPARE(got, expected);
    }

    // With no outputs the revenue is 0 and the whole net cost is lost: 0 - 80. Not producing
    // breaks even at 10 × 8 - 80 = 0, so the gain is -80 as well.
    void profitWithoutOutputs() {
        const ProducaoResumo p = production_history_test_detail::read(
            R"({"custo_producao_liquido": 80, "source": {"quantity": 10, "preco_venda": 8}, "custo_total_insumos": 80})");
        QCOMPARE(p.receitaComProducao(), 0.0);
        QCOMPARE(p.lucroComProducao(), -80.0);
        QCOMPARE(p.lucroSemProduzir(), 0.0);
        QCOMPARE(p.ganhoProducao(), -80.0);
        // Differs from the fixed colours compared below, so getting it back proves that the
        // caller's colour was used.
        const QColor error(Qt::magenta);
        // Zero is not a loss: the caller's error colour applies only below it, as -0.01 shows.
        QCOMPARE(production_history::corLucro(0.0, error), QColor(0xFF388E3Cu));
        QCOMPARE(production_history::corLucro(-0.01, error), error);
        QCOMPARE(production_history::tipoColor(true), QColor(0xFF1976D2u));
        QCOMPARE(production_history::tipoColor(false), QColor(0xFF9C27B0u));
        QCOMPARE(production_history::kg(12.5), QStringLiteral("12,50 kg"));
    }
};

VK_TEST_CLASS(ProductionHistoryRulesTest)
#include "test_production_history.moc"
