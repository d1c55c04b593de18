#pragma once

#include <QColor>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The colour the user gave each price table, kept on this computer only (in the secure
// storage, never sent to the server). No cache: every call reads or writes the store. Never
// fails: an unreadable or missing value is no colour, and a value that cannot be written is lost.
class PriceTableColorPreferences {
  public:
    PriceTableColorPreferences() = delete;

    // The stored colour of the table, or none.
    static QCoro::Task<std::optional<QColor>> getColor(QString name);
    static QCoro::Task<void> setColor(QString name, QColor color);

    // "price_table_color_" + the trimmed name.
    static QString storageKey(const QString& name);
    // The 32-bit ARGB value in lower-case hexadecimal, no prefix or leading zeros ("ff2196f3",
    // "0" for the fully transparent colour).
    static QString encode(const QColor& color);
    // The colour of such a text (either case); none for a blank text or one that does not read.
    static std::optional<QColor> decode(const QString& text);
};

}  // namespace vk
