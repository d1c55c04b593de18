/*
 * Drives the time, date and date range pickers through their real windows and checks both what
 * they show and what their tasks return. Each test starts a picker, finds its dialog by object
 * name, acts on it with keys, clicks or calendar calls, and awaits the task last, since it
 * finishes only when the dialog closes. A confirmed picker yields an optional holding the choice,
 * a cancelled one an empty optional. Tests with a light and a dark row set the application theme
 * before opening the picker, so the window is built in that look.
 */
#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"
#include "core/ui/date_picker.h"
#include "core/ui/theme_apply.h"
#include "dialog_test_helpers.h"
#include "support/async.h"
#include "support/test_registry.h"
#include "support/ui_driver.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include <algorithm>
#include <optional>

using namespace vk;

namespace test_date_picker_detail {

// Goes by object name because the caller knows the pickers only as QDialog. Hidden dialogs are
// passed over, so one closed earlier in the same test is not mistaken for the one just opened.
QDialog* openPicker(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget);
            dialog && dialog->isVisible() && dialog->objectName() == name)
            return dialog;
    return nullptr;
}

// Matches the exact text of a visible button. Null means there is none, which the tests also use
// to show that a label is absent.
QPushButton* button(QDialog* dialog, const QString& text) {
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
        if (b->text() == text && b->isVisible()) return b;
    return nullptr;
}

// The strongest contrast any pixel of `area` has against the bar's own colour: the month and
// year must read on the calendar's navigation bar.
double inkContrastOnBar(QWidget* bar, const QRect& area) {
    const QImage image = bar->grab().toImage();
    // A pixel near the corner stands for the bar's own colour, so it must lie clear of the buttons
    // and of any border wider than one pixel.
    const QColor background = image.pixelColor(1, 1);
    // Takes the best pixel, not an average: the smoothed edges of letters blend into the bar and
    // would pull an average down. The result is never below 1.0, which is also what an empty area
    // gives.
    double best = 1.0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            best = std::max(best, contrastRatio(image.pixelColor(x, y), background));
    return best;
}

}  // namespace test_date_picker_detail

