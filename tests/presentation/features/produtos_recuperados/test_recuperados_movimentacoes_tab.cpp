/*
 * Drives the sales-history tab through its widgets against a fake server: a test shows the tab,
 * waits for the load to settle, clicks cards and dialog buttons, then checks labels, snack bar
 * texts and the requests the server recorded. Historico keeps the sales in one list that the list,
 * detail and cancel routes share, so a cancellation posted by the tab shows up in the next list it
 * loads. Its flags are read when a request arrives, which lets a test change the server's
 * behaviour after the tab has loaded. Dialogs are searched for among the application's top-level
 * widgets, so cleanup() removes leftovers between cases.
 */
#include "core/io/pending_io.h"
#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/produtos_recuperados/controller/produtos_recuperados_controller.h"
#include "presentation/features/produtos_recuperados/view/recuperados_movimentacoes_tab.h"
#include "support/data_source_fixture.h"
#include "support/failing_read.h"
#include "support/fake_clock.h"
#include "support/fake_print_service.h"
#include "support/pdf_reader.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vk;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace movimentacoes_tab_test_detail {

// First visible top-level widget of type W, or null. The visibility test matters because Qt also
// lists hidden top-level widgets, such as a dialog that was closed but not yet deleted.
template <class W>
W* visivel() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
    return nullptr;
}

QString snack(QWidget* anchor) {
    return test::snackText(anchor);
}

// The cancellation question of that sale, answered with `resposta`.
bool responderCancelamento(qint64 id, const QString& resposta) {
    // Set from inside the wait: the predicate assigns and tests in one step, so once the wait
    // succeeds this is the open dialog.
    VarkenDialog* pergunta = nullptr;
    if (!test::waitFor(
            [&] { return (pergunta = test::openVarkenDialog(QStringLiteral("Cancelar operação"))); }))
        return false;
    // The whole text is compared, number included, so a question about another sale returns false
    // and stays unanswered.
    if (pergunta->messageLabel()->text() !=
        QStringLiteral("Confirma o cancelamento da venda #") + QString::number(id) +
            QStringLiteral("?\n\nO estoque de cada material origem será restituído automaticamente."))
        return false;
    test::click(pergunta->actionButton(resposta));
    // Waiting for it to close keeps a second call with the same title from picking up this
    // question again.
    return test::waitFor([&] { return !test::openVarkenDialog(QStringLiteral("Cancelar operação")); });
}

// A sale that can still be cancelled. The figures agree with each other: 2 x 35.5 = 71 for the
// motor, plus 1 x 100 for the bag, makes the total of 171.
Json venda42() {
    Json item = Json::object({{"produto_nome", "Motor de geladeira"},
                              {"quantidade", 2},
                              {"unidade_medida", "UN"},
                              {"material_origem_nome", "Motores"},
                              {"preco_unitario", 35.5},
                              {"valor_total", 71}});
    // The origin is a single space, not a missing field, so the detail has to treat blank text as
    // no origin.
    Json sem = Json::object({{"produto_nome", "Big bag"},
                             {"quantidade", 1},
                             {"unidade_medida", "UN"},
                             {"material_origem_nome", " "},
                             {"preco_unitario", 100},
                             {"valor_total", 100}});
    return Json::object({{"id", 42},
                         {"nome_cliente", "Ana Cliente"},
                         {"total", 171},
                         {"usuario_login", "joao"},
                         {"criado_em", "2026-01-15T09:30:00"},
                         {"cancelada", false},
                         {"itens", Json::array({item, sem})}});
}

// Already cancelled, and made to reach the fallbacks: no usuario_login gives "Usuário: —", a date
// that does not parse is shown as it came, and an empty item list gives "Sem itens registrados".
Json venda43() {
    return Json::object({{"id", 43},
                         {"nome_cliente", "Balcão"},
                         {"total", 12.5},
                         {"cancelada", true},
                         {"criado_em", "ontem"},
                         {"itens", Json::array()}});
}

