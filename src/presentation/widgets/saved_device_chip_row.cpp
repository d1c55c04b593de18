/*
 * Fills a wrapping row with chips, each a framed checkable button beside its delete button, and
 * reports clicks on either by position. setChips throws the row away and builds it anew, so the
 * signals' indexes refer to the list given last.
 */
#include "presentation/widgets/saved_device_chip_row.h"

#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/flow_layout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>

namespace vk {

SavedDeviceChipRow::SavedDeviceChipRow(QString chipName, QWidget* parent)
    : QWidget(parent), m_chipName(std::move(chipName)) {
    // The layout is installed on the widget itself, which owns it; 8 is the gap it is given.
    m_flow = new FlowLayout(this, 8);
    m_flow->setContentsMargins(0, 0, 0, 0);
}

void SavedDeviceChipRow::setChips(const QList<Chip>& chips) {
    clearLayout(m_flow, ClearedWidgets::deleteLater);
    // These lists do not own the buttons, so they are emptied along with the layout.
    m_chips.clear();
    m_deletes.clear();
    for (int i = 0; i < chips.size(); ++i) {
        const Chip& chip = chips.at(i);
        auto* frame = new QFrame;
        frame->setObjectName(m_chipName);
        auto* row = new QHBoxLayout(frame);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(2);
        auto* label = new QPushButton(chip.label);
        label->setProperty("vkChip", true);
        label->setCheckable(true);
        label->setChecked(chip.editing);
        label->setAutoDefault(false);
        row->addWidget(label);
        auto* remove = new QToolButton;
        setButtonAppIcon(remove, AppIcon::close, QStringLiteral("Excluir ") + chip.name);
        remove->setAutoRaise(true);
        row->addWidget(remove);
        // The position is captured by value: the third chip emits 2 until the next rebuild.
        connect(label, &QPushButton::clicked, this, [this, i] { Q_EMIT chipClicked(i); });
        connect(remove, &QToolButton::clicked, this, [this, i] { Q_EMIT deleteClicked(i); });
        m_flow->addWidget(frame);
        m_chips.append(label);
        m_deletes.append(remove);
    }
}

}  // namespace vk
