#pragma once

#include "core/network/company_api_options.h"

#include <QWidget>

#include <functional>

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace vk {

class ColetasHomeController;
class ColetasDetalheController;

// The collections product's home ("/coletas"): it loads the queue count and the last
// operations, yet shows the under-development page in this build.
class ColetasHomeScreen : public QWidget {
    Q_OBJECT
  public:
    // `api`: the collections API (the company server unless given).
    explicit ColetasHomeScreen(CompanyApiOptions api = {}, QWidget* parent = nullptr);
    ColetasHomeController& controller() const { return *m_controller; }

  private:
    ColetasHomeController* m_controller = nullptr;
};

// One operation, read-only ("/coletas/detalhe/:id"): status, client, vehicle and its items.
class ColetasDetalheScreen : public QWidget {
    Q_OBJECT
  public:
    // `api`: the collections API (the company server unless given).
    explicit ColetasDetalheScreen(qint64 id, std::function<void()> back = {}, CompanyApiOptions api = {},
                                  QWidget* parent = nullptr);
    ColetasDetalheController& controller() const { return *m_controller; }
    QLabel* titleLabel() const { return m_title; }

  private:
    void render();

    ColetasDetalheController* m_controller = nullptr;
    QLabel* m_title = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_message = nullptr;
    QWidget* m_content = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace vk
