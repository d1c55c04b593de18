#pragma once

#include "utils/coupon_shared.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// What a shared price table is made of: the text for messaging, the receipt and the PDF. Each
// lists the materials given, in the order given, with their price in the selected table.
namespace vk::price_table_documents {

struct Row {
    QString name;
    double price = 0;
};

// "Tabela de preços", the title line, an empty line, then per material its name, its price and
// an empty line; every line ends with a line break.
QString shareText(const QString& title, const QList<Row>& rows);

// The receipt of the table: the company's first header line as its name ("Varkendal Desktop"
// without header lines), the other lines under it, one "1 UN" line per material.
CouponData couponData(const QList<Row>& rows, const QStringList& headerLines, const CouponCompanyStyle& style,
                      const QDateTime& now);
// "R$:1.234,50": the receipt's unit and total column.
QString couponPrice(double price);

// A4 portrait, 24 pt margins, the heading once at the top of the first page.
QByteArray pdf(const QString& title, const QList<Row>& rows);
// "tabela_precos_yyyyMM.pdf".
QString pdfFileName(const QDate& date);

}  // namespace vk::price_table_documents