// The real pickers, driven by keys as a cashier at the counter would, in both looks.
class DatePickerTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Optional so that it lives from initTestCase to cleanupTestCase rather than as long as the
    // test object.
    std::optional<test::ScopedAppLook> m_look;

    // Any name but "dark" gives the light theme. The theme is set on the whole application and
    // nothing here undoes it after a test, so tests that don't call this run in whichever look was
    // applied last.
    void applyLook(const QString& look) {
        applyAppTheme(*qApp, AppTheme::resolve(ThemeSettings{}, look == QLatin1String("dark")
                                                                    ? ThemeBrightness::dark
                                                                    : ThemeBrightness::light));
    }

  private Q_SLOTS:
    void initTestCase() { m_look.emplace(); }
    void cleanupTestCase() { m_look.reset(); }
    void init() {
        m_window = std::make_unique<QWidget>();
        m_window->resize(1366, 768);
        m_window->show();
        // The pickers need a parent that is really on screen for focus to work. A failure here
        // makes Qt Test skip the test body.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanup() {
        m_window.reset();
        // Delivers pending deleteLater calls now, so that no picker from this row is still around
        // for the next one to find.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The rows shared by the tests that run in both looks; their own _data slots just call this.
    // Qt Test does not run a slot ending in _data as a test, so this one needs no partner.
    void looks_data() {
        QTest::addColumn<QString>("look");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }

    // The time opens with the hours under the fingers: typing the four digits (the hours move
    // on to the minutes by themselves), then Enter, gives that time.
    void timeIsTypedAndConfirmedWithEnter_data() { looks_data(); }
    void timeIsTypedAndConfirmedWithEnter() {
        using namespace test_date_picker_detail;
        QFETCH(QString, look);
        applyLook(look);
        auto task = pickTime(m_window.get(), QTime(9, 30));
        QDialog* dialog = openPicker(QStringLiteral("timePickerDialog"));
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* edit = dialog->findChild<QTimeEdit*>(QStringLiteral("timePickerEdit"));
        QVERIFY(edit);
        QCOMPARE(edit->time(), QTime(9, 30));
        // Focus arrives with window activation, some time after the dialog shows, so it is waited
        // for; keys sent earlier could meet the editor before its hours are selected.
        QVERIFY(test::waitFor([&] { return QApplication::focusWidget() == edit; }));
        QVERIFY(button(dialog, QStringLiteral("Cancelar")));
        QVERIFY(button(dialog, QStringLiteral("OK")));
        // No key is sent to change section: 1 and 7 fill the hours, 0 and 5 the minutes, turning
        // 09:30 into 17:05. If the hours did not pass the cursor on, the compare below would fail.
        QTest::keyClicks(edit, QStringLiteral("1705"));
        QCOMPARE(edit->time(), QTime(17, 5));
        // Tab leaves the hours and minutes for the buttons, as it leaves any field, and comes back.
        QTest::keyClick(edit, Qt::Key_Tab);
        // A QTimeEdit by default uses Tab to step from hours to minutes, so this fails if the
        // picker falls back to that behaviour.
        QVERIFY(QApplication::focusWidget() != edit);
        // Sent to whichever widget Tab reached, so the test does not depend on which button comes
        // first.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), edit);
        // The picture is taken before Enter, which closes the dialog.
        test::grabToPng(dialog, QStringLiteral("time_picker_") + look);
        // Enter is pressed in the editor, not on OK: the dialog must accept from there.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(test::await(std::move(task)), std::optional<QTime>(QTime(17, 5)));
    }

    // A help text heads the calendar and titles its window; without one the window keeps its own
    // title and shows no heading.
    void helpTextHeadsTheCalendar() {
        using namespace test_date_picker_detail;
        auto task = pickDate(m_window.get(), QDate(2026, 3, 1), QDate(2016, 1, 1), QDate(2026, 3, 15),
                             QStringLiteral("Selecione o mês"));
        QDialog* dialog = openPicker(QStringLiteral("datePickerDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Selecione o mês"));
        auto* help = dialog->findChild<QLabel*>(QStringLiteral("datePickerHelp"));
        QVERIFY(help && help->isVisibleTo(dialog));
        QCOMPARE(help->text(), QStringLiteral("Selecione o mês"));
        QCOMPARE(lastDatePickerHelpText(), QStringLiteral("Selecione o mês"));
        auto* calendar = dialog->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
        // The last day allowed is the fourth argument, and the calendar itself has to enforce it.
        QCOMPARE(calendar->maximumDate(), QDate(2026, 3, 15));
        QTest::mouseClick(button(dialog, QStringLiteral("Cancelar")), Qt::LeftButton);
        // Cancelling gives an empty optional, not the day the calendar opened on.
        QCOMPARE(test::await(std::move(task)), std::optional<QDate>());

        // The same call without a help text. The first task has been awaited, so its dialog is
        // closed and the lookup by name finds the new one.
        auto plain = pickDate(m_window.get(), QDate(2026, 3, 1), QDate(2016, 1, 1), QDate(2026, 3, 15));
        dialog = openPicker(QStringLiteral("datePickerDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Selecionar data"));
        // The heading must not exist at all; a hidden or empty label would fail here.
        QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("datePickerHelp")));
        QTest::mouseClick(button(dialog, QStringLiteral("Cancelar")), Qt::LeftButton);
        QCOMPARE(test::await(std::move(plain)), std::optional<QDate>());
    }

    // The time picker worded by its caller: the help text heads it and titles its window, and the
    // confirm button says what comes next.
    void helpTextHeadsTheTime() {
        using namespace test_date_picker_detail;
        auto task = pickTime(m_window.get(), QTime(7, 45), QStringLiteral("Selecione hora inicial"),
                             QStringLiteral("Cancelar"), QStringLiteral("Avançar"));
        QDialog* dialog = openPicker(QStringLiteral("timePickerDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Selecione hora inicial"));
        auto* help = dialog->findChild<QLabel*>(QStringLiteral("timePickerHelp"));
        QVERIFY(help && help->isVisibleTo(dialog));
        QCOMPARE(lastTimePickerHelpText(), QStringLiteral("Selecione hora inicial"));
        QCOMPARE(lastTimePickerConfirmText(), QStringLiteral("Avançar"));
        // The caller's wording replaces "OK" rather than adding a second button.
        QVERIFY(!button(dialog, QStringLiteral("OK")));
        QTest::mouseClick(button(dialog, QStringLiteral("Avançar")), Qt::LeftButton);
        // Nothing was edited, so confirming returns the time the picker opened with.
        QCOMPARE(test::await(std::move(task)), std::optional<QTime>(QTime(7, 45)));

        auto plain = pickTime(m_window.get(), QTime(8, 0));
        dialog = openPicker(QStringLiteral("timePickerDialog"));
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Selecionar horário"));
        QVERIFY(!dialog->findChild<QLabel*>(QStringLiteral("timePickerHelp")));
        QTest::mouseClick(button(dialog, QStringLiteral("Cancelar")), Qt::LeftButton);
        QCOMPARE(test::await(std::move(plain)), std::optional<QTime>());
    }

    // The range picker: two calendars under the help text, the last day never before the first,
    // the buttons as the caller words them.
    void aRangeIsPickedInOneWindow_data() { looks_data(); }
    void aRangeIsPickedInOneWindow() {
        using namespace test_date_picker_detail;
        QFETCH(QString, look);
        applyLook(look);
        DateRangePickerTexts texts;
        texts.helpText = QStringLiteral("Selecione o periodo");
        texts.confirmText = QStringLiteral("Aplicar");
        // The arguments are the first and last day chosen at the start, then the earliest and
        // latest day allowed.
        auto task = pickDateRange(m_window.get(), QDate(2026, 3, 1), QDate(2026, 3, 20), QDate(2020, 1, 1),
                                  QDate(2026, 3, 21), texts);
        QDialog* dialog = openPicker(QStringLiteral("dateRangePickerDialog"));
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Selecione o periodo"));
        QCOMPARE(lastDateRangePickerTexts().confirmText, QStringLiteral("Aplicar"));
        auto* help = dialog->findChild<QLabel*>(QStringLiteral("dateRangePickerHelp"));
        QVERIFY(help && help->isVisibleTo(dialog));
        auto* start = dialog->findChild<QCalendarWidget*>(QStringLiteral("dateRangePickerStart"));
        auto* end = dialog->findChild<QCalendarWidget*>(QStringLiteral("dateRangePickerEnd"));
        QVERIFY(start && end);
        QCOMPARE(start->selectedDate(), QDate(2026, 3, 1));
        QCOMPARE(end->selectedDate(), QDate(2026, 3, 20));
        QCOMPARE(end->maximumDate(), QDate(2026, 3, 21));
        QVERIFY(button(dialog, QStringLiteral("Cancelar")));
        start->setSelectedDate(QDate(2026, 3, 10));
        // Moving the first day to the 10th must at once raise the second calendar's minimum to the
        // 10th.
        QCOMPARE(end->minimumDate(), QDate(2026, 3, 10));
        end->setSelectedDate(QDate(2026, 3, 5));  // before the first day: not taken
        // Only the bound is checked, so it does not matter whether the calendar ignores the 5th
        // and stays on the 20th or moves to the 10th.
        QVERIFY(end->selectedDate() >= QDate(2026, 3, 10));
        // The 12th lies between the new minimum, the 10th, and the maximum, the 21st, so it is
        // taken and becomes the end of the result.
        end->setSelectedDate(QDate(2026, 3, 12));
        test::grabToPng(dialog, QStringLiteral("date_range_picker_") + look);
        QTest::mouseClick(button(dialog, QStringLiteral("Aplicar")), Qt::LeftButton);
        // The expected value stands in its own parentheses because the comma in pair<QDate, QDate>
        // would otherwise split the macro's arguments.
        QCOMPARE(
            test::await(std::move(task)),
            (std::optional<std::pair<QDate, QDate>>(std::make_pair(QDate(2026, 3, 10), QDate(2026, 3, 12)))));

        auto cancelled = pickDateRange(m_window.get(), QDate(2026, 3, 1), QDate(2026, 3, 2),
                                       QDate(2020, 1, 1), QDate(2026, 3, 21), texts);
        dialog = openPicker(QStringLiteral("dateRangePickerDialog"));
        QVERIFY(dialog);
        QTest::mouseClick(button(dialog, QStringLiteral("Cancelar")), Qt::LeftButton);
        // Cancelling yields no range at all, not the one the window opened with.
        QVERIFY(!test::await(std::move(cancelled)));
    }

    // The calendar opens on the given day, in Portuguese, its month and year readable; arrows
    // move the day and Enter takes it, Esc gives nothing.
    void dateIsPickedWithArrows_data() { looks_data(); }
    void dateIsPickedWithArrows() {
        using namespace test_date_picker_detail;
        QFETCH(QString, look);
        applyLook(look);
        auto task = pickDate(m_window.get(), QDate(2026, 3, 10), QDate(2026, 1, 1), QDate(2026, 12, 31));
        QDialog* dialog = openPicker(QStringLiteral("datePickerDialog"));
        QVERIFY(dialog);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* calendar = dialog->findChild<QCalendarWidget*>(QStringLiteral("datePickerCalendar"));
        QVERIFY(calendar);
        QCOMPARE(calendar->selectedDate(), QDate(2026, 3, 10));
        test::grabToPng(dialog, QStringLiteral("date_picker_") + look);
        // These object names are Qt's own, internal to QCalendarWidget. Each lookup is verified,
        // so a name that no longer matches fails the test instead of skipping the contrast check.
        auto* bar = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_navigationbar"));
        QVERIFY(bar);
        for (const char* name : {"qt_calendar_monthbutton", "qt_calendar_yearbutton"}) {
            auto* shown = bar->findChild<QToolButton*>(QLatin1String(name));
            QVERIFY(shown);
            // The button's geometry is relative to the bar, its parent, so it can serve directly
            // as an area of the bar's picture. On failure the message is the name of the button
            // that reads badly.
            QVERIFY2(inkContrastOnBar(bar, shown->geometry()) >= 4.5, name);
        }
        auto* grid = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
        QVERIFY(grid);
        // The six weeks show whole inside the frame the theme draws around them.
        const int lastRow = grid->model()->rowCount() - 1;
        // The bottom edge of the last row, in viewport coordinates, must not pass the viewport's
        // height: a row starting at 180 and 30 high needs at least 210. Padding or a frame that
        // squeezes the table would cut the last week off.
        QVERIFY2(grid->rowViewportPosition(lastRow) + grid->rowHeight(lastRow) <= grid->viewport()->height(),
                 qPrintable(QStringLiteral("the last week ends at %1 of %2 px")
                                .arg(grid->rowViewportPosition(lastRow) + grid->rowHeight(lastRow))
                                .arg(grid->viewport()->height())));
        // Keys go to the table inside the calendar, which handles the arrows. Two steps left take
        // the 10th to the 8th, and Enter in the table must both choose that day and close the
        // dialog.
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Left);
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(calendar->selectedDate(), QDate(2026, 3, 8));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(test::await(std::move(task)), std::optional<QDate>(QDate(2026, 3, 8)));

        auto cancelled = pickDate(m_window.get(), QDate(2026, 3, 10), QDate(2026, 1, 1), QDate(2026, 12, 31));
        dialog = openPicker(QStringLiteral("datePickerDialog"));
        QVERIFY(dialog);
        // Escape goes to the dialog itself, with no day moved before it; the result must be empty,
        // not the 10th on which it opened.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(test::await(std::move(cancelled)), std::optional<QDate>());
    }
};

VK_TEST_CLASS(DatePickerTest)
#include "test_date_picker.moc"
