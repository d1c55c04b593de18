#include "presentation/state/load_state.h"
#include "presentation/widgets/load_state_view.h"
#include "support/app_look.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <deque>
#include <optional>

using namespace vk;

namespace {

const QString kEmpty = QStringLiteral("Nenhum pedido encontrado.");
const QString kFailed = loadFailedMessage(QStringLiteral("os pedidos"));

// A screen in miniature: a list it fills from each answer, the one load state, and a load that
// takes the next scripted answer, as a controller does with its data source.
struct MiniScreen {
    std::deque<ReadResult<QStringList>> answers;
    Loadable<QStringList> orders;
    QListWidget* list = new QListWidget;
    LoadStateView view{list};
    int loads = 0;

    MiniScreen() {
        view.setEmptyText(kEmpty);
        QObject::connect(&view, &LoadStateView::retryRequested, &view, [this] { load(); });
    }
    void begin() {
        orders.begin();
        view.setState(orders.state);
    }
    void load() {
        ++loads;
        begin();
        ReadResult<QStringList> next = answers.front();
        answers.pop_front();
        orders.apply(std::move(next), kFailed);
        list->clear();
        list->addItems(orders.value);
        view.setState(orders.state);
    }
};

QStringList twoOrders() {
    return {QStringLiteral("Pedido 1041 — Ferro"), QStringLiteral("Pedido 1042 — Cobre")};
}

// Whether some label or button on screen says exactly `text`.
bool shownText(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(root)) return true;
    for (QPushButton* button : root->findChildren<QPushButton*>())
        if (button->text() == text && button->isVisibleTo(root)) return true;
    return false;
}

}  // namespace

class LoadStateViewTest : public QObject {
    Q_OBJECT

    std::optional<test::ScopedAppLook> m_look;

