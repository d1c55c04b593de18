/*
 * Checks the rules behind the profile editor as plain calls on a PerfilEditorDraft, with no window
 * and no server. A draft comes from draftFor, given either an existing PerfilResumo or nullopt for
 * a new profile. It is then changed through toggleCode and setGroup, or by writing its fields, and
 * its codes, title or refusal are read back. Permission groups and action codes come from
 * PermissionCatalog itself, so a change to the catalogue can change what these tests see.
 */
#include "core/auth/permission_catalog.h"
#include "presentation/features/user_management/utils/perfil_editor_rules.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace {
// The literals are part of the assertions: the name and description are compared in
// draftFillsFieldsAndMakesCodesConsistent, and the 3 appears in the subtitles as "3 permissões".
// Changing one here means changing those too.
PerfilResumo perfilRulesProfile(const QString& codigo, bool sistema = false) {
    PerfilResumo perfil;
    perfil.id = 5;
    perfil.codigo = codigo;
    perfil.nome = QStringLiteral("Caixa");
    perfil.descricao = QStringLiteral("Só o caixa");
    perfil.sistema = sistema;
    perfil.qtdPermissoes = 3;
    return perfil;
}

// An unknown id yields a default group without permissions instead of a failure, so a caller that
// counts permissions has to check for that first.
PermissionScreenGroup perfilRulesGroup(const QString& id) {
    for (const PermissionScreenGroup& group : PermissionCatalog::screenGroups())
        if (group.id == id) return group;
    return {};
}

// Joins the menu code and every cash action in the catalogue, so one intersects call can spot a
// leftover of either kind.
QSet<QString> perfilRulesCaixaCodes() {
    QSet<QString> codes{QStringLiteral("nav.caixa")};
    for (const QString& code : PermissionCatalog::caixaActionCodes()) codes.insert(code);
    return codes;
}
}  // namespace

class PerfilEditorRulesTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Every row builds its profile with sistema left false, so the lock seen here follows from the
    // code alone. The last row shows that blanks and capitals around that code make no difference.
    void titleAndLock_data() {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("locked");
        // QTest stores a plain literal streamed into a row as a QString, which is why these match
        // the QString columns.
        QTest::newRow("new") << true << ""
                             << "Novo perfil" << false;
        QTest::newRow("existing") << false << "caixa"
                                  << "Editar perfil" << false;
        QTest::newRow("coletas") << false << "coletas"
                                 << "Perfil Coletas (somente leitura)" << true;
        QTest::newRow("coletas in capitals with blanks") << false << " COLETAS "
                                                         << "Perfil Coletas (somente leitura)" << true;
    }
    void titleAndLock() {
        QFETCH(bool, isNew);
        QFETCH(QString, codigo);
        QFETCH(QString, title);
        QFETCH(bool, locked);
        // For a new profile the codigo of the row is unused: draftFor gets nullopt and the title
        // has to come from the lack of a profile.
        const PerfilEditorDraft draft = perfil_editor::draftFor(
            isNew ? std::nullopt : std::optional<PerfilResumo>(perfilRulesProfile(codigo)), {});
        QCOMPARE(perfil_editor::editorTitle(draft), title);
        QCOMPARE(perfil_editor::isLocked(draft), locked);
    }

    void draftFillsFieldsAndMakesCodesConsistent() {
        // Only the menu code goes in, and two codes come out: draftFor adds caixa.acessar, so an
        // inconsistent stored set is completed as soon as the draft is made.
        const PerfilEditorDraft draft = perfil_editor::draftFor(perfilRulesProfile(QStringLiteral("caixa")),
                                                                {QStringLiteral("nav.caixa")});
        QCOMPARE(draft.codigo, QStringLiteral("caixa"));
        QCOMPARE(draft.nome, QStringLiteral("Caixa"));
        QCOMPARE(draft.descricao, QStringLiteral("Só o caixa"));
        // The extra parentheses keep the comma inside the braces from splitting the macro
        // arguments.
        QCOMPARE(draft.codes, (QSet<QString>{QStringLiteral("nav.caixa"), QStringLiteral("caixa.acessar")}));

        // Codes passed without a profile are dropped, so a new profile starts with nothing ticked.
        const PerfilEditorDraft fresh = perfil_editor::draftFor(std::nullopt, {QStringLiteral("nav.caixa")});
        QVERIFY(fresh.codes.isEmpty());
        QVERIFY(fresh.codigo.isEmpty());
    }

    void storeMenuBringsItsActionsAlong() {
        // The draft starts empty, so the two store actions found below can only have come from
        // ticking the menu.
        PerfilEditorDraft draft = perfil_editor::draftFor(std::nullopt, {});
        perfil_editor::toggleCode(draft, QStringLiteral("nav.produtos_recuperados"), true);
        QVERIFY(draft.codes.contains(QStringLiteral("recuperados.catalogo.visualizar")));
        QVERIFY(draft.codes.contains(QStringLiteral("recuperados.venda.acessar")));

        // While a store action stays, the menu cannot be cleared.
        perfil_editor::toggleCode(draft, QStringLiteral("nav.produtos_recuperados"), false);
        QVERIFY(draft.codes.contains(QStringLiteral("nav.produtos_recuperados")));
    }

    void cashActionTicksTheMenu() {
        PerfilEditorDraft draft = perfil_editor::draftFor(std::nullopt, {});
        // Takes whichever action the catalogue lists first, so the rule is not tied to one code.
        // The list must not be empty for first() to be valid.
        const QString action = PermissionCatalog::caixaActionCodes().first();
        perfil_editor::toggleCode(draft, action, true);
        QVERIFY(draft.codes.contains(QStringLiteral("nav.caixa")));
        // With its only ticked action gone, the cash menu goes as well. Here the menu follows the
        // actions, while the store menu above stays put for as long as an action needs it.
        perfil_editor::toggleCode(draft, action, false);
        QVERIFY(!draft.codes.contains(QStringLiteral("nav.caixa")));
    }

    void clearingTheCashCardClearsItsMenu() {
        const PermissionScreenGroup caixa = perfilRulesGroup(QStringLiteral("caixa"));
        // Without this check a mistyped group id would give an empty group, and the count
        // comparison below would pass as 0 against 0.
        QVERIFY(!caixa.permissions.isEmpty());
        PerfilEditorDraft draft = perfil_editor::draftFor(std::nullopt, {});
        perfil_editor::setGroup(draft, caixa, true);
        QCOMPARE(perfil_editor::tickedInGroup(draft.codes, caixa), caixa.permissions.size());
        QVERIFY(draft.codes.contains(QStringLiteral("nav.caixa")));
        perfil_editor::setGroup(draft, caixa, false);
        QCOMPARE(perfil_editor::tickedInGroup(draft.codes, caixa), 0);
        // Looks at the whole draft and not just the card, so a cash code or menu code that the
        // group does not list would still be caught.
        QVERIFY(!draft.codes.intersects(perfilRulesCaixaCodes()));
    }

    void lockedDraftIgnoresChanges() {
        PerfilEditorDraft draft = perfil_editor::draftFor(perfilRulesProfile(QStringLiteral("coletas"), true),
                                                          {QStringLiteral("coletas.ver")});
        // The snapshot is taken from the draft and not from the set passed in, since draftFor may
        // add codes of its own.
        const QSet<QString> before = draft.codes;
        perfil_editor::toggleCode(draft, QStringLiteral("nav.caixa"), true);
        // Single codes and whole cards are separate ways into the draft, so both must leave a
        // locked one alone.
        perfil_editor::setGroup(draft, perfilRulesGroup(QStringLiteral("caixa")), true);
        QCOMPARE(draft.codes, before);
    }

    void subtitles() {
        PerfilResumo perfil = perfilRulesProfile(QStringLiteral("caixa"));
        QCOMPARE(perfil_editor::rowSubtitle(perfil), QStringLiteral("caixa · 3 permissões"));
        // The system mark is appended after the count, and the rest of the subtitle stays as it
        // was.
        perfil.sistema = true;
        QCOMPARE(perfil_editor::rowSubtitle(perfil), QStringLiteral("caixa · 3 permissões · sistema"));

        const PermissionScreenGroup caixa = perfilRulesGroup(QStringLiteral("caixa"));
        const QSet<QString> codes{QStringLiteral("nav.caixa"), QStringLiteral("caixa.acessar")};
        // The expected count comes from tickedInGroup, so this fixes the layout "x de y marcadas"
        // under the group's own subtitle, not the counting itself.
        QCOMPARE(perfil_editor::groupSubtitle(caixa, codes),
                 caixa.subtitle + QStringLiteral("\n") +
                     QString::number(perfil_editor::tickedInGroup(codes, caixa)) + QStringLiteral(" de ") +
                     QString::number(caixa.permissions.size()) + QStringLiteral(" marcadas"));
    }

    // profileCode is the code of the profile that was opened, codigo is what stands in the field
    // when saving. An empty refusal means the save may go ahead.
    void saveRefusals_data() {
        QTest::addColumn<bool>("isNew");
        QTest::addColumn<QString>("profileCode");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("coletas opened") << false << "coletas"
                                        << "coletas"
                                        << "Coletas"
                                        << "O perfil Coletas é de sistema e não pode ser modificado.";
        QTest::newRow("blank name") << false << "caixa"
                                    << "caixa"
                                    << "   "
                                    << "Informe o nome do perfil.";
        QTest::newRow("new without code") << true << ""
                                          << "  "
                                          << "Vendas"
                                          << "Informe o código do perfil.";
        // " Coletas " only meets the reserved code once trimmed and lowered, so the refusal has to
        // compare the normalized form.
        QTest::newRow("new with the reserved code")
            << true << ""
            << " Coletas "
            << "Vendas"
            << "O código \"coletas\" é reservado ao perfil de sistema.";
        QTest::newRow("new with a code") << true << ""
                                         << "Vendedor "
                                         << "Vendas"
                                         << "";
        // This profile carries the system flag and can still be saved: the flag alone does not
        // refuse a save, the coletas code does.
        QTest::newRow("existing system profile") << false << "gerente"
                                                 << "gerente"
                                                 << "Gerência"
                                                 << "";
    }
    void saveRefusals() {
        QFETCH(bool, isNew);
        QFETCH(QString, profileCode);
        QFETCH(QString, codigo);
        QFETCH(QString, nome);
        QFETCH(QString, refusal);
        // Existing profiles are built with sistema set to true in each row, so the rows that pass
        // do so in spite of the flag.
        PerfilEditorDraft draft = perfil_editor::draftFor(
            isNew ? std::nullopt : std::optional<PerfilResumo>(perfilRulesProfile(profileCode, true)), {});
        // Written after draftFor, which fills both fields from the profile. Set any earlier, the
        // blank name of the row would be replaced by "Caixa".
        draft.codigo = codigo;
        draft.nome = nome;
        QCOMPARE(perfil_editor::saveRefusal(draft).value_or(QString()), refusal);
    }

    void newCodeIsTrimmedAndLowered() {
        QCOMPARE(perfil_editor::normalizedCode(QStringLiteral(" Vendedor ")), QStringLiteral("vendedor"));
    }
};

// Q_OBJECT is used inside a .cpp here, so the generated moc code is included at the end, where the
// class is already defined.
VK_TEST_CLASS(PerfilEditorRulesTest)
#include "test_perfil_editor_rules.moc"
