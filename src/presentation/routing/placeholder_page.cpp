/*
 * Builds a plain page of centred labels from a route match: a title, one line per parameter and a
 * closing note. The constructor collects the lines first and then makes the labels from them, so
 * parameterLines returns the same text the page shows, masking included.
 */
#include "presentation/routing/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vk {

namespace {
// Values that must not be put on screen.
bool isSecretKey(const QString& key) {
    // Matches the whole key in any letter case, so "Token" is masked too.
    return key.compare(QLatin1String("token"), Qt::CaseInsensitive) == 0;
}
}  // namespace

PlaceholderPage::PlaceholderPage(const QString& title, const RouteMatch& match, QWidget* parent)
    : QWidget(parent), m_title(title) {
    setObjectName(QString(QStringLiteral("page:") + match.name));
    // Only the path is used here; the query values follow below, where the masking applies.
    m_lines.append(QString(QStringLiteral("Rota: ") + match.location.path()));
    if (!match.salesView.isEmpty()) m_lines.append(QString(QStringLiteral("Visão: ") + match.salesView));
    for (const auto& item : match.location.query()) {
        const QString value = isSecretKey(item.first) ? QStringLiteral("•••") : item.second;
        m_lines.append(QString(item.first + QStringLiteral(": ") + value));
    }

    auto* layout = new QVBoxLayout(this);
    // Spare height is split 1 to 2 with the stretch at the end: of 300 free pixels, 100 go above
    // the title and 200 below the note.
    layout->addStretch(1);
    auto* heading = new QLabel(title);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    heading->setProperty("vkText", QStringLiteral("headlineLarge"));
    heading->setAlignment(Qt::AlignCenter);
    layout->addWidget(heading);
    for (const QString& line : m_lines) {
        auto* label = new QLabel(line);
        label->setAlignment(Qt::AlignCenter);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(label);
    }
    auto* note = new QLabel(QStringLiteral("Módulo em construção."));
    note->setAlignment(Qt::AlignCenter);
    layout->addWidget(note);
    layout->addStretch(2);
}

}  // namespace vk
