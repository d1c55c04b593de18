/*
 * Asks where a product's picture should come from and returns the chosen picture as an optional
 * selection, empty when none was chosen. One coroutine shows the origin dialog, then awaits either
 * the local file service or a search dialog. The search widget passes the field's text to the
 * search function it was given, keeps the results and builds a grid of tiles from them. A clicked
 * tile emits its selection, which the dialog's coroutine stores before closing the dialog and
 * returns once it has finished. Searches can overlap, so a running number decides which answer is
 * used.
 */
#include "presentation/features/produtos_recuperados/view/recuperado_imagem_picker.h"

#include "core/async/guarded_spawn.h"
#include "core/ui/page_scroll_area.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/decoded_image_widgets.h"
#include "presentation/widgets/load_state_view.h"
#include "presentation/widgets/search_field_icon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace vk {

namespace recuperado_imagem_picker_detail {

// Three tiles and the two 8 px gaps between them take 3 * 172 + 2 * 8 = 532 px, which fits in the
// 560 px content width with 28 px to spare. A larger tile or a fourth column needs a wider content
// area.
constexpr int kLadoTile = 172;
constexpr int kLarguraConteudo = 560;
constexpr int kAlturaConteudo = 480;
// Upper bound of the origin dialog's width. With a host 1000 px wide the dialog gets min(480, 1000
// - 56) = 480 px; at 400 px it gets 344; at 200 px the floor of 200 applies, because 144 would be
// too narrow.
constexpr int kLarguraOrigem = 480;
constexpr int kMargemDialogo = 28;  // the dialog's side margins

// Reads a field as text, with an invalid or null value becoming an empty string, so callers test
// isEmpty() alone. Other types go through QVariant's conversion: a numeric id 42 reads as "42",
// while a nested object or list has no text form and reads as empty.
QString textoDe(const JsonObject& o, const char* chave) {
    const QVariant v = o.variant(chave);
    if (v.isNull() || !v.isValid()) return {};
    return v.toString();
}

// Selects between the two variants of the search dialog. Every origin other than wikimedia counts
// as Openverse here, so a further online origin would need its own case wherever this is called.
bool ehWikimedia(RecuperadoImagemOrigem origem) {
    return origem == RecuperadoImagemOrigem::wikimedia;
}

// One entry of the origin dialog: icon, title and subtitle, the whole row a button.
QPushButton* tileOrigemImagem(AppIcon icone, const QString& titulo, const QString& subtitulo,
                              const QString& nome, QWidget* parent) {
    auto* botao = new QPushButton(parent);
    botao->setObjectName(nome);
    botao->setAccessibleName(titulo);
    botao->setFlat(true);
    // Inside a QDialog, push buttons are auto-default unless told otherwise; this keeps a focused
    // row from becoming the dialog's default button.
    botao->setAutoDefault(false);
    botao->setCursor(Qt::PointingHandCursor);
    botao->setMinimumHeight(60);
    auto* linha = new QHBoxLayout(botao);
    linha->setContentsMargins(12, 8, 12, 8);
    linha->setSpacing(14);
    auto* icon = new QLabel(botao);
    icon->setPixmap(
        appIconPixmap(icone, botao->palette().color(QPalette::Highlight), 28, botao->devicePixelRatioF()));
    // The labels lie on top of the button. Letting mouse events pass through them makes a click on
    // the icon or the texts count as a click on the row.
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    linha->addWidget(icon);
    auto* textos = new QVBoxLayout;
    textos->setSpacing(2);
    auto* t = new QLabel(titulo, botao);
    QFont f = t->font();
    f.setBold(true);
    t->setFont(f);
    t->setAttribute(Qt::WA_TransparentForMouseEvents);
    textos->addWidget(t);
    if (!subtitulo.isEmpty()) {
        auto* s = new QLabel(subtitulo, botao);
        QPalette p = s->palette();
        // The subtitle borrows the palette's placeholder colour, so it stays dimmer than the title
        // under whichever theme is active.
        p.setColor(QPalette::WindowText, p.color(QPalette::PlaceholderText));
        s->setPalette(p);
        s->setAttribute(Qt::WA_TransparentForMouseEvents);
        textos->addWidget(s);
    }
    linha->addLayout(textos, 1);
    return botao;
}

// Opens the origin dialog and suspends until it finishes. A row closes it with its origin stored
// as an int, which is cast back at the end; "Cancelar" carries an invalid QVariant, which becomes
// nullopt.
OwnedTask<std::optional<RecuperadoImagemOrigem>> mostrarOrigemSheet(QWidget* context) {
    auto* corpo = new QWidget;
    auto* lista = new QVBoxLayout(corpo);
    lista->setContentsMargins(0, 0, 0, 0);
    lista->setSpacing(4);
    struct Entrada {
        RecuperadoImagemOrigem origem;
        AppIcon icone;
        QString titulo;
        QString subtitulo;
        QString nome;
    };
    const QList<Entrada> entradas = {
        {RecuperadoImagemOrigem::arquivo, AppIcon::photoLibrary, QStringLiteral("Selecionar arquivo"),
         QStringLiteral("Escolher imagem do computador"), QStringLiteral("origemArquivo")},
        {RecuperadoImagemOrigem::openverse, AppIcon::cloud, QStringLiteral("Obter online (Openverse)"),
         QStringLiteral("Imagens compartilhadas entre todas as empresas"), QStringLiteral("origemOpenverse")},
        {RecuperadoImagemOrigem::wikimedia, AppIcon::image, QStringLiteral("Obter online (Wikimedia)"),
         QStringLiteral("Fotos técnicas e materiais do Commons"), QStringLiteral("origemWikimedia")},
    };
    // The rows are built before the dialog because it receives them as its details widget, yet
    // their click handlers need the dialog. The pairs keep button and origin together until it
    // exists.
    QList<QPair<QPushButton*, RecuperadoImagemOrigem>> botoes;
    for (const Entrada& e : entradas) {
        QPushButton* b = tileOrigemImagem(e.icone, e.titulo, e.subtitulo, e.nome, corpo);
        lista->addWidget(b);
        botoes.append({b, e.origem});
    }
    VarkenDialogOptions options;
    options.title = QStringLiteral("Origem da imagem");
    options.details = corpo;
    options.icon = appIcon(AppIcon::image,
                           context ? context->palette().color(QPalette::Highlight) : QColor(0x1565c0), 32);
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant()}};
    // The dialog may be destroyed while the coroutine is suspended, for instance together with its
    // parent. The QPointer turns null in that case, hence the tests after the await.
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(QStringLiteral("origemImagemDialog"));
    // Wide enough for the longest subtitle on one line.
    dialog->setFixedWidth(
        std::max(200, std::min(kLarguraOrigem, varkenHostWidth(context) - 2 * kMargemDialogo)));
    for (const auto& [botao, origem] : botoes) {
        // The value must be judged by validity, not by being non-zero: arquivo is 0, and a
        // QVariant holding 0 is still valid and not null.
        const int valor = static_cast<int>(origem);
        // With the dialog as the connection's context, Qt drops the connection when the dialog is
        // destroyed, so the raw pointer in the lambda is not used after that.
        QObject::connect(botao, &QPushButton::clicked, dialog, [d = dialog.data(), valor] {
            d->closeWith({QString(), valor});
        });
    }
    dialog->open();
    if (!botoes.isEmpty()) botoes.first().first->setFocus(Qt::OtherFocusReason);
    QDialog* raw = dialog.data();
    const bool terminou = co_await awaitDialogFinished(raw);
    QVariant valor;
    // The choice is read before deletion is requested, and just when the wait ended normally with
    // the dialog still there. Otherwise valor stays invalid and the result is nullopt.
    if (terminou && dialog) valor = dialog->chosenValue();
    if (dialog) dialog->deleteLater();
    if (!valor.isValid() || valor.isNull()) co_return std::nullopt;
    co_return static_cast<RecuperadoImagemOrigem>(valor.toInt());
}

