/*
 * Pins down the fixed list of permission codes and the rules built on it: the list itself, its
 * spread over 18 screen groups, and the default set given for a privilege name. The last two tests
 * hand a mutable set of codes to the consistency and toggle functions, which edit it in place, and
 * compare the outcome without regard to order. Privilege defaults are compared as lists, so order
 * counts there. Expected counts and codes are mostly written out by hand, so adding or removing a
 * code can mean updating several tests together.
 */
#include "core/auth/permission_catalog.h"
#include "support/test_registry.h"

#include <QTest>

using namespace vk;

namespace {
// Turns a list into a set so that results compare without regard to order. Duplicates collapse,
// which catalogueShape relies on to detect a repeated code.
QSet<QString> setOf(const QStringList& codes) {
    return QSet<QString>(codes.cbegin(), codes.cend());
}
}  // namespace

// Qt Test runs the private slots as tests, while a slot ending in _data supplies the rows for its
// namesake. A failed QCOMPARE or QVERIFY returns from the slot at once, so an early check shields
// the lines after it.
class PermissionCatalogTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void catalogueShape() {
        const QStringList codes = PermissionCatalog::allCodes();
        QCOMPARE(codes.size(), 95);
        // A code listed twice could leave the list at 95 entries but would shrink the set to 94.
        QCOMPARE(setOf(codes).size(), 95);
        QCOMPARE(codes.first(), QStringLiteral("nav.operacoes"));
        QCOMPARE(codes.last(), QStringLiteral("sistema.icone_notificacoes"));
        // These are code prefixes, not screen groups. Both number 18 but divide the codes
        // differently: the compra screen starts with an operacoes code and ends with a sistema
        // one, and no screen lists the coleta codes.
        const QSet<QString> groups = {
            "nav",        "coleta",  "operacoes",  "pedidos",      "caixa",       "clientes",
            "materiais",  "estoque", "financeiro", "funcionarios", "suprimentos", "recuperados",
            "balanceiro", "pesagem", "pagamentos", "admin",        "config",      "sistema"};
        QSet<QString> seen;
        for (const PermissionDef& d : PermissionCatalog::definitions()) {
            QCOMPARE(d.code, d.code.toLower());
            // The group is the text before the first dot, so operacoes.compra.acessar belongs to
            // operacoes.
            QCOMPARE(d.group, d.code.section(QLatin1Char('.'), 0, 0));
            QVERIFY2(!d.label.isEmpty(), qPrintable(d.code));
            seen.insert(d.group);
        }
        // Comparing whole sets catches a new prefix as well as one that has lost its last code.
        QCOMPARE(seen, groups);
    }

    void byCode() {
        const auto def = PermissionCatalog::byCode(QStringLiteral("caixa.confirmar_pagamento"));
        QVERIFY(def);
        QCOMPARE(def->label, QStringLiteral("Confirmar pagamento"));
        QCOMPARE(def->description, std::optional<QString>(QStringLiteral(
                                       "Pagar compra / receber venda (Pedidos ou Caixa). Nao exibe o "
                                       "menu Caixa sozinha — use \"Exibir menu Caixa\".")));
        const auto noHelp = PermissionCatalog::byCode(QStringLiteral("nav.pedidos"));
        QVERIFY(noHelp);
        // An entry without help text holds no value, rather than an empty string, and the entry
        // itself is still found.
        QCOMPARE(noHelp->description, std::nullopt);
        // An unknown code and a null string both give an empty optional, so callers must test the
        // result before reading it.
        QCOMPARE(PermissionCatalog::byCode(QStringLiteral("pedidos.nao_existe")), std::nullopt);
        QCOMPARE(PermissionCatalog::byCode(QString()), std::nullopt);
    }

    void screenGroups_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        // Counts up with the calls to row, so a row's place in this table is the expected index of
        // its group: menu is 0, admin is 17. Inserting or moving a row shifts the index of those
        // after it.
        int i = 0;
        auto row = [&](const char* id, const char* title, int size, const char* first, const char* last) {
            QTest::newRow(id) << i++ << QString::fromUtf8(id) << QString::fromUtf8(title) << size
                              << QString::fromUtf8(first) << QString::fromUtf8(last);
        };
        // The sizes add up to 100, yet the groups hold 90 distinct codes (95 less the five
        // collection codes), so ten entries are repeats. nav.administracao, for one, closes the
        // menu group and opens the admin group.
        row("menu", "Menu do aplicativo", 16, "nav.operacoes", "nav.administracao");
        row("compra", "Compra", 8, "operacoes.compra.acessar", "sistema.qr_code");
        row("venda", "Venda", 3, "operacoes.venda.acessar", "operacoes.venda.editar_preco");
        row("socio", "Sócio", 1, "operacoes.socio.acessar", "operacoes.socio.acessar");
        row("pedidos", "Pedidos", 16, "pedidos.listar", "caixa.confirmar_pagamento");
        row("caixa", "Caixa", 6, "caixa.acessar", "caixa.estornar");
        row("clientes", "Clientes", 7, "clientes.listar", "clientes.score");
        row("materiais", "Materiais", 5, "materiais.listar", "materiais.tabela_precos");
        row("estoque", "Estoque", 3, "estoque.listar", "estoque.ver_valores");
        row("financeiro", "Financeiro", 2, "financeiro.acessar", "financeiro.relatorio_fiscal");
        row("rh", "RH", 1, "funcionarios.gerenciar", "funcionarios.gerenciar");
        row("suprimentos", "Suprimentos", 1, "suprimentos.gerenciar", "suprimentos.gerenciar");
        row("loja", "Loja de recuperados", 12, "nav.produtos_recuperados", "recuperados.catalogo.imagem");
        row("cacambas", "Caçambas", 1, "nav.cacambas", "nav.cacambas");
        row("balanceiro", "Balanceiro", 3, "nav.balanceiro", "balanceiro.caminhoes.gerenciar");
        row("pesagem", "Pesagem veicular", 2, "nav.pesagem_veicular", "pesagem.gerenciar");
        row("config", "Configurações", 4, "nav.configuracoes", "sistema.icone_notificacoes");
        row("admin", "Administração", 9, "nav.administracao", "admin.perfis.gerenciar");
    }
    void screenGroups() {
        QFETCH(int, index);
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(int, size);
        QFETCH(QString, first);
        QFETCH(QString, last);
        const QList<PermissionScreenGroup> groups = PermissionCatalog::screenGroups();
        // Checked before at(), which asserts when the index is out of range.
        QCOMPARE(groups.size(), 18);
        const PermissionScreenGroup& g = groups.at(index);
        QCOMPARE(g.id, id);
        QCOMPARE(g.title, title);
        QVERIFY(!g.subtitle.isEmpty());
        QVERIFY(!g.icon.isEmpty());
        // The table gives no size below 1, so passing this check also means first() and last()
        // have an element to return.
        QCOMPARE(g.permissions.size(), size);
        QCOMPARE(g.permissions.first().code, first);
        QCOMPARE(g.permissions.last().code, last);
    }

    void collectionsCodesAreInNoGroup() {
        QSet<QString> grouped;
        for (const PermissionScreenGroup& g : PermissionCatalog::screenGroups())
            for (const PermissionDef& d : g.permissions) grouped.insert(d.code);
        // Keeps the catalogue codes that no screen lists: 95 less the 90 grouped ones leaves the
        // five below.
        const QSet<QString> ungrouped = setOf(PermissionCatalog::allCodes()) - grouped;
        const QSet<QString> expected = {"nav.coletas", "coleta.operacao.registrar",
                                        "coleta.operacao.visualizar", "coleta.operacao.finalizar",
                                        "coleta.operacao.cancelar"};
        QCOMPARE(ungrouped, expected);
    }

    void defaultsPerPrivilege_data() {
        QTest::addColumn<QString>("privilege");
        // Holds a key into the expected table of defaultsPerPrivilege, which lets several
        // spellings of a privilege share one result.
        QTest::addColumn<QString>("set");
        QTest::newRow("master") << "master"
                                << "all";
        // Surrounding blanks and letter case must not change the outcome.
        QTest::newRow("MASTER with blanks") << "  MASTER "
                                            << "all";
        QTest::newRow("gerente") << "gerente"
                                 << "gerente";
        // administrador is an alias of gerente, not of master, so it gets 85 codes and not 95.
        QTest::newRow("administrador in capitals") << "ADMINISTRADOR"
                                                   << "gerente";
        QTest::newRow("usuario") << "usuario"
                                 << "usuario";
        QTest::newRow("Operador") << "Operador"
                                  << "usuario";
        QTest::newRow("balanceiro") << "Balanceiro"
                                    << "balanceiro";
        QTest::newRow("coletas") << "coletas"
                                 << "coletas";
        QTest::newRow("coleta") << "coleta"
                                << "coletas";
        QTest::newRow("motorista") << "motorista"
                                   << "coletas";
        // An unrecognised name falls back to the usuario set instead of to nothing, and so does an
        // empty one.
        QTest::newRow("unknown") << "estagiario"
                                 << "usuario";
        QTest::newRow("empty") << ""
                               << "usuario";
        QTest::newRow("user (login default)") << "user"
                                              << "usuario";
    }
    void defaultsPerPrivilege() {
        QFETCH(QString, privilege);
        QFETCH(QString, set);
        const QStringList all = PermissionCatalog::allCodes();
        const QStringList gerenteExcluded = {"nav.coletas",
                                             "coleta.operacao.registrar",
                                             "coleta.operacao.visualizar",
                                             "coleta.operacao.finalizar",
                                             "coleta.operacao.cancelar",
                                             "operacoes.compra.modo_restrito",
                                             "operacoes.compra.exibir_preco_sugestao",
                                             "admin.usuarios.criar",
                                             "admin.usuarios.editar",
                                             "admin.perfis.gerenciar"};
        // Derived by filtering, so it keeps catalogue order: 95 codes less the 10 excluded leaves
        // 85. A code added to the catalogue is expected for gerente unless it is also added to the
        // exclusions.
        QStringList gerente;
        for (const QString& c : all)
            if (!gerenteExcluded.contains(c)) gerente << c;
        // The order inside these lists is part of the expectation and is not catalogue order for
        // usuario: sistema.icone_notificacoes is fifth there but last in the catalogue.
        const QHash<QString, QStringList> expected = {
            {"all", all},
            {"gerente", gerente},
            {"usuario",
             {"nav.operacoes",
              "nav.pedidos",
              "nav.caixa",
              "sistema.qr_code",
              "sistema.icone_notificacoes",
              "operacoes.compra.acessar",
              "operacoes.compra.finalizar",
              "operacoes.compra.editar_preco",
              "pedidos.listar",
              "pedidos.ver_detalhes",
              "pedidos.editar",
              "pedidos.excluir",
              "pedidos.anexos.visualizar",
              "pedidos.anexos.adicionar",
              "pedidos.anexos.excluir",
              "pedidos.termo_digital",
              "pedidos.imprimir",
              "pedidos.exportar_pdf",
              "caixa.acessar",
              "caixa.abrir",
              "caixa.fechar",
              "caixa.confirmar_pagamento",
              "caixa.estornar"}},
            {"balanceiro",
             {"nav.operacoes", "nav.balanceiro", "nav.pesagem_veicular", "sistema.qr_code",
              "sistema.icone_notificacoes", "operacoes.compra.acessar", "operacoes.compra.finalizar",
              "balanceiro.gerenciar", "balanceiro.caminhoes.gerenciar", "pesagem.gerenciar"}},
            {"coletas", {"coleta.operacao.registrar", "coleta.operacao.visualizar"}},
        };
        const QStringList got = PermissionCatalog::permissionsForPrivilege(privilege);
        QCOMPARE(got, expected.value(set));
        // The all and gerente lists above are derived from allCodes(), so they would grow along
        // with the catalogue. These fixed sizes make such a change visible.
        const QHash<QString, int> sizes = {
            {"all", 95}, {"gerente", 85}, {"usuario", 23}, {"balanceiro", 10}, {"coletas", 2}};
        QCOMPARE(got.size(), sizes.value(set));
        for (const QString& c : got) QVERIFY2(PermissionCatalog::byCode(c), qPrintable(c));
    }

    void consistency_data() {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        // The store rule repairs by adding: an action brings in its menu, and a menu without an
        // action gains two basic actions.
        QTest::newRow("store: action without menu")
            << "loja" << QStringList{"recuperados.venda.imprimir"}
            << QStringList{"recuperados.venda.imprimir", "nav.produtos_recuperados"};
        QTest::newRow("store: menu without action")
            << "loja" << QStringList{"nav.produtos_recuperados"}
            << QStringList{"nav.produtos_recuperados", "recuperados.catalogo.visualizar",
                           "recuperados.venda.acessar"};
        QTest::newRow("store: both kept")
            << "loja" << QStringList{"nav.produtos_recuperados", "recuperados.gerenciar"}
            << QStringList{"nav.produtos_recuperados", "recuperados.gerenciar"};
        QTest::newRow("store: neither") << "loja" << QStringList{"nav.caixa"} << QStringList{"nav.caixa"};
        // The cash rule works the other way round: without nav.caixa the cash actions are dropped.
        // caixa.fechar goes, while caixa.confirmar_pagamento stays because it does not depend on
        // the menu.
        QTest::newRow("cash: actions without menu")
            << "caixa" << QStringList{"caixa.confirmar_pagamento", "caixa.fechar"}
            << QStringList{"caixa.confirmar_pagamento"};
        QTest::newRow("cash: menu alone")
            << "caixa" << QStringList{"nav.caixa"} << QStringList{"nav.caixa", "caixa.acessar"};
        // Payment does not count as an action that justifies the menu, so caixa.acessar is still
        // added. In the next row caixa.estornar does count, and nothing is added.
        QTest::newRow("cash: menu with payment only")
            << "caixa" << QStringList{"nav.caixa", "caixa.confirmar_pagamento"}
            << QStringList{"nav.caixa", "caixa.confirmar_pagamento", "caixa.acessar"};
        QTest::newRow("cash: menu and action") << "caixa" << QStringList{"nav.caixa", "caixa.estornar"}
                                               << QStringList{"nav.caixa", "caixa.estornar"};
        // One set goes through both repairs: the store action gains its menu, and caixa.abrir is
        // removed for lack of nav.caixa.
        QTest::newRow("profile: both rules")
            << "perfil" << QStringList{"recuperados.venda.acessar", "caixa.abrir"}
            << QStringList{"recuperados.venda.acessar", "nav.produtos_recuperados"};
    }
    void consistency() {
        QFETCH(QString, rule);
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QSet<QString> codes = setOf(before);
        // A rule name other than loja or caixa, here perfil, ends in the profile function.
        if (rule == QLatin1String("loja"))
            PermissionCatalog::ensureLojaConsistency(codes);
        else if (rule == QLatin1String("caixa"))
            PermissionCatalog::ensureCaixaConsistency(codes);
        else
            PermissionCatalog::ensureProfileConsistency(codes);
        QCOMPARE(codes, setOf(after));
    }

    void caixaToggle_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<QStringList>("after");
        const QStringList allCash = {"nav.caixa",
                                     "caixa.acessar",
                                     "caixa.abrir",
                                     "caixa.fechar",
                                     "caixa.estornar",
                                     "caixa.revisar_compra_restrita",
                                     "caixa.confirmar_pagamento"};
        // Clearing the last action takes the menu with it. ensureCaixaConsistency would instead
        // answer a lone nav.caixa by adding caixa.acessar back.
        QTest::newRow("clear the only action")
            << QStringList{"nav.caixa", "caixa.acessar"} << "caixa.acessar" << false << QStringList{};
        QTest::newRow("clear one of two actions")
            << QStringList{"nav.caixa", "caixa.acessar", "caixa.abrir"} << "caixa.acessar" << false
            << QStringList{"nav.caixa", "caixa.abrir"};
        // Ticking an action pulls the menu in, whereas ensureCaixaConsistency would drop a cash
        // action that has no menu.
        QTest::newRow("tick an action")
            << QStringList{} << "caixa.estornar" << true << QStringList{"caixa.estornar", "nav.caixa"};
        QTest::newRow("tick the menu")
            << QStringList{} << "nav.caixa" << true << QStringList{"nav.caixa", "caixa.acessar"};
        QTest::newRow("tick the menu with an action")
            << QStringList{"caixa.fechar"} << "nav.caixa" << true << QStringList{"caixa.fechar", "nav.caixa"};
        // Of the seven codes, only payment survives the loss of the menu.
        QTest::newRow("clear the menu")
            << allCash << "nav.caixa" << false << QStringList{"caixa.confirmar_pagamento"};
        QTest::newRow("payment is a plain code") << QStringList{} << "caixa.confirmar_pagamento" << true
                                                 << QStringList{"caixa.confirmar_pagamento"};
        QTest::newRow("clear payment keeps the menu")
            << QStringList{"nav.caixa", "caixa.acessar", "caixa.confirmar_pagamento"}
            << "caixa.confirmar_pagamento" << false << QStringList{"nav.caixa", "caixa.acessar"};
        // Toggling a code outside the cash group just removes it here; the lone nav.caixa is not
        // completed with caixa.acessar.
        QTest::newRow("other code cleared") << QStringList{"pedidos.editar", "nav.caixa"} << "pedidos.editar"
                                            << false << QStringList{"nav.caixa"};
    }
    void caixaToggle() {
        QFETCH(QStringList, before);
        QFETCH(QString, code);
        QFETCH(bool, ticked);
        QFETCH(QStringList, after);
        QSet<QString> codes = setOf(before);
        // The set passed in is the state before the click: the function itself inserts or removes
        // the code, then adjusts the related cash codes.
        PermissionCatalog::applyCaixaToggle(codes, code, ticked);
        QCOMPARE(codes, setOf(after));
    }
};

// Because the Q_OBJECT class is defined in a .cpp file, its generated .moc has to be included
// after it, or the meta-object code is not built in.
VK_TEST_CLASS(PermissionCatalogTest)
#include "test_permission_catalog.moc"
