/*
 * Holds one page at a time in a layout without margins: setPage takes the old page out, hides it
 * and deletes it later, then adds the new one.
 */
#include "presentation/routing/shell_host.h"

#include <QVBoxLayout>

namespace vk {

PlainShellHost::PlainShellHost(QWidget* parent) : ShellHost(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setObjectName(QStringLiteral("appShell"));
}

void PlainShellHost::setPage(QWidget* page) {
    if (m_page == page) return;
    if (m_page) {
        layout()->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = page;
    if (page) layout()->addWidget(page);
}

}  // namespace vk
