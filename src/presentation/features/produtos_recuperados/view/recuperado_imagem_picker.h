#pragma once

#include "core/async/owned_task.h"

// Where a product's picture comes from: a file of the computer (turned into a bounded JPEG), or a
// result of one of the company server's two image searches (Openverse, Wikimedia Commons), whose
// thumbnails are loaded from the addresses the server gives, without the session.
#include "core/json/json_object.h"
#include "domain/errors/read_result.h"
#include "presentation/features/produtos_recuperados/utils/recuperado_imagem_normalizacao.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace vk {

class LoadStateView;

enum class RecuperadoImagemOrigem { arquivo, openverse, wikimedia };

struct RecuperadoImagemServices {
    // The results, or why the search could not be made (never "Nenhuma imagem encontrada" then).
    using Busca = std::function<QCoro::Task<ReadResult<QList<JsonObject>>>(QString texto)>;
    Busca searchOpenverse;
    Busca searchWikimedia;
    // The local file's road (chooser, bytes, normalisation); nothing when given up.
    std::function<QCoro::Task<std::optional<RecuperadoImagemSelecao>>(QWidget* context)> arquivoLocal;
};

// The body of a search dialog: the field with "Buscar", the progress line, the message and the
// grid of results, three square tiles a row. A search that could not be made shows the failed
// face over the grid (the results shown before stay under its sentence), with its retry.
class RecuperadoImagemBusca : public QWidget {
    Q_OBJECT
  public:
    RecuperadoImagemBusca(RecuperadoImagemOrigem origem, RecuperadoImagemServices::Busca busca,
                          const QString& consultaInicial, QWidget* parent = nullptr);

    QLineEdit* campo() const { return m_campo; }
    QPushButton* buscarButton() const { return m_buscar; }
    QLabel* mensagemLabel() const { return m_mensagem; }
    LoadStateView* cargaView() const { return m_carga; }
    bool carregando() const { return m_carregando; }
    const QList<JsonObject>& resultados() const { return m_resultados; }
    // The tile of a result (nullptr when not shown).
    QWidget* tile(int indice) const;

    // Runs the search of the field's text (nothing for blanks); the last answer is the one shown.
    void buscar();

    // A result as the selection it gives; none without "id" or "url".
    static std::optional<RecuperadoImagemSelecao> selecaoDe(RecuperadoImagemOrigem origem,
                                                            const JsonObject& resultado);

  Q_SIGNALS:
    void escolhido(const vk::RecuperadoImagemSelecao& selecao);
    void carregou();

  private:
    void mostrarResultados();

    RecuperadoImagemOrigem m_origem;
    RecuperadoImagemServices::Busca m_busca;
    QLineEdit* m_campo = nullptr;
    QPushButton* m_buscar = nullptr;
    QProgressBar* m_progresso = nullptr;
    QLabel* m_mensagem = nullptr;
    LoadStateView* m_carga = nullptr;
    QWidget* m_grade = nullptr;
    QGridLayout* m_gradeLayout = nullptr;
    QList<QWidget*> m_tiles;
    QList<JsonObject> m_resultados;
    bool m_carregando = false;
    quint64 m_pedido = 0;
};

// "Origem da imagem": the chosen selection, or nothing (cancelled, or the context went away).
// A picker failure is shown in a snack bar over the context and gives nothing.
OwnedTask<std::optional<RecuperadoImagemSelecao>> showRecuperadoImagemOrigemSheet(
    QWidget* context, QString consultaInicial, RecuperadoImagemServices services);
QCoro::Task<std::optional<RecuperadoImagemSelecao>> showOpenverseRecuperadoDialog(
    QWidget* context, QString consultaInicial, RecuperadoImagemServices::Busca busca);
QCoro::Task<std::optional<RecuperadoImagemSelecao>> showWikimediaRecuperadoDialog(
    QWidget* context, QString consultaInicial, RecuperadoImagemServices::Busca busca);

}  // namespace vk
