/*
 * Checks how typed text finds a material, first in a local catalogue and then through a live
 * server search that waits for a pause in typing, drops outdated answers and falls back when the
 * server fails. The catalogue tests are plain calls on fixed lists. In the live tests
 * ScriptedFetch plays the server: a text goes from schedule() through the 350 ms pause to the
 * fetch, and the answer goes to deliver, which records its codes. searchNow() uses the same fetch
 * without the pause and returns the answer to its caller.
 */
#include "core/time/clock.h"
#include "presentation/features/sales/utils/material_live_search.h"
#include "support/async.h"
#include "support/fake_clock.h"
#include "support/test_registry.h"

#include <QTest>

#include <memory>
#include <stdexcept>

using namespace vk;
using vk::test::await;

namespace test_material_live_search_detail {

// Leaving the status out gives an active material.
MaterialItem material(const QString& code, const QString& name,
                      const QString& status = QStringLiteral("Ativo")) {
    MaterialItem m;
    m.id = code;
    m.code = code;
    m.name = name;
    m.status = status;
    return m;
}

// The entries are chosen to collide: code 10 starts code 100, two names begin with Cobre, one item
// has no code. An empty status, " ACTIVE " and "ativado" count as active, while "Inativo" and
// "suspenso" do not. Adding an entry can make a single match ambiguous and so turn it into none.
QList<MaterialItem> catalogue() {
    return {material(QStringLiteral("10"), QStringLiteral("Cobre mel")),
            material(QStringLiteral("100"), QStringLiteral("Cobre misto")),
            material(QStringLiteral("ALU"), QStringLiteral("Alumínio perfil")),
            material(QStringLiteral("FER"), QStringLiteral("Ferro fundido"), QString()),
            material(QStringLiteral("X9"), QStringLiteral("Bateria"), QStringLiteral("Inativo")),
            material(QStringLiteral("LAT"), QStringLiteral("Latão amarelo"), QStringLiteral(" ACTIVE ")),
            material(QString(), QStringLiteral("Papelão"), QStringLiteral("ativado")),
            material(QStringLiteral("INOX"), QStringLiteral("Aço inox"), QStringLiteral("suspenso"))};
}

// A server search the test scripts: each answer after the query's delay; fails while asked to.
struct ScriptedFetch {
    QStringList asked;
    bool failing = false;
    QHash<QString, qint64> delays;

    // failing and the delay are read before the wait, so changing them later does not alter a
    // request already on its way. After the wait only locals and the by-value query are used; keep
    // it so, because a coroutine lambda's captures live in the lambda object, which may be gone by
    // then.
    MaterialFetch fetch() {
        return [this](QString query) -> QCoro::Task<QList<MaterialItem>> {
            asked << query;
            const bool fail = failing;
            const qint64 delay = delays.value(query, 0);
            if (delay > 0) co_await Clock::instance().sleep(delay);
            if (fail) throw std::runtime_error("servidor fora do ar");
            // The code is the query in capitals, so "cob" comes back as COB and each delivered
            // code names the question it answers.
            const QList<MaterialItem> answer{material(query.toUpper(), QStringLiteral("Resposta ") + query)};
            co_return answer;
        };
    }
};

QStringList codes(const QList<MaterialItem>& items) {
    QStringList out;
    for (const MaterialItem& m : items) out << m.code;
    return out;
}

}  // namespace test_material_live_search_detail

class MaterialLiveSearchTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;

  private Q_SLOTS:
    // Qt Test calls init and cleanup around each test and each table row, so no timer or elapsed
    // time carries over.
    void init() { m_clock = std::make_unique<test::FakeClock>(); }
    void cleanup() { m_clock.reset(); }

    // No match needs a mark of its own, since an empty code is a valid result: Papelão has none.
    void findMaterialByInput_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("code");  // "-" for none
        QTest::newRow("exact code before prefixes") << "10"
                                                    << "10";
        QTest::newRow("code with blanks and case") << "  alu "
                                                   << "ALU";
        QTest::newRow("display label other case") << "100 - COBRE MISTO"
                                                  << "100";
        QTest::newRow("name alone") << "ferro fundido"
                                    << "FER";
        QTest::newRow("label without code is the name") << "papelão"
                                                        << "";
        // Cobre mel and Cobre misto both fit, and an ambiguous text picks neither.
        QTest::newRow("two prefixes give none") << "cob"
                                                << "-";
        QTest::newRow("one prefix") << "lat"
                                    << "LAT";
        QTest::newRow("one containing") << "fundi"
                                        << "FER";
        QTest::newRow("prefix wins over containing") << "alum"
                                                     << "ALU";
        QTest::newRow("inactive never, even by code") << "x9"
                                                      << "-";
        QTest::newRow("unknown status is inactive") << "inox"
                                                    << "-";
        QTest::newRow("no accent folding") << "aluminio"
                                           << "-";
        QTest::newRow("accented matches") << "alumínio"
                                          << "ALU";
        QTest::newRow("blank") << "   "
                               << "-";
        QTest::newRow("nothing") << "chumbo"
                                 << "-";
    }
    void findMaterialByInput() {
        QFETCH(QString, input);
        QFETCH(QString, code);
        // The vk:: is required: inside the class the plain name means this test slot, which hides
        // the free function.
        const std::optional<MaterialItem> found =
            vk::findMaterialByInput(test_material_live_search_detail::catalogue(), input);
        if (code == QLatin1String("-")) {
            // The message looks at found only when it holds a value, as an empty optional must not
            // be read.
            QVERIFY2(!found, qPrintable(found ? found->displayLabel() : QString()));
        } else {
            QVERIFY(found);
            QCOMPARE(found->code, code);
        }
    }

    // All 31 items fit the text, with the inactive one in front. Getting 20 that begin with code 0
    // shows that it is left out before the cap is applied and that list order is kept.
    void localMatchesAreActiveAndCapped() {
        QList<MaterialItem> many;
        for (int i = 0; i < 30; ++i)
            many << test_material_live_search_detail::material(QString::number(i),
                                                               QStringLiteral("Sucata %1").arg(i));
        many.prepend(test_material_live_search_detail::material(
            QStringLiteral("Z"), QStringLiteral("Sucata off"), QStringLiteral("Inativo")));
        const QList<MaterialItem> shown = localMaterialMatches(many, QStringLiteral("SUCATA"));
        QCOMPARE(shown.size(), 20);
        QCOMPARE(shown.first().code, QStringLiteral("0"));
        // Both the code and the name of item 12 contain the text, yet it comes back once.
        QCOMPARE(localMaterialMatches(many, QStringLiteral("12")).size(), 1);
    }

    // Quick keys ask the server once, with the last text, 350 ms after the last key.
    void quickKeysAskOnceWithTheLastText() {
        test_material_live_search_detail::ScriptedFetch server;
        MaterialLiveSearch search;
        QList<QStringList> delivered;
        auto deliver = [&delivered](QList<MaterialItem> items) {
            delivered << test_material_live_search_detail::codes(items);
        };
        search.schedule(server.fetch(), deliver, QStringLiteral("co"));
        m_clock->advance(200);
        search.schedule(server.fetch(), deliver, QStringLiteral(" cob "));
        // The keys came at 0 and 200, so the clock now reads 549. The first key's pause would have
        // ended at 350; nothing asked by now means the second key replaced it. The blanks around
        // "cob" are trimmed before asking.
        m_clock->advance(349);
        QVERIFY(server.asked.isEmpty());
        m_clock->advance(1);
        QCOMPARE(server.asked, QStringList{QStringLiteral("cob")});
        QCOMPARE(delivered, QList<QStringList>{QStringList{QStringLiteral("COB")}});
        QCOMPARE(search.lastQuery(), QStringLiteral("cob"));

        // An empty text answers at once, cancels the timer and leaves the generation.
        const quint64 generation = search.generation();
        search.schedule(server.fetch(), deliver, QStringLiteral("cobr"));
        search.schedule(server.fetch(), deliver, QStringLiteral("  "));
        QCOMPARE(delivered.last(), QStringList());
        // One step for two calls: the one for "cobr" counts, the blank one does not.
        QCOMPARE(search.generation(), generation + 1);
        m_clock->advance(1000);
        QCOMPARE(server.asked.size(), 1);
    }

    // An answer to an older query arriving after a newer one is dropped; dispose drops the one
    // still on its way.
    void staleAnswersAreDropped() {
        test_material_live_search_detail::ScriptedFetch server;
        server.delays.insert(QStringLiteral("cob"), 800);
        server.delays.insert(QStringLiteral("ferro"), 500);
        MaterialLiveSearch search;
        QList<QStringList> delivered;
        auto deliver = [&delivered](QList<MaterialItem> items) {
            delivered << test_material_live_search_detail::codes(items);
        };
        search.schedule(server.fetch(), deliver, QStringLiteral("cob"));
        m_clock->advance(350);  // "cob" asked, answers at 1150
        search.schedule(server.fetch(), deliver, QStringLiteral("cobre"));
        m_clock->advance(350);  // "cobre" asked, answers at once
        QCOMPARE(delivered, QList<QStringList>{QStringList{QStringLiteral("COBRE")}});
        // Moves the clock from 700 to 1700, past the 1150 at which "cob" answers. That answer must
        // neither be delivered nor replace "cobre" as the last query.
        m_clock->advance(1000);
        QCOMPARE(server.asked, (QStringList{QStringLiteral("cob"), QStringLiteral("cobre")}));
        QCOMPARE(delivered.size(), 1);
        QCOMPARE(search.lastQuery(), QStringLiteral("cobre"));

        // Scheduled at 1700, asked at 2050 and due at 2550. dispose() comes at 2100, with the
        // request already sent, so stopping the timer alone would not keep the answer out.
        search.schedule(server.fetch(), deliver, QStringLiteral("ferro"));
        m_clock->advance(400);
        search.dispose();
        m_clock->advance(1000);
        QCOMPARE(delivered.size(), 1);
    }

    // After a good answer, a failing server: the scheduled search gives the old answer for any
    // query; searchNow only for a query that extends or starts the last one.
    void failuresFallBackToTheLastAnswer() {
        test_material_live_search_detail::ScriptedFetch server;
        MaterialLiveSearch search;
        QList<QStringList> delivered;
        auto deliver = [&delivered](QList<MaterialItem> items) {
            delivered << test_material_live_search_detail::codes(items);
        };
        // Nothing good yet: a failure gives nothing found.
        server.failing = true;
        // searchNow() turns the server's exception into an empty list, so its caller needs no
        // handler.
        QVERIFY(await(search.searchNow(server.fetch(), QStringLiteral("cob"))).isEmpty());
        search.schedule(server.fetch(), deliver, QStringLiteral("cob"));
        m_clock->advance(350);
        // deliver is still called on failure, with an empty list; last() would have nothing to
        // read otherwise.
        QCOMPARE(delivered.last(), QStringList());

        server.failing = false;
        QCOMPARE(test_material_live_search_detail::codes(
                     await(search.searchNow(server.fetch(), QStringLiteral("cob")))),
                 QStringList{QStringLiteral("COB")});
        server.failing = true;
        search.schedule(server.fetch(), deliver, QStringLiteral("ferro"));
        m_clock->advance(350);
        QCOMPARE(delivered.last(), QStringList{QStringLiteral("COB")});

        // "cobre" extends "cob" and "co" starts it, so the old answer is still to the point for
        // both. "ferro" is related in neither way and gets nothing.
        QCOMPARE(test_material_live_search_detail::codes(
                     await(search.searchNow(server.fetch(), QStringLiteral("cobre")))),
                 QStringList{QStringLiteral("COB")});
        QCOMPARE(test_material_live_search_detail::codes(
                     await(search.searchNow(server.fetch(), QStringLiteral("co")))),
                 QStringList{QStringLiteral("COB")});
        QVERIFY(await(search.searchNow(server.fetch(), QStringLiteral("ferro"))).isEmpty());
        QVERIFY(await(search.searchNow(server.fetch(), QStringLiteral("   "))).isEmpty());
        // Failed and blank searches leave the last query alone. Had "ferro" replaced it, the old
        // answer would have been judged against the wrong text.
        QCOMPARE(search.lastQuery(), QStringLiteral("cob"));
    }
};

VK_TEST_CLASS(MaterialLiveSearchTest)
#include "test_material_live_search.moc"
