#include "core/async/guarded_spawn.h"
#include "core/auth/user_account.h"
#include "core/io/pending_io.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/fiscal/fiscal_nfe_data_source.h"
#include "presentation/features/finance/finance_test_server.h"
#include "presentation/features/finance/utils/finance_fiscal_report_pdf.h"
#include "presentation/features/finance/view/finance_fiscal_report_dialog.h"
#include "presentation/features/finance/view/finance_monthly_dialog.h"
#include "presentation/features/fiscal/view/fiscal_dev_screens.h"
#include "presentation/features/fiscal/view/fiscal_documentos_screen.h"
#include "presentation/features/fiscal/view/fiscal_materiais_screen.h"
#include "presentation/features/fiscal/view/fiscal_naturezas_screen.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/dialog_table_checks.h"
#include "support/fake_clock.h"
#include "support/fake_file_picker.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QHash>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>
#include <optional>

using namespace vk;

namespace test_fiscal_dialogs_keys_and_layout_detail {

using test::buttonTitled;
using test::Opened;

QByteArray js(const char* text) {
    return QByteArray(text).replace('\'', '"');
}

// The fiscal module's fake service, with the yard's issuer, two profiles, three materials and
// three documents, and the day's finance figures; the dialogs are opened on it.
struct Desk {
    test::FakeClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0))};
    test::DataSourceFixture fx;
    test::FinanceTestServer finance;
    std::unique_ptr<FiscalNfeDataSource> fiscal;
    test::FakeFilePicker picker;

    Desk() {
        fx.signIn();
        finance.install(fx.server);
        fiscal = std::make_unique<FiscalNfeDataSource>(fx.server.baseUrl());
        test::FakeApiServer& s = fx.server;
        s.onJson("GET", "/api/fiscal/status", 200, R"({"ok":true,"mock":true})");
        s.onJson(
            "GET", "/api/fiscal/emitente", 200,
            js("{'emitente':{'cnpj':'12345678000199','razao_social':'Sucata Boa Comércio de Metais Ltda',"
               "'nome_fantasia':'Sucata Boa','crt':'1','ambiente_padrao':2,'ie':'9012345678',"
               "'aliquota_interna_icms':18,'logradouro':'Rua das Araucárias','numero':'1200',"
               "'cep':'81200000','bairro':'Cidade Industrial','municipio':'Curitiba','uf':'PR',"
               "'codigo_municipio':'4106902','email':'fiscal@sucataboa.com.br'}}"));
        s.onJson(
            "GET", "/api/fiscal/naturezas", 200,
            js("{'items':[{'id':12,'nome':'Venda de sucata — Simples Nacional','cfop':'5102','csosn':'102',"
               "'cst_ibs_cbs':'000','p_icms':18,'ativo':true},{'id':13,'nome':'Remessa para "
               "industrialização','cfop':'5901','csosn':'400','ativo':false}]}"));
        s.onJson(
            "GET", "/api/fiscal/materiais", 200,
            js("{'items':[{'material_id':1,'codigo':'CU1','descricao':'Cobre mel','configurado':false,"
               "'pendente':true},{'material_id':2,'codigo':'FE','descricao':'Ferro misto','ncm':'72044900',"
               "'natureza_id':12,'configurado':true,'pendente':false,'origem':0},{'material_id':3,"
               "'codigo':'LT','descricao':'Latão','pendente':true}]}"));
        s.onJson("GET", "/api/fiscal/ms/documentos", 200,
                 js("{'items':[{'id':42,'numero':15,'serie':1,'status':'autorizado','external_pedido_id':"
                    "'900','chave_acesso':'41240312345678000199550010000000151000000150','mock':true},"
                    "{'id':43,'numero':16,'serie':1,'status':'cancelado'},{'id':44,'status':'rejeitado'}]}"));
        s.onJson(
            "GET", "/api/fiscal/ms/documentos/42", 200,
            js("{'documento':{'status':'autorizado','chave_acesso':'"
               "41240312345678000199550010000000151000000150',"
               "'protocolo_sefaz':'141240000012345','external_pedido_id':'900','x_motivo':'Autorizado o uso "
               "da NF-e'},'eventos':[{'tipo_evento':'autorizacao','c_stat':'100','x_motivo':'Autorizado o "
               "uso da NF-e','created_at':'2024-03-05T10:12:00'}]}"));
        s.onJson("POST", "/api/fiscal/ms/documentos/42/cce", 200,
                 js("{'ok':true,'resultado':{'x_motivo':'Evento registrado e vinculado a NF-e'}}"));
        s.onJson("GET", "/api/fiscal/nfe/mock", 200,
                 js("{'items':[{'status':'autorizado','numero_pedido':123,'chave_acesso':'4124'}]}"));
        // What a save answers: the material's stored setting, the stored profile.
        s.onJson("PUT", "/api/fiscal/materiais/1/config", 200,
                 js("{'config':{'material_id':1,'ncm':'74040000','natureza_id':12}}"));
        s.onJson(
            "PUT", "/api/fiscal/naturezas/12", 200,
            js("{'item':{'id':12,'nome':'Venda de sucata — Simples Nacional','cfop':'5102','ativo':true}}"));
        s.onJson("GET", "/api/fiscal/ms/health", 200, R"({"ok":true,"sefaz":false,"port":5052})");
        s.onJson("GET", "/api/fiscal/ms/numeracao", 200,
                 R"({"items":[{"serie":1,"ultimo_numero":15,"ambiente":2}]})");
        s.onJson("GET", "/api/fiscal/ms/certificados", 200,
                 R"({"items":[{"id":1,"subject_cn":"SUCATA BOA LTDA","ativo":true}]})");
        s.onJson("GET", "/api/fiscal/ms/requisicoes", 200,
                 R"({"items":[{"id":77,"status":"concluido","documento_id":42}]})");
    }
    ~Desk() {
        (void)test::waitFor([] { return PendingIo::count() == 0; });
    }
};

