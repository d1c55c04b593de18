/*
 * Pins how a Brazilian municipality is recognised in address text, both over the shipped list and
 * over a small fixture that isolates single rules. The list's contents and order are checked
 * first, because the guesses walk it and their expected values depend on it. Then come the
 * building blocks, address words and phrase distance, and after them the single best guess and the
 * ranked partial guesses. The address and the list are split into words differently, which several
 * rows rely on.
 */
#include "services/geo/br_municipio_guess.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk::endereco;

// Needed for the table column of expected guesses, where an empty optional stands for "no
// municipality found".
Q_DECLARE_METATYPE(std::optional<vk::endereco::BrMunicipioMatch>)

namespace municipio_test_detail {

// The last number is how many words the match covers, 4 for "Rio Grande da Serra". It returns an
// optional to compare directly with a guess; tests of lists dereference it.
std::optional<BrMunicipioMatch> match(const char* name, const char* uf, int words) {
    return BrMunicipioMatch{QString::fromUtf8(name), QString::fromUtf8(uf), words};
}

// A few entries in the shipped list's order, enough to show each rule.
const QList<IbgeMun>& fixture() {
    // Parsed once on first use and kept, so the returned reference stays valid. Of the eight lines
    // two are dropped, the one without a bar and the one with nothing before the bar, which leaves
    // six.
    static const QList<IbgeMun> list = parseIbgeMunicipios(QString::fromUtf8("Serra|ES\n"
                                                                             "Curitiba|PR\n"
                                                                             "Curiúva|PR\n"
                                                                             "Guarapuava|PR\n"
                                                                             "Rio Grande da Serra|SP\n"
                                                                             "Sem barra\n"
                                                                             "|XX\n"
                                                                             "Embu-Guaçu|SP\n")
                                                               .split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    return list;
}

}  // namespace municipio_test_detail

class BrMunicipioGuessTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void theShippedListIsTheOfficialOneInItsOrder() {
        const QList<IbgeMun>& list = ibgeMunicipios();
        QCOMPARE(list.size(), 5570);
        // Both calls must return the same object: the list is built once and shared, not parsed
        // again for each guess.
        QCOMPARE(&list, &ibgeMunicipios());
        QCOMPARE(list.first().name, QStringLiteral("Acrelândia"));
        QCOMPARE(list.first().uf, QStringLiteral("AC"));
        QCOMPARE(list.last().uf, QStringLiteral("TO"));
        // The failure value is written as qsizetype because both returns of a lambda with a
        // deduced type must agree exactly; a plain -1 would be an int and not compile.
        const auto indexOf = [&list](const QString& name, const QString& uf) {
            for (qsizetype i = 0; i < list.size(); ++i)
                if (list.at(i).name == name && list.at(i).uf == uf) return i;
            return qsizetype(-1);
        };
        QVERIFY(indexOf(QStringLiteral("Brasília"), QStringLiteral("DF")) >= 0);
        QVERIFY(indexOf(QStringLiteral("Fernando de Noronha"), QStringLiteral("PE")) >= 0);
        QVERIFY(indexOf(QStringLiteral("Olho d'Água"), QStringLiteral("PB")) >= 0);
        QVERIFY(indexOf(QStringLiteral("Pau D'Arco"), QStringLiteral("PA")) >= 0);
        // Code-unit order within a state: plain letters before accented ones.
        QVERIFY(indexOf(QStringLiteral("Belo Monte"), QStringLiteral("AL")) <
                indexOf(QStringLiteral("Belém"), QStringLiteral("AL")));
        QVERIFY(indexOf(QStringLiteral("Marechal Thaumaturgo"), QStringLiteral("AC")) <
                indexOf(QStringLiteral("Mâncio Lima"), QStringLiteral("AC")));
        // Compares each entry with the one before it, by state and then by name. The comparison is
        // strict, so a municipality listed twice within a state fails here too.
        for (qsizetype i = 1; i < list.size(); ++i) {
            const IbgeMun& a = list.at(i - 1);
            const IbgeMun& b = list.at(i);
            QVERIFY2(a.uf < b.uf || (a.uf == b.uf && a.name < b.name),
                     qPrintable(a.name + QLatin1Char('/') + b.name));
        }
        const IbgeMun& embu = list.at(indexOf(QStringLiteral("Embu-Guaçu"), QStringLiteral("SP")));
        // The list's words lose case and accents but keep the hyphen, so this name is one word.
        QCOMPARE(embu.words, QStringList{QStringLiteral("embu-guacu")});
    }

