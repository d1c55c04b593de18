#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

#include <qcoro/qcorotask.h>

namespace vk {

namespace http {
class HttpClient;
class Interceptor;
}  // namespace http

// One row of the permission profile list. A code of "coletas" is the built-in profile of the
// collections drivers.
struct PerfilResumo {
    int id = 0;
    QString codigo;
    QString nome;
    std::optional<QString> descricao;
    bool sistema = false;
    int qtdPermissoes = 0;

    bool operator==(const PerfilResumo&) const = default;
};

// A profile with the permission codes it grants, in the server's order.
struct PerfilDetalhe : PerfilResumo {
    QStringList permissoes;

    bool operator==(const PerfilDetalhe&) const = default;
};

// The client of the server's permission profiles ("/perfis"). It carries only the bearer token,
// the machine id and the tenant code: no API key, signature or session headers. Changing or
// deleting a profile waits for the typed code first. Failures are raised as the HTTP error with
// the user-facing wording; malformed answers read as defaults instead.
class PerfisDataSource {
  public:
    // On the API base address.
    PerfisDataSource();
    // The write confirmation gate comes first; `leading` run after it and before the session
    // step, in order.
    explicit PerfisDataSource(const QString& baseUrl,
                              std::vector<std::shared_ptr<http::Interceptor>> leading = {});
    ~PerfisDataSource();
    PerfisDataSource(const PerfisDataSource&) = delete;
    PerfisDataSource& operator=(const PerfisDataSource&) = delete;

    // Only rows with an id above 0, in server order.
    QCoro::Task<QList<PerfilResumo>> fetchPerfis();
    QCoro::Task<PerfilDetalhe> fetchPerfil(int id);
    // `codigo` arrives trimmed and lower-cased, name and description trimmed. The new id, or 0.
    QCoro::Task<int> createPerfil(QString codigo, std::optional<QString> descricao, QString nome,
                                  QStringList permissoes);
    QCoro::Task<void> savePerfil(int id, QString nome, std::optional<QString> descricao,
                                 QStringList permissoes);
    QCoro::Task<void> deletePerfil(int id);

    http::HttpClient& client() { return *m_client; }

  private:
    std::unique_ptr<http::HttpClient> m_client;
};

}  // namespace vk
