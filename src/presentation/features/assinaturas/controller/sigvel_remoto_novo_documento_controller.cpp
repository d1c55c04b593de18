/*
 * Keeps the form of a new remote document as one state value and turns it into the JSON the remote
 * signatures page sends. The setters change that state through update. Attaching a photo is the
 * one path that waits: it marks the state busy, runs the picker, shrinks the file on a worker
 * thread and appends the result. confirmar reads the same state, stops with a message at the first
 * rule broken, and otherwise passes the fields to the builder once for the structure and once for
 * the readable text. The busy flag turns away both a second photo and a confirmation, so no
 * document is built while a photo is still on its way.
 */
#include "presentation/features/assinaturas/controller/sigvel_remoto_novo_documento_controller.h"

#include "core/async/guarded_spawn.h"
#include "core/json/json.h"
#include "core/time/clock.h"
#include "platform/file_picker.h"
#include "utils/image_upload_compress.h"

#include <QFile>
#include <QPointer>
#include <QtConcurrent/QtConcurrent>

#include <qcoro/qcorofuture.h>

#include <stdexcept>

namespace vk {

namespace sigvel_remoto_novo_documento_detail {

// Built at the first call and returned by reference after that; the extensions carry no dot.
const QStringList& extensoesImagem() {
    static const QStringList e{QStringLiteral("jpg"),  QStringLiteral("jpeg"), QStringLiteral("png"),
                               QStringLiteral("webp"), QStringLiteral("bmp"),  QStringLiteral("gif")};
    return e;
}

// Reading the file and re-encoding it are the slow steps: they run off the interface thread.
QByteArray lerEComprimir(QByteArray bytes, QString caminho) {
    // Bytes the picker already delivered win over the path; the file is opened only when there are
    // none. A file that cannot be opened or is empty gives empty bytes, which escolherFoto turns
    // into a failure.
    if (bytes.isEmpty()) {
        if (caminho.isEmpty()) return {};
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) return {};
        bytes = f.readAll();
    }
    if (bytes.isEmpty()) return {};
    return compressImageForUpload(bytes);
}

// Nothing when nothing was chosen; throws when the photo cannot be had.
OwnedTask<std::optional<AnexoFoto>> escolherFoto(QPointer<QObject> contexto, FilePicker* picker,
                                                 QString nomePadrao) {
    // The context may be destroyed during any wait, so it is tested after this one and again
    // before the worker starts. A context gone counts as nothing chosen, not as a failure.
    co_await Clock::instance().sleep(SigvelRemotoNovoDocumentoController::kEsperaSeletorMs);
    if (!contexto) co_return std::nullopt;
    if (!picker) throw std::runtime_error("sem seletor de arquivos");
    const QStringList extensoes = extensoesImagem();
    const QString titulo = QStringLiteral("Selecionar imagem do documento");
    const std::optional<PickedFile> escolhido = co_await picker->pickOne(contexto, titulo, extensoes);
    if (!escolhido) co_return std::nullopt;
    const QString nome = escolhido->name.trimmed().isEmpty() ? nomePadrao : escolhido->name.trimmed();
    // One of the two is enough for lerEComprimir; with neither there is nothing to read, and the
    // throw ends in the failure message of adicionarFoto.
    if (escolhido->bytes.isEmpty() && escolhido->path.isEmpty()) throw std::runtime_error("arquivo vazio");
    if (!contexto) co_return std::nullopt;
    // QtConcurrent::run copies both arguments into the task, so the worker never reads this
    // coroutine's variables.
    QFuture<QByteArray> trabalho = QtConcurrent::run(&lerEComprimir, escolhido->bytes, escolhido->path);
    const QByteArray menor = co_await trabalho;
    if (menor.isEmpty()) throw std::runtime_error("arquivo ilegivel");
    co_return AnexoFoto{menor, nome};
}

}  // namespace sigvel_remoto_novo_documento_detail

namespace srnd = sigvel_remoto_novo_documento_detail;

SigvelRemotoNovoDocumentoController::SigvelRemotoNovoDocumentoController(FilePicker* picker, QObject* parent)
    : StateController<SigvelRemotoNovoDocumentoState>(SigvelRemotoNovoDocumentoState{}, parent),
      m_picker(picker) {}

