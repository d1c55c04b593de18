#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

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
// A quantity as a person reads it: compactNumber with at most maxDecimals, then a blank and the
// unit when there is one: 1.5 kg is "1,5 kg", 1500 kg "1.500 kg", 2 pieces "2 un". Every text
// here reads back through num::readTyped to the value it shows (the unit put aside).
QString quantity(double value, QStringView unit, int maxDecimals = 3);
// A percentage: the given decimals, grouping on, the sign glued: 12.5 is "12,5%".
QString percent(double value, int decimals = 1);
// For machines only, never for a text a person reads: fixed decimals in the point notation, no
// grouping ("1500.50"), for wire bodies, keys the program compares, coordinates and style sheets;
// QLocale::FloatingPointShortest as the decimals gives the shortest text that reads back exactly.
QString pointDecimal(double value, int decimals);
// "dd/MM/yyyy", "dd/MM/yyyy HH:mm", "HH:mm".
QString date(const QDate& d);
QString dateTime(const QDateTime& dt);
QString time(const QTime& t);

}  // namespace vk::fmt
