#pragma once

#include "core/network/company_api_options.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QHBoxLayout;
class QVBoxLayout;

namespace vk {

class ColetasNotasController;
class ColetasNovaController;
class ColetasChecklistController;
class ColetasAbastecimentoController;
class ClockTicker;
class BottomSheet;

// The driver's notes ("/coletas/notas"): a field and "+" to add, the notes newest first, each
// with its time and a delete button.
class ColetasNotasScreen : public QWidget {
    Q_OBJECT
  public:
    explicit ColetasNotasScreen(std::function<void()> back = {}, QWidget* parent = nullptr);
    ColetasNotasController& controller() const { return *m_controller; }
    QLineEdit* field() const { return m_field; }
    QToolButton* addButton() const { return m_add; }
    // The delete buttons, in the order the notes are shown.
    QList<QToolButton*> deleteButtons() const;
    QLabel* emptyLabel() const { return m_empty; }

  private:
    void add();
    void render();

    ColetasNotasController* m_controller = nullptr;
    QLineEdit* m_field = nullptr;
    QToolButton* m_add = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

// The driver's wizard for a field collection ("/coletas/nova"): truck, checklist, client, cargo
// lines, photos and finish. The rules live in ColetasNovaController; this screen asks the
// dialogs' questions and shows the state. It closes through `fechar`: true after a cancel or a
// finish, false when left from the first step.
class ColetasNovaScreen : public QWidget {
    Q_OBJECT
  public:
    using Fechar = std::function<void(bool)>;
    using MotoristaSource = std::function<std::optional<QString>()>;

    // `api`: the collections API (the company server unless given).
    explicit ColetasNovaScreen(Fechar fechar = {}, MotoristaSource motorista = {}, CompanyApiOptions api = {},
                               QWidget* parent = nullptr);
    ~ColetasNovaScreen() override;
    ColetasNovaController& controller() const { return *m_controller; }

