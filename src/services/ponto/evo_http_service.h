#pragma once

#include "domain/entities/ponto_empresa_rep.h"
#include "domain/entities/ponto_modo_registro_rep.h"
#include "domain/entities/ponto_registro.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

// The outcome of one operation on an EVO clock's web API.
struct EvoHttpResult {
    bool ok = false;
    // Empty on success.
    QString mensagem;
    // A write the clock took as a record it already held (its code 23).
    bool jaCadastrado = false;
    // What a read answered: the employer record (obterEmpresa), the registration mode its
    // configuration asks for (obterConfigRep); none when it answered nothing readable.
    std::optional<PontoEmpresaRep> empresa;
    std::optional<PontoModoRegistroRep> modo;
};

// The punches read from an EVO clock's AFD file.
struct EvoHttpImportResult {
    // With a day, only the punches from it on; anteriores counts the readable ones before it.
    QList<PontoRegistro> registros;
    QString mensagem;
    qsizetype anteriores = 0;
    qsizetype lidos() const { return registros.size() + anteriores; }
    bool sucesso() const { return lidos() > 0; }
};

// Where and as whom an operation logs in: the clock's address (no scheme, no port) and its web
// login.
struct EvoHttpAcesso {
    QString host;
    QString usuario;
    QString senha;
};

// The web login to use for a device.
struct EvoCredenciais {
    QString usuario;
    QString senha;
    bool operator==(const EvoCredenciais&) const = default;
};

// The small web server of an EVO clock, over plain HTTP on the local network. Every operation
// opens its own client (nothing of the company server's session travels to a clock) and its own
// login, and logs out again; the token is never written anywhere. Each request ends within one
// minute and at most 2 MiB of answer (the AFD file: five minutes and 64 MiB), so a clock that
// keeps sending cannot hold an operation. No operation throws: every failure is a result with a
// Portuguese message.
class EvoHttpService {
  public:
    EvoHttpService() = delete;

    // Downloads the AFD file and reads its punches; with a day, only those from it on are kept.
    static QCoro::Task<EvoHttpImportResult> importarRegistros(EvoHttpAcesso acesso,
                                                              std::optional<QDate> desde = std::nullopt);
    // Sends an employee: the CPF's 11 digits (nothing is sent otherwise), the registration
    // number's digits (the CPF when none) and the default keypad password.
    static QCoro::Task<EvoHttpResult> salvarColaborador(EvoHttpAcesso acesso, QString cpf, QString matricula,
                                                        QString nome, bool verifyBio);
    // The employer record kept in the clock.
    static QCoro::Task<EvoHttpResult> obterEmpresa(EvoHttpAcesso acesso);
    static QCoro::Task<EvoHttpResult> salvarEmpresa(PontoEmpresaRep empresa, EvoHttpAcesso acesso);
    // The clock's configuration object.
    static QCoro::Task<EvoHttpResult> obterConfigRep(EvoHttpAcesso acesso);
    // Whether the clock asks for the keypad password besides the face.
    static QCoro::Task<EvoHttpResult> aplicarModoRegistroRep(EvoHttpAcesso acesso, PontoModoRegistroRep modo);

    // The record's login, both trimmed, when neither is blank; else the clock's factory login.
    static EvoCredenciais credenciaisWebDispositivo(const QString& usuarioWeb, const QString& senhaWeb);

    // Readers of the clock's answers (status 0 when there was none).
    static QString textoErroResposta(int status, const QByteArray& body);
    static EvoHttpResult lerRespostaEscrita(int status, const QByteArray& body);
    // A 200 with an object is answered; the employer and the mode are read from it.
    static EvoHttpResult lerRespostaLeitura(int status, const QByteArray& body);
    // The message of a failed operation of the shared frame ("employee", "enterprise", "config",
    // "settings"), from the error raised.
    static QString mensagemConexao(const QString& operacao, const QString& host, std::exception_ptr error);
    // The text an error raised during an exchange is shown with.
    static QString textoErro(std::exception_ptr error);

    // The web port of the clocks: 80, unless a test points it at its fake clock.
    static int portaWeb();
    static void setPortaWebForTests(std::optional<int> porta);
    // Forgets the browser id kept for the process.
    static void resetForTests();
};

}  // namespace vk
