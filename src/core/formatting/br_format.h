#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

// Every pt_BR text form of numbers, money and dates goes through here.
namespace vk::fmt {

const QLocale& ptBr();

// "R$ 1.234,56" (plain space after the symbol), "-R$ 10,00" for negatives.
QString money(double value, int decimals = 2);
// The same text with a no-break space after every "R$", so a label that wraps never leaves the
// symbol at the end of one line and the amount on the next.
QString keepMoneyTogether(QString text);
// "1.234,56" with the given decimals; grouping on.
QString number(double value, int decimals);
// Weight in kilograms with three decimals unless told: "1.234,500".
QString weightKg(double value, int decimals = 3);
// At most maxDecimals decimals, trailing zeros dropped, grouping on (the "#,##0.###" pattern):
// 22.5 is "22,5", 2 is "2", 1.234 is "1,234", 1234.5 is "1.234,5". Not finite gives "0".
QString compactNumber(double value, int maxDecimals = 3);
// "dd/MM/yyyy", "dd/MM/yyyy HH:mm", "HH:mm".
QString date(const QDate& d);
QString dateTime(const QDateTime& dt);
QString time(const QTime& t);

}  // namespace vk::fmt
