#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// A stored camera profile of the scale: which two DVR channels photograph an operation.
struct BalancaDvrPerfil {
    QString id;
    QString nome;
    int canalA = 0;
    int canalB = 0;
    bool operator==(const BalancaDvrPerfil&) const = default;
};

// The camera profiles kept on this machine. Until the DVR module is in, the list is empty
// (tests can put their own).
class BalancaDvrPerfisPreferences {
  public:
    static QCoro::Task<QList<BalancaDvrPerfil>> ensureLoaded();
    static void setForTests(QList<BalancaDvrPerfil> perfis);
    static void resetForTests();
};

// The camera profile of the operation being entered and whether its photos have a channel.
// Until the DVR module is in, no channel is configured, so operations take no photos.
class BalancaDvrOperacaoSessao {
  public:
    // Whether the operation's profile or the channel settings give at least one channel.
    static QCoro::Task<bool> temCanaisParaCaptura();
    // Readies the session for a new operation; never fails.
    static QCoro::Task<void> prepararParaOperacao();
    static void selecionarPerfil(const QString& perfilId);
    static std::optional<QString> perfilSelecionado();

    // Tests: how many times the desk readied the session; channels available or not.
    static int preparacoes();
    static void setCanaisParaCapturaForTests(bool temCanais);
    static void resetForTests();
};

// Asks the operator for one of the profiles; none when cancelled. The UI puts the real
// picker; without one nothing is chosen.
using BalancaDvrPerfilPicker =
    std::function<QCoro::Task<std::optional<BalancaDvrPerfil>>(QList<BalancaDvrPerfil> perfis)>;
void setBalancaDvrPerfilPicker(BalancaDvrPerfilPicker picker);
QCoro::Task<std::optional<BalancaDvrPerfil>> showBalancaDvrPerfilPickerDialog(QList<BalancaDvrPerfil> perfis);

}  // namespace vk
