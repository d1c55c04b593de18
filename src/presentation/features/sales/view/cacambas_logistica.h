#pragma once

#include "core/async/owned_task.h"

#include "presentation/features/sales/state/cacambas_logistica_state.h"
#include "presentation/features/sales/view/cacambas_screen.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace vk {

class CacambasLogisticaController;
class EnderecoFormController;
class AddressSearchProviders;
class PublicGeoClient;

// The addresses, allocations, pick-ups and history of one skips screen: it fills the screen's
// seams ("Endereços", "Alocar caçamba", both tabs and panels) and lives as the screen's child.
class CacambasLogistica : public QObject {
    Q_OBJECT
  public:
    // Fills the screen's seams with this feature.
    static void instalar(CacambasScreen::Services& services);
    // The screen's logistics, made on first use.
    static CacambasLogistica& of(CacambasScreen& screen, SalesLocalDataSource& dataSource);

    CacambasScreen& screen() const { return m_screen; }
    CacambasLogisticaController& controller() const { return *m_controller; }
    PublicGeoClient& geo() const { return *m_geo; }
    // Shared with the pin picker, which may outlive a request it started.
    std::shared_ptr<PublicGeoClient> geoCompartilhado() const { return m_geo; }
    SalesLocalDataSource& dataSource() const { return m_dataSource; }
    std::shared_ptr<AddressSearchProviders> buscaEnderecos() const { return m_busca; }

    // Addresses.
    QDialog* showEnderecosCadastradosDialog();
    QDialog* showCadastrarEnderecoDialog();
    QDialog* showEditarEnderecoDialog(const JsonObject& row);
    void excluirEndereco(const JsonObject& row);
    void abrirNoMapa(const JsonObject& row);

    // Allocation, pick-up and history.
    QDialog* showAlocarDialog();
    QPushButton* botaoAlocarCacamba(bool larguraTotal = false);
    QWidget* buildAbaCacambasAlocadas();
    QWidget* buildAbaCacambasFinalizadas();
    QDialog* finalizarCacamba(const JsonObject& row);
    void excluirRegistroFinalizacao(const JsonObject& row);

  private:
    CacambasLogistica(CacambasScreen& screen, SalesLocalDataSource& dataSource);
    // The address list, made in its parent.
    QWidget* buildConteudoListaEnderecosCadastrados(QWidget* parent);

    CacambasScreen& m_screen;
    SalesLocalDataSource& m_dataSource;
    CacambasLogisticaController* m_controller = nullptr;
    std::shared_ptr<PublicGeoClient> m_geo;
    std::shared_ptr<AddressSearchProviders> m_busca;
};

// A read-only field showing a date-time as "dd/MM/yyyy HH:mm"; a click (or Enter/space) asks
// the date and then the time.
class CampoDataHoraPtBr : public QWidget {
    Q_OBJECT
  public:
    CampoDataHoraPtBr(const QString& label, std::optional<QDateTime> value, bool opcional,
                      QWidget* parent = nullptr);
    std::optional<QDateTime> value() const { return m_value; }
    void setValue(std::optional<QDateTime> value);
    // Where the picker opens when there is no value.
    void setInicioSemValor(std::function<QDateTime()> inicio) { m_inicio = std::move(inicio); }
    QPushButton* campo() const { return m_campo; }
    QToolButton* limpar() const { return m_limpar; }

  Q_SIGNALS:
    void changed();

  private:
    void refresh();
    std::optional<QDateTime> m_value;
    bool m_opcional = false;
    std::function<QDateTime()> m_inicio;
    QPushButton* m_campo = nullptr;
    QToolButton* m_limpar = nullptr;
};

// The date, then the time, in pt_BR between 1 January 2020 and 1 January 2100; none when no
// date was chosen. A dismissed time keeps the initial hour and minute.
OwnedTask<std::optional<QDateTime>> selecionarDataHoraPtBr(QWidget* context, QDateTime initial);

