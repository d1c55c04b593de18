#pragma once

#include <QHashFunctions>
#include <QString>

namespace vk {

// One material of the yard's catalogue, as the server lists it. A plain value: a screen that
// changes a price or the status makes a new record with the other fields kept.
struct MaterialItem {
    QString id;    // the server's id; empty when it sent none
    QString code;  // the yard's material code
    QString name;
    QString unit;             // unit of measure label ("KG", ...)
    QString status;           // "Ativo" or "Inativo" once read
    QString category;         // group name, " > ", subcategory name
    QString imageUrl;         // address of the picture
    QString imageContentUrl;  // server address of the picture's bytes (fetch it through the data source)
    double purchasePrice = 0.0;
    double salePrice = 0.0;
    double averageCost = 0.0;
    double quantity = 0.0;

    // The status, trimmed and lower-cased, is empty, "ativo", "active" or "ativado".
    bool isActive() const;
    // "code - name", or the name alone without a code.
    QString displayLabel() const;
    // The lower-cased name or code contains the lower-cased query (not trimmed here); an empty
    // query matches every material.
    bool matches(const QString& query) const;
    bool hasImage() const { return !previewImageUrl().isEmpty(); }
    // The address a screen shows the picture from: empty without imageUrl; imageUrl without a
    // content address; else the content address with "v=" + imageUrl (encoded) as cache buster.
    QString previewImageUrl() const;

    bool operator==(const MaterialItem&) const = default;
};

size_t qHash(const MaterialItem& item, size_t seed = 0) noexcept;

}  // namespace vk
