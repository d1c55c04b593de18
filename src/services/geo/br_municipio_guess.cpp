/*
 * Matches the words of a typed text, unaccented and in lower case, against the official
 * municipality list by edit distance. The list is parsed once into entries with ready-folded
 * words; both guesses scan it, give each candidate a number where lower is better, and copy name
 * and state out of the list at the end. One guess reads the last words of an address and falls
 * back to its last word alone; the other compares a city text with the first word of each name.
 */
#include "services/geo/br_municipio_guess.h"

#include "services/geo/via_cep_lookup.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace vk::endereco {

namespace br_municipio_detail {

QStringList readShippedList() {
    QFile file(QStringLiteral(":/data/municipios_ibge.txt"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

struct Best {
    const IbgeMun* entry = nullptr;
    int score = INT_MAX;
    int wordCount = 1;
};

// An edit distance is at least the difference of the lengths: most of the 5,570 names are
// ruled out by that alone, without the table of the full distance.
bool lengthsWithin(const QString& a, const QString& b, qsizetype most) {
    return std::abs(a.size() - b.size()) <= most;
}

std::optional<BrMunicipioMatch> toMatch(const Best& best) {
    if (!best.entry) return std::nullopt;
    return BrMunicipioMatch{best.entry->name, best.entry->uf, best.wordCount};
}

}  // namespace br_municipio_detail

QList<IbgeMun> parseIbgeMunicipios(const QStringList& lines) {
    QList<IbgeMun> out;
    out.reserve(lines.size());
    for (const QString& raw : lines) {
        // A "\r" left by Windows line ends would stay in uf, and no comparison with a state code
        // would match.
        const QString line = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        const qsizetype bar = line.lastIndexOf(QLatin1Char('|'));
        if (bar <= 0) continue;
        IbgeMun m;
        m.name = line.left(bar);
        m.uf = line.mid(bar + 1);
        m.folded = stripAccents(m.name).toLower();
        m.words = m.folded.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        out << m;
    }
    return out;
}

// The static is filled on the first call; an unreadable resource leaves it empty for the rest of
// the process, and both guesses then find nothing.
const QList<IbgeMun>& ibgeMunicipios() {
    static const QList<IbgeMun> list = parseIbgeMunicipios(br_municipio_detail::readShippedList());
    return list;
}

QStringList addressQueryTokens(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[^a-z0-9]+"));
    // Accents must go before the split: the pattern takes anything but a to z and digits as a
    // separator, so "são" would break into "s" and "o".
    return stripAccents(text.trimmed().toLower()).split(separators, Qt::SkipEmptyParts);
}

std::optional<int> alignedPhraseDistance(const QStringList& a, const QStringList& b) {
    if (a.isEmpty() || a.size() != b.size()) return std::nullopt;
    int sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!br_municipio_detail::lengthsWithin(a.at(i), b.at(i), 2)) return std::nullopt;
        const int d = damerauDistance(a.at(i), b.at(i));
        if (d > 2) return std::nullopt;
        sum += d;
    }
    return sum;
}

std::optional<BrMunicipioMatch> guessBrMunicipality(const QString& text, const QString& uf,
                                                    const QList<IbgeMun>& list) {
    const QStringList words = addressQueryTokens(text);
    if (words.isEmpty()) return std::nullopt;
    const QString wantedUf = uf.toUpper();
    br_municipio_detail::Best best;

    const int maxK = std::min<int>(5, static_cast<int>(words.size()));
    for (int k = 1; k <= maxK; ++k) {
        const QStringList tail = words.mid(words.size() - k);
        if (std::all_of(tail.begin(), tail.end(), [](const QString& w) { return isStreetTypeToken(w); }))
            continue;
        for (const IbgeMun& entry : list) {
            if (entry.words.size() != k) continue;
            // A last word under 5 letters is not matched here to a name starting with a longer
            // word: "baur" passes over "bauru", which the fallback below can still pick up.
            if (k == 1 && tail.first().size() < 5 && entry.words.first().size() >= 5) continue;
            const auto d = alignedPhraseDistance(tail, entry.words);
            // A two-word tail may be 2 edits off, even both in one word, but a single word only 1.
            if (!d || *d > k) continue;
            // The word count outweighs the rest: two words with 2 edits score -198, ahead of one
            // exact word in the wanted state at -150. On a tie the earlier entry stays.
            int score = *d - 100 * k;
            if (!wantedUf.isEmpty() && entry.uf == wantedUf) score -= 50;
            if (score < best.score) best = {&entry, score, k};
        }
    }
    // A one-word match still competes with the fallback, where a two-word name in the wanted state
    // that starts with exactly that word scores -22 - 80 = -102 and beats an exact one-word name
    // elsewhere at -100.
    if (best.entry && best.wordCount >= 2) return br_municipio_detail::toMatch(best);

    const QString& last = words.last();
    if (last.size() < 4 || isStreetTypeToken(last)) return br_municipio_detail::toMatch(best);
    for (const IbgeMun& entry : list) {
        if (entry.words.isEmpty()) continue;
        const QString& first = entry.words.first();
        // Only min(distance, 2) counts, and a length gap of 2 or more already gives that.
        const int b = br_municipio_detail::lengthsWithin(last, first, 1) ? damerauDistance(last, first) : 2;
        const bool considered = b <= 1 || entry.folded.startsWith(last) || first.startsWith(last);
        if (!considered) continue;
        int score = std::min(b, 2) - 11 * static_cast<int>(entry.words.size());
        if (!wantedUf.isEmpty() && entry.uf == wantedUf) score -= 80;
        if (score < best.score) best = {&entry, score, 1};
    }
    return br_municipio_detail::toMatch(best);
}

QList<BrMunicipioMatch> guessBrMunicipalitiesPartial(const QString& city, const QString& uf,
                                                     const QList<IbgeMun>& list) {
    const QString s = stripAccents(city.trimmed().toLower());
    if (s.size() < 4) return {};
    const QString wantedUf = uf.toUpper();
    struct Ranked {
        const IbgeMun* entry;
        int rank;
    };
    std::vector<Ranked> kept;
    for (const IbgeMun& entry : list) {
        if (entry.words.isEmpty()) continue;
        const QString& first = entry.words.first();
        const bool close = br_municipio_detail::lengthsWithin(s, first, 1) && damerauDistance(s, first) <= 1;
        // The minimum of 4 keeps a short first word such as "sao" from claiming every text that
        // begins with it.
        if (!(close || first.startsWith(s) || (s.startsWith(first) && first.size() >= 4))) continue;
        const int d = damerauDistance(s, first);
        // "mari" is 3 edits from "maringa", so that one-word name ranks 30 - 1 = 29, or -71 in the
        // wanted state.
        int rank = 10 * d - static_cast<int>(entry.words.size());
        if (entry.uf == wantedUf) rank -= 100;
        kept.push_back({&entry, rank});
    }
    // Stable, so that among equal ranks the list's own order decides.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const Ranked& a, const Ranked& b) { return a.rank < b.rank; });
    QList<BrMunicipioMatch> out;
    for (size_t i = 0; i < kept.size() && i < 4; ++i)
        out << BrMunicipioMatch{kept[i].entry->name, kept[i].entry->uf, 1};
    return out;
}

}  // namespace vk::endereco
