#pragma once

#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "presentation/features/fiscal/state/fiscal_emitente_state.h"

#include <QList>
#include <QPair>
#include <QString>

namespace vk {

class FiscalNfeDataSource;

// Loads and saves the tenant's NF-e issuer. A missing migration shows its message and leaves
// the form empty; an issuer that could not be read shows why and no save is sent until a load
// succeeds; a failed or declined save says "Falha ao salvar emitente." and keeps what was
// typed.
class FiscalEmitenteController : public StateController<FiscalEmitenteState> {
    Q_OBJECT
  public:
    explicit FiscalEmitenteController(FiscalNfeDataSource& dataSource, QObject* parent = nullptr);

    void carregar();
    void salvar(const FiscalEmitenteForm& form);

    // The choices, value and text, in screen order.
    static QList<QPair<int, QString>> opcoesCrt();
    static QList<QPair<int, QString>> opcoesAmbiente();
    // The form filled from an issuer reply.
    static FiscalEmitenteForm formDe(const JsonObject& emitente);
    // The save body, keys in the server's order.
    static JsonObject corpo(const FiscalEmitenteForm& form);

    static QString textoSchemaPendente();
    static QString textoFalha();
    static QString textoSalvo();

  Q_SIGNALS:
    // The save went through: the success message to show.
    void salvo(const QString& mensagem);

  private:
    FiscalNfeDataSource& m_dataSource;
};

}  // namespace vk
