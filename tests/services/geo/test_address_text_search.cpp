/*
 * Exercises the search that turns free address text into ranked records, from its pure steps up to
 * whole searches against a fake server. The table-driven tests pin splitting, stems, distances and
 * scores as plain input and output, and the plan tests pin which questions a text leads to. The
 * last tests start a real search, let the event loop deliver the fake answers and move a fake
 * clock by hand to release the paced geocoder requests. The levels share numbers: the 20 street
 * searches planned for one text come back as the request count when that text is searched.
 */
#include "core/io/pending_io.h"
#include "services/geo/address_text_search.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/public_geo_fixture.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;
using namespace vk::endereco;
using vk::test::await;
using vk::test::FakeApiServer;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

// QFETCH and addColumn carry the type through QVariant, so it must be a declared metatype. The
// macro specialises a Qt template and therefore stands at global scope, with the type's full name,
// before its first use in a table.
Q_DECLARE_METATYPE(vk::endereco::StreetAndCity)

namespace text_search_test_detail {

// Arguments follow the record's field order: postal code, street, district, city, state. The sixth
// field stays empty. fromUtf8 matters because the names carry accents, as in "Maringá".
ViaCepResult rec(const char* cep, const char* rua, const char* bairro, const char* cidade, const char* uf) {
    return ViaCepResult{QString::fromUtf8(cep),    QString::fromUtf8(rua), QString::fromUtf8(bairro),
                        QString::fromUtf8(cidade), QString::fromUtf8(uf),  QString()};
}

// Splitting keeps empty parts, so two blanks in a row would yield an empty word. The row that
// needs blank words therefore writes its list out by hand.
QStringList words(const char* text) {
    return QString::fromUtf8(text).split(QLatin1Char(' '));
}

// The services with nothing to say, on a fake clock.
struct Services : test::PublicGeoServices {
    // Each source starts with a valid but empty answer: a bare list for two of them, an object
    // with an empty "features" list for the third. A test then registers a route again to give one
    // source something to say, and relies on the newer answer being the one served.
    Services() {
        server.onJson("GET", QStringLiteral("/nom/search"), 200, "[]");
        server.onJson("GET", QStringLiteral("/ph/api/"), 200, R"({"features":[]})");
        server.onJson("GET", QStringLiteral("/cep/ws/*"), 200, "[]");
    }
    test::FakeClock clock;
};

// Runs a search on the fake clock: virtual seconds pass only when the test says so.
class RunningSearch {
  public:
    // A QCoro task starts running as soon as it is created, so run() may already touch m_done and
    // m_results inside this initialiser. The coroutine also holds this object's address, so the
    // object has to stay in place until the search is done.
    explicit RunningSearch(QCoro::Task<QList<ViaCepResult>> task) : m_runner(run(std::move(task))) {}
    bool done() const { return m_done; }
    const QList<ViaCepResult>& results() const { return m_results; }

  private:
    // The task is taken by value so that it lives in the coroutine's own frame across the
    // suspension. The results are stored before m_done is set, so a test that sees done() can read
    // them.
    QCoro::Task<void> run(QCoro::Task<QList<ViaCepResult>> task) {
        m_results = co_await std::move(task);
        m_done = true;
    }
    bool m_done = false;
    QList<ViaCepResult> m_results;
    // Must stay the last member: members are initialised in declaration order, and the coroutine
    // started here writes to the two above. Placed first, it could set them before their own
    // initialisers ran and lose the outcome.
    QCoro::Task<void> m_runner;
};

}  // namespace text_search_test_detail

class AddressTextSearchTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test runs this after each test function and each data row. Waiting for the pending count
    // to reach zero keeps a late reply of one test from arriving during the next.
    void cleanup() { QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 30000); }

    // StreetAndCity is filled city first, street second, the reverse of the order in the text. The
    // rows show how the number of words and a leading street type decide where the cut falls.
    void splitsStreetFromCity_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<StreetAndCity>("split");
        namespace d = text_search_test_detail;
        // With a street type in front, the type and the next word form the street. "PR" ends up in
        // neither part.
        QTest::newRow("street type, two more")
            << d::words("Av Brasil Maringá PR")
            << StreetAndCity{QStringLiteral("Maringá"), QStringLiteral("Av Brasil")};
        // Without a street type, two words are cut in the middle, so the state code lands in the
        // city part here.
        QTest::newRow("only a city and its state")
            << d::words("Curitiba PR") << StreetAndCity{QStringLiteral("PR"), QStringLiteral("Curitiba")};
        QTest::newRow("street type and one word") << d::words("Rua XV") << StreetAndCity{QString(), "Rua XV"};
        // A long tail gives the city three words at most here: "Grande da Serra" is taken and
        // "Rio" stays with the street, although the municipality's name has four words.
        QTest::newRow("street type, five more")
            << d::words("Rua Beta Rio Grande da Serra")
            << StreetAndCity{QStringLiteral("Grande da Serra"), QStringLiteral("Rua Beta Rio")};
        QTest::newRow("street type, three more")
            << d::words("Rua Beta Belo Horizonte") << StreetAndCity{"Belo Horizonte", "Rua Beta"};
        // Four words without a street type leave one word for the street and three for the city,
        // so the house number goes to the city side. With three words, as in the next row, the
        // number stays with the street.
        QTest::newRow("no street type, four")
            << d::words("Flores 12 Sao Paulo") << StreetAndCity{"12 Sao Paulo", "Flores"};
        QTest::newRow("no street type, three")
            << d::words("Flores 12 Curitiba") << StreetAndCity{"Curitiba", "Flores 12"};
        // Blank and empty entries go before the words are counted, and "Lapa " is trimmed. That
        // leaves two words, which are cut in the middle.
        QTest::newRow("blanks dropped")
            << QStringList{" ", "Flores", "", "Lapa "} << StreetAndCity{"Lapa", "Flores"};
        QTest::newRow("nothing") << QStringList{} << StreetAndCity{};
    }
    void splitsStreetFromCity() {
        QFETCH(QStringList, words);
        QFETCH(StreetAndCity, split);
        QCOMPARE(splitStreetAndCity(words), split);
    }

    void wholeTextVariants() {
        // The order is part of the contract, since lists compare element by element. First comes
        // the text with single blanks, then it without its second word, then its first and last
        // words. Next the stems of "Brasil" take the place of "Av", and at the end the text loses
        // its first word and then its first two.
        QCOMPARE(queryVariants(QStringLiteral("  Av  Brasil Maringa PR ")),
                 (QStringList{"Av Brasil Maringa PR", "Av Maringa PR", "Av PR", "brasil Brasil Maringa PR",
                              "bra Brasil Maringa PR", "bras Brasil Maringa PR", "brasi Brasil Maringa PR",
                              "Brasil Maringa PR", "Maringa PR"}));
        // Two characters are below the minimum, so there is not even the text itself as a variant.
        QVERIFY(queryVariants(QStringLiteral("ab")).isEmpty());
        // A seven-word text could produce many combinations; 12 is the ceiling that has to hold
        // however long the text is.
        QVERIFY(queryVariants(QStringLiteral("Rua Marechal Floriano Peixoto Centro Curitiba PR")).size() <=
                12);
    }

    void streetWordStems_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("stems");
        // Traced: the whole word in lower case, then its beginnings of 3, 4 and 5 letters, then
        // the word with one inner letter left out (l, o, r, e in turn). The first letter is never
        // dropped here, so "lores" is absent.
        QTest::newRow("flores") << "Flores" << QStringList{"flores", "flo",   "flor",  "flore",
                                                           "fores",  "flres", "floes", "flors"};
        QTest::newRow("too short") << "ab" << QStringList{};
        // Three letters are the shortest word that gives a stem, and it gives just itself: there
        // is no shorter beginning of 3 letters, and no shortened form such as "lz" appears.
        QTest::newRow("three letters") << " Luz " << QStringList{"luz"};
        // The form with a final "a" comes right after the word itself, ahead of the beginnings, so
        // it is among the first to be tried when a caller takes a limited number.
        QTest::newRow("feminine of -o")
            << "Santo" << QStringList{"santo", "santa", "san", "sant", "snto", "sato", "sano"};
    }
    void streetWordStems() {
        QFETCH(QString, word);
        QFETCH(QStringList, stems);
        QCOMPARE(streetNameViaCepStems(word), stems);
    }

    void longerWordsGetMoreMisspellings() {
        const QStringList stems = streetNameViaCepStems(QStringLiteral("Palmeiros"));
        QCOMPARE(stems.first(), QStringLiteral("palmeiros"));
        // The swap of o for a also works in front of a plural s, and again takes second place.
        QCOMPARE(stems.at(1), QStringLiteral("palmeiras"));
        QVERIFY(stems.contains(QStringLiteral("pmeiros")));  // two letters dropped
        QVERIFY(stems.contains(QStringLiteral("peiros")));   // three letters dropped
        // removeDuplicates changes the list it is called on and returns how many entries it took
        // out, hence the copy and the expected 0. A repeated stem would cost a second identical
        // search.
        QStringList unique = stems;
        QCOMPARE(unique.removeDuplicates(), 0);
    }

    void tolerantDistance_data() {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("distance");
        // When one word contains the other the distance is 0, not the one letter they differ by.
        // This is what lets a half-typed word match in full.
        QTest::newRow("contained") << "rua"
                                   << "ruas" << 0;
        QTest::newRow("within tolerance 1") << "lima"
                                            << "lina" << 1;
        // Turning "ch" into "x" costs two edits, one replacement and one removal, and that is the
        // value reported.
        QTest::newRow("tolerance 4") << "marechal"
                                     << "marexal" << 2;
        QTest::newRow("plain distance") << "abc"
                                        << "xyz" << 3;
        QTest::newRow("one edit") << "floris"
                                  << "flores" << 1;
        QTest::newRow("prefix contained") << "flo"
                                          << "flores" << 0;
        QTest::newRow("plural") << "palmeira"
                                << "palmeiras" << 0;
        QTest::newRow("case and blanks") << " RUA "
                                         << "rua" << 0;
        // An empty string is contained in every string, so without a case of its own this would
        // score a perfect 0. The 99 keeps a missing field from looking like a match.
        QTest::newRow("empty") << "rua"
                               << "" << 99;
    }
    void tolerantDistance() {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, distance);
        QCOMPARE(tokenDistance(a, b), distance);
    }

    // Lower scores are better and 0 is a full match; the ranking relies on that direction.
    void scoresRecordsAgainstTheQuery_data() {
        namespace d = text_search_test_detail;
        QTest::addColumn<ViaCepResult>("record");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("score");
        const QString q = QStringLiteral("av brasil maringa pr");
        QTest::newRow("right street and city")
            << d::rec("", "Avenida Brasil", "Centro", "Maringá", "PR") << q << 0;
        // "Mari" is contained in the query's "maringa" and so costs nothing, and the different
        // state does not add to the score either. Score alone therefore can't separate this record
        // from the one above.
        QTest::newRow("containment counts as 0")
            << d::rec("", "Avenida Brasil", "Centro", "Mari", "PB") << q << 0;
        QTest::newRow("wrong street") << d::rec("", "Rua Mato Grosso", "Centro", "Maringá", "PR") << q << 48;
        QTest::newRow("all empty") << d::rec("", "", "", "", "") << q << 70;
        // The two query words stand next to each other only when street and district are joined in
        // that order, "Rua das Flores" followed by "Centro".
        QTest::newRow("whole query in the record") << d::rec("", "Rua das Flores", "Centro", "Curitiba", "PR")
                                                   << QStringLiteral("flores centro") << 0;
        // A single letter gives no word to compare, so the record gets a fixed middling score
        // instead of a 0 that would put it on top.
        QTest::newRow("no words") << d::rec("", "Rua A", "", "", "") << QStringLiteral("x") << 40;
    }
    void scoresRecordsAgainstTheQuery() {
        QFETCH(ViaCepResult, record);
        QFETCH(QString, query);
        QFETCH(int, score);
        QCOMPARE(scoreResult(record, query), score);
    }

    void ranksWithinTheWindowOfTheBest() {
        namespace d = text_search_test_detail;
        const QString q = QStringLiteral("av brasil maringa pr");
        const ViaCepResult best = d::rec("", "Avenida Brasil", "Centro", "Maringá", "PR");
        const ViaCepResult bestWithCep = d::rec("87013000", "Avenida Brasil", "Centro", "Maringá", "PR");
        const ViaCepResult far = d::rec("", "Rua Mato Grosso", "Centro", "Maringá", "PR");
        // The input order matters: the record without a CEP comes before the one with it, so the
        // expected order can't simply be the input order kept.
        const QList<ViaCepResult> ranked = rankAddressResults({best, far, bestWithCep, best}, q);
        // The duplicate goes, the one with a CEP comes first among equals, 48 is outside 0 + 12.
        QCOMPARE(ranked, (QList<ViaCepResult>{bestWithCep, best}));
        // The window is measured from the best record present. Alone, this one is the best with
        // its 48, so it stays.
        QCOMPARE(rankAddressResults({far}, q), QList<ViaCepResult>{far});

        // Twenty equally good records with different CEPs, 87013000 to 87013019, so that neither
        // the removal of duplicates nor the score window shortens the list and the cap of 15 is
        // what cuts it.
        QList<ViaCepResult> many;
        for (int i = 0; i < 20; ++i)
            many << d::rec(qPrintable(QStringLiteral("870130%1").arg(i, 2, 10, QLatin1Char('0'))),
                           "Avenida Brasil", "Centro", "Maringá", "PR");
        QCOMPARE(rankAddressResults(many, q).size(), 15);
        QVERIFY(rankAddressResults({}, q).isEmpty());
    }

    void plansTheQueriesOfATypicalText() {
        const AddressTextSearchPlan plan = planAddressTextSearch(QStringLiteral("Av Brasil Maringa PR"));
        // The typed text goes first, then the text with the municipality's proper spelling, then
        // the street with each guessed city, then the looser variants. Only the first six are
        // pinned.
        QCOMPARE(plan.geocoderQueries.mid(0, 6),
                 (QStringList{QStringLiteral("Av Brasil Maringa PR"), QStringLiteral("Av Brasil Maringá PR"),
                              QStringLiteral("Brasil Maringá"), QStringLiteral("Brasil Mari"),
                              QStringLiteral("Av Maringa PR"), QStringLiteral("Av PR")}));
        // These are the stems of "brasil" with the three-letter one moved behind the longer ones,
        // followed by the street as typed with and without its type: ten in all.
        const QStringList streets{"brasil", "bras",  "brasi", "basil",     "brsil",
                                  "brail",  "brasl", "bra",   "Av Brasil", "Brasil"};
        QList<AddressTextSearchPlan::StreetSearch> expected;
        // Two guessed cities times ten streets make 20 searches, and the first city's are complete
        // before the second's begin. City names go out without accents, "Maringa" for "Maringá".
        for (const auto& [city, uf] : {std::pair{"Maringa", "PR"}, std::pair{"Mari", "PB"}})
            for (const QString& street : streets)
                expected.append({QString::fromUtf8(city), street, QString::fromUtf8(uf)});
        QCOMPARE(plan.streetSearches, expected);
    }

    void aTextWithoutStateStillFindsItsMunicipality() {
        const AddressTextSearchPlan plan =
            planAddressTextSearch(QStringLiteral("Rua Guaicurus Belo Horizonte"));
        // The state is not in the text: "MG" comes from the municipality guess and is added to the
        // second query.
        QCOMPARE(plan.geocoderQueries.mid(0, 3),
                 (QStringList{QStringLiteral("Rua Guaicurus Belo Horizonte"),
                              QStringLiteral("Rua Guaicurus Belo Horizonte MG"),
                              QStringLiteral("Guaicurus Belo Horizonte")}));
        // The loop below would pass on an empty list, so there has to be something in it first.
        QVERIFY(!plan.streetSearches.isEmpty());
        for (const auto& s : plan.streetSearches) {
            QCOMPARE(s.city, QStringLiteral("Belo Horizonte"));
            QCOMPARE(s.uf, QStringLiteral("MG"));
        }
    }

    void theStreetSearchBudgetHolds() {
        const AddressTextSearchPlan plan =
            planAddressTextSearch(QStringLiteral("Rua Marechal Deodoro da Fonseca Sao Jose PR"));
        // Many stems times several guessed cities could grow quickly; 24 is the limit for one
        // text, and the 20 of the typical text fit below it.
        QVERIFY(plan.streetSearches.size() <= 24);
        QVERIFY(!plan.geocoderQueries.isEmpty());
    }

    void shortTextsAskNothing() {
        text_search_test_detail::Services s;
        // Fewer than 3 characters once the blanks are made single ("a b" would already ask).
        QVERIFY(await(searchAddressByText(QStringLiteral(" a   "))).isEmpty());
        QVERIFY(await(searchAddressByText(QStringLiteral("  ab "))).isEmpty());
        // An empty request list shows that the search ends before it asks a source, not merely
        // that the sources had no answer.
        QVERIFY(s.server.requests.isEmpty());
        QCOMPARE(planAddressTextSearch(QStringLiteral("  rua   x  ")).normalized, QStringLiteral("rua x"));
    }

    void searchAsksAllSourcesPacedAndRanksTheAnswers() {
        namespace d = text_search_test_detail;
        d::Services s;
        // The path holds state, city and street in that order. Just one of the 20 planned searches
        // gets a record, so finding it proves that this exact combination was asked.
        s.server.on("GET", QStringLiteral("/cep/ws/*"), [](const RecordedRequest& r) {
            if (r.path == QStringLiteral("/cep/ws/PR/Maringa/brasil/json/"))
                return FakeResponse::json(
                    200, QStringLiteral(R"([{"cep":"87013-000","logradouro":"Avenida Brasil",)"
                                        R"("bairro":"Zona 01","localidade":"Maringá","uf":"PR"}])")
                             .toUtf8());
            return FakeResponse::json(200, "[]");
        });
        // This street scores 48 against the query while the true one scores 0, so it lies outside
        // the ranking window and must be missing from the results below.
        s.server.onJson(
            "GET", QStringLiteral("/ph/api/"), 200,
            R"({"features":[{"properties":{"street":"Rua Mato Grosso","city":"Maringá","state":"PR"}}]})");

        d::RunningSearch search(searchAddressByText(QStringLiteral("Av Brasil Maringa PR")));
        // The street searches go at once; each geocoder gets one question a second.
        QTRY_COMPARE(s.count(QStringLiteral("/cep/")), 20);
        QTRY_COMPARE(s.count(QStringLiteral("/ph/")), 1);
        QTRY_COMPARE(s.count(QStringLiteral("/nom/")), 1);
        // The geocoders still have questions waiting for their turn, so the search can't be over
        // although the street searches have been sent.
        QVERIFY(!search.done());
        for (int second = 1; second <= 5; ++second) {
            // The counts are awaited before the clock moves again. That ties each further request
            // to one virtual second: after second 5 each geocoder has been asked 6 times.
            s.clock.advance(1000);
            QTRY_COMPARE(s.count(QStringLiteral("/ph/")), second + 1);
            QTRY_COMPARE(s.count(QStringLiteral("/nom/")), second + 1);
        }
        QTRY_VERIFY(search.done());
        // 20 street searches plus 6 questions to each of the two geocoders.
        QCOMPARE(s.server.requests.size(), 32);
        QVERIFY(!search.results().isEmpty());
        // The service wrote "87013-000"; the result carries the CEP as bare digits.
        QCOMPARE(search.results().first(), d::rec("87013000", "Avenida Brasil", "Zona 01", "Maringá", "PR"));
        for (const ViaCepResult& r : search.results())
            QVERIFY(r.logradouro != QStringLiteral("Rua Mato Grosso"));

        // The same text again: the geocoders' answers are kept for the run.
        s.server.clear();
        d::RunningSearch again(searchAddressByText(QStringLiteral("Av Brasil Maringa PR")));
        // The clock is not advanced for this second search, so it can finish only if it waits for
        // no geocoder turn.
        QTRY_VERIFY(again.done());
        QCOMPARE(s.count(QStringLiteral("/ph/")) + s.count(QStringLiteral("/nom/")), 0);
        QCOMPARE(again.results(), search.results());
    }

    void aHangingSourceIsBoundedByTheTimeOuts() {
        namespace d = text_search_test_detail;
        d::Services s;
        // The request is accepted but never answered, so nothing except a time-out can end it.
        s.server.on("GET", QStringLiteral("/nom/search"), [](const RecordedRequest&) {
            FakeResponse r;
            r.neverAnswer = true;
            return r;
        });
        s.server.onJson(
            "GET", QStringLiteral("/cep/ws/*"), 200,
            R"([{"cep":"80010-000","logradouro":"Rua XV de Novembro","localidade":"Curitiba","uf":"PR"}])");
        const QString text = QStringLiteral("Rua XV Curitiba");
        // Taken from the plan instead of written as a number, so the test follows the planner if
        // its choice of streets changes.
        const qsizetype streetSearches = planAddressTextSearch(text).streetSearches.size();
        d::RunningSearch search(searchAddressByText(text, {300, 300}));
        QTRY_COMPARE(s.count(QStringLiteral("/cep/")), streetSearches);
        // Stops as soon as the search is done; the 12 steps bound the loop in case it never is.
        for (int i = 0; i < 12 && !search.done(); ++i) {
            // Virtual time moves only once every answering source has answered, so the
            // time-outs can only cut the source that hangs.
            QTRY_VERIFY(PendingIo::count() <= 1);
            s.clock.advance(1000);
        }
        QTRY_VERIFY_WITH_TIMEOUT(search.done(), 20000);
        QVERIFY(!search.results().isEmpty());
        // The street searches' answers have to survive the time-out of the other source. The
        // record has no "bairro" key, which must not get it rejected.
        QCOMPARE(search.results().first().logradouro, QStringLiteral("Rua XV de Novembro"));
    }
};

// Q_OBJECT is used in a source file, so the moc output has to be included below the class for its
// slots to be linked in.
VK_TEST_CLASS(AddressTextSearchTest)
#include "test_address_text_search.moc"
