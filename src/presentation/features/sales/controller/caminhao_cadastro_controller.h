#pragma once

#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "presentation/features/sales/state/caminhao_cadastro_state.h"
#include "presentation/state/carga_picker.h"

#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;
struct CaminhaoDados;

// The truck register dialog of the load tab: the fields of a new or edited truck, its save
// (an already registered plate gives that truck back instead of a second one), and the
// vehicle data lookup by plate with the price-table walk (type, brand, model, year) when the
// server has none. What needs the screen goes through Ui; every step after a wait checks that
// the dialog is still open.
class CaminhaoCadastroController : public StateController<CaminhaoCadastroState> {
    Q_OBJECT
  public:
    enum class Campo {
        placa,
        descricao,
        modelo,
        marca,
        ano,
        capacidadeKg,
        tipoVeiculo,
        observacoes,
        clienteDono
    };

    struct Ui {
        std::function<void(const QString&)> showMessage;
        // "Tabela FIPE": "carros", "caminhoes" or none.
        std::function<QCoro::Task<std::optional<QString>>()> escolherTipoFipe;
        std::function<QCoro::Task<std::optional<JsonObject>>(CargaPicker<JsonObject>)> pickJson;
        // Whether the dialog is still shown.
        std::function<bool()> isOpen;
    };

    // What a save asks of the dialog: close with the truck (none: close empty), or stay open.
    struct Salvamento {
        bool fechar = false;
        std::optional<JsonObject> caminhao;
    };

    CaminhaoCadastroController(SalesLocalDataSource& dataSource, std::optional<JsonObject> existente,
                               QObject* parent = nullptr);

    void setUi(Ui ui) { m_ui = std::move(ui); }
    const std::optional<JsonObject>& existente() const { return m_existente; }

    void setCampo(Campo campo, const QString& text);
    QString campo(Campo campo) const;
    // "EMPRESA" or "CLIENTE" (upper-cased; "EMPRESA" for none).
    void setProprietarioTipo(const std::optional<QString>& tipo);

    // What is sent for the fields as typed.
    CaminhaoDados dadosParaEnvio() const;
    // "Salvar" / "Cadastrar".
    OwnedTask<Salvamento> salvar();
    // "Buscar dados": busy while the lookup runs.
    OwnedTask<void> buscarDados();
    OwnedTask<void> buscarDadosVeiculoParaCadastro();
    // Brand, model, year and type replace their fields; description and capacity fill only
    // blank ones.
    void aplicarDadosVeiculoNosControllers(const JsonObject& dados);
    OwnedTask<std::optional<JsonObject>> dialogFipeAssistida();
    // The year field's text of a vehicle's year: its first four-digit year, else its digits.
    static QString anoDoTexto(const QString& text);

  private:
    bool aberto() const { return !m_ui.isOpen || m_ui.isOpen(); }
    void message(const QString& text) const;
    OwnedTask<std::optional<JsonObject>> escolher(QString title, QList<JsonObject> items);
    // A price-table list as read; none once its failure is told (while the dialog is open).
    OwnedTask<std::optional<QList<JsonObject>>> listaFipe(QCoro::Task<QList<JsonObject>> leitura);

    SalesLocalDataSource& m_dataSource;
    std::optional<JsonObject> m_existente;
    Ui m_ui;
};

}  // namespace vk
