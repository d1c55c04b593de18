/*
 * Reads the invalidation summary from JSON and checks its counts, its categories and whether it is
 * worth showing. Each row of reading_data gives the server's bytes, the summary expected from them
 * and the expected answer of visivel(). The reading slot parses the bytes, compares the counts one
 * by one, then the whole value, and last asks visivel().
 */
#include "core/json/json_object.h"
#include "domain/entities/ponto_resumo_invalidacoes.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

Q_DECLARE_METATYPE(vk::PontoResumoInvalidacoes)

namespace test_ponto_resumo_invalidacoes_detail {

// The totals are given apart from the categories because the reading doesn't add anything up: each
// number comes from its own key.
PontoResumoInvalidacoes resumo(int total, int pendentes,
                               QList<PontoResumoInvalidacoes::Categoria> categorias) {
    PontoResumoInvalidacoes r;
    r.total = total;
    r.pendentes = pendentes;
    r.categorias = std::move(categorias);
    return r;
}

}  // namespace test_ponto_resumo_invalidacoes_detail

// HR's summary of the period's invalidations is read once, from the forms the server sends.
class PontoResumoInvalidacoesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void reading_data() {
        namespace d = test_ponto_resumo_invalidacoes_detail;
        using C = PontoResumoInvalidacoes::Categoria;
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<PontoResumoInvalidacoes>("expected");
        QTest::addColumn<bool>("visivel");
        // The second category has no pendentes key and reads as 0 pending.
        QTest::newRow("integers")
            << QByteArray(
                   R"({"total_invalidacoes":4,"pendentes_confirmacao":2,"por_categoria":[)"
                   R"({"categoria":"DUPLICATA","total":3,"pendentes":2},{"categoria":"X_Y","total":1}]})")
            << d::resumo(4, 2, {C{"DUPLICATA", 3, 2}, C{"X_Y", 1, 0}}) << true;
        // An unreadable count ("x") becomes 0 without spoiling the rest, and the 7 among the
        // categories is dropped while its neighbours stay in order.
        QTest::newRow("counts as texts, one unreadable, non-maps skipped")
            << QByteArray(
                   R"({"total_invalidacoes":"3","pendentes_confirmacao":"x","por_categoria":[)"
                   R"({"categoria":"DUPLICATA","total":2,"pendentes":"1"},7,{"categoria":"NOVA_CAT","total":1}]})")
            << d::resumo(3, 0, {C{"DUPLICATA", 2, 1}, C{"NOVA_CAT", 1, 0}}) << true;
        QTest::newRow("texts with blanks")
            << QByteArray(R"({"total_invalidacoes":" 5 ","pendentes_confirmacao":" 1"})")
            << d::resumo(5, 1, {}) << true;
        // Neither 2.0 nor "1,5" is cut or rounded to a whole number. Both read as 0, which also
        // leaves the summary hidden.
        QTest::newRow("a real is no count")
            << QByteArray(R"({"total_invalidacoes":2.0,"pendentes_confirmacao":"1,5"})")
            << d::resumo(0, 0, {}) << false;
        // A category without a name is kept with an empty one. Its total of 2 doesn't feed the
        // summary's total, which stays 0, so visivel() is false.
        QTest::newRow("null and missing members")
            << QByteArray(R"({"total_invalidacoes":null,"por_categoria":[{"total":"2"}]})")
            << d::resumo(0, 0, {C{"", 2, 0}}) << false;
        QTest::newRow("categories not a list")
            << QByteArray(R"({"total_invalidacoes":1,"por_categoria":{"a":1}})") << d::resumo(1, 0, {})
            << true;
        // One count above zero is enough to show the summary, even with no total.
        QTest::newRow("only pending")
            << QByteArray(R"({"pendentes_confirmacao":1})") << d::resumo(0, 1, {}) << true;
        QTest::newRow("zero counts") << QByteArray(R"({"total_invalidacoes":0,"pendentes_confirmacao":0})")
                                     << d::resumo(0, 0, {}) << false;
        // Negative counts are kept as read, but they don't make the summary visible.
        QTest::newRow("negative counts")
            << QByteArray(R"({"total_invalidacoes":-1,"pendentes_confirmacao":"-2"})")
            << d::resumo(-1, -2, {}) << false;
    }
    void reading() {
        QFETCH(QByteArray, answer);
        QFETCH(PontoResumoInvalidacoes, expected);
        QFETCH(bool, visivel);
        const PontoResumoInvalidacoes r = PontoResumoInvalidacoes::fromJson(JsonObject::parse(answer));
        QCOMPARE(r.total, expected.total);
        QCOMPARE(r.pendentes, expected.pendentes);
        // Compared before the whole value so that a wrong number of categories is reported with
        // both sizes; QVERIFY below can only say that the summaries differ.
        QCOMPARE(r.categorias.size(), expected.categorias.size());
        QVERIFY(r == expected);
        QCOMPARE(r.visivel(), visivel);
    }
};

VK_TEST_CLASS(PontoResumoInvalidacoesTest)
#include "test_ponto_resumo_invalidacoes.moc"
