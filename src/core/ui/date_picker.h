#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// The one date picker of the program: a pt_BR calendar over the context's window that opens
// on `initial` and lets the user choose a day between first and last. None when cancelled.
// A help text, when given, heads the calendar and titles its window ("Selecione o mês").
QCoro::Task<std::optional<QDate>> pickDate(QWidget* context, QDate initial, QDate first, QDate last,
                                           QString helpText = {});

// Tests answer the picker themselves: while set, pickDate shows nothing and gives the answer.
using DatePickerAnswer = std::function<std::optional<QDate>(QDate initial, QDate first, QDate last)>;
void setDatePickerAnswerForTests(DatePickerAnswer answer);
// The help text of the latest pickDate call (answered by a test or shown).
QString lastDatePickerHelpText();

// The one time picker: hours and minutes (24 h, as in Brazil) opening on `initial`. None when
// cancelled.
QCoro::Task<std::optional<QTime>> pickTime(QWidget* context, QTime initial);

using TimePickerAnswer = std::function<std::optional<QTime>(QTime initial)>;
void setTimePickerAnswerForTests(TimePickerAnswer answer);

}  // namespace vk
