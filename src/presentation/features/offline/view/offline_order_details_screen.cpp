/*
 * Shows one queued order in a modal dialog that is drawn twice. The constructor lays out the title
 * bar and an empty scroll body, lets rebuild() put the loading block there and then starts reading
 * the catalogue. When that read ends, with rows or with an error, the same rebuild() clears the
 * body and draws the summary and the items from m_row and m_materials. The screen writes nothing
 * to the store itself: editing and deleting are callbacks from the caller, run once the dialog has
 * closed.
 */
#include "presentation/features/offline/view/offline_order_details_screen.h"

#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/theme_apply.h"
#include "offline/models/offline_sync_error.h"
#include "offline/storage/offline_database.h"
#include "presentation/features/offline/offline_theme.h"
#include "presentation/features/offline/utils/offline_orders_view_data.h"
#include "presentation/features/offline/utils/offline_quantity_format.h"
#include "presentation/features/offline/widgets/offline_list_blocks.h"
#include "presentation/widgets/app_icon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace offline_order_details_detail {

// QLabel is itself a QFrame, so a rule on plain QFrame would also draw the border around the text
// inside. Tying the rule to the object name keeps it on the box, so name must be usable as a style
// sheet id.
QFrame* infoBox(const QString& text, QWidget* parent, const QString& name) {
    auto* box = new QFrame(parent);
    box->setObjectName(name);
    box->setStyleSheet(OfflineTheme::cardBorder().styleSheet(QStringLiteral("QFrame#") + name));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(12, 10, 12, 10);
    auto* label = new QLabel(text, box);
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    return box;
}

// MM is the month and mm the minutes, and HH counts 24 hours, so nine seconds past 14:07 ends in
// 14:07:09. An invalid time gives an empty string.
QString fullTime(const QDateTime& t) {
    return t.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

}  // namespace offline_order_details_detail

namespace ood_detail = offline_order_details_detail;

// The dialog hangs on the top-level window of parent, while closeWithOwner gets parent itself. An
// empty onEdit or onDelete leaves its button out, and a null store means the shared database
// instance.
OfflineOrderDetailsScreen::OfflineOrderDetailsScreen(OfflineOrderRow row, std::function<void()> onEdit,
                                                     std::function<void()> onDelete, OfflineDatabase* store,
                                                     QWidget* parent)
    : QDialog(parent ? parent->window() : nullptr),
      m_row(std::move(row)),
      m_onEdit(std::move(onEdit)),
      m_onDelete(std::move(onDelete)),
      m_store(store) {
    closeWithOwner(this, parent);
    setObjectName(QStringLiteral("offlineOrderDetails"));
    setModal(true);
    setWindowTitle(QStringLiteral("Pedido ") + m_row.displayLabel());
    applyThemeTo(*this, OfflineTheme::theme());
    if (parentWidget()) resize(parentWidget()->size());
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("offlineDetailsBar"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 6, 12, 6);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("offlineDetailsBack"));
    back->setToolTip(QStringLiteral("Voltar"));
    back->setAccessibleName(QStringLiteral("Voltar"));
    back->setIcon(appIcon(AppIcon::arrowBack, Qt::white, 22));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, &QDialog::reject);
    barLayout->addWidget(back);
    auto* title = new QLabel(windowTitle(), bar);
    title->setProperty("vkText", QStringLiteral("titleLarge"));
    barLayout->addWidget(title, 1);
    // The run argument must point to a member, because the click handler keeps the pointer long
    // after the constructor has returned. The references this helper captures are needed only
    // while the bar is being built.
    const auto action = [&](AppIcon icon, const QString& tip, const char* name, std::function<void()>* run) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        b->setIcon(appIcon(icon, Qt::white, 22));
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, [this, run] {
            // The details close first; the action then runs over the tab.
            std::function<void()> then = *run;
            // The callable was copied above because closing may lead to the dialog's destruction,
            // and *run lives inside the dialog. The timer has no context object, so the copy still
            // runs from the event loop if the dialog is gone by then.
            accept();
            if (then) QTimer::singleShot(0, then);
        });
        barLayout->addWidget(b);
    };
    if (m_onEdit) action(AppIcon::edit, QStringLiteral("Editar pedido"), "offlineDetailsEdit", &m_onEdit);
    if (m_onDelete)
        action(AppIcon::deleteOutline, QStringLiteral("Excluir pedido"), "offlineDetailsDelete", &m_onDelete);
    outer->addWidget(bar);

    // This call supplies m_host and m_body, which rebuild() fills, so it has to come before the
    // first rebuild().
    auto* scroll = makeOfflineListScroll(this, m_host, m_body, QMargins(16, 12, 16, 16), 10);
    outer->addWidget(scroll, 1);
    // m_loading starts as true, so this first pass draws only the loading block, which stays up
    // while the catalogue is read.
    rebuild();
    loadMaterials();
}

// Both outcomes go through apply, so a failed read also ends the loading state and the order still
// appears. Calling this again doesn't raise m_loading: the present content stays until the new
// rows replace it, and a failure then leaves m_materials empty.
void OfflineOrderDetailsScreen::loadMaterials() {
    const auto apply = [this](QList<OfflineMaterialRow> rows) {
        m_materials = std::move(rows);
        m_loading = false;
        rebuild();
    };
    // Without the catalogue the items show without units.
    spawn(this, (m_store ? *m_store : OfflineDatabase::instance()).listMaterials(), apply,
          [apply](std::exception_ptr) { apply({}); });
}

