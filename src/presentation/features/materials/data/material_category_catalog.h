#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vk {

struct MaterialSubcategory {
    QString name;
    QString description;

    bool operator==(const MaterialSubcategory&) const = default;
};

struct MaterialCategoryGroup {
    QString name;
    QString description;
    QList<MaterialSubcategory> subcategories;  // in display order, at least three

    bool operator==(const MaterialCategoryGroup&) const = default;
};

// A category chosen in the picker or recognised in a stored text.
struct MaterialCategorySelection {
    QString groupName;
    QString subcategoryName;

    // "group > subcategory", as the server keeps it.
    QString storedValue() const;
    bool operator==(const MaterialCategorySelection&) const = default;
};

// The built-in two-level catalogue of scrap categories. A material's category travels to and
// from the server as free text ("Metais Não Ferrosos > Cobre"); the catalogue only interprets
// it. Constant data and pure functions; names compare exactly after trimming the input.
class MaterialCategoryCatalog {
  public:
    MaterialCategoryCatalog() = delete;

    // The 18 groups with their 94 subcategories, in display order.
    static const QList<MaterialCategoryGroup>& groups();

    static std::optional<MaterialCategoryGroup> findGroup(const QString& name);
    static std::optional<MaterialSubcategory> findSubcategory(const MaterialCategoryGroup& group,
                                                              const QString& name);
    // Both trimmed: "group > subcategory", or whichever of the two is not empty.
    static QString formatStored(const QString& groupName, const QString& subcategoryName);
    static QString valueForSave(const std::optional<MaterialCategorySelection>& selection);
    // The catalogue entry of a stored text: "group > subcategory", a bare subcategory name (the
    // first group holding it), or a bare group name (with its first subcategory); nothing else.
    static std::optional<MaterialCategorySelection> resolveFromStored(const QString& stored);
};

}  // namespace vk
