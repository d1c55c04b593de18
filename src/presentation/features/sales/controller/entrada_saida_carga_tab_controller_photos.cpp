// The load tab's photos: each line's photos (reloaded, shown, removed), the phone upload session
// polled while its link is shown, the load's own photos picked from a file and sent as JPEG, and
// the downloads of the photos the server lists.
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/io/picked_file_read.h"
#include "core/json/json.h"
#include "core/time/clock.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "platform/file_picker.h"
#include "presentation/features/sales/controller/entrada_saida_carga_tab_controller_internal.h"
#include "presentation/state/checked_read.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPointer>
#include <QRegularExpression>

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

namespace vk {

namespace entrada_saida_carga_detail {

QString tituloFotoCarga() {
    return QStringLiteral("Foto da carga");
}

// Formats other than JPEG may be offered because jpegParaUpload converts what it can decode before
// the upload.
QStringList extensoesFotoCarga() {
    return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
            QStringLiteral("gif"), QStringLiteral("bmp"),  QStringLiteral("webp")};
}

}  // namespace entrada_saida_carga_detail

// The result follows the order of the lines in the state, not that of the keys given, and a key
// whose line is gone is left out.
QList<ItemCargaRascunho> EntradaSaidaCargaTabController::linhasPorChave(const QStringList& chaves) const {
    QList<ItemCargaRascunho> out;
    for (const ItemCargaRascunho& item : state().itens)
        if (chaves.contains(item.linhaKey)) out.append(item);
    return out;
}

// Empty both for an unknown key and for a line without a server row. The callers need not tell the
// two apart, as neither case has photos to reach on the server.
std::optional<qint64> EntradaSaidaCargaTabController::saidaDaLinha(const QString& linhaKey) const {
    const QList<ItemCargaRascunho> linha = linhasPorChave({linhaKey});
    if (linha.isEmpty()) return std::nullopt;
    return linha.first().saidaCargaId;
}

OwnedTask<void> EntradaSaidaCargaTabController::abrirImagensLinha(QString linhaKey) {
    if (!saidaDaLinha(linhaKey)) co_return;
    // The photos are read again before the dialog opens, so it starts from the server's current
    // list where that can be read.
    co_await carregarImagensLinha(linhaKey);
    if (!m_ui.fotosLinha) co_return;
    co_await m_ui.fotosLinha(linhaKey);
}

OwnedTask<void> EntradaSaidaCargaTabController::removerFotoLinha(QString linhaKey, qint64 imagemId) {
    const std::optional<qint64> saida = saidaDaLinha(linhaKey);
    if (!saida || !m_services.dataSource) co_return;
    const bool removida = co_await chamarOuRecusar(
        [&] { return m_services.dataSource->deleteSaidaCargaImagem(*saida, imagemId); },
        QStringLiteral("Não foi possível remover a foto."));
    if (!removida) co_return;
    // The line's list is rebuilt from the server instead of cutting the one photo out locally,
    // which also brings in other changes made meanwhile.
    co_await carregarImagensLinha(linhaKey);
}

// One tick of the upload session. The photos are reloaded before the session's state is asked for,
// so the count that decides whether to stop includes what has just arrived.
OwnedTask<void> EntradaSaidaCargaTabController::pollSessao(QString token, QStringList chaves) {
    for (const QString& chave : chaves) {
        co_await carregarImagensLinha(chave);
    }
    // The dialog may have been closed while the photos were loading, which stops the ticker;
    // asking about the session would then serve no purpose.
    if (!m_sessaoTicker.isActive() || !m_services.dataSource) co_return;
    // A state that could not be read ends nothing: the next tick asks again.
    const ReadResult<std::optional<JsonObject>> lido =
        co_await m_services.dataSource->fetchSaidaCargaUploadSessao(token);
    if (!lido) co_return;
    const std::optional<JsonObject>& estado = lido.value();
    const QString status =
        estado ? entrada_saida_carga_detail::texto(*estado, "status").trimmed().toUpper() : QString();
    // Stays true when every line still present is full, and also when none of the keys has a line
    // left. If one of two lines is below kMaxFotosLinha, polling goes on unless the status ends
    // it.
    bool todas = true;
    for (const ItemCargaRascunho& item : linhasPorChave(chaves))
        if (item.fotos.size() < kMaxFotosLinha) todas = false;
    // This ends the polling and nothing more. The dialog stays open, and abrirQrImagensLinha still
    // cancels the session once it closes.
    if (status == QLatin1String("EXPIRADA") || status == QLatin1String("CONCLUIDA") || todas)
        m_sessaoTicker.stop();
}