// The store's server keeping its sales: the list, the detail of each and the cancellation.
struct Historico {
    // The handlers capture `this`, so the object must stay where it was built for as long as the
    // server may answer.
    Historico() {
        fx.signIn();
        vendas = Json::array({venda42(), venda43()});
        // Built from `vendas` on each request, so a test that replaces the list sees the new one
        // at the next reload.
        fx.server.on("GET", "/api/produtos-recuperados/vendas", [this](const RecordedRequest&) {
            return FakeResponse::json(200,
                                      QByteArray::fromStdString(Json::object({{"vendas", vendas}}).dump()));
        });
        // The sale is identified by the last path segment, so ".../vendas/42" gives "42", compared
        // as text with each stored id.
        fx.server.on("GET", "/api/produtos-recuperados/vendas/*", [this](const RecordedRequest& r) {
            const QString id = r.path.section(QLatin1Char('/'), -1);
            // Checked before the list is searched, so a status other than 200 wins over
            // detalheFalha.
            if (detalheStatus != 200) return test::failingAnswer(detalheStatus);
            // With detalheFalha set no sale matches, and the request ends in the same 404 as an
            // unknown id.
            for (const Json& v : vendas)
                if (QString::number(v["id"].get<qint64>()) == id && !detalheFalha)
                    return FakeResponse::json(200, QByteArray::fromStdString(v.dump()));
            return FakeResponse::json(404, "{}");
        });
        fx.server.on("POST", "/api/produtos-recuperados/cancelar/*", [this](const RecordedRequest& r) {
            const QString id = r.path.section(QLatin1Char('/'), -1);
            // Refuses before touching the list, so the sale stays open on the server as well.
            if (recusar) return FakeResponse::json(409, "{\"message\":\"ja cancelada\"}");
            // Iterates by reference: the flag has to change in `vendas` itself for the reloaded
            // list to show the sale as cancelled.
            for (Json& v : vendas)
                if (QString::number(v["id"].get<qint64>()) == id) v["cancelada"] = true;
            return FakeResponse::json(200, "{}");
        });
    }
    // The result points into this object, through `produtos` and the captured `this`, so the
    // Historico must outlive the tab. The tests declare it before the tab, which makes it the
    // later one to be destroyed.
    MovimentacoesServices services() {
        MovimentacoesServices s;
        s.produtos = &produtos;
        // Records the receipt instead of showing it. The body has no co_await, so the entry is
        // already in `previews` when the call returns.
        s.preview = [this](QWidget*, QByteArray pdf, QString title) -> QCoro::Task<void> {
            previews.append({title, pdf});
            co_return;
        };
        return s;
    }
    // Sets the two rights these tests vary and leaves the others at their defaults.
    static RecuperadosTabRights direitos(bool cancelar, bool imprimir) {
        RecuperadosTabRights r;
        r.vendaCancelar = cancelar;
        r.vendaImprimir = imprimir;
        return r;
    }
    Json vendas;
    // Makes the detail route answer 404 while the list route goes on working.
    bool detalheFalha = false;
    // Anything but 200: the detail is answered with test::failingAnswer of it.
    int detalheStatus = 200;
    // Makes the cancel route answer 409 and leave the sale unchanged.
    bool recusar = false;
    // Title first, PDF bytes second, in the order the previews were asked for.
    QList<QPair<QString, QByteArray>> previews;
    // Must stay above `produtos`, whose initializer dereferences fx.dataSource: members are built
    // in the order they are declared.
    test::DataSourceFixture fx;
    ProdutosRecuperadosController produtos{*fx.dataSource};
};

// Asks for both the controller's loading flag to be down and PendingIo to be at zero, so a test
// does not go on while counted work is still under way.
bool carregado(MovimentacoesTab& tab) {
    return !tab.controller().state().carregando && PendingIo::count() == 0;
}

