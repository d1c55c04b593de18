/*
 * Reports absent wiring through one function, which the list check and the panel builder both
 * call.
 */
#include "presentation/widgets/missing_wiring.h"

#include <QDebug>
#include <QWidget>

namespace vk {

void reportMissingWiring(const QString& what) {
#ifndef NDEBUG
    // qFatal ends the program, so missingWiringPanel goes on to build its panel only where NDEBUG
    // is defined.
    qFatal("Ligação ausente: %s", qPrintable(what));
#else
    qCritical().noquote() << QStringLiteral("Ligação ausente: ") + what;
#endif
}

void requireCompleteWiring(const QStringList& missing) {
    if (missing.isEmpty()) return;
    reportMissingWiring(missing.join(QStringLiteral(", ")));
}

QWidget* missingWiringPanel(const QString& what, QWidget* parent) {
    reportMissingWiring(what);
    auto* panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("missingWiring"));
    return panel;
}

}  // namespace vk
