/*
 * Pins the unit and category catalogues and the rules that turn stored text into a catalogue
 * selection and back into text to save. The checks call static functions directly, so the slots
 * share no state and can run in any order. Most are table-driven: a _data slot lists inputs with
 * expected results, and the slot of the same name runs once per row. Many rows record matches that
 * must fail, since stored text that resolves to nothing has to be told apart from a known unit or
 * category.
 */
#include "domain/entities/material_unit_catalog.h"
#include "presentation/features/materials/data/material_category_catalog.h"
#include "support/test_registry.h"

#include <QSet>
#include <QTest>

using namespace vk;

class MaterialCatalogsTest : public QObject {
    Q_OBJECT

  private Q_SLOTS:
    // The shape the pickers and the recovered-products screens rely on.
    void catalogueShapes() {
        // Counts the options across all groups, so moving a unit between groups passes while
        // adding or removing one fails. The same is done for subcategories below.
        int units = 0;
        for (const MaterialUnitGroup& g : MaterialUnitCatalog::groups())
            units += static_cast<int>(g.options.size());
        QCOMPARE(MaterialUnitCatalog::groups().size(), 7);
        QCOMPARE(units, 23);
        // The label joins code and name with an em dash. Saving turns this form back into KG, as
        // codeForSave() checks, but resolving it as stored text yields nothing.
        QCOMPARE(MaterialUnitCatalog::groups().first().options.first().displayLabel(),
                 QStringLiteral("KG — Quilograma"));
        int subs = 0;
        for (const MaterialCategoryGroup& g : MaterialCategoryCatalog::groups()) {
            // The name is passed as the failure text because the loop would otherwise not tell
            // which group or subcategory broke the rule.
            QVERIFY2(g.subcategories.size() >= 3, qPrintable(g.name));
            for (const MaterialSubcategory& s : g.subcategories)
                QVERIFY2(!s.description.isEmpty(), qPrintable(s.name));
            subs += static_cast<int>(g.subcategories.size());
        }
        QCOMPARE(MaterialCategoryCatalog::groups().size(), 18);
        QCOMPARE(subs, 94);
        // The form's default KG is not the catalogue's entry.
        QCOMPARE(MaterialUnitCatalog::defaultSelection().groupName, QStringLiteral("Peso (mais usadas)"));
        // Both belong to the same group yet compare unequal, so the default cannot be recognised
        // by comparing it with the catalogue entry.
        QVERIFY(MaterialUnitCatalog::defaultOption() !=
                MaterialUnitCatalog::groups().first().options.first());
    }

