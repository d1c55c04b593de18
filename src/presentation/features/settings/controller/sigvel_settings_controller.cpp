/*
 * Lists the tablets the signing service reports and keeps this computer's preferred tablet in step
 * between the stored preferences and the page's state. Each operation takes the same path: an
 * update raises a flag (carregando or salvando), a coroutine is spawned for the controller, and
 * its callback writes the outcome and lowers the flag. A changed preference enters the state only
 * after the store reports success. Setting and clearing the preference share salvando as a lock,
 * so one is ignored while the other is still being written.
 */
#include "presentation/features/settings/controller/sigvel_settings_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/http/http_error.h"
#include "core/json/json_object.h"
#include "services/termo_digital/sigvel_preferences.h"
#include "services/termo_digital/sigvel_remote_client.h"

namespace vk {

// The values are positional, so their order must follow the field order of SigvelTablet; all four
// are text, and a swap would still compile.
SigvelTablet SigvelTablet::fromJson(const JsonObject& row) {
    return SigvelTablet{row.text("device_uuid"), row.text("nome"), row.text("usuario"),
                        row.text("ultimo_visto")};
}

namespace sigvel_settings_controller_detail {

struct Carga {
    std::optional<QString> uuid;
    std::optional<QString> nome;
    QList<SigvelTablet> tablets;
};

// Reads one after the other and returns a single Carga, so a failed listing also drops the
// preference already read and the state gets all of it or none. The client is borrowed and used
// after two suspensions, so it must outlive the task.
QCoro::Task<Carga> lerTudo(SigvelRemoteClient* client) {
    Carga c;
    c.uuid = co_await SigvelPreferences::carregarDeviceUuid();
    c.nome = co_await SigvelPreferences::carregarDeviceNome();
    const QList<JsonObject> rows = co_await client->listarDispositivos();
    for (const JsonObject& row : rows) c.tablets.append(SigvelTablet::fromJson(row));
    co_return c;
}

const QString kFalhaListar = QStringLiteral("Falha ao listar tablets Sigvel.");

// Rethrows to pick the text by exception type. For an HTTP error with an object body, a non-empty
// "message" wins, then "error": {"message":"","error":"offline"} gives "offline". Other standard
// exceptions add their what() to the fixed sentence.
QString textoFalhaListagem(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const http::HttpError& e) {
        if (e.response()) {
            const JsonObject body = JsonObject::parse(e.response()->body);
            if (body.isObject()) {
                const QString m = body.text("message");
                if (!m.isEmpty()) return m;
                const QString err = body.text("error");
                if (!err.isEmpty()) return err;
            }
        }
        return kFalhaListar;
    } catch (const std::exception& e) {
        return kFalhaListar + QLatin1Char(' ') + QString::fromUtf8(e.what());
    } catch (...) {
        return kFalhaListar;
    }
}

// Makes a blank name absent, so "  " gives nullopt and " Ana " gives "Ana".
std::optional<QString> naoVazio(const QString& s) {
    if (s.trimmed().isEmpty()) return std::nullopt;
    return s.trimmed();
}

}  // namespace sigvel_settings_controller_detail

namespace ssc_d = sigvel_settings_controller_detail;

SigvelSettingsController::SigvelSettingsController(CompanyApiOptions sigvel, QObject* parent)
    : StateController<SigvelSettingsState>(SigvelSettingsState{}, parent),
      m_client(std::make_unique<SigvelRemoteClient>(std::move(sigvel))) {}

// Defined here because the header only forward-declares SigvelRemoteClient, and unique_ptr needs
// the complete type to delete it.
SigvelSettingsController::~SigvelSettingsController() = default;

void SigvelSettingsController::carregar() {
    update([](SigvelSettingsState& s) {
        s.carregando = true;
        s.erro.reset();
    });
    spawn(
        this, ssc_d::lerTudo(m_client.get()),
        [this](ssc_d::Carga c) {
            update([&c](SigvelSettingsState& s) {
                s.preferidoUuid = c.uuid;
                s.preferidoNome = c.nome;
                s.tablets = c.tablets;
                s.carregando = false;
            });
        },
        [this](std::exception_ptr error) {
            const QString texto = ssc_d::textoFalhaListagem(error);
            update([&texto](SigvelSettingsState& s) {
                s.erro = texto;
                s.carregando = false;
            });
        });
}

void SigvelSettingsController::definirPreferido(const SigvelTablet& tablet) {
    const QString uuid = tablet.deviceUuid.trimmed();
    // The identifier is checked after trimming, so one made of spaces is refused too. A request
    // made during a save is dropped, not queued.
    if (uuid.isEmpty() || state().salvando) return;
    const std::optional<QString> nome = ssc_d::naoVazio(tablet.nome);
    update([](SigvelSettingsState& s) { s.salvando = true; });
    // uuid and nome are captured by value: the callback runs after this method may have returned,
    // when the tablet reference can no longer be relied on.
    spawn(this, SigvelPreferences::salvarPreferido(uuid, nome), [this, uuid, nome](bool gravou) {
        if (!gravou) {
            update([](SigvelSettingsState& s) { s.salvando = false; });
            Q_EMIT aviso(falhaGravacaoTexto());
            return;
        }
        update([&](SigvelSettingsState& s) {
            s.preferidoUuid = uuid;
            s.preferidoNome = nome;
            s.salvando = false;
        });
        Q_EMIT aviso(nome ? QStringLiteral("Tablet preferido: ") + *nome
                          : QStringLiteral("Tablet Sigvel preferido salvo."));
    });
}

void SigvelSettingsController::limparPreferido() {
    if (state().salvando) return;
    update([](SigvelSettingsState& s) { s.salvando = true; });
    spawn(this, SigvelPreferences::limpar(), [this](bool gravou) {
        if (!gravou) {
            update([](SigvelSettingsState& s) { s.salvando = false; });
            Q_EMIT aviso(falhaGravacaoTexto());
            return;
        }
        // Identifier and name are cleared together with the flag in one update, so no state in
        // between shows a name without its identifier.
        update([](SigvelSettingsState& s) {
            s.preferidoUuid.reset();
            s.preferidoNome.reset();
            s.salvando = false;
        });
        Q_EMIT aviso(QStringLiteral("Preferencia de tablet Sigvel removida."));
    });
}

// An identifier "a1b2c3d4-e5f6" without a name gives "Sigvel (a1b2c3d4)"; a shorter identifier is
// shown whole.
QString SigvelSettingsController::rotulo(const QString& nome, const QString& deviceUuid) {
    const QString n = nome.trimmed();
    if (!n.isEmpty()) return n;
    return QStringLiteral("Sigvel (") + deviceUuid.trimmed().left(8) + QLatin1Char(')');
}

// Trims as definirPreferido does before saving, so a padded identifier still matches. A blank
// identifier matches nothing, even if the stored one is blank.
bool SigvelSettingsController::isPreferido(const SigvelTablet& tablet) const {
    const QString uuid = tablet.deviceUuid.trimmed();
    return !uuid.isEmpty() && state().preferidoUuid && uuid == *state().preferidoUuid;
}

}  // namespace vk