  private Q_SLOTS:
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }

    // The state tells an empty answer from a failed read, and a failure keeps what was read.
    void stateKeepsTheLastAnswerAcrossAFailure() {
        Loadable<QStringList> l;
        QCOMPARE(l.state.phase, LoadPhase::idle);
        l.begin();
        QVERIFY(l.state.isLoading());
        l.apply(QStringList{});
        QVERIFY(l.state.isEmpty());
        QVERIFY(!l.state.hasContent);
        l.apply(twoOrders());
        QVERIFY(l.state.isLoaded());
        QVERIFY(l.state.hasContent);
        l.begin();
        l.apply(ReadResult<QStringList>::failed(QStringLiteral("Sem conexão")), kFailed);
        QVERIFY(l.state.isFailed());
        QCOMPARE(l.state.error, kFailed);
        QCOMPARE(l.value, twoOrders());
        QVERIFY(l.state.hasContent);
        // Without a sentence of the screen's own, the read's own message is told.
        Loadable<QStringList> other;
        other.apply(ReadResult<QStringList>::failed(QStringLiteral("Sem conexão")));
        QCOMPARE(other.state.error, QStringLiteral("Sem conexão"));
        QVERIFY(!other.state.hasContent);
        QCOMPARE(kFailed, QStringLiteral("Não foi possível carregar os pedidos. Tente novamente."));
    }

    // A screen's face from its "loading / error / rows": a running read first, then a failure,
    // else an answer; content on screen stays through a read and a failure.
    void stateFromWhereTheScreenStands_data() {
        QTest::addColumn<bool>("loading");
        QTest::addColumn<QString>("error");  // empty: none
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("hasContent");
        const QStringList none;
        const int loading = int(LoadPhase::loading);
        const int failed = int(LoadPhase::failed);
        QTest::newRow("first read") << true << QString() << none << loading << false;
        QTest::newRow("reload over rows") << true << QString() << twoOrders() << loading << true;
        QTest::newRow("a retry over a failure") << true << kFailed << none << loading << false;
        QTest::newRow("failed") << false << kFailed << none << failed << false;
        QTest::newRow("failed over rows") << false << kFailed << twoOrders() << failed << true;
        QTest::newRow("empty") << false << QString() << none << int(LoadPhase::empty) << false;
        QTest::newRow("rows") << false << QString() << twoOrders() << int(LoadPhase::loaded) << true;
    }
    void stateFromWhereTheScreenStands() {
        QFETCH(bool, loading);
        QFETCH(QString, error);
        QFETCH(QStringList, rows);
        QFETCH(int, phase);
        QFETCH(bool, hasContent);
        const std::optional<QString> maybe = error.isEmpty() ? std::nullopt : std::optional<QString>(error);
        for (const LoadState& s :
             {LoadState::from(loading, error, rows), LoadState::from(loading, maybe, rows),
              LoadState::from(loading, maybe, rows.isEmpty(), !rows.isEmpty())}) {
            QCOMPARE(int(s.phase), phase);
            QCOMPARE(s.error, s.isFailed() ? error : QString());
            QCOMPARE(s.hasContent, hasContent);
        }
    }

    // Each face at the design size in both looks, with what it says and what it hides.
    void eachFaceInBothLooks_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void eachFaceInBothLooks() {
        QFETCH(QString, look);
        test::applyLook(look);
        MiniScreen screen;
        screen.view.resize(1366, 768);
        screen.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen.view));

        screen.begin();
        QCOMPARE(screen.view.face(), LoadStateView::Face::loading);
        QVERIFY(test::findByName(&screen.view, QStringLiteral("loadStateSpinner"))->isVisible());
        QVERIFY(!screen.list->isVisible());
        test::grabToPng(&screen.view, QStringLiteral("load_state_loading_") + look);

        screen.answers.push_back(ReadResult<QStringList>::failed(QStringLiteral("Connection refused")));
        screen.load();
        QCOMPARE(screen.view.face(), LoadStateView::Face::failed);
        QVERIFY(shownText(&screen.view, kFailed));
        QVERIFY(shownText(&screen.view, QStringLiteral("Tentar novamente")));
        QVERIFY(!shownText(&screen.view, kEmpty));
        QVERIFY(!screen.list->isVisible());
        test::grabToPng(&screen.view, QStringLiteral("load_state_failed_") + look);

        screen.answers.push_back(QStringList{});
        test::click(screen.view.retryButton());
        QCOMPARE(screen.loads, 2);
        QCOMPARE(screen.view.face(), LoadStateView::Face::empty);
        QVERIFY(shownText(&screen.view, kEmpty));
        QVERIFY(!shownText(&screen.view, kFailed));
        QVERIFY(!shownText(&screen.view, QStringLiteral("Tentar novamente")));
        test::grabToPng(&screen.view, QStringLiteral("load_state_empty_") + look);

        screen.answers.push_back(twoOrders());
        screen.load();
        QCOMPARE(screen.view.face(), LoadStateView::Face::content);
        QVERIFY(screen.list->isVisible());
        QVERIFY(!shownText(&screen.view, kEmpty));
        test::grabToPng(&screen.view, QStringLiteral("load_state_content_") + look);

        // A failed reload keeps the list and says so above it.
        screen.answers.push_back(ReadResult<QStringList>::failed(QStringLiteral("Connection refused")));
        screen.load();
        QCOMPARE(screen.view.face(), LoadStateView::Face::failed);
        QVERIFY(screen.view.showsContent());
        QCOMPARE(screen.list->count(), 2);
        QVERIFY(screen.list->isVisible());
        QVERIFY(shownText(&screen.view, kFailed));
        QVERIFY(!shownText(&screen.view, kEmpty));
        test::grabToPng(&screen.view, QStringLiteral("load_state_failed_kept_") + look);

        // A reload over the kept list shows the list under a running bar, never a blank page.
        screen.begin();
        QCOMPARE(screen.view.face(), LoadStateView::Face::content);
        QVERIFY(screen.list->isVisible());
        QVERIFY(test::findByName(&screen.view, QStringLiteral("loadStateBusyBar"))->isVisible());
        QVERIFY(!shownText(&screen.view, kFailed));
    }

    // "Tentar novamente" asks for the load again, by mouse and by keyboard, from either place
    // it shows; once the server answers, the data is on screen.
    void retryLoadsAgain() {
        MiniScreen screen;
        screen.view.resize(800, 600);
        screen.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
        screen.answers.push_back(ReadResult<QStringList>::failed(QStringLiteral("x")));
        screen.load();
        QPushButton* page = screen.view.retryButton();
        QCOMPARE(page->objectName(), QStringLiteral("loadStateRetry"));
        screen.answers.push_back(twoOrders());
        page->setFocus();
        QTest::keyClick(page, Qt::Key_Space);
        QCOMPARE(screen.loads, 2);
        QCOMPARE(screen.list->count(), 2);
        QCOMPARE(screen.view.face(), LoadStateView::Face::content);

        screen.answers.push_back(ReadResult<QStringList>::failed(QStringLiteral("x")));
        screen.load();
        QPushButton* notice = screen.view.retryButton();
        QCOMPARE(notice->objectName(), QStringLiteral("loadStateNoticeRetry"));
        QVERIFY(notice->isVisible());
        QVERIFY(!page->isVisible());
        screen.answers.push_back(QStringList{QStringLiteral("Pedido 1043")});
        test::click(notice);
        QCOMPARE(screen.loads, 4);
        QCOMPARE(screen.list->count(), 1);
        QVERIFY(!notice->isVisible());
    }

    // A screen whose empty page offers a button ("Atualizar") gets it on the empty face only; a
    // click asks for the load again.
    void emptyFaceAction() {
        MiniScreen screen;
        screen.view.setEmptyAction(QStringLiteral("Atualizar"));
        QObject::connect(&screen.view, &LoadStateView::emptyActionRequested, &screen.view,
                         [&screen] { screen.load(); });
        screen.view.resize(800, 600);
        screen.view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen.view));
        screen.answers.push_back(QStringList{});
        screen.load();
        QCOMPARE(screen.view.face(), LoadStateView::Face::empty);
        QPushButton* action = screen.view.emptyActionButton();
        QVERIFY(action->isVisible());
        QCOMPARE(action->text(), QStringLiteral("Atualizar"));
        screen.answers.push_back(twoOrders());
        test::click(action);
        QCOMPARE(screen.loads, 2);
        QCOMPARE(screen.view.face(), LoadStateView::Face::content);
        QVERIFY(!action->isVisible());

        screen.answers.push_back(ReadResult<QStringList>::failed(QStringLiteral("x")));
        screen.load();
        QVERIFY(!action->isVisible());
    }
};

VK_TEST_CLASS(LoadStateViewTest)
#include "test_load_state_view.moc"