// What a page's host is kept alive by: the hub stays on the host window with its data source.
FiscalNfeHubScreen* hubOn(Desk& desk, QWidget* host) {
    FiscalNfeHubScreen::Services services;
    services.dataSource = desk.fiscal.get();
    services.nfeModuleEnabled = [] { return true; };
    services.currentUser = [] {
        UserAccount user;
        user.id = 4;
        user.usuarioLogin = QStringLiteral("ana");
        user.privilegio = QStringLiteral("gerente");
        return std::optional<UserAccount>(user);
    };
    services.filePicker = &desk.picker;
    auto* hub = new FiscalNfeHubScreen(std::move(services), host);
    hub->resize(host->size());
    hub->show();
    return hub;
}

// The page of the hub's tile `tile`, once its first read was answered.
QDialog* tilePage(Desk& desk, QWidget* host, int tile) {
    FiscalNfeHubScreen* hub = hubOn(desk, host);
    (void)test::waitFor([&] { return hub->tiles().size() == 6 && hub->tiles().at(tile)->isEnabled(); });
    test::click(hub->tiles().at(tile));
    QDialog* page = hub->openPage();
    (void)test::waitFor([] { return PendingIo::count() == 0; });
    // Every fiscal page has the same window, known by its name: its title is the page's.
    return page && page->objectName() == QLatin1String("fiscalPage") ? page : nullptr;
}

// A page as a row opens it: back and Escape both leave it; Enter presses `primary` (none on a
// page of lists or of several actions alike).
Opened page(QDialog* dialog, const QString& primary = {}) {
    Opened o;
    o.dialog = dialog;
    o.primary = buttonTitled(dialog, primary);
    o.escapeRejects = true;
    return o;
}

template <class Screen>
Screen* screenOf(QDialog* page) {
    return page ? page->findChild<Screen*>() : nullptr;
}

// A click on the centre of a list row.
void clickRow(QTableView* view, int row) {
    if (!view || !view->model() || view->model()->rowCount() <= row) return;
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// The visible house dialog whose object name is `name`.
VarkenDialog* houseDialogNamed(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<VarkenDialog*>(w); d && d->isVisible() && d->objectName() == name)
            return d;
    return nullptr;
}

// The page of document 42, opened from the documents' list.
QDialog* documentPage(Desk& desk, QWidget* host) {
    auto* list = screenOf<FiscalDocumentosScreen>(tilePage(desk, host, 3));
    if (!list) return nullptr;
    QTableView* table = list->findChild<QTableView*>();
    (void)test::waitFor([&] { return table && table->model() && table->model()->rowCount() == 3; });
    clickRow(table, 0);
    QDialog* detail = nullptr;
    (void)test::waitFor([&] { return (detail = test::shownDialogTitled(QStringLiteral("NF-e #42"))); });
    (void)test::waitFor([] { return PendingIo::count() == 0; });
    return detail;
}

