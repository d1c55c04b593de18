#pragma once

#include "core/json/json_object.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace vk {

class AuditoriaController;
template <class T>
class RecordListModel;

// One card of the audit list, worked out once when the entries arrive.
struct AuditoriaCartao {
    JsonObject item;
    QString titulo;
    QString tipo;
    QColor cor;
    QString data;
    QString autor;
    QString resumo;
};

// The "Auditoria" tab: the count and a refresh button, the filters (area, kind, order number,
// period) that reload the list as they change, and the entries as cards that open their detail.
// It shows the state of the administration screen's audit controller, which outlives it.
class AuditoriaTab : public QWidget {
    Q_OBJECT
  public:
    // The list's least height, which it keeps when the tab scrolls as one on a short window.
    static constexpr int kListLeastHeight = 200;
    // Opens an entry's detail (the program's detail dialog unless a test puts its own).
    using AbrirDetalhe = std::function<void(QWidget*, const JsonObject&)>;

    explicit AuditoriaTab(AuditoriaController& controller, AbrirDetalhe abrirDetalhe = {},
                          QWidget* parent = nullptr);
    ~AuditoriaTab() override;

    QLabel* headerLabel() const { return m_cabecalho; }
    QToolButton* refreshButton() const { return m_atualizar; }
    QComboBox* areaChoice() const { return m_area; }
    QComboBox* tipoChoice() const { return m_tipo; }
    QLineEdit* numeroField() const { return m_numero; }
    QPushButton* dataInicialButton() const { return m_dataInicial; }
    QPushButton* dataFinalButton() const { return m_dataFinal; }
    QPushButton* limparFiltrosButton() const { return m_limparFiltros; }
    QStackedWidget* listArea() const { return m_paginas; }
    QListView* list() const { return m_lista; }
    QLabel* listText() const { return m_texto; }
    QLabel* errorText() const { return m_erro; }
    QPushButton* retryButton() const { return m_tentar; }
    // The number field's end: "Limpar número" while it holds a number, a search mark otherwise.
    QAction* numeroEndAction() const { return m_numeroAcao; }
    bool narrowLayout() const { return m_estreito; }

    void openEntry(int row);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void render();
    void arrange(bool estreito);
    void limparNumero();
    void restyle();

    QPointer<AuditoriaController> m_controller;
    AbrirDetalhe m_abrirDetalhe;
    std::unique_ptr<RecordListModel<AuditoriaCartao>> m_model;
    QList<JsonObject> m_itensMostrados;
    bool m_ignorarDigitacao = false;
    bool m_estreito = false;
    bool m_arranjado = false;

    QLabel* m_cabecalho = nullptr;
    QProgressBar* m_progresso = nullptr;
    QToolButton* m_atualizar = nullptr;
    QWidget* m_filtros = nullptr;
    QGridLayout* m_grade = nullptr;
    QWidget* m_areaBox = nullptr;
    QWidget* m_tipoBox = nullptr;
    QWidget* m_numeroBox = nullptr;
    QComboBox* m_area = nullptr;
    QComboBox* m_tipo = nullptr;
    QLineEdit* m_numero = nullptr;
    QAction* m_numeroAcao = nullptr;
    QPushButton* m_dataInicial = nullptr;
    QPushButton* m_dataFinal = nullptr;
    QPushButton* m_limparFiltros = nullptr;
    QStackedWidget* m_paginas = nullptr;
    QWidget* m_paginaProgresso = nullptr;
    QWidget* m_paginaErro = nullptr;
    QLabel* m_erro = nullptr;
    QPushButton* m_tentar = nullptr;
    QListView* m_lista = nullptr;
    QLabel* m_texto = nullptr;
};

}  // namespace vk
