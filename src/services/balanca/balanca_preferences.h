#pragma once

#include "domain/entities/balanca_config.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

template <class T>
class Setting;

// The registered scales, the active one and the last address used, in the preference store.
// Only carregarLista absorbs failures; callers await each list operation before the next.
class BalancaPreferences {
  public:
    static inline const QString kLista = QStringLiteral("balanca_tcp_lista");
    static inline const QString kAtivoId = QStringLiteral("balanca_tcp_ativo_id");
    static inline const QString kUltimaPortaCom = QStringLiteral("balanca_ultima_porta_com");
    static inline const QString kUltimoHost = QStringLiteral("balanca_tcp_ultimo_host");
    static inline const QString kUltimaPorta = QStringLiteral("balanca_tcp_ultima_porta");
    // The speed of the last serial scale, apart from the network port: a network scale saved
    // after a serial one must not leave its TCP port as the serial fallback's baud rate.
    static inline const QString kUltimoBaudRate = QStringLiteral("balanca_ultimo_baud_rate");

    // Records with an empty id are dropped; a list that cannot be read is empty.
    static QCoro::Task<QList<BalancaConfig>> carregarLista();
    static QCoro::Task<void> salvarLista(QList<BalancaConfig> lista);
    // Replaces the first record with the same id in place or appends it; either way it becomes
    // the active scale and its address the last one used.
    static QCoro::Task<void> upsert(BalancaConfig config);
    // When the active scale goes, the first remaining one becomes active (or none is).
    static QCoro::Task<void> remover(QString id);

    static QCoro::Task<std::optional<QString>> carregarIdAtivo();
    // A blank id removes the key.
    static QCoro::Task<void> salvarIdAtivo(std::optional<QString> id);
    // The record with the active id, else the first record; none for an empty list.
    static QCoro::Task<std::optional<BalancaConfig>> carregarAtivo();

    static QCoro::Task<void> salvarUltimoEndereco(BalancaConfig config);
    static QCoro::Task<std::optional<QString>> carregarUltimaCom();
    // The TCP port of the last network scale (before the speed had its own key, a serial
    // scale's speed was kept here too).
    static QCoro::Task<std::optional<int>> carregarUltimaPorta();
    // The speed of the last serial scale. A store written before the speed had its own key
    // answers the port key's value when it is a serial speed, else none.
    static QCoro::Task<std::optional<int>> carregarUltimoBaudRate();

    // The single-value keys themselves, for screens that follow their change signal. A text
    // setting holds the stored text trimmed ("" for none); the port setting is stored only when
    // the text reads as an integer.
    static Setting<QString>& idAtivoSetting();
    static Setting<QString>& ultimaPortaComSetting();
    static Setting<QString>& ultimoHostSetting();
    static Setting<int>& ultimaPortaSetting();
    static Setting<int>& ultimoBaudRateSetting();
};

}  // namespace vk
