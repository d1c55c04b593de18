#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// The one date picker of the program: a pt_BR calendar over the context's window that opens
// on `initial` and lets the user choose a day between first and last. None when cancelled.
// A help text, when given, heads the calendar and titles its window ("Selecione o mês").
// The buttons say "Cancelar" and "OK" unless told otherwise ("Próximo", "Aplicar").
QCoro::Task<std::optional<QDate>> pickDate(QWidget* context, QDate initial, QDate first, QDate last,
                                           QString helpText = {},
                                           QString cancelText = QStringLiteral("Cancelar"),
                                           QString confirmText = QStringLiteral("OK"));

// Tests answer the picker themselves: while set, pickDate shows nothing and gives the answer.
using DatePickerAnswer = std::function<std::optional<QDate>(QDate initial, QDate first, QDate last)>;
void setDatePickerAnswerForTests(DatePickerAnswer answer);
// The help text of the latest pickDate call (answered by a test or shown).
QString lastDatePickerHelpText();
// The confirm button's text of the latest pickDate call.
QString lastDatePickerConfirmText();

// The one time picker: hours and minutes (24 h, as in Brazil) opening on `initial`. None when
// cancelled. A help text, when given, heads it and titles its window ("Selecione hora inicial");
// the buttons say "Cancelar" and "OK" unless told otherwise ("Avançar", "Aplicar").
QCoro::Task<std::optional<QTime>> pickTime(QWidget* context, QTime initial, QString helpText = {},
                                           QString cancelText = QStringLiteral("Cancelar"),
                                           QString confirmText = QStringLiteral("OK"));

// The texts of the range picker: the help text heads it and titles its window.
struct DateRangePickerTexts {
    QString helpText;
    QString cancelText = QStringLiteral("Cancelar");
    QString confirmText = QStringLiteral("OK");
};

// The range picker: a first and a last day between first and last, in one window with two
// calendars; the last day is never before the first. None when cancelled.
QCoro::Task<std::optional<std::pair<QDate, QDate>>> pickDateRange(QWidget* context, QDate initialStart,
                                                                  QDate initialEnd, QDate first, QDate last,
                                                                  DateRangePickerTexts texts = {});

using DateRangePickerAnswer = std::function<std::optional<std::pair<QDate, QDate>>(
    QDate initialStart, QDate initialEnd, QDate first, QDate last)>;
void setDateRangePickerAnswerForTests(DateRangePickerAnswer answer);
// The texts of the latest pickDateRange call (answered by a test or shown).
DateRangePickerTexts lastDateRangePickerTexts();

using TimePickerAnswer = std::function<std::optional<QTime>(QTime initial)>;
void setTimePickerAnswerForTests(TimePickerAnswer answer);
// The help text and the confirm button's text of the latest pickTime call.
QString lastTimePickerHelpText();
QString lastTimePickerConfirmText();

}  // namespace vk
