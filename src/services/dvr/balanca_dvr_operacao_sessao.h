#pragma once

#include "domain/entities/balanca_dvr_perfil.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// An observable copy of the loaded camera profiles.
class BalancaDvrPerfisNotifier : public QObject {
    Q_OBJECT
  public:
    const QList<BalancaDvrPerfil>& value() const { return m_value; }
    void setValue(QList<BalancaDvrPerfil> value);
  Q_SIGNALS:
    void changed();

  private:
    QList<BalancaDvrPerfil> m_value;
};

// The observable profile of the running operation (none when no profile exists).
class BalancaDvrPerfilAtivoNotifier : public QObject {
    Q_OBJECT
  public:
    const std::optional<BalancaDvrPerfil>& value() const { return m_value; }
    void setValue(std::optional<BalancaDvrPerfil> value);
  Q_SIGNALS:
    void changed();

  private:
    std::optional<BalancaDvrPerfil> m_value;
};

// The named camera profiles of this workstation ("balanca_dvr_perfis_v1"), loaded once per run.
class BalancaDvrPerfisPreferences {
  public:
    static inline const QString kPerfis = QStringLiteral("balanca_dvr_perfis_v1");

    // Reads the stored list the first time; profiles without a name or with a channel below 1
    // are dropped, and a damaged value gives none (it is not read again during the run).
    static QCoro::Task<void> ensureLoaded();
    static QList<BalancaDvrPerfil> perfis();
    static std::optional<BalancaDvrPerfil> buscarPorId(const std::optional<QString>& id);
    // The sentence that refuses the profile, or none when it can be saved. id: the profile
    // being edited (none for a new one), so its own name does not count as taken.
    static QCoro::Task<std::optional<QString>> validarPerfil(QString nome, int canal1, int canal2,
                                                             std::optional<QString> id = std::nullopt);
    // Validates, then replaces the profile of the same id or appends a new one (a fresh id);
    // answers the refusal, or none once stored.
    static QCoro::Task<std::optional<QString>> salvarPerfil(int canal1, int canal2, std::optional<QString> id,
                                                            QString nome);
    static QCoro::Task<void> removerPerfil(QString id);
    static BalancaDvrPerfisNotifier& perfisNotifier();

    static void resetForTests();
};

// Whether a weighed item takes DVR photos on this workstation: what a manager chose in the
// settings once that was stored; before any choice, only when a DVR profile is registered, so a
// fresh workstation weighs without photos instead of refusing every item.
QCoro::Task<bool> balanceiroItemTakesDvrPhotos();

// The sentence that refuses a capture without any profile: who can change it, and where.
QString balanceiroSemPerfilDvrMessage();

// The capture channels of an operation: the panel photo's and the platform photo's.
struct BalancaDvrCanaisResolvido {
    std::optional<int> canalPainel;
    std::optional<int> canalPlataforma;
    bool operator==(const BalancaDvrCanaisResolvido&) const = default;
};

// The camera profile of the operation being entered. The first profile is taken when none is
// chosen (or the chosen one is gone); without profiles the machine's channel settings, then
// the active recorder's tare and gross channels, give the photos' channels.
class BalancaDvrOperacaoSessao {
  public:
    static void selecionarPerfil(const QString& perfilId);
    // The id chosen for the operation, if any.
    static std::optional<QString> perfilSelecionado();
    static std::optional<BalancaDvrPerfil> perfilAtivo();
    static QCoro::Task<void> prepararParaOperacao();
    static QCoro::Task<BalancaDvrCanaisResolvido> resolverCanaisCaptura();
    static QCoro::Task<bool> temCanaisParaCaptura();
    static BalancaDvrPerfilAtivoNotifier& perfilAtivoNotifier();

    static void resetForTests();
};

// Asks the operator for one of the profiles; none when cancelled. The UI installs the real
// picker; without one nothing is chosen.
using BalancaDvrPerfilPicker =
    std::function<QCoro::Task<std::optional<BalancaDvrPerfil>>(QList<BalancaDvrPerfil> perfis)>;
void setBalancaDvrPerfilPicker(BalancaDvrPerfilPicker picker);
QCoro::Task<std::optional<BalancaDvrPerfil>> showBalancaDvrPerfilPickerDialog(QList<BalancaDvrPerfil> perfis);

}  // namespace vk
