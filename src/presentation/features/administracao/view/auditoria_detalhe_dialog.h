#pragma once

#include "core/async/owned_task.h"

#include "core/json/json_object.h"

#include <QDialog>

#include <qcoro/qcorotask.h>

class QLabel;
class QPushButton;

namespace vk {

// One audit entry for a reader who knows nothing of tables and payloads: what happened, who did
// it, when and where, then the details in plain Portuguese. A dialog 520 px wide on a wide
// window; a page over the whole window on a narrow one.
class AuditoriaDetalheDialog : public QDialog {
    Q_OBJECT
  public:
    AuditoriaDetalheDialog(JsonObject item, bool narrow, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_titulo; }
    QPushButton* closeButton() const { return m_fechar; }
    bool isPage() const { return m_page; }
    // The fact boxes' and the rows' texts as shown, label then value.
    QList<std::pair<QString, QString>> factsShown() const;
    QList<std::pair<QString, QString>> rowsShown() const;

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void restyle();

    bool m_page = false;
    bool m_restyling = false;
    QLabel* m_titulo = nullptr;
    QPushButton* m_fechar = nullptr;
    QList<std::pair<QLabel*, QLabel*>> m_fatos;
    QList<std::pair<QLabel*, QLabel*>> m_linhas;
};

// Shows the entry's detail over the context's window and waits until it is closed.
OwnedTask<void> abrirDetalheAuditoria(QWidget* context, JsonObject item);

}  // namespace vk
