#pragma once

#include "presentation/routing/route_match.h"

#include <QWidget>

namespace vk {

// The page of a module whose screen is not in the program yet: its title and the route
// parameters it was opened with.
class PlaceholderPage : public QWidget {
    Q_OBJECT
  public:
    PlaceholderPage(const QString& title, const RouteMatch& match, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    // The lines under the title: the path, the trading desk view and each query parameter.
    QStringList parameterLines() const { return m_lines; }

  private:
    QString m_title;
    QStringList m_lines;
};

}  // namespace vk
