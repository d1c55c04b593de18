/*
 * Static tables of permission codes become the catalogue, the groups shown on screen and the
 * default codes of a privilege, and small set operations keep a profile's menu and action codes
 * coherent. kDefinitions is the source: definitions() converts it once, and allCodes, byCode,
 * screenGroups and the manager defaults read that shared list, while the other default sets are
 * listed by hand. A code therefore has to be in kDefinitions before a screen group can show it.
 * The ensure functions repair a whole set, applyCaixaToggle applies one tick, and both change the
 * caller's set in place.
 */
#include "core/auth/permission_catalog.h"

#include <algorithm>

namespace vk {

namespace {

// One catalogue entry in plain pointers to literals, so the table needs no run-time construction;
// definitions() turns the rows into PermissionDef objects. The code is the key that byCode and the
// default sets match on, so it has to be unique: with a duplicate, byCode would return the first
// row only.
struct DefRow {
    const char* code;
    const char* label;
    const char* description;  // nullptr when the permission has no help text
};

// One block of the permission screen. Its codes refer to kDefinitions by text, so the compiler
// does not notice a misspelt one.
struct GroupRow {
    const char* id;
    const char* title;
    const char* subtitle;
    const char* icon;
    // Sixteen is also the most a row uses today: "menu" and "pedidos" fill every slot and so have
    // no null at the end. A seventeenth code in either does not compile until this size grows.
    const char* codes[16];  // unused slots stay null
};

// The text matches the rules below: "caixa.confirmar_pagamento" is not in kCaixaActions, so
// holding it neither adds "nav.caixa" nor depends on it.
constexpr const char* kConfirmarPagamentoDescription =
    "Pagar compra / receber venda (Pedidos ou Caixa). Nao exibe o menu Caixa sozinha — use "
    "\"Exibir menu Caixa\".";
constexpr const char* kCacambasSubtitle = "Locação, entrega e recolhimento de caçambas";

// Catalogue order is the order of allCodes and of every default set built from it.
const DefRow kDefinitions[] = {
    {"nav.operacoes", "Exibir menu Operações", "Abre Compra, Venda e Sócio no menu principal."},
    {"nav.dashboard", "Exibir menu Dashboard",
     "Resumo visual Hoje/Mês (compras e vendas). Padrão para Master e Gerente; demais perfis só se marcado."},
    {"nav.pedidos", "Exibir menu Pedidos", nullptr},
    {"nav.caixa", "Exibir menu Caixa", nullptr},
    {"nav.materiais", "Exibir menu Materiais", nullptr},
    {"nav.clientes", "Exibir menu Clientes", nullptr},
    {"nav.funcionarios", "Exibir menu RH", nullptr},
    {"nav.estoque", "Exibir menu Estoque", nullptr},
    {"nav.financeiro", "Exibir menu Financeiro", nullptr},
    {"nav.suprimentos", "Exibir menu Suprimentos", nullptr},
    {"nav.produtos_recuperados", "Exibir menu Loja de recuperados",
     "Obrigatório para abrir a Loja. Marque também as ações abaixo."},
    {"nav.cacambas", "Exibir menu Caçambas", nullptr},
    {"nav.balanceiro", "Exibir menu Balanceiro", nullptr},
    {"nav.pesagem_veicular", "Exibir menu Pesagem veicular", nullptr},
    {"nav.configuracoes", "Exibir menu Configurações", nullptr},
    {"nav.administracao", "Exibir menu Administração", nullptr},
    {"nav.coletas", "Exibir menu Coletas (ERP)",
     "Painel de coletas registradas no ERP (conferência no pátio)."},
    {"coleta.operacao.registrar", "Registrar coleta (motorista)",
     "App Varkendal Coletas — registrar coletas em campo (sem ERP)."},
    {"coleta.operacao.visualizar", "Visualizar coletas (motorista/ERP)",
     "Ver coletas próprias ou listagem de conferência."},
    {"coleta.operacao.finalizar", "Finalizar conferência de coleta",
     "Master/Gerente: marcar coleta como conferida no pátio (sem estoque)."},
    {"coleta.operacao.cancelar", "Cancelar coleta", "Master/Gerente: cancelar operação de coleta."},
    {"operacoes.compra.acessar", "Acessar tela de Compra", nullptr},
    {"operacoes.compra.finalizar", "Finalizar compra", nullptr},
    {"operacoes.compra.editar_preco", "Alterar preço unitário na entrada",
     "Permite editar o valor unitário ao lançar itens na compra."},
    {"operacoes.compra.modo_restrito", "Modo restrito na compra",
     "Oculta valores monetários na tela de compra, finalização e cupom. O operador vê apenas materiais e "
     "quantidades."},
    {"operacoes.compra.exibir_preco_sugestao", "Exibir preço na lista de materiais",
     "No modo restrito, mostra o preço de referência na lista ao digitar o material na entrada. Sem esta "
     "opção, a lista mostra só nome, código e unidade."},
    {"operacoes.venda.acessar", "Acessar tela de Venda", nullptr},
    {"operacoes.venda.finalizar", "Finalizar venda", nullptr},
    {"operacoes.venda.editar_preco", "Alterar preço unitário na venda", nullptr},
    {"operacoes.socio.acessar", "Acessar aba Sócio", nullptr},
    {"pedidos.listar", "Listar pedidos", nullptr},
    {"pedidos.ver_outros_usuarios", "Ver pedidos de outros operadores", nullptr},
    {"pedidos.ver_detalhes", "Ver detalhes do pedido", nullptr},
    {"pedidos.editar", "Editar pedido", nullptr},
    {"pedidos.excluir", "Excluir pedido", nullptr},
    {"pedidos.excluir_definitivo", "Exclusão irreversível do pedido", nullptr},
    {"pedidos.anexos.visualizar", "Ver anexos / comprovantes", nullptr},
    {"pedidos.anexos.adicionar", "Anexar comprovantes", nullptr},
    {"pedidos.anexos.excluir", "Excluir anexos", nullptr},
    {"pedidos.termo_digital", "Gerar termo de responsabilidade digital",
     "Na tela de pedidos, permite gerar o termo digital (Sigvel) para compras."},
    {"pedidos.imprimir", "Imprimir cupom", nullptr},
    {"pedidos.exportar_pdf", "Exportar lista em PDF", nullptr},
    {"pedidos.aba.analise_clientes", "Aba Análise de clientes", nullptr},
    {"pedidos.quantidade_filtrada", "Ver quantidade por período", nullptr},
    {"pedidos.ver_lucro", "Exibir lucro", nullptr},
    {"caixa.acessar", "Acessar caixa", nullptr},
    {"caixa.abrir", "Abrir sessão de caixa", nullptr},
    {"caixa.fechar", "Fechar sessão de caixa", nullptr},
    {"caixa.confirmar_pagamento", "Confirmar pagamento", kConfirmarPagamentoDescription},
    {"caixa.revisar_compra_restrita", "Revisar compra restrita",
     "No caixa, permite ver e alterar preço/quantidade de compras lançadas em modo restrito, com auditoria."},
    {"caixa.estornar", "Estornar movimentação", nullptr},
    {"clientes.listar", "Listar clientes", nullptr},
    {"clientes.cadastrar", "Cadastrar cliente / fornecedor",
     "Inclui criar fornecedor na compra e cliente no cadastro."},
    {"clientes.editar", "Editar cadastro", nullptr},
    {"clientes.excluir", "Excluir cliente", nullptr},
    {"clientes.extrato", "Ver conta corrente / extrato", nullptr},
    {"clientes.extrato.lancamento", "Lançamento manual no extrato", nullptr},
    {"clientes.score", "Ver nota de confiança", nullptr},
    {"materiais.listar", "Listar materiais", nullptr},
    {"materiais.cadastrar", "Cadastrar material", nullptr},
    {"materiais.editar", "Editar material", nullptr},
    {"materiais.excluir", "Excluir material", nullptr},
    {"materiais.tabela_precos", "Gerenciar tabelas de preço", nullptr},
    {"estoque.listar", "Ver estoque", nullptr},
    {"estoque.ajustar", "Ajustar / zerar / transferir estoque", nullptr},
    {"estoque.ver_valores", "Exibir valores nos cards", nullptr},
    {"financeiro.acessar", "Acessar financeiro", nullptr},
    {"financeiro.relatorio_fiscal", "Exportar relatório fiscal PDF", nullptr},
    {"funcionarios.gerenciar", "Gerenciar RH e pagamentos", nullptr},
    {"suprimentos.gerenciar", "Gerenciar suprimentos", nullptr},
    {"recuperados.gerenciar", "Acesso total à Loja (legado)",
     "Libera todas as ações da Loja de recuperados."},
    {"recuperados.venda.acessar", "Venda — montar carrinho", nullptr},
    {"recuperados.venda.registrar", "Venda — registrar / finalizar", nullptr},
    {"recuperados.venda.imprimir", "Venda — imprimir / ver cupom", nullptr},
    {"recuperados.venda.cancelar", "Venda — cancelar no histórico", nullptr},
    {"recuperados.historico.visualizar", "Histórico — visualizar movimentações", nullptr},
    {"recuperados.catalogo.visualizar", "Catálogo — visualizar produtos", nullptr},
    {"recuperados.catalogo.cadastrar", "Catálogo — cadastrar produto", nullptr},
    {"recuperados.catalogo.editar", "Catálogo — editar produto", nullptr},
    {"recuperados.catalogo.estoque_entrada", "Catálogo — entrada de estoque", nullptr},
    {"recuperados.catalogo.imagem", "Catálogo — imagem do produto", nullptr},
    {"balanceiro.gerenciar", "Operar balanceiro", nullptr},
    {"balanceiro.caminhoes.gerenciar", "Gerenciar caminhões",
     "Cadastrar, editar e excluir caminhões da frota."},
    {"pesagem.gerenciar", "Operar pesagem veicular", nullptr},
    {"pagamentos.documentos.visualizar", "Documentos do cadastro PIX/conta",
     "Visualizar e baixar documentos sensiveis (PDF/imagem) do beneficiario. Gerente/Master."},
    {"admin.auditoria", "Ver auditoria", nullptr},
    {"admin.usuarios.listar", "Listar usuários", nullptr},
    {"admin.usuarios.criar", "Criar usuário", nullptr},
    {"admin.usuarios.editar", "Editar usuário", nullptr},
    {"admin.usuarios.excluir", "Excluir usuário", nullptr},
    {"admin.usuarios.resetar_senha", "Resetar senha", nullptr},
    {"admin.perfis.gerenciar", "Gerenciar perfis e permissões", nullptr},
    {"config.acessar", "Acessar configurações do sistema", "Inclui dados da empresa, PIX e preferências."},
    {"sistema.qr_code", "Ler QR Code", nullptr},
    {"sistema.icone_notificacoes", "Exibir notificações e ícone (sino)",
     "Mostra o sino na barra e permite avisos (banner mobile, lista in-app e Centro de Notificações no "
     "Windows). Sem esta opção: sem sino e sem notificações."},
};

// Row order and the code order inside a row are what screenGroups returns, independent of the
// catalogue order: here "nav.clientes" precedes "nav.materiais", in kDefinitions it follows. A
// code may stand in several rows, as "caixa.confirmar_pagamento" does under "pedidos" and "caixa";
// it is still one permission, so ticking it in one place means it is held in both.
const GroupRow kGroups[] = {
    {"menu",
     "Menu do aplicativo",
     "Quais telas aparecem no menu lateral",
     "menu",
     {"nav.operacoes", "nav.dashboard", "nav.pedidos", "nav.caixa", "nav.clientes", "nav.materiais",
      "nav.estoque", "nav.financeiro", "nav.funcionarios", "nav.suprimentos", "nav.produtos_recuperados",
      "nav.cacambas", "nav.balanceiro", "nav.pesagem_veicular", "nav.configuracoes", "nav.administracao"}},
    {"compra",
     "Compra",
     "Tela de compra — preço, finalizar e cadastros na operação",
     "shopping_cart_outlined",
     {"operacoes.compra.acessar", "operacoes.compra.finalizar", "operacoes.compra.editar_preco",
      "operacoes.compra.modo_restrito", "operacoes.compra.exibir_preco_sugestao", "clientes.cadastrar",
      "clientes.editar", "sistema.qr_code"}},
    {"venda",
     "Venda",
     "Tela de venda de materiais",
     "sell_outlined",
     {"operacoes.venda.acessar", "operacoes.venda.finalizar", "operacoes.venda.editar_preco"}},
    {"socio", "Sócio", "Aba Sócio em Operações", "handshake_outlined", {"operacoes.socio.acessar"}},
    {"pedidos",
     "Pedidos",
     "Listagem, edição, anexos, termo, PDF e lucro",
     "list_alt_outlined",
     {"pedidos.listar", "pedidos.ver_outros_usuarios", "pedidos.ver_detalhes", "pedidos.editar",
      "pedidos.excluir", "pedidos.excluir_definitivo", "pedidos.anexos.visualizar",
      "pedidos.anexos.adicionar", "pedidos.anexos.excluir", "pedidos.termo_digital", "pedidos.imprimir",
      "pedidos.exportar_pdf", "pedidos.aba.analise_clientes", "pedidos.quantidade_filtrada",
      "pedidos.ver_lucro", "caixa.confirmar_pagamento"}},
    {"caixa",
     "Caixa",
     "Abertura, fechamento, pagamento e estorno",
     "point_of_sale_outlined",
     {"caixa.acessar", "caixa.abrir", "caixa.fechar", "caixa.confirmar_pagamento",
      "caixa.revisar_compra_restrita", "caixa.estornar"}},
    {"clientes",
     "Clientes",
     "Cadastro, extrato e confiança",
     "people_outline",
     {"clientes.listar", "clientes.cadastrar", "clientes.editar", "clientes.excluir", "clientes.extrato",
      "clientes.extrato.lancamento", "clientes.score"}},
    {"materiais",
     "Materiais",
     "Cadastro e tabelas de preço",
     "category_outlined",
     {"materiais.listar", "materiais.cadastrar", "materiais.editar", "materiais.excluir",
      "materiais.tabela_precos"}},
    {"estoque",
     "Estoque",
     "Consulta, ajustes e valores",
     "inventory_2_outlined",
     {"estoque.listar", "estoque.ajustar", "estoque.ver_valores"}},
    {"financeiro",
     "Financeiro",
     "Painel financeiro e relatório fiscal",
     "account_balance_outlined",
     {"financeiro.acessar", "financeiro.relatorio_fiscal"}},
    {"rh", "RH", "Funcionários, ponto e pagamentos", "badge_outlined", {"funcionarios.gerenciar"}},
    {"suprimentos",
     "Suprimentos",
     "Estoque de consumo e EPI",
     "shopping_bag_outlined",
     {"suprimentos.gerenciar"}},
    {"loja",
     "Loja de recuperados",
     "Menu Loja + venda, catálogo e histórico",
     "recycling_outlined",
     {"nav.produtos_recuperados", "recuperados.gerenciar", "recuperados.venda.acessar",
      "recuperados.venda.registrar", "recuperados.venda.imprimir", "recuperados.venda.cancelar",
      "recuperados.historico.visualizar", "recuperados.catalogo.visualizar", "recuperados.catalogo.cadastrar",
      "recuperados.catalogo.editar", "recuperados.catalogo.estoque_entrada", "recuperados.catalogo.imagem"}},
    {"cacambas", "Caçambas", kCacambasSubtitle, "airport_shuttle_outlined", {"nav.cacambas"}},
    {"balanceiro",
     "Balanceiro",
     "Menu e operações do balanceiro",
     "scale_outlined",
     {"nav.balanceiro", "balanceiro.gerenciar", "balanceiro.caminhoes.gerenciar"}},
    {"pesagem",
     "Pesagem veicular",
     "Menu e operação de pesagem",
     "local_shipping_outlined",
     {"nav.pesagem_veicular", "pesagem.gerenciar"}},
    {"config",
     "Configurações",
     "Empresa, PIX, preferências e QR",
     "settings_outlined",
     {"nav.configuracoes", "config.acessar", "sistema.qr_code", "sistema.icone_notificacoes"}},
    {"admin",
     "Administração",
     "Usuários, perfis e auditoria",
     "admin_panel_settings_outlined",
     {"nav.administracao", "pagamentos.documentos.visualizar", "admin.auditoria", "admin.usuarios.listar",
      "admin.usuarios.criar", "admin.usuarios.editar", "admin.usuarios.excluir",
      "admin.usuarios.resetar_senha", "admin.perfis.gerenciar"}},
};

// Also the fallback for privileges that permissionsForPrivilege does not recognise, so a code
// added here reaches those users too. "nav.caixa" comes with four cash desk actions, which means
// ensureProfileConsistency leaves this set as it is.
const char* const kUsuarioDefaults[] = {
    "nav.operacoes",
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
    "caixa.estornar",
};

// Holds neither "nav.caixa" nor a code from kCaixaActions. An action added here without the menu
// would be stripped again by ensureCaixaConsistency.
const char* const kBalanceiroDefaults[] = {
    "nav.operacoes",
    "nav.balanceiro",
    "nav.pesagem_veicular",
    "sistema.qr_code",
    "sistema.icone_notificacoes",
    "operacoes.compra.acessar",
    "operacoes.compra.finalizar",
    "balanceiro.gerenciar",
    "balanceiro.caminhoes.gerenciar",
    "pesagem.gerenciar",
};

// Shared by the three collections privileges. It has no "nav." code, so these defaults open no
// menu entry of the desktop catalogue.
const char* const kColetasDefaults[] = {"coleta.operacao.registrar", "coleta.operacao.visualizar"};

// Managers get everything except the collections app, the restricted purchase mode and the
// user and profile administration that stays with the master.
const char* const kGerenteExcluded[] = {
    "nav.coletas",
    "coleta.operacao.registrar",
    "coleta.operacao.visualizar",
    "coleta.operacao.finalizar",
    "coleta.operacao.cancelar",
    "operacoes.compra.modo_restrito",
    "operacoes.compra.exibir_preco_sugestao",
    "admin.usuarios.criar",
    "admin.usuarios.editar",
    "admin.perfis.gerenciar",
};

// The actions tied to "nav.caixa": they cannot outlast the menu, and the menu needs at least one
// of them. Membership here is what counts, not the "caixa." prefix, which is why
// "caixa.confirmar_pagamento" survives when the menu is taken away.
const char* const kCaixaActions[] = {"caixa.acessar", "caixa.abrir", "caixa.fechar", "caixa.estornar",
                                     "caixa.revisar_compra_restrita"};

// Must stay spelt as in kDefinitions, because the sets are compared by exact text.
const QString kNavCaixa = QStringLiteral("nav.caixa");
const QString kCaixaAcessar = QStringLiteral("caixa.acessar");
const QString kNavLoja = QStringLiteral("nav.produtos_recuperados");

// N is deduced from the array, so a default list can grow or shrink without a count to maintain.
// The array has to be passed itself; a plain pointer does not match this template.
template <std::size_t N>
QStringList toList(const char* const (&codes)[N]) {
    QStringList out;
    out.reserve(static_cast<qsizetype>(N));
    for (const char* c : codes) out.append(QString::fromUtf8(c));
    return out;
}

// Works by exclusion: a new row in kDefinitions goes to managers automatically unless it is also
// added to kGerenteExcluded. The result keeps catalogue order. The other non-master defaults work
// the opposite way and gain nothing until a code is listed.
QStringList gerenteDefaults() {
    const QStringList excluded = toList(kGerenteExcluded);
    QStringList out;
    for (const PermissionDef& d : PermissionCatalog::definitions())
        if (!excluded.contains(d.code)) out.append(d.code);
    return out;
}

// Looks only for the codes in kCaixaActions. A set of "nav.caixa" and "caixa.confirmar_pagamento"
// therefore yields false, and the callers treat it as a menu without an action.
bool holdsAnyCaixaAction(const QSet<QString>& codes) {
    return std::any_of(std::begin(kCaixaActions), std::end(kCaixaActions),
                       [&](const char* c) { return codes.contains(QString::fromUtf8(c)); });
}

// Exact, case-sensitive match. "nav.caixa" itself is not an action, so applyCaixaToggle can handle
// menu and action as separate cases.
bool isCaixaAction(const QString& code) {
    return std::any_of(std::begin(kCaixaActions), std::end(kCaixaActions),
                       [&](const char* c) { return code == QLatin1String(c); });
}

// Leaves "nav.caixa" to the caller; removing a code the set does not hold changes nothing.
void removeCaixaActions(QSet<QString>& codes) {
    for (const char* c : kCaixaActions) codes.remove(QString::fromUtf8(c));
}

}  // namespace

// The list is built on the first call and lives until the program ends, so callers may keep the
// reference. Initialisation of a local static is thread-safe, and the list is const afterwards.
const QList<PermissionDef>& PermissionCatalog::definitions() {
    static const QList<PermissionDef> defs = [] {
        QList<PermissionDef> out;
        out.reserve(static_cast<qsizetype>(std::size(kDefinitions)));
        for (const DefRow& row : kDefinitions) {
            PermissionDef d;
            d.code = QString::fromUtf8(row.code);
            // The group is the text before the first dot: "coleta.operacao.registrar" gives
            // "coleta" and "nav.caixa" gives "nav". It is not the id of a screen group;
            // "nav.caixa" is shown under "menu".
            d.group = d.code.section(QLatin1Char('.'), 0, 0);
            d.label = QString::fromUtf8(row.label);
            // Without help text the description keeps the value a new PermissionDef starts with.
            if (row.description) d.description = QString::fromUtf8(row.description);
            out.append(std::move(d));
        }
        return out;
    }();
    return defs;
}

// Returns a fresh list in catalogue order, which the caller may change without touching the shared
// definitions. Codes that no screen group lists, such as "nav.coletas", are included.
QStringList PermissionCatalog::allCodes() {
    QStringList out;
    out.reserve(definitions().size());
    for (const PermissionDef& d : definitions()) out.append(d.code);
    return out;
}

// Linear search on the exact text, with no trimming or case folding, so " nav.caixa" finds
// nothing. The result is a copy, and an unknown code gives nullopt instead of an error.
std::optional<PermissionDef> PermissionCatalog::byCode(const QString& code) {
    for (const PermissionDef& d : definitions())
        if (d.code == code) return d;
    return std::nullopt;
}

// Resolves each row's codes through byCode, so labels and help texts come from the catalogue and
// are written only once. The groups are rebuilt on every call.
QList<PermissionScreenGroup> PermissionCatalog::screenGroups() {
    QList<PermissionScreenGroup> out;
    for (const GroupRow& row : kGroups) {
        PermissionScreenGroup g;
        g.id = QString::fromUtf8(row.id);
        g.title = QString::fromUtf8(row.title);
        g.subtitle = QString::fromUtf8(row.subtitle);
        g.icon = QString::fromUtf8(row.icon);
        for (const char* c : row.codes) {
            // The first null ends a short row: "venda" stops after three codes. A full row has no
            // null and ends with the array bound.
            if (!c) break;
            // A code absent from kDefinitions is dropped silently, and its group still appears
            // with the rest.
            if (auto def = byCode(QString::fromUtf8(c))) g.permissions.append(*def);
        }
        out.append(std::move(g));
    }
    return out;
}

// Maps a privilege to its starting codes. The match is on the whole key after trimming and
// lower-casing: " Gerente " gets the manager set, while "gerente geral" matches no branch and gets
// the kUsuarioDefaults set.
QStringList PermissionCatalog::permissionsForPrivilege(const QString& privilege) {
    const QString key = privilege.trimmed().toLower();
    // Taken from the catalogue itself, so a new definition reaches the master without a change
    // here.
    if (key == QLatin1String("master")) return allCodes();
    if (key == QLatin1String("gerente") || key == QLatin1String("administrador")) return gerenteDefaults();
    if (key == QLatin1String("balanceiro")) return toList(kBalanceiroDefaults);
    if (key == QLatin1String("coletas") || key == QLatin1String("coleta") ||
        key == QLatin1String("motorista"))
        return toList(kColetasDefaults);
    return toList(kUsuarioDefaults);  // "usuario", "operador", unknown and empty keys
}

// Gives callers the list that the consistency rules use, so they need no copy of it. The menu code
// "nav.caixa" is not part of it.
QStringList PermissionCatalog::caixaActionCodes() {
    return toList(kCaixaActions);
}

// Store menu and store actions imply each other, and this function only ever adds codes. That
// differs from the cash desk, where a missing menu removes the actions. A set with both sides, or
// with neither, stays unchanged.
void PermissionCatalog::ensureLojaConsistency(QSet<QString>& codes) {
    const bool menu = codes.contains(kNavLoja);
    // The prefix test covers every "recuperados." code, including "recuperados.gerenciar" and
    // later additions, without a list to maintain. Both flags are read before the set changes, so
    // the codes inserted below cannot influence the choice of branch.
    const bool action = std::any_of(codes.cbegin(), codes.cend(), [](const QString& c) {
        return c.startsWith(QLatin1String("recuperados."));
    });
    // A menu without an action would open a store with no action granted, so viewing the catalogue
    // and the sale cart are added: {"nav.produtos_recuperados"} grows to three codes.
    if (menu && !action) {
        codes.insert(QStringLiteral("recuperados.catalogo.visualizar"));
        codes.insert(QStringLiteral("recuperados.venda.acessar"));
    } else if (action && !menu) {
        // {"recuperados.venda.imprimir"} gains "nav.produtos_recuperados" here, since an action
        // implies its menu.
        codes.insert(kNavLoja);
    }
}

// The menu code decides. {"nav.caixa"} becomes {"nav.caixa", "caixa.acessar"}, whereas
// {"caixa.abrir"} becomes empty because its menu is missing.
void PermissionCatalog::ensureCaixaConsistency(QSet<QString>& codes) {
    if (codes.contains(kNavCaixa)) {
        if (!holdsAnyCaixaAction(codes)) codes.insert(kCaixaAcessar);
    } else {
        // Drops the actions instead of adding the menu, so clearing "nav.caixa" is enough to
        // withdraw them all.
        removeCaixaActions(codes);
    }
}

// The two rules touch separate codes, so their order does not matter, and a second run changes
// nothing. A new rule that shares codes with one of them would lose that property.
void PermissionCatalog::ensureProfileConsistency(QSet<QString>& codes) {
    ensureLojaConsistency(codes);
    ensureCaixaConsistency(codes);
}

// Applies one tick or untick and carries the other cash desk codes along. It knows which box was
// changed, which ensureCaixaConsistency cannot tell from a finished set. Codes outside the cash
// desk are just inserted or removed.
void PermissionCatalog::applyCaixaToggle(QSet<QString>& codes, const QString& code, bool ticked) {
    const bool isMenu = code == kNavCaixa;
    const bool isAction = isCaixaAction(code);
    if (ticked) {
        codes.insert(code);
        // An action that is already held is enough; otherwise ticking the menu on an empty set
        // gives {"nav.caixa", "caixa.acessar"}.
        if (isMenu && !holdsAnyCaixaAction(codes)) codes.insert(kCaixaAcessar);
        // Without the menu, the next ensureCaixaConsistency would remove the action just ticked.
        if (isAction) codes.insert(kNavCaixa);
        return;
    }
    // The code has to go before the check below, or the action being unticked would still count as
    // held and the menu would stay.
    codes.remove(code);
    // Unticking the menu clears its actions, and unticking the last action clears the menu:
    // {"nav.caixa", "caixa.abrir"} without "caixa.abrir" ends empty. If "nav.caixa" stayed behind
    // alone, ensureCaixaConsistency would add "caixa.acessar", a right the user had not ticked.
    if (isMenu)
        removeCaixaActions(codes);
    else if (isAction && !holdsAnyCaixaAction(codes))
        codes.remove(kNavCaixa);
}

}  // namespace vk
