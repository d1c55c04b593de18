#pragma once

#include "core/routing/route_match.h"

#include <QWidget>

namespace vk {

// The page of a module whose screen is not in the program yet. The user sees the screen's name
// and "Módulo em construção" only; the route it was opened with stays with the page for the
// program (and its tests), never on screen.
class PlaceholderPage : public QWidget {
    Q_OBJECT
  public:
    PlaceholderPage(const QString& title, const RouteMatch& match, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    const RouteMatch& match() const { return m_match; }

  private:
    QString m_title;
    RouteMatch m_match;
};

}  // namespace vk