// Runs one search dialog and returns the picture clicked in it, or nothing when it closes without
// a choice. The text and the search function are taken by value, since a coroutine outlives the
// call that started it and references to a caller's temporaries would dangle. A blank initial text
// opens the dialog without searching.
OwnedTask<std::optional<RecuperadoImagemSelecao>> mostrarBusca(QWidget* context,
                                                               RecuperadoImagemOrigem origem,
                                                               QString consulta,
                                                               RecuperadoImagemServices::Busca busca) {
    auto* corpo = new RecuperadoImagemBusca(origem, std::move(busca), consulta);
    VarkenDialogOptions options;
    options.title = ehWikimedia(origem) ? QStringLiteral("Buscar no Wikimedia Commons")
                                        : QStringLiteral("Buscar imagem online");
    options.details = corpo;
    options.icon = appIcon(AppIcon::search,
                           context ? context->palette().color(QPalette::Highlight) : QColor(0x1565c0), 32);
    options.actions = {VarkenDialogAction{QStringLiteral("Cancelar"), QVariant()}};
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setObjectName(ehWikimedia(origem) ? QStringLiteral("wikimediaRecuperadoDialog")
                                              : QStringLiteral("openverseRecuperadoDialog"));
    // The results' content area is 560 px wide where the window allows it.
    dialog->setFixedWidth(std::max(
        200, std::min(kLarguraConteudo + 2 * kMargemDialogo, varkenHostWidth(context) - 2 * kMargemDialogo)));
    // Enter belongs to the search field; no button of the dialog takes it.
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Shared between the click handler and this coroutine, so the selection survives the dialog.
    // It stays empty unless a tile was chosen, and that is how cancelling is recognised.
    auto escolha = std::make_shared<std::optional<RecuperadoImagemSelecao>>();
    QObject::connect(corpo, &RecuperadoImagemBusca::escolhido, dialog,
                     [d = dialog.data(), escolha](const RecuperadoImagemSelecao& selecao) {
                         *escolha = selecao;
                         // The selection is stored before closing because finishing the dialog is
                         // what lets the coroutine go on and read it. The value passed here is not
                         // read back.
                         d->closeWith({QString(), true});
                     });
    dialog->open();
    corpo->campo()->setFocus(Qt::OtherFocusReason);
    // The first search runs once the dialog has been drawn.
    if (!consulta.trimmed().isEmpty()) QTimer::singleShot(0, corpo, [corpo] { corpo->buscar(); });
    QDialog* raw = dialog.data();
    co_await awaitDialogFinished(raw);
    if (dialog) dialog->deleteLater();
    std::optional<RecuperadoImagemSelecao> selecao = *escolha;
    co_return selecao;
}

}  // namespace recuperado_imagem_picker_detail

