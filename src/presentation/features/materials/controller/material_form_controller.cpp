/*
 * Keeps the whole form in one observable state and changes it through update(), so setters,
 * pickers and the save work on the same record. The constructor builds that state and start() then
 * asks for a code when the form is for a new material. The list read for that code is kept and
 * serves again in save() as a first look for duplicates. save() works on a snapshot: it checks the
 * required fields, asks the server about the code or the current stock, and only then builds the
 * input and sends it. Failures end as a message to the prompts and a false result.
 */
#include "presentation/features/materials/controller/material_form_controller.h"
#include "core/async/owned_task.h"
#include "core/formatting/typed_number.h"

#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/file_picker.h"
#include "presentation/features/sales/utils/sales_number_entry.h"

#include <QDebug>
#include <QPointer>
#include <QSet>

namespace vk {

namespace material_form_detail {

QString saveFailed() {
    return QStringLiteral("Não foi possível salvar o material.");
}
QString duplicateCode() {
    return QStringLiteral("Já existe um material com este código.");
}
QString saveError() {
    return QStringLiteral("Erro ao salvar o material.");
}
QString codeFailed() {
    return QStringLiteral("Não foi possível gerar o código automaticamente.");
}
QString pickFailed() {
    return QStringLiteral("Não foi possível selecionar a imagem.");
}

// Codes are equal regardless of outer blanks and letter case, so " ab1 " matches "AB1". Two blank
// codes are equal as well, which is why save() asks only when the typed code is not empty.
bool sameCode(const QString& a, const QString& b) {
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

bool holdsCode(const QList<MaterialItem>& materials, const QString& code) {
    for (const MaterialItem& m : materials)
        if (sameCode(m.code, code)) return true;
    return false;
}

// The hits are only candidates: save() compares codes or ids itself, since a text search may
// return rows that merely contain the text.
MaterialListQuery strictSearch(const QString& text) {
    MaterialListQuery query;
    query.limit = MaterialFormController::kCodeReadLimit;
    query.search = text;
    return query;
}

}  // namespace material_form_detail

// The catalogue selection wins, then the stored text the catalogue could not resolve, then the
// placeholder. fillFromItem() and pickUnit() keep at most one of the first two set.
QString MaterialFormState::unitText() const {
    if (unit) return unit->displayLabel();
    if (rawUnit && !rawUnit->trimmed().isEmpty()) return *rawUnit;
    return QStringLiteral("Selecione a unidade");
}

QString MaterialFormState::categoryText() const {
    if (category) return category->storedValue();
    if (rawCategory && !rawCategory->trimmed().isEmpty()) return *rawCategory;
    return QStringLiteral("Selecione a categoria");
}

MaterialFormController::MaterialFormController(SalesLocalDataSource& dataSource, MaterialFormPrompts& prompts,
                                               QStringList statuses, std::optional<MaterialItem> material,
                                               bool codeLocked, Services services, QObject* parent)
    : StateController<MaterialFormState>(MaterialFormState{}, parent),
      m_dataSource(dataSource),
      m_prompts(prompts),
      m_services(std::move(services)) {
    MaterialFormState s;
    s.statuses = statuses;
    // Defaults come first because fillFromItem() overwrites only what it can read from the
    // material: a blank stored unit leaves the default selection in place, and a status that is
    // not offered leaves the first one.
    if (!statuses.isEmpty()) s.status = statuses.first();
    s.unit = MaterialUnitCatalog::defaultSelection();
    s.autoCode = true;
    s.codeLocked = codeLocked;
    if (material) fillFromItem(s, *material);
    setState(std::move(s));
}

OwnedTask<void> MaterialFormController::start() {
    // An edited material keeps the code it came with; only a new one gets a proposal.
    if (state().isEditing()) co_return;
    co_await computeNextCode();
}

void MaterialFormController::setName(const QString& text) {
    update([&](MaterialFormState& s) { s.name = text; });
}
void MaterialFormController::setCode(const QString& text) {
    update([&](MaterialFormState& s) { s.code = text; });
}
void MaterialFormController::setPurchasePriceText(const QString& text) {
    update([&](MaterialFormState& s) { s.purchasePriceText = text; });
}
void MaterialFormController::setSalePriceText(const QString& text) {
    update([&](MaterialFormState& s) { s.salePriceText = text; });
}
void MaterialFormController::setQuantityText(const QString& text) {
    update([&](MaterialFormState& s) { s.quantityText = text; });
}
void MaterialFormController::setStatus(const QString& status) {
    // A status outside the offered list is ignored, so the state keeps its previous one.
    if (!state().statuses.contains(status)) return;
    update([&](MaterialFormState& s) { s.status = status; });
}

OwnedTask<void> MaterialFormController::setAutoCode(bool on) {
    if (state().codeLocked) co_return;
    // The flag has to be set before the call below, because computeNextCode() returns at once
    // while autoCode is off. A code already in the field is kept.
    update([&](MaterialFormState& s) { s.autoCode = on; });
    if (on && state().code.trimmed().isEmpty()) co_await computeNextCode();
}

// Only the three listed words, in any letter case, give "Inativo"; a blank or unknown status
// counts as "Ativo".
QString MaterialFormController::normalizarStatusVisual(const QString& status) {
    const QString s = status.trimmed().toLower();
    if (s == QLatin1String("inativo") || s == QLatin1String("inactive") || s == QLatin1String("desativado"))
        return QStringLiteral("Inativo");
    return QStringLiteral("Ativo");
}

QString MaterialFormController::fieldTextFor(double value) {
    if (value == 0.0) return QString();
    return num::editableMoney(value);
}

// Digits of a code are joined before they are read, so "A1-2" takes 12. With "01", "M-2" and "4"
// the taken numbers are 1, 2 and 4, the search stops at 3 and the result is "03". Codes without
// digits, with only zeros, or with a number too large for 64 bits take nothing.
QString MaterialFormController::nextCodeFrom(const QList<MaterialItem>& materials) {
    QSet<qint64> used;
    for (const MaterialItem& m : materials) {
        QString digits;
        for (const QChar c : m.code)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits.append(c);
        if (digits.isEmpty()) continue;
        bool ok = false;
        const qint64 n = digits.toLongLong(&ok);
        if (ok && n > 0) used.insert(n);
    }
    qint64 next = 1;
    while (used.contains(next)) ++next;
    return next < 10 ? QStringLiteral("0") + QString::number(next) : QString::number(next);
}

double MaterialFormController::parseNumber(const QString& text) {
    return parseToDouble(text);
}

void MaterialFormController::fillFromItem(MaterialFormState& s, const MaterialItem& material) {
    s.editing = material;
    s.name = material.name;
    s.code = material.code;
    s.purchasePriceText = fieldTextFor(material.purchasePrice);
    s.salePriceText = fieldTextFor(material.salePrice);
    s.quantityText = fieldTextFor(material.quantity);
    // Either the resolved selection or the trimmed raw text is kept and the other is cleared, so a
    // unit the catalogue does not know is still shown and sent back on save. The category below
    // follows the same rule, but has no default to fall back on here.
    if (const auto unit = MaterialUnitCatalog::resolveFromStored(material.unit)) {
        s.unit = unit;
        s.rawUnit.reset();
    } else if (!material.unit.trimmed().isEmpty()) {
        s.rawUnit = material.unit.trimmed();
        s.unit.reset();
    }
    const QString status = normalizarStatusVisual(material.status);
    if (s.statuses.contains(status)) s.status = status;
    if (const auto category = MaterialCategoryCatalog::resolveFromStored(material.category)) {
        s.category = category;
        s.rawCategory.reset();
    } else if (!material.category.trimmed().isEmpty()) {
        s.rawCategory = material.category.trimmed();
        s.category.reset();
    }
    s.storedImageUrl = material.previewImageUrl();
}

OwnedTask<void> MaterialFormController::computeNextCode() {
    // The generating flag also works as a lock: a second call during the read returns here instead
    // of starting another one.
    if (state().codeLocked || !state().autoCode || state().generating) co_return;
    update([](MaterialFormState& s) { s.generating = true; });
    SalesLocalDataSource& ds = m_dataSource;
    MaterialListQuery query;
    query.limit = kCodeReadLimit;
    std::optional<QString> code;
    QList<MaterialItem> read;
    try {
        // A register that could not be read is no empty register: "01" from it would repeat a
        // code already in use. Without the list no code is proposed and the form says so.
        ReadResult<QList<MaterialItem>> materials = co_await ds.fetchMaterialsResult(query);
        if (materials) {
            read = std::move(materials).value();
            code = nextCodeFrom(read);
        }
    } catch (...) {
        code.reset();
    }
    if (!code) {
        m_prompts.showMessage(material_form_detail::codeFailed());
    } else {
        // save() looks through this list before it asks the server. After a failed read the list
        // of the last successful one stays.
        m_codeRead = read;
    }
    // Reached after success and failure alike. If generating stayed true, the guard at the top
    // would refuse later attempts. Without a proposal the field keeps its text.
    update([&](MaterialFormState& s) {
        if (code) s.code = *code;
        s.generating = false;
    });
}

OwnedTask<void> MaterialFormController::pickUnit() {
    MaterialFormPrompts& prompts = m_prompts;
    // While an unresolved stored text is shown there is no catalogue entry to preselect, so the
    // picker opens without one.
    const std::optional<MaterialUnitSelection> initial = state().rawUnit ? std::nullopt : state().unit;
    const std::optional<MaterialUnitSelection> chosen = co_await prompts.pickUnit(initial);
    if (!chosen) co_return;
    update([&](MaterialFormState& s) {
        s.unit = chosen;
        // The raw text must go once a real unit is chosen; otherwise the next pickUnit() would
        // again open without a preselection.
        s.rawUnit.reset();
    });
}

OwnedTask<void> MaterialFormController::pickCategory() {
    MaterialFormPrompts& prompts = m_prompts;
    const std::optional<MaterialCategorySelection> initial =
        state().rawCategory ? std::nullopt : state().category;
    const std::optional<MaterialCategorySelection> chosen = co_await prompts.pickCategory(initial);
    if (!chosen) co_return;
    update([&](MaterialFormState& s) {
        s.category = chosen;
        s.rawCategory.reset();
    });
}

OwnedTask<void> MaterialFormController::selectImage() {
    // The injected picker has priority over the shared instance. Either may be absent, and that
    // ends in the same message as a failed pick.
    FilePicker* picker = m_services.picker ? m_services.picker : FilePicker::instance();
    std::optional<PickedImage> picked;
    std::optional<QString> failure;
    if (!picker) {
        failure = material_form_detail::pickFailed();
    } else {
        try {
            picked = co_await pickImageFromDevice(*picker, this);
        } catch (const ImagePickException& e) {
            failure = e.message();
        } catch (...) {
            failure = material_form_detail::pickFailed();
        }
    }
    // Three outcomes leave the block above: a failure with its text, a picture, or neither when
    // nothing was picked. Only a picture changes the state, so a failure or a cancelled pick keeps
    // the one chosen before.
    if (failure) {
        m_prompts.showMessage(*failure);
        co_return;
    }
    if (!picked) co_return;
    update([&](MaterialFormState& s) { s.pickedImage = picked; });
}

void MaterialFormController::clearSelectedImage() {
    // Drops only the newly picked picture; storedImageUrl of the edited material is not touched.
    update([](MaterialFormState& s) { s.pickedImage.reset(); });
}

// The quantity is a parameter rather than read from the text, because an edit sends the server's
// stock. Without a new picture the image fields keep their initial values.
MaterialInput MaterialFormController::inputFor(const MaterialFormState& s, double quantity) {
    MaterialInput input;
    input.name = s.name.trimmed();
    input.code = s.code.trimmed();
    input.unit = MaterialUnitCatalog::codeForSave(s.unit ? s.unit->unit.code : s.rawUnit.value_or(QString()));
    input.purchasePrice = parseNumber(s.purchasePriceText);
    input.salePrice = parseNumber(s.salePriceText);
    input.quantity = quantity;
    input.category = s.category ? MaterialCategoryCatalog::valueForSave(s.category)
                                : s.rawCategory.value_or(QString()).trimmed();
    input.status = s.status.value_or(QString());
    if (s.pickedImage) {
        input.imageBytes = s.pickedImage->bytes;
        input.imageFileName = s.pickedImage->fileName;
        input.imageContentType = s.pickedImage->contentType;
    }
    return input;
}

OwnedTask<bool> MaterialFormController::save() {
    namespace d = material_form_detail;
    // A copy, so that typing while the server is asked does not change what is checked and sent.
    const MaterialFormState s = state();
    if (s.saving) co_return false;
    if (s.name.trimmed().isEmpty()) {
        m_prompts.showMessage(QStringLiteral("Informe o nome do material."));
        co_return false;
    }
    if (!s.hasCategory()) {
        m_prompts.showMessage(QStringLiteral("Selecione a categoria do material."));
        co_return false;
    }
    if (!s.hasUnit()) {
        m_prompts.showMessage(QStringLiteral("Selecione a unidade de medida."));
        co_return false;
    }
    // Set only after the field checks, whose early returns would otherwise leave the form locked.
    // From here on the catch block leads every path to the reset at the end.
    update([](MaterialFormState& st) { st.saving = true; });
    SalesLocalDataSource& ds = m_dataSource;
    const QString code = s.code.trimmed();
    std::optional<QString> message;
    bool saved = false;
    // Tells the catch block which message fits: an exception during the checks reads as "could not
    // save", one from the create call as an error while saving.
    bool checking = true;
    try {
        double quantity = parseNumber(s.quantityText);
        bool proceed = true;
        if (!s.isEditing()) {
            // A new material never overwrites another: the create call names none by id.
            if (!code.isEmpty()) {
                // A hit in the lists already in memory settles the question without a request; a
                // miss proves nothing, as they may be old, so the server is asked then.
                bool taken = d::holdsCode(m_services.knownMaterials, code) || d::holdsCode(m_codeRead, code);
                bool checked = true;
                if (!taken) {
                    // A search that failed says nothing about the code: the save stops.
                    const ReadResult<QList<MaterialItem>> found =
                        co_await ds.fetchMaterialsResult(d::strictSearch(code));
                    checked = found.ok();
                    taken = checked && d::holdsCode(found.value(), code);
                }
                if (!checked) {
                    message = d::saveFailed();
                    proceed = false;
                } else if (taken) {
                    message = d::duplicateCode();
                    proceed = false;
                }
            }
        } else {
            // The stock may have moved since the list was loaded: send what the server has now.
            const MaterialItem& edited = *s.editing;
            // The code is the narrower search; the name serves only for a material without one.
            const QString search =
                !edited.code.trimmed().isEmpty() ? edited.code.trimmed() : edited.name.trimmed();
            // A read that could not be made stops the save instead of passing as "none found".
            const ReadResult<QList<MaterialItem>> read =
                co_await ds.fetchMaterialsResult(d::strictSearch(search));
            const QList<MaterialItem> found = read.ok() ? read.value() : QList<MaterialItem>();
            // The id is tried over all hits before the code is, so a row that merely shares the
            // code cannot win over the edited material itself. The code comparison further down
            // respects letter case, unlike sameCode().
            std::optional<MaterialItem> fresh;
            for (const MaterialItem& m : found)
                if (!edited.id.trimmed().isEmpty() && m.id.trimmed() == edited.id.trimmed()) {
                    fresh = m;
                    break;
                }
            if (!fresh)
                for (const MaterialItem& m : found)
                    if (!edited.code.trimmed().isEmpty() && m.code.trimmed() == edited.code.trimmed()) {
                        fresh = m;
                        break;
                    }
            // Without the server's row the current stock is unknown, and sending the form's number
            // could undo a movement made meanwhile.
            if (!fresh) {
                message = d::saveFailed();
                proceed = false;
            } else {
                // Replaces the quantity read from the form: with 10 in the field and 7 on the
                // server, 7 is sent.
                quantity = fresh->quantity;
            }
        }
        checking = false;
        if (proceed) {
            const MaterialInput input = inputFor(s, quantity);
            saved = co_await ds.createMaterial(input);
            if (!saved) message = d::saveFailed();
        }
    } catch (...) {
        // A check that could not be made stops the save like a refusal.
        message = checking ? d::saveFailed() : d::saveError();
    }
    if (message) m_prompts.showMessage(*message);
    update([](MaterialFormState& st) { st.saving = false; });
    co_return saved;
}

}  // namespace vk
