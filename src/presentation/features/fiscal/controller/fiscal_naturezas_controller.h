#pragma once

#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "presentation/features/fiscal/state/fiscal_naturezas_state.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vk {

class FiscalNfeDataSource;

// The list of fiscal profiles; loaded when the screen opens and after each save. A list that
// could not be read keeps what was shown and says so.
class FiscalNaturezasController : public StateController<FiscalNaturezasState> {
    Q_OBJECT
  public:
    explicit FiscalNaturezasController(FiscalNfeDataSource& dataSource, QObject* parent = nullptr);

    void carregar();

    // "CFOP <cfop> · CSOSN <csosn> · CST IBS <cst_ibs_cbs>", "—" for an absent value, then
    // " (inativo)" when "ativo" is the boolean false.
    static QString subtitulo(const JsonObject& perfil);
    static FiscalNaturezaLinha linha(const JsonObject& perfil);
    static QString textoVazio();
    // "Não foi possível carregar os perfis fiscais. Tente novamente."
    static QString textoFalhaCarga();

  private:
    FiscalNfeDataSource& m_dataSource;
    int m_carga = 0;
};

// One field of the profile form.
struct NaturezaCampo {
    QString secao;  // the heading before the field; empty for none
    QString rotulo;
    const char* chave;
    bool numero;
};

// The profile form: fifteen fields read from the profile (empty for a new one) and sent back
// in the server's order with "ativo" true. A blank name sends nothing; a failed or declined
// save keeps everything typed and says "Falha ao salvar perfil fiscal.".
class NaturezaFormController : public StateController<NaturezaFormState> {
    Q_OBJECT
  public:
    NaturezaFormController(FiscalNfeDataSource& dataSource, std::optional<JsonObject> perfil,
                           QObject* parent = nullptr);

    static const QList<NaturezaCampo>& campos();
    bool edicao() const { return m_perfil.has_value(); }
    QString titulo() const;
    // The field's starting text: the profile's value as text, empty when absent.
    QString textoInicial(int campo) const;
    // The id to update: the profile's "id" read as an integer; none for a new profile or one
    // without an integer id (saved as new).
    std::optional<qint64> idParaSalvar() const;

    // The body from the fields' texts, in the order of campos().
    static JsonObject corpo(const QStringList& textos);
    // Sends the form; false when the name is blank (nothing is sent) or a save runs.
    bool salvar(const QStringList& textos);

    static QString textoFalha();
    static QString textoSalvo();

  Q_SIGNALS:
    void salvo(const JsonObject& perfil);

  private:
    FiscalNfeDataSource& m_dataSource;
    std::optional<JsonObject> m_perfil;
};

}  // namespace vk