namespace ripd = recuperado_imagem_picker_detail;

// Builds the widgets and connects the button, Enter in the field and the failed view's retry to
// buscar(). No search starts here, even with an initial text; the owner calls buscar() when it
// wants one.
RecuperadoImagemBusca::RecuperadoImagemBusca(RecuperadoImagemOrigem origem,
                                             RecuperadoImagemServices::Busca busca,
                                             const QString& consultaInicial, QWidget* parent)
    : QWidget(parent), m_origem(origem), m_busca(std::move(busca)) {
    setMinimumHeight(ripd::kAlturaConteudo);
    auto* coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->setSpacing(8);
    auto* linha = new QHBoxLayout;
    m_campo = new QLineEdit(consultaInicial.trimmed(), this);
    m_campo->setObjectName(QStringLiteral("buscaImagemCampo"));
    m_campo->setPlaceholderText(ripd::ehWikimedia(origem)
                                    ? QStringLiteral("Ex.: copper scrap, aluminum ingot...")
                                    : QStringLiteral("Ex.: videogame, ferramenta..."));
    new SearchFieldIcon(m_campo, appIcon(AppIcon::search, palette().color(QPalette::PlaceholderText), 18));
    m_campo->setClearButtonEnabled(true);
    // Its placeholder is an example, not a name: the field and its clear button say what they are.
    m_campo->setAccessibleName(QStringLiteral("Buscar imagem"));
    nameClearButton(m_campo, QStringLiteral("Limpar busca"));
    linha->addWidget(m_campo, 1);
    m_buscar = new QPushButton(QStringLiteral("Buscar"), this);
    m_buscar->setObjectName(QStringLiteral("buscaImagemBuscar"));
    m_buscar->setAutoDefault(false);
    linha->addWidget(m_buscar);
    coluna->addLayout(linha);
    if (ripd::ehWikimedia(origem)) {
        auto* nota = new QLabel(QStringLiteral("Busca em inglês costuma trazer mais resultados"), this);
        nota->setObjectName(QStringLiteral("buscaImagemNota"));
        QPalette p = nota->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::PlaceholderText));
        nota->setPalette(p);
        coluna->addWidget(nota);
    }
    m_progresso = new QProgressBar(this);
    m_progresso->setObjectName(QStringLiteral("buscaImagemProgresso"));
    // A range of 0 to 0 puts QProgressBar in its busy mode, as the search reports no measurable
    // progress.
    m_progresso->setRange(0, 0);
    m_progresso->setTextVisible(false);
    m_progresso->setFixedHeight(3);
    m_progresso->hide();
    coluna->addWidget(m_progresso);
    m_mensagem = new QLabel(this);
    m_mensagem->setObjectName(QStringLiteral("buscaImagemMensagem"));
    m_mensagem->hide();
    coluna->addWidget(m_mensagem);
    auto* rolagem = new PageScrollArea(this);
    // Lets the scroll area resize the grid widget with its contents. Without it the grid would
    // keep its own size when tiles are added later.
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    m_grade = new QWidget(rolagem);
    m_gradeLayout = new QGridLayout(m_grade);
    m_gradeLayout->setContentsMargins(0, 0, 0, 0);
    m_gradeLayout->setSpacing(8);
    // Keeps a few results packed in the top left corner; otherwise the grid would spread its cells
    // over the whole area.
    m_gradeLayout->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    rolagem->setWidget(m_grade);
    // The grid shows until a search fails; the bar above and the message say the rest.
    m_carga = new LoadStateView(rolagem, this);
    m_carga->setObjectName(QStringLiteral("buscaImagemCarga"));
    m_carga->setState(LoadState::from(false, QString(), false));
    coluna->addWidget(m_carga, 1);
    connect(m_carga, &LoadStateView::retryRequested, this, [this] { buscar(); });
    connect(m_buscar, &QPushButton::clicked, this, [this] { buscar(); });
    connect(m_campo, &QLineEdit::returnPressed, this, [this] { buscar(); });
}

