#include "presentation/state/load_state.h"
#include "presentation/widgets/load_state_view.h"
#include "support/app_look.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidgetItem>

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

// A chart drawn to its preferred height: its policy lets it grow but not shrink, and it names
// no least size of its own, so a layout reads its least height from its preferred one.
class ChartAtItsHeight : public QWidget {
  public:
    ChartAtItsHeight() { setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum); }
    QSize sizeHint() const override { return {220, 240}; }
};

QWidget* contentOfKind(const QString& kind) {
    if (kind == QLatin1String("list")) return new QListWidget;
    if (kind == QLatin1String("chart")) return new ChartAtItsHeight;
    auto* text =
        new QLabel(kind == QLatin1String("short text")
                       ? QStringLiteral("Dois pedidos abertos hoje.")
                       : QStringLiteral("Pedido 1041 — Ferro, entregue no pátio norte. ").repeated(12));
    text->setWordWrap(true);
    return text;
}

// The least height a layout gives `widget` at `width`, as the layout around it reads it.
int leastHeightOf(QWidget* widget, int width) {
    const QWidgetItem item(widget);
    return item.hasHeightForWidth() ? item.minimumHeightForWidth(width) : item.minimumSize().height();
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

    // The frame needs the least room of the face it shows, however that face tells it (its least
    // size, a policy that keeps its preferred height, a height for its width): a short list is
    // not held to the failed face's sentence and retry behind it, so a picker fits a small
    // screen, and content that needs its height still gets all of it.
    void leastHeightIsTheShownFaces_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("shorterThanFailed");
        QTest::newRow("list") << QStringLiteral("list") << true;
        QTest::newRow("chart at its height") << QStringLiteral("chart") << false;
        QTest::newRow("short wrapped text") << QStringLiteral("short text") << true;
        QTest::newRow("long wrapped text") << QStringLiteral("long text") << false;
    }
    void leastHeightIsTheShownFaces() {
        QFETCH(QString, kind);
        QFETCH(bool, shorterThanFailed);
        constexpr int kWidth = 300;
        constexpr int kHeader = 40;
        // A page of a window: a header above the frame.
        QWidget window;
        auto* outer = new QVBoxLayout(&window);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* page = new QWidget(&window);
        outer->addWidget(page);
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* header = new QWidget(page);
        header->setFixedHeight(kHeader);
        column->addWidget(header);
        QWidget* content = contentOfKind(kind);
        auto* view = new LoadStateView(content, page);
        column->addWidget(view, 1);
        window.resize(kWidth, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const LoadState failed = LoadState::from(false, kFailed, true);
        view->setState(failed);
        QCOMPARE(view->face(), LoadStateView::Face::failed);
        const int failedLeast = leastHeightOf(page, kWidth);
        QVERIFY(failedLeast > kHeader);

        view->setState(LoadState::from(false, QString(), false));
        QCOMPARE(view->face(), LoadStateView::Face::content);
        const int contentLeast = leastHeightOf(content, kWidth);
        qWarning() << "DBG2" << view->findChild<QWidget*>("loadStateFaces")->geometry() << view->geometry();
        QCOMPARE(leastHeightOf(test::findByName(view, QStringLiteral("loadStateFaces")), kWidth),
                 contentLeast);
        const int least = leastHeightOf(page, kWidth);
        QCOMPARE(least, kHeader + leastHeightOf(view, kWidth));
        if (shorterThanFailed) QVERIFY(least < failedLeast);

        // Laid out at its least height, the window gives the content all it needs.
        window.resize(kWidth, least);
        QTRY_COMPARE(window.height(), least);
        QTRY_COMPARE(content->height(), contentLeast);
        QCOMPARE(content->width(), kWidth);

        // The failed face asks for its room back.
        view->setState(failed);
        QCOMPARE(view->face(), LoadStateView::Face::failed);
        QCOMPARE(leastHeightOf(page, kWidth), failedLeast);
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
