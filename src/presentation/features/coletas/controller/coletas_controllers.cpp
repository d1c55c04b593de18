/*
 * Feeds the collections pages: home, ERP list, one operation, the driver's notes and the login.
 * Loads and submits start a coroutine through spawn, and its outcome reaches the page as a state
 * change made by update(). Failures of the remote calls end as text in the state. The login is the
 * longest path: it checks the fields, marks itself busy, gathers the device id and tenant code,
 * calls the shared AuthController, and then opens the collections, shows an error or signs the
 * user out again.
 */
#include "presentation/features/coletas/controller/coletas_controllers.h"

#include "core/async/guarded_spawn.h"
#include "core/auth/coletas_access.h"
#include "core/config/device_registration.h"
#include "core/json/json.h"
#include "core/json/json_readers.h"
#include "core/machine_id.h"
#include "infrastructure/coletas/coletas_notes_store.h"
#include "infrastructure/coletas/coletas_offline_queue.h"
#include "infrastructure/coletas/coletas_remote_data_source.h"
#include "presentation/features/auth/controller/auth_controller.h"
#include "utils/auth_preferences.h"

#include <QDebug>
#include <QPointer>

namespace vk {

namespace coletas_controllers_detail {

// Runs a store step and logs its failure; a failed write of the remembered login never stops
// the driver from going on.
QCoro::Task<void> ignoringFailure(QCoro::Task<void> step, const char* what) {
    try {
        // Awaiting rethrows what the step threw, so the handler covers failures that come after
        // the step has suspended. The log gets the step's name and nothing of the exception.
        co_await std::move(step);
    } catch (...) {
        qDebug().noquote() << "ColetasLoginController:" << what << "falhou";
    }
}

}  // namespace coletas_controllers_detail

namespace ccd = coletas_controllers_detail;

// --- Home ---------------------------------------------------------------------------------------

ColetasHomeController::ColetasHomeController(CompanyApiOptions api, QObject* parent)
    : StateController<ColetasHomeState>(ColetasHomeState{}, parent),
      m_dataSource(std::make_unique<ColetasRemoteDataSource>(std::move(api))) {}

// Defined here because the header only declares ColetasRemoteDataSource, and unique_ptr needs the
// complete type to delete it. The same holds for the other controllers that own one.
ColetasHomeController::~ColetasHomeController() = default;

void ColetasHomeController::reload() {
    spawn(this, run());
}

// The queue and the server are asked in separate tries, so one failing does not lose the other's
// answer. When both fail, the server's text is the one shown, since it is assigned last.
OwnedTask<void> ColetasHomeController::run() {
    int naFila = 0;
    QList<JsonObject> operacoes;
    std::optional<QString> erro;
    try {
        naFila = co_await ColetasOfflineQueue::count();
    } catch (...) {
        erro = ColetasRemoteDataSource::userMessageFromError(std::current_exception());
    }
    try {
        operacoes = co_await m_dataSource->listOperacoes(40);
    } catch (...) {
        erro = ColetasRemoteDataSource::userMessageFromError(std::current_exception());
    }
    // One update after both answers. An empty erro clears an older text, and a failed listing
    // replaces an earlier list with an empty one.
    update([&](ColetasHomeState& s) {
        s.naFila = naFila;
        s.operacoes = std::move(operacoes);
        s.erro = std::move(erro);
        s.carregado = true;
    });
}

// --- ERP entry ----------------------------------------------------------------------------------

ErpColetasController::ErpColetasController(CompanyApiOptions api, QObject* parent)
    : StateController<ErpColetasState>(ErpColetasState{}, parent),
      m_dataSource(std::make_unique<ColetasRemoteDataSource>(std::move(api))) {}

ErpColetasController::~ErpColetasController() = default;

void ErpColetasController::reload() {
    spawn(this, run());
}

// The status filter is read when the request is made, so it has to be in the state before
// reload(). Unlike the home page, a failed reload keeps the list already shown and adds the error
// text.
OwnedTask<void> ErpColetasController::run() {
    try {
        QList<JsonObject> operacoes = co_await m_dataSource->listOperacoes(200, state().filtroStatus);
        update([&](ErpColetasState& s) {
            s.operacoes = std::move(operacoes);
            s.erro.reset();
            s.carregado = true;
        });
    } catch (...) {
        // std::current_exception() has a value only inside the handler, so the text is made here
        // and then handed to the update.
        const QString erro = ColetasRemoteDataSource::userMessageFromError(std::current_exception());
        update([&](ErpColetasState& s) {
            s.erro = erro;
            s.carregado = true;
        });
    }
}

// --- Detail -------------------------------------------------------------------------------------

ColetasDetalheController::ColetasDetalheController(qint64 id, CompanyApiOptions api, QObject* parent)
    : StateController<ColetasDetalheState>(ColetasDetalheState{}, parent),
      m_id(id),
      m_dataSource(std::make_unique<ColetasRemoteDataSource>(std::move(api))) {}

ColetasDetalheController::~ColetasDetalheController() = default;

// The waiting flag is set and the old error cleared before the request starts. An operation loaded
// earlier stays in the state until a new one replaces it, and also when the load fails.
void ColetasDetalheController::load() {
    update([](ColetasDetalheState& s) {
        s.carregando = true;
        s.erro.reset();
    });
    spawn(this, run());
}

OwnedTask<void> ColetasDetalheController::run() {
    try {
        JsonObject operacao = co_await m_dataSource->getOperacao(m_id);
        update([&](ColetasDetalheState& s) {
            s.operacao = std::move(operacao);
            s.carregando = false;
        });
    } catch (...) {
        const QString erro = ColetasRemoteDataSource::userMessageFromError(std::current_exception());
        update([&](ColetasDetalheState& s) {
            s.carregando = false;
            s.erro = erro;
        });
    }
}

// Keys are tried in the order given, and a null moves on to the next one: {"codigo_operacao":
// null, "codigoOperacao": "C-7"} gives "C-7". The first value that is not null ends the search,
// even if its text is empty.
QString ColetasDetalheController::campo(const JsonObject& o, JsonObject::Keys keys, const QString& fallback) {
    const Json& j = o.json();
    if (!j.is_object()) return fallback;
    for (const char* key : keys) {
        const auto it = j.find(key);
        if (it != j.end() && !it->is_null()) return json::textForm(*it);
    }
    return fallback;
}

QString ColetasDetalheController::titulo(const std::optional<JsonObject>& operacao) {
    if (!operacao) return QStringLiteral("Coleta");
    return campo(*operacao, {"codigo_operacao", "codigoOperacao"}, QStringLiteral("Coleta"));
}

QList<JsonObject> ColetasDetalheController::itens(const JsonObject& operacao) {
    QList<JsonObject> out;
    const Json& j = operacao.json();
    if (!j.is_object()) return out;
    auto it = j.find("itens");
    if (it == j.end()) it = j.find("items");
    // "items" is tried only when "itens" is missing altogether. An "itens" that is null or not an
    // array gives an empty list. Entries that are not objects are dropped, so positions here can
    // differ from those in the server's array.
    if (it == j.end() || !it->is_array()) return out;
    for (const Json& entry : *it)
        if (entry.is_object()) out.append(JsonObject(entry));
    return out;
}

// The mode is compared exactly, case included. An item without a mode is titled as a catalogue
// material.
QString ColetasDetalheController::tituloItem(const JsonObject& item) {
    if (campo(item, {"modo"}, QString()) == u"LOTE_MISTO")
        return campo(item, {"descricao"}, QStringLiteral("LOTE MISTO"));
    return campo(item, {"material_nome", "materialNome"}, QStringLiteral("Material"));
}

QString ColetasDetalheController::subtituloItem(const JsonObject& item) {
    return QStringLiteral("Peso: ") +
           campo(item, {"peso_estimado_kg", "pesoEstimadoKg"}, QStringLiteral("—")) + QStringLiteral(" kg");
}

// --- Notes --------------------------------------------------------------------------------------

ColetasNotasController::ColetasNotasController(QObject* parent)
    : StateController<ColetasNotasState>(ColetasNotasState{}, parent) {}

// The whole list is replaced by what the store returns, and the loading flag ends with it.
void ColetasNotasController::reload() {
    spawn(this, ColetasNotesStore::list(), [this](QList<JsonObject> notas) {
        update([&](ColetasNotasState& s) {
            s.notas = std::move(notas);
            s.carregando = false;
        });
    });
}

// Trimming serves the test alone; the store gets the text as typed. True means that the write was
// started, not that it has finished: the list changes once the store has answered and reload() has
// read it again.
bool ColetasNotasController::add(const QString& text) {
    if (text.trimmed().isEmpty()) return false;
    spawn(this, ColetasNotesStore::add(text), [this](std::optional<JsonObject>) { reload(); });
    return true;
}

void ColetasNotasController::remove(const QString& id) {
    spawn(this, ColetasNotesStore::remove(id), [this] { reload(); });
}

// A text of 19 characters or fewer comes back untouched, "T" included. A longer one is cut after
// the seconds, with no time zone conversion: "2026-03-02T08:15:30Z" becomes "2026-03-02 08:15:30".
QString ColetasNotasController::quando(const QString& createdAt) {
    if (createdAt.size() <= 19) return createdAt;
    QString shown = createdAt.left(19);
    const qsizetype t = shown.indexOf(QLatin1Char('T'));
    if (t >= 0) shown[t] = QLatin1Char(' ');
    return shown;
}

// --- Login --------------------------------------------------------------------------------------

ColetasLoginController::ColetasLoginController(AuthController& auth,
                                               std::function<void(const QString&)> navigate,
                                               MachineIdSource machineId, QObject* parent)
    : StateController<ColetasLoginState>(ColetasLoginState{}, parent),
      m_auth(auth),
      m_navigate(std::move(navigate)),
      m_machineId(std::move(machineId)) {}

QString ColetasLoginController::textoSemPermissao() {
    return QStringLiteral(
        "Usuário sem permissão para o app Varkendal Coletas. Use um usuário com perfil Coletas.");
}

// Shown when a login fails without a message of its own; textoSemPermissao() is for a login that
// worked with the wrong profile.
QString ColetasLoginController::textoFalhaPadrao() {
    return QStringLiteral("Usuário sem permissão ou credenciais inválidas.");
}

void ColetasLoginController::bootstrap() {
    spawn(this, runBootstrap());
}

// The page is marked ready before the store is read, so the form need not wait for it. The second
// flag, lido, is set once the read has ended, whether it worked or not; a failed read counts as
// nothing remembered.
OwnedTask<void> ColetasLoginController::runBootstrap() {
    update([](ColetasLoginState& s) { s.pronto = true; });
    AuthStoredCredentials stored;
    try {
        stored = co_await AuthPreferences::load();
    } catch (...) {
    }
    const QString usuario = stored.username.value_or(QString()).trimmed();
    update([&](ColetasLoginState& s) {
        s.lido = true;
        // A stored name counts as remembered even without the flag: remember off with " ana "
        // still ticks the box and fills in "ana".
        if (stored.remember || !usuario.isEmpty()) {
            s.memorizar = true;
            s.usuarioLembrado = usuario;
            s.senhaLembrada = stored.password.value_or(QString());
        } else {
            s.memorizar = false;
        }
    });
}

// Ignored during a login because runSubmit() reads this choice after the login to decide between
// saving and forgetting.
void ColetasLoginController::setMemorizar(bool on) {
    if (state().ocupado) return;
    update([on](ColetasLoginState& s) { s.memorizar = on; });
}

void ColetasLoginController::submit(const QString& usuario, const QString& senha) {
    if (state().ocupado) return;
    const bool semUsuario = usuario.trimmed().isEmpty();
    // The password is not trimmed, here or later, because blanks may belong to it. The user name
    // is.
    const bool semSenha = senha.isEmpty();
    // Both fields are judged in one go, so both messages can show together, and a field that is
    // now filled loses its old one.
    update([&](ColetasLoginState& s) {
        s.erroUsuario =
            semUsuario ? std::optional<QString>(QStringLiteral("Informe o usuário")) : std::nullopt;
        s.erroSenha = semSenha ? std::optional<QString>(QStringLiteral("Informe a senha")) : std::nullopt;
    });
    if (semUsuario || semSenha) return;
    // Busy is set before the coroutine starts, which makes a second press return at the top of
    // this method.
    update([](ColetasLoginState& s) {
        s.ocupado = true;
        s.erro.reset();
    });
    spawn(this, runSubmit(usuario.trimmed(), senha));
}

// The texts are taken by value so that the coroutine keeps its own copies across the awaits.
OwnedTask<void> ColetasLoginController::runSubmit(QString usuario, QString senha) {
    std::optional<DeviceRegistration> registration;
    try {
        registration = co_await DeviceRegistrationStore::load();
    } catch (...) {
    }
    // The id from the stored registration comes first, then the injected source, then the
    // machine's own id. If none can be had, the login still goes ahead with an empty id.
    QString deviceId = registration ? registration->deviceId : QString();
    if (deviceId.isEmpty()) {
        try {
            if (m_machineId)
                deviceId = co_await m_machineId();
            else
                deviceId = co_await resolveMachineId();
        } catch (...) {
            deviceId.clear();
        }
    }
    std::optional<QString> tenantCode;
    if (registration && registration->hasTenant())
        tenantCode = DeviceRegistration::tenantCodeForId(*registration->tenantId);
    // The controller is held by reference and must outlive this object.
    AuthController* auth = &m_auth;
    try {
        co_await auth->loginWithRetry(tenantCode, deviceId, senha, usuario, QStringLiteral("coletas"), false);
    } catch (...) {
        // A thrown login is only logged. The outcome is read from the auth state below, so a
        // failure lands in the branch for users who are not signed in.
        qDebug().noquote() << "ColetasLoginController: o login falhou";
    }
    const bool dentro = auth->state().isAuthenticated();
    if (dentro && ColetasAccess::isColetasUser(auth->state().user)) {
        // Credentials are saved only after an accepted login with the right profile, so a mistyped
        // password does not replace the remembered one. The two forgetting steps are guarded
        // separately, so the second runs even if the first fails.
        if (state().memorizar) {
            co_await ccd::ignoringFailure(AuthPreferences::saveCredentials(usuario, senha), "memorizar");
        } else {
            co_await ccd::ignoringFailure(AuthPreferences::clearRememberedLogin(), "esquecer o login");
            co_await ccd::ignoringFailure(AuthPreferences::setRememberMe(false), "desligar a memória");
        }
        // Busy stays on: the page is being left.
        if (m_navigate) m_navigate(QStringLiteral("/coletas"));
        co_return;
    }
    if (!dentro) {
        const std::optional<QString> message = auth->state().errorMessage;
        update([&](ColetasLoginState& s) {
            s.ocupado = false;
            s.erro = message && !message->isEmpty() ? *message : textoFalhaPadrao();
        });
        co_return;
    }
    // A user of another product is not left signed in here.
    try {
        co_await auth->logout();
    } catch (...) {
    }
    // Busy ends only after the logout has finished or failed, so a new attempt cannot overlap it.
    update([](ColetasLoginState& s) {
        s.ocupado = false;
        s.erro = textoSemPermissao();
    });
}

}  // namespace vk
