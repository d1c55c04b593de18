/*
 * Stacks a centred title over a fixed note, and keeps the title and the route match for its
 * accessors.
 */
#include "presentation/widgets/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vk {

PlaceholderPage::PlaceholderPage(const QString& title, const RouteMatch& match, QWidget* parent)
    : QWidget(parent), m_title(title), m_match(match) {
    setObjectName(QString(QStringLiteral("page:") + match.name));

    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    heading->setProperty("vkText", QStringLiteral("headlineLarge"));
    heading->setAlignment(Qt::AlignCenter);
    heading->setWordWrap(true);
    layout->addWidget(heading);
    auto* note = new QLabel(QStringLiteral("Módulo em construção"));
    note->setObjectName(QStringLiteral("placeholderNote"));
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    // Spare height is split 1 part above to 2 below: 300 spare pixels leave 100 over the heading
    // and 200 under the note, so the text sits above the middle.
    layout->addStretch(2);
}

}  // namespace vk