// Indices match resultados(): mostrarResultados() appends one tile per result in the same order,
// and a failed search leaves both lists as they were.
QWidget* RecuperadoImagemBusca::tile(int indice) const {
    return indice >= 0 && indice < m_tiles.size() ? m_tiles.at(indice) : nullptr;
}

// Turns one search result into a selection. For example, id "7" with url "u" and no thumbnail
// gives a previewUrl of "u"; without the url there is no selection at all. A missing title or
// license is merely left empty.
std::optional<RecuperadoImagemSelecao> RecuperadoImagemBusca::selecaoDe(RecuperadoImagemOrigem origem,
                                                                        const JsonObject& resultado) {
    const QString id = ripd::textoDe(resultado, "id");
    const QString url = ripd::textoDe(resultado, "url");
    if (id.isEmpty() || url.isEmpty()) return std::nullopt;
    const QString thumbnail = ripd::textoDe(resultado, "thumbnail");
    RecuperadoImagemSelecao s;
    s.source = ripd::ehWikimedia(origem) ? QStringLiteral("wikimedia") : QStringLiteral("openverse");
    s.id = id;
    s.url = url;
    s.previewUrl = thumbnail.isEmpty() ? url : thumbnail;
    s.title = ripd::textoDe(resultado, "title");
    s.license = ripd::textoDe(resultado, "license");
    return s;
}