// Type and title change in a single update. Starting from "Termo de responsabilidade", a switch to
// the receipt gives "Recibo", and a switch back keeps "Recibo", since a term only fills a blank
// title. The search for "Termo" and "Venda" is case-sensitive, so a typed "termo de entrega"
// survives.
void SigvelRemotoNovoDocumentoController::onTipoChanged(const QString& tipo) {
    update([&](SigvelRemotoNovoDocumentoState& s) {
        s.tipo = tipo;
        if (tipo == QLatin1String(sigvel_remoto_tipo::termo)) {
            if (s.titulo.trimmed().isEmpty()) s.titulo = QStringLiteral("Termo de responsabilidade");
        } else if (tipo == QLatin1String(sigvel_remoto_tipo::recibo)) {
            if (s.titulo.contains(QLatin1String("Termo")) || s.titulo.contains(QLatin1String("Venda")))
                s.titulo = QStringLiteral("Recibo");
        } else if (tipo == QLatin1String(sigvel_remoto_tipo::vendaMateriais)) {
            s.titulo = QStringLiteral("Venda / carga de materiais");
        }
    });
}

// Like the other text setters, it stores what was typed, spaces included; trimming happens when
// the document is put together.
void SigvelRemotoNovoDocumentoController::setTitulo(const QString& v) {
    update([&](SigvelRemotoNovoDocumentoState& s) { s.titulo = v; });
}
void SigvelRemotoNovoDocumentoController::setTexto(const QString& v) {
    update([&](SigvelRemotoNovoDocumentoState& s) { s.texto = v; });
}
void SigvelRemotoNovoDocumentoController::setPlaca(const QString& v) {
    update([&](SigvelRemotoNovoDocumentoState& s) { s.placa = v; });
}
void SigvelRemotoNovoDocumentoController::setMotoristaNome(const QString& v) {
    update([&](SigvelRemotoNovoDocumentoState& s) { s.motoristaNome = v; });
}
void SigvelRemotoNovoDocumentoController::setMotoristaCpf(const QString& v) {
    update([&](SigvelRemotoNovoDocumentoState& s) { s.motoristaCpf = v; });
}
// Stays text in the state, so a half-typed number can stand in the form; it is parsed when campos
// or confirmar runs.
void SigvelRemotoNovoDocumentoController::setValorTotal(const QString& v) {
    update([&](SigvelRemotoNovoDocumentoState& s) { s.valorTotal = v; });
}
void SigvelRemotoNovoDocumentoController::setQuantidadeModo(const QString& v) {
    update([&](SigvelRemotoNovoDocumentoState& s) { s.quantidadeModo = v; });
}
void SigvelRemotoNovoDocumentoController::setTtlMinutos(int minutos) {
    update([&](SigvelRemotoNovoDocumentoState& s) { s.ttlMinutos = minutos; });
}

// The new line has blank texts and the unit "kg". It costs nothing if left so, because
// materiaisPreenchidos skips it.
void SigvelRemotoNovoDocumentoController::adicionarMaterial() {
    update([](SigvelRemotoNovoDocumentoState& s) { s.materiais.append(MaterialLinha{}); });
}

// With a single line left even index 0 does nothing, so the form keeps a line to type into.
void SigvelRemotoNovoDocumentoController::removerMaterial(int index) {
    update([&](SigvelRemotoNovoDocumentoState& s) {
        if (s.materiais.size() > 1 && index >= 0 && index < s.materiais.size()) s.materiais.removeAt(index);
    });
}

// Replaces the description, quantity and unit together; an index outside the list is ignored.
void SigvelRemotoNovoDocumentoController::setMaterial(int index, const MaterialLinha& linha) {
    update([&](SigvelRemotoNovoDocumentoState& s) {
        if (index >= 0 && index < s.materiais.size()) s.materiais[index] = linha;
    });
}

void SigvelRemotoNovoDocumentoController::adicionarFoto() {
    if (state().ocupado) return;
    if (state().fotos.size() >= kMaxFotos) {
        Q_EMIT aviso(textoLimiteFotos());
        return;
    }
    // Numbered from the photos already there: with two attached, the third falls back to
    // "foto_3.jpg" when the picker gives no name.
    const QString nomePadrao =
        QStringLiteral("foto_") + QString::number(state().fotos.size() + 1) + QStringLiteral(".jpg");
    // Raised before the task starts and lowered by both handlers below. A way out that left it set
    // would block further photos and confirmar for good.
    update([](SigvelRemotoNovoDocumentoState& s) { s.ocupado = true; });
    FilePicker* picker = m_picker ? m_picker : FilePicker::instance();
    QObject* contexto = parent() ? parent() : this;
    spawn(
        this, srnd::escolherFoto(QPointer<QObject>(contexto), picker, nomePadrao),
        [this](std::optional<AnexoFoto> foto) {
            update([&](SigvelRemotoNovoDocumentoState& s) {
                s.ocupado = false;
                // The handler also runs when nothing was chosen, and then only the busy flag
                // changes. The limit is tested again at the moment of appending.
                if (foto && s.fotos.size() < kMaxFotos) s.fotos.append(std::move(*foto));
            });
        },
        [this](std::exception_ptr) {
            update([](SigvelRemotoNovoDocumentoState& s) { s.ocupado = false; });
            Q_EMIT aviso(textoFalhaFoto());
        });
}

