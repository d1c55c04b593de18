/*
 * Drives the pre-trip checklist and fuel log screens as a driver would, with key presses and
 * clicks, against the fixture's HTTP server, and checks what is shown and the JSON that is sent. A
 * screen test signs in, points the API options at the fixture's address, scripts the answers,
 * shows a page, acts on its widgets and then reads the recorded requests. Server routes are set
 * before the page is built, because the fuel log asks for its trucks on its own. Saves are
 * asynchronous, so results are read after waiting on controller state, the close counter or the
 * snack bar.
 */
#include "core/io/pending_io.h"
#include "core/ui/snack_bar.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "presentation/features/auth/auth_test_support.h"
#include "presentation/features/coletas/controller/coletas_veiculo_controllers.h"
#include "presentation/features/coletas/view/coletas_forms.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace vk;

namespace coletas_veiculo_test_detail {

// The collections API of the fixture's server, with a fixed machine id; its end waits for the
// pages' writes.
struct VeiculoServer {
    explicit VeiculoServer(const QString& baseUrl) {
        api.baseUrl = baseUrl;
        // The lambda captures nothing, so the coroutine can outlive the call that started it
        // without holding a reference to this object.
        api.machineId = []() -> QCoro::Task<QString> { co_return QStringLiteral("maq-9"); };
    }
    // Tests declare the fixture first, this object second and the page last. Destruction runs the
    // other way, so the page is gone and the fixture's server still exists while this waits. The
    // result of the wait is dropped: a timeout here does not fail the test.
    ~VeiculoServer() {
        test::waitFor([] { return PendingIo::count() == 0; });
    }
    VeiculoServer(const VeiculoServer&) = delete;
    VeiculoServer& operator=(const VeiculoServer&) = delete;

    CompanyApiOptions api;
};

// Waits for the layout to settle until no label is cut, then gathers contrast and cut-text faults.
// A timeout of the wait is not reported by itself; the second cutLabels call puts the remaining
// labels in the failure message. QVERIFY2 returns from this helper alone, so callers check
// currentTestFailed() afterwards.
void expectReadsWell(QWidget* screen, const QString& name) {
    test::waitFor([screen] { return test::cutLabels(screen).isEmpty(); });
    // The picture is taken before the verdict, so a failing screen leaves its image too.
    test::grabToPng(screen, name);
    QStringList faults = test::lowContrastTexts(screen) + test::cutLabels(screen);
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

// Returns an empty string when no snack bar is up, so a comparison with an expected message fails
// instead of dereferencing null.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar ? bar->text() : QString();
}

// Builds the opening of the checklist body, in the exact key order expected on the wire. The first
// obrigatoriosMarcados keys are true: 6 marks them all, 5 would leave "extintor" false. The inner
// object is closed but the outer one is not, because callers append the next key and compare with
// startsWith. "obrigatorios_ok" is a fixed true, so the text fits a body with all six marks.
QByteArray itensEsperados(int obrigatoriosMarcados, bool bigBags) {
    const char* chaves[] = {"cnh", "pneus", "luz_freio", "luzes", "oleo", "extintor"};
    QByteArray out = R"({"itens":{)";
    for (int i = 0; i < 6; ++i)
        out += QByteArray("\"") + chaves[i] + "\":" + (i < obrigatoriosMarcados ? "true" : "false") + ",";
    out += QByteArray(R"("big_bags":)") + (bigBags ? "true" : "false");
    out += R"(,"paletes":false,"cintas":false,"lona":false,"obrigatorios_ok":true})";
    return out;
}

// Types at the end of a field key by key, as the driver does; an empty text clears the field in
// one edit (select all, delete).
void digitar(QLineEdit* field, const QString& text) {
    field->setFocus();
    if (text.isEmpty()) {
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        return;
    }
    // Moves the cursor to the end and drops any selection, so the keys are appended to the text
    // rather than replacing it.
    field->end(false);
    // Each key is an edit of its own, so the screen recalculates on the way: typing 50 passes
    // through 5.
    for (const QChar c : text) QTest::keyClicks(field, QString(c));
}

}  // namespace coletas_veiculo_test_detail

