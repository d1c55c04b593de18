#include "core/json/json.h"
#include "core/theme/app_theme.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/finance/view/finance_kit.h"
#include "presentation/features/sales/controller/cacambas_controller.h"
#include "presentation/features/sales/view/cacambas_register_dialogs.h"
#include "presentation/features/sales/view/cacambas_screen.h"
#include "presentation/widgets/bottom_sheet.h"
#include "support/data_source_fixture.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"
#include "utils/preference_store.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

using namespace vk;
using vk::test::RecordedRequest;

namespace cacambas_screen_test_detail {

QByteArray items(const Json& list) {
    Json body = Json::object();
    body["items"] = list;
    return QByteArray::fromStdString(body.dump());
}

Json skip(qint64 id, const std::string& codigo, const char* status = "disponivel") {
    Json o = Json::object();
    o["id"] = id;
    o["codigo"] = codigo;
    o["modelo"] = "5m³";
    o["tara"] = 480;
    o["status"] = status;
    return o;
}

struct Harness {
    Harness() {
        fx.signIn();
        PreferenceStore::resetForTests();
        serveSkips(Json::array({skip(1, "AAA1"), skip(2, "BBB2", "manutencao"), skip(3, "CCC3")}));
        fx.server.onJson("GET", "/api/enderecos", 200, items(Json::array()));
        Json m = Json::object();
        m["alocacao_id"] = 40;
        m["cacamba_id"] = 3;
        fx.server.onJson("GET", "/api/cacambas/mapa", 200, items(Json::array({m})));
        Json h1 = Json::object();
        h1["id"] = 41;
        h1["data_finalizacao"] = "2025-03-05 10:00:00";
        Json h2 = Json::object();
        h2["id"] = 42;
        h2["status"] = "finalizado";
        fx.server.onJson("GET", "/api/cacambas/historico", 200, items(Json::array({h1, h2})));
        fx.server.onJson("GET", "/api/clients", 200, R"([{"id":"7","nome":"Obra Centro"}])");
        services.dataSource = fx.dataSource.get();
    }
    ~Harness() { PreferenceStore::resetForTests(); }
    void serveSkips(const Json& list) { fx.server.onJson("GET", "/api/cacambas", 200, items(list)); }

    test::DataSourceFixture fx;
    CacambasScreen::Services services;
};

bool loaded(CacambasScreen& screen) {
    return !screen.state().carregando && screen.state().cadastradas() > 0;
}

// The dialog of that class now on screen (the newest one).
template <class D>
D* openDialog() {
    D* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) found = d;
    return found;
}

QStringList cardTitles(QWidget* root) {
    QStringList titles;
    for (QLabel* l : root->findChildren<QLabel*>(QStringLiteral("cacambaCardTitulo"))) titles << l->text();
    return titles;
}

}  // namespace cacambas_screen_test_detail

class CacambasScreenTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) w->deleteLater();
        QTest::qWait(0);
    }

    void wideLayoutShowsCountsInCardsAndTabs() {
        namespace d = cacambas_screen_test_detail;
        d::Harness h;
        CacambasScreen screen(h.services);
        screen.resize(900, 700);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        QVERIFY(screen.ehLayoutDesktop());
        QVERIFY(test::findByName<QWidget>(&screen, QStringLiteral("cacambasDesktop"))->isVisible());
        QVERIFY(!test::findByName<QWidget>(&screen, QStringLiteral("cacambasMobile"))->isVisible());
        auto* tabs = test::findByName<QTabBar>(&screen, QStringLiteral("cacambasAbas"));
        QCOMPARE(tabs->tabText(0), QStringLiteral("Alocadas (1)"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("Finalizadas (2)"));
        QStringList values;
        for (FinanceGradientKpiCard* card : screen.findChildren<FinanceGradientKpiCard*>())
            if (card->isVisible())
                values << card->options().title + QLatin1Char('=') + card->valueLabel()->text();
        QCOMPARE(values, (QStringList{"Alocadas=1", "Finalizadas=2", "Cadastradas=3"}));
        QVERIFY(
            !test::findByName<QPushButton>(&screen, QStringLiteral("cacambasAlocarFlutuante"))->isVisible());
        test::grabToPng(&screen, QStringLiteral("cacambas_wide"));
    }

    void narrowLayoutOffersActionsTilesAndPanels() {
        namespace d = cacambas_screen_test_detail;
        d::Harness h;
        CacambasScreen screen(h.services);
        screen.resize(899, 700);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        QVERIFY(!screen.ehLayoutDesktop());
        QVERIFY(test::findByName<QWidget>(&screen, QStringLiteral("cacambasMobile"))->isVisible());
        QVERIFY(
            test::findByName<QPushButton>(&screen, QStringLiteral("cacambasAlocarFlutuante"))->isVisible());
        QVERIFY(test::findByText<QPushButton>(&screen, QStringLiteral("Ver alocadas (1)")));
        QVERIFY(test::findByText<QPushButton>(&screen, QStringLiteral("Ver finalizadas (2)")));
        auto* acoes = test::findByName<QToolButton>(&screen, QStringLiteral("cacambasAcoes"));
        QStringList entries;
        for (QAction* a : acoes->menu()->actions())
            if (!a->isSeparator()) entries << a->text();
        QCOMPARE(entries, (QStringList{"Cadastradas", "Endereços", "Mapa", "Atualizar"}));
        test::grabToPng(&screen, QStringLiteral("cacambas_narrow"));

        // The registered tile opens its panel with the count in its title.
        FinanceGradientKpiCard* tile = nullptr;
        for (FinanceGradientKpiCard* c : screen.findChildren<FinanceGradientKpiCard*>())
            if (c->isVisible() && c->options().title == QLatin1String("Cadastradas")) tile = c;
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        BottomSheet* sheet = nullptr;
        QVERIFY(test::waitFor([&] { return (sheet = BottomSheet::openOver(&screen)) != nullptr; }));
        auto* title = test::findByName<QLabel>(sheet, QStringLiteral("cacambasPainelTitulo"));
        QCOMPARE(title->text(), QStringLiteral("Caçambas cadastradas (3)"));
        QCOMPARE(d::cardTitles(sheet), (QStringList{"AAA1 · 5m³", "BBB2 · 5m³", "CCC3 · 5m³"}));
        test::grabToPng(&screen, QStringLiteral("cacambas_narrow_panel"));
        sheet->dismiss();
    }

    void registerDrivenWithKeys() {
        namespace d = cacambas_screen_test_detail;
        d::Harness h;
        Json created = Json::object();
        created["item"] = d::skip(9, "CX10");
        h.fx.server.onJson("POST", "/api/cacambas", 201, QByteArray::fromStdString(created.dump()));
        h.fx.server.onJson("PUT", "/api/cacambas/2", 200, "{}");
        h.fx.server.onJson("DELETE", "/api/cacambas/3", 200, "{}");
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));

        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Caçambas")));
        QDialog* list = nullptr;
        QVERIFY(test::waitFor([&] { return (list = d::openDialog<QDialog>()) != nullptr; }));
        QCOMPARE(list->windowTitle(), QStringLiteral("Caçambas cadastradas (3)"));
        test::grabToPng(list, QStringLiteral("cacambas_register"));

        // Create: a lower-case code and a comma tare.
        test::click(test::findByName<QPushButton>(list, QStringLiteral("cacambasCadastrar")));
        CacambaFormDialog* form = nullptr;
        QVERIFY(test::waitFor([&] { return (form = d::openDialog<CacambaFormDialog>()) != nullptr; }));
        QCOMPARE(form->windowTitle(), QStringLiteral("Cadastrar caçamba"));
        QStringList offered;
        for (int i = 0; i < form->status()->count(); ++i) offered << form->status()->itemText(i);
        QCOMPARE(offered, (QStringList{"disponivel", "manutencao"}));
        test::typeText(form->codigo(), QStringLiteral("cx10"));
        QTest::keyClick(form->codigo(), Qt::Key_Tab);
        test::typeText(form->modelo(), QStringLiteral("5m³ metálica"));
        test::typeText(form->tara(), QStringLiteral("1,5"));
        test::click(form->swatches()->buttons()[2]);
        test::grabToPng(form, QStringLiteral("cacambas_create"));
        h.serveSkips(Json::array(
            {d::skip(1, "AAA1"), d::skip(2, "BBB2", "manutencao"), d::skip(3, "CCC3"), d::skip(9, "CX10")}));
        test::click(form->salvar());
        QVERIFY(test::waitFor([&] { return !d::openDialog<CacambaFormDialog>(); }));
        QVERIFY(
            test::waitFor([&] { return list->windowTitle() == QStringLiteral("Caçambas cadastradas (4)"); }));
        const Json body = Json::parse(h.fx.server.requestsTo("POST", "/api/cacambas")[0].body.toStdString());
        QCOMPARE(body["codigo"].get<std::string>(), std::string("CX10"));
        QCOMPARE(body["tara"].get<double>(), 1.5);
        QCOMPARE(body["cor_marcador"].get<std::string>(), std::string("#43A047"));

        // Status: skip 2 back to available.
        auto statusButtons = list->findChildren<QPushButton*>();
        QPushButton* statusOf2 = nullptr;
        for (QWidget* card : list->findChildren<QWidget*>(QStringLiteral("cacambaCard"))) {
            auto* t = test::findByName<QLabel>(card, QStringLiteral("cacambaCardTitulo"));
            if (t && t->text().startsWith(QLatin1String("BBB2")))
                statusOf2 = test::findByText<QPushButton>(card, QStringLiteral("Status"));
        }
        QVERIFY(statusOf2);
        test::click(statusOf2);
        CacambaChoiceDialog* status = nullptr;
        QVERIFY(test::waitFor([&] { return (status = d::openDialog<CacambaChoiceDialog>()) != nullptr; }));
        auto* combo = test::findByName<QComboBox>(status, QStringLiteral("status"));
        QCOMPARE(combo->currentText(), QStringLiteral("Manutenção"));
        QTest::keyClick(combo, Qt::Key_Up);
        QCOMPARE(combo->currentText(), QStringLiteral("Disponível"));
        test::click(status->confirmar());
        QVERIFY(test::waitFor([&] { return !h.fx.server.requestsTo("PUT", "/api/cacambas/2").isEmpty(); }));
        QCOMPARE(h.fx.server.requestsTo("PUT", "/api/cacambas/2")[0].body,
                 QByteArray(R"({"status":"disponivel"})"));
        QVERIFY(test::waitFor([&] { return !d::openDialog<CacambaChoiceDialog>(); }));
        Q_UNUSED(statusButtons);

        // Delete the third one, confirmed in the shared question.
        QVERIFY(test::waitFor([&] { return !screen.state().carregando; }));
        QPushButton* deleteOf3 = nullptr;
        for (QWidget* card : list->findChildren<QWidget*>(QStringLiteral("cacambaCard"))) {
            auto* t = test::findByName<QLabel>(card, QStringLiteral("cacambaCardTitulo"));
            if (t && t->text().startsWith(QLatin1String("CCC3")))
                deleteOf3 = test::findByText<QPushButton>(card, QStringLiteral("Excluir"));
        }
        QVERIFY(deleteOf3);
        h.serveSkips(Json::array({d::skip(1, "AAA1"), d::skip(2, "BBB2"), d::skip(9, "CX10")}));
        test::click(deleteOf3);
        VarkenDialog* question = nullptr;
        QVERIFY(test::waitFor([&] { return (question = d::openDialog<VarkenDialog>()) != nullptr; }));
        QCOMPARE(question->messageLabel()->text(), QStringLiteral("Excluir permanentemente a caçamba CCC3?"));
        test::click(question->actionButton(QStringLiteral("Excluir")));
        QVERIFY(
            test::waitFor([&] { return list->windowTitle() == QStringLiteral("Caçambas cadastradas (3)"); }));
        QCOMPARE(h.fx.server.requestsTo("DELETE", "/api/cacambas/3").size(), 1);
        QCOMPARE(d::cardTitles(list), (QStringList{"AAA1 · 5m³", "BBB2 · 5m³", "CX10 · 5m³"}));
    }

    void refusedSaveKeepsTheDialogAndWhatWasTyped() {
        namespace d = cacambas_screen_test_detail;
        d::Harness h;
        h.fx.server.onJson("PUT", "/api/cacambas/1", 409, R"({"error":"cacamba_ja_cadastrada"})");
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        CacambaFormDialog* form = qobject_cast<CacambaFormDialog*>(
            screen.showEditarCacambaDialog(screen.state().cacambas.value(0)));
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Editar caçamba"));
        test::replaceText(form->codigo(), QStringLiteral("BBB2"));
        test::replaceText(form->tara(), QStringLiteral("4,8kg"));
        test::click(form->salvar());
        QVERIFY(form->erro()->isVisible());
        QCOMPARE(form->erro()->text(), QStringLiteral("Tara inválida."));
        QVERIFY(h.fx.server.requestsTo("PUT", "/api/cacambas/1").isEmpty());
        test::replaceText(form->tara(), QStringLiteral("4,8"));
        test::click(form->salvar());
        QVERIFY(test::waitFor([&] {
            return form->erro()->text() == QStringLiteral("Já existe outra caçamba com este código.");
        }));
        QVERIFY(form->isVisible());
        QVERIFY(form->salvar()->isEnabled());
        QCOMPARE(form->codigo()->text(), QStringLiteral("BBB2"));
        QCOMPARE(form->tara()->text(), QStringLiteral("4,8"));
        const Json body = Json::parse(h.fx.server.requestsTo("PUT", "/api/cacambas/1")[0].body.toStdString());
        QCOMPARE(body["tara"].get<double>(), 4.8);
    }

    void lockedSkipAndTheCap() {
        namespace d = cacambas_screen_test_detail;
        d::Harness h;
        Json many = Json::array();
        Json out = d::skip(1, "OUT1", "alocada");
        out["alocacao_id"] = 40;
        many.push_back(out);
        Json noId = d::skip(0, "SEMID");
        many.push_back(noId);
        for (int i = 3; i <= 250; ++i) many.push_back(d::skip(i, "K" + std::to_string(i)));
        h.serveSkips(many);
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        QDialog* list = screen.showCacambasCadastradasDialog();
        QCOMPARE(list->windowTitle(), QStringLiteral("Caçambas cadastradas (250)"));
        QCOMPARE(list->findChildren<QWidget*>(QStringLiteral("cacambaCard")).size(),
                 cacambas::kMaxCacambasListadas);
        for (QWidget* card : list->findChildren<QWidget*>(QStringLiteral("cacambaCard"))) {
            auto* t = test::findByName<QLabel>(card, QStringLiteral("cacambaCardTitulo"));
            if (t->text().startsWith(QLatin1String("SEMID")))
                QVERIFY(!test::findByText<QPushButton>(card, QStringLiteral("Editar")));
        }
        // The allocated skip: its status cannot change, and its edit shows the lock.
        QVERIFY(!screen.showAlterarStatusCacambaDialog(screen.state().cacambas.value(0)));
        QVERIFY(!d::openDialog<CacambaChoiceDialog>());
        auto* form = qobject_cast<CacambaFormDialog*>(
            screen.showEditarCacambaDialog(screen.state().cacambas.value(0)));
        QVERIFY(!form->status()->isEnabled());
        QVERIFY(test::findByName<QLabel>(form, QStringLiteral("cacambaStatusBloqueado")));
    }

    void failingClientReadKeepsEveryList() {
        namespace d = cacambas_screen_test_detail;
        d::Harness h;
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        h.fx.server.onJson("GET", "/api/clients", 500, "{}");
        h.serveSkips(Json::array());
        QSignalSpy ended(&screen.controller(), &CacambasController::reloadEnded);
        test::click(test::findByText<QPushButton>(&screen, QStringLiteral("Atualizar")));
        QVERIFY(test::waitForSignal(ended));
        QCOMPARE(screen.state().cadastradas(), 3);
        QVERIFY(test::findByText<QPushButton>(&screen, QStringLiteral("Atualizar"))->isEnabled());
        QVERIFY(SnackBar::current(&screen));
        QCOMPARE(SnackBar::current(&screen)->text(), QStringLiteral("Falha ao atualizar dados de caçambas."));
    }

    void looks_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void looks() {
        namespace d = cacambas_screen_test_detail;
        QFETCH(bool, dark);
        test::ScopedAppLook scoped;
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        d::Harness h;
        CacambasScreen screen(h.services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] { return d::loaded(screen); }));
        test::grabToPng(&screen, dark ? QStringLiteral("cacambas_dark") : QStringLiteral("cacambas_light"));
        QDialog* list = screen.showCacambasCadastradasDialog();
        test::grabToPng(list, dark ? QStringLiteral("cacambas_register_dark")
                                   : QStringLiteral("cacambas_register_light"));
        const QStringList faint = test::lowContrastTexts(list);
        QVERIFY2(faint.isEmpty(), qPrintable(faint.join(QLatin1Char('\n'))));
        const QStringList cut = test::cutLabels(&screen);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }
};

VK_TEST_CLASS(CacambasScreenTest)
#include "test_cacambas_screen.moc"
