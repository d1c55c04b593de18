#pragma once

#include "offline/models/offline_rows.h"

#include <QDialog>
#include <QList>

#include <functional>

#include <qcoro/qcorotask.h>

class QVBoxLayout;

namespace vk {

class OfflineDatabase;

// One queued order, read-only, over the whole window: its summary and its items. The edit and
// delete buttons close it first and then run their action.
class OfflineOrderDetailsScreen : public QDialog {
    Q_OBJECT
  public:
    OfflineOrderDetailsScreen(OfflineOrderRow row, std::function<void()> onEdit,
                              std::function<void()> onDelete, OfflineDatabase* store = nullptr,
                              QWidget* parent = nullptr);

    bool isLoading() const { return m_loading; }
    const OfflineOrderRow& row() const { return m_row; }
    void loadMaterials();

  private:
    void rebuild();

    OfflineOrderRow m_row;
    std::function<void()> m_onEdit;
    std::function<void()> m_onDelete;
    OfflineDatabase* m_store;
    QList<OfflineMaterialRow> m_materials;
    bool m_loading = true;
    QWidget* m_host = nullptr;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace vk
