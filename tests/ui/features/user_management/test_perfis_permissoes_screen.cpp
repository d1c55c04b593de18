#include "infrastructure/auth/perfis_data_source.h"
#include "presentation/features/user_management/controller/perfis_permissoes_controller.h"
#include "presentation/features/user_management/view/perfis_permissoes_screen.h"
#include "support/app_look.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

using namespace vk;
using vk::test::DataSourceFixture;
using vk::test::FakeResponse;
using vk::test::RecordedRequest;

namespace {
const QByteArray kPerfisScreenList =
    R"json({"perfis":[{"id":4,"codigo":"caixa","nome":"Caixa","qtd_permissoes":6},
                  {"id":9,"codigo":"coletas","nome":"Coletas (motorista)","is_sistema":true,"qtd_permissoes":3}]})json";

bool perfisScreenShowsList(PerfisPermissoesScreen& screen) {
    return screen.pages()->currentIndex() == 2 && screen.list()->model()->rowCount() > 0;
}

void perfisScreenSelectRow(PerfisPermissoesScreen& screen, int row) {
    QTableView* list = screen.list();
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
}
}  // namespace

class PerfisPermissoesScreenTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void listsTheProfiles() {
        DataSourceFixture fx;
        fx.signIn();
        fx.server.onJson("GET", "/perfis", 200, kPerfisScreenList);
        PerfisPermissoesScreen screen(std::make_shared<PerfisDataSource>(fx.server.baseUrl()));
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(vk::test::waitFor([&] { return perfisScreenShowsList(screen); }));
        QAbstractItemModel* model = screen.list()->model();
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Caixa"));
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("caixa · 6 permissões"));
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("coletas · 3 permissões · sistema"));

        // A system profile cannot be deleted; another one can.
        QVERIFY(!screen.deleteButton()->isEnabled());
        perfisScreenSelectRow(screen, 1);
        QVERIFY(!screen.deleteButton()->isEnabled());
        perfisScreenSelectRow(screen, 0);
        QVERIFY(screen.deleteButton()->isEnabled());

        vk::test::grabToPng(&screen, QStringLiteral("perfis_permissoes_list_light"));
        vk::test::ScopedAppLook look;
        vk::test::applyLook(QStringLiteral("dark"));
        vk::test::grabToPng(&screen, QStringLiteral("perfis_permissoes_list_dark"));
    }

    void failedLoadOffersARetry() {
        DataSourceFixture fx;
        fx.signIn();
        bool fail = true;
        fx.server.on("GET", "/perfis", [&](const RecordedRequest&) {
            return fail ? FakeResponse::guessed(500, {}) : FakeResponse::guessed(200, kPerfisScreenList);
        });
        PerfisPermissoesScreen screen(std::make_shared<PerfisDataSource>(fx.server.baseUrl()));
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(vk::test::waitFor([&] { return screen.pages()->currentIndex() == 1; }));
        QCOMPARE(screen.errorLabel()->text(), QStringLiteral("Não foi possível carregar os perfis."));
        vk::test::grabToPng(&screen, QStringLiteral("perfis_permissoes_error_light"));

        fail = false;
        QTest::mouseClick(screen.retryButton(), Qt::LeftButton);
        QVERIFY(vk::test::waitFor([&] { return perfisScreenShowsList(screen); }));
        QCOMPARE(fx.server.requestsTo("GET", "/perfis").size(), 2);
    }
};

VK_TEST_CLASS(PerfisPermissoesScreenTest)
#include "test_perfis_permissoes_screen.moc"
