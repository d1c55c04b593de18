#pragma once

#include "core/network/company_api_options.h"

#include <QWidget>

namespace vk {

class ErpColetasController;

// The ERP's entry into collections ("/coletas-erp"): it loads the registered operations, yet
// shows the under-development page "Coletas registradas" in this build.
class ErpColetasScreen : public QWidget {
    Q_OBJECT
  public:
    // `api`: the collections API (the company server unless given).
    explicit ErpColetasScreen(CompanyApiOptions api = {}, QWidget* parent = nullptr);
    ErpColetasController& controller() const { return *m_controller; }

  private:
    ErpColetasController* m_controller = nullptr;
};

}  // namespace vk
