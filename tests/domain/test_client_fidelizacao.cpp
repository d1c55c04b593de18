/*
 * Checks the loyalty rules for client accounts: turning free-form status text into a class, rank
 * and label, filtering and ordering the account list, switching the filter by tapping a card, and
 * reading the server's JSON answer. The list tests build their rows through account(), which
 * derives class and rank with the same functions that the status table verifies, so a mistake in
 * those rules shows up in both places.
 */
#include "domain/usecases/client_fidelizacao.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace client_fidelizacao_test_detail {

// The derived fields are filled in by hand because the rows do not come through readReport here. A
// row built without them would not match its status when filtered or sorted.
FidRow account(const QString& name, const QString& status) {
    FidRow r;
    r.name = name;
    r.nameLower = name.toLower();
    r.status = status;
    r.className = client_fidelizacao::classOf(status);
    r.rank = client_fidelizacao::rank(status);
    return r;
}

QStringList names(const QList<FidRow>& rows) {
    QStringList out;
    for (const auto& r : rows) out << r.name;
    return out;
}

}  // namespace client_fidelizacao_test_detail

class ClientFidelizacaoRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Lower ranks sort first. A status that fits no known class gets rank 4 and keeps its own text
    // as the label, or "-" when it is blank.
    void statusesFallIntoClasses_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("rank");
        QTest::addColumn<QString>("label");
        QTest::newRow("FIEL") << "FIEL"
                              << "fiel" << 0 << "🟢 Fidelizado";
        QTest::newRow("blanks") << "  fidelizado "
                                << "fiel" << 0 << "🟢 Fidelizado";
        QTest::newRow("Em risco") << "Em risco"
                                  << "em_risco" << 2 << "🟡 Em risco";
        QTest::newRow("EmRisco") << "EmRisco"
                                 << "em_risco" << 2 << "🟡 Em risco";
        QTest::newRow("observacao") << "observacao"
                                    << "em_observacao" << 1 << "🔵 Observacao";
        QTest::newRow("Em_Observacao") << "Em_Observacao"
                                       << "em_observacao" << 1 << "🔵 Observacao";
        QTest::newRow("upper case") << "INATIVO"
                                    << "inativo" << 3 << "🔴 Inativo";
        // The ç becomes c but the ã stays, so the result differs from "em_observacao" and the
        // status counts as unknown.
        QTest::newRow("accent kept") << "Em Observação"
                                     << "em_observacão" << 4 << "Em Observação";
        QTest::newRow("ativo") << "ativo"
                               << "ativo" << 4 << "ativo";
        QTest::newRow("empty") << ""
                               << "" << 4 << "-";
        QTest::newRow("blank") << "   "
                               << "" << 4 << "-";
    }
    void statusesFallIntoClasses() {
        QFETCH(QString, status);
        QFETCH(QString, className);
        QFETCH(int, rank);
        QFETCH(QString, label);
        QCOMPARE(client_fidelizacao::classOf(status), className);
        QCOMPARE(client_fidelizacao::rank(status), rank);
        QCOMPARE(client_fidelizacao::label(status), label);
    }

    void onlyTheCedillaIsFolded() {
        // Outer blanks are trimmed first, then each inner space becomes its own underscore, so two
        // spaces give two.
        QCOMPARE(client_fidelizacao::norm(QStringLiteral(" Em  Situação ")), QStringLiteral("em__situacão"));
    }

    void filterSearchAndRankSort() {
        namespace d = client_fidelizacao_test_detail;
        const QList<FidRow> rows{d::account("Bruno", "fiel"),           d::account("Zé Silva", "ativo"),
                                 d::account("Carla SILVA", "em risco"), d::account("ana", "FIEL"),
                                 d::account("Silvano", "inativo"),      d::account("Beto", ""),
                                 d::account("Dora", "observacao"),      d::account("Abel Silva", "emrisco")};
        // Rank orders the groups and the name orders within them, ignoring case: "ana" precedes
        // "Bruno", though plain character order would put the capital first. Beto (empty) and Zé
        // Silva ("ativo") share rank 4 and come last.
        QCOMPARE(d::names(client_fidelizacao::applyFilter(rows, FidelizacaoFiltro::todos, {})),
                 (QStringList{"ana", "Bruno", "Dora", "Abel Silva", "Carla SILVA", "Silvano", "Beto",
                              "Zé Silva"}));
        // Filter and search must both hold. Silvano and Zé Silva also contain "silva" but have
        // other statuses, and the match ignores case, as "Carla SILVA" shows.
        QCOMPARE(d::names(client_fidelizacao::applyFilter(rows, FidelizacaoFiltro::emRisco,
                                                          QStringLiteral(" silva"))),
                 (QStringList{"Abel Silva", "Carla SILVA"}));
        QCOMPARE(d::names(client_fidelizacao::applyFilter(rows, FidelizacaoFiltro::fiel, {})),
                 (QStringList{"ana", "Bruno"}));
        QVERIFY(client_fidelizacao::applyFilter(rows, FidelizacaoFiltro::emObservacao, QStringLiteral("zz"))
                    .isEmpty());
    }

    // Tapping the card already selected clears the filter, and tapping a different one switches
    // straight to it.
    void aCardTappedTwiceReturnsToTodos() {
        using F = FidelizacaoFiltro;
        QCOMPARE(client_fidelizacao::cardTap(F::todos, F::fiel), F::fiel);
        QCOMPARE(client_fidelizacao::cardTap(F::fiel, F::fiel), F::todos);
        QCOMPARE(client_fidelizacao::cardTap(F::fiel, F::inativo), F::inativo);
        QCOMPARE(client_fidelizacao::cardTap(F::inativo, F::todos), F::todos);
        QCOMPARE(client_fidelizacao::cardTap(F::todos, F::todos), F::todos);
    }

    void theAnswerIsReadLeniently() {
        // The input mixes camelCase and snake_case keys, numbers sent as text, nulls and a stray
        // list element, all of which must be read without rejecting the answer.
        const FidelizacaoReport r = client_fidelizacao::readReport(JsonObject::parse(
            R"({"resumo":{"totalBase":null,"total_base":"7000","fieis":3.8,"em_risco":2,"inativos":"x",)"
            R"("emObservacao":1,"em_observacao":9},)"
            R"("lista":[{"nome":"Ana","qtd_pedidos":"4","valor_total":12.5,"data_cadastro":"2025-02-03",)"
            R"("ultimaMovimentacao":" 2025-03-01","statusFidelizacao":"Fiel"},)"
            R"({"nome":"Bia","qtdPedidos":2,"qtd_pedidos":9,"fidelizacao":null,"statusFidelizacao":"inativo"},7]})"));
        // A null under the camelCase key does not count as a value, so the snake_case "7000" is
        // used and converted from text.
        QCOMPARE(r.resumo.totalBase, 7000);
        // Fractions are cut off rather than rounded: 3.8 gives 3. Text that is not a number gives
        // 0, as "inativos" shows.
        QCOMPARE(r.resumo.fieis, 3);
        QCOMPARE(r.resumo.emRisco, 2);
        QCOMPARE(r.resumo.inativos, 0);
        // When both spellings hold a value, the camelCase one wins: 1, not 9.
        QCOMPARE(r.resumo.emObservacao, 1);
        // The bare 7 in the list is not an object and is skipped.
        QCOMPARE(r.rows.size(), 2);
        QCOMPARE(r.rows[0].qtdPedidos, 4);
        QCOMPARE(r.rows[0].valorTotal, 12.5);
        QCOMPARE(r.rows[0].dataCadastro->date(), QDate(2025, 2, 3));
        // Dates are not trimmed.
        QVERIFY(!r.rows[0].ultimaMovimentacao);
        QCOMPARE(r.rows[0].className, QStringLiteral("fiel"));
        QCOMPARE(r.rows[1].qtdPedidos, 2);
        // The null "fidelizacao" does not hide "statusFidelizacao", and class and rank are derived
        // while reading.
        QCOMPARE(r.rows[1].className, QStringLiteral("inativo"));
        QCOMPARE(r.rows[1].rank, 3);
    }
};

VK_TEST_CLASS(ClientFidelizacaoRulesTest)
#include "test_client_fidelizacao.moc"
