// The driver picker the vehicle weighing and the load tab share, against a data source on a
// fake server: the picker it opens, its row actions, and what reaches the screen's hooks.
#include "domain/entities/motorista_item.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/pesagem/controller/motorista_selecao.h"
#include "presentation/state/load_state.h"
#include "support/async.h"
#include "support/data_source_fixture.h"
#include "support/test_registry.h"

#include <QObject>
#include <QTest>

#include <memory>

using namespace vk;
using vk::test::await;
using vk::test::DataSourceFixture;

namespace test_motorista_selecao_detail {

// What the flow did to the screen, and what the operator answers.
struct Screen {
    std::optional<qint64> atual;
    bool confirma = true;
    std::optional<MotoristaItem> salvo;  // what the register dialog gives
    QStringList perguntas;
    QStringList mensagens;
    QList<std::optional<MotoristaItem>> cadastros;
    QList<MotoristaItem> editados;
    int excluidos = 0;
    std::optional<CargaPicker<MotoristaItem>> picker;
    std::optional<ReadResult<QList<MotoristaItem>>> lista;
};

// Builds the hooks of a screen, each one writing into tela or answering from it. tela is captured
// by reference, so the Screen must outlive the picker and its row actions; the tests declare it as
// a local before they await anything.
MotoristaSelecao selecao(SalesVehicleTicketsOps* ops, int limite, Screen& tela) {
    MotoristaSelecao s;
    s.ops = ops;
    s.limite = limite;
    s.rotulo = rotuloMotoristaComCpf;
    s.escolher = [&tela](CargaPicker<MotoristaItem> p) -> QCoro::Task<std::optional<MotoristaItem>> {
        // The list and the picker are stored before anything is answered, so a test can check them
        // and run the picker's actions after the flow has ended.
        tela.lista = co_await p.first();
        tela.picker = p;
        // The failed read is tested first, since value() may be read only from a list that came.
        // Both a failure and an empty list end as no choice.
        if (!*tela.lista || tela.lista->value().isEmpty()) co_return std::nullopt;
        co_return tela.lista->value().first();
    };
    s.cadastro = [&tela](std::optional<MotoristaItem> m) -> QCoro::Task<std::optional<MotoristaItem>> {
        tela.cadastros.append(m);
        co_return tela.salvo;
    };
    s.confirmarExclusao = [&tela](QString titulo, QString texto) -> QCoro::Task<bool> {
        // Title and text are joined with a bar so that one string holds the whole question, as in
        // "Excluir motorista|Excluir o motorista Zeca?".
        tela.perguntas.append(titulo + QLatin1Char('|') + texto);
        co_return tela.confirma;
    };
    s.mensagem = [&tela](const QString& m) { tela.mensagens.append(m); };
    // Read at the moment the flow asks, so the comparison with the driver on screen uses the value
    // tela holds then.
    s.atual = [&tela] { return tela.atual; };
    s.editado = [&tela](const MotoristaItem& m) { tela.editados.append(m); };
    s.excluido = [&tela] { ++tela.excluidos; };
    return s;
}

// The driver the row actions work on. Its id 9 matches the DELETE path and the value of atual that
// stands for "on screen".
MotoristaItem zeca() {
    MotoristaItem m;
    m.id = 9;
    m.nome = QStringLiteral("Zeca");
    m.cpf = QStringLiteral("123");
    return m;
}

}  // namespace test_motorista_selecao_detail

class MotoristaSelecaoTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    void init() {
        m_fx = std::make_unique<DataSourceFixture>();
        m_fx->signIn();
        // The object the flows are bound to, in the place of the screen. Destroying it is how a
        // test closes the screen.
        m_dono = std::make_unique<QObject>();
    }
    void cleanup() {
        // The owner goes before the fixture, because the hooks handed to its flows point at the
        // fixture's data source.
        m_dono.reset();
        m_fx.reset();
    }

    // The picker asks for the screen's own limit, with its texts, and the first driver listed
    // is the choice; a list that could not be read is told, never empty.
    void picker() {
        namespace d = test_motorista_selecao_detail;
        // The CPF comes padded and the plate in small letters: the label must show "Zeca — 123"
        // with the blanks gone, while the plate is shown as sent, "Zeca · abc1d23".
        m_fx->server.onJson(
            "GET", "/api/pesagem/motoristas", 200,
            R"({"items":[{"id":9,"nome":"Zeca","cpf":" 123 ","placa_veiculo_padrao":"abc1d23"}]})");
        d::Screen tela;
        const std::optional<MotoristaItem> escolhido =
            await(escolherMotorista(m_dono.get(), d::selecao(m_fx->dataSource.get(), 500, tela)));
        QVERIFY(escolhido);
        QCOMPARE(escolhido->id, 9);
        // The limit given to the hooks must travel to the query: 500 here, where the other tests
        // pass 200.
        QCOMPARE(m_fx->server.requestsTo("GET", "/api/pesagem/motoristas")
                     .first()
                     .query.queryItemValue(QStringLiteral("limit")),
                 QStringLiteral("500"));
        QCOMPARE(tela.picker->title, QStringLiteral("Selecionar motorista"));
        QCOMPARE(tela.picker->createLabel.value_or(QString()), QStringLiteral("Novo motorista"));
        QCOMPARE(tela.picker->label(*escolhido), QStringLiteral("Zeca — 123"));
        QCOMPARE(rotuloMotoristaComPlaca(*escolhido), QStringLiteral("Zeca · abc1d23"));
        QCOMPARE(tela.picker->actions.size(), 2);
        QCOMPARE(tela.picker->actions[0].label, QStringLiteral("Editar"));
        QCOMPARE(tela.picker->actions[1].label, QStringLiteral("Excluir"));

        // "Novo motorista" opens the register dialog for a new driver.
        tela.salvo = d::zeca();
        const std::optional<MotoristaItem> novo = await(tela.picker->create());
        // One call with no driver is what tells the dialog to register a new one; editing passes
        // the driver instead.
        QCOMPARE(tela.cadastros, (QList<std::optional<MotoristaItem>>{std::nullopt}));
        QCOMPARE(novo->nome, QStringLiteral("Zeca"));

        // The same route now fails, so reload() must go to the server again to see it; the list
        // already read would still hold Zeca.
        m_fx->server.onJson("GET", "/api/pesagem/motoristas", 500, "{}");
        const ReadResult<QList<MotoristaItem>> falha = await(tela.picker->reload());
        QVERIFY(!falha);
        QCOMPARE(falha.error(), loadFailedMessage(QStringLiteral("os motoristas")));
    }

    // "Excluir": asked first; the server's answer decides, and only the driver on screen is
    // taken off it.
    void excluir_data() {
        // confirma is the operator's answer and naTela whether driver 9 is the one on screen;
        // status and resposta are the server's answer. excluido is the flow's result and mensagem
        // the text expected, empty where nothing is to be said.
        QTest::addColumn<bool>("confirma");
        QTest::addColumn<bool>("naTela");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("resposta");
        QTest::addColumn<bool>("excluido");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("taken, on screen") << true << true << 200 << QByteArray("{}") << true << QString();
        QTest::newRow("taken, another on screen")
            << true << false << 200 << QByteArray("{}") << true << QString();
        // A 204 with no body does not count as a deletion here, although it is a 2xx status: the
        // result is false and the general message is shown.
        QTest::newRow("not taken") << true << true << 204 << QByteArray() << false
                                   << QStringLiteral("Não foi possível excluir o motorista.");
        // When the refusal carries a message, that text is shown in the place of the general one.
        QTest::newRow("refused with a reason")
            << true << true << 400 << QByteArray(R"({"message":"Motorista em uso."})") << false
            << QStringLiteral("Motorista em uso.");
        // The 200 is there so that a request sent in spite of the "no" would delete and change the
        // result.
        QTest::newRow("not confirmed") << false << true << 200 << QByteArray("{}") << false << QString();
    }
    void excluir() {
        namespace d = test_motorista_selecao_detail;
        QFETCH(bool, confirma);
        QFETCH(bool, naTela);
        QFETCH(int, status);
        QFETCH(QByteArray, resposta);
        QFETCH(bool, excluido);
        QFETCH(QString, mensagem);
        m_fx->server.onJson("DELETE", "/api/pesagem/motoristas/9", status, resposta);
        d::Screen tela;
        tela.confirma = confirma;
        // Driver 9 is the one being deleted; 4 stands for another driver on screen, which must
        // stay there.
        tela.atual = naTela ? 9 : 4;
        QCOMPARE(
            await(excluirMotorista(m_dono.get(), d::selecao(m_fx->dataSource.get(), 200, tela), d::zeca())),
            excluido);
        // Checked in each row, the unconfirmed one included: the question comes before any
        // decision.
        QCOMPARE(tela.perguntas, QStringList{QStringLiteral(
                                     "Excluir motorista|Excluir o motorista Zeca?\nEle deixa de aparecer "
                                     "na lista (exclusão lógica).")});
        QCOMPARE(m_fx->server.requestsTo("DELETE", "/api/pesagem/motoristas/9").size(), confirma ? 1 : 0);
        // The result and the hook differ in "taken, another on screen": the flow returns true, but
        // excluido is not called because 4 is not 9.
        QCOMPARE(tela.excluidos, excluido && naTela ? 1 : 0);
        QCOMPARE(tela.mensagens, mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
    }

    // "Editar": the dialog on that driver; the saved one reaches the screen only when it is the
    // driver on screen; the list is read again only after a save.
    void editar_data() {
        QTest::addColumn<bool>("salva");
        QTest::addColumn<bool>("naTela");
        QTest::newRow("saved, on screen") << true << true;
        QTest::newRow("saved, another on screen") << true << false;
        QTest::newRow("cancelled") << false << true;
    }
    void editar() {
        namespace d = test_motorista_selecao_detail;
        QFETCH(bool, salva);
        QFETCH(bool, naTela);
        d::Screen tela;
        tela.atual = naTela ? 9 : 4;
        MotoristaItem salvo = d::zeca();
        // The new name tells the saved driver from the one the dialog was opened on, which keeps
        // the same id 9.
        salvo.nome = QStringLiteral("Zeca Silva");
        if (salva) tela.salvo = salvo;
        // The result says whether something was saved, whichever driver is on screen, so "saved,
        // another on screen" is still true.
        QCOMPARE(
            await(editarMotorista(m_dono.get(), d::selecao(m_fx->dataSource.get(), 200, tela), d::zeca())),
            salva);
        // The dialog gets the driver as it was in the row, "Zeca", and it opens in the cancelled
        // case too.
        QCOMPARE(tela.cadastros, (QList<std::optional<MotoristaItem>>{d::zeca()}));
        // The hook gets what the dialog returned, "Zeca Silva", not the row's driver.
        QCOMPARE(tela.editados, salva && naTela ? QList<MotoristaItem>{salvo} : QList<MotoristaItem>());
    }

    // A row's action run once the screen is gone does nothing, and asks the server nothing.
    void actionsAfterTheScreenWent() {
        namespace d = test_motorista_selecao_detail;
        m_fx->server.onJson("GET", "/api/pesagem/motoristas", 200, R"({"items":[{"id":9,"nome":"Zeca"}]})");
        // With this answer and tela.salvo in place, an action that still ran would return true, so
        // a false result can come only from the owner being gone.
        m_fx->server.onJson("DELETE", "/api/pesagem/motoristas/9", 200, "{}");
        d::Screen tela;
        tela.salvo = d::zeca();
        // The choice itself is not needed; the call is made for the picker that the hook keeps in
        // tela.
        await(escolherMotorista(m_dono.get(), d::selecao(m_fx->dataSource.get(), 200, tela)));
        QVERIFY(tela.picker);
        // The picker in tela is a copy that outlives the owner, as a row still open would when its
        // screen closes.
        m_dono.reset();
        QVERIFY(!await(tela.picker->actions[0].run(d::zeca())));
        QVERIFY(!await(tela.picker->actions[1].run(d::zeca())));
        QVERIFY(tela.cadastros.isEmpty());
        QVERIFY(tela.perguntas.isEmpty());
        QVERIFY(m_fx->server.requestsTo("DELETE", "/api/pesagem/motoristas/9").isEmpty());
    }

  private:
    // Declared before the owner, so it is also destroyed after it if cleanup() did not run.
    std::unique_ptr<DataSourceFixture> m_fx;
    std::unique_ptr<QObject> m_dono;
};

// The class with Q_OBJECT lives in a .cpp, so the moc output has to be included here, after the
// class is complete.
VK_TEST_CLASS(MotoristaSelecaoTest)
#include "test_motorista_selecao.moc"