// Starts a search and returns at once; the answer arrives in one of the two callbacks below. Both
// undo the busy state set here, so a new widget change made at the start needs its counterpart in
// each of them.
void RecuperadoImagemBusca::buscar() {
    const QString texto = m_campo->text().trimmed();
    // Returning before anything is touched means a blank text neither clears the shown results nor
    // supersedes a search still running.
    if (texto.isEmpty() || !m_busca) return;
    m_carregando = true;
    m_mensagem->clear();
    m_mensagem->hide();
    // This stops a second click, but Enter in the field still reaches buscar(), so two searches
    // can be under way together.
    m_buscar->setEnabled(false);
    m_progresso->show();
    // Removes the failure left by an earlier search, so the grid shows again while the new one
    // runs.
    m_carga->setState(LoadState::from(false, QString(), false));
    // Only the latest search's answer is shown: an older one arriving late would show results
    // of a query the field no longer holds.
    const quint64 pedido = ++m_pedido;
    spawn(
        this, m_busca(texto),
        [this, pedido](ReadResult<QList<JsonObject>> resultados) {
            // If search 2 starts while 1 is pending, m_pedido is 2 and answer 1 is dropped here.
            // It must leave before the lines below, or it would end the busy state that belongs to
            // search 2.
            if (pedido != m_pedido) return;
            m_carregando = false;
            m_buscar->setEnabled(true);
            m_progresso->hide();
            // A search that could not be made found nothing to say "Nenhuma imagem" about: the
            // results shown stay under the failure.
            if (!resultados) {
                // m_resultados and the tiles are left alone, and the last argument tells the view
                // whether earlier results are there to keep under the failure.
                m_carga->setState(LoadState::from(false, resultados.error(), false, !m_resultados.isEmpty()));
                Q_EMIT carregou();
                return;
            }
            m_resultados = std::move(resultados).value();
            if (m_resultados.isEmpty()) {
                m_mensagem->setText(ripd::ehWikimedia(m_origem)
                                        ? QStringLiteral("Nenhuma imagem encontrada no Wikimedia Commons.")
                                        : QStringLiteral("Nenhuma imagem encontrada."));
                m_mensagem->show();
            }
            // Also needed for an empty answer: it removes the tiles of the previous search, which
            // would otherwise remain under the "nothing found" message.
            mostrarResultados();
            // Emitted last, so a listener already sees the final results, tiles and busy flag. A
            // superseded search does not emit it.
            Q_EMIT carregou();
        },
        [this, pedido](std::exception_ptr) {
            // Anything else that goes wrong is a search not made, as a failed read is.
            if (pedido != m_pedido) return;
            // The same reset as in the answer callback. Without it an exception would leave the
            // button disabled and the progress bar running.
            m_carregando = false;
            m_buscar->setEnabled(true);
            m_progresso->hide();
            m_carga->setState(LoadState::from(false, readFailedMessage(QStringLiteral("as imagens")), false,
                                              !m_resultados.isEmpty()));
            Q_EMIT carregou();
        });
}

