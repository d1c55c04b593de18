#pragma once

#include "core/async/owned_task.h"

#include "core/json/json_object.h"
#include "core/network/company_api_options.h"
#include "core/state/state_controller.h"
#include "presentation/features/coletas/state/coletas_states.h"

#include <QString>

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

namespace vk {

class AuthController;
class ColetasRemoteDataSource;

// The collections home: counts the local queue and loads the last 40 operations; a failure
// keeps an empty list and its text.
class ColetasHomeController : public StateController<ColetasHomeState> {
    Q_OBJECT
  public:
    // `api`: the collections API (the company server unless given).
    explicit ColetasHomeController(CompanyApiOptions api = {}, QObject* parent = nullptr);
    ~ColetasHomeController() override;
    void reload();

  private:
    OwnedTask<void> run();
    std::unique_ptr<ColetasRemoteDataSource> m_dataSource;
};

// The ERP's entry: the last 200 operations under the status filter.
class ErpColetasController : public StateController<ErpColetasState> {
    Q_OBJECT
  public:
    // `api`: the collections API (the company server unless given).
    explicit ErpColetasController(CompanyApiOptions api = {}, QObject* parent = nullptr);
    ~ErpColetasController() override;
    void reload();

  private:
    OwnedTask<void> run();
    std::unique_ptr<ColetasRemoteDataSource> m_dataSource;
};

// One operation, read-only.
class ColetasDetalheController : public StateController<ColetasDetalheState> {
    Q_OBJECT
  public:
    // `api`: the collections API (the company server unless given).
    explicit ColetasDetalheController(qint64 id, CompanyApiOptions api = {}, QObject* parent = nullptr);
    ~ColetasDetalheController() override;
    void load();

    // "codigo_operacao", else "codigoOperacao", else "Coleta".
    static QString titulo(const std::optional<JsonObject>& operacao);
    // The map entries of "itens", else of "items" when "itens" is absent.
    static QList<JsonObject> itens(const JsonObject& operacao);
    static QString tituloItem(const JsonObject& item);
    static QString subtituloItem(const JsonObject& item);
    // A member's text form, or the fallback when absent or null.
    static QString campo(const JsonObject& o, JsonObject::Keys keys, const QString& fallback);

  private:
    OwnedTask<void> run();
    qint64 m_id;
    std::unique_ptr<ColetasRemoteDataSource> m_dataSource;
};

// The driver's notes page.
class ColetasNotasController : public StateController<ColetasNotasState> {
    Q_OBJECT
  public:
    explicit ColetasNotasController(QObject* parent = nullptr);
    void reload();
    // False (and nothing stored) for a text of blanks.
    bool add(const QString& text);
    void remove(const QString& id);

    // "2026-03-02T08:15:30.250" → "2026-03-02 08:15:30".
    static QString quando(const QString& createdAt);
};

// The collections login: fills the remembered login, logs in as client app "coletas" and lets
// only collections users stay signed in.
class ColetasLoginController : public StateController<ColetasLoginState> {
    Q_OBJECT
  public:
    using MachineIdSource = std::function<QCoro::Task<QString>()>;
    ColetasLoginController(AuthController& auth, std::function<void(const QString&)> navigate,
                           MachineIdSource machineId = {}, QObject* parent = nullptr);

    void bootstrap();
    void setMemorizar(bool on);
    // Checks the fields, then logs in; "/coletas" is opened once a collections user is in.
    void submit(const QString& usuario, const QString& senha);

    static QString textoSemPermissao();
    static QString textoFalhaPadrao();

  private:
    OwnedTask<void> runBootstrap();
    OwnedTask<void> runSubmit(QString usuario, QString senha);

    AuthController& m_auth;
    std::function<void(const QString&)> m_navigate;
    MachineIdSource m_machineId;
};

}  // namespace vk