    // The height the on-screen keyboard takes at the bottom (zero on a desktop); above 80 px
    // the materials step gives the form the room.
    void setBottomInset(int px);
    bool tecladoAberto() const { return m_bottomInset > 80; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void buildFrame();
    QWidget* buildStepVeiculo();
    QWidget* buildStepChecklist();
    QWidget* buildStepCliente();
    QWidget* buildStepMateriais();
    QWidget* buildStepFotos();
    void render();
    void renderVeiculos();
    void renderMateriais();
    void renderSugestoes();
    void renderFotos();
    void syncText(QLineEdit* field, const QString& text);
    void openItensSheet();
    void renderSheet();
    void irParaFotos();
    void trocarCliente();
    void cancelarColeta();
    void finalizarCampo();
    QWidget* resumoCard(bool compact, bool comAcao);

    ColetasNovaController* m_controller = nullptr;
    Fechar m_fechar;
    int m_bottomInset = 0;
    bool m_closed = false;

    QLabel* m_titulo = nullptr;
    QToolButton* m_voltar = nullptr;
    QToolButton* m_acaoTrocarCliente = nullptr;
    QToolButton* m_acaoCancelar = nullptr;
    QStackedWidget* m_pages = nullptr;

    // Step 1.
    QLabel* m_erro = nullptr;
    QLineEdit* m_buscaVeiculo = nullptr;
    QVBoxLayout* m_veiculos = nullptr;
    QString m_veiculosChave;
    // Step 2.
    QLabel* m_checkTitulo = nullptr;
    QLabel* m_checkPlaca = nullptr;
    QList<QCheckBox*> m_checks;
    QPushButton* m_continuar = nullptr;
    // Step 3.
    QLabel* m_clienteResumo = nullptr;
    QLineEdit* m_cliente = nullptr;
    QPushButton* m_criar = nullptr;
    QWidget* m_criarSpinner = nullptr;
    // Step 4.
    QWidget* m_headRow = nullptr;
    QPushButton* m_headCliente = nullptr;
    QToolButton* m_headCancelar = nullptr;
    QToolButton* m_headConfirmar = nullptr;
    QToolButton* m_headFotos = nullptr;
    QVBoxLayout* m_resumoSlot = nullptr;
    QString m_resumoChave;
    QWidget* m_flash = nullptr;
    QPushButton* m_itensBar = nullptr;
    QLabel* m_itensBadge = nullptr;
    QLabel* m_itensTotal = nullptr;
    QPushButton* m_editando = nullptr;
    QPushButton* m_chipCatalogo = nullptr;
    QPushButton* m_chipLote = nullptr;
    QLineEdit* m_material = nullptr;
    QLineEdit* m_materialLote = nullptr;
    QWidget* m_sugestoesBox = nullptr;
    QVBoxLayout* m_sugestoes = nullptr;
    QString m_sugestoesChave;
    QWidget* m_descricaoBox = nullptr;
    QPlainTextEdit* m_descricao = nullptr;
    QLineEdit* m_peso = nullptr;
    QPushButton* m_confirmar = nullptr;
    QWidget* m_rodapeTeclado = nullptr;
    QPushButton* m_rodapeTrocar = nullptr;
    QPushButton* m_rodapeCancelar = nullptr;
    QPushButton* m_fotosCarga = nullptr;
    std::unique_ptr<ClockTicker> m_flashTicker;
    QPointer<BottomSheet> m_sheet;
    QVBoxLayout* m_sheetLinhas = nullptr;
    QVBoxLayout* m_sheetResumo = nullptr;
    QString m_sheetChave;
    // Step 5.
    QLabel* m_fotosCliente = nullptr;
    QLabel* m_fotosResumo = nullptr;
    QScrollArea* m_thumbs = nullptr;
    QHBoxLayout* m_thumbRow = nullptr;
    QStringList m_thumbsShown;
    QPushButton* m_finalizar = nullptr;
    QPushButton* m_voltarMateriais = nullptr;
};

// The driver's stand-alone pre-trip checklist ("/coletas/checklist"): the six mandatory marks,
// the four optional ones, notes and "Confirmar checklist". It chooses no truck. `fechar` closes
// the page after a save.
class ColetasChecklistScreen : public QWidget {
    Q_OBJECT
  public:
    // `api`: the collections API (the company server unless given).
    explicit ColetasChecklistScreen(std::function<void()> fechar = {}, CompanyApiOptions api = {},
                                    QWidget* parent = nullptr);
    ColetasChecklistController& controller() const { return *m_controller; }
    // The check boxes, catalogue order (mandatory first).
    const QList<QCheckBox*>& checks() const { return m_checks; }
    QLineEdit* observacoes() const { return m_obs; }
    QPushButton* confirmar() const { return m_confirmar; }

  private:
    void render();

    ColetasChecklistController* m_controller = nullptr;
    std::function<void()> m_fechar;
    QList<QCheckBox*> m_checks;
    QLineEdit* m_obs = nullptr;
    QPushButton* m_confirmar = nullptr;
};

// The fuel log ("/coletas/abastecimento"): the truck, price per litre, litres, total (two give
// the third as the driver types), station, notes and "Salvar". `fechar` closes the page after a
// save.
class ColetasAbastecimentoScreen : public QWidget {
    Q_OBJECT
  public:
    // `api`: the collections API (the company server unless given).
    explicit ColetasAbastecimentoScreen(std::function<void()> fechar = {}, CompanyApiOptions api = {},
                                        QWidget* parent = nullptr);
    ColetasAbastecimentoController& controller() const { return *m_controller; }
    QComboBox* veiculo() const { return m_veiculo; }
    QLineEdit* valorLitro() const { return m_valorLitro; }
    QLineEdit* litros() const { return m_litros; }
    QLineEdit* total() const { return m_total; }
    QLineEdit* posto() const { return m_posto; }
    QLineEdit* observacoes() const { return m_obs; }
    QPushButton* salvar() const { return m_salvar; }

  private:
    void render();

    ColetasAbastecimentoController* m_controller = nullptr;
    std::function<void()> m_fechar;
    QWidget* m_veiculoBox = nullptr;
    QComboBox* m_veiculo = nullptr;
    QLineEdit* m_valorLitro = nullptr;
    QLineEdit* m_litros = nullptr;
    QLineEdit* m_total = nullptr;
    QLineEdit* m_posto = nullptr;
    QLineEdit* m_obs = nullptr;
    QPushButton* m_salvar = nullptr;
    QString m_opcoesChave;
};

}  // namespace vk