    void parsingSkipsLinesWithoutAName() {
        const auto& list = municipio_test_detail::fixture();
        QCOMPARE(list.size(), 6);
        // The count of 6 and this position show that dropped lines leave no gap: the name is the
        // fifth line and stays at index 4. Short words such as "da" are kept as words.
        QCOMPARE(list.at(4).words, (QStringList{QStringLiteral("rio"), QStringLiteral("grande"),
                                                QStringLiteral("da"), QStringLiteral("serra")}));
    }

    void addressWordsAndPhraseDistance() {
        // Commas, hyphens and apostrophes separate words in an address, and accents are folded.
        // The lone "d" from "d'Água" is kept.
        QCOMPARE(addressQueryTokens(QStringLiteral(" Rua Beta, Rio-Grande d'Água ")),
                 (QStringList{QStringLiteral("rua"), QStringLiteral("beta"), QStringLiteral("rio"),
                              QStringLiteral("grande"), QStringLiteral("d"), QStringLiteral("agua")}));
        // "grnade" is "grande" with two neighbouring letters swapped; together with the exact
        // "rio" the phrase comes out at 1.
        const QStringList a{QStringLiteral("rio"), QStringLiteral("grnade")};
        QCOMPARE(alignedPhraseDistance(a, {QStringLiteral("rio"), QStringLiteral("grande")}),
                 std::optional<int>(1));
        // Phrases are compared word by word, so a different number of words gives no distance at
        // all. Two empty phrases give none either, instead of a perfect 0.
        QCOMPARE(alignedPhraseDistance(a, {QStringLiteral("rio")}), std::nullopt);
        QCOMPARE(alignedPhraseDistance({}, {}), std::nullopt);
        // Three of the six letters differ, which is too far for one word and rejects the whole
        // phrase.
        QCOMPARE(alignedPhraseDistance({QStringLiteral("abcdef")}, {QStringLiteral("xyzdef")}), std::nullopt);
    }

    void guessOverTheShippedList_data() {
        namespace d = municipio_test_detail;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<std::optional<BrMunicipioMatch>>("expected");
        // "Serra" is a municipality of its own and also ends this text. The longer phrase has to
        // win, or the address would move to another state.
        QTest::newRow("four-word name beats Serra") << "Rua Beta Rio Grande da Serra"
                                                    << "SP" << d::match("Rio Grande da Serra", "SP", 4);
        // A text that already ends in its state code gets no guess, even though "Campinas" stands
        // right before it.
        QTest::newRow("ends with its state code") << "Rua das Flores 123 Campinas SP"
                                                  << "SP" << std::optional<BrMunicipioMatch>();
        QTest::newRow("one word, state preferred") << "Avenida Brasil Curitiba"
                                                   << "PR" << d::match("Curitiba", "PR", 1);
        // One letter is missing from the name and the guess still returns the list's spelling, not
        // the typed one.
        QTest::newRow("one edit away") << "Rua XV Curitba"
                                       << "PR" << d::match("Curitiba", "PR", 1);
        // A street type is not tried as a place name, so the text has nothing left to match.
        QTest::newRow("only a street word") << "rua"
                                            << "PR" << std::optional<BrMunicipioMatch>();
        QTest::newRow("empty") << ""
                               << "PR" << std::optional<BrMunicipioMatch>();
        // Only separators, so the text yields no words; it must end like the empty text.
        QTest::newRow("no letters") << " ,;- "
                                    << "" << std::optional<BrMunicipioMatch>();
    }
    void guessOverTheShippedList() {
        QFETCH(QString, text);
        QFETCH(QString, uf);
        QFETCH(std::optional<BrMunicipioMatch>, expected);
        QCOMPARE(guessBrMunicipality(text, uf), expected);
    }

