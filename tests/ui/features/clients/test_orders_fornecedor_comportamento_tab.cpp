/*
 * Runs the supplier behaviour tab against a fake server and a fake clock, and checks its cards,
 * table, search, bottom sheet, detail dialog and failure texts. init() fixes the time and
 * registers the list reply, open() builds the tab and waits for its first read, and the tests then
 * click widgets and compare them with the controller's state. A test that needs another first
 * reply registers it before open(). Detail reads go to paths built from a row's kind and id.
 * cleanup() takes things down in the reverse order, tab before server.
 */
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/clients/widgets/fornecedor_comportamento_panel.h"
#include "presentation/features/orders/view/orders_fornecedor_comportamento_tab.h"
#include "presentation/widgets/bottom_sheet.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <ctime>
#include <memory>

using namespace vk;

namespace fornecedor_tab_test_detail {

// Builds one list entry. An empty date, an empty kind or an id of 0 leaves the key out altogether,
// so the tab meets a missing field and not a blank one. With the defaults an entry has the kind
// "pagamento" and no id.
QJsonObject supplier(const QString& nome, int compras, const QString& ultima, double media,
                     const QString& tipo = QStringLiteral("pagamento"), int id = 0) {
    QJsonObject o{{"nome", nome}, {"qtdComprasAnalisadas", compras}, {"freqMediaDias", media}};
    if (!ultima.isEmpty()) o.insert(QStringLiteral("ultimaCompra"), ultima);
    if (!tipo.isEmpty()) o.insert(QStringLiteral("entidadeTipo"), tipo);
    if (id > 0) o.insert(QStringLiteral("entidadeId"), id);
    return o;
}

// Now is 2024-05-11 10:00 local: 10 days after 2024-05-01.
QByteArray listJson() {
    // Tests address these rows by position (0, 1 and 5) and by count, so inserting or reordering
    // entries changes their expected values. No entry carries a status; the one noted beside it is
    // what the tab has to work out.
    QJsonArray lista;
    lista.append(supplier(QStringLiteral("Ferro Velho Sul"), 8, QStringLiteral("2024-05-01"), 10));  // normal
    lista.append(supplier(QStringLiteral("Sucata FERRO Norte"), 5, QStringLiteral("2024-04-26"),
                          10));  // 15 d: atencao
    // 1 April to 11 May is 40 days against a rhythm of 10.
    lista.append(supplier(QStringLiteral("Metais Leste"), 3, QStringLiteral("2024-04-01"), 10));  // risco
    lista.append(
        supplier(QStringLiteral("Cobre Oeste"), 1, QStringLiteral("2024-04-01"), 0));  // insuficiente
    lista.append(supplier(QStringLiteral("Novo Ferro"), 0, QString(), 0));             // sem_historico
    // The one entry with an id. Kind "cliente" and id 31 make up the path that the client detail
    // test registers.
    lista.append(supplier(QStringLiteral("Cliente Bom"), 4, QStringLiteral("2024-05-05"), 10,
                          QStringLiteral("cliente"), 31));  // normal
    lista.append(QJsonValue(QStringLiteral("not an object")));
    return QJsonDocument(QJsonObject{{"lista", lista}}).toJson(QJsonDocument::Compact);
}

}  // namespace fornecedor_tab_test_detail

