#include "core/ui/date_picker.h"

#include "core/theme/contrast.h"
#include "core/ui/varken_dialog.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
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

TimePickerAnswer& timeAnswerForTests() {
    static TimePickerAnswer answer;
    return answer;
}

}  // namespace date_picker_detail

void setTimePickerAnswerForTests(TimePickerAnswer answer) {
    date_picker_detail::timeAnswerForTests() = std::move(answer);
}

QCoro::Task<std::optional<QTime>> pickTime(QWidget* context, QTime initial) {
    if (const TimePickerAnswer& answer = date_picker_detail::timeAnswerForTests()) co_return answer(initial);
    QPointer<QDialog> dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("timePickerDialog"));
    dialog->setWindowTitle(QStringLiteral("Selecionar horário"));
    dialog->setModal(true);
    auto* layout = new QVBoxLayout(dialog);
    auto* edit = new QTimeEdit(dialog);
    edit->setObjectName(QStringLiteral("timePickerEdit"));
    edit->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    edit->setDisplayFormat(QStringLiteral("HH:mm"));
    edit->setTime(initial.isValid() ? initial : QTime(0, 0));
    layout->addWidget(edit);
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<QTime> picked;
    if (finished && dialog && dialog->result() == QDialog::Accepted) {
        const QTime chosen = edit->time();
        picked = QTime(chosen.hour(), chosen.minute());
    }
    if (dialog) dialog->deleteLater();
    co_return picked;
}

void setDatePickerAnswerForTests(DatePickerAnswer answer) {
    date_picker_detail::answerForTests() = std::move(answer);
}

QCoro::Task<std::optional<QDate>> pickDate(QWidget* context, QDate initial, QDate first, QDate last) {
    if (const DatePickerAnswer& answer = date_picker_detail::answerForTests())
        co_return answer(initial, first, last);
    QPointer<QDialog> dialog = new QDialog(context ? context->window() : nullptr);
    dialog->setObjectName(QStringLiteral("datePickerDialog"));
    dialog->setWindowTitle(QStringLiteral("Selecionar data"));
    dialog->setModal(true);
    auto* layout = new QVBoxLayout(dialog);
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
    layout->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(calendar, &QCalendarWidget::activated, dialog, &QDialog::accept);
    layout->addWidget(buttons);
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<QDate> picked;
    if (finished && dialog && dialog->result() == QDialog::Accepted) picked = calendar->selectedDate();
    if (dialog) dialog->deleteLater();
    co_return picked;
}

}  // namespace vk