    void guessOverAFixture_data() {
        namespace d = municipio_test_detail;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("uf");
        QTest::addColumn<std::optional<BrMunicipioMatch>>("expected");
        // "guarapu" is the start of "guarapuava" and is accepted although three letters are
        // missing, more than a typing slip would explain.
        QTest::newRow("beginning of a longer name") << "Rua A Guarapu"
                                                    << "PR" << d::match("Guarapuava", "PR", 1);
        // Two letters would fit too many names, so the last-word fallback leaves them alone.
        QTest::newRow("two-letter last word never falls back") << "Rua A pr"
                                                               << "PR" << std::optional<BrMunicipioMatch>();
        // The phrase stage skips Serra for a 4-letter tail word; the last-word fallback finds it.
        QTest::newRow("short tail word, fallback") << "Rua Sera"
                                                   << "" << d::match("Serra", "ES", 1);
        // The address becomes "embu" and "guacu", while the list holds the single word
        // "embu-guacu", so neither the phrase nor the last word matches.
        QTest::newRow("hyphens split the address, not the list") << "Rua A Embu-Guaçu"
                                                                 << "SP" << std::optional<BrMunicipioMatch>();
    }
    void guessOverAFixture() {
        QFETCH(QString, text);
        QFETCH(QString, uf);
        QFETCH(std::optional<BrMunicipioMatch>, expected);
        QCOMPARE(guessBrMunicipality(text, uf, municipio_test_detail::fixture()), expected);
    }

    void partialMatchesRankByDistanceAndState() {
        namespace d = municipio_test_detail;
        const auto partial = guessBrMunicipalitiesPartial(QStringLiteral("curi"), QStringLiteral("pr"),
                                                          municipio_test_detail::fixture());
        // Curitiba comes first in the fixture, so this order comes from the ranking: "curi" lacks
        // three letters of "curiuva" and four of "curitiba". The state is given as "pr", so its
        // case doesn't matter.
        QCOMPARE(partial,
                 (QList<BrMunicipioMatch>{*d::match("Curiúva", "PR", 1), *d::match("Curitiba", "PR", 1)}));
        // Two letters are too few for a partial search, and a bare "rio" gives nothing either,
        // though many names begin with it.
        QVERIFY(guessBrMunicipalitiesPartial(QStringLiteral("sp"), QStringLiteral("SP")).isEmpty());
        QVERIFY(guessBrMunicipalitiesPartial(QStringLiteral(" rio "), QStringLiteral("RJ")).isEmpty());
        const auto maringa = guessBrMunicipalitiesPartial(QStringLiteral("Maringa"), QStringLiteral("PR"));
        QVERIFY(maringa.size() >= 2);
        QCOMPARE(maringa.at(0), *d::match("Maringá", "PR", 1));
        // "Mari" is contained in "maringa" and so remains a candidate, but behind the full name in
        // the preferred state. The search plan for "Av Brasil Maringa PR" builds its two cities
        // from this pair.
        QCOMPARE(maringa.at(1), *d::match("Mari", "PB", 1));
        // An ambiguous name with no preferred state still yields four candidates at most, which
        // bounds the searches built from them.
        QVERIFY(guessBrMunicipalitiesPartial(QStringLiteral("sao jose"), QString()).size() <= 4);
    }
};

VK_TEST_CLASS(BrMunicipioGuessTest)
#include "test_br_municipio_guess.moc"