// Rebuilds the grid from m_resultados, discarding the old tiles first. It starts no search and
// emits nothing itself, so it relies on the caller having stored the new list.
void RecuperadoImagemBusca::mostrarResultados() {
    for (QWidget* t : std::as_const(m_tiles)) {
        // deleteLater() acts once control is back in the event loop. Hiding first keeps the old
        // tiles from showing in the same cells as the new ones until then.
        t->hide();
        t->deleteLater();
    }
    m_tiles.clear();
    const QColor icone = palette().color(QPalette::PlaceholderText);
    for (int i = 0; i < m_resultados.size(); ++i) {
        const JsonObject& r = m_resultados.at(i);
        auto* tile = new QPushButton(m_grade);
        tile->setObjectName(QStringLiteral("buscaImagemTile"));
        tile->setFixedSize(ripd::kLadoTile, ripd::kLadoTile);
        tile->setAutoDefault(false);
        tile->setFlat(true);
        tile->setCursor(Qt::PointingHandCursor);
        const QString titulo = ripd::textoDe(r, "title");
        tile->setToolTip(titulo);
        // Screen readers need a name even for an untitled picture; the first result then reads
        // "Imagem 1", as i counts from 0.
        tile->setAccessibleName(titulo.isEmpty() ? QStringLiteral("Imagem %1").arg(i + 1) : titulo);
        auto* pilha = new QVBoxLayout(tile);
        pilha->setContentsMargins(0, 0, 0, 0);
        const QString thumbnail = ripd::textoDe(r, "thumbnail");
        QWidget* imagem = nullptr;
        // Without a thumbnail the tile shows a plain icon and does not load the full picture,
        // although selecaoDe() will use the full address as the preview.
        if (thumbnail.isEmpty()) {
            auto* marcador = new QLabel(tile);
            marcador->setObjectName(QStringLiteral("buscaImagemSemMiniatura"));
            marcador->setAlignment(Qt::AlignCenter);
            marcador->setPixmap(appIconPixmap(AppIcon::image, icone, 48, devicePixelRatioF()));
            imagem = marcador;
        } else {
            // The callback supplies the widget shown when the picture cannot be displayed, so a
            // broken thumbnail still leaves a tile that can be clicked.
            imagem = decodedNetworkImage(
                thumbnail, tile,
                [icone, tile] {
                    auto* quebrada = new QLabel;
                    quebrada->setObjectName(QStringLiteral("buscaImagemQuebrada"));
                    quebrada->setAlignment(Qt::AlignCenter);
                    quebrada->setPixmap(
                        appIconPixmap(AppIcon::brokenImage, icone, 48, tile->devicePixelRatioF()));
                    return quebrada;
                },
                decodedImageCacheForSize(tile, ripd::kLadoTile, 480), ripd::kLadoTile, ripd::kLadoTile);
            imagem->setParent(tile);
        }
        // As in the origin rows, the click has to reach the button below the picture.
        imagem->setAttribute(Qt::WA_TransparentForMouseEvents);
        pilha->addWidget(imagem);
        const QString licenca = ripd::textoDe(r, "license");
        if (ripd::ehWikimedia(m_origem) && !licenca.isEmpty()) {
            // The licence over the bottom of the picture, on a dark band, cut to one line.
            auto* faixa = new QLabel(tile);
            faixa->setObjectName(QStringLiteral("buscaImagemLicenca"));
            faixa->setStyleSheet(
                QStringLiteral("background: rgba(0, 0, 0, 150); color: white; padding: 2px 6px;"));
            // The 12 px are the band's 6 px of padding on the left and right, leaving 172 - 12 =
            // 160 px for the text. Changing the padding in the style sheet means changing this
            // number too.
            faixa->setText(faixa->fontMetrics().elidedText(licenca, Qt::ElideRight, ripd::kLadoTile - 12));
            faixa->setToolTip(licenca);
            faixa->setAttribute(Qt::WA_TransparentForMouseEvents);
            faixa->setFixedWidth(ripd::kLadoTile);
            // The width is fixed first, then the height follows from the text. The band is outside
            // the tile's layout, so that height is needed to place it by hand against the bottom
            // edge.
            faixa->adjustSize();
            faixa->move(0, ripd::kLadoTile - faixa->height());
            faixa->raise();
        }
        // The lambda holds its own copy of the result, since m_resultados may be replaced during
        // the tile's life. A result without id or url still gets a tile, but clicking it emits
        // nothing.
        connect(tile, &QPushButton::clicked, this, [this, r] {
            const std::optional<RecuperadoImagemSelecao> s = selecaoDe(m_origem, r);
            if (s) Q_EMIT escolhido(*s);
        });
        // Fills row by row, three to a row: result index 4 goes to row 4 / 3 = 1, column 4 % 3 =
        // 1.
        m_gradeLayout->addWidget(tile, i / 3, i % 3);
        m_tiles.append(tile);
    }
}

