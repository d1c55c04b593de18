#pragma once

#include "domain/entities/dvr_config.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// This workstation's register of video recorders: the list (preference store), the active
// one, the last address typed, and each recorder's password (secure storage). No cache: every
// call reads the stores. Nothing here throws.
class DvrPreferences {
  public:
    static inline const QString kLista = QStringLiteral("dvr_intelbras_lista");
    static inline const QString kAtivoId = QStringLiteral("dvr_intelbras_ativo_id");
    static inline const QString kUltimoIp = QStringLiteral("dvr_intelbras_ultimo_ip");
    static inline const QString kSenhaPrefix = QStringLiteral("dvr_intelbras_senha_");

    // The stored list in registration order; records with an empty id are dropped, and a
    // damaged value reads as empty.
    static QCoro::Task<QList<DvrConfig>> carregarLista();
    static QCoro::Task<std::optional<QString>> carregarIdAtivo();
    // The recorder named by the active id, else the first one; none with an empty list.
    static QCoro::Task<std::optional<DvrConfig>> carregarAtivo();
    // The secure storage's password; a password left in the preference store by an older
    // version is moved to the secure storage on the way. "" when none is stored.
    static QCoro::Task<QString> carregarSenha(QString dvrId);
    // Saves the registration in its place (or at the end), its password, makes it active and
    // remembers its address. Throws when the secure storage refuses the password (the list is
    // already written then).
    static QCoro::Task<void> upsert(DvrConfig dvr, QString senha);
    static QCoro::Task<void> salvarLista(QList<DvrConfig> lista);
    // Throws std::runtime_error when the secure storage refuses it.
    static QCoro::Task<void> salvarSenha(QString dvrId, QString senha);
    static QCoro::Task<void> salvarIdAtivo(std::optional<QString> id);
    static QCoro::Task<void> salvarUltimoIp(QString ip);
    static QCoro::Task<std::optional<QString>> carregarUltimoIp();
    // Drops the registration and its password; when it was active the first remaining one
    // becomes active (or none).
    static QCoro::Task<void> remover(QString dvrId);
    static QCoro::Task<void> removerSenha(QString dvrId);
};

}  // namespace vk
