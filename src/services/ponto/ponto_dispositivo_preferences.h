#pragma once

#include "domain/entities/ponto_dispositivo_config.h"

#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// This workstation's copy of the registered time clocks and the active one, in the preference
// store. The two passwords of each record never reach the preference file: they live in the
// secure storage, under keys made from the record's id. Nothing here throws: a cache that cannot
// be read is an empty list, and a secure storage that fails leaves the passwords out (the
// factory integration password then stands in for the Henry login).
class PontoDispositivoPreferences {
  public:
    static inline const QString kLista = QStringLiteral("ponto_dispositivo_lista");
    static inline const QString kAtivoId = QStringLiteral("ponto_dispositivo_ativo_id");

    static QCoro::Task<QList<PontoDispositivoConfig>> carregarLista();
    static QCoro::Task<void> salvarLista(QList<PontoDispositivoConfig> lista);
    // Replaces the record with the same id or appends it; it becomes the active device.
    static QCoro::Task<void> upsert(PontoDispositivoConfig record);
    // Drops every record with that id and its passwords; when it was the active device, the
    // first remaining one becomes active (or none is).
    static QCoro::Task<void> remover(QString id);

    static QCoro::Task<std::optional<QString>> carregarIdAtivo();
    // A blank or absent id removes the key.
    static QCoro::Task<void> salvarIdAtivo(std::optional<QString> id);

    // The secure-storage keys of a record's passwords.
    static QString chaveSenhaLogin(const QString& id);
    static QString chaveSenhaWeb(const QString& id);
};

}  // namespace vk
