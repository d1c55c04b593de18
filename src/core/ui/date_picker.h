#pragma once

#include <QDate>
#include <QTime>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace vk {

// The one date picker of the program: a pt_BR calendar over the context's window that opens
// on `initial` and lets the user choose a day between first and last. None when cancelled.
QCoro::Task<std::optional<QDate>> pickDate(QWidget* context, QDate initial, QDate first, QDate last);

// Tests answer the picker themselves: while set, pickDate shows nothing and gives the answer.
using DatePickerAnswer = std::function<std::optional<QDate>(QDate initial, QDate first, QDate last)>;
void setDatePickerAnswerForTests(DatePickerAnswer answer);

// The one time picker: hours and minutes (24 h, as in Brazil) opening on `initial`. None when
// cancelled.
QCoro::Task<std::optional<QTime>> pickTime(QWidget* context, QTime initial);

using TimePickerAnswer = std::function<std::optional<QTime>(QTime initial)>;
void setTimePickerAnswerForTests(TimePickerAnswer answer);

}  // namespace vk
