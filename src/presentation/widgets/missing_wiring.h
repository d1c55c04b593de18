#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace vk {

// A screen part built without the factory or service it needs is a fault of the program's
// wiring, never a state a yard should see. A debug build stops at once, so the test that
// reaches it fails; a release build logs it and the caller shows an empty panel in its place.
void reportMissingWiring(const QString& what);
// Every wiring a complete program has and this one lacks (route pages, desk views and
// sections, settings pages), each named: a debug build stops when the list is not empty, a
// release build logs it.
void requireCompleteWiring(const QStringList& missing);
// An empty panel for the part, after reporting it.
QWidget* missingWiringPanel(const QString& what, QWidget* parent = nullptr);

}  // namespace vk
