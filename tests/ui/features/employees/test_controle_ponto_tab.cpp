/*
 * Drives the time-clock tab and its list of punches against a fake server, two fake clock devices
 * and a clock that starts at 2026-01-15 13:00. init builds the fakes and an unshown host window; a
 * case seeds the fakes, puts a ControlePontoTab in the host, shows it and waits until the
 * controller is idle. It then acts through real clicks and keys and reads the outcome from snack
 * texts, badges, cards and request bodies. The two last cases use a PontoRegistrosList alone.
 * cleanup takes the widgets down first and the fakes after them, once no I/O is pending.
 */
#include "core/auth/permission_service.h"
#include "core/io/pending_io.h"
#include "core/theme/app_theme.h"
#include "core/ui/date_picker.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/employees/view/controle_ponto_tab.h"
#include "presentation/features/employees/widgets/ponto_registros_list.h"
#include "presentation/features/employees/widgets/ponto_registros_sheet.h"
#include "presentation/features/employees/widgets/ponto_resumo_cards.h"
#include "presentation/features/quick_notes/view/quick_notes_overlay.h"
#include "presentation/widgets/bottom_sheet.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/mobile_fan_fab_menu.h"
#include "presentation/widgets/pdf_preview_screen.h"
#include "support/app_look.h"
#include "support/async.h"
#include "support/close_dialogs.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_evo_clock.h"
#include "support/fake_henry_clock.h"
#include "support/fake_ponto_server.h"
#include "support/painted_text_checks.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "ui/core/ui/dialog_test_helpers.h"
#include "utils/quick_notes_preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHelpEvent>
#include <QJsonArray>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

using namespace vk;
namespace pl = vk::ponto_lista;
using vk::test::FakePontoServer;

namespace controle_ponto_tab_test_detail {

// The document that ties Ana's punches to her: it stands in her employee record, in the lines from
// the device and in the punches put on the fake server.
const QString kAna = QStringLiteral("12345678901");

// What the device hands over: Ana's own line and three punches, one on the 14th and two on the
// 15th. An import starting on 15/01 therefore collects 3, saves 2 and leaves out 1, which are the
// numbers its message must show.
QByteArray afd() {
    const QStringList lines{
        test::FakeEvoClock::linhaEmpregado(1, QStringLiteral("2026-01-01T07:00:00+0000"), kAna,
                                           QStringLiteral("Ana Souza")),
        test::FakeEvoClock::linhaBatida(2, QStringLiteral("2026-01-14T17:00:00+0000"), kAna),
        test::FakeEvoClock::linhaBatida(3, QStringLiteral("2026-01-15T08:00:00+0000"), kAna),
        test::FakeEvoClock::linhaBatida(4, QStringLiteral("2026-01-15T12:02:00+0000"), kAna)};
    return lines.join(QStringLiteral("\r\n")).toUtf8();
}

// The codigo is what the tab selects by: 12 gives the key "cod:12" in the controller and the value
// 12 in the manual punch's employee field.
QJsonObject ana() {
    QJsonObject o;
    o.insert(QStringLiteral("codigo"), 12);
    o.insert(QStringLiteral("nome"), QStringLiteral("Ana Souza"));
    o.insert(QStringLiteral("cpf_cnpj"), kAna);
    o.insert(QStringLiteral("status"), QStringLiteral("ATIVO"));
    return o;
}

// Host and port are those of the fake Henry clock, so the status test connects there and the chip
// turns on or off with that fake's behaviour. The import's records come from the other fake, over
// HTTP.
QJsonObject portaria(const QString& host, int porta) {
    QJsonObject o;
    o.insert(QStringLiteral("id"), 41);
    o.insert(QStringLiteral("local_id"), QStringLiteral("d-1"));
    o.insert(QStringLiteral("nome"), QStringLiteral("Portaria"));
    o.insert(QStringLiteral("host"), host);
    o.insert(QStringLiteral("porta"), porta);
    o.insert(QStringLiteral("padrao"), true);
    return o;
}

// The period's invalidations as the server counts them.
QJsonObject resumo(int total, int pendentes) {
    QJsonObject o;
    o.insert(QStringLiteral("total_invalidacoes"), total);
    o.insert(QStringLiteral("pendentes_confirmacao"), pendentes);
    // The category list is sent only when something is invalidated. resumo(1, 1) gives one
    // category with its single punch pending, resumo(1, 0) the same category with nothing pending,
    // and resumo(0, 0) no list at all, for which the tab draws no panel.
    if (total > 0) {
        QJsonObject categoria;
        categoria.insert(QStringLiteral("categoria"), QStringLiteral("BATIDA_INCORRETA"));
        categoria.insert(QStringLiteral("total"), total);
        categoria.insert(QStringLiteral("pendentes"), pendentes);
        o.insert(QStringLiteral("por_categoria"), QJsonArray{categoria});
    }
    return o;
}

// Null while the panel is not shown. The cases rely on this to tell a panel that has gone from one
// that is merely empty.
QWidget* painelRh(QWidget* root) {
    return test::findShownByName<QWidget>(root, QStringLiteral("pontoRhInvalidacaoPanel"));
}

// The texts of HR's panel in reading order: title, pending chip, category chips, review button.
QStringList textosPainelRh(QWidget* painel) {
    // Labels and buttons are gathered in one walk over all the widgets, because two searches by
    // type would lose the order in which they alternate. Labels without text are skipped.
    QStringList out;
    for (QWidget* w : painel->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(painel)) continue;
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) out << l->text();
        if (auto* b = qobject_cast<QPushButton*>(w)) out << b->text();
    }
    return out;
}

QPushButton* chipDispositivo(QWidget* root) {
    return test::findShownByName<QPushButton>(root, QStringLiteral("pontoDispositivo"));
}

// Punches are addressed by id, since their row depends on the order and the period shown. The
// result is negative when no row has that id.
int linhaDoId(PontoRegistrosList* lista, qint64 id) {
    return lista->linhas().findRow([id](const pl::LinhaRegistro& l) { return l.id == id; });
}

// An id that is not in the list gives an empty list, the same as a row without badges, so a wait
// for a badge simply goes on while the list is being filled.
QStringList badges(PontoRegistrosList* lista, qint64 id) {
    QStringList out;
    const int row = linhaDoId(lista, id);
    if (row < 0) return out;
    for (const pl::Badge& b : lista->linhas().recordAt(row).badges) out << b.texto;
    return out;
}