// The create and edit form of an address. "Salvar" sends with the dialog open and closes only
// on success; a refusal shows its message with the entries kept.
class EnderecoFormDialog : public QDialog {
    Q_OBJECT
  public:
    using Save = std::function<void(EnderecoFormState, std::function<void(CacambaWriteOutcome)>)>;
    EnderecoFormDialog(CacambasLogistica& logistica, bool criacao, EnderecoFormState initial, Save onSave,
                       QWidget* parent = nullptr);

    EnderecoFormController& form() const { return *m_form; }
    QComboBox* cliente() const { return m_cliente; }
    QLineEdit* nomeLocal() const { return m_nomeLocal; }
    QLineEdit* rua() const { return m_rua; }
    QLineEdit* numero() const { return m_numero; }
    QLineEdit* complemento() const { return m_complemento; }
    QLineEdit* bairro() const { return m_bairro; }
    QLineEdit* cidade() const { return m_cidade; }
    QLineEdit* uf() const { return m_uf; }
    QLineEdit* cep() const { return m_cep; }
    QToolButton* buscarCep() const { return m_buscarCep; }
    // The small progress indicator that stands in the button's place while a lookup runs.
    QWidget* cepBuscando() const { return m_cepBuscando; }
    QLabel* cepErro() const { return m_cepErro; }
    QLabel* coordenadas() const { return m_coordenadas; }
    QPushButton* porPino() const { return m_porPino; }
    QPushButton* limparCoordenadas() const { return m_limparCoordenadas; }
    QCheckBox* principal() const { return m_principal; }
    QLabel* erro() const { return m_erro; }
    QPushButton* salvar() const { return m_salvar; }

  private:
    void sync();
    void save();
    void porPinoNoMapa();

    CacambasLogistica& m_logistica;
    EnderecoFormController* m_form = nullptr;
    Save m_onSave;
    QComboBox* m_cliente = nullptr;
    QLineEdit* m_nomeLocal = nullptr;
    QLineEdit* m_rua = nullptr;
    QLineEdit* m_numero = nullptr;
    QLineEdit* m_complemento = nullptr;
    QLineEdit* m_bairro = nullptr;
    QLineEdit* m_cidade = nullptr;
    QLineEdit* m_uf = nullptr;
    QLineEdit* m_cep = nullptr;
    QToolButton* m_buscarCep = nullptr;
    QWidget* m_cepBuscando = nullptr;
    QLabel* m_cepErro = nullptr;
    QLabel* m_coordenadas = nullptr;
    QPushButton* m_porPino = nullptr;
    QPushButton* m_limparCoordenadas = nullptr;
    QCheckBox* m_principal = nullptr;
    QLabel* m_erro = nullptr;
    QPushButton* m_salvar = nullptr;
    QPushButton* m_cancelar = nullptr;
};

// The allocation dialog: an available skip, an address (its client follows), the delivery,
// the optional expected pick-up and a note.
class AlocarCacambaDialog : public QDialog {
    Q_OBJECT
  public:
    AlocarCacambaDialog(CacambasLogistica& logistica, AlocacaoForm initial, QWidget* parent = nullptr);
    AlocacaoForm form() const;
    QComboBox* cacamba() const { return m_cacamba; }
    QComboBox* endereco() const { return m_endereco; }
    QComboBox* cliente() const { return m_cliente; }
    CampoDataHoraPtBr* entrega() const { return m_entrega; }
    CampoDataHoraPtBr* previsao() const { return m_previsao; }
    QLineEdit* observacao() const { return m_observacao; }
    QLabel* erro() const { return m_erro; }
    QPushButton* alocar() const { return m_alocar; }

  private:
    void selecionarCliente(std::optional<qint64> id);
    void enviar();
    CacambasLogistica& m_logistica;
    QComboBox* m_cacamba = nullptr;
    QComboBox* m_endereco = nullptr;
    QComboBox* m_cliente = nullptr;
    CampoDataHoraPtBr* m_entrega = nullptr;
    CampoDataHoraPtBr* m_previsao = nullptr;
    QLineEdit* m_observacao = nullptr;
    QLabel* m_erro = nullptr;
    QPushButton* m_alocar = nullptr;
    QPushButton* m_cancelar = nullptr;
};

}  // namespace vk