void SigvelRemotoNovoDocumentoController::removerFoto(int index) {
    update([&](SigvelRemotoNovoDocumentoState& s) {
        if (index >= 0 && index < s.fotos.size()) s.fotos.removeAt(index);
    });
}

// The description alone decides: a line with just a quantity is dropped. The order of the rest is
// kept.
QList<JsonObject> SigvelRemotoNovoDocumentoController::materiaisPreenchidos() const {
    QList<JsonObject> out;
    for (const MaterialLinha& linha : state().materiais)
        if (!linha.descricao.trimmed().isEmpty()) out << linha.toMap();
    return out;
}

// Only the title and the free text are trimmed here, and a blank free text leaves observacoes
// unset. An unreadable total simply becomes no value, because the refusal belongs to confirmar.
SigvelRemotoCampos SigvelRemotoNovoDocumentoController::campos() const {
    const SigvelRemotoNovoDocumentoState& s = state();
    SigvelRemotoCampos c;
    c.tipo = s.tipo;
    c.titulo = s.titulo.trimmed();
    c.placa = s.placa;
    c.motoristaNome = s.motoristaNome;
    c.motoristaCpf = s.motoristaCpf;
    c.quantidadeModo = s.quantidadeModo;
    const QString texto = s.texto.trimmed();
    if (!texto.isEmpty()) c.observacoes = texto;
    c.valorTotal = SigvelRemotoEstruturaBuilder::lerValorTotal(s.valorTotal, nullptr);
    c.materiais = materiaisPreenchidos();
    return c;
}

// The checks run in a fixed order (title, the fields of the type, total, finished text) and the
// first one that fails announces its message and ends the call. The state is left as it was, so
// the form can be corrected and confirmed again.
std::optional<JsonObject> SigvelRemotoNovoDocumentoController::confirmar() {
    const SigvelRemotoNovoDocumentoState& s = state();
    if (s.ocupado) return std::nullopt;
    const auto recusar = [this](const char* texto) {
        Q_EMIT aviso(QString::fromUtf8(texto));
        return std::nullopt;
    };
    const QString titulo = s.titulo.trimmed();
    // Counted after trimming: "  ab " has two characters and is refused, "abc" passes.
    if (titulo.size() < 3) return recusar("Informe um titulo (min. 3 caracteres).");
    const QString texto = s.texto.trimmed();
    const QList<JsonObject> materiais = materiaisPreenchidos();
    // A sale is described by its load, so its free text may stay blank; the other types need the
    // free text and do not look at the load fields.
    if (s.tipo == QLatin1String(sigvel_remoto_tipo::vendaMateriais)) {
        if (s.placa.trimmed().isEmpty()) return recusar("Informe a placa do caminhao.");
        if (s.motoristaNome.trimmed().size() < 3) return recusar("Informe o nome do motorista.");
        if (materiais.isEmpty()) return recusar("Inclua ao menos um material.");
    } else if (texto.size() < 10) {
        return recusar("Informe o texto do documento (min. 10 caracteres).");
    }
    // Parsed here only for the flag; a blank total counts as valid. The check holds for each type,
    // because the structure carries the total whatever the type.
    bool valorOk = true;
    SigvelRemotoEstruturaBuilder::lerValorTotal(s.valorTotal, &valorOk);
    if (!valorOk) return recusar("Valor total invalido.");

    QList<JsonObject> anexos;
    for (const AnexoFoto& f : s.fotos) anexos << f.toMap();
    const SigvelRemotoCampos c = campos();
    const JsonObject estrutura = SigvelRemotoEstruturaBuilder::montarEstrutura(c, anexos);
    const QString documento = SigvelRemotoEstruturaBuilder::formatarTexto(c, int(s.fotos.size()));
    if (documento.size() < 10) return recusar("Documento incompleto.");

    // "texto" is the composed document, not the free text of the form, which is only one part of
    // it.
    Json r = Json::object();
    r["titulo"] = toStd(titulo);
    r["texto"] = toStd(documento);
    r["tipo"] = toStd(s.tipo);
    r["ttl"] = s.ttlMinutos;
    r["estrutura"] = estrutura.json();
    return JsonObject(std::move(r));
}

}  // namespace vk
