#pragma once

// Which Brazilian municipality a free-text address ends with, and which ones a typed city
// text may mean, from the official list that ships with the program (no request is made).
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk::endereco {

// One entry of the built-in list.
struct IbgeMun {
    QString name;       // as in the official list, accents kept
    QString uf;         // the state code
    QStringList words;  // name without accents, lower-cased, split at blanks
    QString folded;     // name without accents, lower-cased, whole
};

struct BrMunicipioMatch {
    QString name;
    QString uf;
    int wordCount = 1;  // address words matched; 1 for the fallback and partial matches
    bool operator==(const BrMunicipioMatch&) const = default;
};

// The parsed list, read from the resource on first use and kept for the process.
const QList<IbgeMun>& ibgeMunicipios();
// The list parsed from "Name|UF" lines (entries without a "|" past the first character are
// skipped); ibgeMunicipios() is this over the shipped resource.
QList<IbgeMun> parseIbgeMunicipios(const QStringList& lines);

// The words of an address for matching: unaccented, lower case, split at anything that is
// not a to z or 0 to 9.
QStringList addressQueryTokens(const QString& text);
// Sum of the word-by-word edit distances of two lists of the same length, none as soon as a
// pair is more than 2 apart (or the lists differ in length or are empty).
std::optional<int> alignedPhraseDistance(const QStringList& a, const QStringList& b);

// uf: the state the caller believes in ("" for no preference).
std::optional<BrMunicipioMatch> guessBrMunicipality(const QString& text, const QString& uf,
                                                    const QList<IbgeMun>& list = ibgeMunicipios());
// Up to 4 municipalities a city text of 4 or more characters may mean, best first.
QList<BrMunicipioMatch> guessBrMunicipalitiesPartial(const QString& city, const QString& uf,
                                                     const QList<IbgeMun>& list = ibgeMunicipios());

}  // namespace vk::endereco
