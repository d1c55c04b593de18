#pragma once

#include "core/json/json_object.h"
#include "core/theme/material_scheme.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QDialog;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableView;
class QVBoxLayout;

namespace vk {

class FiscalDocumentoDetailController;
class FiscalDocumentosController;
class FiscalNfeDataSource;
class LoadStateView;
template <class T>
class RecordListModel;

// The status colour: green for "autorizado", orange for "cancelado", the look's error colour for
// "rejeitado", its muted text colour for anything else (the exact lower-case words only).
QColor fiscalStatusColor(const QString& status, const AppColorScheme& colors);

// One issued document: status, key, protocol, order and reason, "DANFE PDF" and "XML", and
// for an authorised document and a master or manager user "Cancelar" and "CC-e", then its
// events.
class FiscalDocumentoDetailScreen : public QWidget {
    Q_OBJECT
  public:
    FiscalDocumentoDetailScreen(FiscalNfeDataSource& dataSource, qint64 id,
                                std::function<bool()> masterOuGerente, std::function<void()> close,
                                QWidget* parent = nullptr);

    FiscalDocumentoDetailController& controller() const { return *m_controller; }
    QPushButton* danfeButton() const { return m_danfe; }
    QPushButton* xmlButton() const { return m_xml; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* cceButton() const { return m_cce; }
    QWidget* body() const { return m_body; }

    void runCce();
    void runCancelar();

  private:
    void render();
    void askAndSend(bool cancelamento);
    void showResult(QString titulo, QString texto);

    FiscalDocumentoDetailController* m_controller = nullptr;
    std::function<bool()> m_masterOuGerente;
    LoadStateView* m_load = nullptr;
    QWidget* m_body = nullptr;
    QVBoxLayout* m_column = nullptr;
    QPushButton* m_danfe = nullptr;
    QPushButton* m_xml = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_cce = nullptr;
};

// "NF-e emitidas (DEV)": the documents the fiscal service issued, each opening its detail;
// the list reloads on its refresh button and whenever a detail closes.
class FiscalDocumentosScreen : public QWidget {
    Q_OBJECT
  public:
    FiscalDocumentosScreen(FiscalNfeDataSource& dataSource, std::function<bool()> masterOuGerente,
                           std::function<void()> close, QWidget* parent = nullptr);
    ~FiscalDocumentosScreen() override;

    FiscalDocumentosController& controller() const { return *m_controller; }
    QTableView* list() const { return m_list; }
    // "Nenhum documento fiscal ainda.", shown only for an answer with no document.
    QLabel* emptyLabel() const;
    LoadStateView* loadView() const { return m_load; }
    QDialog* openDetail() const { return m_detail; }
    FiscalDocumentoDetailScreen* detailScreen() const { return m_detailScreen; }

    void refresh();
    void open(int row);

  private:
    void render();

    FiscalNfeDataSource& m_dataSource;
    std::function<bool()> m_masterOuGerente;
    FiscalDocumentosController* m_controller = nullptr;
    std::unique_ptr<RecordListModel<JsonObject>> m_model;
    LoadStateView* m_load = nullptr;
    QTableView* m_list = nullptr;
    QPointer<QDialog> m_detail;
    QPointer<FiscalDocumentoDetailScreen> m_detailScreen;
};

}  // namespace vk