// Creates an upload session, polls it while the link is shown, and closes it when the dialog ends.
// The chosen line is passed as the origin, but the session covers all lines that have a server
// row.
OwnedTask<void> EntradaSaidaCargaTabController::abrirQrImagensLinha(QString linhaKey) {
    namespace d = entrada_saida_carga_detail;
    QPointer<EntradaSaidaCargaTabController> self(this);
    const std::optional<qint64> origem = saidaDaLinha(linhaKey);
    if (!origem) co_return;
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!ds) co_return;
    QList<JsonObject> materiais;
    QStringList chaves;
    for (const ItemCargaRascunho& item : state().itens) {
        if (!item.saidaCargaId) continue;
        Json m = Json::object();
        m["key"] = toStd(item.linhaKey);
        m["nome"] = toStd(item.rotuloLinha);
        if (item.idMaterial) m["material_id"] = *item.idMaterial;
        m["saida_carga_id"] = *item.saidaCargaId;
        // Tells the server how many photos this line already has when the session starts.
        m["imagens_recebidas"] = item.fotos.size();
        materiais.append(JsonObject(std::move(m)));
        chaves.append(item.linhaKey);
    }
    if (materiais.isEmpty()) {
        message(QStringLiteral("Adicione materiais na operação antes de gerar o link."));
        co_return;
    }
    const std::optional<JsonObject> sessao = co_await chamarServidor<std::optional<JsonObject>>(
        [&] { return ds->createSaidaCargaUploadSessao(materiais, origem); },
        QStringLiteral("Não foi possível gerar o link de fotos."));
    if (!sessao) co_return;
    const QString token = d::texto(*sessao, "token").trimmed();
    const QString url = d::texto(*sessao, "url").trimmed();
    // Each tick starts its own reload; a slow one may overlap the next, the last to end wins.
    m_sessaoTicker.start(Clock::instance(), kPollSessaoMs, [self, token, chaves] {
        // The callback owns copies of the token and the keys. The keys are fixed when the session
        // is created, so a line added later is not reloaded by these ticks.
        if (self) spawn(self.data(), self->pollSessao(token, chaves));
    });
    if (m_ui.sessaoFotos) {
        try {
            co_await m_ui.sessaoFotos(url);
        } catch (...) {
            // A dialog that failed to show still ends the session below.
        }
    }
    // Stopped before the cancel, so no new tick asks about a session that is being closed. A poll
    // already under way sees the stopped ticker after its photo reloads and leaves.
    m_sessaoTicker.stop();
    if (!token.isEmpty()) co_await ds->cancelarSaidaCargaUploadSessao(token);
    // One last reload collects photos that arrived between the final tick and the closing of the
    // dialog.
    for (const QString& chave : chaves) {
        co_await carregarImagensLinha(chave);
    }
}

// Gives the upload a name that fits its JPEG content: "placa.PNG" becomes "placa.jpg",
// "placa.webp" becomes "placa.webp.jpg", and a blank name at time 1000 becomes "carga_1000.jpg".
QString EntradaSaidaCargaTabController::nomeArquivoFotoCarga(const QString& picked, qint64 nowMs) {
    QString nome = picked.trimmed();
    static const QRegularExpression extensao(QStringLiteral("\\.(png|jpeg|jpg)$"),
                                             QRegularExpression::CaseInsensitiveOption);
    nome.replace(extensao, QStringLiteral(".jpg"));
    if (nome.isEmpty()) nome = QStringLiteral("carga_") + QString::number(nowMs) + QStringLiteral(".jpg");
    if (!nome.endsWith(QLatin1String(".jpg")) && !nome.endsWith(QLatin1String(".jpeg")))
        nome += QStringLiteral(".jpg");
    return nome;
}

std::optional<QByteArray> EntradaSaidaCargaTabController::jpegParaUpload(const QByteArray& bytes) {
    if (bytes.isEmpty()) return std::nullopt;
    QBuffer in;
    in.setData(bytes);
    QImageReader reader(&in);
    // Applies the orientation stored in the image to its pixels, so a picture that is encoded
    // again below comes out upright.
    reader.setAutoTransform(true);
    // Asked before read(), while the reader is still at the start of the data it detects the
    // format from.
    const QByteArray formato = reader.format().toLower();
    const QImage image = reader.read();
    if (image.isNull()) return std::nullopt;
    // A JPEG is decoded just to prove that it can be read and is then sent with its original
    // bytes, which avoids a second lossy compression.
    if (formato == "jpeg" || formato == "jpg") return bytes;
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no transparency, hence the conversion to a format without an alpha channel before
    // saving. If the encoding fails the result is empty, as for an unreadable image.
    if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", 90)) return std::nullopt;
    return out;
}