// The document's cancel or correction question, opened from its page.
Opened documentAction(Desk& desk, QWidget* host, bool cancel) {
    auto* screen = screenOf<FiscalDocumentoDetailScreen>(documentPage(desk, host));
    Opened o;
    if (!screen) return o;
    (void)test::waitFor([&] { return screen->cceButton()->isVisible(); });
    test::click(cancel ? screen->cancelButton() : screen->cceButton());
    VarkenDialog* dialog = nullptr;
    (void)test::waitFor([&] { return (dialog = houseDialogNamed(QStringLiteral("fiscalAcaoDialog"))); });
    const QString title =
        cancel ? QStringLiteral("Cancelar NF-e (DEV)") : QStringLiteral("Carta de Correcao (DEV)");
    if (!dialog || dialog->options().title != title) return o;
    o.dialog = dialog;
    o.primary = dialog ? dialog->actionButton(cancel ? QStringLiteral("Confirmar") : QStringLiteral("Enviar"))
                       : nullptr;
    o.wayOut = dialog ? dialog->actionButton(QStringLiteral("Voltar")) : nullptr;
    return o;
}

// The material's form, opened from the first row of the materials' list.
Opened materialForm(Desk& desk, QWidget* host) {
    auto* screen = screenOf<FiscalMateriaisScreen>(tilePage(desk, host, 2));
    Opened o;
    if (!screen) return o;
    (void)test::waitFor([&] { return screen->list()->model()->rowCount() == 3; });
    clickRow(screen->list(), 0);
    VarkenDialog* dialog = screen->editDialog();
    (void)test::waitFor([] { return PendingIo::count() == 0; });
    if (!dialog || dialog->objectName() != QLatin1String("fiscalMaterialDialog")) return o;
    o.dialog = dialog;
    o.primary = dialog ? dialog->actionButton(QStringLiteral("Salvar")) : nullptr;
    o.wayOut = dialog ? dialog->actionButton(QStringLiteral("Cancelar")) : nullptr;
    return o;
}

// A profile's form, new (from "Nova natureza") or of the first profile of the list.
Opened profileForm(Desk& desk, QWidget* host, bool isNew) {
    auto* screen = screenOf<FiscalNaturezasScreen>(tilePage(desk, host, 1));
    if (!screen) return {};
    (void)test::waitFor([&] { return screen->list()->model()->rowCount() == 2; });
    if (isNew)
        test::click(screen->addButton());
    else
        clickRow(screen->list(), 0);
    return page(
        test::shownDialogTitled(isNew ? QStringLiteral("Nova natureza") : QStringLiteral("Editar natureza")),
        QStringLiteral("Salvar"));
}

// The page under the form once its "Salvar" was answered, with the house "saved" notice over it:
// a passing message over the page, that neither covers a control the keys are on nor is cut.
Opened savedOver(const Opened& form) {
    QWidget* under =
        form.dialog && form.dialog->parentWidget() ? form.dialog->parentWidget()->window() : nullptr;
    const QPointer<QDialog> pageUnder = qobject_cast<QDialog*>(under);
    if (!pageUnder || !form.primary) return {};
    test::click(form.primary);
    (void)test::waitFor([&] { return pageUnder && SnackBar::current(pageUnder) != nullptr; });
    (void)test::waitFor([] { return PendingIo::count() == 0; });
    return page(pageUnder);
}

