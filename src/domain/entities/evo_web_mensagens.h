#pragma once

#include "domain/entities/ponto_empresa_rep.h"
#include "domain/entities/ponto_modo_registro_rep.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vk {

// The messages of an EVO clock's web API, read and written in one place: each answer's bytes are
// read here once into what the operations need, and each request body is written here in the key
// order the clock has always received. Nothing here throws; bytes that are not JSON read as an
// answer without an object.
class EvoWebMensagens {
  public:
    EvoWebMensagens() = delete;

    // How a write went: the clock's error texts, and whether it already held the record (its
    // code 23).
    struct Escrita {
        bool ok = false;
        // Empty on success.
        QString mensagem;
        bool jaCadastrado = false;
    };

    // The text a refusal is told with: the answer's "message", "error" or "status" (a hint added
    // when the web panel is open elsewhere), else its plain text, else "HTTP <status> ao comunicar
    // com o Evo." (status 0 when there was none).
    static QString textoErro(int status, const QByteArray& body);
    static Escrita escrita(int status, const QByteArray& body);
    // The token of a login answer ("token", "access_token", "session", "jwt"; the first present
    // and not null); empty when it names none, none when the answer is no JSON object.
    static std::optional<QString> token(const QByteArray& body);
    // Whether a read was answered: a 200 with a JSON object.
    static bool leituraRespondida(int status, const QByteArray& body);
    // The employer record of a read answer (see PontoEmpresaRep::fromJson); none unless answered.
    static std::optional<PontoEmpresaRep> empresa(int status, const QByteArray& body);
    // The mode a configuration answer asks for: facialSenha when "checkbox_verif_bio" is true, 1,
    // "1" or "true", else facial; none unless answered.
    static std::optional<PontoModoRegistroRep> modoRegistroRep(int status, const QByteArray& body);

    // Request bodies.
    static QByteArray corpoLogin(const QString& usuario, const QString& senha, const QString& browserId);
    static QByteArray corpoColaborador(const QString& nome, const QString& cpf, const QString& referencia,
                                       bool verifyBio, const QString& senhaTeclado);
    // The record's texts trimmed, the document's digits only; a missing type is "cnpj" / "cno",
    // a blank extra number 14 blanks.
    static QByteArray corpoEmpresa(const PontoEmpresaRep& empresa);
    static QByteArray corpoModoRegistro(PontoModoRegistroRep modo);
};

}  // namespace vk
