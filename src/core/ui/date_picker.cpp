#include "core/ui/date_picker.h"

#include "core/theme/contrast.h"
#include "core/ui/varken_dialog.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace vk {

namespace date_picker_detail {

DatePickerAnswer& answerForTests() {
    static DatePickerAnswer answer;
    return answer;
}

QString& lastHelpText() {
    static QString text;
    return text;
}

TimePickerAnswer& timeAnswerForTests() {
    static TimePickerAnswer answer;
    return answer;
}

// The modal window both pickers open over the context's window.
QDialog* pickerDialog(QWidget* context, const QString& name, const QString& title) {
    auto* dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setModal(true);
    return dialog;
}

// The picker's own widget above "Cancelar" and "OK".
void addPickerBody(QDialog* dialog, QWidget* body) {
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(body);
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

// Shows the picker and answers whether it closed on "OK" (false also when it was destroyed).
QCoro::Task<bool> openUntilAnswered(QDialog* shown) {
    const QPointer<QDialog> dialog(shown);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    co_return finished&& dialog && dialog->result() == QDialog::Accepted;
}

}  // namespace date_picker_detail

void setTimePickerAnswerForTests(TimePickerAnswer answer) {
    date_picker_detail::timeAnswerForTests() = std::move(answer);
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget* context, QTime initial) {
    if (const TimePickerAnswer& answer = date_picker_detail::timeAnswerForTests()) co_return answer(initial);
    QPointer<QDialog> dialog = date_picker_detail::pickerDialog(context, QStringLiteral("timePickerDialog"),
                                                                QStringLiteral("Selecionar horário"));
    auto* edit = new QTimeEdit(dialog);
    edit->setObjectName(QStringLiteral("timePickerEdit"));
    edit->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setTime(initial.isValid() ? initial : QTime(0, 0));
    date_picker_detail::addPickerBody(dialog, edit);
    const bool accepted = co_await date_picker_detail::openUntilAnswered(dialog.data());
    std::optional<QTime> picked;
    if (accepted && dialog) {
        const QTime chosen = edit->time();
        picked = QTime(chosen.hour(), chosen.minute());
    }
    if (dialog) dialog->deleteLater();
    co_return picked;
}

void setDatePickerAnswerForTests(DatePickerAnswer answer) {
    date_picker_detail::answerForTests() = std::move(answer);
}

QString lastDatePickerHelpText() {
    return date_picker_detail::lastHelpText();
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget* context, QDate initial, QDate first, QDate last,
                                           QString helpText) {
    date_picker_detail::lastHelpText() = helpText;
    if (const DatePickerAnswer& answer = date_picker_detail::answerForTests())
        co_return answer(initial, first, last);
    const QString title = helpText.isEmpty() ? QStringLiteral("Selecionar data") : helpText;
    QPointer<QDialog> dialog =
        date_picker_detail::pickerDialog(context, QStringLiteral("datePickerDialog"), title);
    QLabel* help = nullptr;
    if (!helpText.isEmpty()) {
        help = new QLabel(helpText, dialog);
        help->setObjectName(QStringLiteral("datePickerHelp"));
        QFont font = help->font();
        font.setBold(true);
        help->setFont(font);
    }
    auto* calendar = new QCalendarWidget(dialog);
    calendar->setObjectName(QStringLiteral("datePickerCalendar"));
    calendar->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setGridVisible(false);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setDateRange(first, last);
    calendar->setSelectedDate(initial.isValid() ? initial : QDate::currentDate());
    // The calendar paints its navigation bar in the highlight colour, but the app's tool-button
    // ink is meant for the window colour and vanished there: the month and year take the
    // highlight's own text colour.
    const QColor bar = calendar->palette().color(QPalette::Highlight);
    const QColor ink = readableOn(calendar->palette().color(QPalette::HighlightedText), bar);
    calendar->setStyleSheet(
        QStringLiteral("#qt_calendar_navigationbar QToolButton { color: %1; }").arg(ink.name()));
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    QWidget* body = calendar;
    if (help) {
        body = new QWidget(dialog);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(help);
        column->addWidget(calendar);
    }
    date_picker_detail::addPickerBody(dialog, body);
    const bool accepted = co_await date_picker_detail::openUntilAnswered(dialog.data());
    std::optional<QDate> picked;
    if (accepted && dialog) picked = calendar->selectedDate();
    if (dialog) dialog->deleteLater();
    co_return picked;
}

}  // namespace vk
