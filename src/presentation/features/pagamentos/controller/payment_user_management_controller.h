#pragma once

#include "core/async/owned_task.h"

// The payee register ("Usuários de Pagamento"): the list with its search and counters, the
// creation of a payee, opening one in the detail sheet and deleting one after a typed code.
// The screen answers the questions through Prompts; tests answer them directly.
#include "core/state/state_controller.h"
#include "core/time/search_debouncer.h"
#include "presentation/features/pagamentos/state/payee_register_state.h"

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class SalesLocalDataSource;
struct UsuariosPagamentoListResult;

class PaymentUserManagementController : public StateController<PaymentUserManagementState> {
    Q_OBJECT
  public:
    static constexpr qint64 kSearchDebounceMs = 400;

    struct Options {
        bool autoStartCreate = false;
        bool closeAfterAutoCreate = false;
        std::optional<qint64> initialOpenUserId;
        bool initialOpenUserEditMode = false;
        bool closeAfterInitialOpen = false;
    };

    class Prompts {
      public:
        virtual ~Prompts() = default;
        // The new-payee form: "nome_completo", optionally "telefone", "cpf_cnpj", "endereco".
        virtual QCoro::Task<std::optional<JsonObject>> showUserForm() = 0;
        virtual QCoro::Task<bool> confirmHolderName(QString displayName) = 0;
        // The save with the similar-record challenge (it shows its own messages), and what
        // follows the payee once the server made it: these run to their end on the program's
        // write follow-ups when the screen goes meanwhile.
        virtual QCoro::Task<std::optional<JsonObject>> saveNewPayee(std::optional<QString> cpfCnpj,
                                                                    QString nome,
                                                                    std::optional<QString> telefone,
                                                                    NewPayeeFollowUp then) = 0;
        // The detail sheet until it closes; onChanged after each change it stores.
        virtual QCoro::Task<void> showDetailSheet(JsonObject user, bool editMode, bool closeAfterAddressSave,
                                                  std::function<void()> onChanged) = 0;
        // The typed-code question for the code given; true when the code was typed and confirmed.
        virtual QCoro::Task<bool> confirmDeleteWithCode(QString displayName, QString code) = 0;
        virtual void showMessage(const QString& text, bool isError) = 0;
        // The screen closes handing back the record (or nothing).
        virtual void closeWith(std::optional<JsonObject> result) = 0;
        // Whether the screen is still shown; every step after a wait asks it.
        virtual bool isShown() const = 0;
    };

    PaymentUserManagementController(SalesLocalDataSource& dataSource, Prompts& prompts, Options options,
                                    QObject* parent = nullptr);
    ~PaymentUserManagementController() override;

    const Options& options() const { return m_options; }
    SalesLocalDataSource& dataSource() const { return m_dataSource; }

    // The first showing of the screen: the automatic creation, or the list and the initial payee.
    OwnedTask<void> start();
    OwnedTask<void> load(QString query = {});
    // The rows and counters of one list answer.
    void applyList(const UsuariosPagamentoListResult& result);
    OwnedTask<std::optional<JsonObject>> createUser(bool openDetailAfterCreate = true,
                                                    bool refreshListAfterCreate = true,
                                                    bool showSuccessFeedback = true);
    OwnedTask<std::optional<JsonObject>> openDetail(JsonObject row);
    OwnedTask<void> deleteUser(JsonObject row);
    OwnedTask<void> maybeOpenInitialUser();

    // Every edit of the search field: one load with the text of the moment, 400 ms after the
    // last edit.
    void onSearchChanged(const QString& text);
    QString searchText() const { return m_search; }
    SearchDebouncer& debouncer() { return m_debouncer; }

    // "Filtrados: 3 | Total de cadastros: 10".
    QString countersText() const;

    // Four random digits, 1000 to 9999, from the system's secure generator.
    static QString drawDeleteCode();
    // "Para excluir o cadastro de "ANA", digite o código abaixo:".
    static QString deleteCodeMessage(const QString& displayName);
    static bool deleteCodeMatches(const QString& typed, const QString& code);
    static QString wrongDeleteCodeMessage(const QString& code);

    // What a row shows, from the list's map.
    static QString rowDisplayName(const JsonObject& row);
    static QString rowDocument(const JsonObject& row);  // formatted; empty when missing
    static bool rowHasPhoto(const JsonObject& row);
    static QString rowPhotoUrl(const JsonObject& row);
    static qint64 rowId(const JsonObject& row);

  private:
    OwnedTask<std::optional<JsonObject>> createUserSteps(bool openDetailAfterCreate,
                                                         bool refreshListAfterCreate,
                                                         bool showSuccessFeedback, JsonObject answer);
    void setBusy(bool busy);

    SalesLocalDataSource& m_dataSource;
    Prompts& m_prompts;
    Options m_options;
    SearchDebouncer m_debouncer;
    QString m_search;
    bool m_autoCreationStarted = false;
    bool m_initialOpenDone = false;
};

}  // namespace vk