namespace cvt = coletas_veiculo_test_detail;

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, which runs once per row.
class ColetasVeiculoScreensTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void theChecklistSavesOnlyWithTheMandatoryMarks_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void theChecklistSavesOnlyWithTheMandatoryMarks() {
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        test::applyLook(look);
        test::DataSourceFixture fx;
        fx.signIn();
        cvt::VeiculoServer coletas(fx.server.baseUrl());
        fx.server.onJson("POST", "/api/coletas/checklist", 200, R"({"ok":true})");
        int fechou = 0;
        ColetasChecklistScreen page([&] { ++fechou; }, coletas.api);
        page.resize(1366, 768);
        page.show();
        QCOMPARE(page.checks().size(), 10);
        // Keyboard focus is given only in an active window, so the focus check has to come after
        // this wait.
        QVERIFY(QTest::qWaitForWindowActive(&page));
        QVERIFY(page.checks().first()->hasFocus());
        for (const char* t :
             {"Checklist pré-viagem", "Obrigatórios *", "Opcionais (big bags, paletes, cintas…)",
              "CNH válida (motorista) *", "Big bags", "Observações"})
            QVERIFY2(test::findWidgetByText(&page, QString::fromUtf8(t)), t);
        cvt::expectReadsWell(&page, QStringLiteral("coletas_checklist_") + look);
        // A failed check inside the helper does not stop this function; without this line the test
        // would go on after a failure.
        if (QTest::currentTestFailed()) return;

        // Five of six mandatory marks: refused, nothing sent.
        for (int i = 0; i < 5; ++i) test::click(page.checks().at(i));
        // Index 6 is the first mark after the six mandatory ones, big bags. It shows that an
        // optional mark does not make up for the missing mandatory one, and it is why the body
        // below expects big_bags true.
        test::click(page.checks().at(6));
        test::click(page.confirmar());
        QCOMPARE(cvt::snackText(&page),
                 QStringLiteral("Marque os itens obrigatórios (CNH e funcionamento)."));
        QVERIFY(fx.server.requestsTo("POST", "/api/coletas/checklist").isEmpty());