OwnedTask<void> EntradaSaidaCargaTabController::adicionarFotoOperacao() {
    if (!state().temGrupo()) {
        message(QStringLiteral("Adicione materiais antes de fotografar a carga."));
        co_return;
    }
    if (state().fotosOperacao.size() >= kMaxFotosOperacao) {
        // The number is written out in the text, so it has to be changed together with
        // kMaxFotosOperacao.
        message(QStringLiteral("Máximo de 8 fotos da carga."));
        co_return;
    }
    FilePicker* picker = m_services.filePicker ? m_services.filePicker : FilePicker::instance();
    SalesLocalDataSource* ds = m_services.dataSource;
    if (!picker || !ds) co_return;
    const std::optional<PickedFile> file =
        co_await picker->pickOne(this, entrada_saida_carga_detail::tituloFotoCarga(),
                                 entrada_saida_carga_detail::extensoesFotoCarga());
    if (!file) co_return;
    // The photo is read, decoded and re-encoded on a worker: one from a share or a large PNG
    // would otherwise hold the tab still. The tab shows it is busy meanwhile.
    update([](EntradaSaidaCargaTabState& s) { s.saving = true; });
    const io::PickedFileRead read = co_await io::readPickedFile(*file, io::pickedFileCap::kPhotoBytes);
    std::optional<QByteArray> jpeg;
    if (read.ok()) {
        const QByteArray bytes = read.bytes;
        // The worker gets its own copy of the bytes and calls a static method, so it does not
        // touch the controller from another thread.
        const auto encode = [bytes] { return jpegParaUpload(bytes); };
        QFuture<std::optional<QByteArray>> encoding = QtConcurrent::run(encode);
        jpeg = co_await encoding;
    }
    // Cleared before the results are judged, so the returns for a failed read or conversion do not
    // leave the tab marked as busy.
    update([](EntradaSaidaCargaTabState& s) { s.saving = false; });
    // An oversized file brings its own message. Other read failures leave jpeg empty and end in
    // the general message below, together with images that cannot be decoded.
    if (read.failure == io::PickedFileRead::Failure::tooLarge) {
        message(read.message);
        co_return;
    }
    if (!jpeg) {
        message(QStringLiteral("Não foi possível ler a imagem."));
        co_return;
    }
    const QString nome = nomeArquivoFotoCarga(file->name, Clock::instance().now().toMSecsSinceEpoch());
    const QString grupo = state().grupoId.value_or(QString()).trimmed();
    const std::optional<JsonObject> answer = co_await chamarServidor<std::optional<JsonObject>>(
        [&] { return ds->uploadSaidaCargaImagemOperacao(grupo, *jpeg, nome); },
        QStringLiteral("Falha ao gravar a foto da carga."));
    if (!answer) co_return;
    // The list is read again before success is announced, so the new photo is already among those
    // shown when its reload worked.
    co_await carregarImagensOperacao(grupo);
    message(QStringLiteral("Foto da carga gravada."));
}

// Turns the server's entries into photos, in the server's order, and downloads just the ones whose
// bytes are not known yet. The current photos are passed in for that purpose.
OwnedTask<QList<ImagemCargaRascunho>> EntradaSaidaCargaTabController::listarFotos(
    QList<JsonObject> entradas, QList<ImagemCargaRascunho> atuais) {
    namespace d = entrada_saida_carga_detail;
    QList<ImagemCargaRascunho> fotos;
    for (const JsonObject& e : entradas) {
        const std::optional<qint64> id = d::inteiro(e, "id");
        if (!id) continue;
        ImagemCargaRascunho foto;
        foto.imagemId = *id;
        foto.urlConteudo = d::texto(e, "content_url");
        // Bytes are carried over by image id. If photos 1 and 2 are held and the server lists 2
        // and 3, photo 2 keeps its bytes, 3 is fetched and 1 drops out.
        for (const ImagemCargaRascunho& antiga : atuais)
            if (antiga.imagemId == foto.imagemId) foto.bytes = antiga.bytes;
        fotos.append(foto);
    }
    SalesLocalDataSource* ds = m_services.dataSource;
    for (ImagemCargaRascunho& foto : fotos) {
        if (foto.bytes || foto.urlConteudo.trimmed().isEmpty() || !ds) continue;
        // For display: a photo that could not be fetched keeps no bytes and shows as missing.
        std::optional<QByteArray> bytes;
        // read-default: only shown; the photo's record stays and is fetched again next time.
        try {
            bytes = (co_await ds->fetchAuthenticatedImageBytes(foto.urlConteudo)).valueOr(std::nullopt);
        } catch (...) {
            bytes.reset();
        }
        // An empty download is treated like a missing one, so the next reload tries it again.
        if (bytes && !bytes->isEmpty()) foto.bytes = bytes;
    }
    co_return fotos;
}

