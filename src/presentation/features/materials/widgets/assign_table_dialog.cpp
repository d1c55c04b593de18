/*
 * Lets the user pick a set of clients and suppliers for one table, held as keys in m_selection.
 * The constructor builds one row per option and appends the row and its check box to m_rows and
 * m_checks, so index i means the same entry there and in m_options; the lookups, the filter and
 * syncChecks() rely on that. A tick writes straight to m_selection, while the two bulk buttons
 * change m_selection first and then bring the boxes in line. Salvar and Cancelar just accept or
 * reject, so a caller checks the dialog result before using selection().
 */
#include "presentation/features/materials/widgets/assign_table_dialog.h"

#include "core/ui/page_scroll_area.h"
#include "core/ui/theme_apply.h"
#include "presentation/features/materials/controller/materials_controller.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/search_field_icon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vk {

// Keys in initial that match no option get no row, but they stay in m_selection and come back from
// selection() unless Limpar seleção empties the set.
AssignTableDialog::AssignTableDialog(const QString& tableName, QList<CounterpartyOption> options,
                                     QSet<QString> initial, QWidget* parent)
    : QDialog(parent), m_options(std::move(options)), m_selection(std::move(initial)) {
    setObjectName(QStringLiteral("assignTableDialog"));
    setModal(true);
    const QString title = QStringLiteral("Atribuir \"") + tableName + QStringLiteral("\"");
    setWindowTitle(title);
    const FinancePalette palette = financePaletteOf(parent ? parent : this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("assignTableTitle"));
    heading->setProperty("vkText", QStringLiteral("titleLarge"));
    heading->setWordWrap(true);
    column->addWidget(heading);

    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("assignTableFilter"));
    m_filter->setPlaceholderText(QStringLiteral("Filtrar cliente/fornecedor"));
    m_filter->setAccessibleName(QStringLiteral("Filtrar cliente/fornecedor"));
    m_filter->setClearButtonEnabled(true);
    new SearchFieldIcon(m_filter, appIcon(AppIcon::search, palette.textSecondary, 18));
    column->addWidget(m_filter);

    auto* scroll = new PageScrollArea(this);
    scroll->setObjectName(QStringLiteral("assignTableList"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget(scroll);
    auto* rows = new QVBoxLayout(host);
    rows->setContentsMargins(0, 0, 8, 0);
    rows->setSpacing(2);
    for (const CounterpartyOption& option : m_options) {
        auto* row = new QWidget(host);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 4, 4, 4);
        line->setSpacing(10);
        auto* check = new QCheckBox(row);
        check->setObjectName(QStringLiteral("assign_") + option.key);
        check->setAccessibleName(option.label);
        check->setChecked(m_selection.contains(option.key));
        line->addWidget(check, 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* name = new QLabel(option.label, row);
        // Plain text, so a name that contains angle brackets is shown as typed and not read as
        // rich text.
        name->setTextFormat(Qt::PlainText);
        auto* sub = new QLabel(subtitleFor(option), row);
        sub->setTextFormat(Qt::PlainText);
        sub->setProperty("vkText", QStringLiteral("bodySmall"));
        sub->setStyleSheet(QStringLiteral("QLabel { color: rgba(%1, %2, %3, %4); }")
                               .arg(palette.textSecondary.red())
                               .arg(palette.textSecondary.green())
                               .arg(palette.textSecondary.blue())
                               .arg(palette.textSecondary.alpha()));
        texts->addWidget(name);
        texts->addWidget(sub);
        line->addLayout(texts, 1);
        // Copied for the lambda below, which outlives the loop's reference to the option.
        const QString key = option.key;
        // Connected after setChecked() above, so filling in the initial ticks does not run this
        // slot.
        connect(check, &QCheckBox::toggled, this, [this, key](bool on) {
            if (on)
                m_selection.insert(key);
            else
                m_selection.remove(key);
        });
        // The whole row ticks its box.
        name->setBuddy(check);
        rows->addWidget(row);
        m_rows.append(row);
        m_checks.append(check);
    }
    // Takes up the spare height when few rows are left, which keeps them packed at the top.
    rows->addStretch(1);
    scroll->setWidget(host);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_selectAll = new QPushButton(QStringLiteral("Selecionar todos"), this);
    m_clear = new QPushButton(QStringLiteral("Limpar seleção"), this);
    m_cancel = new QPushButton(QStringLiteral("Cancelar"), this);
    m_save = new QPushButton(QStringLiteral("Salvar"), this);
    m_selectAll->setObjectName(QStringLiteral("assignSelectAll"));
    m_clear->setObjectName(QStringLiteral("assignClear"));
    m_cancel->setObjectName(QStringLiteral("assignCancel"));
    m_save->setObjectName(QStringLiteral("assignSave"));
    for (QPushButton* b : {m_selectAll, m_clear, m_cancel}) {
        b->setProperty("vkButton", QStringLiteral("text"));
        // Without this, a focused button in a QDialog would take over as the default one. With it,
        // Enter stays with Salvar, also while typing in the filter.
        b->setAutoDefault(false);
    }
    m_save->setProperty("vkButton", QStringLiteral("filled"));
    m_save->setDefault(true);
    buttons->addWidget(m_selectAll);
    buttons->addWidget(m_clear);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    connect(m_filter, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(m_selectAll, &QPushButton::clicked, this, [this] {
        // Goes over the options and not the visible rows, and adds to what is already selected.
        for (const CounterpartyOption& o : m_options) m_selection.insert(o.key);
        syncChecks();
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        // Drops every key, those of filtered-out rows included.
        m_selection.clear();
        syncChecks();
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &QDialog::accept);

    // 620 by 520 of content, narrower when the window is.
    const int hostWidth = parent && parent->window() ? parent->window()->width() : 1366;
    const int hostHeight = parent && parent->window() ? parent->window()->height() : 768;
    // Leaves a 32 pixel margin to the host window within fixed bounds. A window 1000 wide gives
    // 660, one 600 wide gives 568, and one 300 wide gives the minimum of 320, which is then wider
    // than the window.
    resize(std::min(620 + 40, std::max(320, hostWidth - 32)),
           std::min(520 + 140, std::max(360, hostHeight - 32)));
    m_filter->setFocus();
}

// The id is left out when empty, the code when it has no value. Kind "Cliente", id "7" and code
// "A1" give "Cliente • ID: 7 • Código: A1"; the kind alone gives "Cliente".
QString AssignTableDialog::subtitleFor(const CounterpartyOption& option) {
    QStringList parts{option.kind};
    if (!option.id.isEmpty()) parts.append(QStringLiteral("ID: ") + option.id);
    if (option.code) parts.append(QStringLiteral("Código: ") + *option.code);
    return parts.join(QStringLiteral(" • "));
}

// Linear search by key; the first match wins if a key occurs twice, and an unknown key gives null.
QCheckBox* AssignTableDialog::checkBoxFor(const QString& key) const {
    for (int i = 0; i < m_options.size(); ++i)
        if (m_options.at(i).key == key) return m_checks.at(i);
    return nullptr;
}

// Keys come in option order. A row that is merely scrolled out of view still counts as shown, and
// ticks play no part.
QStringList AssignTableDialog::shownKeys() const {
    QStringList keys;
    for (int i = 0; i < m_options.size(); ++i)
        if (!m_rows.at(i)->isHidden()) keys.append(m_options.at(i).key);
    return keys;
}

// Tests every option again on each change of the text and hides rows without touching m_selection,
// so a ticked row keeps its tick while it is filtered out.
void AssignTableDialog::applyFilter() {
    const QString text = m_filter->text();
    for (int i = 0; i < m_options.size(); ++i)
        m_rows.at(i)->setHidden(!MaterialsController::optionMatchesFilter(m_options.at(i), text));
}

// Copies m_selection to the boxes, the opposite direction to the toggled slot. Call it after
// changing the set in bulk.
void AssignTableDialog::syncChecks() {
    for (int i = 0; i < m_options.size(); ++i) {
        QCheckBox* check = m_checks.at(i);
        const bool on = m_selection.contains(m_options.at(i).key);
        if (check->isChecked() != on) {
            // m_selection already holds the wanted state, so toggled is kept from writing it back
            // while the box changes.
            const QSignalBlocker block(check);
            check->setChecked(on);
        }
    }
}

}  // namespace vk
