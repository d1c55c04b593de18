#pragma once

#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"

#include <QHash>
#include <QList>
#include <QWidget>

#include <functional>
#include <memory>

class QBoxLayout;
class QButtonGroup;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedLayout;
class QToolButton;

namespace vk {

template <class T>
class RecordListModel;

// "Entrada/Saída de carga", the weigher station's second tab: the direction, the notice of
// another computer's load, the client, truck and driver chips, the action row and the item
// entry with its material suggestions; on the right the load's summary and its lines with
// their photos and packaging. Wide windows (900 and more) put the left panel beside the right
// one; narrow ones stack them.
class EntradaSaidaCargaTab : public QWidget {
    Q_OBJECT
  public:
    EntradaSaidaCargaTab(EntradaSaidaCargaTabController::Services services,
                         std::function<void()> onRegistrado, QWidget* parent = nullptr);
    ~EntradaSaidaCargaTab() override;

    EntradaSaidaCargaTabController& controller() const { return *m_controller; }
    // Called after each registered load (the station reloads its finished list).
    const std::function<void()>& onRegistrado() const { return m_onRegistrado; }

    QPushButton* chegadaButton() const { return m_chegada; }
    QPushButton* saidaButton() const { return m_saida; }
    QLabel* avisoLabel() const { return m_avisoText; }
    QToolButton* clienteChip() const { return m_clienteChip; }
    QToolButton* caminhaoChip() const { return m_caminhaoChip; }
    QToolButton* motoristaChip() const { return m_motoristaChip; }
    QToolButton* limparClienteButton() const { return m_limparCliente; }
    QToolButton* limparCaminhaoButton() const { return m_limparCaminhao; }
    QToolButton* limparMotoristaButton() const { return m_limparMotorista; }
    QPushButton* cancelarButton() const { return m_cancelar; }
    QPushButton* adicionarButton() const { return m_adicionar; }
    QPushButton* registrarButton() const { return m_registrar; }
    QToolButton* alterarDataButton() const { return m_alterarData; }
    // The summary's value labels by caption ("Operação", "Peso Total", "Caminhão", "Data", ...).
    QLabel* resumoValor(const QString& caption) const { return m_resumo.value(caption); }
    // The rendered line rows, in order (each names its buttons "cargaLinhaFotos",
    // "cargaLinhaRemover", "cargaLinhaEmbalagem").
    QList<QWidget*> linhaRows() const { return m_linhaRows; }
    QPushButton* tentarDeNovoButton() const { return m_retry; }
    QLineEdit* materialField() const { return m_material; }
    QLineEdit* quantidadeField() const { return m_quantidade; }
    QListView* sugestoesList() const { return m_sugestoes; }
    QLabel* loadErrorLabel() const { return m_errorText; }
    QWidget* progressView() const { return m_progress; }
    QWidget* workingView() const { return m_working; }
    // Slots for the rest of the tab.
    QWidget* rightPanel() const { return m_right; }
    QHBoxLayout* actionsRow() const { return m_actions; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void wireUi();
    void render();
    void renderSugestoes();
    void relayout();
    void buildRightPanel();
    void renderResumo();
    void renderLinhas();
    QWidget* linhaRow(const ItemCargaRascunho& item, int index, bool busy, const QString& placa);
    void alterarData();
    void abrirFotosLinha(const QString& linhaKey);

    EntradaSaidaCargaTabController* m_controller = nullptr;
    std::function<void()> m_onRegistrado;
    std::unique_ptr<RecordListModel<MaterialItem>> m_sugestoesModel;
    QStackedLayout* m_stack = nullptr;
    QWidget* m_progress = nullptr;
    QWidget* m_error = nullptr;
    QLabel* m_errorText = nullptr;
    QPushButton* m_retry = nullptr;
    QWidget* m_working = nullptr;
    QWidget* m_workingScroll = nullptr;
    QBoxLayout* m_panels = nullptr;
    QWidget* m_left = nullptr;
    QWidget* m_right = nullptr;
    QPushButton* m_chegada = nullptr;
    QPushButton* m_saida = nullptr;
    QButtonGroup* m_sentido = nullptr;
    QFrame* m_aviso = nullptr;
    QLabel* m_avisoText = nullptr;
    QToolButton* m_clienteChip = nullptr;
    QToolButton* m_caminhaoChip = nullptr;
    QToolButton* m_motoristaChip = nullptr;
    QToolButton* m_limparCliente = nullptr;
    QToolButton* m_limparCaminhao = nullptr;
    QToolButton* m_limparMotorista = nullptr;
    QHBoxLayout* m_actions = nullptr;
    QPushButton* m_cancelar = nullptr;
    QPushButton* m_adicionar = nullptr;
    QPushButton* m_registrar = nullptr;
    QToolButton* m_alterarData = nullptr;
    QHash<QString, QLabel*> m_resumo;
    QWidget* m_linhasBox = nullptr;
    QList<QWidget*> m_linhaRows;
    // What the line rows were drawn from (they are drawn again only when it changes).
    QList<ItemCargaRascunho> m_linhasDesenhadas;
    bool m_linhasBusy = false;
    QString m_linhasPlaca;
    bool m_linhasValid = false;
    QLineEdit* m_material = nullptr;
    QLineEdit* m_quantidade = nullptr;
    QListView* m_sugestoes = nullptr;
    bool m_wide = true;
};

}  // namespace vk
