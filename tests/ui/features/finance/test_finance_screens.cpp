/*
 * Runs the finance widgets against a fake server and a fake clock and checks what a user would
 * see: card figures, texts, button states, page position and screenshots. Tests of a single widget
 * build it directly from its options. Tests of the whole dashboard or tab screen first create a
 * Harness, set the server's answers on it, then show the widget and wait for loading to end before
 * checking. Failure tests later change the server's status and press the retry button, so the same
 * widget is followed from the failed state to the loaded one. Timed behaviour moves when a test
 * advances the clock.
 */
#include "core/theme/app_theme.h"
#include "core/ui/theme_apply.h"
#include "core/ui/varken_dialog.h"
#include "presentation/features/finance/finance_test_server.h"
#include "presentation/features/finance/view/finance_dashboard.h"
#include "presentation/features/finance/view/finance_monthly_dialog.h"
#include "presentation/features/finance/view/finance_page_view.h"
#include "presentation/features/finance/view/finance_tabs_screen.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/load_state_view.h"
#include "support/app_look.h"
#include "support/data_source_fixture.h"
#include "support/fake_clock.h"
#include "support/keyboard_checks.h"
#include "support/screen_checks.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

#include <cmath>
#include <memory>
#include <optional>

using namespace vk;

namespace finance_screens_test_detail {

// The text must match exactly, so a longer label that merely contains it does not count.
// Visibility is judged relative to root: a label inside a hidden panel is ignored, while one
// scrolled or clipped out of view still counts.
bool showsText(QWidget* root, const QString& text) {
    for (QLabel* label : root->findChildren<QLabel*>())
        if (label->text() == text && label->isVisibleTo(root)) return true;
    return false;
}

// A mouse drag with the left button held, in steps, from one point to another of the widget.
void drag(QWidget* widget, QPoint from, QPoint to) {
    // Press, moves and release all go to the same widget, in its own coordinates, so the starting
    // point must lie inside that widget rather than its parent.
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    const int steps = 8;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the end point. A drag of
        // 80 pixels moves to 10, 20 and so on up to 80, so the release adds no extra jump.
        const QPoint at = from + (to - from) * i / steps;
        // A move is caused by no button, hence NoButton first, but it must report the left button
        // as held, or a widget would take it for plain hovering.
        QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        // sendEvent delivers at once, without the event queue, so the widget has handled this step
        // before the next one is computed.
        QApplication::sendEvent(widget, &move);
    }
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

// Hidden dialogs are skipped, so a null result also means "closed" when the object itself has not
// been deleted yet. With several open dialogs the first in Qt's list is returned, so a test should
// keep one open at a time.
VarkenDialog* openDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<VarkenDialog*>(w); dialog && dialog->isVisible()) return dialog;
    return nullptr;
}