// Fixes the origin to Openverse, which decides the dialog's title, object name, hints and the
// source text in the selection.
QCoro::Task<std::optional<RecuperadoImagemSelecao>> showOpenverseRecuperadoDialog(
    QWidget* context, QString consultaInicial, RecuperadoImagemServices::Busca busca) {
    return ripd::mostrarBusca(context, RecuperadoImagemOrigem::openverse, std::move(consultaInicial),
                              std::move(busca));
}

// The Wikimedia counterpart; its origin also adds the note about searching in English and the
// licence band on the tiles.
QCoro::Task<std::optional<RecuperadoImagemSelecao>> showWikimediaRecuperadoDialog(
    QWidget* context, QString consultaInicial, RecuperadoImagemServices::Busca busca) {
    return ripd::mostrarBusca(context, RecuperadoImagemOrigem::wikimedia, std::move(consultaInicial),
                              std::move(busca));
}

// Joins the two steps: first the origin dialog, then the road that origin calls for. Its
// parameters are taken by value, apart from the widget pointer, because they are used after the
// first suspension.
OwnedTask<std::optional<RecuperadoImagemSelecao>> showRecuperadoImagemOrigemSheet(
    QWidget* context, QString consultaInicial, RecuperadoImagemServices services) {
    QCoro::Task<std::optional<RecuperadoImagemOrigem>> pergunta = ripd::mostrarOrigemSheet(context);
    const std::optional<RecuperadoImagemOrigem> origem = co_await std::move(pergunta);
    if (!origem || !context || !context->isVisible()) co_return std::nullopt;
    QWidget* alvo = context;
    // Exceptions thrown inside an awaited task surface at its co_await, so both roads are covered.
    // Just the picker's own exception is handled; others pass on to whoever awaits this task.
    try {
        std::optional<RecuperadoImagemSelecao> selecao;
        if (*origem == RecuperadoImagemOrigem::arquivo) {
            // An unset file service gives an empty selection, as if the operator had cancelled.
            if (services.arquivoLocal) {
                QCoro::Task<std::optional<RecuperadoImagemSelecao>> arquivo = services.arquivoLocal(alvo);
                selecao = co_await std::move(arquivo);
            }
        } else {
            const bool wikimedia = *origem == RecuperadoImagemOrigem::wikimedia;
            // An unset search function still opens the dialog, but buscar() then returns without
            // doing anything.
            RecuperadoImagemServices::Busca busca =
                wikimedia ? services.searchWikimedia : services.searchOpenverse;
            QCoro::Task<std::optional<RecuperadoImagemSelecao>> dialogo =
                wikimedia ? showWikimediaRecuperadoDialog(alvo, consultaInicial, std::move(busca))
                          : showOpenverseRecuperadoDialog(alvo, consultaInicial, std::move(busca));
            selecao = co_await std::move(dialogo);
        }
        co_return selecao;
    } catch (const RecuperadoImagemPickerException& e) {
        if (context && context->isVisible()) SnackBar::show(context, e.message(), 4000);
    }
    co_return std::nullopt;
}

}  // namespace vk