QList<FinanceFiscalFornecedorGrupo> reportGroups() {
    const auto linha = [](int id, QStringList pedidos, QStringList horas, const QString& nome, double total) {
        FinanceFiscalPedidoLinha l;
        l.pagamentoId = id;
        l.pedidos = std::move(pedidos);
        l.horas = std::move(horas);
        l.fornecedor = nome;
        l.nomePix = nome;
        l.total = total;
        l.cpfCnpj = QStringLiteral("123.456.789-09");
        l.contato = QStringLiteral("(41) 99999-8888");
        l.formaPagamento = QStringLiteral("PIX");
        l.chavePix = QStringLiteral("maria.conceicao@sucataboa.com.br");
        l.itens = {{QStringLiteral("Cobre mel"), 25, 38.5, 962.5},
                   {QStringLiteral("Alumínio latinha prensada"), 50, 6.5, 325}};
        return l;
    };
    FinanceFiscalFornecedorGrupo maria;
    maria.nome = QStringLiteral("Maria da Conceição Albuquerque");
    maria.cpfCnpj = QStringLiteral("123.456.789-09");
    maria.linhas = {linha(1, {QStringLiteral("201"), QStringLiteral("202")},
                          {QStringLiteral("09:00"), QStringLiteral("09:20")}, maria.nome, 1287.5)};
    FinanceFiscalFornecedorGrupo ferro;
    ferro.nome = QStringLiteral("Ferro Velho Conceição & Filhos Ltda.");
    ferro.cpfCnpj = QStringLiteral("12.345.678/0001-99");
    ferro.linhas = {linha(3, {QStringLiteral("204")}, {QStringLiteral("09:50")}, ferro.nome, 1287.5)};
    return {maria, ferro};
}

using Opener = std::function<Opened(Desk&, QWidget*)>;

// The fiscal module's pages, sheets and questions and the finance dashboard's dialogs, each
// opened over the host window as its screen opens it.
const QList<QPair<QString, Opener>>& dialogs() {
    static const QList<QPair<QString, Opener>> all = {
        {QStringLiteral("Emitente"),
         [](Desk& desk, QWidget* host) {
             return page(tilePage(desk, host, 0), QStringLiteral("Salvar emitente"));
         }},
        {QStringLiteral("Naturezas - perfis fiscais"),
         [](Desk& desk, QWidget* host) { return page(tilePage(desk, host, 1)); }},
        {QStringLiteral("Nova natureza"),
         [](Desk& desk, QWidget* host) { return profileForm(desk, host, true); }},
        {QStringLiteral("Editar natureza"),
         [](Desk& desk, QWidget* host) { return profileForm(desk, host, false); }},
        {QStringLiteral("Configuracao de materiais"),
         [](Desk& desk, QWidget* host) { return page(tilePage(desk, host, 2)); }},
        {QStringLiteral("Material fiscal"), materialForm},
        {QStringLiteral("Material salvo"),
         [](Desk& desk, QWidget* host) { return savedOver(materialForm(desk, host)); }},
        {QStringLiteral("Perfil salvo"),
         [](Desk& desk, QWidget* host) { return savedOver(profileForm(desk, host, false)); }},
        {QStringLiteral("Documentos NF-e"),
         [](Desk& desk, QWidget* host) { return page(tilePage(desk, host, 3)); }},
        {QStringLiteral("NF-e 42"), [](Desk& desk, QWidget* host) { return page(documentPage(desk, host)); }},
        {QStringLiteral("Cancelar NF-e"),
         [](Desk& desk, QWidget* host) { return documentAction(desk, host, true); }},
        {QStringLiteral("Carta de Correcao"),
         [](Desk& desk, QWidget* host) { return documentAction(desk, host, false); }},
        {QStringLiteral("Resultado da CC-e"),
         [](Desk& desk, QWidget* host) {
             Opened asked = documentAction(desk, host, false);
             if (!asked.dialog) return Opened{};
             if (auto* field = asked.dialog->findChild<QWidget*>(QStringLiteral("fiscalTextoAcao")))
                 test::typeText(field, QStringLiteral("Corrige o endereço do destinatário: número 1200."));
             test::click(asked.primary);
             Opened o =
                 test::waitForDialog(QStringLiteral("CC-e"), QStringLiteral("OK"), QStringLiteral("OK"));
             // The outcome's dialog goes by its name: its title is the server's word.
             if (o.dialog && o.dialog->objectName() != QLatin1String("fiscalResultadoDialog"))
                 return Opened{};
             return o;
         }},
        {QStringLiteral("Emissao mock"),
         [](Desk& desk, QWidget* host) {
             return page(tilePage(desk, host, 4), QStringLiteral("Emitir mock"));
         }},
        {QStringLiteral("Microservico fiscal"),
         [](Desk& desk, QWidget* host) { return page(tilePage(desk, host, 5)); }},
        {QStringLiteral("Relatório Fiscal - Compras de Hoje"),
         [](Desk&, QWidget* host) {
             spawn(host,
                   mostrarDialogoRelatorioFiscal(host, QDateTime(QDate(2026, 1, 15), QTime(10, 0)),
                                                 reportGroups(), true),
                   [] {});
             Opened o = test::waitForDialog(QStringLiteral("Relatório Fiscal — Compras de Hoje"),
                                            QStringLiteral("Salvar PDF"), QString(), true);
             return o;
         }},
        {QStringLiteral("Receitas por mês"),
         [](Desk& desk, QWidget* host) {
             desk.finance.clientEntries = R"([
                 {"type": "venda", "total": 1250.5, "transactionDate": "2025-12-02T10:00:00"},
                 {"type": "venda", "total": 980, "transactionDate": "2025-11-12T10:00:00"},
                 {"type": "venda", "total": 3120.75, "transactionDate": "2026-01-08T10:00:00"}])";
             spawn(host, showFinanceMonthlyDialog(host, *desk.fx.dataSource, {}), [] {});
             Opened o = test::waitForDialog(QStringLiteral("Receitas por mês"), QStringLiteral("Fechar"),
                                            QStringLiteral("Fechar"));
             if (auto* content = o.dialog ? o.dialog->findChild<FinanceMonthlyContent*>() : nullptr)
                 (void)test::waitFor([content] { return content->loaded(); });
             return o;
         }},
    };
    return all;
}