// Every pass starts from a cleared body, so it can be repeated at will. While loading it stops
// after the placeholder.
void OfflineOrderDetailsScreen::rebuild() {
    namespace d = ood_detail;
    clearOfflineList(m_body);
    if (m_loading) {
        addOfflineLoadingBlock(m_body, m_host, QStringLiteral("offlineDetailsLoading"));
        return;
    }
    // For a restricted purchase the order total, the unit prices and the line totals are all left
    // out. A new line that shows money needs the same check.
    const bool restricted = m_row.isRestrictedPurchase();
    if (offlineOrderIsCompleted(m_row.status)) {
        QString text = QStringLiteral("Pedido concluido e gravado no banco online");
        if (m_row.serverOrderNumber)
            text += QStringLiteral(" (#") + QString::number(*m_row.serverOrderNumber) + QLatin1Char(')');
        // The piece opens with the full stop, so the sentence closes properly with or without the
        // number: with order 57 it reads "online (#57). Nao pode", without one "online. Nao pode".
        text += QStringLiteral(
            ". Nao pode ser editado nem excluido no modo offline. Para alterar, abra Compras na versao "
            "online.");
        m_body->addWidget(d::infoBox(text, m_host, QStringLiteral("offlineDetailsCompleted")));
    }
    const QList<OfflineOrderItemView> items = offlineOrderItems(m_row.payloadJson);
    // Quantities of 10.5 and 4.5 add up to 15. With no items the sum stays at zero and the summary
    // counts 0.
    double weight = 0.0;
    for (const OfflineOrderItemView& i : items) weight += i.quantity;

    auto* summary = new QFrame(m_host);
    summary->setObjectName(QStringLiteral("offlineDetailsSummary"));
    summary->setStyleSheet(
        OfflineTheme::cardBorder().styleSheet(QStringLiteral("QFrame#offlineDetailsSummary")));
    auto* lines = new QVBoxLayout(summary);
    lines->setContentsMargins(14, 12, 14, 12);
    lines->setSpacing(4);
    // Lines appear in the order of the calls. Italics are used for the last error alone.
    const auto line = [&](const QString& text, bool italic = false) {
        auto* l = new QLabel(text, summary);
        l->setWordWrap(true);
        if (italic) l->setStyleSheet(QStringLiteral("font-style: italic;"));
        lines->addWidget(l);
    };
    line(QStringLiteral("Pedido: ") + m_row.displayLabel());
    line(QStringLiteral("Fornecedor: ") + m_row.supplierName);
    if (!restricted) line(QStringLiteral("Total: ") + fmt::money(m_row.total));
    line(QStringLiteral("Itens: ") + QString::number(items.size()) + QStringLiteral(" | Peso total: ") +
         formatOfflineQuantity(weight) + QStringLiteral(" kg"));
    line(QStringLiteral("Data: ") + d::fullTime(m_row.createdAt));
    line(QStringLiteral("Status: ") + offlineOrderStatusLabel(m_row.status));
    if (m_row.serverOrderNumber)
        line(QStringLiteral("Pedido online: ") + QString::number(*m_row.serverOrderNumber));
    if (m_row.syncedAt) line(QStringLiteral("Enviado em: ") + d::fullTime(*m_row.syncedAt));
    // A stored error made only of spaces counts as none.
    if (m_row.lastError && !m_row.lastError->trimmed().isEmpty())
        line(QStringLiteral("Ultimo erro: ") + OfflineSyncErrorInfo::humanizeStored(m_row.lastError), true);
    m_body->addWidget(summary);

    auto* heading = new QLabel(QStringLiteral("Itens do pedido"), m_host);
    heading->setProperty("vkText", QStringLiteral("titleMedium"));
    m_body->addWidget(heading);
    // The loop below then has nothing to draw, so this box stands in for the list.
    if (items.isEmpty())
        m_body->addWidget(d::infoBox(QStringLiteral("Nenhum item encontrado para este pedido."), m_host,
                                     QStringLiteral("offlineDetailsNoItems")));
    int position = 0;
    for (const OfflineOrderItemView& item : items) {
        auto* box = new QFrame(m_host);
        box->setObjectName(QStringLiteral("offlineDetailsItem"));
        box->setStyleSheet(
            OfflineTheme::cardBorder().styleSheet(QStringLiteral("QFrame#offlineDetailsItem")));
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(12, 8, 12, 8);
        auto* texts = new QVBoxLayout;
        // The counter goes up before it is printed, so the first item is "1. ".
        auto* name = new QLabel(QString::number(++position) + QStringLiteral(". ") + item.material, box);
        name->setStyleSheet(QStringLiteral("font-weight: 700;"));
        name->setWordWrap(true);
        texts->addWidget(name);
        QString figures = offlineOrderItemQuantityText(item, m_materials);
        if (!restricted) figures += QStringLiteral("  X  ") + fmt::money(item.unitPrice);
        texts->addWidget(new QLabel(figures, box));
        row->addLayout(texts, 1);
        if (!restricted) {
            auto* total = new QLabel(fmt::money(item.lineTotal()), box);
            total->setObjectName(QStringLiteral("offlineDetailsItemTotal"));
            total->setStyleSheet(QStringLiteral("font-weight: 700;"));
            row->addWidget(total);
        }
        m_body->addWidget(box);
    }
    // The stretch takes the spare height, so a short order stays at the top instead of spreading
    // over the window.
    m_body->addStretch(1);
}

}  // namespace vk
