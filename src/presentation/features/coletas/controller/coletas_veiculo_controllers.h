#pragma once

#include "core/async/owned_task.h"

#include "core/network/company_api_options.h"
#include "core/state/state_controller.h"
#include "presentation/features/coletas/state/coletas_veiculo_states.h"

#include <QString>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class ColetasRemoteDataSource;

// The driver's stand-alone pre-trip checklist ("/coletas/checklist"): the marks of the
// catalogue, the mandatory gate and the one send per confirmation. It carries no truck.
class ColetasChecklistController : public StateController<ColetasChecklistState> {
    Q_OBJECT
  public:
    // `api`: the collections API (the company server unless given).
    explicit ColetasChecklistController(CompanyApiOptions api = {}, QObject* parent = nullptr);
    ~ColetasChecklistController() override;

    void setCheck(const QString& chave, bool marcado);
    bool check(const QString& chave) const;
    bool obrigatoriosOk() const;
    // The marks as sent: the ten keys in catalogue order, then "obrigatorios_ok".
    QList<QPair<QString, bool>> marcasParaEnvio() const;

    // Checks the mandatory marks, then sends the checklist with the trimmed notes (none when
    // blank). Does nothing while a send runs.
    OwnedTask<void> salvar(QString observacoes);

  Q_SIGNALS:
    void mensagem(const QString& texto);
    // Saved: the screen closes.
    void fechar();

  private:
    std::unique_ptr<ColetasRemoteDataSource> m_dataSource;
};

// The fuel log ("/coletas/abastecimento"): price per litre, litres and total, two of which
// give the third. The two amounts the driver typed last are the inputs and only the third is
// written, so a value the driver typed is never replaced; a derived value never counts as
// typed and a field left without a value stops being an input.
class ColetasAbastecimentoController : public StateController<ColetasAbastecimentoState> {
    Q_OBJECT
  public:
    // `api`: the collections API (the company server unless given).
    explicit ColetasAbastecimentoController(CompanyApiOptions api = {}, QObject* parent = nullptr);
    ~ColetasAbastecimentoController() override;

    // Asks the company trucks once; a failure leaves the list empty without a message.
    OwnedTask<void> carregarVeiculos();

    // The driver changed an amount's text.
    void setTexto(ColetasCampoValor campo, const QString& texto);
    QString texto(ColetasCampoValor campo) const;

    // The three derivations; each writes one field and is skipped when an amount it reads has
    // no value or its divisor is 0.
    void fromLitrosLitro();  // total = litres × price, 2 decimals
    void fromLitroTotal();   // litres = total ÷ price, 3 decimals
    void fromLitrosTotal();  // price = total ÷ litres, 3 decimals

    // An amount as the driver types it (num::readTyped: "1.234,50" is 1234.5); empty text and
    // anything else that reads as no number give no value.
    static std::optional<double> parse(const QString& texto);

    // "Não informado", then one entry per truck in server order.
    QList<ColetasVeiculoOpcao> opcoesVeiculo() const;
    static ColetasVeiculoOpcao opcaoDe(const JsonObject& veiculo);
    // A truck's value: its "id" read as a whole number, 0 when it is none.
    static qint64 valorVeiculo(const JsonObject& veiculo);
    void selecionarVeiculo(std::optional<qint64> valor);

    // Needs litres or total; does nothing while a send runs.
    OwnedTask<void> salvar(QString posto, QString observacoes);

  Q_SIGNALS:
    void mensagem(const QString& texto);
    void fechar();

  private:
    static QString& campoDe(ColetasAbastecimentoState& s, ColetasCampoValor campo);
    std::unique_ptr<ColetasRemoteDataSource> m_dataSource;
};

}  // namespace vk
