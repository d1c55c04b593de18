/*
 * Finds addresses from one line of free, possibly misspelt text. planAddressTextSearch does no
 * requests: it guesses state, city and street and spreads them into spelling variants for the
 * geocoders and for the CEP service's street search. searchAddressByText starts those requests on
 * one HTTP client, joins the answers in the order they were started and hands them to
 * rankAddressResults. There scoreResult rates each record by edit distance, where a lower score is
 * better. List order carries meaning throughout: callers cut the lists of variants short, so the
 * earlier entries are the ones that get sent.
 */
#include "services/geo/address_text_search.h"

#include "core/http/http_client.h"
#include "services/geo/br_municipio_guess.h"

#include <QRegularExpression>
#include <QSet>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <climits>
#include <cmath>

namespace vk::endereco {

namespace text_search_detail {

constexpr int kMinQueryLength = 3;
// Each query goes to two geocoders, so six queries make twelve requests, on top of at most
// kStreetSearchBudget street searches.
constexpr int kGeocoderQueries = 6;
constexpr int kCandidatesSearched = 3;
constexpr int kCityTextsSearched = 2;
constexpr int kStreetQueriesPerCity = 12;
// Two cities with twelve queries each use up the whole budget; a third city is searched only when
// the earlier ones had fewer queries.
constexpr int kStreetSearchBudget = 24;
constexpr int kMaxResults = 15;

// The same 27 codes are spelled out in stateOf's expression, so a change here has to be made there
// too.
const QStringList& stateCodes() {
    static const QStringList codes = {
        QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AP"), QStringLiteral("AM"),
        QStringLiteral("BA"), QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"),
        QStringLiteral("GO"), QStringLiteral("MA"), QStringLiteral("MT"), QStringLiteral("MS"),
        QStringLiteral("MG"), QStringLiteral("PA"), QStringLiteral("PB"), QStringLiteral("PR"),
        QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("RJ"), QStringLiteral("RN"),
        QStringLiteral("RS"), QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("SC"),
        QStringLiteral("SP"), QStringLiteral("SE"), QStringLiteral("TO")};
    return codes;
}

QString normalize(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.trimmed().replace(blanks, QStringLiteral(" "));
}

QStringList splitBlanks(const QString& text) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return text.split(blanks, Qt::SkipEmptyParts);
}

// Keeps the first of equal texts, in order.
class OrderedSet {
  public:
    void add(const QString& text) {
        if (m_seen.contains(text)) return;
        m_seen.insert(text);
        m_items << text;
    }
    const QStringList& items() const { return m_items; }