// Searches the current cards on each call, so after a reload it finds the card the tab holds then.
// Null when the sale is not listed.
MovimentacaoCard* card(MovimentacoesTab& tab, qint64 id) {
    for (MovimentacaoCard* c : tab.cards())
        if (c->vendaId() == id) return c;
    return nullptr;
}

// The sale must be in the list, because the click goes straight to what card() returns. The result
// of the wait is not checked here: on a time-out the dialog is still null, which is why callers
// verify it.
MovimentacaoDetalheDialog* abrir(MovimentacoesTab& tab, qint64 id) {
    test::click(card(tab, id));
    MovimentacaoDetalheDialog* dialog = nullptr;
    test::waitFor([&] { return (dialog = visivel<MovimentacaoDetalheDialog>()) != nullptr; });
    return dialog;
}

}  // namespace movimentacoes_tab_test_detail

class MovimentacoesTabTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() {
        // The theme is applied to the shared application object, so without this a dark run would
        // carry over into the next case.
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        // Work still pending could touch the dialogs deleted below, so it gets up to 30 seconds to
        // finish first.
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 30000);
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        // deleteLater() only queues the deletion. This turn of the event loop carries it out, so
        // the next case finds no old dialog.
        QTest::qWait(0);
    }

    // The whole walk runs once per theme, because a text with enough contrast in one palette may
    // lack it in the other.
    void cardsDetailPreviewAndCancellation_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << QStringLiteral("light");
        QTest::newRow("dark") << QStringLiteral("dark");
    }
    void cardsDetailPreviewAndCancellation() {
        namespace d = movimentacoes_tab_test_detail;
        QFETCH(QString, look);
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
        d::Historico h;
        // It is not handed to the tab, yet its `jobs` receive what the tab prints, so it has to
        // exist before the print button is clicked.
        test::FakePrintService impressora;
        MovimentacoesTab tab(h.services(), d::Historico::direitos(true, true));
        tab.resize(1366, 768);
        tab.show();
        QVERIFY(test::waitFor([&] { return d::carregado(tab); }));
        QCOMPARE(tab.cards().size(), 2);
        MovimentacaoCard* c42 = d::card(tab, 42);
        MovimentacaoCard* c43 = d::card(tab, 43);
        // badge() and cancelar() return null when the card has no such widget. A card shows one or
        // the other here: sale 42 has the button, sale 43 the badge.
        QVERIFY(!c42->badge());
        QVERIFY(c42->cancelar());
        QCOMPARE(c42->usuario()->text(), QStringLiteral("Usuário: joao"));
        // "2026-01-15T09:30:00" turns into day/month/year with the seconds dropped. Sale 43 below
        // keeps its unparsed "ontem".
        QCOMPARE(c42->data()->text(), QStringLiteral("Data: 15/01/2026 09:30"));
        QCOMPARE(c43->badge()->text(), QStringLiteral("Cancelada"));
        QVERIFY(!c43->cancelar());
        QCOMPARE(c43->usuario()->text(), QStringLiteral("Usuário: —"));
        QCOMPARE(c43->data()->text(), QStringLiteral("Data: ontem"));
        test::grabToPng(&tab, QStringLiteral("movimentacoes_") + look);
        // Both checks return the offending texts, so joining them lets the failure message name
        // each one.
        QStringList faltas = test::lowContrastTexts(&tab) + test::cutLabels(&tab);
        QVERIFY2(faltas.isEmpty(), qPrintable(faltas.join(QLatin1Char('\n'))));

        // The detail of the cancelled sale: the notice, no cancel action, the receipt kept.
        MovimentacaoDetalheDialog* detalhe = d::abrir(tab, 43);
        QVERIFY(detalhe);
        QCOMPARE(detalhe->windowTitle(), QStringLiteral("Venda #43"));
        QVERIFY(test::findByText<QLabel>(detalhe, QStringLiteral("Operação cancelada — estoque restituído")));
        QVERIFY(test::findByText<QLabel>(detalhe, QStringLiteral("Sem itens registrados")));
        QVERIFY(!detalhe->botao(QStringLiteral("Cancelar operação")));
        // The detail differs from the card here: without a login it has no user label at all,
        // where the card shows a dash.
        QVERIFY(!test::findByName<QLabel>(detalhe, QStringLiteral("detalheUsuario")));
        test::click(detalhe->botao(QStringLiteral("Fechar")));

        // The open sale: its items, then its receipt previewed.
        detalhe = d::abrir(tab, 42);
        QVERIFY(detalhe);
        QCOMPARE(detalhe->findChildren<QWidget*>(QStringLiteral("detalheItem")).size(), 2);
        QVERIFY(test::findByText<QLabel>(detalhe, QStringLiteral("Material origem: Motores")));
        QCOMPARE(test::findByName<QLabel>(detalhe, QStringLiteral("detalheUsuario"))->text(),
                 QStringLiteral("Usuário: joao"));
        QStringList origens;
        for (QLabel* l : detalhe->findChildren<QLabel*>())
            if (l->text().startsWith(QLatin1String("Material origem"))) origens << l->text();
        QCOMPARE(origens.size(), 1);  // the blank origin shows no line
        QVERIFY(detalhe->botao(QStringLiteral("Imprimir cupom")));
        test::grabToPng(detalhe, QStringLiteral("movimentacoes_detalhe_") + look);
        QStringList cut = test::cutLabels(detalhe) + test::lowContrastTexts(detalhe);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        test::click(detalhe->botao(QStringLiteral("Visualizar cupom")));
        // The count is still one from an empty list, so this also shows that opening the detail
        // did not preview anything.
        QVERIFY(test::waitFor([&] { return h.previews.size() == 1; }));
        QCOMPARE(h.previews[0].first, QStringLiteral("Cupom — venda #42"));
        // The text is read back from the PDF bytes, which checks the content of the receipt and
        // not just that some bytes arrived.
        const QString texto = test::pdfText(h.previews[0].second);
        QVERIFY2(texto.contains(QLatin1String("Ana Cliente")), qPrintable(texto));

        // Printing the recorded sale: the receipt goes to the printer and the user is told.
        detalhe = d::abrir(tab, 42);
        QVERIFY(detalhe);
        test::click(detalhe->botao(QStringLiteral("Imprimir cupom")));
        QVERIFY(test::waitFor([&] { return !d::snack(&tab).isEmpty(); }));
        QCOMPARE(d::snack(&tab), QStringLiteral("Cupom da venda #42 enviado para impressão."));
        QCOMPARE(impressora.jobs.size(), 1);
        QVERIFY(test::pdfText(impressora.jobs[0].pdf).contains(QLatin1String("Motor de geladeira")));

        // Cancelling from the card: "Voltar" sends nothing; yes sends one request, says so in
        // green and reloads the list, where the sale now shows the badge.
        const QString cancelar = QStringLiteral("/api/produtos-recuperados/cancelar/42");
        test::click(d::card(tab, 42)->cancelar());
        QVERIFY(d::responderCancelamento(42, QStringLiteral("Voltar")));
        // Checked once the question has closed, when "Voltar" has already taken effect.
        QVERIFY(h.fx.server.requestsTo("POST", cancelar).isEmpty());
        test::click(d::card(tab, 42)->cancelar());
        QVERIFY(d::responderCancelamento(42, QStringLiteral("Cancelar operação")));
        // Waits for the start of the new text and not for just some text, because the printing
        // message may still be on screen.
        QVERIFY(test::waitFor([&] { return d::snack(&tab).startsWith(QStringLiteral("Operação #42")); }));
        QCOMPARE(d::snack(&tab), QStringLiteral("Operação #42 cancelada. Estoque restituído."));
        // The card is looked up on each poll, and the first operand guards the moments when the
        // reloading list has no card for 42.
        QVERIFY(test::waitFor([&] { return d::card(tab, 42) && d::card(tab, 42)->badge(); }));
        QVERIFY(!d::card(tab, 42)->cancelar());
        // Counts over the whole test, so it also covers the question answered with "Voltar".
        QCOMPARE(h.fx.server.requestsTo("POST", cancelar).size(), 1);
    }

    void withoutRightsOnlyCloseAndFailuresSaySo() {
        namespace d = movimentacoes_tab_test_detail;
        d::Historico h;
        MovimentacoesTab tab(h.services(), RecuperadosTabRights{});
        tab.resize(1000, 700);
        tab.show();
        QVERIFY(test::waitFor([&] { return d::carregado(tab); }));
        // Includes sale 42, which is still open: its missing button comes from the rights and not
        // from its state.
        for (MovimentacaoCard* c : tab.cards()) QVERIFY(!c->cancelar());
        MovimentacaoDetalheDialog* detalhe = d::abrir(tab, 42);
        QVERIFY(detalhe);
        QVERIFY(!detalhe->botao(QStringLiteral("Cancelar operação")));
        QVERIFY(!detalhe->botao(QStringLiteral("Imprimir cupom")));
        QVERIFY(!detalhe->botao(QStringLiteral("Visualizar cupom")));
        test::click(detalhe->botao(QStringLiteral("Fechar")));
        // The first detail has to be gone, so that the last check of this test speaks for the
        // failed opening alone.
        QVERIFY(test::waitFor([&] { return !d::visivel<MovimentacaoDetalheDialog>(); }));

        // A detail that fails closes the wait and says so.
        h.detalheFalha = true;
        test::click(d::card(tab, 42));
        QVERIFY(test::waitFor([&] { return !d::snack(&tab).isEmpty(); }));
        // The 404 gives a text with the sale's number, unlike the general one that
        // unreadDetailOffersNoCancellation expects for its failing rows.
        QCOMPARE(d::snack(&tab), QStringLiteral("Não foi possível carregar os detalhes da venda #42."));
        // Looks for any QDialog and not just the detail, so a waiting dialog left open would fail
        // it too.
        QVERIFY(test::waitFor([&] { return !d::visivel<QDialog>(); }));
    }

    // A sale the server could not give is no sale to act on: no detail with "Cancelar operação"
    // opens, nothing is cancelled, and the failure says so.
    void unreadDetailOffersNoCancellation_data() {
        // The 200 row is the control: it shows that the cancel button does appear once the detail
        // is read, which gives its absence in the other rows a meaning.
        QTest::addColumn<int>("status");
        test::addFailureRows();
        QTest::newRow("server answers") << 200;
    }
    void unreadDetailOffersNoCancellation() {
        namespace d = movimentacoes_tab_test_detail;
        QFETCH(int, status);
        test::FakeClock clock;
        d::Historico h;
        MovimentacoesTab tab(h.services(), d::Historico::direitos(true, true));
        tab.resize(1000, 700);
        tab.show();
        QVERIFY(test::waitFor([&] { return d::carregado(tab); }));
        h.detalheStatus = status;
        const QString caminho = QStringLiteral("/api/produtos-recuperados/vendas/42");
        test::click(d::card(tab, 42));
        // Ends on either outcome. If a detail opened after a failed read, the checks below would
        // catch it at once, with no need to run into a time-out.
        QVERIFY(test::finishAtTheReceiveLimit(
            clock, [&] { return !d::snack(&tab).isEmpty() || d::visivel<MovimentacaoDetalheDialog>(); },
            [&] { return static_cast<int>(h.fx.server.requestsTo("GET", caminho).size()); }, status));
        if (status == 200) {
            MovimentacaoDetalheDialog* detalhe = d::visivel<MovimentacaoDetalheDialog>();
            QVERIFY(detalhe);
            QVERIFY(detalhe->botao(QStringLiteral("Cancelar operação")));
            test::click(detalhe->botao(QStringLiteral("Fechar")));
            QVERIFY(test::waitFor([&] { return !d::visivel<MovimentacaoDetalheDialog>(); }));
            return;
        }
        QCOMPARE(d::snack(&tab), QStringLiteral("Não foi possível consultar a venda. Tente novamente."));
        QVERIFY(test::waitFor([&] { return !d::visivel<QDialog>(); }));
        // Both sides are checked: the server got no cancellation, and the card still shows the
        // sale as open.
        QVERIFY(h.fx.server.requestsTo("POST", "/api/produtos-recuperados/cancelar/42").isEmpty());
        QVERIFY(!d::card(tab, 42)->badge());
    }

    void aRefusedCancellationLeavesTheListAsItWas() {
        namespace d = movimentacoes_tab_test_detail;
        d::Historico h2;
        // Affects the cancel route alone, so the list and the detail load normally before the
        // refusal.
        h2.recusar = true;
        MovimentacoesTab comDireito(h2.services(), d::Historico::direitos(true, false));
        comDireito.show();
        QVERIFY(test::waitFor([&] { return d::carregado(comDireito); }));
        MovimentacaoDetalheDialog* detalhe = d::abrir(comDireito, 42);
        QVERIFY(detalhe);
        // This tab may cancel but not print, which shows that the two rights are applied
        // separately in the same dialog.
        QVERIFY(!detalhe->botao(QStringLiteral("Imprimir cupom")));
        test::click(detalhe->botao(QStringLiteral("Cancelar operação")));
        // The question comes from the detail here and from the card in the first test, with the
        // same title and text.
        QVERIFY(d::responderCancelamento(42, QStringLiteral("Cancelar operação")));
        QVERIFY(test::waitFor([&] { return !d::snack(&comDireito).isEmpty(); }));
        // The text is the tab's own: the "ja cancelada" sent with the 409 is not shown.
        QCOMPARE(d::snack(&comDireito), QStringLiteral("Falha ao cancelar operação #42."));
        QVERIFY(!d::card(comDireito, 42)->badge());
        // The button must exist and be enabled, so the user can try again after the refusal.
        QVERIFY(d::card(comDireito, 42)->cancelar()->isEnabled());
    }

    void emptyHistoryAndTheDateRule_data() {
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("saida");
        // A null string stands for a missing date, while the next row is present but blank. Both
        // must end as a dash.
        QTest::newRow("none") << QString() << QStringLiteral("—");
        QTest::newRow("blank") << QStringLiteral("  ") << QStringLiteral("—");
        QTest::newRow("iso") << QStringLiteral("2026-03-02T14:05:09") << QStringLiteral("02/03/2026 14:05");
        QTest::newRow("word") << QStringLiteral("ontem") << QStringLiteral("ontem");
    }
    void emptyHistoryAndTheDateRule() {
        namespace d = movimentacoes_tab_test_detail;
        QFETCH(QString, entrada);
        QFETCH(QString, saida);
        // Tests isNull() and not isEmpty(), so the null row alone becomes nullopt and the blank
        // one reaches formatarData as text.
        const std::optional<QString> texto =
            entrada.isNull() ? std::nullopt : std::optional<QString>(entrada);
        QCOMPARE(MovimentacoesController::formatarData(texto), saida);
        // The part with the tab does not depend on the date, so it runs for the "none" row only.
        if (!entrada.isNull()) return;
        d::Historico h;
        // Emptied before the tab exists, so its first load already gets no sales.
        h.vendas = Json::array();
        MovimentacoesTab tab(h.services(), d::Historico::direitos(true, true));
        tab.show();
        QVERIFY(test::waitFor([&] { return d::carregado(tab); }));
        QVERIFY(tab.vazio()->isVisible());
        QVERIFY(tab.cards().isEmpty());
        // The open tab learns of this only by asking again, which is what the click on atualizar()
        // makes it do.
        h.vendas = Json::array({d::venda43()});
        test::click(tab.atualizar());
        QVERIFY(test::waitFor([&] { return tab.cards().size() == 1; }));
        QVERIFY(!tab.vazio()->isVisible());
    }
};

VK_TEST_CLASS(MovimentacoesTabTest)
#include "test_recuperados_movimentacoes_tab.moc"
