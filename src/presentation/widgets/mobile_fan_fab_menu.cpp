/*
 * Keeps a column of buttons in step with one open flag. A click on the main button or on an action
 * goes through setOpen, which calls rebuild when the flag really changes. rebuild drops the action
 * buttons, makes new ones if open, and puts the lasting main button back last.
 */
#include "presentation/widgets/mobile_fan_fab_menu.h"

#include "presentation/widgets/app_icon.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace vk {

MobileFanFabMenu::MobileFanFabMenu(QList<MobileFanFabAction> actions, QString heroTagPrefix,
                                   QString openLabel, QString closeLabel, QWidget* parent)
    : QWidget(parent),
      m_actions(std::move(actions)),
      m_prefix(std::move(heroTagPrefix)),
      m_openLabel(std::move(openLabel)),
      m_closeLabel(std::move(closeLabel)) {
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    m_column->setAlignment(Qt::AlignRight | Qt::AlignBottom);
    // It gets its parent when rebuild adds it to the column.
    m_main = new QPushButton;
    m_main->setObjectName(m_prefix + QStringLiteral("_main"));
    connect(m_main, &QPushButton::clicked, this, [this] { setOpen(!m_open); });
    rebuild();
}

void MobileFanFabMenu::setOpen(bool open) {
    if (m_open == open) return;
    m_open = open;
    rebuild();
}

QList<QPushButton*> MobileFanFabMenu::actionButtons() const {
    return m_buttons;
}

void MobileFanFabMenu::rebuild() {
    for (QPushButton* button : m_buttons) {
        m_column->removeWidget(button);
        button->hide();
        // Deletion waits for the event loop because rebuild may be running inside the clicked
        // signal of this very button.
        button->deleteLater();
    }
    m_buttons.clear();
    m_column->removeWidget(m_main);
    if (m_open) {
        // The list is walked backwards: actions A, B, C are added as C, B, A, leaving A next to
        // the main button.
        for (int i = static_cast<int>(m_actions.size()) - 1; i >= 0; --i) {
            const MobileFanFabAction& action = m_actions[i];
            auto* button = new QPushButton(action.icon, action.label);
            button->setObjectName(m_prefix + QLatin1Char('_') + action.label);
            button->setEnabled(action.enabled);
            // The callback is copied into the connection, so it does not depend on the entry in
            // m_actions.
            const auto run = action.onPressed;
            connect(button, &QPushButton::clicked, this, [this, run] {
                setOpen(false);
                if (run) run();
            });
            m_column->addWidget(button, 0, Qt::AlignRight);
            m_buttons.append(button);
        }
    }
    m_main->setText(m_open ? m_closeLabel : m_openLabel);
    m_main->setIcon(appIcon(m_open ? AppIcon::close : AppIcon::menu, palette().buttonText().color(), 18));
    m_column->addWidget(m_main, 0, Qt::AlignRight);
    adjustSize();
}

}  // namespace vk
