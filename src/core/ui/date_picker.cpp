/*
 * Opens modal date, time and date-range pickers as coroutines that give the chosen value, or
 * nothing on cancel. A picker first records its texts, then returns a test's answer if one is set;
 * otherwise it builds a dialog from the shared helpers, waits for it to finish, reads the widgets
 * and schedules the dialog's deletion. The recorded texts and test answers are function-local
 * statics shared by the whole process, so they stay from one call to the next until overwritten.
 * Since the dialog can be destroyed during the wait, its children are read only after a QPointer
 * shows that it still exists.
 */
#include "core/ui/date_picker.h"

#include "core/theme/contrast.h"
#include "core/ui/varken_dialog.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vk {

namespace date_picker_detail {

// Returned by reference so that the setter and pickDate work on the same object. It starts as an
// empty std::function, which tests as false and lets the real dialog open; setting an empty one
// again brings the dialog back.
DatePickerAnswer& answerForTests() {
    static DatePickerAnswer answer;
    return answer;
}

// Keeps the text exactly as the caller passed it: empty when none was given, even though the
// window then shows a standard title.
QString& lastHelpText() {
    static QString text;
    return text;
}

QString& lastConfirmText() {
    static QString text;
    return text;
}

QString& lastTimeHelpText() {
    static QString text;
    return text;
}

QString& lastTimeConfirmText() {
    static QString text;
    return text;
}

TimePickerAnswer& timeAnswerForTests() {
    static TimePickerAnswer answer;
    return answer;
}

DateRangePickerAnswer& rangeAnswerForTests() {
    static DateRangePickerAnswer answer;
    return answer;
}

// Before the first pickDateRange call this holds the struct's own defaults, so the buttons read
// "Cancelar" and "OK" and the help text is empty.
DateRangePickerTexts& lastRangeTexts() {
    static DateRangePickerTexts texts;
    return texts;
}

// The modal window both pickers open over the context's window.
QDialog* pickerDialog(QWidget* context, const QString& name, const QString& title) {
    // The parent is the whole window, not the context widget, so the dialog outlives a context
    // that is deleted while its window stays. A null context gives a dialog without a parent.
    // Closing does not delete it: the picker that asked for it does that after reading the answer.
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    return dialog;
}

// The picker's own widget above "Cancelar" and "OK" (or the texts given); answers the confirm
// button.
QPushButton* addPickerBody(QDialog* dialog, QWidget* body,
                           const QString& cancelText = QStringLiteral("Cancelar"),
                           const QString& confirmText = QStringLiteral("OK")) {
    // Installing the layout on the dialog makes the dialog the parent of what is added to it, so
    // body and buttons are destroyed together with the dialog.
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(body);
    auto* buttons = new QDialogButtonBox(dialog);
    // The roles, not the texts, decide what a button does: RejectRole leads to rejected and
    // reject(), AcceptRole to accepted and accept(). Any caption can therefore be passed in.
    buttons->addButton(cancelText, QDialogButtonBox::RejectRole);
    QPushButton* confirm = buttons->addButton(confirmText, QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return confirm;
}

// A pt_BR calendar between first and last opening on the initial day.
QCalendarWidget* pickerCalendar(QWidget* parent, const QString& name, QDate initial, QDate first,
                                QDate last) {
    auto* calendar = new QCalendarWidget(parent);
    calendar->setObjectName(name);
    calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The range is set before the day because the calendar holds a selected day within its range.
    // With 1 to 31 March and an initial 5 April, it opens on 31 March. An invalid initial day
    // becomes today, which is held to the range in the same way.
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial.isValid() ? initial : QDate::currentDate());
    // The calendar paints its navigation bar in the highlight colour, but the app's tool-button
    // ink is meant for the window colour and vanished there: the month and year take the
    // highlight's own text colour.
    const QColor bar = calendar->palette().color(QPalette::Highlight);
    const QColor ink = readableOn(calendar->palette().color(QPalette::HighlightedText), bar);
    calendar->setStyleSheet(
        QStringLiteral("#qt_calendar_navigationbar QToolButton { color: %1; }").arg(ink.name()));
    // Its arrows and its grid of days say in words what they are.
    if (auto* previous = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_prevmonth")))
        previous->setAccessibleName(QStringLiteral("Mês anterior"));
    if (auto* next = calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_nextmonth")))
        next->setAccessibleName(QStringLiteral("Próximo mês"));
    if (auto* days = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
        days->setAccessibleName(QStringLiteral("Dias do mês"));
        // Qt sizes the calendar without the frame the theme draws around its days, which then
        // hid most of the last week: the frame is added to its height.
        days->ensurePolished();
        // The frame is counted twice, for the top and the bottom edge: a frame width of 2 adds 4
        // pixels to the hinted height. The width is read after ensurePolished, when the style has
        // been applied to the view.
        calendar->setMinimumHeight(calendar->sizeHint().height() + 2 * days->frameWidth());
    }
    return calendar;
}

// Hours and minutes as one stop: Tab leaves it, as it leaves any field (Qt's own moves from the
// hours to the minutes first); the arrows still go from one to the other.
class TimeField : public QTimeEdit {
  public:
    using QTimeEdit::QTimeEdit;

  protected:
    // Naming QWidget's version skips the override in Qt's date and time editor, which is the one
    // that moves between sections.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

QLabel* boldLabel(const QString& text, const QString& name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Shows the picker and answers whether it closed on "OK" (false also when it was destroyed).
QCoro::Task<bool> openUntilAnswered(QDialog* shown) {
    // The guard is taken before the wait, because the dialog may be deleted while this coroutine
    // is suspended and a raw pointer would then dangle.
    const QPointer<QDialog> dialog(shown);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    // The order matters: the pointer is tested before result() is called on it. Closing the window
    // or pressing cancel leaves a result other than Accepted and so gives false.
    co_return finished&& dialog && dialog->result() == QDialog::Accepted;
}

}  // namespace date_picker_detail

void setTimePickerAnswerForTests(TimePickerAnswer answer) {
    date_picker_detail::timeAnswerForTests() = std::move(answer);
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget* context, QTime initial, QString helpText,
                                           QString cancelText, QString confirmText) {
    // Recorded ahead of the test answer, so a test that never opens a dialog can still check which
    // texts the caller asked for.
    date_picker_detail::lastTimeHelpText() = helpText;
    date_picker_detail::lastTimeConfirmText() = confirmText;
    // The test's answer is passed on as it is, without the rounding to whole minutes applied to a
    // time chosen in the dialog.
    if (const TimePickerAnswer& answer = date_picker_detail::timeAnswerForTests()) co_return answer(initial);
    QPointer<QDialog> dialog = date_picker_detail::pickerDialog(
        context, QStringLiteral("timePickerDialog"),
        helpText.isEmpty() ? QStringLiteral("Selecionar horário") : helpText);
    auto* edit = new date_picker_detail::TimeField(dialog);
    edit->setObjectName(QStringLiteral("timePickerEdit"));
    edit->setAccessibleName(helpText.isEmpty() ? QStringLiteral("Horário") : helpText);
    edit->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    // An invalid initial time opens the field at 00:00.
    edit->setTime(initial.isValid() ? initial : QTime(0, 0));
    // Without a help text the field itself is the body. With one, a plain widget without margins
    // stacks the label over the field, and its layout takes both over from the dialog.
    QWidget* body = edit;
    if (!helpText.isEmpty()) {
        body = new QWidget(dialog);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(date_picker_detail::boldLabel(helpText, QStringLiteral("timePickerHelp"), dialog));
        column->addWidget(edit);
    }
    date_picker_detail::addPickerBody(dialog, body, cancelText, confirmText);
    const bool accepted = co_await date_picker_detail::openUntilAnswered(dialog.data());
    std::optional<QTime> picked;
    // The field is a child of the dialog, so edit is valid only as long as the dialog is; this
    // check must come before it is read.
    if (accepted && dialog) {
        const QTime chosen = edit->time();
        // Rebuilt from hour and minute because the field shows no seconds but could still carry
        // those of the initial time: 14:35:20 confirmed unchanged gives 14:35:00.
        picked = QTime(chosen.hour(), chosen.minute());
    }
    // Done on cancel as well as on accept, since nothing else here frees the dialog. deleteLater
    // waits for the event loop, because this coroutine may be resuming from within one of the
    // dialog's own signals.
    if (dialog) dialog->deleteLater();
    co_return picked;
}

QString lastTimePickerHelpText() {
    return date_picker_detail::lastTimeHelpText();
}

QString lastTimePickerConfirmText() {
    return date_picker_detail::lastTimeConfirmText();
}

void setDatePickerAnswerForTests(DatePickerAnswer answer) {
    date_picker_detail::answerForTests() = std::move(answer);
}

QString lastDatePickerHelpText() {
    return date_picker_detail::lastHelpText();
}

QString lastDatePickerConfirmText() {
    return date_picker_detail::lastConfirmText();
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget* context, QDate initial, QDate first, QDate last,
                                           QString helpText, QString cancelText, QString confirmText) {
    date_picker_detail::lastHelpText() = helpText;
    date_picker_detail::lastConfirmText() = confirmText;
    // The answer receives the days as the caller gave them, and its result is not checked against
    // first and last.
    if (const DatePickerAnswer& answer = date_picker_detail::answerForTests())
        co_return answer(initial, first, last);
    const QString title = helpText.isEmpty() ? QStringLiteral("Selecionar data") : helpText;
    QPointer<QDialog> dialog =
        date_picker_detail::pickerDialog(context, QStringLiteral("datePickerDialog"), title);
    QLabel* help = nullptr;
    if (!helpText.isEmpty())
        help = date_picker_detail::boldLabel(helpText, QStringLiteral("datePickerHelp"), dialog);
    QCalendarWidget* calendar = date_picker_detail::pickerCalendar(
        dialog, QStringLiteral("datePickerCalendar"), initial, first, last);
    // Double-clicking a day, or pressing Enter on it, accepts the dialog at once. A single click
    // only selects, and the confirm button then takes the selected day.
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    QWidget* body = calendar;
    // The label and the calendar were created under the dialog; the column's layout moves them
    // under body, which in turn goes into the dialog's layout.
    if (help) {
        body = new QWidget(dialog);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(help);
        column->addWidget(calendar);
    }
    date_picker_detail::addPickerBody(dialog, body, cancelText, confirmText);
    const bool accepted = co_await date_picker_detail::openUntilAnswered(dialog.data());
    std::optional<QDate> picked;
    // The selected day is within first and last because the calendar holds it there, so no further
    // check is made.
    if (accepted && dialog) picked = calendar->selectedDate();
    if (dialog) dialog->deleteLater();
    co_return picked;
}

void setDateRangePickerAnswerForTests(DateRangePickerAnswer answer) {
    date_picker_detail::rangeAnswerForTests() = std::move(answer);
}

DateRangePickerTexts lastDateRangePickerTexts() {
    return date_picker_detail::lastRangeTexts();
}

QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickDateRange(QWidget* context, QDate initialStart,
                                                                  QDate initialEnd, QDate first, QDate last,
                                                                  DateRangePickerTexts texts) {
    namespace d = date_picker_detail;
    // The whole struct is stored, so a test reads the help text and both button texts from one
    // call.
    d::lastRangeTexts() = texts;
    if (const DateRangePickerAnswer& answer = d::rangeAnswerForTests())
        co_return answer(initialStart, initialEnd, first, last);
    const QString title = texts.helpText.isEmpty() ? QStringLiteral("Selecionar período") : texts.helpText;
    QPointer<QDialog> dialog = d::pickerDialog(context, QStringLiteral("dateRangePickerDialog"), title);
    auto* body = new QWidget(dialog);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    if (!texts.helpText.isEmpty())
        column->addWidget(d::boldLabel(texts.helpText, QStringLiteral("dateRangePickerHelp"), body));
    // Created without a parent: column takes it over in addLayout below, just as row takes over
    // the two side layouts.
    auto* row = new QHBoxLayout;
    QCalendarWidget* calendars[2] = {};
    const QString names[2] = {QStringLiteral("dateRangePickerStart"), QStringLiteral("dateRangePickerEnd")};
    const QString captions[2] = {QStringLiteral("Início"), QStringLiteral("Fim")};
    // Index 0 is the start and 1 the end, as in the names and captions. An invalid end opens on
    // the start day; if the start is invalid too, both calendars open on today, held to the range.
    const QDate initials[2] = {initialStart, initialEnd.isValid() ? initialEnd : initialStart};
    for (int i = 0; i < 2; ++i) {
        auto* side = new QVBoxLayout;
        side->addWidget(new QLabel(captions[i], body));
        calendars[i] = d::pickerCalendar(body, names[i], initials[i], first, last);
        side->addWidget(calendars[i]);
        row->addLayout(side);
    }
    column->addLayout(row);
    QPushButton* confirm = d::addPickerBody(dialog, body, texts.cancelText, texts.confirmText);
    QCalendarWidget* startCalendar = calendars[0];
    QCalendarWidget* endCalendar = calendars[1];
    // The last day follows the first: it can never be chosen before it.
    const auto follow = [startCalendar, endCalendar, last] {
        // Narrowing the range also moves an end day that falls outside it. With 10 to 12 March
        // chosen, moving the start to the 20th takes the end to the 20th; moving the start back to
        // the 5th then leaves the end on the 20th.
        endCalendar->setDateRange(startCalendar->selectedDate(), last);
    };
    // Called once by hand because selectionChanged reports only later changes. It also corrects
    // the initial values: a start on the 10th with an end on the 5th opens with both on the 10th.
    follow();
    // The captured calendars are plain pointers. They are children of the dialog, which is also
    // the connection's context, so the lambda is not called once the dialog is gone.
    QObject::connect(startCalendar, &QCalendarWidget::selectionChanged, dialog, follow);
    confirm->setDefault(true);
    const bool accepted = co_await d::openUntilAnswered(dialog.data());
    std::optional<std::pair<QDate, QDate>> picked;
    // Both days are read at the same moment, after the last run of follow, which is what keeps the
    // first of the pair from being later than the second.
    if (accepted && dialog)
        picked = std::make_pair(startCalendar->selectedDate(), endCalendar->selectedDate());
    if (dialog) dialog->deleteLater();
    co_return picked;
}

}  // namespace vk