// The cards' buttons are painted by the list and are no widgets, so the click goes to the viewport
// at the middle of the painted rectangle. The punch must be in the list and must offer that
// action: one that is not offered has an empty rectangle.
void clicarAcao(PontoRegistrosList* lista, qint64 id, pl::AcaoRegistro acao) {
    const QRect r = lista->acaoRect(linhaDoId(lista, id), acao);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// An active punch, an invalidated one pending HR, a manual one with its line.
QList<JsonObject> cartoes() {
    // The invalidated punch has the middle time, so it is row 1 whether the list runs up or down
    // in time. The case on card forms asks for its buttons by that row.
    return {JsonObject::fromVariantMap({{"id", 1},
                                        {"data_hora", "2026-01-15 08:00:00"},
                                        {"cpf_ponto", kAna},
                                        {"nome_funcionario", "Ana Souza"},
                                        {"status", "ATIVO"}}),
            JsonObject::fromVariantMap({{"id", 2},
                                        {"data_hora", "2026-01-15 12:00:00"},
                                        {"cpf_ponto", kAna},
                                        {"nome_funcionario", "Ana Souza"},
                                        {"status", "INVALIDADO"},
                                        {"categoria_invalidacao", "TESTE"},
                                        {"motivo_invalidacao", "teste do relogio"},
                                        {"usuario_invalidacao_login", "marta"}}),
            JsonObject::fromVariantMap({{"id", 3},
                                        {"data_hora", "2026-01-15 17:00:00"},
                                        {"cpf_ponto", kAna},
                                        {"nome_funcionario", "Ana Souza"},
                                        {"status", "ATIVO"},
                                        {"origem", "MANUAL"},
                                        {"usuario_inclusao_login", "marta"},
                                        {"motivo_manual", "Esqueceu"}})};
}

// A second employee, for the cases that must tell one person's punches from everybody's.
QJsonObject beto() {
    QJsonObject o;
    o.insert(QStringLiteral("codigo"), 13);
    o.insert(QStringLiteral("nome"), QStringLiteral("Beto Lima"));
    o.insert(QStringLiteral("cpf_cnpj"), QStringLiteral("98765432100"));
    o.insert(QStringLiteral("status"), QStringLiteral("ATIVO"));
    return o;
}

// The summary cards in the order they stand (line by line, left to right): title and value.
QStringList cardsDe(QWidget* root) {
    QList<ResumoHorasCard*> cards;
    // isVisible asks for real visibility, so the window must have been shown before this is
    // called.
    for (ResumoHorasCard* c : root->findChildren<ResumoHorasCard*>())
        if (c->isVisible()) cards << c;
    // Sorted by position, not by child order, because the cards change places with the width. Both
    // points are mapped to root, so cards inside different containers can be compared; cards with
    // the same top edge count as one line and go from left to right.
    std::stable_sort(cards.begin(), cards.end(), [root](ResumoHorasCard* a, ResumoHorasCard* b) {
        const QPoint pa = a->mapTo(root, QPoint(0, 0));
        const QPoint pb = b->mapTo(root, QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList out;
    // "title: value" in one string; layoutAcrossWidths cuts it at ": " again when only the titles
    // matter.
    for (ResumoHorasCard* c : cards) out << c->titulo() + QStringLiteral(": ") + c->valor();
    return out;
}

// The preview is a window of its own, outside m_host, so it is searched among the application's
// top-level widgets. Null when none is visible.
PdfPreviewScreen* previewAberto() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<PdfPreviewScreen*>(w); p && p->isVisible()) return p;
    return nullptr;
}

// The pages are joined with a form feed, so the end of one page and the start of the next cannot
// together form a text that a check is looking for.
QString textoPreview(PdfPreviewScreen* preview) {
    QStringList out;
    for (int i = 0; i < preview->document()->pageCount(); ++i)
        out << preview->document()->getAllText(i).text();
    return out.join(QLatin1Char('\f'));
}

void digitar(QPlainTextEdit* campo, const QString& texto) {
    campo->setFocus(Qt::OtherFocusReason);
    QTest::keyClicks(campo, texto);
}

}  // namespace controle_ponto_tab_test_detail

namespace cptt_d = controle_ponto_tab_test_detail;

// Cases share nothing but these members, which init builds anew and cleanup destroys for every
// run, each data row included.
class ControlePontoTabTest : public QObject {
    Q_OBJECT

    std::unique_ptr<FakePontoServer> m_ponto;
    // The time the tab works with. It moves only as the tests make it, so "today" is 15/01/2026 in
    // all expected texts.
    std::unique_ptr<test::FakeClock> m_clock;
    std::unique_ptr<test::FakeEvoClock> m_web;
    std::unique_ptr<test::FakeHenryClock> m_henry;
    std::unique_ptr<test::DataSourceFixture> m_fx;
    std::unique_ptr<QWidget> m_host;
    // Not owned: the tab lives in m_host's widget tree and goes with it, which is why cleanup sets
    // this to null right after the host is destroyed. It stays null in the cases that use the list
    // alone.
    ControlePontoTab* m_tab = nullptr;

    // Waits with the fake clock passed along. Many conditions also store the widget they find in a
    // captured pointer, so after a successful wait that pointer is set and can be used.
    bool esperar(const std::function<bool()>& cond) { return test::waitPaced(cond, *m_clock); }

  private Q_SLOTS:
    // The fakes come first, because the fixture's server is given its routes from m_ponto and the
    // tabs later read through the fixture. Nothing is loaded yet: a case still has to add
    // employees, punches and devices before it creates the tab.
    void init() {
        m_ponto = std::make_unique<FakePontoServer>();
        m_clock = std::make_unique<test::FakeClock>(QDateTime(QDate(2026, 1, 15), QTime(13, 0)));
        m_web = std::make_unique<test::FakeEvoClock>();
        m_henry = std::make_unique<test::FakeHenryClock>();
        m_fx = std::make_unique<test::DataSourceFixture>();
        m_fx->signIn();
        m_ponto->instalar(m_fx->server);
        // With nothing invalidated HR's panel stays away, so a case that wants it has to set other
        // counts itself.
        m_ponto->resumo = controle_ponto_tab_test_detail::resumo(0, 0);
        PermissionService::setFromLogin(true, {}, true, QStringLiteral("ADMIN"));
        // 1366 x 768 gives the wide layout. The window is not shown here, so that a case can
        // choose another width before the first layout.
        m_host = std::make_unique<QWidget>();
        m_host->resize(1366, 768);
    }
    void cleanup() {
        // The picker answers and the open dialogs do not belong to m_host, so they are dealt with
        // separately; an answer left in place would also serve the next case.
        setDatePickerAnswerForTests({});
        setTimePickerAnswerForTests({});
        test::closeVisibleDialogs();
        m_host.reset();
        m_tab = nullptr;
        // Objects handed to deleteLater are destroyed only when their DeferredDelete events are
        // delivered. Delivering them here makes sure they are gone before the data source they may
        // refer to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_COMPARE_WITH_TIMEOUT(PendingIo::count(), 0, 15000);
        // The rest goes in the reverse order of init, and only after the count of pending I/O has
        // reached 0: a request still under way needs the fixture, the fake devices and the server
        // to finish.
        m_fx.reset();
        m_henry.reset();
        m_web.reset();
        m_clock.reset();
        m_ponto.reset();
        PermissionService::resetForTests();
    }

    void aDayAtTheTimeClock_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // The first import asks for the day and counts what came before it; the dot turns green on
    // the 30-second tick; a punch is invalidated past the odd-day warning, confirmed by HR,
    // reactivated and its history read; a manual punch shows its badge.
    void aDayAtTheTimeClock() {
        QFETCH(bool, dark);
        test::ScopedAppLook look;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        m_web->aceitarLogin();
        m_web->servirAfd(cptt_d::afd());
        // The device drops the connection at once, so the first status test fails and the chip
        // starts out offline.
        m_henry->comportamento = test::FakeHenryClock::Comportamento::DesligarAoConectar;
        m_ponto->dispositivos.append(cptt_d::portaria(m_henry->host(), m_henry->port()));
        m_ponto->funcionarios.append(cptt_d::ana());

        m_tab = new ControlePontoTab(*m_fx->dataSource, {}, m_host.get());
        auto* lay = new QVBoxLayout(m_host.get());
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_tab);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        ControlePontoController* c = m_tab->controller();
        // Both flags must be down: the load ends on its own, while the chip's online state is
        // settled only when the status test is over.
        QVERIFY(esperar([&] { return !c->state().carregando && !c->state().testandoStatus; }));
        QPushButton* chip = cptt_d::chipDispositivo(m_tab);
        QVERIFY(chip);
        QVERIFY(!chip->property("online").toBool());
        // Before any import the tooltip announces the first one; after a successful import the
        // same place says "Sincronizar novos", checked further down.
        QCOMPARE(chip->toolTip(), m_henry->host() + QLatin1Char(':') + QString::number(m_henry->port()) +
                                      QStringLiteral(" | Primeira importacao"));
        QVERIFY(test::findShownByName<QLabel>(m_tab, QStringLiteral("pontoListaVazia")));
        // Nothing invalidated yet: HR's panel draws nothing.
        QVERIFY(!cptt_d::painelRh(m_tab));

        // First import: the day is asked; the punch before it is counted and left out.
        test::click(chip);
        VarkenDialog* dialog = nullptr;
        // openVarkenDialog gives null until a dialog with that title is open. The same pointer is
        // used for each dialog of this case and is set anew by each wait.
        QVERIFY(esperar([&] {
            return (dialog = test::openVarkenDialog(QStringLiteral("Importar registros do ponto")));
        }));
        test::click(dialog->actionButton(QStringLiteral("Importar")));
        // Of the punches at 14/01 17:00, 15/01 08:00 and 15/01 12:02 the first lies before the
        // chosen day: 3 collected, 1 ignored, 2 saved.
        QVERIFY(esperar([&] {
            return test::snackText(m_tab) ==
                   QLatin1String(
                       "3 registro(s) coletado(s) via HTTP (AFD). Salvos no servidor: 2. Ignorados antes "
                       "de 15/01/2026: 1.");
        }));
        PontoRegistrosList* lista = m_tab->lista();
        // The message and the list are waited for separately, because the list shows the new
        // punches only once they have been read back from the server.
        QVERIFY(esperar([&] { return lista->linhas().rowCount() == 2 && lista->isVisible(); }));
        QCOMPARE(test::findShownByName<QLabel>(m_tab, QStringLiteral("pontoContagem"))->text(),
                 QStringLiteral("2 registro(s)"));
        QCOMPARE(cptt_d::chipDispositivo(m_tab)->toolTip().endsWith(QLatin1String(" | Sincronizar novos")),
                 true);

        // The clock comes up: green on the next tick.
        m_henry->comportamento = test::FakeHenryClock::Comportamento::Normal;
        // Moving the fake clock by one whole interval sets off the next status test without
        // waiting for it in real time.
        m_clock->advance(ControlePontoController::kIntervaloStatusMs);
        QVERIFY(esperar([&] {
            // The chip is looked up on each poll and may be missing for a moment, so no pointer
            // from before the import is used.
            QPushButton* b = cptt_d::chipDispositivo(m_tab);
            return b && b->property("online").toBool();
        }));
        // The fake server numbered the two saved punches 500 and 501. 500 is the one at 08:00, the
        // day's first, hence "Entrada"; 501, at 12:02, is the one worked on from here.
        QCOMPARE(cptt_d::badges(lista, 500), (QStringList{"Entrada"}));
        test::grabToPng(m_host.get(), dark ? QStringLiteral("controle_ponto_dark")
                                           : QStringLiteral("controle_ponto_light"));
        QCOMPARE(test::unreachableButtons(m_tab), QStringList());

        // Invalidate the 12:02 punch: the day would be left odd, so the box must be ticked.
        m_ponto->resumo = cptt_d::resumo(1, 1);
        // The period's counts are set by hand, not worked out from the punches. They are therefore
        // changed before the click, so that the reload following the action already finds them.
        cptt_d::clicarAcao(lista, 501, pl::AcaoRegistro::invalidar);
        QVERIFY(
            esperar([&] { return (dialog = test::openVarkenDialog(QStringLiteral("Invalidar batida?"))); }));
        QPushButton* invalidar = dialog->actionButton(QStringLiteral("Invalidar"));
        QVERIFY(!invalidar->isEnabled());
        auto* ciente = test::findByName<QCheckBox>(dialog, QStringLiteral("invalidarCiente"));
        QVERIFY(ciente);
        test::click(ciente);
        // Without the 12:02 punch only the one at 08:00 would remain, an odd count, so the button
        // stays disabled until the warning has been acknowledged.
        QVERIFY(invalidar->isEnabled());
        test::click(invalidar);
        QVERIFY(esperar([&] { return test::snackText(m_tab) == QLatin1String("Batida invalidada."); }));
        // The message can appear before the list has been read again, so the badge gets its own
        // wait; only then is the full set of badges compared.
        QVERIFY(esperar([&] { return cptt_d::badges(lista, 501).contains(QStringLiteral("PENDENTE RH")); }));
        QCOMPARE(cptt_d::badges(lista, 501), (QStringList{"INVALIDADA", "Batida incorreta", "PENDENTE RH"}));
        // The body shows that the ticked box travels as confirmar_inconsistencia. first() matters
        // because the confirmation or the reactivation of this punch may add further requests to
        // the same path later.
        const JsonObject corpo = JsonObject::parse(
            m_fx->server.requestsTo("PATCH", "/api/ponto/registros/501/status").first().body);
        QVERIFY(corpo.boolean("confirmar_inconsistencia"));
        QCOMPARE(corpo.text("categoria"), QStringLiteral("BATIDA_INCORRETA"));
        // The reload after the invalidation brings HR the period's count, pending confirmation.
        QWidget* painel = cptt_d::painelRh(m_tab);
        QVERIFY(painel);
        // Two counters show up in three places: the pending ones in the chip and in brackets
        // behind the category, the total in front of the brackets. The review button is there
        // because something is pending.
        QCOMPARE(cptt_d::textosPainelRh(painel),
                 (QStringList{"Invalidacoes no periodo", "1 pendente(s)", "Batida incorreta: 1 (1 pend.)",
                              "Revisar pendentes na lista"}));
        test::click(test::findShownByName<QPushButton>(painel, QStringLiteral("invalidacoesRevisar")));
        // The button changes nothing; it only tells HR where to look in the list.
        QVERIFY(esperar([&] {
            return test::snackText(m_tab) ==
                   QLatin1String("Confirme as batidas invalidadas com badge \"PENDENTE RH\" na lista.");
        }));

        // HR confirms it: the count stays, nothing is pending any more.
        m_ponto->resumo = cptt_d::resumo(1, 0);
        // The counts now hold one invalidation with none pending, set ahead of the reload that
        // follows the confirmation.
        cptt_d::clicarAcao(lista, 501, pl::AcaoRegistro::confirmarRh);
        QVERIFY(esperar(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Confirmar invalidacao?"))); }));
        cptt_d::digitar(test::findByName<QPlainTextEdit>(dialog, QStringLiteral("confirmarRhObservacao")),
                        QStringLiteral("conferido"));
        test::click(dialog->actionButton(QStringLiteral("Confirmar")));
        QVERIFY(esperar(
            [&] { return test::snackText(m_tab) == QLatin1String("Invalidacao confirmada pelo RH."); }));
        QVERIFY(
            esperar([&] { return cptt_d::badges(lista, 501).contains(QStringLiteral("CONFIRMADA RH")); }));
        // A confirmed punch no longer offers the action, and an action that is not offered has no
        // painted rectangle.
        QVERIFY(lista->acaoRect(cptt_d::linhaDoId(lista, 501), pl::AcaoRegistro::confirmarRh).isEmpty());
        // With nothing pending the chip, the bracketed part and the review button all go, leaving
        // the title and "Batida incorreta: 1". The panel is looked up on each poll, since the
        // reload may take it away or bring another.
        QVERIFY(esperar([&] {
            QWidget* p = cptt_d::painelRh(m_tab);
            return p &&
                   cptt_d::textosPainelRh(p) == QStringList{"Invalidacoes no periodo", "Batida incorreta: 1"};
        }));
        test::grabToPng(m_host.get(), dark ? QStringLiteral("controle_ponto_confirmada_dark")
                                           : QStringLiteral("controle_ponto_confirmada_light"));

        // Reactivated: no invalidation left in the period, so the panel goes.
        m_ponto->resumo = cptt_d::resumo(0, 0);
        cptt_d::clicarAcao(lista, 501, pl::AcaoRegistro::reativar);
        QVERIFY(
            esperar([&] { return (dialog = test::openVarkenDialog(QStringLiteral("Reativar batida?"))); }));
        // The reactivation dialog's reason field carries the same object name as the one for
        // invalidating, so only the dialog it is searched in tells them apart.
        cptt_d::digitar(test::findByName<QPlainTextEdit>(dialog, QStringLiteral("invalidarMotivo")),
                        QStringLiteral("engano"));
        test::click(dialog->actionButton(QStringLiteral("Reativar")));
        QVERIFY(esperar([&] { return test::snackText(m_tab) == QLatin1String("Batida reativada."); }));
        QVERIFY(esperar([&] { return !cptt_d::badges(lista, 501).contains(QStringLiteral("INVALIDADA")); }));
        QVERIFY(esperar([&] { return !cptt_d::painelRh(m_tab); }));

        // Its history.
        cptt_d::clicarAcao(lista, 501, pl::AcaoRegistro::historico);
        // Four events, oldest first: the import, the invalidation, HR's confirmation and the
        // reactivation. Waiting for the count makes sure the history has been read before its
        // titles are gathered.
        QVERIFY(esperar([&] {
            return m_host->findChildren<QLabel*>(QStringLiteral("historicoEventoTitulo")).size() == 4;
        }));
        QStringList titulos;
        for (QLabel* l : m_host->findChildren<QLabel*>(QStringLiteral("historicoEventoTitulo")))
            titulos << l->text();
        QCOMPARE(titulos,
                 (QStringList{"Registro criado", "Batida invalidada", "Confirmacao RH", "Batida reativada"}));
        QCOMPARE(test::findByName<QLabel>(m_host.get(), QStringLiteral("historicoSubtitulo"))
                     ->text()
                     .contains(QLatin1String("15/01/2026 12:02")),
                 true);
        test::click(test::findByName<QToolButton>(m_host.get(), QStringLiteral("historicoFechar")));
        QVERIFY(esperar([&] {
            return !test::findShownByName<QToolButton>(m_host.get(), QStringLiteral("historicoFechar"));
        }));

        // A manual punch for Ana.
        setTimePickerAnswerForTests([](QTime) -> std::optional<QTime> { return QTime(17, 5); });
        // The time picker is answered by the function set above with 17:05, so no picker has to be
        // operated. cleanup takes that answer away again.
        test::click(test::findShownByName<QPushButton>(m_tab, QStringLiteral("pontoManual")));
        QVERIFY(esperar(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Incluir ponto manual"))); }));
        auto* quem = test::findByName<QComboBox>(dialog, QStringLiteral("pontoManualColaborador"));
        QVERIFY(quem);
        // Saving is not possible while the employee and the reason are still missing.
        QVERIFY(!dialog->actionButton(QStringLiteral("Salvar"))->isEnabled());
        quem->setFocus(Qt::OtherFocusReason);
        // The field opens on an entry that is no employee; one step down reaches Ana, whose value
        // is her codigo.
        QTest::keyClick(quem, Qt::Key_Down);
        QCOMPARE(quem->currentData().toLongLong(), 12);
        test::click(test::findByName<QPushButton>(dialog, QStringLiteral("pontoManualHora")));
        QVERIFY(esperar([&] {
            // The day comes from the fake clock, the time from the picker's answer.
            return test::findByName<QLabel>(dialog, QStringLiteral("pontoManualBatida"))->text() ==
                   QLatin1String("Batida: 15/01/2026 17:05");
        }));
        cptt_d::digitar(test::findByName<QPlainTextEdit>(dialog, QStringLiteral("pontoManualMotivo")),
                        QStringLiteral("Esqueceu de bater"));
        test::click(dialog->actionButton(QStringLiteral("Salvar")));
        QVERIFY(esperar(
            [&] { return test::snackText(m_tab) == QLatin1String("Ponto manual registrado com sucesso."); }));
        // The new punch is the third row, and its id follows on from 500 and 501. Its extra line
        // is made of who entered it and the typed reason.
        QVERIFY(esperar([&] { return lista->linhas().rowCount() == 3; }));
        QVERIFY(cptt_d::badges(lista, 502).contains(QStringLiteral("Manual")));
        QCOMPARE(lista->linhas().recordAt(cptt_d::linhaDoId(lista, 502)).linhaManual,
                 QStringLiteral("Incluido por marta · Esqueceu de bater"));
        test::grabToPng(m_host.get(), dark ? QStringLiteral("controle_ponto_manual_dark")
                                           : QStringLiteral("controle_ponto_manual_light"));
    }

    // One employee's month at 1366 px: the six cards, the odd-day line, the duplicate banner
    // ("Ignorar" until the period is applied again, then the one-step invalidation), and the
    // report of one employee, then of both through the choice.
    // A month of punches at 1366 x 768: the list scrolls down, and sideways only when its
    // cards are wider than it, which they never are here.
    void aLongListScrollsOnlyDown() {
        m_ponto->funcionarios.append(cptt_d::ana());
        int id = 1;
        // Nine days with four punches each, 5 to 13 January, make the 36 rows waited for below.
        // The day is padded to two digits, so 5 becomes "2026-01-05".
        for (int day = 5; day <= 13; ++day)
            for (const char* at : {"08:00:00", "12:00:00", "13:00:00", "17:00:00"})
                m_ponto->registros.append(FakePontoServer::batida(
                    id++,
                    QStringLiteral("2026-01-%1 %2").arg(day, 2, 10, QLatin1Char('0')).arg(QLatin1String(at)),
                    cptt_d::kAna));
        m_tab = new ControlePontoTab(*m_fx->dataSource, {}, m_host.get());
        auto* lay = new QVBoxLayout(m_host.get());
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_tab);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        ControlePontoController* c = m_tab->controller();
        QVERIFY(esperar([&] { return !c->state().carregando && !c->state().testandoStatus; }));
        // The tab starts on the day itself, the 15th, which has no punches here, so the month must
        // be chosen. The button's name ends in the preset's number.
        test::click(test::findShownByName<QPushButton>(
            m_tab, QStringLiteral("pontoPeriodo_") + QString::number(int(PontoPeriodoPreset::mes))));
        PontoRegistrosList* lista = m_tab->lista();
        QVERIFY(esperar([&] { return lista->linhas().rowCount() == 36 && lista->isVisible(); }));
        QVERIFY(esperar([&] { return lista->verticalScrollBar()->isVisible(); }));
        // A vertical bar appearing makes the viewport narrower, so the layouts have to come to
        // rest before the horizontal bar can be judged.
        test::settleLayouts(m_host.get());
        QVERIFY(!lista->horizontalScrollBar()->isVisible());
        // A hidden bar alone would not prove it: the maximum of 0 says that there is nothing to
        // scroll sideways at all.
        QCOMPARE(lista->horizontalScrollBar()->maximum(), 0);
        // The button bar is a scroll area of its own, and its buttons must fit this width as well.
        auto* barra = test::findShownByName<QScrollArea>(m_tab, QStringLiteral("pontoBarraBotoes"));
        QVERIFY(barra);
        QVERIFY(!barra->horizontalScrollBar()->isVisible());
        test::grabToPng(m_host.get(), QStringLiteral("controle_ponto_lista_longa"));
    }

    // In the frame, the floating quick-notes button stands at the bottom right, where the cards
    // carry their badges: scrolled anywhere, no badge is drawn under it.
    void theQuickNotesButtonCoversNoBadge() {
        // The preferences are shared by the whole process. The functions set here write nothing
        // and find nothing stored, so the case neither depends on saved settings nor leaves any
        // behind; they are reset again at the end.
        QuickNotesPreferences::resetForTests();
        QuickNotesPreferences::setStorageForTests(
            [](QString, QString) -> QCoro::Task<void> { co_return; },
            [](QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
        m_ponto->funcionarios.append(cptt_d::ana());
        int id = 1;
        for (int day = 5; day <= 13; ++day)
            for (const char* at : {"08:00:00", "12:00:00", "13:00:00", "17:00:00"})
                m_ponto->registros.append(FakePontoServer::batida(
                    id++,
                    QStringLiteral("2026-01-%1 %2").arg(day, 2, 10, QLatin1Char('0')).arg(QLatin1String(at)),
                    cptt_d::kAna));
        // Built without a parent, because the overlay takes the tab as its content and it is the
        // overlay that goes into the host's layout.
        m_tab = new ControlePontoTab(*m_fx->dataSource);
        auto* overlay = new QuickNotesOverlay(m_tab, m_host.get());
        auto* lay = new QVBoxLayout(m_host.get());
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(overlay);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        ControlePontoController* c = m_tab->controller();
        QVERIFY(esperar([&] { return !c->state().carregando && !c->state().testandoStatus; }));
        test::click(test::findShownByName<QPushButton>(
            m_tab, QStringLiteral("pontoPeriodo_") + QString::number(int(PontoPeriodoPreset::mes))));
        PontoRegistrosList* lista = m_tab->lista();
        QVERIFY(esperar([&] { return lista->linhas().rowCount() == 36 && lista->isVisible(); }));
        QToolButton* botao = overlay->notesButton();
        QVERIFY(botao->isVisible());
        // Gives a description of each badge drawn under the button at the current scroll position;
        // an empty list is the good result. It works with the list's own layoutDe, so it looks at
        // the same rectangles the cards are laid out with.
        const auto badgesUnder = [&] {
            test::settleLayouts(m_host.get());
            QStringList out;
            const QRect vista = lista->viewport()->rect();
            for (int row = 0; row < lista->linhas().rowCount(); ++row) {
                const QRect caixa = lista->visualRect(lista->model()->index(row, 0));
                // Rows scrolled out of sight are skipped; the rows' rectangles are in viewport
                // coordinates.
                if (!caixa.intersects(vista)) continue;
                const auto& linha = lista->linhas().recordAt(row);
                for (const auto& [r, i] : lista->layoutDe(linha, caixa).badges) {
                    // Only the part inside the viewport counts, since what is scrolled out is not
                    // drawn and cannot be covered.
                    const QRect desenhado = r.intersected(vista);
                    if (desenhado.isEmpty()) continue;
                    // The button's geometry is in the overlay's coordinates, so the badge is moved
                    // there before the two are compared.
                    const QRect noQuadro(lista->viewport()->mapTo(overlay, desenhado.topLeft()),
                                         desenhado.size());
                    if (noQuadro.intersects(botao->geometry()))
                        out << QStringLiteral("row %1 \"%2\"").arg(row).arg(linha.badges.at(i).texto);
                }
            }
            return out;
        };
        for (int step = 0; step <= 4; ++step) {
            QScrollBar* bar = lista->verticalScrollBar();
            // Five positions from top to bottom, a quarter of the range apart: with a maximum of
            // 200 they would be 0, 50, 100, 150 and 200. Several are needed because each puts
            // different badges beside the button.
            bar->setValue(bar->maximum() * step / 4);
            const QStringList under = badgesUnder();
            QVERIFY2(under.isEmpty(), qPrintable(under.join(QLatin1Char('\n'))));
        }
        test::grabToPng(m_host.get(), QStringLiteral("controle_ponto_notas_rapidas"));
        QuickNotesPreferences::resetForTests();
    }

    void oneEmployeesMonth_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void oneEmployeesMonth() {
        QFETCH(bool, dark);
        test::ScopedAppLook look;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        m_ponto->funcionarios.append(cptt_d::ana());
        m_ponto->funcionarios.append(cptt_d::beto());
        // Seven punches over two days. The 12th has four; the 13th has three, which is odd, and
        // 08:01 follows 08:00 by a minute, which makes it the duplicate. Numbered from 1, the
        // 08:01 punch has id 6, the one the invalidation below must address.
        const QStringList horas{"2026-01-12 08:00:00", "2026-01-12 12:00:00", "2026-01-12 13:00:00",
                                "2026-01-12 17:00:00", "2026-01-13 08:00:00", "2026-01-13 08:01:00",
                                "2026-01-13 12:00:00"};
        int id = 1;
        for (const QString& h : horas)
            m_ponto->registros.append(FakePontoServer::batida(id++, h, cptt_d::kAna));
        // Beto's single punch gives the report a second employee, and must not be counted in Ana's
        // figures.
        m_ponto->registros.append(FakePontoServer::batida(id++, QStringLiteral("2026-01-13 09:00:00"),
                                                          QStringLiteral("98765432100")));
        m_tab = new ControlePontoTab(*m_fx->dataSource, {}, m_host.get());
        auto* lay = new QVBoxLayout(m_host.get());
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_tab);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        ControlePontoController* c = m_tab->controller();
        QVERIFY(esperar([&] { return !c->state().carregando && !c->state().testandoStatus; }));
        // Everybody: every card is "-", no banner, no odd-day line.
        QCOMPARE(cptt_d::cardsDe(m_tab),
                 (QStringList{"Batidas: -", "Dias c/ batida: -", "Horas trabalhadas: -", "Horas esperadas: -",
                              "Saldo do dia: -", "Faltas/atrasos: -"}));
        QVERIFY(!test::findShownByName<QWidget>(m_tab, QStringLiteral("pontoDuplicataAlerta")));
        QVERIFY(!test::findShownByName<QLabel>(m_tab, QStringLiteral("pontoAvisoImpar")));

        test::click(test::findShownByName<QPushButton>(
            m_tab, QStringLiteral("pontoPeriodo_") + QString::number(int(PontoPeriodoPreset::mes))));
        QVERIFY(esperar([&] { return c->state().periodoPreset == PontoPeriodoPreset::mes; }));
        // The selection is awaited directly on the controller; the figures shown by the cards are
        // then waited for separately.
        test::await(c->selecionarColaboradorTab(QStringLiteral("cod:12")));
        QVERIFY(esperar([&] { return cptt_d::cardsDe(m_tab).value(0) == QLatin1String("Batidas: 7"); }));
        const QStringList cards = cptt_d::cardsDe(m_tab);
        QCOMPARE(cards.size(), 6);
        QCOMPARE(cards.value(1), QStringLiteral("Dias c/ batida: 2"));
        const std::optional<PontoApuracaoPeriodo> a = c->apuracaoColaborador();
        QVERIFY(a);
        // Compared with the controller's own calculation and not with fixed numbers: what is
        // checked here is that the cards show that result, not the arithmetic behind it.
        QCOMPARE(cards.value(2), QStringLiteral("Horas trabalhadas: ") + a->horasTrabalhadasFmtCompacto());
        QCOMPARE(cards.value(4), QStringLiteral("Saldo do dia: ") + a->saldoLiquidoFmt());
        QVERIFY(test::findShownByName<QLabel>(m_tab, QStringLiteral("pontoAvisoImpar")));
        QWidget* banner = test::findShownByName<QWidget>(m_tab, QStringLiteral("pontoDuplicataAlerta"));
        QVERIFY(banner);
        // The later punch is named as the duplicate and the earlier one as its base.
        QCOMPARE(test::findByName<QLabel>(banner, QStringLiteral("pontoDuplicataTexto"))->text(),
                 QStringLiteral("Duplicata detectada (08:01 · base 08:00)"));
        test::grabToPng(m_host.get(), dark ? QStringLiteral("controle_ponto_mes_colaborador_dark")
                                           : QStringLiteral("controle_ponto_mes_colaborador_light"));

        test::click(test::findByName<QPushButton>(banner, QStringLiteral("duplicataIgnorar")));
        QVERIFY(esperar(
            [&] { return !test::findShownByName<QWidget>(m_tab, QStringLiteral("pontoDuplicataAlerta")); }));
        test::click(test::findShownByName<QPushButton>(
            m_tab, QStringLiteral("pontoPeriodo_") + QString::number(int(PontoPeriodoPreset::mes))));
        // Ignoring lasts only until the period is applied again, even if it is the same one. The
        // condition stores the banner found now, so the pointer to the earlier one is not used any
        // more.
        QVERIFY(esperar([&] {
            return (banner = test::findShownByName<QWidget>(m_tab, QStringLiteral("pontoDuplicataAlerta")));
        }));

        test::click(test::findByName<QPushButton>(banner, QStringLiteral("duplicataInvalidar")));
        VarkenDialog* dialog = nullptr;
        QVERIFY(esperar(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Invalidar duplicata?"))); }));
        test::click(dialog->actionButton(QStringLiteral("Invalidar")));
        QVERIFY(esperar([&] { return test::snackText(m_tab) == QLatin1String("Duplicata invalidada."); }));
        QVERIFY(!test::findShownByName<QWidget>(m_tab, QStringLiteral("pontoDuplicataAlerta")));
        // The body marks the invalidation as automatic, which tells it apart from one made on a
        // card.
        const JsonObject corpo =
            JsonObject::parse(m_fx->server.requestsTo("PATCH", "/api/ponto/registros/6/status").first().body);
        QCOMPARE(corpo.text("origem_invalidacao"), QStringLiteral("AUTOMATICA"));
        // One of the seven punches is gone from the count; the 13th is left with 08:00 and 12:00.
        QVERIFY(esperar([&] { return cptt_d::cardsDe(m_tab).value(0) == QLatin1String("Batidas: 6"); }));

        // Ana chosen: her report opens at once.
        test::click(test::findShownByName<QToolButton>(m_tab, QStringLiteral("pontoRelatorioPdf")));
        PdfPreviewScreen* preview = nullptr;
        // With one employee chosen no question is asked first, so the wait goes straight for the
        // preview.
        QVERIFY(esperar([&] { return (preview = cptt_d::previewAberto()); }));
        QCOMPARE(preview->title(), QStringLiteral("Relatorio de Ponto"));
        QVERIFY(cptt_d::textoPreview(preview).contains(QLatin1String("Ana Souza")));
        QVERIFY(!cptt_d::textoPreview(preview).contains(QLatin1String("Beto Lima")));
        preview->accept();
        // The old preview must be gone before the next report, or previewAberto could find it
        // again and the checks would read the wrong document.
        QVERIFY(esperar([&] { return !cptt_d::previewAberto(); }));

        // Everybody: the choice, both ticked, then both sections numbered over the document.
        test::await(c->selecionarColaboradorTab(std::nullopt));
        test::click(test::findShownByName<QToolButton>(m_tab, QStringLiteral("pontoRelatorioPdf")));
        QVERIFY(esperar(
            [&] { return (dialog = test::openVarkenDialog(QStringLiteral("Colaboradores no relatorio"))); }));
        // Ana and Beto both have punches in the period, so both are offered.
        QCOMPARE(dialog->findChildren<QCheckBox*>(QStringLiteral("relatorioColaborador")).size(), 2);
        auto* alternar = test::findByName<QPushButton>(dialog, QStringLiteral("relatorioAlternarTodos"));
        QCOMPARE(alternar->text(), QStringLiteral("Desmarcar todos"));
        test::click(alternar);
        QVERIFY(!dialog->actionButton(QStringLiteral("Gerar PDF"))->isEnabled());
        QCOMPARE(alternar->text(), QStringLiteral("Marcar todos"));
        test::click(alternar);
        test::click(dialog->actionButton(QStringLiteral("Gerar PDF")));
        QVERIFY(esperar([&] { return (preview = cptt_d::previewAberto()); }));
        const QString texto = cptt_d::textoPreview(preview);
        QVERIFY(texto.contains(QLatin1String("Ana Souza")) && texto.contains(QLatin1String("Beto Lima")));
        const int paginas = preview->pageCount();
        QVERIFY(paginas >= 2);
        // arg replaces both places of %1 with the same number, so this looks for the last page,
        // "Página 2 de 2" for two pages. It proves that the numbering runs through the whole
        // document and does not start again for each employee.
        QVERIFY(texto.contains(QStringLiteral("Página %1 de %1").arg(paginas)));
        QVERIFY(texto.contains(QLatin1String("Colaborador 2 de 2")));
        preview->accept();
        QVERIFY(esperar([&] { return !cptt_d::previewAberto(); }));
    }

    // Six cards in a row from 960 px; below, seven two by two with the journey line and the
    // titled record count; below 900 the floating "Acoes" menu replaces the button bar, the
    // compact period row the chips, and "Ver registros" the list.
    void layoutAcrossWidths_data() {
        // Each limit is tested from both sides: 960 and 959 for the cards and the journey line,
        // 900 and 899 for the menu.
        QTest::addColumn<int>("largura");
        QTest::addColumn<QStringList>("titulos");
        QTest::addColumn<bool>("jornada");
        QTest::addColumn<bool>("menu");
        const QStringList seis{"Batidas",         "Dias c/ batida", "Horas trabalhadas",
                               "Horas esperadas", "Saldo do dia",   "Faltas/atrasos"};
        // The narrower form starts with the hours worked and splits "Faltas/atrasos" into two
        // cards, hence seven.
        const QStringList sete{"Horas trabalhadas", "Batidas",        "Dias c/ batida",  "Horas esperadas",
                               "Saldo do dia",      "Faltas (horas)", "Acima tolerancia"};
        QTest::newRow("1366") << 1366 << seis << false << false;
        QTest::newRow("960") << 960 << seis << false << false;
        QTest::newRow("959") << 959 << sete << true << false;
        QTest::newRow("900") << 900 << sete << true << false;
        QTest::newRow("899") << 899 << sete << true << true;
        QTest::newRow("800") << 800 << sete << true << true;
    }
    void layoutAcrossWidths() {
        QFETCH(int, largura);
        QFETCH(QStringList, titulos);
        QFETCH(bool, jornada);
        QFETCH(bool, menu);
        test::ScopedAppLook look;
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, ThemeBrightness::light));
        // The width is set before the tab is created, so the tab is laid out for it from the start
        // and is not rearranged from a wider form.
        m_host->resize(largura, 768);
        m_tab = new ControlePontoTab(*m_fx->dataSource, {}, m_host.get());
        auto* lay = new QVBoxLayout(m_host.get());
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_tab);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        QVERIFY(esperar([&] { return !m_tab->controller()->state().carregando; }));
        // The layout may give the tab its width a little later than the window, and the form
        // depends on the tab's own width.
        QVERIFY(esperar([&] { return m_tab->width() == largura; }));
        QCoreApplication::processEvents();
        QStringList vistos;
        for (const QString& c : cptt_d::cardsDe(m_tab)) vistos << c.section(QStringLiteral(": "), 0, 0);
        QCOMPARE(vistos, titulos);
        QLabel* linha = test::findShownByName<QLabel>(m_tab, QStringLiteral("pontoJornada"));
        QCOMPARE(linha != nullptr, jornada);
        if (linha) QVERIFY(linha->text().startsWith(QLatin1String("Jornada: ")));
        QCOMPARE(test::findShownByName<QWidget>(m_tab, QStringLiteral("pontoBarraBotoes")) == nullptr, menu);
        // The two flags give three bands. At 960 and above both are false; at 959 only jornada is
        // true, which is the middle one; at 899 both are true, which is the narrow one.
        const bool estreita = menu;
        const bool media = jornada && !menu;
        const auto visto = [this](const char* nome) {
            return test::findShownByName<QWidget>(m_tab, QString::fromLatin1(nome)) != nullptr;
        };
        QCOMPARE(visto("pontoFiltrosPeriodo"), !estreita);
        QCOMPARE(visto("pontoFiltrosPeriodoMobile"), estreita);
        QCOMPARE(visto("pontoSeletorColaboradorMobile"), estreita);
        QCOMPARE(visto("pontoSeletorColaboradorVazio"), estreita);
        QCOMPARE(visto("pontoContagem"), !estreita);
        QCOMPARE(visto("pontoListaVazia"), !estreita);
        auto* titulo = test::findShownByName<QLabel>(m_tab, QStringLiteral("pontoTituloRegistros"));
        QCOMPARE(titulo != nullptr, media);
        // The heading with the period belongs to the middle band alone. The period is the starting
        // one, a single day, so one date stands in the brackets.
        if (titulo) QCOMPARE(titulo->text(), QStringLiteral("Registros (15/01/2026)"));
        auto* ver = test::findShownByName<QPushButton>(m_tab, QStringLiteral("pontoVerRegistros"));
        QCOMPARE(ver != nullptr, estreita);
        if (ver) {
            QCOMPARE(ver->text(), QStringLiteral("Ver registros (0)"));
            // The free space under it keeps it clear of the floating menu.
            QVERIFY(m_tab->height() - ver->mapTo(m_tab, QPoint(0, ver->height())).y() >=
                    ControlePontoTab::kEspacoMenuEstreito);
        }
        test::grabToPng(m_host.get(), QStringLiteral("controle_ponto_largura_") + QString::number(largura));
        MobileFanFabMenu* fab = m_tab->menuAcoes();
        QVERIFY(fab);
        // The menu object exists at every width and only its visibility changes, so the pointer
        // can be asked for before knowing the band.
        QCOMPARE(fab->isVisible(), menu);
        if (menu) {
            QCOMPARE(fab->mainButton()->text(), QStringLiteral("Acoes"));
            test::click(fab->mainButton());
            // The fan shows the first action just above the main button, the last on top.
            QStringList acoes;
            // actionButtons() starts with the one next to the main button, so prepending gives the
            // names from the top of the fan down. " (off)" marks the disabled ones; in this case
            // neither an employee nor a device has been set up.
            for (QPushButton* b : fab->actionButtons())
                acoes.prepend(b->text() + (b->isEnabled() ? "" : " (off)"));
            QCOMPARE(acoes, (QStringList{"Relatorio PDF", "Ponto manual", "Colaborador", "Escala (off)",
                                         "Empresa REP (off)", "Horario empresa", "Dispositivo"}));
            // Every button of the open fan is drawn whole inside the tab, above the main one.
            QVERIFY(esperar([&] {
                // Polled, because the buttons may not have their final places right after the
                // click. A height below the size hint would mean a squeezed button, and a
                // rectangle not wholly inside the tab a cut one.
                QList<QPushButton*> todos = fab->actionButtons();
                todos << fab->mainButton();
                for (QPushButton* b : todos) {
                    const QRect r(b->mapTo(m_tab, QPoint(0, 0)), b->size());
                    if (!b->isVisible() || b->height() < b->sizeHint().height() || !m_tab->rect().contains(r))
                        return false;
                }
                return true;
            }));
            QVERIFY(fab->actionButtons().last()->mapTo(m_tab, QPoint(0, 0)).y() <
                    fab->mainButton()->mapTo(m_tab, QPoint(0, 0)).y());
            test::grabToPng(m_host.get(),
                            QStringLiteral("controle_ponto_estreita_") + QString::number(largura));
            // A press where "Relatorio PDF" is drawn folds the fan and runs the report.
            QPushButton* relatorio = fab->actionButtons().last();
            // No punches were seeded, so the report has nothing to print; its message proves that
            // the action ran, and the checks after it that the fan folded by itself.
            QTest::mouseClick(relatorio, Qt::LeftButton, Qt::NoModifier, relatorio->rect().center());
            QVERIFY(esperar([&] {
                return test::snackText(m_tab) ==
                       QLatin1String("Nenhuma batida ativa no periodo para gerar relatorio.");
            }));
            QVERIFY(!fab->isOpen());
            QCOMPARE(fab->mainButton()->text(), QStringLiteral("Acoes"));
        }
    }

    // Narrow: the month chosen in the compact row, Ana in the employee field, her cards, and her
    // punches in the sheet with the duplicate banner; the sheet follows "Ignorar" and closes.
    void narrowRecordsSheet_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void narrowRecordsSheet() {
        QFETCH(bool, dark);
        test::ScopedAppLook look;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        m_ponto->funcionarios.append(cptt_d::ana());
        m_ponto->funcionarios.append(cptt_d::beto());
        // Four punches on the 12th and three on the 13th, with 08:01 as the duplicate of 08:00.
        // Numbered from 1, the punch at 12:00 on the 12th has id 2, the one invalidated in the
        // sheet further down.
        const QStringList horas{"2026-01-12 08:00:00", "2026-01-12 12:00:00", "2026-01-12 13:00:00",
                                "2026-01-12 17:00:00", "2026-01-13 08:00:00", "2026-01-13 08:01:00",
                                "2026-01-13 12:00:00"};
        int id = 1;
        for (const QString& h : horas)
            m_ponto->registros.append(FakePontoServer::batida(id++, h, cptt_d::kAna));
        m_ponto->registros.append(FakePontoServer::batida(id++, QStringLiteral("2026-01-13 09:00:00"),
                                                          QStringLiteral("98765432100")));
        m_host->resize(800, 768);
        m_tab = new ControlePontoTab(*m_fx->dataSource, {}, m_host.get());
        auto* lay = new QVBoxLayout(m_host.get());
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_tab);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        ControlePontoController* c = m_tab->controller();
        QVERIFY(esperar([&] { return !c->state().carregando && !c->state().testandoStatus; }));

        // The compact row's buttons have a name prefix of their own, so the wide row's chips
        // cannot be found by mistake.
        test::click(test::findShownByName<QPushButton>(
            m_tab, QStringLiteral("pontoPeriodoMobile_") + QString::number(int(PontoPeriodoPreset::mes))));
        QVERIFY(esperar([&] { return c->state().periodoPreset == PontoPeriodoPreset::mes; }));
        // Everybody's punches: seven of Ana's and one of Beto's.
        QVERIFY(esperar([&] { return c->state().registros.size() == 8; }));
        auto* campo = test::findShownByName<QComboBox>(m_tab, QStringLiteral("pontoSeletorColaboradorCampo"));
        QVERIFY(campo);
        // The entry for everybody comes before the two employees, so one step down from it selects
        // Ana.
        QCOMPARE(campo->count(), 3);
        QCOMPARE(campo->itemText(0), QStringLiteral("Todos os colaboradores"));
        QCOMPARE(campo->itemText(1), QStringLiteral("Ana Souza"));
        campo->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(campo, Qt::Key_Down);
        QVERIFY(esperar([&] { return c->state().colaboradorChave == std::optional<QString>("cod:12"); }));
        // At this width the hours worked come first, so the count of punches is card 1 and not
        // card 0.
        QVERIFY(esperar([&] { return cptt_d::cardsDe(m_tab).value(1) == QLatin1String("Batidas: 7"); }));
        QCOMPARE(cptt_d::cardsDe(m_tab).size(), 7);
        QVERIFY(test::findShownByName<QLabel>(m_tab, QStringLiteral("pontoAvisoImpar")));
        // The tab itself shows neither the banner nor the list.
        QVERIFY(!test::findShownByName<QWidget>(m_tab, QStringLiteral("pontoDuplicataAlerta")));
        // No name is given, so a visible list of punches under any name would fail this: at this
        // width the punches belong in the sheet.
        QVERIFY(!test::findShownByName<PontoRegistrosList>(m_tab, QString()));
        auto* ver = test::findShownByName<QPushButton>(m_tab, QStringLiteral("pontoVerRegistros"));
        QVERIFY(ver);
        QCOMPARE(ver->text(), QStringLiteral("Ver registros (7)"));
        test::grabToPng(m_host.get(), dark ? QStringLiteral("controle_ponto_estreita_colaborador_dark")
                                           : QStringLiteral("controle_ponto_estreita_colaborador_light"));
        QCOMPARE(test::unreachableButtons(m_tab), QStringList());

        test::click(ver);
        PontoRegistrosSheet* sheet = nullptr;
        QVERIFY(esperar([&] { return (sheet = m_tab->registrosSheet()) && sheet->isVisible(); }));
        // The month runs from its first day to the fake clock's today, not to the 31st.
        QCOMPARE(sheet->titulo()->text(), QStringLiteral("Registros (01/01/2026 - 15/01/2026)"));
        QCOMPARE(sheet->contagem()->text(), QStringLiteral("7 registro(s)"));
        QCOMPARE(sheet->fechar()->toolTip(), QStringLiteral("Fechar"));
        QCOMPARE(sheet->lista()->linhas().rowCount(), 7);
        QWidget* banner = test::findShownByName<QWidget>(sheet, QStringLiteral("pontoDuplicataAlerta"));
        QVERIFY(banner);
        QCOMPARE(test::findByName<QLabel>(banner, QStringLiteral("pontoDuplicataTexto"))->text(),
                 QStringLiteral("Duplicata detectada (08:01 · base 08:00)"));
        // It opens at 72 % of the window, over the tab.
        QVERIFY(std::abs(sheet->folha()->heightFraction() - 0.72) < 0.01);
        QCoreApplication::processEvents();
        test::grabToPng(m_host.get(), dark ? QStringLiteral("controle_ponto_registros_sheet_dark")
                                           : QStringLiteral("controle_ponto_registros_sheet_light"));

        test::click(test::findByName<QPushButton>(banner, QStringLiteral("duplicataIgnorar")));
        QVERIFY(esperar(
            [&] { return !test::findShownByName<QWidget>(sheet, QStringLiteral("pontoDuplicataAlerta")); }));
        // Ignoring takes away only the banner; the duplicate itself stays among the seven rows.
        QCOMPARE(sheet->lista()->linhas().rowCount(), 7);

        // A card's button in the sheet: the punch is invalidated, and the sheet shows it so.
        cptt_d::clicarAcao(sheet->lista(), 2, pl::AcaoRegistro::invalidar);
        VarkenDialog* dialog = nullptr;
        QVERIFY(
            esperar([&] { return (dialog = test::openVarkenDialog(QStringLiteral("Invalidar batida?"))); }));
        // Taking the 12:00 punch out leaves three on the 12th. The box is ticked if the dialog has
        // one, as the invalidating button may be disabled until then.
        if (auto* ciente = test::findByName<QCheckBox>(dialog, QStringLiteral("invalidarCiente")))
            test::click(ciente);
        test::click(dialog->actionButton(QStringLiteral("Invalidar")));
        QVERIFY(esperar([&] { return test::snackText(m_tab) == QLatin1String("Batida invalidada."); }));
        QVERIFY(esperar(
            [&] { return cptt_d::badges(sheet->lista(), 2).contains(QStringLiteral("INVALIDADA")); }));
        // The reload after the action must not replace the sheet: it is still the same object, so
        // it stays open in front of the user and the pointers taken from it remain good.
        QCOMPARE(m_tab->registrosSheet(), sheet);

        test::click(sheet->fechar());
        QVERIFY(esperar([&] { return !m_tab->registrosSheet(); }));
    }

    void punchesThatCouldNotBeReadAreNoEmptyPeriod_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    // Punches the server could not give are no period without punches: the failed face with
    // "Tentar novamente" in the tab and in the narrow sheet, no count of 0; the retry shows them;
    // a reload that fails keeps the cards under the failure, and no card's action runs on them.
    void punchesThatCouldNotBeReadAreNoEmptyPeriod() {
        QFETCH(bool, dark);
        test::ScopedAppLook look;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        // One text for the tab, the sheet and the snack, so all three are held to the same
        // wording.
        const QString falha =
            QStringLiteral("Não foi possível carregar os registros de ponto. Tente novamente.");
        const QString sufixo = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        m_ponto->funcionarios.append(cptt_d::ana());
        m_ponto->registros.append(
            FakePontoServer::batida(1, QStringLiteral("2026-01-15 08:00:00"), cptt_d::kAna));
        m_ponto->registros.append(
            FakePontoServer::batida(2, QStringLiteral("2026-01-15 12:00:00"), cptt_d::kAna));
        // Takes the place of the route installed by init and must do so before the tab makes its
        // first request. Only the punches fail; the other reads still answer, so the failure shown
        // is about the punches alone.
        m_fx->server.onJson("GET", "/api/ponto/registros", 500, "{}");
        m_tab = new ControlePontoTab(*m_fx->dataSource, {}, m_host.get());
        auto* lay = new QVBoxLayout(m_host.get());
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_tab);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        ControlePontoController* c = m_tab->controller();
        auto* carga = test::findByName<LoadStateView>(m_tab, QStringLiteral("pontoRegistrosCarga"));
        QVERIFY(carga);
        // Not loading is not enough: the face must be the failed one, since a successful read
        // without punches would end the loading too.
        QVERIFY(
            esperar([&] { return !c->state().carregando && carga->face() == LoadStateView::Face::failed; }));
        QCOMPARE(carga->failureText(), falha);
        // Nothing has ever been read, so there is no content to keep under the failure, and the
        // count is blank instead of saying 0.
        QVERIFY(!carga->showsContent());
        QVERIFY(carga->retryButton()->isVisible());
        QVERIFY(!test::findShownByName<QLabel>(m_tab, QStringLiteral("pontoListaVazia")));
        QCOMPARE(test::findByName<QLabel>(m_tab, QStringLiteral("pontoContagem"))->text(), QString());
        test::grabToPng(m_host.get(), QStringLiteral("controle_ponto_falha") + sufixo);

        // Narrow: the button counts nothing it did not read, and the sheet says the same.
        m_host->resize(800, 768);
        QVERIFY(esperar([&] { return m_tab->width() == 800; }));
        auto* ver = test::findShownByName<QPushButton>(m_tab, QStringLiteral("pontoVerRegistros"));
        QVERIFY(ver);
        // No number in brackets: "(0)" would claim a period that was read and found empty.
        QCOMPARE(ver->text(), QStringLiteral("Ver registros"));
        test::click(ver);
        PontoRegistrosSheet* sheet = nullptr;
        QVERIFY(esperar([&] { return (sheet = m_tab->registrosSheet()) && sheet->isVisible(); }));
        // The sheet has a load view of its own, which must take over the failure that happened
        // before it was opened.
        QVERIFY(esperar([&] { return sheet->carga()->face() == LoadStateView::Face::failed; }));
        QCOMPARE(sheet->carga()->failureText(), falha);
        QVERIFY(!sheet->vazio()->isVisible());
        QCOMPARE(sheet->contagem()->text(), QString());
        QCoreApplication::processEvents();
        test::grabToPng(m_host.get(), QStringLiteral("controle_ponto_sheet_falha") + sufixo);

        // The server is back: the sheet's retry shows the punches.
        m_ponto->instalar(m_fx->server);
        // Installing the routes again replaced the failing one, so this retry gets the two seeded
        // punches.
        test::click(sheet->carga()->retryButton());
        QVERIFY(
            esperar([&] { return sheet->lista()->linhas().rowCount() == 2 && sheet->lista()->isVisible(); }));
        QCOMPARE(sheet->contagem()->text(), QStringLiteral("2 registro(s)"));
        QVERIFY(sheet->carga()->failureText().isEmpty());
        test::click(sheet->fechar());
        QVERIFY(esperar([&] { return !m_tab->registrosSheet(); }));

        // Wide again; a reload that fails keeps the cards with the failure above them.
        m_host->resize(1366, 768);
        // The sheet's retry has served the tab as well: back at the wide size the list is there
        // without another request from this case.
        QVERIFY(esperar([&] { return m_tab->width() == 1366 && m_tab->lista()->isVisible(); }));
        QCOMPARE(m_tab->lista()->linhas().rowCount(), 2);
        m_fx->server.onJson("GET", "/api/ponto/registros", 500, "{}");
        // Choosing another period is what starts the reload, and that reload meets the failing
        // route again.
        test::click(test::findShownByName<QPushButton>(
            m_tab, QStringLiteral("pontoPeriodo_") + QString::number(int(PontoPeriodoPreset::semana))));
        QVERIFY(esperar([&] { return c->state().registrosCarga.isFailed(); }));
        QVERIFY(esperar([&] { return carga->failureText() == falha; }));
        // Unlike the first failure, there are punches from before, and they stay visible under the
        // message.
        QVERIFY(carga->showsContent());
        QVERIFY(m_tab->lista()->isVisible());
        QCOMPARE(m_tab->lista()->linhas().rowCount(), 2);
        test::grabToPng(m_host.get(), QStringLiteral("controle_ponto_falha_recarga") + sufixo);
        // A card's action on punches not read again says so and asks nothing.
        cptt_d::clicarAcao(m_tab->lista(), 2, pl::AcaoRegistro::invalidar);
        // The cards may no longer match the server, so the action is refused before its dialog
        // opens, and no PATCH leaves the tab.
        QVERIFY(esperar([&] { return test::snackText(m_tab) == falha; }));
        QVERIFY(!test::openVarkenDialog(QStringLiteral("Invalidar batida?")));
        QVERIFY(m_fx->server.requestsTo("PATCH", "/api/ponto/registros/2/status").isEmpty());
    }

    // The minutes beyond the tolerance: wide, a tooltip with the detail and no reaction to a
    // tap; narrow, a tap opens "Acima da tolerancia" with the total and one line per violation;
    // with none, "Nenhum" and neither.
    void aboveToleranceCardByWidth_data() {
        // All four combinations of width and lateness, since the tooltip and the dialog depend on
        // both.
        QTest::addColumn<int>("largura");
        QTest::addColumn<bool>("atrasos");
        QTest::newRow("wide with late punches") << 1366 << true;
        QTest::newRow("narrow with late punches") << 800 << true;
        QTest::newRow("narrow on time") << 800 << false;
        QTest::newRow("wide on time") << 1366 << false;
    }
    void aboveToleranceCardByWidth() {
        QFETCH(int, largura);
        QFETCH(bool, atrasos);
        m_ponto->funcionarios.append(cptt_d::ana());
        // The late day starts at 08:40 and ends at 16:30; the other runs from 08:00 to 18:00 with
        // the same break. Both have four punches, so the day is even in either case and only the
        // times differ.
        const QStringList horas = atrasos ? QStringList{"2026-01-15 08:40:00", "2026-01-15 12:00:00",
                                                        "2026-01-15 13:00:00", "2026-01-15 16:30:00"}
                                          : QStringList{"2026-01-15 08:00:00", "2026-01-15 12:00:00",
                                                        "2026-01-15 13:00:00", "2026-01-15 18:00:00"};
        int id = 1;
        for (const QString& h : horas)
            m_ponto->registros.append(FakePontoServer::batida(id++, h, cptt_d::kAna));
        m_host->resize(largura, 768);
        m_tab = new ControlePontoTab(*m_fx->dataSource, {}, m_host.get());
        auto* lay = new QVBoxLayout(m_host.get());
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_tab);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        ControlePontoController* c = m_tab->controller();
        // The punches are on the fake clock's today, so the starting period already holds them and
        // none has to be chosen.
        QVERIFY(esperar([&] { return !c->state().carregando && c->state().registros.size() == 4; }));
        test::await(c->selecionarColaboradorTab(QStringLiteral("cod:12")));
        AcimaToleranciaResumoCard* card = nullptr;
        QVERIFY(esperar([&] {
            // The card reads "-" until the employee's figures are in. It is looked up on each
            // poll, so the pointer kept is the one that shows a value.
            card = test::findShownByName<AcimaToleranciaResumoCard>(m_tab,
                                                                    QStringLiteral("acimaToleranciaCard"));
            return card && card->valor() != QLatin1String("-");
        }));
        const std::optional<PontoApuracaoPeriodo> a = c->apuracaoColaborador();
        QVERIFY(a);
        QCOMPARE(card->titulo(), largura >= ControlePontoTab::kLarguraAmpla
                                     ? QStringLiteral("Faltas/atrasos")
                                     : QStringLiteral("Acima tolerancia"));
        QCOMPARE(card->valor(), a->acimaToleranciaFmt());
        QCOMPARE(card->valor() == QLatin1String("Nenhum"), !atrasos);
        // The card reacts to a tap only when it is narrow and there is something to list. The
        // tooltip covers the other late case, so the detail is reachable in exactly one way and,
        // without lateness, in none.
        const bool tocavel = atrasos && largura < ControlePontoTab::kLarguraEstreita;
        QCOMPARE(card->toolTip(), atrasos && !tocavel
                                      ? a->textoAcimaToleranciaDetalhe(QStringLiteral("dd/MM/yyyy"))
                                      : QString());
        // The click is made in all four rows: where the card is not tappable, the check is that no
        // dialog opens.
        QTest::mouseClick(card, Qt::LeftButton, Qt::NoModifier, card->rect().center());
        QCoreApplication::processEvents();
        VarkenDialog* dialog = test::openVarkenDialog(QStringLiteral("Acima da tolerancia"));
        QCOMPARE(dialog != nullptr, tocavel);
        if (!dialog) return;
        QStringList linhas;
        for (QLabel* l : dialog->findChildren<QLabel*>(QStringLiteral("acimaToleranciaLinha")))
            linhas << l->text();
        // The dialog's lines are compared with the controller's own list; the extra check for a
        // non-empty one keeps two empty lists from passing.
        QCOMPARE(linhas, a->linhasAcimaToleranciaDetalhe(QStringLiteral("dd/MM/yyyy")));
        QVERIFY(!linhas.isEmpty());
        QVERIFY(test::findByText<QLabel>(dialog, QStringLiteral("Total: ") + a->acimaToleranciaFmt()));
        test::grabToPng(dialog, QStringLiteral("controle_ponto_acima_tolerancia"));
        test::click(dialog->actionButton(QStringLiteral("Fechar")));
        QVERIFY(esperar([&] { return !test::openVarkenDialog(QStringLiteral("Acima da tolerancia")); }));
    }

    // Every punch of the period invalidated: nothing to print.
    void reportWithoutActivePunches() {
        // The period's only punch is invalidated, so the list has a row while the report has
        // nothing to count.
        QJsonObject r = FakePontoServer::batida(1, QStringLiteral("2026-01-15 08:00:00"), cptt_d::kAna);
        r.insert(QStringLiteral("status"), QStringLiteral("INVALIDADO"));
        m_ponto->registros.append(r);
        m_ponto->funcionarios.append(cptt_d::ana());
        m_tab = new ControlePontoTab(*m_fx->dataSource, {}, m_host.get());
        auto* lay = new QVBoxLayout(m_host.get());
        lay->addWidget(m_tab);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        QVERIFY(esperar([&] { return !m_tab->controller()->state().carregando; }));
        test::click(test::findShownByName<QToolButton>(m_tab, QStringLiteral("pontoRelatorioPdf")));
        QVERIFY(esperar([&] {
            return test::snackText(m_tab) ==
                   QLatin1String("Nenhuma batida ativa no periodo para gerar relatorio.");
        }));
        // The message takes the place of both the choice of employees and the preview.
        QVERIFY(!test::openVarkenDialog(QStringLiteral("Colaboradores no relatorio")));
        QVERIFY(!cptt_d::previewAberto());
    }

    // One row from 520 px; below it the identity column, taller, with the buttons at the end.
    void cardFormsAt519And520_data() {
        // 520 and 519 stand on either side of the limit for the one-row form. The third row shows
        // that the detail form does not use it even at 1366.
        QTest::addColumn<int>("largura");
        QTest::addColumn<bool>("detalhe");
        QTest::addColumn<bool>("compacta");
        QTest::newRow("520") << 520 << false << true;
        QTest::newRow("519") << 519 << false << false;
        QTest::newRow("detail at 1366") << 1366 << true << false;
    }
    void cardFormsAt519And520() {
        QFETCH(int, largura);
        QFETCH(bool, detalhe);
        QFETCH(bool, compacta);
        m_host->resize(largura, 600);
        auto* lay = new QVBoxLayout(m_host.get());
        // The list stands alone here, without a tab or the server: the width under test is then
        // the list's own and not what a tab leaves for it.
        auto* lista = new PontoRegistrosList(m_host.get());
        lay->addWidget(lista);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        const QList<PontoRegistro> registros = PontoRegistro::fromJsonList(cptt_d::cartoes());
        // The rows are built by the same two steps of analysis and assembly, from records read out
        // of JSON, so they carry real badges and actions.
        const pl::AnaliseRegistros a =
            pl::analisar(registros, PontoJornadaConfig::padraoSemanal(), std::nullopt);
        lista->setDetalheColaborador(detalhe);
        lista->setLinhas(pl::montarLinhas(registros, a, {}, true));
        QCoreApplication::processEvents();
        QCOMPARE(lista->linhaCompacta(), compacta);
        // Row 1 is the invalidated punch, the one that offers both the history and the
        // reactivation.
        const QRect historico = lista->acaoRect(1, pl::AcaoRegistro::historico);
        const QRect reativar = lista->acaoRect(1, pl::AcaoRegistro::reativar);
        QVERIFY(!historico.isEmpty() && !reativar.isEmpty());
        QVERIFY(lista->viewport()->rect().contains(reativar));
        QVERIFY(historico.right() < reativar.left());
        const int altura = lista->visualRect(lista->model()->index(0, 0)).height();
        // 70 pixels separate the two forms: the single row stays below it, the column with its
        // stacked lines goes above. On failure the height found is printed.
        QVERIFY2(compacta ? altura < 70 : altura > 70, qPrintable(QString::number(altura)));
        test::grabToPng(m_host.get(), QStringLiteral("controle_ponto_cartoes_") + QString::number(largura) +
                                          (detalhe ? QStringLiteral("_detalhe") : QString()));
        // A click on a painted button asks for its action.
        std::optional<pl::AcaoRegistro> pedida;
        // The list only announces which action was asked for on which row and carries nothing out
        // itself. The reference to pedida is good for as long as this case runs.
        connect(lista, &PontoRegistrosList::acaoPedida, this,
                [&](const pl::LinhaRegistro&, pl::AcaoRegistro acao) { pedida = acao; });
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, reativar.center());
        QCOMPARE(pedida, std::optional<pl::AcaoRegistro>(pl::AcaoRegistro::reativar));
    }

    // A long name gives way to the document and the time beside it, which show whole, and shows
    // whole on the pointer; where they would leave the name too little room, they go under it.
    void aLongNameGivesWayToTheDocumentAndTime_data() {
        QTest::addColumn<int>("largura");
        QTest::addColumn<int>("badges");
        QTest::addColumn<bool>("compacta");
        QTest::addColumn<bool>("abaixo");
        QTest::addColumn<QString>("look");
        // Three layouts in two looks, six rows. 683 pixels are enough for the figures beside the
        // name without badges; two badges take that room away and push them under it. 455 gives
        // the column form.
        for (const QString look : {QStringLiteral("light"), QStringLiteral("dark")}) {
            QTest::addRow("one line, figures beside the name, %s", qPrintable(look))
                << 683 << 0 << true << false << look;
            QTest::addRow("one line, figures under the name, %s", qPrintable(look))
                << 683 << 2 << true << true << look;
            QTest::addRow("column form, %s", qPrintable(look)) << 455 << 0 << false << false << look;
        }
    }
    void aLongNameGivesWayToTheDocumentAndTime() {
        QFETCH(int, largura);
        QFETCH(int, badges);
        QFETCH(bool, compacta);
        QFETCH(bool, abaixo);
        QFETCH(QString, look);
        // Declared before the look is changed, so it is destroyed at the end of the case, after
        // everything drawn in that look has been checked.
        const test::ScopedAppLook keepLook;
        test::applyLook(look);
        m_host->resize(largura, 400);
        auto* lay = new QVBoxLayout(m_host.get());
        auto* lista = new PontoRegistrosList(m_host.get());
        lay->addWidget(lista);
        m_host->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_host.get()));
        // Filled in by hand, so that the name, the document and the number of badges are exactly
        // those under test, with no analysis adding any of its own.
        pl::LinhaRegistro linha;
        linha.id = 1;
        linha.nomeExibicao =
            QStringLiteral("Maria Aparecida dos Santos Albuquerque Nascimento de Oliveira Prado");
        linha.temNomeResolvido = true;
        linha.documento = QStringLiteral("100.456.789-10");
        linha.dataHoraTexto = QStringLiteral("15/01/2026 08:00:00");
        linha.rotuloHistorico = linha.dataHoraTexto;
        linha.acoes = {pl::AcaoRegistro::historico, pl::AcaoRegistro::invalidar};
        for (int i = 0; i < badges; ++i)
            linha.badges << pl::Badge{
                QStringLiteral("Fora da escala %1").arg(i + 1), pl::CorBadge::laranja, {}};
        lista->setLinhas({linha});
        const QModelIndex primeira = lista->model()->index(0, 0);
        // The rows' heights are worked out after the rows are set, so the case waits until the
        // first one has at least the height its hint asks for; measured earlier, the texts could
        // look cut.
        QTRY_VERIFY(lista->visualRect(primeira).height() >= lista->sizeHintForIndex(primeira).height());
        QCOMPARE(lista->linhaCompacta(), compacta);
        QCOMPARE(lista->layoutDe(linha, lista->visualRect(primeira)).valoresAbaixo, abaixo);
        const QStringList faults = test::cutLabels(m_host.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The list paints its texts itself, so there are no labels to read. The texts are taken as
        // drawn, which shows shortening that the row's data would not.
        const QList<test::PaintedText> textos =
            test::paintedTexts(lista, primeira, lista->visualRect(primeira));
        QStringList lidos;
        for (const test::PaintedText& t : textos) lidos << t.text;
        // The document and the time must appear unshortened in what was drawn. The pieces are
        // joined with a bar, so a value cannot be made up by chance from two neighbouring texts.
        QVERIFY2(lidos.join(QLatin1Char('|')).contains(linha.documento),
                 qPrintable(lidos.join(QLatin1Char('|'))));
        QVERIFY2(lidos.join(QLatin1Char('|')).contains(linha.dataHoraTexto),
                 qPrintable(lidos.join(QLatin1Char('|'))));
        // The first text drawn is the name, and it must be the one that gives way: it ends in the
        // ellipsis character U+2026.
        QVERIFY2(lidos.first().endsWith(QChar(0x2026)), qPrintable(lidos.first()));
        test::grabToPng(m_host.get(),
                        QStringLiteral("ponto_nome_longo_%1_%2_%3").arg(largura).arg(badges).arg(look));
        const QPoint sobreONome = textos.first().ink.center().toPoint();
        // A tooltip request is sent straight to the viewport, at the middle of the name as drawn,
        // so the real pointer need not be moved. The event needs the point both in the viewport
        // and on the screen.
        QHelpEvent ajuda(QEvent::ToolTip, sobreONome, lista->viewport()->mapToGlobal(sobreONome));
        QApplication::sendEvent(lista->viewport(), &ajuda);
        QTRY_COMPARE(QToolTip::text(), linha.nomeExibicao);
        // The tooltip belongs to the application and not to the host, so it is hidden here and
        // does not stay for the next row.
        QToolTip::hideText();
    }
};

// Registers the class with the test program; the .moc include after it supplies the meta-object of
// the Q_OBJECT class defined in this .cpp.
VK_TEST_CLASS(ControlePontoTabTest)
#include "test_controle_ponto_tab.moc"
