#pragma once

#include "core/json/json_object.h"
#include "presentation/features/assinaturas/controller/sigvel_remoto_assinaturas_controller.h"
#include "presentation/widgets/bottom_sheet.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QLabel;
class QListView;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace vk {

class FilePicker;
class LoadStateView;
class RecordFilterProxy;
template <class T>
class RecordListModel;

// "Codigo gerado": the new document's title and access code, "Copiar" (the dialog stays) and
// "Fechar".
class SigvelCodigoGeradoDialog : public QDialog {
    Q_OBJECT
  public:
    SigvelCodigoGeradoDialog(const QString& titulo, const QString& codigo, QWidget* parent);

    QLabel* codigoLabel() const { return m_codigo; }
    QPushButton* copiarButton() const { return m_copiar; }
    QPushButton* fecharButton() const { return m_fechar; }

  private:
    QLabel* m_codigo = nullptr;
    QPushButton* m_copiar = nullptr;
    QPushButton* m_fechar = nullptr;
};

// "Assinaturas remotas": the remote documents the signing service holds for the company,
// filtered by status; a card opens the document (code, signer, PDF, cancel), and "Novo
// documento" (for users who may generate terms) writes a new one and shows its code.
class SigvelRemotoAssinaturasScreen : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        SigvelRemotoAssinaturasController::Services controller;
        // The notification bell for the app bar (may be null); close runs on its back arrow
        // (none: no arrow, as a page of the shell).
        QWidget* bell = nullptr;
        std::function<void()> close;
        // The photo picker of the form (the process-wide one when null).
        FilePicker* picker = nullptr;
    };

    explicit SigvelRemotoAssinaturasScreen(Services services, QWidget* parent = nullptr);
    ~SigvelRemotoAssinaturasScreen() override;

    SigvelRemotoAssinaturasController& controller() const { return *m_controller; }
    QToolButton* atualizarButton() const { return m_atualizar; }
    QPushButton* novoButton() const { return m_novo; }
    QPushButton* filtroChip(const QString& filtro) const;
    // The documents whose cards are shown now, in order, and where card `row` is on the list's
    // viewport.
    QList<JsonObject> cards() const;
    QRect cardRect(int row) const;
    QListView* lista() const { return m_lista; }
    // The list's loading, empty and failed faces.
    LoadStateView* carga() const { return m_load; }
    // The open document sheet and the open form or code dialog, if any.
    BottomSheet* detalhe() const { return m_detalhe; }
    QDialog* formulario() const { return m_formulario; }
    SigvelCodigoGeradoDialog* codigoDialog() const { return m_codigoDialog; }

    // The signed-in user changed: "Novo documento" follows the right.
    void sessionChanged();
    void novoDocumento();
    void abrirDetalhe(int indiceFiltrado);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void render();
    void mostrarDetalhe(const JsonObject& documento);
    void mostrarCodigoGerado(const JsonObject& resposta);
    void perguntarCancelamento(qint64 id);
    void abrirFormulario();
    void posicionarNovo();

    Services m_services;
    SigvelRemotoAssinaturasController* m_controller = nullptr;
    QToolButton* m_atualizar = nullptr;
    QPushButton* m_novo = nullptr;
    QWidget* m_novoFaixa = nullptr;
    QWidget* m_chips = nullptr;
    LoadStateView* m_load = nullptr;
    std::unique_ptr<RecordListModel<JsonObject>> m_model;
    RecordFilterProxy* m_proxy = nullptr;
    QListView* m_lista = nullptr;
    QList<JsonObject> m_documentosMostrados;
    QString m_filtroAplicado;
    QPointer<BottomSheet> m_detalhe;
    QPointer<QDialog> m_formulario;
    QPointer<SigvelCodigoGeradoDialog> m_codigoDialog;
};

}  // namespace vk
