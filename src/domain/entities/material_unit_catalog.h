#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

// One unit of measure a yard trades in. Codes are upper case and may hold "³", "²" or "Ç".
struct MaterialUnitOption {
    QString code;
    QString name;
    QString description;
    QStringList examples;

    // "KG — Quilograma".
    QString displayLabel() const { return code + QStringLiteral(" — ") + name; }
    bool operator==(const MaterialUnitOption&) const = default;
};

struct MaterialUnitGroup {
    QString name;
    QString description;
    QList<MaterialUnitOption> options;  // in display order

    bool operator==(const MaterialUnitGroup&) const = default;
};

// A unit chosen in the picker or recognised in a stored text.
struct MaterialUnitSelection {
    QString groupName;
    MaterialUnitOption unit;

    QString displayLabel() const { return unit.displayLabel(); }
    bool operator==(const MaterialUnitSelection&) const = default;
};

// The built-in catalogue of units. A material's unit travels to and from the server as free
// text; the catalogue only interprets it. Constant data and pure functions: nothing fails.
class MaterialUnitCatalog {
  public:
    MaterialUnitCatalog() = delete;

    // The seven groups with their 23 units, in display order.
    static const QList<MaterialUnitGroup>& groups();
    // The unit the material form starts with: "KG" with its own description and examples (not
    // the catalogue's KG entry), always in the group "Peso (mais usadas)".
    static const MaterialUnitOption& defaultOption();
    static MaterialUnitSelection defaultSelection();

    // Trimmed, upper-cased, every blank removed, "³" read as "3" and "²" as "2".
    static QString normalizeCode(const QString& text);
    // The group of exactly that name (trimmed input; case and accents count).
    static std::optional<MaterialUnitGroup> findGroup(const QString& name);
    // The first unit, in display order, whose normalised code equals the normalised text.
    static std::optional<MaterialUnitOption> findUnit(const QString& text);
    static std::optional<MaterialUnitGroup> findGroupForUnit(const QString& code);
    // The code a spelled-out name stands for ("QUILO" -> "KG"), compared trimmed and upper
    // case with its blanks kept; empty text when it is no alias.
    static QString aliasToCode(const QString& text);
    // The catalogue entry a stored unit text stands for: a code in any case and spacing, or an
    // alias; nothing for blank or unknown text.
    static std::optional<MaterialUnitSelection> resolveFromStored(const QString& stored);
    // The code to store: the catalogue code when the text resolves; else the trimmed text cut
    // before the first "—", else before the first " - ".
    static QString codeForSave(const QString& value);
    // Whether the unit is counted (pieces, boxes, bales...) rather than weighed or measured.
    static bool isCountBasedUnit(const QString& unit);
};

}  // namespace vk
