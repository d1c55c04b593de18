/*
 * Holds the codes and labels of punch status and invalidation categories, and works out the
 * warning shown before a punch is invalidated. Category lookups share one static table in both
 * directions. The warning only reads the list it is given: it finds the punch, then counts what
 * would remain active on its written day.
 */
#include "domain/entities/ponto_registro_status.h"

#include "domain/entities/ponto_registro.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace vk {

namespace ponto_registro_status_detail {

struct CategoriaEntry {
    PontoCategoriaInvalidacao::Value value;
    const char* id;
    const char* rotulo;
};

const QList<CategoriaEntry>& categorias() {
    static const QList<CategoriaEntry> entries{
        {PontoCategoriaInvalidacao::duplicata, "DUPLICATA", "Duplicata"},
        {PontoCategoriaInvalidacao::batidaIncorreta, "BATIDA_INCORRETA", "Batida incorreta"},
        {PontoCategoriaInvalidacao::teste, "TESTE", "Teste"},
        {PontoCategoriaInvalidacao::erroImportacao, "ERRO_IMPORTACAO", "Erro de importação"},
        {PontoCategoriaInvalidacao::outro, "OUTRO", "Outro"},
    };
    return entries;
}

const CategoriaEntry& categoriaOf(PontoCategoriaInvalidacao::Value value) {
    for (const CategoriaEntry& e : categorias())
        if (e.value == value) return e;
    // Only a value cast from outside the enumerators gets here; it is treated as the first row,
    // duplicata.
    return categorias().first();
}

}  // namespace ponto_registro_status_detail

namespace prs_d = ponto_registro_status_detail;

QString PontoRegistroStatus::id() const {
    return value == invalidado ? QStringLiteral("INVALIDADO") : QStringLiteral("ATIVO");
}

const QList<PontoRegistroStatus>& PontoRegistroStatus::values() {
    static const QList<PontoRegistroStatus> all{ativo, invalidado};
    return all;
}

QString PontoCategoriaInvalidacao::id() const {
    return QString::fromLatin1(prs_d::categoriaOf(value).id);
}

QString PontoCategoriaInvalidacao::rotulo() const {
    // The labels hold accented letters ("Erro de importação"), so they are decoded as UTF-8,
    // unlike the plain ASCII ids.
    return QString::fromUtf8(prs_d::categoriaOf(value).rotulo);
}

const QList<PontoCategoriaInvalidacao>& PontoCategoriaInvalidacao::values() {
    static const QList<PontoCategoriaInvalidacao> all{duplicata, batidaIncorreta, teste, erroImportacao,
                                                      outro};
    return all;
}

std::optional<PontoCategoriaInvalidacao> PontoCategoriaInvalidacao::fromId(const QString& id) {
    const QString key = id.trimmed().toUpper();
    if (key.isEmpty()) return std::nullopt;
    // The ids in the table must stay in upper case, because the key was raised before this
    // comparison.
    for (const prs_d::CategoriaEntry& e : prs_d::categorias())
        if (key == QLatin1String(e.id)) return PontoCategoriaInvalidacao(e.value);
    return std::nullopt;
}

std::optional<QString> PontoRegistroStatusHelper::avisoConsistenciaDia(qint64 registroId,
                                                                       const QList<PontoRegistro>& registros,
                                                                       const MesmaPessoa& mesmaPessoa) {
    const PontoRegistro* alvo = nullptr;
    for (const PontoRegistro& r : registros) {
        // A punch without an id never equals a number, so one not yet sent cannot be picked as the
        // target.
        if (r.id == registroId) {
            alvo = &r;
            break;
        }
    }
    if (!alvo || !alvo->diaEscrito) return std::nullopt;
    const QDate dia = *alvo->diaEscrito;

    int restantes = 0;
    for (const PontoRegistro& r : registros) {
        // The target is left out whether or not it is active, so the count is the state after the
        // invalidation.
        if (!r.ativo || r.id == registroId) continue;
        // A punch without a written day compares unequal to any date and is skipped.
        if (r.diaEscrito != dia) continue;
        // With an empty function nobody is filtered out, and the whole day's punches count as one
        // person's.
        if (mesmaPessoa && !mesmaPessoa(*alvo, r)) continue;
        ++restantes;
    }
    if (restantes == 0) return QStringLiteral("O dia ficará sem batidas válidas.");
    // With four active punches, removing one leaves 3 and warns; with five, 4 remain and the
    // result is none. Zero is even too, so it has to be handled before this test.
    if (restantes % 2 == 1)
        return QStringLiteral("O dia ficará com ") + QString::number(restantes) +
               QStringLiteral(" batida(s) válida(s) (quantidade ímpar).");
    return std::nullopt;
}

}  // namespace vk
