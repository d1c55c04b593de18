#pragma once

#include "core/json/json_object.h"
#include "core/state/state_controller.h"
#include "presentation/features/fiscal/state/fiscal_documentos_state.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace vk {

class FiscalNfeDataSource;

// How a status word is coloured: only the exact lower-case words have their own colour.
enum class FiscalStatusTom { autorizado, cancelado, rejeitado, outro };

// The issued documents list.
class FiscalDocumentosController : public StateController<FiscalDocumentosState> {
    Q_OBJECT
  public:
    explicit FiscalDocumentosController(FiscalNfeDataSource& dataSource, QObject* parent = nullptr);

    void refresh();

    // "NF <numero> · Série <serie>".
    static QString titulo(const JsonObject& documento);
    // "Pedido <external_pedido_id>", a line break, then the access key.
    static QString subtitulo(const JsonObject& documento);
    // The status word as text, "—" when absent.
    static QString status(const JsonObject& documento);
    static FiscalStatusTom tom(const QString& status);
    static bool isMock(const JsonObject& documento);
    // The id read from its text form; none when it is not an integer.
    static std::optional<qint64> id(const JsonObject& documento);
    static QString textoVazio();
    // "Não foi possível carregar os documentos fiscais. Tente novamente."
    static QString textoFalhaCarga();

  private:
    FiscalNfeDataSource& m_dataSource;
    int m_carga = 0;
};

// What a correction letter or a cancellation answered, for its result dialog.
struct FiscalAcaoResultado {
    QString titulo;
    QString texto;

    bool operator==(const FiscalAcaoResultado&) const = default;
};

// One document: load, the correction letter, the cancellation and the two downloads. The
// letter and the cancellation need at least 15 characters after trimming and, like the
// buttons that start them, a master or manager user.
class FiscalDocumentoDetailController : public StateController<FiscalDocumentoDetailState> {
    Q_OBJECT
  public:
    static constexpr int kMinimoTexto = 15;
    enum class Download { danfe, xml };

    FiscalDocumentoDetailController(FiscalNfeDataSource& dataSource, qint64 id, QObject* parent = nullptr);

    qint64 id() const { return m_id; }
    void load();
    // Sends the text when it is long enough (trimmed); false when nothing was sent.
    bool cce(const QString& texto);
    bool cancelar(const QString& texto);
    void download(Download kind);

    // The document of a reply ("documento" when an object) and its events (the objects of
    // "eventos", in order).
    static std::optional<JsonObject> documento(const std::optional<JsonObject>& resposta);
    static QList<JsonObject> eventos(const std::optional<JsonObject>& resposta);
    // Cancel and correction are offered only on an exactly "autorizado" document, to a master
    // or manager user.
    static bool podeCorrigir(const JsonObject& documento, bool masterOuGerente);
    static bool textoSuficiente(const QString& texto);
    static FiscalAcaoResultado resultadoCce(const std::optional<JsonObject>& resposta);
    static FiscalAcaoResultado resultadoCancelamento(const std::optional<JsonObject>& resposta);
    static QString nomeArquivo(Download kind, qint64 id);
    static QString textoNaoEncontrado();
    // "Não foi possível carregar o documento. Tente novamente."
    static QString textoFalhaCarga();

  Q_SIGNALS:
    // The letter or the cancellation answered (or failed); the document reloads after the
    // dialog that shows it closes (reloadAfterResult).
    void resultado(const FiscalAcaoResultado& resultado);
    // A download ended: the file's name and bytes (none or empty when unavailable).
    void arquivo(const QString& nome, const std::optional<QByteArray>& bytes);

  private:
    bool enviar(const QString& texto, bool cancelamento);

    FiscalNfeDataSource& m_dataSource;
    qint64 m_id;
    int m_carga = 0;
};

}  // namespace vk