// Clock, fixture and tab are built anew for each test, while the time zone is set once for the
// whole class.
class OrdersFornecedorComportamentoTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::DataSourceFixture> m_fx;
    // Works with a raw pointer to the data source owned by m_fx, so it must be destroyed first.
    // Being declared after m_fx gives that order even when the members are destroyed without
    // cleanup().
    std::unique_ptr<OrdersFornecedorComportamentoTab> m_tab;
    // Contacts handed to the openClient callback, in call order; init() empties it.
    QList<ContactSummary> m_openedClients;
    QByteArray m_savedTz;
    // qgetenv() returns an empty array both for an unset and for an empty TZ, so whether it was
    // set is remembered separately.
    bool m_hadTz = false;

    // Builds the tab at the given size and returns once its first read has ended, well or badly.
    // The width picks the layout, so tests choose it for the widgets they need. Replies for that
    // first read must be registered before the call.
    void open(int width, int height = 720) {
        OrdersFornecedorComportamentoTab::Services services;
        services.dataSource = m_fx->dataSource.get();
        // Stands in for opening the client screen: it notes the contact and finishes without
        // suspending. The co_return is what makes the lambda a coroutine that yields the Task.
        services.openClient = [this](QWidget*, ContactSummary c) -> QCoro::Task<void> {
            m_openedClients.append(c);
            co_return;
        };
        m_tab = std::make_unique<OrdersFornecedorComportamentoTab>(std::move(services));
        m_tab->resize(width, height);
        m_tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tab.get()));
        // Both conditions count: the request shows that a read has gone out, the cleared flag that
        // it is over.
        QVERIFY(test::waitFor(
            [this] { return !m_tab->controller().state().loading && m_fx->server.requests.size() >= 1; }));
    }

    // Looks a card up by its shown label, or gives null. The first card is called "Esperado" in
    // the narrow layout and "No comportamento esperado" in the wide one, so tests of the narrow
    // layout go by index instead.
    FornecedorStatusCard* card(const QString& label) const {
        for (auto* c : m_tab->cards())
            if (c->label() == label) return c;
        return nullptr;
    }

    // Names from the controller's filtered rows, in their order, not from the table's cells.
    QStringList visibleNames() const {
        QStringList out;
        for (const JsonObject& r : m_tab->controller().state().visible) out << r.text("nome");
        return out;
    }

  private Q_SLOTS:
    // The clock is built from a local date and time, so the zone is pinned before the first
    // init(). tzset() makes the C library take up the changed variable.
    void initTestCase() {
        m_savedTz = qgetenv("TZ");
        m_hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "America/Sao_Paulo");
        tzset();
    }
    void cleanupTestCase() {
        // Puts TZ back as it was, removing it if it wasn't set, so that code running later in this
        // process sees the earlier zone.
        if (m_hadTz)
            qputenv("TZ", m_savedTz);
        else
            qunsetenv("TZ");
        tzset();
    }
    void init() {
        // Local time, hence dependent on the zone set in initTestCase(). The days without a
        // purchase are counted from this date.
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2024, 5, 11), QTime(10, 0)));
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        // The default reply for the list. Tests register the same path again to replace it, before
        // open() for the first read or after it for a reload.
        m_fx->server.onJson("GET", "/api/fornecedores/comportamento", 200,
                            fornecedor_tab_test_detail::listJson());
        m_openedClients.clear();
    }
    void cleanup() {
        // The dialog is deleted before the tab that opened it; deleting null does nothing when
        // none is open or no tab was built.
        QWidget* dialog = m_tab ? m_tab->detailDialog() : nullptr;
        delete dialog;
        m_tab.reset();
        // Reads still under way may use the fixture's data source and server, so these go only
        // after the pending count has dropped to zero. The clock goes last.
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        m_fx.reset();
        m_clock.reset();
    }

    void cardsCountTheRecomputedRowsAndFilter() {
        open(1200);
        const auto& s = m_tab->controller().state();
        QCOMPARE(s.all.size(), 6);  // the entry that is not an object is left out
        QCOMPARE(card("No comportamento esperado")->count(), 2);
        QCOMPARE(card("Em atencao")->count(), 1);
        QCOMPARE(card("Em risco")->count(), 1);
        // This card joins two statuses, insuficiente (Cobre Oeste) and sem_historico (Novo Ferro).
        QCOMPARE(card("Sem / insuficiente")->count(), 2);
        QCOMPARE(card("Todos")->count(), 6);
        int firstFour = 0;
        for (int i = 0; i < 4; ++i) firstFour += m_tab->cards()[i]->count();
        QCOMPARE(firstFour, card("Todos")->count());
        QVERIFY(card("Todos")->isChecked());
        QCOMPARE(m_tab->table()->model()->rowCount(), 6);
        // Recomputed at display: 15 days against a 10-day rhythm.
        QCOMPARE(s.all[1].text("status"), QStringLiteral("atencao"));
        // The served entry has neither a status nor a day count, so both values were calculated:
        // 26 April to 11 May is 15 days.
        QCOMPARE(s.all[1].integer("diasSemNegociar"), 15);

        QTest::mouseClick(card("Sem / insuficiente"), Qt::LeftButton);
        QCOMPARE(visibleNames(), (QStringList{"Cobre Oeste", "Novo Ferro"}));
        QVERIFY(card("Sem / insuficiente")->isChecked());
        QVERIFY(!card("Todos")->isChecked());
        // Tapping the chosen card again keeps it.
        QTest::mouseClick(card("Sem / insuficiente"), Qt::LeftButton);
        QVERIFY(card("Sem / insuficiente")->isChecked());

        // The search narrows within the filter, in any case, blanks ignored.
        QTest::keyClicks(m_tab->searchField(), QStringLiteral("  ferro "));
        QCOMPARE(visibleNames(), QStringList{"Novo Ferro"});
        QTest::mouseClick(card("Todos"), Qt::LeftButton);
        // Changing the card leaves the search in force. Three of the six names contain "ferro"
        // once case is ignored.
        QCOMPARE(visibleNames(), (QStringList{"Ferro Velho Sul", "Sucata FERRO Norte", "Novo Ferro"}));
        QTest::mouseClick(card("Em risco"), Qt::LeftButton);
        // Metais Leste is the one row at risk and doesn't contain "ferro", so filter and search
        // together leave nothing.
        QVERIFY(visibleNames().isEmpty());
        QVERIFY(m_tab->emptyLabel()->isVisible());
        QCOMPARE(m_tab->emptyLabel()->text(), QStringLiteral("Nenhum fornecedor neste filtro."));

        // A reload keeps the filter and the search.
        QTest::mouseClick(m_tab->refreshButton(), Qt::LeftButton);
        // One request came from opening and one from the button. Waiting for the second keeps the
        // check from passing on the state before the click.
        QVERIFY(test::waitFor(
            [this] { return m_fx->server.requests.size() == 2 && !m_tab->controller().state().loading; }));
        // The filter is stored as the status key, not as the card's label. The field keeps its
        // text as typed, blanks included, though matching ignores them.
        QCOMPARE(m_tab->controller().state().statusFilter, std::optional<QString>(QStringLiteral("risco")));
        QCOMPARE(m_tab->searchField()->text(), QStringLiteral("  ferro "));
    }

    // Each pair of widths straddles one breakpoint: 768 is the last narrow width, and 980 is the
    // first at which the cards fit in one row.
    void layoutsOnBothSidesOfTheBreakpoints_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<bool>("singleRow");
        QTest::newRow("768") << 768 << true << false;
        QTest::newRow("769") << 769 << false << false;
        QTest::newRow("979") << 979 << false << false;
        QTest::newRow("980") << 980 << false << true;
    }
    void layoutsOnBothSidesOfTheBreakpoints() {
        QFETCH(int, width);
        QFETCH(bool, narrow);
        QFETCH(bool, singleRow);
        open(width);
        QCOMPARE(m_tab->isNarrow(), narrow);
        QCOMPARE(m_tab->cardsInOneRow(), singleRow);
        // The layouts have different widgets: the narrow one has a handle and table() is null, the
        // wide one has a table and handle() is null. Code that uses either must know the width.
        if (narrow) {
            QVERIFY(m_tab->handle() && m_tab->handle()->isVisible());
            QVERIFY(!m_tab->table());
            QCOMPARE(m_tab->headerLabel()->text(), QStringLiteral("Historico individual (sem prazo fixo)."));
            QCOMPARE(m_tab->narrowHint()->text(),
                     QStringLiteral("Toque na alça abaixo para ver a lista de fornecedores."));
            QCOMPARE(m_tab->cards()[0]->label(), QStringLiteral("Esperado"));
            QCOMPARE(m_tab->cards()[0]->height(), 76);
            QCOMPARE(m_tab->cards()[4]->height(), 72);
            // The fifth card fills a row of its own, two cards and the 8 px gap between them:
            // first cards of 340 px call for a last one of 688 px.
            QCOMPARE(m_tab->cards()[4]->width(), m_tab->cards()[0]->width() * 2 + 8);
        } else {
            QVERIFY(!m_tab->handle());
            QVERIFY(m_tab->table()->isVisible());
            QCOMPARE(m_tab->searchField()->placeholderText(), QStringLiteral("Pesquisar fornecedor"));
            QCOMPARE(m_tab->headerLabel()->text(),
                     QStringLiteral("Comportamento por historico individual (nao usa prazo fixo)."));
            QCOMPARE(m_tab->cards()[0]->label(), QStringLiteral("No comportamento esperado"));
            QCOMPARE(m_tab->cards()[0]->height(), 108);
            // The fixed width of 200 applies while the cards wrap; in one row this test leaves the
            // width open.
            if (!singleRow) QCOMPARE(m_tab->cards()[0]->width(), 200);
        }
        test::grabToPng(m_tab.get(), QStringLiteral("fornecedor_tab_%1").arg(width));
    }

    // The cards are picked by index: 1 is "Em atencao" with one row, which needs the singular, and
    // 0 is the expected group with two. The search goes straight to the controller, without
    // opening the sheet, and with no rows left the pill disappears.
    void theHandlePillCountsTheVisibleRows() {
        open(700);
        BottomSheetHandle* handle = m_tab->handle();
        QCOMPARE(handle->pillText(), QStringLiteral("6 fornecedores"));
        QTest::mouseClick(m_tab->cards()[1], Qt::LeftButton);
        QCOMPARE(handle->pillText(), QStringLiteral("1 fornecedor"));
        QTest::mouseClick(m_tab->cards()[0], Qt::LeftButton);
        QCOMPARE(handle->pillText(), QStringLiteral("2 fornecedores"));
        m_tab->controller().setSearch(QStringLiteral("zzz"));
        QVERIFY(!handle->showsPill());
    }

    void theHandleOpensTheSheetWhoseSearchFilters() {
        open(700);
        BottomSheetHandle* handle = m_tab->handle();
        // A drag of 5 px up does not open it; 6 px does.
        const QPoint c = handle->rect().center();
        QTest::mousePress(handle, Qt::LeftButton, {}, c);
        QTest::mouseMove(handle, c - QPoint(0, 5));
        QVERIFY(!BottomSheet::openOver(m_tab.get()));
        // This position is 11 px above the press and 6 px above the previous move. The sheet has
        // to open during the drag, before the button is released.
        QTest::mouseMove(handle, c - QPoint(0, 11));
        QVERIFY(BottomSheet::openOver(m_tab.get()));
        QTest::mouseRelease(handle, Qt::LeftButton, {}, c - QPoint(0, 11));
        QCOMPARE(m_tab->sheetCards().size(), 6);
        QCOMPARE(m_tab->sheetSearchField()->placeholderText(), QStringLiteral("Buscar"));
        QTest::keyClicks(m_tab->sheetSearchField(), QStringLiteral("norte"));
        // "norte" matches only Sucata FERRO Norte. The sheet's field feeds the same controller
        // search as the wide layout's field, so the sheet's cards shrink with it.
        QCOMPARE(m_tab->sheetCards().size(), 1);
        QCOMPARE(m_tab->controller().state().search, QStringLiteral("norte"));
        test::grabToPng(m_tab.get(), QStringLiteral("fornecedor_sheet"));
        QTest::mouseClick(m_tab->sheetCards().first(), Qt::LeftButton);
        QVERIFY(test::waitFor([this] { return m_tab->detailDialog() != nullptr; }));
    }

    void aRowWithoutKindOrIdOpensTheDialogWithoutARead() {
        open(1200);
        // Taken after open(), so the list read is already counted and any further request would
        // come from the click.
        const int before = m_fx->server.requests.size();
        // "Ferro Velho Sul" has a kind but no id.
        QTest::mouseClick(m_tab->table()->viewport(), Qt::LeftButton, {},
                          m_tab->table()->visualRect(m_tab->table()->model()->index(0, 0)).center());
        QVERIFY(test::waitFor([this] { return m_tab->detailDialog() != nullptr; }));
        // Checked once the dialog is there, when a detail read made before showing it would have
        // been counted. Without an id no detail path can be built, so the panel has just the list
        // row to show, and no chart.
        QCOMPARE(m_fx->server.requests.size(), before);
        auto* panel = m_tab->detailDialog()->findChild<FornecedorComportamentoPanel*>();
        QVERIFY(panel);
        QVERIFY(!panel->chart());
        QCOMPARE(m_tab->detailDialog()->windowTitle(), QStringLiteral("Ferro Velho Sul"));
        QVERIFY(m_tab->detailDialog()->findChild<QPushButton*>(QStringLiteral("fornecedorDetailFechar")));
    }

    void aNarrowWindowOpensTheDialogFullScreen() {
        open(700);
        // The row has no name, so the title falls back to "Fornecedor".
        m_tab->openDetail(JsonObject::fromVariantMap({{"status", "normal"}}));
        QVERIFY(test::waitFor([this] { return m_tab->detailDialog() != nullptr; }));
        QDialog* dialog = qobject_cast<QDialog*>(m_tab->detailDialog());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Fornecedor"));
        auto* close = dialog->findChild<QToolButton*>(QStringLiteral("fornecedorDetailClose"));
        QVERIFY(close);
        QCOMPARE(close->toolTip(), QStringLiteral("Fechar"));
        // The two sizes close differently: full screen has a tool button in place of the push
        // button that the wide dialog shows.
        QVERIFY(!dialog->findChild<QPushButton*>(QStringLiteral("fornecedorDetailFechar")));
        QCOMPARE(dialog->size(), m_tab->window()->size());
        QTest::mouseClick(close, Qt::LeftButton);
        // Closing has to end with detailDialog() null, not just with a hidden dialog; the wait
        // allows for deletion after the click returns.
        QVERIFY(test::waitFor([this] { return m_tab->detailDialog() == nullptr; }));
    }

    void aClientRowOpensTheClientDetail() {
        open(1200);
        // Row 5 is Cliente Bom, with kind "cliente" and id 31. It is copied, so it doesn't depend
        // on the state that later changes.
        const JsonObject row = m_tab->controller().state().all[5];
        m_fx->server.onJson("GET", "/api/fornecedores/comportamento/cliente/31", 200,
                            QByteArray("{\"item\":{\"nome\":\"Cliente Bom Ltda\",\"status\":\"normal\"}}"));
        m_fx->server.onJson("GET", "/api/fornecedores/comportamento/cliente/31/evolucao", 200,
                            QByteArray("{\"serie\":[]}"));
        m_tab->openDetail(row);
        QVERIFY(test::waitFor([this] { return !m_openedClients.isEmpty(); }));
        // The name comes from the detail reply, as the list says just "Cliente Bom". The numeric
        // id 31 reaches the contact as the text "31".
        QCOMPARE(m_openedClients.first().nome, QStringLiteral("Cliente Bom Ltda"));
        QCOMPARE(m_openedClients.first().id, std::optional<QString>(QStringLiteral("31")));
        // A client goes to the callback in place of the supplier dialog.
        QVERIFY(!m_tab->detailDialog());
    }

    void anotherKindReadsTheDetailAndItsSeries() {
        open(1200);
        m_fx->server.onJson("GET", "/api/fornecedores/comportamento/pagamento/7", 200,
                            QByteArray("{\"item\":{\"nome\":\"Sucata Detalhe\",\"status\":\"risco\"}}"));
        // The series holds three entries. The bare 5 is skipped and the entry without qtdCompras
        // stays, which gives the two points checked below.
        m_fx->server.onJson(
            "GET", "/api/fornecedores/comportamento/pagamento/7/evolucao", 200,
            QByteArray("{\"tendenciaReducao\":true,\"serie\":[{\"anoMes\":\"2024-03\",\"freqMediaDias\":8,"
                       "\"qtdCompras\":3},5,{\"anoMes\":\"2024-04\",\"freqMediaDias\":12}]}"));
        // The id is spelled "entidade_id" here and given as text, where the list uses a numeric
        // "entidadeId". Both spellings must lead to a detail path.
        JsonObject row = JsonObject::fromVariantMap(
            {{"nome", "Sucata"}, {"entidadeTipo", "pagamento"}, {"entidade_id", "7"}, {"status", "normal"}});
        m_tab->openDetail(row);
        QVERIFY(test::waitFor([this] { return m_tab->detailDialog() != nullptr; }));
        auto* panel = m_tab->detailDialog()->findChild<FornecedorComportamentoPanel*>();
        QVERIFY(panel && panel->chart());
        QCOMPARE(panel->chart()->config().points.size(), 2);
        // Comes from tendenciaReducao being true in the series reply.
        QVERIFY(panel->warningLabel());
        // The detail reply wins over the row passed in: the status goes from normal to risco, and
        // the title from "Sucata" to "Sucata Detalhe".
        QCOMPARE(panel->statusBand()->text(), QStringLiteral("Em risco"));
        QCOMPARE(m_tab->detailDialog()->windowTitle(), QStringLiteral("Sucata Detalhe"));
        test::grabToPng(m_tab->detailDialog(), QStringLiteral("fornecedor_dialog"));
    }

    void aFailedEvolutionReadIsSilent() {
        open(1200);
        m_fx->server.onJson("GET", "/api/fornecedores/comportamento/pagamento/9", 200,
                            QByteArray("{\"item\":{\"nome\":\"Detalhe Lido\"}}"));
        // The detail read succeeds and only the series fails. The dialog must still open with the
        // name just read, without a chart or a warning.
        m_fx->server.onJson("GET", "/api/fornecedores/comportamento/pagamento/9/evolucao", 500,
                            QByteArray("{}"));
        m_tab->openDetail(JsonObject::fromVariantMap(
            {{"nome", "Lista"}, {"entidadeTipo", "pagamento"}, {"entidadeId", 9}}));
        QVERIFY(test::waitFor([this] { return m_tab->detailDialog() != nullptr; }));
        auto* panel = m_tab->detailDialog()->findChild<FornecedorComportamentoPanel*>();
        QVERIFY(!panel->chart());
        QVERIFY(!panel->warningLabel());
        QCOMPARE(m_tab->detailDialog()->windowTitle(), QStringLiteral("Detalhe Lido"));
    }

    void theTwoFailureTexts_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");
        QTest::newRow("server failure")
            << 500 << QByteArray("{}") << OrdersFornecedorComportamentoTabController::serverFailureText();
        // A refusal arrives with status 200 and is told by its "error" key. The text joins code
        // and message with a colon, whereas a 500 gives the controller's fixed text.
        QTest::newRow("refusal") << 200 << QByteArray("{\"error\":\"sem_acesso\",\"message\":\"Sem acesso\"}")
                                 << QStringLiteral("sem_acesso: Sem acesso");
    }
    void theTwoFailureTexts() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        // Opens on the good list first, so the failure strikes a reload and there are earlier
        // counts to keep.
        open(1200);
        QCOMPARE(card("Todos")->count(), 6);
        m_fx->server.onJson("GET", "/api/fornecedores/comportamento", status, body);
        QTest::mouseClick(m_tab->refreshButton(), Qt::LeftButton);
        QVERIFY(test::waitFor([this] { return m_tab->controller().state().error.has_value(); }));
        QCOMPARE(m_tab->errorLabel()->text(), text);
        QVERIFY(m_tab->errorLabel()->isVisible());
        // The cards keep the last good counts while the table is empty.
        QCOMPARE(card("Todos")->count(), 6);
        QCOMPARE(m_tab->table()->model()->rowCount(), 0);
        QVERIFY(m_tab->refreshButton()->isEnabled());
    }

    void aFailedFirstReadShowsOnlyTheFailure() {
        // Replaces the reply from init() before the tab exists, so there has been no good read to
        // fall back on.
        m_fx->server.onJson("GET", "/api/fornecedores/comportamento", 500, QByteArray("{}"));
        open(1200);
        QVERIFY(test::waitFor([this] { return m_tab->errorLabel()->isVisible(); }));
        QCOMPARE(m_tab->errorLabel()->text(),
                 OrdersFornecedorComportamentoTabController::serverFailureText());
        QVERIFY(!m_tab->emptyLabel()->isVisible());
        // After a failed reload the cards keep their old counts, but here there are none, and
        // zeros would read as a list without suppliers.
        for (FornecedorStatusCard* c : m_tab->cards()) QVERIFY(!c->isVisible());
        // Goes through all labels of the tab, not just emptyLabel(), so that a "Nenhum..." text
        // from another widget can't stand beside the failure.
        for (QLabel* label : m_tab->findChildren<QLabel*>())
            QVERIFY2(!(label->isVisible() && label->text().startsWith(QStringLiteral("Nenhum"))),
                     qPrintable(label->text()));
        test::grabToPng(m_tab.get(), QStringLiteral("fornecedor_tab_failed_light"));

        // The server is back: "Tentar novamente" reads again and the suppliers show.
        m_fx->server.onJson("GET", "/api/fornecedores/comportamento", 200,
                            fornecedor_tab_test_detail::listJson());
        QVERIFY(m_tab->retryButton()->isVisible());
        QCOMPARE(m_tab->retryButton()->text(), QStringLiteral("Tentar novamente"));
        QTest::mouseClick(m_tab->retryButton(), Qt::LeftButton);
        // The lookup is tested for null first because this condition is polled while the tab is
        // still reading.
        QVERIFY(test::waitFor([this] { return card("Todos") && card("Todos")->isVisible(); }));
        QCOMPARE(card("Todos")->count(), 6);
        QVERIFY(!m_tab->errorLabel()->isVisible());
        QVERIFY(m_tab->table()->model()->rowCount() > 0);
    }

    // On a yard's 1366 x 768 screen, in both looks, every text and button reads whole.
    void staysWholeInBothLooks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void staysWholeInBothLooks() {
        QFETCH(bool, dark);
        // A named object, so it lives until the test returns. The theme below is applied to the
        // whole application, not just to this tab.
        test::ScopedAppLook keep;
        // Applied before open(), so the tab is built under the look being tested.
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        open(1366, 768 - 56);
        test::grabToPng(m_tab.get(), QStringLiteral("fornecedor_tab_%1").arg(dark ? "dark" : "light"));
        // The status cards' texts read on their own fills too ("Em atencao" on yellow among them).
        QStringList faults = test::cutLabels(m_tab.get()) + test::unreachableButtons(m_tab.get()) +
                             test::emptyIcons(m_tab.get()) + test::lowContrastTexts(m_tab.get());
        const QImage image = m_tab->grab().toImage();
        // The grabbed image is measured in device pixels and widget geometry in logical ones. At a
        // ratio of 2 a card corner at (8, 8) lies at (16, 16) in the image.
        const qreal ratio = image.devicePixelRatio();
        for (FornecedorStatusCard* card : m_tab->cards()) {
            // Cuts 8 px from each side, so the card's edge stays out of the measurement: 200 x 108
            // becomes 184 x 92.
            const QRect inner(card->mapTo(m_tab.get(), QPoint(8, 8)), card->size() - QSize(16, 16));
            QString detail;
            const double contrast =
                test::textContrast(image, QRect(inner.topLeft() * ratio, inner.size() * ratio), &detail);
            // A weak card is added to the list instead of ending the test, so one run names all
            // faults, one per line, with label and measured contrast.
            if (contrast < 4.5)
                faults << QStringLiteral("card %1: %2 (%3)").arg(card->label()).arg(contrast).arg(detail);
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void anEmptyListShowsTheEmptyText() {
        // "lista" is an object here, not an array. The tab must take that as an empty list and not
        // as a failure, so the cards stay with a count of 0 and the empty text shows.
        m_fx->server.onJson("GET", "/api/fornecedores/comportamento", 200, QByteArray("{\"lista\":{}}"));
        open(1200);
        QCOMPARE(card("Todos")->count(), 0);
        QVERIFY(m_tab->emptyLabel()->isVisible());
        QVERIFY(!m_tab->errorLabel()->isVisible());
    }
};

VK_TEST_CLASS(OrdersFornecedorComportamentoTabTest)
#include "test_orders_fornecedor_comportamento_tab.moc"
