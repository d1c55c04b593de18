#pragma once

#include "core/state/state_controller.h"
#include "domain/entities/contact_summary.h"
#include "presentation/features/clients/state/client_form_state.h"
#include "utils/ordered_map.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

class SalesLocalDataSource;

// One opening of the client form: the fields, the automatic code, the payee and the save. A
// save sends the register's keys (and, on an edit, the stored fields the form does not show, as
// they are), then the chosen table under the client's server id.
class ClientFormController : public StateController<ClientFormState> {
    Q_OBJECT
  public:
    // Gender values offered, the first meaning "Não informar".
    static QStringList genderValues();

    struct Target {
        std::optional<ContactSummary> existing;  // none when creating
        OrderedMap<QString> storedDetail;        // the client's own register when editing
        OrderedMap<qint64> tableIds;
    };

    ClientFormController(SalesLocalDataSource& dataSource, ClientFormState initial, Target target,
                         QObject* parent = nullptr);

    void setNome(const QString& v);
    void setApelido(const QString& v);
    void setCodigo(const QString& v);
    void setDocumento(const QString& v);
    void setTelefone(const QString& v);
    void setClienteDesde(const QString& v);
    void setImagem(const QString& v);
    void setTipo(const QString& v);
    void setGenero(const QString& v);
    void setTabela(const QString& v);
    // The picker's answer: nothing keeps the choice, 0 removes the payee, else that payee.
    void choosePagamento(std::optional<qint64> answer);
    // Ticking fetches the next code; unticking clears a blank code and keeps any other.
    void setAutomaticCode(bool on);
    // The code button: the next free code, automatic code on; failed() says why when the server
    // could not give one (the code stays as it was).
    void requestNextCode();
    // "Salvar": validates, then sends; ends with saved() or failed(). An automatic code that
    // cannot be read stops the save: no client is saved without a code.
    void save();

    // "Nenhum", "#id - name" of a listed payee, else "#id - stored name" or "#id".
    QString pagamentoSelectionLabel() const;
    // What the save sends, as the fields stand now.
    ClientPayload buildPayload() const;
    // What the form closed with: the saved name when creating, "_updated_" when editing.
    QString result() const { return m_result; }
    // Why the client's price table was not assigned after its save, none when it was.
    const std::optional<QString>& tableAssignmentFailure() const { return m_tableFailure; }
    const Target& target() const { return m_target; }

  Q_SIGNALS:
    void saved();
    void failed(const QString& message);

  private:
    void set(QString ClientFormState::*field, const QString& value);

    SalesLocalDataSource& m_dataSource;
    Target m_target;
    QString m_result;
    std::optional<QString> m_tableFailure;
};

}  // namespace vk