    void unitResolving_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("group");  // empty: nothing resolves
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("blank") << "   "
                               << ""
                               << "";
        QTest::newRow("lower kg") << "kg"
                                  << "Peso (mais usadas)"
                                  << "KG";
        QTest::newRow("kg in blanks") << "  kg  "
                                      << "Peso (mais usadas)"
                                      << "KG";
        // Blanks inside a code are dropped before matching, as normalizeCode() does, so "K G"
        // reads as KG.
        QTest::newRow("K G") << "K G"
                             << "Peso (mais usadas)"
                             << "KG";
        // The plain digit and the superscript are equivalent on input, in either letter case, but
        // the result carries the catalogue's spelling M³.
        QTest::newRow("m3") << "m3"
                            << "Volume"
                            << "M³";
        QTest::newRow("M³") << "M³"
                            << "Volume"
                            << "M³";
        QTest::newRow("m³ lower") << "m³"
                                  << "Volume"
                                  << "M³";
        QTest::newRow("M 3 through findUnit") << "M 3"
                                              << "Volume"
                                              << "M³";
        // Matches through an alias, a spoken name mapped to a code, rather than through the code
        // itself.
        QTest::newRow("metro cubico") << "metro cubico"
                                      << "Volume"
                                      << "M³";
        // Blanks between the words of an alias are not collapsed, so one extra blank is enough to
        // lose the match. Contrast this with codes, where inner blanks vanish.
        QTest::newRow("metro  cubico two blanks") << "metro  cubico"
                                                  << ""
                                                  << "";
        QTest::newRow("quilo") << "quilo"
                               << "Peso (mais usadas)"
                               << "KG";
        // PC without the cedilla is accepted and comes back as PÇ.
        QTest::newRow("PC") << "PC"
                            << "Quantidade (unidade)"
                            << "PÇ";
        QTest::newRow("peca") << "peca"
                              << "Quantidade (unidade)"
                              << "PÇ";
        // The accented word matches neither the code PÇ nor the alias "peca", so it stays
        // unresolved. codeForSave() and isCountBasedUnit() have matching rows: it is saved as
        // typed and is not counted.
        QTest::newRow("Peça with cedilla") << "Peça"
                                           << ""
                                           << "";
        QTest::newRow("big bag") << "big bag"
                                 << "Embalagem / Armazenamento"
                                 << "BAG";
        QTest::newRow("contêiner") << "contêiner"
                                   << "Veículos e Grandes Itens"
                                   << "CONT";
        // The whole label is neither a code nor an alias here; no cutting at the dash takes place
        // when resolving.
        QTest::newRow("display label") << "KG — Quilograma"
                                       << ""
                                       << "";
        // Free text must stay unresolved instead of being matched on the "kg" it happens to
        // contain.
        QTest::newRow("free text") << "Saco 25 - 25kg"
                                   << ""
                                   << "";
    }
    void unitResolving() {
        QFETCH(QString, stored);
        QFETCH(QString, group);
        QFETCH(QString, code);
        const std::optional<MaterialUnitSelection> s = MaterialUnitCatalog::resolveFromStored(stored);
        // An empty expected group means that no selection may be returned. The early return keeps
        // such rows away from the dereferences below.
        if (group.isEmpty()) {
            QVERIFY(!s);
            return;
        }
        // QVERIFY leaves the function on failure, so the optional is known to hold a value before
        // it is read.
        QVERIFY(s);
        QCOMPARE(s->groupName, group);
        QCOMPARE(s->unit.code, code);
    }

    // Three outcomes are covered: known units become their catalogue code, text with a dash
    // separator keeps the part before it, and other text is saved with its outer blanks trimmed.
    void codeForSave_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("blank") << "  "
                               << "";
        QTest::newRow("m3") << "m3"
                            << "M³";
        QTest::newRow("peca") << "peca"
                              << "PÇ";
        // Text that does not resolve is kept as the user wrote it, not forced to a similar code.
        QTest::newRow("Peça kept") << "Peça"
                                   << "Peça";
        QTest::newRow("display label") << "KG — Quilograma"
                                       << "KG";
        QTest::newRow("hyphen cut") << "Saco Ráfia - 25kg"
                                    << "Saco Ráfia";
        // The em dash takes priority over the hyphen. Cutting at the hyphen first would leave
        // "Fardo X — grande" instead of "Fardo X".
        QTest::newRow("em dash first") << " Fardo X — grande - 2 "
                                       << "Fardo X";
        QTest::newRow("plain free text") << "  Caçamba  "
                                         << "Caçamba";
    }
    void codeForSave() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(MaterialUnitCatalog::codeForSave(value), expected);
    }

    // Codes, aliases and display labels are all accepted as input. Units of weight or volume are
    // not counted, and neither is text that resolves to nothing.
    void countBased_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<bool>("counted");
        QTest::newRow("un") << "un" << true;
        QTest::newRow("Unidade") << "Unidade" << true;
        QTest::newRow("cx") << "cx" << true;
        QTest::newRow("fardo") << "fardo" << true;
        QTest::newRow("PC") << "PC" << true;
        // The label counts like its code KIT, although a full label does not resolve as stored
        // text.
        QTest::newRow("kit label") << "KIT — Kit" << true;
        QTest::newRow("KG") << "KG" << false;
        QTest::newRow("Litro") << "Litro" << false;
        // LOTE and Carga are expected not to count, even though a lot or a load may sound like
        // something countable.
        QTest::newRow("LOTE") << "LOTE" << false;
        QTest::newRow("Carga") << "Carga" << false;
        QTest::newRow("Peça") << "Peça" << false;
        QTest::newRow("free text") << "Caçamba" << false;
        QTest::newRow("empty") << "" << false;
    }
    void countBased() {
        QFETCH(QString, unit);
        QFETCH(bool, counted);
        QCOMPARE(MaterialUnitCatalog::isCountBasedUnit(unit), counted);
    }

    void unitLookups() {
        // Shows each step at once: the superscript becomes a plain 2, outer and inner blanks go,
        // and letters become upper case. The next check shows that the cedilla is kept, so PÇ and
        // PC remain different after normalizing.
        QCOMPARE(MaterialUnitCatalog::normalizeCode(QStringLiteral(" m² x ")), QStringLiteral("M2X"));
        QCOMPARE(MaterialUnitCatalog::normalizeCode(QStringLiteral("pç")), QStringLiteral("PÇ"));
        // Group names are trimmed but compared with case, unlike unit codes: " Volume " is found
        // and "volume" is not.
        QVERIFY(MaterialUnitCatalog::findGroup(QStringLiteral(" Volume ")));
        QVERIFY(!MaterialUnitCatalog::findGroup(QStringLiteral("volume")));
        QVERIFY(!MaterialUnitCatalog::findGroup(QString()));
        QCOMPARE(MaterialUnitCatalog::findGroupForUnit(QStringLiteral("m2"))->name, QStringLiteral("Área"));
        QCOMPARE(MaterialUnitCatalog::aliasToCode(QStringLiteral(" litros ")), QStringLiteral("L"));
        // KG is a code, not an alias, so this lookup returns nothing for it. Resolving stored text
        // has to try both routes.
        QCOMPARE(MaterialUnitCatalog::aliasToCode(QStringLiteral("kg")), QString());
    }

    void categoryResolving_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("group");  // empty: nothing resolves
        QTest::addColumn<QString>("sub");
        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("stored form") << "Metais Não Ferrosos > Cobre"
                                     << "Metais Não Ferrosos"
                                     << "Cobre";
        // Blanks around the whole value are ignored, though letter case is not, as the next row
        // shows.
        QTest::newRow("stored form in blanks") << "  Metais Não Ferrosos > Cobre "
                                               << "Metais Não Ferrosos"
                                               << "Cobre";
        QTest::newRow("group in lower case") << "metais não ferrosos > Cobre"
                                             << ""
                                             << "";
        // A value with a second separator is rejected as a whole; it is not cut down to the first
        // two parts.
        QTest::newRow("two separators") << "Metais Não Ferrosos > Cobre > Mel"
                                        << ""
                                        << "";
        QTest::newRow("Vidros Misto") << "Vidros > Misto"
                                      << "Vidros"
                                      << "Misto";
        // Misto exists under both Vidros and Plásticos. Without a group the name is ambiguous, and
        // this row fixes Plásticos as the answer, so changing the lookup order can change how such
        // stored values are read.
        QTest::newRow("bare Misto") << "Misto"
                                    << "Plásticos"
                                    << "Misto";
        QTest::newRow("bare Pneus") << "Pneus"
                                    << "Borracha"
                                    << "Pneus";
        QTest::newRow("bare Papelão") << "Papelão"
                                      << "Papel e Papelão"
                                      << "Papelão";
        QTest::newRow("bare Cobre") << "Cobre"
                                    << "Metais Não Ferrosos"
                                    << "Cobre";
        // A group name alone still yields a full selection, with Branco filled in as the
        // subcategory.
        QTest::newRow("bare group") << "Vidros"
                                    << "Vidros"
                                    << "Branco";
        // The known group does not rescue an unknown subcategory: no Branco is filled in here,
        // unlike in the row above.
        QTest::newRow("unknown sub in group") << "Vidros > Azul"
                                              << ""
                                              << "";
        QTest::newRow("unknown") << "Sucata especial"
                                 << ""
                                 << "";
    }
    void categoryResolving() {
        QFETCH(QString, stored);
        QFETCH(QString, group);
        QFETCH(QString, sub);
        // The returned optional is empty for unknown text, and as with units an empty expected
        // group selects that check.
        const auto s = MaterialCategoryCatalog::resolveFromStored(stored);
        if (group.isEmpty()) {
            QVERIFY(!s);
            return;
        }
        QVERIFY(s);
        QCOMPARE(s->groupName, group);
        QCOMPARE(s->subcategoryName, sub);
    }

    void categoryFormatting() {
        // When one part is missing the other is returned alone, trimmed and without the " > "
        // separator, so no stored value begins or ends with a dangling separator.
        QCOMPARE(MaterialCategoryCatalog::formatStored(QString(), QStringLiteral("Cobre")),
                 QStringLiteral("Cobre"));
        QCOMPARE(MaterialCategoryCatalog::formatStored(QStringLiteral(" Cabos e Fios "), QString()),
                 QStringLiteral("Cabos e Fios"));
        QCOMPARE(MaterialCategoryCatalog::formatStored(QStringLiteral("Vidros"), QStringLiteral(" Verde ")),
                 QStringLiteral("Vidros > Verde"));
        QCOMPARE(MaterialCategoryCatalog::valueForSave(std::nullopt), QString());
        const MaterialCategorySelection s{QStringLiteral("Metais Não Ferrosos"), QStringLiteral("Cobre")};
        QCOMPARE(s.storedValue(), QStringLiteral("Metais Não Ferrosos > Cobre"));
        // Round trip: the text written by storedValue() must resolve to an equal selection,
        // otherwise a saved category would change or vanish when the form is opened again.
        QCOMPARE(MaterialCategoryCatalog::resolveFromStored(s.storedValue()), std::optional(s));
        // An empty name finds no subcategory, even in an existing group. The dereference relies on
        // Vidros being in the catalogue, which the resolving rows also require.
        QVERIFY(!MaterialCategoryCatalog::findSubcategory(
            *MaterialCategoryCatalog::findGroup(QStringLiteral("Vidros")), QString()));
    }
};

// As in any .cpp that defines a Q_OBJECT class, the moc include must follow the class it
// describes.
VK_TEST_CLASS(MaterialCatalogsTest)
#include "test_material_catalogs.moc"
