/*
 * Holds the built-in table of measuring units and interprets free unit text against it. The tables
 * are built once, on first use, and then stay constant, so references and positions into them
 * remain valid. A text is first normalised and looked up in an index of the catalogue's codes; if
 * that finds nothing, a table of spelled-out names may translate it to a code, which is looked up
 * the same way. Saving and the counted-unit test build on this lookup, and fall back to cutting
 * the code out of a label when the text is not recognised.
 */
#include "domain/entities/material_unit_catalog.h"

#include <QHash>
#include <QSet>

namespace vk {

namespace material_unit_catalog_detail {

using Opt = MaterialUnitOption;

// The order here is both the display order and the lookup order. Each code must normalise to a
// value of its own, since a later duplicate would never be found by text. A new counted unit also
// needs its code in countBasedCodes().
QList<MaterialUnitGroup> buildGroups() {
    return {
        {QStringLiteral("Peso (mais usadas)"),
         QStringLiteral("Medidas de massa — as mais comuns no comércio de sucata."),
         {
             Opt{QStringLiteral("KG"),
                 QStringLiteral("Quilograma"),
                 QStringLiteral("Unidade padrão para compra e venda por peso."),
                 {QStringLiteral("Cobre mel"), QStringLiteral("Alumínio"), QStringLiteral("Ferro"),
                  QStringLiteral("Papelão"), QStringLiteral("Placas eletrônicas")}},
             Opt{QStringLiteral("G"),
                 QStringLiteral("Grama"),
                 QStringLiteral("Para materiais de baixo peso ou amostras."),
                 {QStringLiteral("Metais preciosos"), QStringLiteral("Amostras")}},
             Opt{QStringLiteral("T"),
                 QStringLiteral("Tonelada"),
                 QStringLiteral("Para grandes volumes pesados (1 T = 1.000 KG)."),
                 {QStringLiteral("Ferro pesado"), QStringLiteral("Cargas a granel")}},
         }},
        {QStringLiteral("Quantidade (unidade)"),
         QStringLiteral("Contagem de peças, equipamentos ou itens avulsos."),
         {
             Opt{QStringLiteral("UN"),
                 QStringLiteral("Unidade"),
                 QStringLiteral("Contagem genérica de itens."),
                 {QStringLiteral("Motores"), QStringLiteral("Alternadores"), QStringLiteral("Equipamentos")}},
             Opt{QStringLiteral("PÇ"),
                 QStringLiteral("Peça"),
                 QStringLiteral("Peças avulsas vendidas individualmente."),
                 {QStringLiteral("Radiadores"), QStringLiteral("Caixas de câmbio")}},
             Opt{QStringLiteral("KIT"),
                 QStringLiteral("Kit"),
                 QStringLiteral("Conjunto padronizado de componentes."),
                 {QStringLiteral("Kits de recuperação")}},
             Opt{QStringLiteral("PAR"),
                 QStringLiteral("Par"),
                 QStringLiteral("Itens comercializados em pares."),
                 {QStringLiteral("Pneus"), QStringLiteral("Eixos")}},
         }},
        {QStringLiteral("Volume"),
         QStringLiteral("Medidas para líquidos e materiais acondicionados por volume."),
         {
             Opt{QStringLiteral("L"),
                 QStringLiteral("Litro"),
                 QStringLiteral("Volume líquido — terceira unidade mais usada no sistema."),
                 {QStringLiteral("Óleo usado"), QStringLiteral("Resíduos líquidos")}},
             Opt{QStringLiteral("ML"),
                 QStringLiteral("Mililitro"),
                 QStringLiteral("Pequenos volumes líquidos (1 L = 1.000 ML)."),
                 {QStringLiteral("Fluidos industriais")}},
             Opt{QStringLiteral("M³"),
                 QStringLiteral("Metro cúbico"),
                 QStringLiteral("Volume de materiais a granel ou estocados."),
                 {QStringLiteral("Cavacos armazenados por volume")}},
         }},
        {QStringLiteral("Comprimento"),
         QStringLiteral("Medidas lineares para cabos, tubos e perfis."),
         {
             Opt{QStringLiteral("M"),
                 QStringLiteral("Metro"),
                 QStringLiteral("Comprimento padrão."),
                 {QStringLiteral("Cabos elétricos"), QStringLiteral("Tubos"),
                  QStringLiteral("Perfis metálicos")}},
             Opt{QStringLiteral("CM"),
                 QStringLiteral("Centímetro"),
                 QStringLiteral("Medidas lineares menores."),
                 {QStringLiteral("Recortes"), QStringLiteral("Sobras")}},
             Opt{QStringLiteral("MM"),
                 QStringLiteral("Milímetro"),
                 QStringLiteral("Precisão milimétrica para peças finas."),
                 {QStringLiteral("Chapas finas")}},
         }},
        {QStringLiteral("Área"),
         QStringLiteral("Medidas superficiais."),
         {
             Opt{QStringLiteral("M²"),
                 QStringLiteral("Metro quadrado"),
                 QStringLiteral("Superfície de chapas, lonas e pisos."),
                 {QStringLiteral("Chapas"), QStringLiteral("Lonas"), QStringLiteral("Pisos removidos")}},
         }},
        {QStringLiteral("Embalagem / Armazenamento"),
         QStringLiteral("Unidades de acondicionamento para transporte e estoque."),
         {
             Opt{QStringLiteral("CX"),
                 QStringLiteral("Caixa"),
                 QStringLiteral("Material acondicionado em caixas."),
                 {QStringLiteral("Placas"), QStringLiteral("Componentes")}},
             Opt{QStringLiteral("FD"),
                 QStringLiteral("Fardo"),
                 QStringLiteral("Material prensado em fardos."),
                 {QStringLiteral("Papelão prensado"), QStringLiteral("Plástico prensado")}},
             Opt{QStringLiteral("SC"),
                 QStringLiteral("Saco"),
                 QStringLiteral("Materiais ensacados."),
                 {QStringLiteral("Granulados"), QStringLiteral("Pó")}},
             Opt{QStringLiteral("BAG"),
                 QStringLiteral("Big Bag"),
                 QStringLiteral("Grande sacaria flexível para volumes a granel."),
                 {QStringLiteral("Granulados"), QStringLiteral("Sucata a granel")}},
             Opt{QStringLiteral("TB"),
                 QStringLiteral("Tambor"),
                 QStringLiteral("Líquidos ou resíduos em tambor."),
                 {QStringLiteral("Óleos"), QStringLiteral("Químicos")}},
             Opt{QStringLiteral("GL"),
                 QStringLiteral("Galão"),
                 QStringLiteral("Recipientes tipo galão."),
                 {QStringLiteral("Lubrificantes"), QStringLiteral("Fluidos")}},
         }},
        {QStringLiteral("Veículos e Grandes Itens"),
         QStringLiteral("Compra de lotes, cargas ou itens de grande porte."),
         {
             Opt{QStringLiteral("LOTE"),
                 QStringLiteral("Lote"),
                 QStringLiteral("Conjunto de materiais vendidos em lote."),
                 {QStringLiteral("Lote de sucata"), QStringLiteral("Lote de placas")}},
             Opt{QStringLiteral("CARGA"),
                 QStringLiteral("Carga"),
                 QStringLiteral("Compra por carga completa (caminhão/carreta)."),
                 {QStringLiteral("Carga de ferro"), QStringLiteral("Carga mista")}},
             Opt{QStringLiteral("CONT"),
                 QStringLiteral("Contêiner"),
                 QStringLiteral("Material comercializado por contêiner."),
                 {QStringLiteral("Contêiner de sucata"), QStringLiteral("Contêiner exportação")}},
         }},
    };
}

// Keys must be trimmed and upper case, because aliasToCode() brings its input to that form and
// then compares exactly. Accents are not folded, which is why "CONTÊINER" and "CONTEINER" are
// separate keys. Each value must be a code of buildGroups(), or the alias resolves to nothing.
QHash<QString, QString> buildAliases() {
    return {
        {QStringLiteral("QUILOGRAMA"), QStringLiteral("KG")},
        {QStringLiteral("QUILO"), QStringLiteral("KG")},
        {QStringLiteral("KILO"), QStringLiteral("KG")},
        {QStringLiteral("KILOGRAMA"), QStringLiteral("KG")},
        {QStringLiteral("GRAMA"), QStringLiteral("G")},
        {QStringLiteral("TONELADA"), QStringLiteral("T")},
        {QStringLiteral("LITRO"), QStringLiteral("L")},
        {QStringLiteral("LITROS"), QStringLiteral("L")},
        {QStringLiteral("MILILITRO"), QStringLiteral("ML")},
        {QStringLiteral("METRO CUBICO"), QStringLiteral("M³")},
        {QStringLiteral("M3"), QStringLiteral("M³")},
        {QStringLiteral("METRO"), QStringLiteral("M")},
        {QStringLiteral("CENTIMETRO"), QStringLiteral("CM")},
        {QStringLiteral("MILIMETRO"), QStringLiteral("MM")},
        {QStringLiteral("METRO QUADRADO"), QStringLiteral("M²")},
        {QStringLiteral("M2"), QStringLiteral("M²")},
        {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
        {QStringLiteral("UNID"), QStringLiteral("UN")},
        {QStringLiteral("PECA"), QStringLiteral("PÇ")},
        {QStringLiteral("PC"), QStringLiteral("PÇ")},
        {QStringLiteral("CAIXA"), QStringLiteral("CX")},
        {QStringLiteral("FARDO"), QStringLiteral("FD")},
        {QStringLiteral("SACO"), QStringLiteral("SC")},
        {QStringLiteral("BIG BAG"), QStringLiteral("BAG")},
        {QStringLiteral("BIGBAG"), QStringLiteral("BAG")},
        {QStringLiteral("TAMBOR"), QStringLiteral("TB")},
        {QStringLiteral("GALAO"), QStringLiteral("GL")},
        {QStringLiteral("CONTAINER"), QStringLiteral("CONT")},
        {QStringLiteral("CONTÊINER"), QStringLiteral("CONT")},
        {QStringLiteral("CONTEINER"), QStringLiteral("CONT")},
    };
}

// Built on the first call and shared by later ones; a function-local static is initialised once
// even when several threads arrive together.
const QHash<QString, QString>& aliases() {
    static const QHash<QString, QString> table = buildAliases();
    return table;
}

// Codes are listed in normalised form, as isCountBasedUnit() looks them up. "PC" stands beside
// "PÇ" because a label such as "PC - motor" is cut to "PC" without passing through the aliases
// again. "LOTE" and "CARGA" are not in the set, so they do not count as counted units.
const QSet<QString>& countBasedCodes() {
    static const QSet<QString> codes{
        QStringLiteral("UN"),  QStringLiteral("PÇ"), QStringLiteral("PC"), QStringLiteral("KIT"),
        QStringLiteral("PAR"), QStringLiteral("CX"), QStringLiteral("FD"), QStringLiteral("SC"),
        QStringLiteral("BAG"), QStringLiteral("TB"), QStringLiteral("GL"), QStringLiteral("CONT"),
    };
    return codes;
}

// Every catalogue code normalised, with the group and option it belongs to, in display order.
struct IndexedUnit {
    QString normalized;
    // Positions in groups() and in that group's options. They hold because the catalogue never
    // changes once built.
    int group;
    int option;
};

// Normalises the codes once, so that a lookup only has to normalise the text it was given.
// Building it calls groups(), so groups() must not depend on this index in turn.
const QList<IndexedUnit>& index() {
    static const QList<IndexedUnit> entries = [] {
        QList<IndexedUnit> out;
        const QList<MaterialUnitGroup>& groups = MaterialUnitCatalog::groups();
        // Walking groups and then options keeps display order, which makes the first match in
        // findIndexed() the first one shown.
        for (int g = 0; g < groups.size(); ++g)
            for (int o = 0; o < groups[g].options.size(); ++o)
                out.append({MaterialUnitCatalog::normalizeCode(groups[g].options[o].code), g, o});
        return out;
    }();
    return entries;
}

// Common lookup of the public finders. The pointer leads into the static index and stays valid for
// the rest of the program; null means that the text is blank or no catalogue code. Aliases are not
// tried here.
const IndexedUnit* findIndexed(const QString& text) {
    const QString wanted = MaterialUnitCatalog::normalizeCode(text);
    if (wanted.isEmpty()) return nullptr;
    // A linear scan is enough for 23 entries, and it keeps the first match in display order.
    for (const IndexedUnit& entry : index())
        if (entry.normalized == wanted) return &entry;
    return nullptr;
}

}  // namespace material_unit_catalog_detail

// Callers get a reference to the one shared list, so the positions held by the index fit what they
// see.
const QList<MaterialUnitGroup>& MaterialUnitCatalog::groups() {
    static const QList<MaterialUnitGroup> all = material_unit_catalog_detail::buildGroups();
    return all;
}

// A separate object from the catalogue's "KG" entry: the code and name agree, but the description
// and examples differ, so comparing the two with == gives false.
const MaterialUnitOption& MaterialUnitCatalog::defaultOption() {
    static const MaterialUnitOption option{
        QStringLiteral("KG"),
        QStringLiteral("Quilograma"),
        QStringLiteral("Unidade padrão para pesagem de sucata e materiais recicláveis."),
        {QStringLiteral("Cobre"), QStringLiteral("Alumínio"), QStringLiteral("Ferro"),
         QStringLiteral("Papelão"), QStringLiteral("Baterias")}};
    return option;
}

MaterialUnitSelection MaterialUnitCatalog::defaultSelection() {
    // The group name is repeated by hand and must match the first group in buildGroups() letter
    // for letter, or findGroup() would not find the default's group.
    return MaterialUnitSelection{QStringLiteral("Peso (mais usadas)"), defaultOption()};
}

// Both sides of a code comparison go through here, so "m ³", "M3" and "M³" all become "M3". The
// result is a comparison key, not a code to store: the catalogue spells that unit "M³".
QString MaterialUnitCatalog::normalizeCode(const QString& text) {
    QString out = text.trimmed().toUpper();
    // Trimming removes blanks at the ends only; this takes out the inner ones, so "k g" matches
    // "KG".
    out.removeIf([](QChar c) { return c.isSpace(); });
    out.replace(QChar(0x00B3), QLatin1Char('3'));
    out.replace(QChar(0x00B2), QLatin1Char('2'));
    return out;
}

std::optional<MaterialUnitGroup> MaterialUnitCatalog::findGroup(const QString& name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty()) return std::nullopt;
    for (const MaterialUnitGroup& group : groups())
        if (group.name == wanted) return group;
    return std::nullopt;
}

// Knows codes but no aliases: "kg" is found, while "QUILO" gives nothing here and needs
// resolveFromStored().
std::optional<MaterialUnitOption> MaterialUnitCatalog::findUnit(const QString& text) {
    const auto* entry = material_unit_catalog_detail::findIndexed(text);
    if (!entry) return std::nullopt;
    return groups()[entry->group].options[entry->option];
}

// Uses the same lookup as findUnit(), so for one text both answer from the same entry or both give
// nothing.
std::optional<MaterialUnitGroup> MaterialUnitCatalog::findGroupForUnit(const QString& code) {
    const auto* entry = material_unit_catalog_detail::findIndexed(code);
    if (!entry) return std::nullopt;
    return groups()[entry->group];
}

QString MaterialUnitCatalog::aliasToCode(const QString& text) {
    // A missing key yields an empty text. Inner blanks stay because keys such as "BIG BAG" contain
    // one; with two blanks between the words it would not match.
    return material_unit_catalog_detail::aliases().value(text.trimmed().toUpper());
}

std::optional<MaterialUnitSelection> MaterialUnitCatalog::resolveFromStored(const QString& stored) {
    const QString text = stored.trimmed();
    if (text.isEmpty()) return std::nullopt;
    // Codes are tried before aliases. "big bag" normalises to "BIGBAG", which is no code, so it
    // goes on to the alias table and comes back as "BAG".
    if (const auto* entry = material_unit_catalog_detail::findIndexed(text)) {
        const MaterialUnitGroup& group = groups()[entry->group];
        return MaterialUnitSelection{group.name, group.options[entry->option]};
    }
    // Takes the trimmed text rather than the normalised one, since removing blanks would break
    // keys such as "METRO CUBICO".
    const QString code = aliasToCode(text);
    if (code.isEmpty()) return std::nullopt;
    // Every alias names a catalogue code, so this resolves in one step.
    if (const auto* entry = material_unit_catalog_detail::findIndexed(code)) {
        const MaterialUnitGroup& group = groups()[entry->group];
        return MaterialUnitSelection{group.name, group.options[entry->option]};
    }
    return std::nullopt;
}

QString MaterialUnitCatalog::codeForSave(const QString& value) {
    // A recognised text is saved in the catalogue's spelling: "quilo" becomes "KG" and " m3 "
    // becomes "M³".
    if (const auto selection = resolveFromStored(value)) return selection->unit.code;
    const QString text = value.trimmed();
    if (text.isEmpty()) return QString();
    // The long dash is the separator displayLabel() writes, so a whole label such as "KG —
    // Quilograma" is cut back to "KG". It is looked for before the hyphen and wins even when it
    // comes later: "A - B — C" gives "A - B".
    const qsizetype dash = text.indexOf(QChar(0x2014));
    if (dash >= 0) return text.left(dash).trimmed();
    // The blanks around the hyphen are part of the match, so a unit written "A-B" is kept whole.
    const qsizetype hyphen = text.indexOf(QStringLiteral(" - "));
    if (hyphen >= 0) return text.left(hyphen).trimmed();
    // An unknown unit is kept in the case it was typed, so "rolo" is stored as "rolo".
    return text;
}

bool MaterialUnitCatalog::isCountBasedUnit(const QString& unit) {
    // Normalised again because a code cut from a label keeps its typed case: "un — Unidade" is cut
    // to "un", which matches the set only as "UN".
    const QString code = normalizeCode(codeForSave(unit));
    return !code.isEmpty() && material_unit_catalog_detail::countBasedCodes().contains(code);
}

}  // namespace vk
