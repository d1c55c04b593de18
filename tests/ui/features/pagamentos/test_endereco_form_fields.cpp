/*
 * Drives the address form and its free-text search dialog through simulated typing and clicks, and
 * checks field texts, messages, signals and requests. Answers come from a loopback server with
 * fixed replies, from a search whose answers the test releases by hand, or from a small inline
 * coroutine. Time-dependent steps run on a fake clock, so a pause passes when the test advances it
 * or hands the clock to a wait. After each test, cleanup waits for pending I/O to drain, so a late
 * reply cannot run into the next one.
 */
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/pagamentos/widgets/endereco_form_fields.h"
#include "support/async.h"
#include "support/fake_api_server.h"
#include "support/fake_clock.h"
#include "support/public_geo_fixture.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/cupom_wedge_detector.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace vk;
using vk::endereco::ViaCepResult;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace endereco_fields_test_detail {

// Argument order follows the fields of ViaCepResult, with the complement last, unlike setCampos,
// which takes number and complement right after the street. Decoding as UTF-8 keeps accented names
// such as "São Francisco" intact.
ViaCepResult rec(const char* cep, const char* rua, const char* bairro, const char* cidade, const char* uf,
                 const char* complemento = "") {
    return ViaCepResult{QString::fromUtf8(cep),    QString::fromUtf8(rua), QString::fromUtf8(bairro),
                        QString::fromUtf8(cidade), QString::fromUtf8(uf),  QString::fromUtf8(complemento)};
}

// The public services on one loopback server: the CEP service knows one CEP, the geocoders
// know nothing, and the CEP service's street search knows the misspelt street's real name.
struct Services : test::PublicGeoServices {
    // The tests need the two exact CEP routes to win over the wildcard registered last. If the
    // wildcard took them, 80010000 would get an empty list and fill nothing.
    Services() {
        server.onJson(
            "GET", QStringLiteral("/cep/ws/80010000/json/"), 200,
            QStringLiteral(R"({"cep":"80010-000","logradouro":"Rua XV de Novembro","complemento":"",)"
                           R"("bairro":"Centro","localidade":"Curitiba","uf":"PR"})")
                .toUtf8());
        // An unknown CEP comes back with status 200 and the error in the body, so the status alone
        // cannot tell it from a hit.
        server.onJson("GET", QStringLiteral("/cep/ws/99999999/json/"), 200, R"({"erro":true})");
        server.onJson("GET", QStringLiteral("/nom/search"), 200, "[]");
        server.onJson("GET", QStringLiteral("/ph/api/"), 200, R"({"features":[]})");
        // The street search answers only for PR/Curitiba with lower-case "quinz" in the path, as
        // contains() is case-sensitive. A request that still carries the misspelt city "Curitba"
        // gets an empty list.
        server.on("GET", QStringLiteral("/cep/ws/*"), [](const RecordedRequest& r) {
            if (r.path.startsWith(QStringLiteral("/cep/ws/PR/Curitiba/")) &&
                r.path.contains(QStringLiteral("quinz")))
                return FakeResponse::json(
                    200, QStringLiteral(R"([{"cep":"80020-310","logradouro":"Rua Quinze de Novembro",)"
                                        R"("bairro":"Centro","localidade":"Curitiba","uf":"PR"},)"
                                        R"({"cep":"80010-000","logradouro":"Rua XV de Novembro",)"
                                        R"("bairro":"Centro","localidade":"Curitiba","uf":"PR"}])")
                             .toUtf8());
            return FakeResponse::json(200, "[]");
        });
    }
    test::FakeClock clock;
};

// Gives an empty string both when there is no bar and when it was dismissed, so a test can poll
// for non-empty text to wait for a new message.
QString snackText(QWidget* anchor) {
    SnackBar* bar = SnackBar::current(anchor);
    return bar && !bar->isDismissed() ? bar->text() : QString();
}

// A search that answers what the test hands it, one call at a time.
struct ScriptedSearch {
    // The three lists share one index: call i writes asked[i] and waits for released[i] before it
    // reads answers[i]. asked may be longer than the other two while calls are unanswered.
    QList<QString> asked;
    QList<std::shared_ptr<QList<ViaCepResult>>> answers;
    QList<bool> released;

    // Not a capturing coroutine lambda: its closure would be gone before the answer.
    AddressFreeTextSearchController::Search fn() {
        // The lambda holds a raw pointer to this object, so the search must outlive the dialog
        // using it. The tests declare it before the dialog for that reason.
        return [this](QString text) { return answer(std::move(text)); };
    }
    // The task runs up to its first wait inside the call itself, so asked is filled as soon as a
    // search starts. After that it polls every 10 ms of Clock time, so with a fake clock a
    // released answer arrives only once that clock moves.
    QCoro::Task<QList<ViaCepResult>> answer(QString text) {
        asked << text;
        // The index is taken before the first suspension. Later calls append to asked, and
        // computing it after a wait would give this call a newer call's answer.
        const int index = static_cast<int>(asked.size()) - 1;
        while (index >= released.size() || !released.at(index)) co_await Clock::instance().sleep(10);
        co_return *answers.at(index);
    }
    // Answers may be released in any order. Releasing 1 first creates slot 0 as an empty,
    // unreleased list, so released becomes false, true and call 0 goes on waiting.
    void release(int index, QList<ViaCepResult> results) {
        while (answers.size() <= index) {
            answers << std::make_shared<QList<ViaCepResult>>();
            released << false;
        }
        *answers[index] = std::move(results);
        released[index] = true;
    }
};

}  // namespace endereco_fields_test_detail

class EnderecoFormFieldsTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Runs after every test function and every data row. The pause flag is static state that the
    // dialog changes, so it is reset here for the next test.
    void cleanup() {
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 30000);
        CupomWedgeDetector::setPaused(false);
    }

    void buscarCepFillsTheFieldsAndTellsUnknownCeps() {
        namespace d = endereco_fields_test_detail;
        d::Services s;
        QWidget window;
        window.resize(520, 600);
        // The window owns the form and is declared after the services, so the form is destroyed
        // while the server still exists.
        auto* fields = new EnderecoFormFields(true, &window);
        fields->setGeometry(16, 16, 480, 560);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        int changes = 0;
        // The count follows the whole test: 1 after the successful lookup, still 1 after the
        // unknown and the malformed CEP, and 2 after Enter. Typing and failed lookups therefore
        // emit nothing.
        connect(fields, &EnderecoFormFields::changed, [&changes] { ++changes; });

        // Typing eight digits looks nothing up; only the button does.
        test::typeText(fields->cep(), QStringLiteral("80010-000"));
        // The typed street must be overwritten by the answer, while the number and complement
        // below must survive it, since the answer carries no number and an empty complement.
        test::typeText(fields->logradouro(), QStringLiteral("Rua digitada"));
        test::typeText(fields->numero(), QStringLiteral("120"));
        test::typeText(fields->complemento(), QStringLiteral("Fundos"));
        // Lets the event loop run for a moment, so a lookup wrongly started by typing would have
        // reached the server before the check.
        QTest::qWait(50);
        QVERIFY(s.server.requests.isEmpty());

        test::click(fields->buscarCep());
        QVERIFY(test::waitFor([&] { return changes == 1; }));
        QCOMPARE(fields->cep()->text(), QStringLiteral("80010000"));
        QCOMPARE(fields->logradouro()->text(), QStringLiteral("Rua XV de Novembro"));
        QCOMPARE(fields->bairro()->text(), QStringLiteral("Centro"));
        QCOMPARE(fields->cidade()->text(), QStringLiteral("Curitiba"));
        QCOMPARE(fields->uf()->text(), QStringLiteral("PR"));
        QCOMPARE(fields->numero()->text(), QStringLiteral("120"));
        QCOMPARE(fields->complemento()->text(), QStringLiteral("Fundos"));  // the answer had none
        QVERIFY(fields->buscarCep()->isEnabled());

        // The hyphen must be stripped for the request to hit the 99999999 route. The street
        // checked below is still the one from the previous lookup.
        test::replaceText(fields->cep(), QStringLiteral("99999-999"));
        test::click(fields->buscarCep());
        QVERIFY(test::waitFor([&] { return !d::snackText(fields).isEmpty(); }));
        QCOMPARE(d::snackText(fields), QStringLiteral("CEP nao encontrado."));
        QCOMPARE(fields->logradouro()->text(), QStringLiteral("Rua XV de Novembro"));

        // Taken before the short CEP is tried: the equal count afterwards shows that four digits
        // are refused without any request.
        const auto asked = s.server.requests.size();
        test::replaceText(fields->cep(), QStringLiteral("1234"));
        // The old message has to go first, or the wait below would end at once on "CEP nao
        // encontrado."
        SnackBar::current(fields)->dismiss();
        test::click(fields->buscarCep());
        QVERIFY(test::waitFor([&] { return !d::snackText(fields).isEmpty(); }));
        QCOMPARE(d::snackText(fields), QStringLiteral("Falha ao buscar CEP."));
        QCOMPARE(s.server.requests.size(), asked);
        QCOMPARE(changes, 1);

        // Enter in a field is the end of an edit.
        fields->uf()->setFocus();
        test::pressKey(fields->uf(), Qt::Key_Return);
        QCOMPARE(changes, 2);
    }

    void theStateFieldTakesTwoCapitals() {
        EnderecoFormFields fields(false);
        fields.show();
        QVERIFY(!fields.referencia());
        // Lower case is raised and the third letter is dropped: "prx" becomes "PR".
        test::typeText(fields.uf(), QStringLiteral("prx"));
        QCOMPARE(fields.uf()->text(), QStringLiteral("PR"));
    }

    void semCepOpensTheSearchWithWhatWasTypedAndCopiesOnlyWhatItFound() {
        namespace d = endereco_fields_test_detail;
        QString initial;
        EnderecoFormFields fields(
            true, nullptr, {},
            [&initial](QWidget*, QString query) -> QCoro::Task<std::optional<ViaCepResult>> {
                // The body never suspends, so it finishes inside the call and its reference to the
                // test's local is still valid.
                initial = query;
                // The empty CEP and district are deliberate: those two fields must keep what was
                // typed, while street, city and state are replaced.
                co_return d::rec("", "Rua Quinze de Novembro", "", "Curitiba", "PR");
            });
        fields.show();
        fields.setCampos({QStringLiteral("80000000"), QStringLiteral("Rua 15 de Novembro"),
                          QStringLiteral(" 120 "), QStringLiteral("Fundos"),
                          QStringLiteral("Bairro digitado"), QStringLiteral("Curitba"), QString()});
        int changes = 0;
        connect(&fields, &EnderecoFormFields::changed, [&changes] { ++changes; });
        test::click(fields.semCep());
        QVERIFY(test::waitFor([&] { return changes == 1; }));
        // The query joins street, trimmed number and city with single spaces. The CEP, complement
        // and district are left out although they were filled in.
        QCOMPARE(initial, QStringLiteral("Rua 15 de Novembro 120 Curitba"));
        QCOMPARE(fields.cep()->text(), QStringLiteral("80000000"));  // the result had no CEP
        QCOMPARE(fields.logradouro()->text(), QStringLiteral("Rua Quinze de Novembro"));
        QCOMPARE(fields.bairro()->text(), QStringLiteral("Bairro digitado"));
        QCOMPARE(fields.cidade()->text(), QStringLiteral("Curitiba"));
        QCOMPARE(fields.uf()->text(), QStringLiteral("PR"));
        // Trimming applies to the query alone; the field keeps its blanks.
        QCOMPARE(fields.numero()->text(), QStringLiteral(" 120 "));
        QCOMPARE(fields.complemento()->text(), QStringLiteral("Fundos"));
    }

    void theDialogSearchesAfterAPauseAndDropsLateAnswers() {
        namespace d = endereco_fields_test_detail;
        test::FakeClock clock;
        d::ScriptedSearch search;
        QWidget host;
        host.resize(1366, 768);
        host.show();
        AddressFreeTextSearchDialog dialog(QString(), &host, search.fn());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(CupomWedgeDetector::paused());
        QCOMPARE(dialog.width(), 520);
        QCOMPARE(dialog.emptyText()->text(), QStringLiteral("Digite ao menos 3 caracteres."));
        QCOMPARE(QApplication::focusWidget(), dialog.query());

        // Two characters are below the minimum of three, so even a full 450 ms pause starts no
        // search.
        test::typeText(dialog.query(), QStringLiteral("ru"));
        clock.advance(450);
        QVERIFY(search.asked.isEmpty());
        QCOMPARE(dialog.emptyText()->text(), QStringLiteral("Digite ao menos 3 caracteres."));

        // Each keystroke restarts the pause. "rua" waits 300 ms, then " x" starts over: 449 ms
        // later nothing has been asked, though 749 ms have passed since "rua". One more
        // millisecond completes 450 and sends a single search for "rua x".
        test::typeText(dialog.query(), QStringLiteral("a"));
        clock.advance(300);
        test::typeText(dialog.query(), QStringLiteral(" x"));
        clock.advance(449);
        QVERIFY(search.asked.isEmpty());
        clock.advance(1);
        QCOMPARE(search.asked, QList<QString>{QStringLiteral("rua x")});
        QCOMPARE(dialog.emptyText()->text(), QStringLiteral("Buscando…"));

        // A newer search starts before the first answers; the first answer comes last and is
        // dropped.
        test::click(dialog.buscarAgora());
        // The button searches without the clock moving, even though the same text is already being
        // searched.
        QCOMPARE(search.asked.size(), 2);
        search.release(1, {d::rec("80010000", "Rua XV de Novembro", "Centro", "Curitiba", "PR")});
        QVERIFY(test::waitFor([&] { return dialog.results()->count() == 1; }, &clock));
        // Two rows are sent on purpose: if the late answer replaced the newer one, the count would
        // turn from 1 to 2.
        search.release(
            0, {d::rec("", "Rua Velha", "", "Lapa", "PR"), d::rec("", "Rua Outra", "", "Lapa", "PR")});
        // Covers several 10 ms polls, so call 0 has surely returned before the list is checked.
        clock.advance(100);
        QCOMPARE(dialog.results()->count(), 1);
        QCOMPARE(dialog.results()->item(0)->text(),
                 QStringLiteral("Rua XV de Novembro, Centro, Curitiba, PR, CEP 80010000"));

        // The search key with two characters searches at once and finds nothing.
        test::replaceText(dialog.query(), QStringLiteral("ab"));
        // Enter skips both the pause and the three-character minimum, so the third call is there
        // without advancing the clock.
        test::pressKey(dialog.query(), Qt::Key_Return);
        QCOMPARE(search.asked.size(), 3);
        QCOMPARE(search.asked.last(), QStringLiteral("ab"));
        search.release(2, {});
        QVERIFY(test::waitFor([&] { return dialog.message()->isVisible(); }, &clock));
        QCOMPARE(dialog.message()->text(),
                 QStringLiteral("Nenhum endereço parecido encontrado. Tente ajustar o texto."));

        dialog.reject();
        QVERIFY(!CupomWedgeDetector::paused());
        // Well past the 450 ms pause: a closed dialog must not start a fourth search.
        clock.advance(1000);
        QCOMPARE(search.asked.size(), 3);
    }

    void aFailedSearchSaysSo() {
        test::FakeClock clock;
        QWidget host;
        host.resize(800, 600);
        // The initial text is long enough to search by itself, so nothing is typed here.
        AddressFreeTextSearchDialog dialog(QStringLiteral("rua xv curitiba"), &host,
                                           [](QString) -> QCoro::Task<QList<ViaCepResult>> {
                                               throw std::runtime_error("sem rede");
                                               // Never reached, but it makes the lambda a
                                               // coroutine. Without it the exception would leave
                                               // the call directly instead of being stored in the
                                               // task and rethrown where the dialog awaits it.
                                               co_return QList<ViaCepResult>{};
                                           });
        dialog.show();
        QVERIFY(test::waitFor([&] { return dialog.message()->isVisible(); }, &clock));
        QCOMPARE(dialog.message()->text(),
                 QStringLiteral("Falha na busca. Verifique a conexão e tente de novo."));
        QCOMPARE(dialog.width(), 520);
    }

    // The whole road against the fake services: a known CEP fills, an unknown one says so, and
    // "Sem CEP" with a misspelt street and city lists the right address first and fills from it.
    void doneWhen() {
        namespace d = endereco_fields_test_detail;
        d::Services s;
        QWidget window;
        window.resize(1366, 768);
        auto* fields = new EnderecoFormFields(true, &window);
        fields->setGeometry(40, 40, 560, 560);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        test::typeText(fields->cep(), QStringLiteral("80010000"));
        test::click(fields->buscarCep());
        QVERIFY(test::waitFor([&] { return fields->cidade()->text() == QStringLiteral("Curitiba"); }));
        test::replaceText(fields->cep(), QStringLiteral("99999999"));
        test::click(fields->buscarCep());
        QVERIFY(test::waitFor([&] { return d::snackText(fields) == QStringLiteral("CEP nao encontrado."); }));

        // Replaces all fields at once, leaving CEP, district and state empty, so that what appears
        // in them later can only come from the chosen result.
        fields->setCampos({QString(), QStringLiteral("Rua Quinze de Novenbro"), QStringLiteral("45"),
                           QString(), QString(), QStringLiteral("Curitba"), QString()});
        test::click(fields->semCep());
        AddressFreeTextSearchDialog* dialog = nullptr;
        // The dialog is created by the click as a descendant of the window. It is looked up again
        // on each try, and visibility is checked too because it may exist before it is shown.
        QVERIFY(test::waitFor([&] {
            dialog = window.findChild<AddressFreeTextSearchDialog*>();
            return dialog && dialog->isVisible();
        }));
        QCOMPARE(dialog->query()->text(), QStringLiteral("Rua Quinze de Novenbro 45 Curitba"));
        // The geocoders answer with nothing, so the rows come from the street search, which lists
        // Rua Quinze de Novembro ahead of Rua XV de Novembro. The clock is passed because the
        // dialog's pause runs on it.
        QVERIFY(test::waitFor([&] { return dialog->results()->count() > 0; }, &s.clock, 60000, 250));
        QCOMPARE(dialog->results()->item(0)->text(),
                 QStringLiteral("Rua Quinze de Novembro, Centro, Curitiba, PR, CEP 80020310"));
        test::grabToPng(dialog, QStringLiteral("endereco_sem_cep_busca"));
        const QRect first = dialog->results()->visualItemRect(dialog->results()->item(0));
        // visualItemRect gives viewport coordinates, so the click goes to the viewport rather than
        // to the list widget.
        QTest::mouseClick(dialog->results()->viewport(), Qt::LeftButton, {}, first.center());
        QVERIFY(test::waitFor([&] { return fields->cep()->text() == QStringLiteral("80020310"); }));
        QCOMPARE(fields->logradouro()->text(), QStringLiteral("Rua Quinze de Novembro"));
        QCOMPARE(fields->bairro()->text(), QStringLiteral("Centro"));
        QCOMPARE(fields->cidade()->text(), QStringLiteral("Curitiba"));
        QCOMPARE(fields->uf()->text(), QStringLiteral("PR"));
        QCOMPARE(fields->numero()->text(), QStringLiteral("45"));
    }

    // Feeds looks(), which runs once per row, first light and then dark.
    void looks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void looks() {
        namespace d = endereco_fields_test_detail;
        QFETCH(bool, dark);
        test::ScopedAppLook scoped;
        // Applied to the whole application before any widget is built, so the form and the dialog
        // are both drawn in the row's theme.
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        test::FakeClock clock;
        const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        QWidget window;
        window.resize(1366, 768);
        auto* fields = new EnderecoFormFields(true, &window);
        fields->setGeometry(40, 40, 520, 420);
        fields->setCampos({QStringLiteral("80010000"), QStringLiteral("Rua XV de Novembro"),
                           QStringLiteral("120"), QStringLiteral("Sala 3"), QStringLiteral("Centro"),
                           QStringLiteral("Curitiba"), QStringLiteral("PR")});
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        test::grabToPng(&window, QStringLiteral("endereco_campos") + suffix);
        // Both checks return a list of offending texts. An empty list passes, and otherwise the
        // entries are printed one per line as the failure message.
        QStringList cut = test::cutLabels(fields);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        QStringList faint = test::lowContrastTexts(fields);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));

        d::ScriptedSearch search;
        AddressFreeTextSearchDialog dialog(QStringLiteral("Rua XV Curitiba"), &window, search.fn());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(test::waitFor([&] { return search.asked.size() == 1; }, &clock));
        // The rows differ on purpose: one complete, one with a longer accented district, and one
        // without CEP or district, so cut or faint text is looked for in each shape.
        search.release(0, {d::rec("80010000", "Rua XV de Novembro", "Centro", "Curitiba", "PR"),
                           d::rec("80020310", "Rua Quinze de Novembro", "São Francisco", "Curitiba", "PR"),
                           d::rec("", "Travessa XV", "", "São José dos Pinhais", "PR")});
        QVERIFY(test::waitFor([&] { return dialog.results()->count() == 3; }, &clock));
        test::grabToPng(&dialog, QStringLiteral("endereco_sem_cep") + suffix);
        cut = test::cutLabels(&dialog);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        faint = test::lowContrastTexts(&dialog);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated moc code must be included below,
// after the full class definition.
VK_TEST_CLASS(EnderecoFormFieldsTest)
#include "test_endereco_form_fields.moc"