        // The last one, with notes of blanks: sent once, without notes, then the page closes.
        page.checks().at(5)->setFocus();
        // The space bar toggles the focused box, which covers the keyboard path next to the mouse
        // clicks above.
        QTest::keyClick(page.checks().at(5), Qt::Key_Space);
        QVERIFY(page.controller().obrigatoriosOk());
        test::typeText(page.observacoes(), QStringLiteral("   "));
        test::click(page.confirmar());
        // Read straight after the click, before any waiting: the button must already be disabled
        // while the save is under way, so the second click cannot send another request.
        QVERIFY(!page.confirmar()->isEnabled());
        test::click(page.confirmar());
        // The callback just counts, so the page stays alive after it asks to close and its snack
        // bar can still be read below.
        QVERIFY(test::waitFor([&] { return fechou == 1; }));
        const QList<test::RecordedRequest> sent = fx.server.requestsTo("POST", "/api/coletas/checklist");
        QCOMPARE(sent.size(), 1);
        // Either key may follow the items, so both are accepted; the part up to there must match
        // byte for byte.
        QVERIFY2(sent.first().body.startsWith(cvt::itensEsperados(6, true).append(",\"machine_id\"")) ||
                     sent.first().body.startsWith(cvt::itensEsperados(6, true).append(",\"codigo_cliente\"")),
                 sent.first().body.constData());
        // Values that were not given are left out of the body altogether, not sent as null or as
        // empty text.
        QVERIFY(!sent.first().body.contains("observacoes"));
        QVERIFY(!sent.first().body.contains("veiculo_id"));
        QVERIFY(!sent.first().body.contains("placa"));
        QCOMPARE(cvt::snackText(&page), QStringLiteral("Checklist salvo."));
    }

    // After a server error the page stays open with the marks and notes as entered, and the
    // message of the answer is shown.
    void aFailedChecklistKeepsTheInput() {
        test::DataSourceFixture fx;
        fx.signIn();
        cvt::VeiculoServer coletas(fx.server.baseUrl());
        fx.server.onJson("POST", "/api/coletas/checklist", 500, R"({"message":"Servidor em manutenção"})");
        int fechou = 0;
        ColetasChecklistScreen page([&] { ++fechou; }, coletas.api);
        page.resize(1366, 768);
        page.show();
        QVERIFY(QTest::qWaitForWindowActive(&page));
        for (int i = 0; i < 6; ++i) test::click(page.checks().at(i));
        test::typeText(page.observacoes(), QStringLiteral("  Pneu traseiro gasto "));
        test::click(page.confirmar());
        // The button is disabled during the save, so its return to enabled marks the end of the
        // failed request.
        QVERIFY(test::waitFor([&] { return page.confirmar()->isEnabled(); }));
        QCOMPARE(cvt::snackText(&page), QStringLiteral("Servidor em manutenção"));
        QCOMPARE(fechou, 0);
        for (int i = 0; i < 10; ++i) QCOMPARE(page.checks().at(i)->isChecked(), i < 6);
        // The field keeps its outer blanks although the body below carries the trimmed text:
        // trimming applies to what is sent, not to what the driver sees.
        QCOMPARE(page.observacoes()->text(), QStringLiteral("  Pneu traseiro gasto "));
        const QByteArray body = fx.server.requestsTo("POST", "/api/coletas/checklist").first().body;
        QVERIFY2(
            body.startsWith(cvt::itensEsperados(6, false).append(R"(,"observacoes":"Pneu traseiro gasto")")),
            body.constData());
    }

    // Keystroke sequences over the three amounts: the field (p price, l litres, t total) and the
    // keys typed at its end, or an empty text to clear it; the three texts afterwards.
    void theFuelAmountsDeriveTheThird_data() {
        QTest::addColumn<QStringList>("passos");
        QTest::addColumn<QStringList>("esperado");  // price, litres, total
        QTest::newRow("litres then price with a comma")
            << QStringList{"l40", "p5,899"} << QStringList{"5,899", "40", "235,96"};
        // After "5" the price is 300 / 5 = 60; after "50" it is 300 / 50 = 6,000. The total must
        // survive both steps, or the second one would start from a changed amount.
        QTest::newRow("total then litres key by key keeps the typed total")
            << QStringList{"t300", "l5", "l0"} << QStringList{"6,000", "50", "300"};
        QTest::newRow("later litres keep the typed total")
            << QStringList{"t300", "l50", "l", "l60"} << QStringList{"5,000", "60", "300"};
        QTest::newRow("price then total gives litres")
            << QStringList{"p6", "t90"} << QStringList{"6", "15,000", "90"};
        QTest::newRow("litres 0 derives no price")
            << QStringList{"t300", "l0"} << QStringList{"", "0", "300"};
        QTest::newRow("price 0 derives no litres") << QStringList{"p0", "t90"} << QStringList{"0", "", "90"};
        QTest::newRow("one field only") << QStringList{"l40"} << QStringList{"", "40", ""};
        // Litres and price first give a total, which is cleared before 100 is typed, since keys
        // are added at the end of the field. Price and total are now the latest inputs, so litres
        // become 100 / 5 = 20,000 and the typed 40 gives way.
        QTest::newRow("the last two typed are the inputs")
            << QStringList{"l40", "p5", "t", "t100"} << QStringList{"5", "20,000", "100"};
        // Unlike the row above, the price was cleared, so litres and total are what remains: 100 /
        // 40 = 2,500.
        QTest::newRow("a cleared field stops being an input")
            << QStringList{"l40", "p5", "p", "t", "t100"} << QStringList{"2,500", "40", "100"};
        // The total of 200,00 came from a calculation. When litres are cleared and retyped, price
        // and litres are still the inputs, and the total follows: 50 x 5 = 250,00.
        QTest::newRow("a derived value never counts as typed")
            << QStringList{"l40", "p5", "l", "l50"} << QStringList{"5", "50", "250,00"};
        QTest::newRow("letters are no value") << QStringList{"l40", "pabc"} << QStringList{"abc", "40", ""};
        // 1.234,50 is read as 1234.5, and divided by 10 litres gives 123,450.
        QTest::newRow("a thousands point is grouping")
            << QStringList{"t1.234,50", "l10"} << QStringList{"123,450", "10", "1.234,50"};
        QTest::newRow("a comma before a point is no value")
            << QStringList{"t1,234.50", "l10"} << QStringList{"", "10", "1,234.50"};
    }
    void theFuelAmountsDeriveTheThird() {
        QFETCH(QStringList, passos);
        QFETCH(QStringList, esperado);
        test::DataSourceFixture fx;
        fx.signIn();
        cvt::VeiculoServer coletas(fx.server.baseUrl());
        fx.server.onJson("GET", "/api/coletas/veiculos", 200, R"({"items":[]})");
        // The close callback is left empty because nothing is saved in this test.
        ColetasAbastecimentoScreen page({}, coletas.api);
        page.resize(1366, 768);
        page.show();
        // Typing starts once the truck list has arrived, so its loading cannot interfere with the
        // keystrokes.
        QVERIFY(test::waitFor([&] { return !page.controller().state().loading; }));
        for (const QString& passo : passos) {
            QLineEdit* field = passo.startsWith(QLatin1Char('p'))   ? page.valorLitro()
                               : passo.startsWith(QLatin1Char('l')) ? page.litros()
                                                                    : page.total();
            // The first letter picks the field and the rest is typed; a lone letter such as "l"
            // leaves an empty text, which clears the field.
            cvt::digitar(field, passo.mid(1));
        }
        QCOMPARE(page.valorLitro()->text(), esperado.at(0));
        QCOMPARE(page.litros()->text(), esperado.at(1));
        QCOMPARE(page.total()->text(), esperado.at(2));
    }

    // With a comma present, points before it are grouping; without one, a point is the decimal
    // mark. Outer blanks are ignored.
    void theAmountReader_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<bool>("temValor");
        QTest::addColumn<double>("valor");
        QTest::newRow("comma") << " 5,899 " << true << 5.899;
        QTest::newRow("point") << "12.5" << true << 12.5;
        QTest::newRow("thousands") << "1.234,50" << true << 1234.5;
        QTest::newRow("comma before a point") << "1,234.50" << false << 0.0;
        QTest::newRow("letters") << "12a" << false << 0.0;
        QTest::newRow("blank") << "   " << false << 0.0;
        QTest::newRow("infinity") << "inf" << false << 0.0;
        // Zero is a value that was read, which differs from having none; hence the optional
        // result.
        QTest::newRow("zero") << "0" << true << 0.0;
    }
    void theAmountReader() {
        QFETCH(QString, texto);
        QFETCH(bool, temValor);
        QFETCH(double, valor);
        const std::optional<double> lido = ColetasAbastecimentoController::parse(texto);
        QCOMPARE(lido.has_value(), temValor);
        // Rows without a value carry 0.0 as a filler, and reading the empty optional would be
        // undefined, so the number is compared only when there is one.
        if (temValor) QCOMPARE(*lido, valor);
    }

    void theFuelLogSendsTheTypedTotalAndTheTruck_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void theFuelLogSendsTheTypedTotalAndTheTruck() {
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        test::applyLook(look);
        test::DataSourceFixture fx;
        fx.signIn();
        cvt::VeiculoServer coletas(fx.server.baseUrl());
        // The three trucks cover the label fallbacks: the label if given, else the plate, else the
        // id as text. The entry for no truck comes before them.
        fx.server.onJson("GET", "/api/coletas/veiculos", 200,
                         R"({"items":[{"id":12,"rotulo":"Caminhão Baú 3/4","placa":"ABC1D23"},)"
                         R"({"id":"x9","placa":"QWE9R87"},{"id":7}]})");
        fx.server.onJson("POST", "/api/coletas/abastecimentos", 200, R"({"ok":true})");
        int fechou = 0;
        ColetasAbastecimentoScreen page([&] { ++fechou; }, coletas.api);
        page.resize(1366, 768);
        page.show();
        QVERIFY(test::waitFor([&] { return !page.controller().state().loading; }));
        QVERIFY(page.veiculo()->isVisibleTo(&page));
        QStringList rotulos;
        for (int i = 0; i < page.veiculo()->count(); ++i) rotulos << page.veiculo()->itemText(i);
        QCOMPARE(rotulos, (QStringList{"Não informado", "Caminhão Baú 3/4", "QWE9R87", "7"}));
        // Index 2 is the truck whose id is "x9"; as that is not a whole number, its item data
        // reads as 0.
        QCOMPARE(page.veiculo()->itemData(2).toLongLong(), 0);
        QVERIFY(page.valorLitro()->hasFocus());
        for (const char* t :
             {"Abastecimento", "Preencha 2 de 3 (R$/litro, litros, total). Sem despesa no ERP.", "Veículo",
              "Valor do litro (R$)", "Litros", "Total (R$)", "Posto", "Observações"})
            QVERIFY2(test::findWidgetByText(&page, QString::fromUtf8(t)), t);
        cvt::expectReadsWell(&page, QStringLiteral("coletas_abastecimento_") + look);
        if (QTest::currentTestFailed()) return;

        // Price alone cannot be saved.
        test::typeText(page.valorLitro(), QStringLiteral("5,90"));
        test::click(page.salvar());
        QCOMPARE(cvt::snackText(&page), QStringLiteral("Informe litros e/ou total."));
        QVERIFY(fx.server.requestsTo("POST", "/api/coletas/abastecimentos").isEmpty());

        // The driver types the total, then the litres key by key: the total stays as typed.
        test::click(page.valorLitro());
        // The earlier price has to go first; otherwise it would still count as a typed amount
        // beside the total.
        cvt::digitar(page.valorLitro(), QString());
        test::typeText(page.total(), QStringLiteral("300"));
        test::typeText(page.litros(), QStringLiteral("50"));
        QCOMPARE(page.total()->text(), QStringLiteral("300"));
        // 300 / 50 gives 6,000, in the three-decimal form of a derived price.
        QCOMPARE(page.valorLitro()->text(), QStringLiteral("6,000"));

        page.veiculo()->setFocus();
        // One step down from the entry for no truck selects the first truck, id 12.
        QTest::keyClick(page.veiculo(), Qt::Key_Down);
        QCOMPARE(page.controller().state().veiculoId, std::optional<qint64>(12));
        QCOMPARE(page.controller().state().placa, std::optional<QString>(QStringLiteral("ABC1D23")));
        test::typeText(page.posto(), QStringLiteral("  "));
        test::typeText(page.observacoes(), QStringLiteral(" Posto da BR "));
        test::click(page.salvar());
        // The second click checks that a save in progress is not sent twice; the request count
        // below must stay at 1.
        test::click(page.salvar());
        QVERIFY(test::waitFor([&] { return fechou == 1; }));
        const QList<test::RecordedRequest> sent = fx.server.requestsTo("POST", "/api/coletas/abastecimentos");
        QCOMPARE(sent.size(), 1);
        // The price per litre has no key among these; it travels in the notes as valor_litro=6.0.
        // Price, truck id and plate are joined with "; ", then " | " sets them apart from the
        // driver's own trimmed notes. Amounts go as numbers with a decimal point.
        const QByteArray esperado =
            R"({"litros":50.0,"valor":300.0,"observacoes":"valor_litro=6.0; veiculo_id=12; placa=ABC1D23 | Posto da BR",)"
            R"("veiculo_id":12,"placa":"ABC1D23")";
        QVERIFY2(sent.first().body.startsWith(esperado), sent.first().body.constData());
        // The search is case-sensitive, so the capital P in the notes does not match; it proves
        // that the blank station field added no key.
        QVERIFY(!sent.first().body.contains("posto"));
        QCOMPARE(cvt::snackText(&page), QStringLiteral("Abastecimento registrado (documental)."));
    }

    // A chosen truck whose id is not a whole number still counts as chosen: its id is 0 rather
    // than absent, and without a plate in the list none is sent.
    void aTruckWithoutAWholeIdGoesAsZeroWithoutAPlate() {
        test::DataSourceFixture fx;
        fx.signIn();
        cvt::VeiculoServer coletas(fx.server.baseUrl());
        fx.server.onJson("GET", "/api/coletas/veiculos", 200,
                         R"({"items":[{"id":"x9","rotulo":"Reserva"}]})");
        fx.server.onJson("POST", "/api/coletas/abastecimentos", 200, R"({"ok":true})");
        ColetasAbastecimentoScreen page([] {}, coletas.api);
        page.resize(1366, 768);
        page.show();
        QVERIFY(test::waitFor([&] { return !page.controller().state().loading; }));
        page.veiculo()->setFocus();
        QTest::keyClick(page.veiculo(), Qt::Key_Down);
        QCOMPARE(page.controller().state().veiculoId, std::optional<qint64>(0));
        QCOMPARE(page.controller().state().placa, std::nullopt);
        test::typeText(page.litros(), QStringLiteral("40"));
        test::click(page.salvar());
        // saving is also false before a save has begun, so the snack bar is required as well to
        // know that the answer was handled.
        QVERIFY(test::waitFor([&] { return SnackBar::current(&page) && !page.controller().state().saving; }));
        const QByteArray body = fx.server.requestsTo("POST", "/api/coletas/abastecimentos").first().body;
        // Litres alone are enough to save, and no "valor" is sent since no total can be worked
        // out. With no notes from the driver, the " | " separator is left out too.
        QVERIFY2(body.startsWith(R"({"litros":40.0,"observacoes":"veiculo_id=0","veiculo_id":0,)"),
                 body.constData());
        QVERIFY(!body.contains("placa"));
    }

    // The driver leaves the fuel log while its truck list is on its way: the request ends with
    // the screen and nothing of it is still counted as work out.
    void closingWhileTheTrucksLoadLeavesNoWorkOut() {
        test::DataSourceFixture fx;
        fx.signIn();
        cvt::VeiculoServer coletas(fx.server.baseUrl());
        fx.server.on("GET", "/api/coletas/veiculos", [](const test::RecordedRequest&) {
            test::FakeResponse held = test::FakeResponse::json(200, R"({"items":[]})");
            // The server keeps this answer back until releaseHeld, which fixes the moment of
            // closing: the request has arrived but is still unanswered.
            held.held = true;
            return held;
        });
        // What the sign-in and the earlier functions left running (a session file written, a
        // request of theirs ending) settles first: the count below is this screen's alone.
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        {
            ColetasAbastecimentoScreen page([] {}, coletas.api);
            page.show();
            // Waits until the request has reached the server, so that the page is destroyed at the
            // end of this block with a real request open and counted.
            QVERIFY(test::waitFor([&] { return fx.server.heldCount() == 1; }));
            QVERIFY(page.controller().state().loading);
            QVERIFY(PendingIo::count() > 0);
        }
        QVERIFY(test::waitFor([] { return PendingIo::count() == 0; }));
        // An answer that comes after all finds nobody waiting for it.
        fx.server.releaseHeld(0);
        QVERIFY(test::waitFor([&] { return fx.server.openHeldCount() == 0; }));
        // The count is read again after the late answer, which must not start new work.
        QCOMPARE(PendingIo::count(), 0);
    }

    // A failed truck list is silent and leaves the single entry for no truck, so fuel can still be
    // logged; a failed save, in contrast, shows the server's text.
    void aFailedTruckListOffersOnlyNoTruckAndAFailedSaveKeepsTheInput() {
        test::DataSourceFixture fx;
        fx.signIn();
        cvt::VeiculoServer coletas(fx.server.baseUrl());
        fx.server.onJson("GET", "/api/coletas/veiculos", 500, R"({"message":"x"})");
        // The text comes under "error" here and under "message" in the checklist test; both forms
        // must reach the snack bar.
        fx.server.onJson("POST", "/api/coletas/abastecimentos", 422, R"({"error":"Veículo inativo"})");
        int fechou = 0;
        ColetasAbastecimentoScreen page([&] { ++fechou; }, coletas.api);
        page.resize(1366, 768);
        page.show();
        QVERIFY(test::waitFor([&] { return !page.controller().state().loading; }));
        QCOMPARE(page.veiculo()->count(), 1);
        QCOMPARE(page.veiculo()->itemText(0), QStringLiteral("Não informado"));
        QVERIFY(SnackBar::current(&page) == nullptr);
        test::typeText(page.total(), QStringLiteral("150,5"));
        test::click(page.salvar());
        QVERIFY(test::waitFor([&] { return !page.controller().state().saving && SnackBar::current(&page); }));
        QCOMPARE(cvt::snackText(&page), QStringLiteral("Veículo inativo"));
        QVERIFY(page.salvar()->isEnabled());
        QCOMPARE(page.total()->text(), QStringLiteral("150,5"));
        QCOMPARE(fechou, 0);
        const QByteArray body = fx.server.requestsTo("POST", "/api/coletas/abastecimentos").first().body;
        // The comma amount 150,5 goes out as 150.5. "valor" comes first because no litres were
        // typed, and a total alone is enough to save.
        QVERIFY2(body.startsWith(R"({"valor":150.5,)"), body.constData());
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the .moc include below has to come
// after the class definition for its meta-object code to be compiled.
VK_TEST_CLASS(ColetasVeiculoScreensTest)
#include "test_coletas_veiculo_screens.moc"
