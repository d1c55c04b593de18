#pragma once

#include "core/async/owned_task.h"

#include "core/network/company_api_options.h"
#include "core/state/state_controller.h"
#include "core/time/clock.h"
#include "presentation/features/orders/state/termo_digital_session_state.h"
#include "services/termo_digital/termo_digital_session.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class JsonObject;
class SalesLocalDataSource;
class SigvelRemoteClient;

// One signing session of a digital term, run from the desk while the customer or driver works
// on the yard tablet: the tablet is chosen, the session opened and mirrored every 2 seconds, the
// term read aloud on request, the selfie refused or the term accepted, stored (as the order's
// new "termo" attachment with its verification code, or on the load-exit draft) and accepted on
// the service. concluido() tells the dialog to close.
class TermoDigitalSessionController : public StateController<TermoDigitalSessionState> {
    Q_OBJECT
  public:
    // `sigvel`: where the signing service is asked (the company server unless given).
    TermoDigitalSessionController(std::shared_ptr<TermoDigitalSession> session,
                                  SalesLocalDataSource& dataSource, CompanyApiOptions sigvel = {},
                                  QObject* parent = nullptr);
    ~TermoDigitalSessionController() override;

    TermoDigitalSession& session() { return *m_session; }
    const TermoDigitalSession& session() const { return *m_session; }

    // Chooses the tablet and opens the session; the poll starts with it.
    void iniciar();
    // One poll, unless one is still waiting.
    void atualizar();
    void lerSecao(const QString& secao);
    void pararLeitura();
    void recusarSelfie();
    void aceitar();
    // "Cancelar": the session is cancelled on the service and the dialog closes with false.
    void fechar();
    // The dialog went away: no more polls or readings; a session still being created is
    // cancelled once it exists.
    void encerrar();

    QString faseLabel() const;
    QString titulo() const;
    bool mostraRecusar() const;
    bool podeAgir() const;
    bool podeAceitar() const;

    // The session body the service receives.
    QByteArray corpoSessao(const QString& codigoCliente, const QString& deviceUuid) const;
    static TermoDigitalFase faseDoWire(const QString& wire);
    static std::optional<double> numeroRemoto(const JsonObject& s, const char* key);
    static std::optional<QDateTime> dataRemota(const QString& text);
    // Where a load-exit term without a draft is kept on this computer.
    static QString pastaTermosCarga();

  Q_SIGNALS:
    void concluido(bool aceito, const QString& mensagem);

  public:
    struct Vida;

  private:
    void setMensagem(std::optional<QString> m);
    void aplicarSessao(const std::optional<JsonObject>& s);
    void espelhar();
    OwnedTask<void> executarAceite();
    OwnedTask<void> pollUmaVez();

    std::shared_ptr<TermoDigitalSession> m_session;
    SalesLocalDataSource& m_ds;
    std::shared_ptr<SigvelRemoteClient> m_client;
    std::shared_ptr<Vida> m_vida;
    ClockTicker m_ticker;
    bool m_pollEmCurso = false;
    quint64 m_recusas = 0;
};

}  // namespace vk