  private:
    QSet<QString> m_seen;
    QStringList m_items;
};

bool isAsciiLetters2(const QString& word) {
    if (word.size() != 2) return false;
    for (const QChar c : word)
        if (!((c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
              (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))))
            return false;
    return true;
}

// The first state code written as a word of the text (ASCII word boundaries: a letter with
// an accent ends a word), else PR.
QString stateOf(const QString& normalized) {
    static const QRegularExpression re(QStringLiteral(
        "\\b(AC|AL|AP|AM|BA|CE|DF|ES|GO|MA|MT|MS|MG|PA|PB|PR|PE|PI|RJ|RN|RS|RO|RR|SC|SP|SE|TO)\\b"));
    const auto match = re.match(normalized.toUpper());
    return match.hasMatch() ? match.captured(1) : QStringLiteral("PR");
}

// The blank after the type word is required, so "R. das Flores" loses "R. " while "Ruazinha" stays
// whole. Only one type word is removed.
const QRegularExpression& variantPrefixRe() {
    static const QRegularExpression re(QStringLiteral("^(r\\.?|rua|av\\.?|avenida|rod\\.?|rodovia|estr\\.?|"
                                                      "estrada|al\\.?|alameda|tv\\.?|travessa)\\s+"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString joinWords(const QStringList& words, qsizetype from, qsizetype count) {
    return words.mid(from, count).join(QLatin1Char(' '));
}

// Case and accents are folded so that one address from two services gives one key. The bairro is
// not part of it: records that differ only there count as the same.
QString dedupeKey(const ViaCepResult& r) {
    return (r.cep + QLatin1Char('|') + stripAccents(r.logradouro) + QLatin1Char('|') +
            stripAccents(r.localidade) + QLatin1Char('|') + r.uf)
        .toLower();
}

// The slack above the best score grows as that score gets worse: a best of 2 admits scores up to
// 14, a best of 5 up to 21, and a best of 7 up to 29.
int windowFor(int best) {
    if (best <= 3) return 12;
    if (best <= 6) return 16;
    return 22;
}

// Slides a window over the longer text and keeps the best match with the shorter one. The window
// must not be wider than the longer text: the loop would then not run and INT_MAX would come back,
// to which tokenDistance adds a length difference.
int minWindowDistance(const QString& longer, const QString& shorter, qsizetype window, bool stopAtZero) {
    int best = INT_MAX;
    for (qsizetype i = 0; i + window <= longer.size(); ++i) {
        best = std::min(best, damerauDistance(longer.mid(i, window), shorter));
        if (stopAtZero && best == 0) break;
    }
    return best;
}

// Smallest tolerant distance of w to the text and to each of its parts.
int smallestDistance(const QString& w, const QStringList& targets) {
    // An empty target list gives INT_MAX, which scoreResult would multiply by three, so callers
    // must supply at least one target.
    int m = INT_MAX;
    for (const QString& t : targets) m = std::min(m, tokenDistance(w, t));
    return m;
}

}  // namespace text_search_detail

// The city is taken from the end of the text, at most three words of it, and the street from the
// front. The returned pairs list the city first, then the street.
StreetAndCity splitStreetAndCity(const QStringList& rawWords) {
    using text_search_detail::joinWords;
    QStringList words;
    for (const QString& w : rawWords) {
        const QString t = w.trimmed();
        if (!t.isEmpty()) words << t;
    }
    if (words.isEmpty()) return {};
    QString droppedState;
    // A trailing state code is cut off before the words are counted, or it would be taken for part
    // of the city. A single word is kept even if it is a code, so that there is still something to
    // search.
    if (words.size() >= 2 && text_search_detail::isAsciiLetters2(words.last()) &&
        text_search_detail::stateCodes().contains(words.last().toUpper())) {
        droppedState = words.takeLast().toUpper();
    }
    const qsizetype n = words.size();
    if (n >= 2 && isStreetTypeToken(words.first())) {
        const QStringList rest = words.mid(1);
        const qsizetype r = rest.size();
        // "rua marechal deodoro rio de janeiro" has five words after the type: the last three
        // become the city "rio de janeiro", the rest the street "rua marechal deodoro".
        if (r >= 4) {
            QStringList street{words.first()};
            street << rest.mid(0, r - 3);
            return {joinWords(rest, r - 3, 3), street.join(QLatin1Char(' '))};
        }
        // "rua flores sao paulo" gives the street "rua flores" and the city "sao paulo".
        if (r == 3) return {joinWords(rest, 1, 2), words.first() + QLatin1Char(' ') + rest.first()};
        if (r == 2) return {rest.last(), words.first() + QLatin1Char(' ') + rest.first()};
        return {QString(), words.join(QLatin1Char(' '))};
    }
    if (n >= 4) return {joinWords(words, n - 3, 3), joinWords(words, 0, n - 3)};
    if (n == 3) return {words.last(), joinWords(words, 0, 2)};
    if (n == 2) return {words.last(), words.first()};
    // Only when a single word is left does the cut-off state stand in for the city: "flores pr"
    // gives the street "flores" and the city "PR". In the other cases the code is dropped, and
    // planAddressTextSearch reads the state from the full text itself.
    return {droppedState, words.first()};
}

// Guesses spellings for a misheard or mistyped street word, likeliest first, because callers take
// only the first few. For "pinheiros" the list begins pinheiros, pinheiras, pin, pinh, pinhe,
// pinheiro, pinheir. Words under three letters give an empty list.
QStringList streetNameViaCepStems(const QString& word) {
    const QString s = stripAccents(word.trimmed().toLower());
    const qsizetype n = s.size();
    if (n < 3) return {};
    text_search_detail::OrderedSet out;
    out.add(s);
    if (s.endsWith(QLatin1String("eiros")) && n > 6) out.add(s.left(n - 5) + QStringLiteral("eiras"));
    if (s.endsWith(QLatin1String("eiro")) && n > 5) out.add(s.left(n - 4) + QStringLiteral("eira"));
    if (s.endsWith(QLatin1String("os")) && n > 4) out.add(s.left(n - 2) + QStringLiteral("as"));
    // Words in "ao" are exempt, since "conceicao" would otherwise turn into "conceicaa".
    if (s.endsWith(QLatin1Char('o')) && !s.endsWith(QLatin1String("ao")) && n > 4)
        out.add(s.left(n - 1) + QLatin1Char('a'));
    static const QRegularExpression repeated(QStringLiteral("(.)\\1+"));
    // Runs of a repeated letter shrink to one, so "mattos" also yields "matos".
    const QString squeezed = QString(s).replace(repeated, QStringLiteral("\\1"));
    if (squeezed.size() >= 3) out.add(squeezed);
    // A short beginning still fits when the mistake lies further along in the word.
    for (int k : {3, 4, 5})
        if (n >= k) out.add(s.left(k));
    if (n >= 5) {
        out.add(s.left(n - 1));
        out.add(s.left(n - 2));
    }
    const auto without = [&s](std::initializer_list<qsizetype> positions) {
        QString r;
        for (qsizetype i = 0; i < s.size(); ++i)
            if (std::find(positions.begin(), positions.end(), i) == positions.end()) r.append(s.at(i));
        return r;
    };
    // Leaves out one inner letter at a time, which undoes a letter typed too many: "mareschal"
    // yields "marechal". The first and last letters are always kept.
    if (n >= 5 && n <= 12)
        for (qsizetype i = 1; i <= n - 2; ++i) out.add(without({i}));
    // The length limits hold the growth down: an 11-letter word has 9 inner letters, hence 9
    // single, 36 double and 84 triple removals.
    if (n >= 7 && n <= 11)
        for (qsizetype i = 1; i <= n - 2; ++i)
            for (qsizetype j = i + 1; j <= n - 2; ++j) out.add(without({i, j}));
    if (n >= 8 && n <= 11)
        for (qsizetype i = 1; i <= n - 2; ++i)
            for (qsizetype j = i + 1; j <= n - 2; ++j)
                for (qsizetype k = j + 1; k <= n - 2; ++k) out.add(without({i, j, k}));
    QStringList kept;
    for (const QString& stem : out.items())
        if (stem.size() >= 3) kept << stem;
    return kept;
}

// Returns at most twelve texts of three or more characters. The earliest entries survive the cut,
// so the text as typed stays in front and the forms without a street type come last.
QStringList queryVariants(const QString& text) {
    using text_search_detail::joinWords;
    const QString normalized = text_search_detail::normalize(text);
    const QString a = stripAccents(normalized);
    text_search_detail::OrderedSet set;
    set.add(normalized);
    set.add(a);
    const QStringList words = a.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qsizetype n = words.size();
    if (n >= 2) {
        if (n >= 3) {
            // Joins the first word to the end of the text, skipping the middle: "Rua Marechal
            // Deodoro Curitiba" gives "Rua Deodoro Curitiba".
            set.add(words.first() + QLatin1Char(' ') + joinWords(words, n - 2, 2));
            set.add(words.first() + QLatin1Char(' ') + joinWords(words, n - 3, 3));
        }
        set.add(words.first() + QLatin1Char(' ') + words.last());
    }
    const QStringList significant = significantStreetTokens(a);
    if (!significant.isEmpty()) {
        const QString tail = n >= 4   ? joinWords(words, n - 3, 3)
                             : n == 3 ? joinWords(words, n - 2, 2)
                                      : QString();
        // The first four spellings of the leading significant word are each tried before the last
        // words of the text; a text of one or two words has no such tail, and the spelling stands
        // alone.
        const QStringList stems = streetNameViaCepStems(significant.first());
        for (qsizetype i = 0; i < stems.size() && i < 4; ++i)
            set.add(tail.isEmpty() ? stems.at(i) : stems.at(i) + QLatin1Char(' ') + tail);
    }
    // A copy, because the loop below adds to the set, and growing the list while walking over it
    // would invalidate the iterators.
    const QStringList collected = set.items();
    for (const QString& entry : collected) {
        QString stripped = entry;
        const auto match = text_search_detail::variantPrefixRe().match(stripped);
        if (match.hasMatch()) stripped.remove(0, match.capturedLength());
        stripped = stripped.trimmed();
        if (stripped.size() >= 3) set.add(stripped);
    }
    QStringList out;
    for (const QString& entry : set.items()) {
        if (entry.trimmed().size() < 3) continue;
        out << entry;
        if (out.size() == 12) break;
    }
    return out;
}

// Returns 0 for equal or contained words, 99 when either is empty, and otherwise an edit distance
// of at most 40. The arguments are not interchangeable: extra length in a is charged below, extra
// length in b is not, so the typed word goes first and the record's text second.
int tokenDistance(const QString& a, const QString& b) {
    const QString x = a.trimmed().toLower();
    const QString y = b.trimmed().toLower();
    const qsizetype p = x.size();
    const qsizetype q = y.size();
    if (p == 0 || q == 0) return 99;
    if (x == y || x.contains(y) || y.contains(x)) return 0;
    if ((p >= 3 && y.startsWith(x)) || (q >= 3 && x.startsWith(y))) return 1;
    const int d = damerauDistance(x, y);
    const qsizetype longer = std::max(p, q);
    // The tolerance is 1 up to four letters, 3 for five or six, and 4 from seven on. "curitba"
    // against "curitiba" has a longer length of 8, so a tolerance of 4, and its distance of 1 is
    // returned.
    const int t =
        longer <= 4 ? 1 : std::clamp(static_cast<int>(std::ceil(0.45 * static_cast<double>(longer))), 1, 4);
    if (d <= t) return d;
    if (p > q && q >= 3) {
        // The surplus letters are added on top, so a long word does not match cheaply just because
        // a part of it resembles b.
        const int v = text_search_detail::minWindowDistance(x, y, q, true) + static_cast<int>(p - q);
        if (v <= t + 1) return std::min(v, 40);
    }
    if (q >= p && p >= 3) {
        int best = text_search_detail::minWindowDistance(y, x, p, true);
        // A window one letter wider catches a letter missing from a: "flres" against "rua das
        // flores" meets the six-letter window "flores" at distance 1, while the five-letter
        // windows differ by more.
        if (q > p) best = std::min(best, text_search_detail::minWindowDistance(y, x, p + 1, false));
        if (best <= t) return best;
    }
    return std::min(d, 40);
}

// Zero is a perfect match and 80 the worst. The record's fields are folded here but the query is
// not, so it must arrive in lower case and without accents.
int scoreResult(const ViaCepResult& record, const QString& query) {
    using text_search_detail::smallestDistance;
    const QString sN = stripAccents(record.logradouro.toLower());
    const QString cN = stripAccents(record.localidade.toLower());
    const QString bN = stripAccents(record.bairro.toLower());
    const QString haystack =
        stripAccents(QStringList{record.logradouro, record.bairro, record.localidade, record.uf}
                         .join(QLatin1Char(' '))
                         .toLower());
    // A record whose joined fields contain the whole query needs no word-by-word check. The
    // reverse test asks for six characters or more in the query.
    if (haystack.contains(query) || (query.size() >= 6 && query.contains(haystack))) return 0;

    QStringList queryWords;
    for (const QString& w : text_search_detail::splitBlanks(query))
        if (w.size() >= 2) queryWords << w;
    if (queryWords.isEmpty()) return 40;

    const StreetAndCity split = splitStreetAndCity(queryWords);
    const QStringList streetWords = significantStreetTokens(split.street.isEmpty() ? query : split.street);
    QStringList cityWords;
    for (const QString& w : text_search_detail::splitBlanks(split.city))
        if (w.size() >= 2) cityWords << w;

    static const QRegularExpression blanksOrCommas(QStringLiteral("[\\s,]+"));
    const QStringList cityParts = cN.split(QLatin1Char(' '));
    const QStringList districtParts = bN.split(QLatin1Char(' '));
    const QStringList streetParts = sN.split(QLatin1Char(' '));

    int total = 0;
    int hits = 0;
    int best = 99;
    for (const QString& w : streetWords) {
        QStringList targets;
        if (!sN.isEmpty()) targets << sN;
        for (const QString& x : sN.split(blanksOrCommas, Qt::SkipEmptyParts))
            if (x.size() >= 2) targets << x;
        // A record without a street costs a flat 14 per street word and leaves best at 99, so the
        // penalty of 40 below applies as well.
        if (targets.isEmpty()) {
            total += 14;
            continue;
        }
        const int m = smallestDistance(w, targets);
        best = std::min(best, m);
        if (m <= 3) ++hits;
        // A street word weighs three times as much as a city word, so the street decides between
        // records of the same city.
        total += 3 * m;
    }
    // When no typed street word comes within 3 of the record's street, 40 is added. Another 20
    // follows for each city word found in the street name, which pushes down a "Rua Curitiba" when
    // Curitiba was typed as the city.
    if (!streetWords.isEmpty() && best > 3) {
        total += 40;
        for (const QString& w : cityWords)
            if (tokenDistance(w, sN) <= 1) total += 20;
    }
    if (!split.city.isEmpty()) {
        const int dc = tokenDistance(split.city, cN);
        // The city counts as near when the name starts with the typed text or one of its words is
        // at most 1 away. A larger distance for the full name then costs just 1; otherwise it
        // costs the distance plus 2, so a distance of 7 adds 9.
        const bool near = cN.startsWith(split.city) ||
                          std::any_of(cityParts.begin(), cityParts.end(), [&](const QString& part) {
                              return tokenDistance(split.city, part) <= 1;
                          });
        if (near) {
            total += dc <= 2 ? dc : 1;
            ++hits;
        } else {
            total += dc <= 2 ? dc : dc + 2;
            if (dc <= 2) ++hits;
        }
    }
    // City words are also compared with the bairro, because the split may leave a district name in
    // the city part. House numbers say nothing about the city and are skipped.
    for (const QString& w : cityWords) {
        if (isHouseNumberToken(w)) continue;
        QStringList targets;
        if (!cN.isEmpty()) targets << cN;
        if (!bN.isEmpty()) targets << bN;
        // Splitting an empty name yields one empty string, so this list is not empty even for a
        // record without city and bairro; the empty part costs 99.
        targets << cityParts << districtParts;
        const int m = smallestDistance(w, targets);
        total += m;
        if (m <= 2) ++hits;
    }
    // With neither street nor city words to go by, each remaining word is compared with all three
    // fields.
    if (streetWords.isEmpty() && cityWords.isEmpty()) {
        for (const QString& w : queryWords) {
            if (isHouseNumberToken(w) || isStreetTypeToken(w)) continue;
            QStringList targets;
            for (const QString* t : {&sN, &cN, &bN})
                if (!t->isEmpty()) targets << *t;
            targets << cityParts << streetParts;
            const int m = smallestDistance(w, targets);
            total += m;
            if (m <= 3) ++hits;
        }
    }
    // Each hit takes off 2: a total of 11 with two hits scores 7. Without a hit the score lies
    // between 30 and 70, so a total of 55 is cut to 40 and becomes 70.
    if (hits > 0) return std::clamp(total - 2 * hits, 0, 80);
    return std::clamp(total, 0, 40) + 30;
}

AddressTextSearchPlan planAddressTextSearch(const QString& text) {
    using namespace text_search_detail;
    AddressTextSearchPlan plan;
    plan.normalized = normalize(text);
    const QString& normalized = plan.normalized;
    // Too short a text comes back with only the normalized field filled; searchAddressByText
    // repeats the length test and sends nothing.
    if (normalized.size() < kMinQueryLength) return plan;

    const QString state = stateOf(normalized);
    const auto municipality = guessBrMunicipality(normalized, state);
    const StreetAndCity split = splitStreetAndCity(normalized.split(QLatin1Char(' ')));
    QString streetText = split.street.isEmpty() ? normalized : split.street;
    QString cityText = split.city;
    QString searchState = state;
    // A recognised municipality overrides both the state read from the text, which may only be the
    // default, and the city found by word position.
    if (municipality) {
        searchState = municipality->uf;
        cityText = municipality->name;
        const QStringList tokens = addressQueryTokens(normalized);
        if (municipality->wordCount < tokens.size() && split.street.isEmpty())
            streetText = tokens.mid(0, tokens.size() - municipality->wordCount).join(QLatin1Char(' '));
    }

    // Order matters: the recognised municipality goes in first, and the first candidate is the one
    // whose name and state enter the geocoder text below.
    QList<BrMunicipioMatch> candidates;
    QSet<QString> candidateKeys;
    const auto addCandidate = [&](const BrMunicipioMatch& m) {
        const QString key = m.uf + QLatin1Char('|') + stripAccents(m.name).toLower();
        if (candidateKeys.contains(key)) return;
        candidateKeys.insert(key);
        candidates << m;
    };
    if (municipality) addCandidate(*municipality);
    // A recognised name of two or more words is taken as settled; partial matches are added only
    // when nothing matched or the match was a single word.
    if (!cityText.isEmpty() && (!municipality || municipality->wordCount == 1))
        for (const BrMunicipioMatch& m : guessBrMunicipalitiesPartial(cityText, searchState)) addCandidate(m);

    // Street texts for the CEP service.
    OrderedSet base;
    {
        OrderedSet first;
        const QString trimmed = streetText.trimmed();
        const QString withoutPrefix = stripStreetTypePrefix(streetText);
        for (const QString& s : {trimmed, stripAccents(trimmed), withoutPrefix, stripAccents(withoutPrefix)})
            if (s.size() >= 3) first.add(s);
        for (const QString& s : first.items()) base.add(s);
    }
    const QStringList significant = significantStreetTokens(streetText);
    QList<QStringList> stemsOfWord;
    for (const QString& word : significant) {
        stemsOfWord << streetNameViaCepStems(word);
        for (const QString& stem : stemsOfWord.last()) base.add(stem);
    }
    // A copy, since the loop adds to the set. Entries of three or more words are tried again
    // without the last one, so "rua das flores" also gives "rua das".
    const QStringList beforeDrop = base.items();
    for (const QString& entry : beforeDrop) {
        QStringList words = splitBlanks(entry);
        if (words.size() < 3) continue;
        words.removeLast();
        const QString shorter = words.join(QLatin1Char(' ')).trimmed();
        if (shorter.size() >= 3) base.add(shorter);
    }
    // Only the first kStreetQueriesPerCity entries are used per city, so stems of four to six
    // letters go first, then the leading stems, then the full texts. For the word "pinheiros" the
    // eight short stems include "pinh" and "pinhe", and the four places left go to pinheiros,
    // pinheiras, pin and pinheiro.
    OrderedSet streetQueries;
    for (const QStringList& stems : stemsOfWord) {
        int taken = 0;
        for (const QString& stem : stems) {
            if (taken == 8) break;
            if (stem.size() >= 4 && stem.size() <= 6) {
                streetQueries.add(stem);
                ++taken;
            }
        }
        for (qsizetype i = 0; i < stems.size() && i < 8; ++i) streetQueries.add(stems.at(i));
    }
    for (const QString& s : base.items()) streetQueries.add(s);

    // City texts (used when no municipality matched).
    OrderedSet cityTexts;
    const auto addCity = [&cityTexts](const QString& c) {
        if (c.trimmed().size() >= 2) cityTexts.add(c);
    };
    for (const BrMunicipioMatch& m : candidates) {
        addCity(m.name);
        addCity(stripAccents(m.name));
    }
    if (candidates.isEmpty() && !cityText.isEmpty()) {
        addCity(cityText);
        addCity(stripAccents(cityText));
    }

    // Whole-text queries for the geocoders.
    OrderedSet geocoder;
    // searchAddressByText sends only the first kGeocoderQueries of these. With two candidates up
    // to four places go to the typed text and the street and city combinations, which leaves the
    // rest to the spelling variants.
    geocoder.add(normalized);
    const bool hasStreet = !streetText.trimmed().isEmpty();
    if (!candidates.isEmpty() && hasStreet)
        geocoder.add(streetText + QLatin1Char(' ') + candidates.first().name + QLatin1Char(' ') +
                     candidates.first().uf);
    if (hasStreet)
        for (qsizetype i = 0; i < candidates.size() && i < 2; ++i)
            geocoder.add(stripStreetTypePrefix(streetText).trimmed() + QLatin1Char(' ') +
                         candidates.at(i).name);
    for (const QString& v : queryVariants(normalized)) geocoder.add(v);
    plan.geocoderQueries = geocoder.items();

    // City and state pairs, then the street searches within the budget.
    QList<QPair<QString, QString>> pairs;
    if (!candidates.isEmpty()) {
        for (qsizetype i = 0; i < candidates.size() && i < kCandidatesSearched; ++i)
            pairs.append({stripAccents(candidates.at(i).name), candidates.at(i).uf});
    } else {
        const QStringList& cities = cityTexts.items();
        for (qsizetype i = 0; i < cities.size() && i < kCityTextsSearched; ++i)
            pairs.append({stripAccents(cities.at(i)), searchState});
    }
    const QStringList& queries = streetQueries.items();
    for (const auto& [city, uf] : pairs) {
        for (qsizetype i = 0; i < queries.size() && i < kStreetQueriesPerCity; ++i) {
            // Leaves only the inner loop, but the test stops any later city at its first query as
            // well, so the total cannot pass the budget.
            if (plan.streetSearches.size() >= kStreetSearchBudget) break;
            plan.streetSearches.append({city, stripAccents(queries.at(i)), uf});
        }
    }
    return plan;
}

// The first record of each duplicate group is kept, so the order of joined decides which service's
// version survives. The query has to be folded already, as scoreResult expects.
QList<ViaCepResult> rankAddressResults(const QList<ViaCepResult>& joined, const QString& scoringQuery) {
    struct Scored {
        ViaCepResult record;
        int score;
    };
    QSet<QString> seen;
    std::vector<Scored> scored;
    for (const ViaCepResult& r : joined) {
        const QString key = text_search_detail::dedupeKey(r);
        if (seen.contains(key)) continue;
        seen.insert(key);
        scored.push_back({r, scoreResult(r, scoringQuery)});
    }
    // Reading front() of an empty vector below would be undefined.
    if (scored.empty()) return {};
    // Equal scores put records with an eight-character CEP first, and the stable sort keeps the
    // order of arrival among the rest.
    std::stable_sort(scored.begin(), scored.end(), [](const Scored& a, const Scored& b) {
        if (a.score != b.score) return a.score < b.score;
        return (a.record.cep.size() == 8) && (b.record.cep.size() != 8);
    });
    const int limit = scored.front().score + text_search_detail::windowFor(scored.front().score);
    QList<ViaCepResult> out;
    for (const Scored& s : scored) {
        // The list is sorted, so the first score above the limit ends the walk; nothing after it
        // could qualify.
        if (s.score > limit || out.size() == text_search_detail::kMaxResults) break;
        out << s.record;
    }
    return out;
}

// The text and limits are taken by value because a coroutine can outlive the caller's arguments
// while it is suspended.
QCoro::Task<QList<ViaCepResult>> searchAddressByText(QString text, AddressTextSearchLimits limits) {
    const AddressTextSearchPlan plan = planAddressTextSearch(text);
    if (plan.normalized.size() < text_search_detail::kMinQueryLength) co_return QList<ViaCepResult>{};

    http::ClientOptions options;
    options.connectTimeoutMs = limits.connectTimeoutMs;
    options.receiveTimeoutMs = limits.receiveTimeoutMs;
    options.totalTimeoutMs = limits.totalTimeoutMs;
    options.maxBodyBytes = limits.maxBodyBytes;
    // Declared before the tasks so that it is destroyed after them; they receive it as an argument
    // and may still be running when this coroutine is torn down.
    http::HttpClient client(std::move(options));

    // Every request starts before any answer is awaited; the geocoders' pacing spreads theirs.
    std::vector<QCoro::Task<QList<ViaCepResult>>> tasks;
    for (qsizetype i = 0; i < plan.geocoderQueries.size() && i < text_search_detail::kGeocoderQueries; ++i) {
        tasks.push_back(photonSearch(client, plan.geocoderQueries.at(i)));
        tasks.push_back(nominatimSearch(client, plan.geocoderQueries.at(i)));
    }
    for (const auto& s : plan.streetSearches)
        tasks.push_back(viaCepStreetSearch(s.city, client, s.street, s.uf));

    QList<ViaCepResult> joined;
    // Answers are joined in starting order, whichever arrives first, so repeated searches with the
    // same answers rank ties alike. Geocoder records come ahead of those from the street search.
    for (auto& task : tasks) joined << co_await std::move(task);
    co_return rankAddressResults(joined, stripAccents(plan.normalized.toLower()));
}

}  // namespace vk::endereco