OwnedTask<void> EntradaSaidaCargaTabController::carregarImagensOperacao(QString grupoId) {
    const QString grupo = grupoId.trimmed();
    if (grupo.isEmpty() || !m_services.dataSource) co_return;
    // A list that could not be read keeps the photos shown, never an empty load.
    const ReadResult<QList<JsonObject>> entradas =
        co_await m_services.dataSource->listSaidaCargaImagensOperacao(grupo);
    if (failedAndTold(entradas, this, &EntradaSaidaCargaTabController::message)) co_return;
    const QList<ImagemCargaRascunho> fotos = co_await listarFotos(entradas.value(), state().fotosOperacao);
    update([&fotos](EntradaSaidaCargaTabState& s) { s.fotosOperacao = fotos; });
}

// The caller must have checked m_services.dataSource, which is used here without a test. A failed
// listing is handed back as a failure and not as an empty list, so the caller can keep what it
// shows.
OwnedTask<ReadResult<QList<ImagemCargaRascunho>>> EntradaSaidaCargaTabController::lerFotosLinha(
    qint64 saidaCargaId, QList<ImagemCargaRascunho> atuais) {
    const ReadResult<QList<JsonObject>> entradas =
        co_await m_services.dataSource->listSaidaCargaImagens(saidaCargaId);
    if (!entradas) co_return entradas.failure();
    co_return co_await listarFotos(entradas.value(), std::move(atuais));
}

OwnedTask<void> EntradaSaidaCargaTabController::carregarImagensLinha(QString linhaKey) {
    std::optional<qint64> saidaId;
    QList<ImagemCargaRascunho> atuais;
    for (const ItemCargaRascunho& item : state().itens)
        if (item.linhaKey == linhaKey) {
            saidaId = item.saidaCargaId;
            // The photos are copied out because the list in the state may change during the
            // download.
            atuais = item.fotos;
        }
    if (!saidaId || !m_services.dataSource) co_return;
    const ReadResult<QList<ImagemCargaRascunho>> lidas = co_await lerFotosLinha(*saidaId, atuais);
    // A list that could not be read keeps the line's photos as shown.
    if (failedAndTold(lidas, this, &EntradaSaidaCargaTabController::message)) co_return;
    const QList<ImagemCargaRascunho>& fotos = lidas.value();
    // The line is looked up again by key after the wait; one removed meanwhile takes no photos. A
    // list that was read and is empty does clear the line's photos.
    update([&](EntradaSaidaCargaTabState& s) {
        for (ItemCargaRascunho& item : s.itens)
            if (item.linhaKey == linhaKey) item.fotos = fotos;
    });
}

OwnedTask<void> EntradaSaidaCargaTabController::removerFotoOperacao(qint64 imagemId) {
    if (!state().temGrupo() || !m_services.dataSource) co_return;
    const QString grupo = state().grupoId->trimmed();
    const bool removida = co_await m_services.dataSource->deleteSaidaCargaImagemOperacao(grupo, imagemId);
    if (removida) {
        co_await carregarImagensOperacao(grupo);
        co_return;
    }
    message(QStringLiteral("Não foi possível remover a foto."));
}

OwnedTask<void> EntradaSaidaCargaTabController::atualizarFotosRevisao() {
    if (state().temGrupo()) {
        co_await carregarImagensOperacao(*state().grupoId);
    }
    // Runs even without a draft group or after a failed read, so the review is told to refresh in
    // each case.
    if (m_ui.reviewChanged) m_ui.reviewChanged();
}
}  // namespace vk