// Member order matters: the clock is built first and destroyed last, so the data source fixture
// lives entirely under the fake time. Tests declare the harness before their widgets, which are
// therefore destroyed while the data source they refer to still exists.
struct Harness {
    // The body runs after all members are built, so the server already exists when the finance
    // answers are installed on it. Both steps are done before a test can create a widget that
    // sends requests.
    Harness() {
        fx.signIn();
        finance.install(fx.server);
    }
    // The expected texts depend on this day, for example "Hoje · 15/01/2026". Starting at 10:00
    // leaves room to advance the clock, 46 seconds at most here, without crossing midnight and
    // changing the day's figures.
    test::FakeClock clock{QDateTime(QDate(2026, 1, 15), QTime(10, 0))};
    test::DataSourceFixture fx;
    test::FinanceTestServer finance;
    // Counts the requests the server has received so far, not the successful ones, so a snapshot
    // answered with an error is included. Tests use it to tell a real reload from figures that
    // were kept.
    int snapshots() const { return int(fx.server.requestsTo("GET", "/api/finance/snapshot").size()); }
};

}  // namespace finance_screens_test_detail

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending. The helper at the end is in a plain private section
// so that it is not run as a test.
class FinanceScreensTest : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // Qt Test calls this after each test function and each data row. A failed check returns from
    // the test early and can leave its dialog open, and openDialog() in the next test would then
    // find that stale one. Widgets on the test's stack are already gone by now.
    void cleanup() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w)) delete w;
    }

    // The limit of 100 is included, and a compact card has no sparkline however high it is. The
    // 99.9 row shows that the requested height decides: the widget is rounded up to 100 pixels,
    // yet the sparkline stays hidden.
    void sparklineFollowsTheCardsHeight_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("sparkline");
        QTest::newRow("100, normal") << 100.0 << false << true;
        QTest::newRow("99.9, normal") << 99.9 << false << false;
        QTest::newRow("118, normal") << 118.0 << false << true;
        QTest::newRow("140, compact") << 140.0 << true << false;
    }
    void sparklineFollowsTheCardsHeight() {
        QFETCH(double, height);
        QFETCH(bool, compact);
        QFETCH(bool, sparkline);
        FinanceGradientKpiCard::Options options;
        options.title = QStringLiteral("Total Receitas");
        options.value = QStringLiteral("R$ 10,00");
        options.subtitle = QStringLiteral("3 sucata");
        options.gradient = {QColor::fromRgba(0xFF4FACFE), QColor::fromRgba(0xFF0066FF)};
        options.icon = QStringLiteral("trending_up");
        options.height = height;
        options.compact = compact;
        FinanceGradientKpiCard card(options);
        // Just the width is set; the height the card chose from its options is passed back
        // unchanged, since it is what the next check measures.
        card.resize(300, card.height());
        card.show();
        // Widgets have whole-pixel heights, so a fractional request is rounded up and never loses
        // part of a pixel: 99.9 gives 100, while 118.0 stays 118.
        QCOMPARE(card.height(), int(std::ceil(height)));
        QCOMPARE(card.sparkline()->isVisibleTo(&card), sparkline);
        QCOMPARE(card.subtitleLabel()->isVisibleTo(&card), !compact);
        if (sparkline) {
            // The strip is 268 pixels wide on the 300 pixel card and ends 12 pixels above its
            // lower edge. QRect::bottom() is the last row inside the rectangle, hence the extra 1:
            // on a card 118 high the strip's bottom is 118 - 1 - 12 = 105.
            const QRect strip = card.sparkline()->geometry();
            QCOMPARE(strip.height(), 22);
            QCOMPARE(strip.width(), 300 - 32);
            QCOMPARE(strip.bottom(), card.height() - 1 - 12);
        }
    }

    // A subtitle longer than the card is wide goes on to a second line, its spacing giving way on
    // a low card, rather than end in an ellipsis; only a card too low for two lines cuts it, and
    // the checks then see it cut. The amount is drawn whole in its width.
    void aLongSubtitleWrapsAsFarAsTheCardAllows_data() {
        // The widths 400 and 196 choose between one line and two, and the heights then find where
        // the second line no longer fits: 100 still holds it, 90 does not.
        QTest::addColumn<double>("height");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("lines");
        QTest::newRow("156 high, wide") << 156.0 << 400 << 1;
        QTest::newRow("156 high, narrow") << 156.0 << 196 << 2;
        QTest::newRow("118 high, narrow") << 118.0 << 196 << 2;
        QTest::newRow("100 high, narrow") << 100.0 << 196 << 2;
        QTest::newRow("90 high, narrow") << 90.0 << 196 << 1;
    }
    void aLongSubtitleWrapsAsFarAsTheCardAllows() {
        QFETCH(double, height);
        QFETCH(int, width);
        QFETCH(int, lines);
        FinanceGradientKpiCard::Options options;
        options.title = QStringLiteral("Total receitas");
        options.value = QStringLiteral("R$ 2.567.890,12");
        options.subtitle = QStringLiteral("Receita operacional do mês");
        options.gradient = {QColor::fromRgba(0xFF4FACFE), QColor::fromRgba(0xFF0066FF)};
        options.icon = QStringLiteral("show_chart");
        options.height = height;
        FinanceGradientKpiCard card(options);
        card.resize(width, card.height());
        card.show();
        // The label's height and position are read below, so the window has to be exposed and laid
        // out first.
        QVERIFY(QTest::qWaitForWindowExposed(&card));
        QLabel* subtitle = card.subtitleLabel();
        QVERIFY(subtitle->isVisible());
        const QFontMetricsF fm(subtitle->font());
        // The first line takes the font's height and each further line adds one line spacing, so
        // the count is recovered from the label's height. With a font height of 15 and a spacing
        // of 16, a label 31 high gives 1 + 16 / 16 = 2. Rounding absorbs fractional font metrics
        // and small layout differences.
        const int shownLines =
            1 + static_cast<int>(std::lround((subtitle->height() - fm.height()) / fm.lineSpacing()));
        QCOMPARE(shownLines, lines);
        // Inside the card's margins, under the amount.
        QVERIFY(subtitle->geometry().bottom() < card.height() - 6);
        // Giving up spacing on a low card must not push the subtitle over the amount, so the two
        // may touch but not overlap.
        QVERIFY(subtitle->geometry().top() >= card.valueLabel()->geometry().bottom());
        const QStringList cut = test::cutLabels(&card);
        // This limit has to agree with the rows above: the row of 90 is the one expected to cut
        // its text. There the cut label must be the subtitle and nothing else on the card.
        if (height >= 100) {
            QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(cut.size(), 1);
            QVERIFY2(cut.first().contains(options.subtitle.value()), qPrintable(cut.first()));
        }
        QVERIFY(card.valueLabel()->sizeHint().width() <= card.valueLabel()->width());
        // Two rows share the height 156 and four share the width 196, so both go into the
        // picture's name to keep one row from overwriting another.
        test::grabToPng(&card, QStringLiteral("cartao_financeiro_%1_%2").arg(height).arg(width));
    }

    void blankSubtitleAndTapFeedback() {
        FinanceGradientKpiCard::Options options;
        options.title = QStringLiteral("Total Despesas");
        options.value = QStringLiteral("R$ 1.234.567.890,00 e mais um valor muito longo");
        // A subtitle made of spaces counts as none, so its label is hidden instead of leaving an
        // empty line.
        options.subtitle = QStringLiteral("   ");
        options.gradient = {QColor::fromRgba(0xFFF857A6)};
        FinanceGradientKpiCard card(options);
        card.resize(200, card.height());
        card.show();
        QVERIFY(!card.subtitleLabel()->isVisibleTo(&card));
        // Without onTap the card is mere display: it must not take keyboard focus, or the Tab key
        // would stop on something that does nothing.
        QVERIFY(!card.tappable());
        QCOMPARE(card.focusPolicy(), Qt::NoFocus);
        // The long value keeps one line of the card's width.
        QVERIFY(card.valueLabel()->width() <= 200 - 32);
        // The counter is declared before the second card because the callback holds a reference to
        // it and must not outlive it. The same options are reused with onTap set, which is the one
        // difference that makes a card tappable.
        int taps = 0;
        options.onTap = [&taps] { ++taps; };
        FinanceGradientKpiCard tappable(options);
        tappable.resize(200, tappable.height());
        tappable.show();
        QTest::mouseClick(&tappable, Qt::LeftButton);
        QTest::keyClick(&tappable, Qt::Key_Return);
        // One tap comes from the mouse and one from the Return key, so the total of 2 shows that
        // both ways work and that neither fires twice.
        QCOMPARE(taps, 2);
        // A screen reader hears a button under the card's title, not a filler.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&tappable);
        QVERIFY(face);
        QCOMPARE(face->role(), QAccessible::Button);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Total Despesas"));
    }

    void monthSelectorNextDisabled() {
        int previous = 0, next = 0, picks = 0;
        FinanceMonthSelector::Options options;
        options.label = QStringLiteral("Janeiro de 2026");
        options.onPrevious = [&] { ++previous; };
        options.onNext = [&] { ++next; };
        options.onPick = [&] { ++picks; };
        FinanceMonthSelector selector(options);
        selector.resize(400, 80);
        selector.show();
        // A callback for the next month is given, yet the button is disabled: having onNext does
        // not by itself enable it, and these options leave the enabling at its default.
        QVERIFY(!selector.nextButton()->isEnabled());
        QCOMPARE(selector.previousButton()->toolTip(), QStringLiteral("Mês anterior"));
        QCOMPARE(selector.nextButton()->toolTip(), QStringLiteral("Próximo mês"));
        QTest::mouseClick(selector.previousButton(), Qt::LeftButton);
        // The click goes to a disabled button on purpose; next staying 0 below shows that the
        // callback is not reached.
        QTest::mouseClick(selector.nextButton(), Qt::LeftButton);
        QTest::mouseClick(selector.pickArea(), Qt::LeftButton);
        QCOMPARE(previous, 1);
        QCOMPARE(next, 0);
        QCOMPARE(picks, 1);
        QVERIFY(finance_screens_test_detail::showsText(&selector,
                                                       QStringLiteral("Toque para escolher outro mês")));
        // The arrows and the month are named, the month read as a button that picks another.
        const QStringList unnamed = test::unnamedControls(&selector);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QLatin1Char('\n'))));
        QAccessibleInterface* pick = QAccessible::queryAccessibleInterface(selector.pickArea());
        QVERIFY(pick);
        QCOMPARE(pick->role(), QAccessible::Button);
        QCOMPARE(pick->text(QAccessible::Name), QStringLiteral("Janeiro de 2026"));
        selector.setLabel(QStringLiteral("Fevereiro de 2026"));
        // The interface obtained before setLabel() is asked again, so the spoken name has to
        // follow the label and not keep the month the selector was built with.
        QCOMPARE(pick->text(QAccessible::Name), QStringLiteral("Fevereiro de 2026"));
    }

    void theTabShowsTodaysFigures() {
        namespace d = finance_screens_test_detail;
        d::Harness h;
        FinanceDashboard dashboard(*h.fx.dataSource);
        dashboard.resize(1366, 700);
        dashboard.show();
        // Both conditions are needed: the loading flag alone cannot tell "finished" from "not
        // started yet", and the request count alone would let the checks run while the answer is
        // still on its way.
        QVERIFY(test::waitFor(
            [&] { return h.snapshots() == 1 && !dashboard.controller().state().carregandoTotais; }));
        QCOMPARE(dashboard.despesasCard()->valueLabel()->text(), QStringLiteral("R$ 190,50"));
        QCOMPARE(dashboard.despesasCard()->subtitleLabel()->text(), QStringLiteral("4 pedidos hoje"));
        QCOMPARE(dashboard.receitasCard()->valueLabel()->text(), QStringLiteral("R$ 350,00"));
        QCOMPARE(dashboard.receitasCard()->subtitleLabel()->text(),
                 QStringLiteral("3 sucata · 1 recuperados"));
        QVERIFY(d::showsText(&dashboard, QStringLiteral("Hoje · 15/01/2026")));
        QVERIFY(d::showsText(&dashboard, QStringLiteral("Composição de Despesas")));
        QVERIFY(d::showsText(&dashboard, QStringLiteral("Período: 15/01/2026 - 15/01/2026")));
        QVERIFY(d::showsText(&dashboard, QStringLiteral("4 compra(s) hoje")));
        QVERIFY(d::showsText(&dashboard, QStringLiteral("Compras")));
        QVERIFY(d::showsText(&dashboard, QStringLiteral("Pagamento aos Colaboradores")));
        QVERIFY(d::showsText(&dashboard, QStringLiteral("Suprimentos")));
        QVERIFY(d::showsText(&dashboard, QStringLiteral("63,3%")));
        // Looked up by object name because the expenses card shows the same "R$ 190,50"; a search
        // by text could not tell whether the panel's total is right.
        auto* total = dashboard.findChild<QLabel*>(QStringLiteral("financeDespesasTotal"));
        QVERIFY(total);
        QCOMPARE(total->text(), QStringLiteral("R$ 190,50"));
        // The fiscal report button is offered once the totals are in.
        QVERIFY(dashboard.reportButton()->isVisibleTo(&dashboard));
        QVERIFY(dashboard.reportButton()->isEnabled());
        QCOMPARE(dashboard.activeDot(), 0);
        QVERIFY(dashboard.narrowLayout() == false);
        test::grabToPng(&dashboard, QStringLiteral("finance_hoje_despesas_light"));
    }

    // Payments that could not be read are said to be missing, never added as zero; the retry
    // reads them alone and the panel comes back whole.
    void unreadPaymentsAreShownAsMissing() {
        namespace d = finance_screens_test_detail;
        d::Harness h;
        // The status is set before the dashboard exists, so its first load already meets the
        // failure. The snapshot still succeeds, which makes this a partial failure and not a
        // failed day.
        h.finance.paymentsStatus = 500;
        FinanceDashboard dashboard(*h.fx.dataSource);
        dashboard.resize(1366, 700);
        dashboard.show();
        QVERIFY(test::waitFor(
            [&] { return h.snapshots() == 1 && !dashboard.controller().state().carregandoTotais; }));
        QVERIFY(!dashboard.controller().state().falhaPagamentosColaboradores.isEmpty());
        auto* failure = dashboard.findChild<QLabel*>(QStringLiteral("financePagamentosFalhaTexto"));
        QVERIFY(failure && failure->isVisibleTo(&dashboard));
        QCOMPARE(failure->text(), QStringLiteral("Pagamento aos Colaboradores: não foi possível carregar os "
                                                 "pagamentos. Tente novamente."));
        // The failure text begins with the same words, but showsText() compares whole labels, so
        // this check rules out the ordinary row of the panel and does not trip over the message.
        QVERIFY(!d::showsText(&dashboard, QStringLiteral("Pagamento aos Colaboradores")));
        QVERIFY(!d::showsText(&dashboard, QStringLiteral("R$ 0,00")));
        QVERIFY(d::showsText(&dashboard, QStringLiteral("Total sem os pagamentos")));
        // The full total is R$ 190,50, so the payments account for R$ 50,00, and the panel shows
        // 190,50 - 50,00 = 140,50 under a heading that says they are left out.
        QCOMPARE(dashboard.findChild<QLabel*>(QStringLiteral("financeDespesasTotal"))->text(),
                 QStringLiteral("R$ 140,50"));
        QCOMPARE(dashboard.despesasCard()->subtitleLabel()->text(),
                 QStringLiteral("4 pedidos hoje · sem os pagamentos (não carregados)"));
        test::grabToPng(&dashboard, QStringLiteral("finance_hoje_pagamentos_falha_light"));

        // The server has to be repaired before the click, because the retry sends its request in
        // response to it.
        h.finance.paymentsStatus = 200;
        auto* retry = dashboard.findChild<QPushButton*>(QStringLiteral("financePagamentosTentarNovamente"));
        QVERIFY(retry);
        QTest::mouseClick(retry, Qt::LeftButton);
        // An empty failure text alone could also be seen while the retry is still running, so the
        // wait asks for the payments' loading flag to be down as well.
        QVERIFY(test::waitFor([&] {
            return dashboard.controller().state().falhaPagamentosColaboradores.isEmpty() &&
                   !dashboard.controller().state().carregandoPagamentos;
        }));
        // The count is still the one from the first load, which proves that the retry did not
        // fetch the snapshot again.
        QCOMPARE(h.snapshots(), 1);
        // findChild() also finds hidden widgets, so this demands that the failure label is really
        // gone from the dashboard and not just hidden.
        QVERIFY(!dashboard.findChild<QLabel*>(QStringLiteral("financePagamentosFalhaTexto")));
        QVERIFY(d::showsText(&dashboard, QStringLiteral("Pagamento aos Colaboradores")));
        QCOMPARE(dashboard.findChild<QLabel*>(QStringLiteral("financeDespesasTotal"))->text(),
                 QStringLiteral("R$ 190,50"));
        QCOMPARE(dashboard.despesasCard()->subtitleLabel()->text(), QStringLiteral("4 pedidos hoje"));
    }

    // Totals neither the snapshot nor the orders could give are no "R$ 0,00": the cards show a
    // dash, the panels give way to the failed face, and its retry shows the day's figures.
    void unreadTotalsAreNoZeros_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void unreadTotalsAreNoZeros() {
        namespace d = finance_screens_test_detail;
        QFETCH(QString, look);
        // Declared ahead of the harness and the dashboard, so it is destroyed after both and
        // covers their whole lifetime.
        test::ScopedAppLook scoped;
        test::applyLook(look);
        d::Harness h;
        // Both sources have to fail. With the orders still readable the totals could be worked out
        // from them, and the failed face would not appear.
        h.finance.snapshotStatus = 500;
        h.finance.ordersStatus = 503;
        FinanceDashboard dashboard(*h.fx.dataSource);
        dashboard.resize(1366, 768);
        dashboard.show();
        const QString failed = QStringLiteral("Não foi possível carregar os totais do dia. Tente novamente.");
        // Waits for the face instead of a request count, because the failure is settled after more
        // than one source has been tried.
        QVERIFY(test::waitFor([&] { return dashboard.loadView()->face() == LoadStateView::Face::failed; }));
        QVERIFY(d::showsText(&dashboard, failed));
        QVERIFY(!d::showsText(&dashboard, QStringLiteral("R$ 0,00")));
        QCOMPARE(dashboard.despesasCard()->valueLabel()->text(), QStringLiteral("—"));
        QCOMPARE(dashboard.receitasCard()->valueLabel()->text(), QStringLiteral("—"));
        // The panels and the report both need the totals, so the page view is hidden and the
        // button disabled until a load succeeds.
        QVERIFY(!dashboard.pageView()->isVisibleTo(&dashboard));
        QVERIFY(!dashboard.reportButton()->isEnabled());
        test::grabToPng(&dashboard, QStringLiteral("finance_hoje_totais_falha_") + look);

        h.finance.snapshotStatus = 200;
        h.finance.ordersStatus = 200;
        test::click(dashboard.loadView()->retryButton());
        QVERIFY(test::waitFor(
            [&] { return dashboard.receitasCard()->valueLabel()->text() == QStringLiteral("R$ 350,00"); }));
        QCOMPARE(dashboard.despesasCard()->valueLabel()->text(), QStringLiteral("R$ 190,50"));
        QCOMPARE(dashboard.loadView()->face(), LoadStateView::Face::content);
        QVERIFY(!d::showsText(&dashboard, failed));
        QVERIFY(dashboard.pageView()->isVisibleTo(&dashboard));
    }

    void chipsDragAndKeysMoveThePanels() {
        namespace d = finance_screens_test_detail;
        d::Harness h;
        FinanceDashboard dashboard(*h.fx.dataSource);
        dashboard.resize(1366, 700);
        dashboard.show();
        QVERIFY(test::waitFor(
            [&] { return !dashboard.controller().state().carregandoTotais && h.snapshots() == 1; }));
        FinanceHojePageView* pages = dashboard.pageView();

        // The chip animates in 280 ms; the chip and dot follow when it settles.
        QTest::mouseClick(dashboard.chip(1), Qt::LeftButton);
        // The animation must have begun within the click itself; the fake clock then decides how
        // far it gets, so the test does not depend on real time.
        QVERIFY(pages->animating());
        h.clock.advance(140);
        QCOMPARE(dashboard.activeDot(), 0);
        // At 140 of 280 ms a steady motion would be at exactly 0.5. Being past that shows that the
        // page starts fast and slows down, while the dot checked above still marks the old page.
        QVERIFY(pages->position() > 0.5 && pages->position() < 1.0);
        // 140 + 160 = 300 ms, just past the animation's 280, so the position must be exactly 1.0
        // and no longer on its way.
        h.clock.advance(160);
        QCOMPARE(pages->position(), 1.0);
        QCOMPARE(dashboard.controller().state().paginaComposicaoHoje, 1);
        QCOMPARE(dashboard.activeDot(), 1);
        QCOMPARE(dashboard.chip(1)->property("vkSelected").toBool(), true);
        QVERIFY(d::showsText(&dashboard, QStringLiteral("Composição das Receitas")));
        QVERIFY(dashboard.findChild<QWidget*>(QStringLiteral("financeRevenuePie")));
        test::grabToPng(&dashboard, QStringLiteral("finance_hoje_receitas_light"));

        // A mouse drag to the right, starting over the panel's content, goes back to page 0.
        const QPoint middle(pages->width() / 2, pages->height() / 2);
        d::drag(pages->pageAt(1), middle, middle + QPoint(pages->width() / 3, 0));
        // The release leaves the page between two positions, and the state is updated once it has
        // settled, so the clock has to run past the animation before the checks.
        h.clock.advance(300);
        QCOMPARE(dashboard.controller().state().paginaComposicaoHoje, 0);
        QCOMPARE(dashboard.activeDot(), 0);

        // A short drag comes back where it was.
        d::drag(pages, middle, middle - QPoint(pages->width() / 10, 0));
        h.clock.advance(300);
        // Dragging left from page 0 heads for page 1, but a tenth of the width is too little to
        // change page. Both the stored page and the position are checked, since a view stuck
        // halfway would leave the page number right.
        QCOMPARE(dashboard.controller().state().paginaComposicaoHoje, 0);
        QCOMPARE(pages->position(), 0.0);

        // The arrow keys.
        pages->setFocus();
        QTest::keyClick(pages, Qt::Key_Right);
        h.clock.advance(300);
        QCOMPARE(dashboard.activeDot(), 1);
        QTest::keyClick(pages, Qt::Key_Right);  // already the last page
        h.clock.advance(300);
        QCOMPARE(dashboard.controller().state().paginaComposicaoHoje, 1);
        QTest::keyClick(pages, Qt::Key_Left);
        h.clock.advance(300);
        QCOMPARE(dashboard.controller().state().paginaComposicaoHoje, 0);
    }

    void emptyDayShowsTheEmptyTexts() {
        namespace d = finance_screens_test_detail;
        d::Harness h;
        // These are successful answers without content, unlike the failure tests, so "R$ 0,00" and
        // "0 pedidos hoje" are true figures here and must be shown.
        h.finance.snapshot = "{}";
        h.finance.payments = "[]";
        FinanceDashboard dashboard(*h.fx.dataSource);
        // At 719 pixels the dashboard uses its narrow layout, so this test covers the empty texts
        // and that layout together.
        dashboard.resize(719, 700);
        dashboard.show();
        QVERIFY(test::waitFor(
            [&] { return !dashboard.controller().state().carregandoTotais && h.snapshots() == 1; }));
        QVERIFY(dashboard.narrowLayout());
        QCOMPARE(dashboard.despesasCard()->valueLabel()->text(), QStringLiteral("R$ 0,00"));
        QCOMPARE(dashboard.despesasCard()->subtitleLabel()->text(), QStringLiteral("0 pedidos hoje"));
        QCOMPARE(dashboard.receitasCard()->subtitleLabel()->text(),
                 QStringLiteral("Nenhuma receita no período"));
        QVERIFY(d::showsText(&dashboard, QStringLiteral("Nenhuma despesa registrada hoje.")));
        // With no purchases the count line is left out altogether instead of reading zero, since
        // the empty text already says it.
        QVERIFY(!d::showsText(&dashboard, QStringLiteral("0 compra(s) hoje")));
        // Page 1 is not the current page, so its labels need not be visible; the helper used here
        // looks at the text alone, where showsText() would also ask for visibility.
        QVERIFY(showsAnyLabel(dashboard.pageView()->pageAt(1),
                              QStringLiteral("Nenhuma receita registrada hoje.")));
        test::grabToPng(&dashboard, QStringLiteral("finance_hoje_vazio_719_light"));
    }

    void theMonthlyDialogGroupsTheSales() {
        namespace d = finance_screens_test_detail;
        d::Harness h;
        h.finance.snapshot = R"({"totalRevenue": 10})";
        // Both "venda" and "sale" count as sales, and a total may be a number or a text with a
        // decimal comma. April therefore gives 5,5 + 4.5 = 10.0 from 2 sales and March 10.0 from
        // 1. The entry of 99 has no date and belongs to no month, and the purchase of 70 is not a
        // sale.
        h.finance.clientEntries = R"([
            {"type": "venda", "total": 10, "transactionDate": "2025-03-02T10:00:00"},
            {"type": "venda", "total": "5,5", "transactionDate": "2025-04-02T10:00:00"},
            {"type": "sale", "total": 4.5, "transactionDate": "2025-04-12T10:00:00"},
            {"type": "venda", "total": 99},
            {"type": "compra", "total": 70, "transactionDate": "2025-04-02T10:00:00"}])";
        FinanceDashboard dashboard(*h.fx.dataSource);
        dashboard.resize(1366, 700);
        dashboard.show();
        QVERIFY(test::waitFor(
            [&] { return !dashboard.controller().state().carregandoTotais && h.snapshots() == 1; }));
        QTest::mouseClick(dashboard.receitasCard(), Qt::LeftButton);
        VarkenDialog* dialog = nullptr;
        // The lambda stores the dialog in the outer variable on each try, so once the wait
        // succeeds the pointer is ready for the checks below.
        QVERIFY(test::waitFor([&] { return (dialog = d::openDialog()) != nullptr; }));
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Receitas por mês"));
        auto* content = dialog->findChild<FinanceMonthlyContent*>();
        QVERIFY(content);
        QVERIFY(test::waitFor([&] { return content->loaded(); }));
        // The order is part of the check: the newest month comes first. Both months total 10.0, so
        // the order cannot come from the amounts.
        QCOMPARE(content->rows(), (QList<FinanceMonthlyRow>{{QStringLiteral("2025-04"), 10.0, 2},
                                                            {QStringLiteral("2025-03"), 10.0, 1}}));
        // The rows are drawn once the dialog has laid out its list, which may be a turn later.
        QVERIFY(test::waitFor([&] { return d::showsText(dialog, QStringLiteral("abril 2025")); }));
        QVERIFY(d::showsText(dialog, QStringLiteral("março 2025")));
        QVERIFY(d::showsText(dialog, QStringLiteral("2 vendas")));
        // A click outside must not close the dialog, which is why the test leaves through the
        // button.
        QVERIFY(!dialog->barrierDismissible());
        test::grabToPng(dialog, QStringLiteral("finance_receitas_por_mes_light"));
        QPushButton* close = dialog->actionButton(QStringLiteral("Fechar"));
        QVERIFY(close);
        QTest::mouseClick(close, Qt::LeftButton);
        // Closing may take a few turns of the event loop. The wait ends when no dialog is visible,
        // whether or not the object has been deleted.
        QVERIFY(test::waitFor([&] { return d::openDialog() == nullptr; }));
    }

    // Client entries the server could not give are no month without sales: the failed face with
    // "Tentar novamente", no "Nenhum dado…" and no month counting "0 vendas"; the retry, once the
    // server answers, shows the months.
    void theMonthlyDialogSaysTheSalesCouldNotBeRead_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void theMonthlyDialogSaysTheSalesCouldNotBeRead() {
        namespace d = finance_screens_test_detail;
        QFETCH(QString, look);
        test::ScopedAppLook scoped;
        test::applyLook(look);
        d::Harness h;
        // Just the entries behind the dialog fail; the dashboard's own totals load normally, so
        // its card can still be clicked to open the dialog.
        h.finance.clientEntriesStatus = 500;
        h.finance.clientEntries = "{}";
        FinanceDashboard dashboard(*h.fx.dataSource);
        dashboard.resize(1366, 768);
        dashboard.show();
        QVERIFY(test::waitFor(
            [&] { return !dashboard.controller().state().carregandoTotais && h.snapshots() == 1; }));
        QTest::mouseClick(dashboard.receitasCard(), Qt::LeftButton);
        VarkenDialog* dialog = nullptr;
        QVERIFY(test::waitFor([&] { return (dialog = d::openDialog()) != nullptr; }));
        auto* content = dialog->findChild<FinanceMonthlyContent*>();
        QVERIFY(content);
        LoadStateView* load = content->loadView();
        QVERIFY(test::waitFor([&] { return load->face() == LoadStateView::Face::failed; }));
        const QString failed =
            QStringLiteral("Não foi possível carregar as vendas por mês. Tente novamente.");
        QCOMPARE(FinanceMonthlyContent::failedText(), failed);
        QVERIFY(test::waitFor([&] { return d::showsText(dialog, failed); }));
        // A failed read is not "loaded with no rows": loaded() stays false, so code that waits on
        // it cannot mistake the failure for an empty period.
        QVERIFY(!content->loaded());
        QVERIFY(!d::showsText(dialog, QStringLiteral("Nenhum dado disponível para o período selecionado.")));
        // Matches any number before " vendas", not just zero, since no count can be known after a
        // failed read. Labels hidden within the dialog are let through.
        for (QLabel* label : dialog->findChildren<QLabel*>())
            QVERIFY2(!label->isVisibleTo(dialog) || !label->text().endsWith(QStringLiteral(" vendas")),
                     qPrintable(label->text()));
        QVERIFY(load->retryButton()->isVisibleTo(dialog));
        test::grabToPng(dialog, QStringLiteral("finance_receitas_por_mes_falha_") + look);

        h.finance.clientEntriesStatus = 200;
        h.finance.clientEntries =
            R"([{"type": "venda", "total": 10, "transactionDate": "2026-01-10T10:00:00"}])";
        test::click(load->retryButton());
        QVERIFY(test::waitFor([&] { return content->loaded(); }));
        // The months the dashboard opened it with, each with the sales now read.
        QVERIFY(test::waitFor([&] { return d::showsText(dialog, QStringLiteral("1 vendas")); }));
        // The one sale returned is dated January 2026, so that month reads "1 vendas"; the text
        // has no singular form.
        QVERIFY(d::showsText(dialog, QStringLiteral("janeiro 2026")));
        // Zero is right at this point: the entries have been read, and the remaining months really
        // have no sales.
        QVERIFY(d::showsText(dialog, QStringLiteral("0 vendas")));
        QVERIFY(!d::showsText(dialog, failed));
        // One request for the failed read and one for the retry. A higher count would mean that
        // the dialog also repeats the request by itself.
        QCOMPARE(h.fx.server.requestsTo("GET", "/api/finance/client-entries").size(), 2);
        test::click(dialog->actionButton(QStringLiteral("Fechar")));
        QVERIFY(test::waitFor([&] { return d::openDialog() == nullptr; }));
    }

    void leavingAndComingBackShowsHojeAgain() {
        namespace d = finance_screens_test_detail;
        d::Harness h;
        // The counter stands before the screen because makeBell keeps a reference to it, which
        // must stay valid for as long as the screen can call it.
        int bells = 0;
        FinanceTabsScreen::Services services;
        // The screen gets a plain pointer and the harness keeps the ownership, so the harness must
        // be declared before the screen.
        services.dataSource = h.fx.dataSource.get();
        // The summary and performance tabs are their own screens, tested on their own.
        services.resumo = [] {
            return static_cast<QWidget*>(new QLabel(QStringLiteral("Resumo Financeiro")));
        };
        services.desempenho = [] { return static_cast<QWidget*>(new QLabel(QStringLiteral("Desempenho"))); };
        services.makeBell = [&bells]() -> QWidget* {
            ++bells;
            auto* bell = new QToolButton;
            bell->setObjectName(QStringLiteral("bell"));
            return bell;
        };
        FinanceTabsScreen screen(services);
        screen.resize(1366, 768);
        screen.show();
        QVERIFY(test::waitFor([&] {
            return h.snapshots() == 1 && !screen.dashboard()->controller().state().carregandoTotais;
        }));
        QVERIFY(screen.showsOwnTitleBar());
        QCOMPARE(bells, 1);
        QVERIFY(d::showsText(&screen, QStringLiteral("Financeiro")));
        QCOMPARE(screen.tabBar()->count(), 3);
        QCOMPARE(screen.tabBar()->tabText(1), QStringLiteral("Resumo Financeiro"));
        test::grabToPng(&screen, QStringLiteral("finance_tabs_light_1366"));
        FinanceDashboard* hoje = screen.dashboard();
        QTest::mouseClick(screen.tabBar(), Qt::LeftButton, Qt::NoModifier,
                          screen.tabBar()->tabRect(1).center());
        // A QPointer turns null by itself when the widget is deleted. The test relies on that
        // further down to see that the old tab is gone, where a plain pointer would dangle.
        QPointer<QWidget> resumo = screen.tab(1);
        QVERIFY(resumo && resumo->isVisible());

        QTest::mouseClick(screen.tabBar(), Qt::LeftButton, Qt::NoModifier,
                          screen.tabBar()->tabRect(2).center());
        QCOMPARE(screen.tabBar()->currentIndex(), 2);
        QVERIFY(screen.tab(2)->isVisible());
        // Back on "Hoje" within 45 seconds: nothing reloads.
        QTest::mouseClick(screen.tabBar(), Qt::LeftButton, Qt::NoModifier,
                          screen.tabBar()->tabRect(0).center());
        // Checked straight after the click, without waiting, so a reload started by the tab change
        // would show up in the flag; the request count confirms that none was sent.
        QVERIFY(!hoje->controller().state().carregandoTotais);
        QCOMPARE(h.snapshots(), 1);
        // Leaving from the last tab makes the later check meaningful: index 0 after the return can
        // then only come from the screen going back to "Hoje" itself.
        QTest::mouseClick(screen.tabBar(), Qt::LeftButton, Qt::NoModifier,
                          screen.tabBar()->tabRect(2).center());

        // The time away is counted between hiding and showing, so the clock moves while the screen
        // is hidden. 46 seconds is one more than the limit of 45, the shortest whole-second
        // absence that is clearly beyond it.
        screen.hide();
        h.clock.advance(46'000);
        screen.show();
        QVERIFY(test::waitFor([&] { return screen.reentries() == 1; }));
        QCOMPARE(screen.tabBar()->currentIndex(), 0);
        // The dashboard is the same object as before: unlike the other two tabs it is kept and
        // refreshed, not rebuilt.
        QCOMPARE(screen.dashboard(), hoje);
        QVERIFY(hoje->isVisible());
        // The other two were built afresh: the old ones are gone, the new ones come when shown.
        QTRY_VERIFY(!resumo);
        QVERIFY(!screen.tab(1));
        // Read without waiting for the reload, so the earlier figures must stay on the card
        // meanwhile instead of giving way to a dash or a blank.
        QCOMPARE(hoje->despesasCard()->valueLabel()->text(), QStringLiteral("R$ 190,50"));
        QVERIFY(test::waitFor(
            [&] { return h.snapshots() == 2 && !hoje->controller().state().carregandoTotais; }));
        QCOMPARE(hoje->receitasCard()->valueLabel()->text(), QStringLiteral("R$ 350,00"));
    }

    // Each look is combined with a wide window and with 719 pixels, the width at which the
    // dashboard is narrow, so both layouts are pictured in both looks.
    void screenshotsInBothLooks_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("width");
        QTest::newRow("light 1366") << false << 1366;
        QTest::newRow("dark 1366") << true << 1366;
        QTest::newRow("light 719") << false << 719;
        QTest::newRow("dark 719") << true << 719;
    }
    void screenshotsInBothLooks() {
        namespace d = finance_screens_test_detail;
        QFETCH(bool, dark);
        QFETCH(int, width);
        test::ScopedAppLook look;
        // The theme is in place before the screen is built, so its widgets take their colours from
        // it from the start.
        applyAppTheme(
            *qApp, AppTheme::resolve(ThemeSettings{}, dark ? ThemeBrightness::dark : ThemeBrightness::light));
        d::Harness h;
        FinanceTabsScreen::Services services;
        services.dataSource = h.fx.dataSource.get();
        // The summary and performance tabs are their own screens, tested on their own.
        services.resumo = [] {
            return static_cast<QWidget*>(new QLabel(QStringLiteral("Resumo Financeiro")));
        };
        services.desempenho = [] { return static_cast<QWidget*>(new QLabel(QStringLiteral("Desempenho"))); };
        FinanceTabsScreen screen(services);
        screen.resize(width, 768);
        screen.show();
        QVERIFY(test::waitFor([&] {
            return h.snapshots() == 1 && !screen.dashboard()->controller().state().carregandoTotais;
        }));
        const FinancePalette p = financePaletteOf(&screen);
        // The values are ARGB with full opacity. Checking the background first ensures that the
        // requested look reached the screen, since a picture saved under the wrong look would not
        // fail by itself.
        QCOMPARE(p.background.rgba(), dark ? 0xFF10122Bu : 0xFFF3F5FBu);
        QVERIFY(screen.dashboard()->reportButton()->isVisibleTo(&screen));
        // Nothing of the cards' figures is cut off.
        FinanceGradientKpiCard* card = screen.dashboard()->despesasCard();
        QVERIFY(card->valueLabel()->geometry().bottom() < card->height());
        QVERIFY(card->geometry().right() < screen.width());
        // Look and width together name the data row, for example "dark_719", so the four rows
        // write separate pictures.
        const QString tag = QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(width);
        test::grabToPng(&screen, QStringLiteral("finance_tabs_") + tag);
        screen.dashboard()->irParaPaginaComposicaoHoje(1);
        // The change of page is animated, so the clock runs past its 280 ms and the picture shows
        // the revenue panel at rest.
        h.clock.advance(300);
        test::grabToPng(&screen, QStringLiteral("finance_tabs_receitas_") + tag);
    }

  private:
    // Ignores visibility, so it can search a page that is not the current one. A null root, such
    // as a page that does not exist, gives false and the calling check fails instead of crashing.
    static bool showsAnyLabel(QWidget* root, const QString& text) {
        if (!root) return false;
        for (QLabel* label : root->findChildren<QLabel*>())
            if (label->text() == text) return true;
        return false;
    }
};

// A class with Q_OBJECT defined in a .cpp file needs its moc output included in that same file,
// after the class definition; without the include below, the class would not link.
VK_TEST_CLASS(FinanceScreensTest)
#include "test_finance_screens.moc"