// The dialogs this table found faults on that are not mended yet, and what stays. A failing row
// of theirs is an expected failure that prints the faults; one that passes fails, to take the
// dialog off the list. The list only shrinks.
QString knownFaults(const QString& dialog) {
    static const QHash<QString, QString> known = {};
    return known.value(dialog);
}

}  // namespace test_fiscal_dialogs_keys_and_layout_detail

// The fiscal module's pages (issuer, profiles, materials, documents, the simulated issue, the
// fiscal service), their forms and questions, and the finance dashboard's fiscal report and
// monthly revenue, opened over a window of a 1366 x 768 screen at 100, 150 and 200 %, in both
// looks: each fits the screen, no control cut or under another, no label cut, every control
// named, every Tab stop shows its ring in reading order, Enter presses its primary action and
// Escape answers it as its way out.
class FiscalDialogsKeysAndLayoutTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test_fiscal_dialogs_keys_and_layout_detail::Desk> m_desk;

  private Q_SLOTS:
    void init() { m_desk = std::make_unique<test_fiscal_dialogs_keys_and_layout_detail::Desk>(); }
    void cleanup() {
        test::closeVisibleDialogs();
        m_desk.reset();
    }

    void everyDialogPassesTheChecks_data() {
        test::addScaledRows(test::rowNames(test_fiscal_dialogs_keys_and_layout_detail::dialogs()));
    }
    void everyDialogPassesTheChecks() {
        namespace d = test_fiscal_dialogs_keys_and_layout_detail;
        QFETCH(int, index);
        QFETCH(QString, look);
        QFETCH(int, scale);
        const auto& [name, open] = d::dialogs().at(index);
        test::verifyDialogRow(
            name, [this, &open](QWidget* host) { return open(*m_desk, host); }, look, scale,
            d::knownFaults(name));
    }

    // The materials' filter, as its button drops it.
    void theMaterialsFilterPassesTheChecks_data() {
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("scale");
        for (const char* look : {"light", "dark"})
            for (const int scale : {100, 150, 200})
                QTest::addRow("%s %d", look, scale) << QString::fromLatin1(look) << scale;
    }
    void theMaterialsFilterPassesTheChecks() {
        namespace d = test_fiscal_dialogs_keys_and_layout_detail;
        QFETCH(QString, look);
        QFETCH(int, scale);
        test::verifyMenuRow(
            QStringLiteral("Filtro de materiais"),
            [this](QWidget* host) -> QMenu* {
                auto* screen = d::screenOf<FiscalMateriaisScreen>(d::tilePage(*m_desk, host, 2));
                if (!screen) return nullptr;
                QMenu* menu = screen->filterButton()->menu();
                if (!menu || menu->objectName() != QLatin1String("fiscalMateriaisFiltroMenu")) return nullptr;
                // Popped up where the button drops it; its own loop is no part of the check.
                menu->popup(screen->filterButton()->mapToGlobal(QPoint(0, screen->filterButton()->height())));
                return menu;
            },
            look, scale, QString());
    }
};

VK_TEST_CLASS_IN_PARTS(FiscalDialogsKeysAndLayoutTest, 2)
#include "test_fiscal_dialogs_keys_and_layout.moc"
