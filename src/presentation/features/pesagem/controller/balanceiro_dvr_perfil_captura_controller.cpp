/*
 * Takes the two photos of a weighing profile from the recorder and hands them over as temporary
 * files. Loading puts the active recorder and its password into the state, choosing sets the
 * profile, and confirming captures both channels, writes both pictures and returns their paths.
 * The flag capturando blocks a new choice and a second capture meanwhile. Until the pair is
 * complete the files belong to a ScratchPictures object, whose destructor deletes them on every
 * other way out.
 */
#include "presentation/features/pesagem/controller/balanceiro_dvr_perfil_captura_controller.h"
#include "core/async/owned_task.h"
#include "core/async/spawn.h"

#include "services/dvr/balanca_dvr_operacao_sessao.h"
#include "services/dvr/dvr_preferences.h"
#include "utils/user_facing_error.h"

#include <QFile>
#include <QPointer>
#include <QStringList>

#include <exception>
#include <optional>
#include <utility>

namespace vk {

namespace balanceiro_dvr_perfil_captura_detail {

// Takes the task by value, so this coroutine's own frame keeps the write alive after the
// ScratchPictures that started it is gone. The file can be deleted only once the write has ended
// and its path is known.
QCoro::Task<void> removeOnceWritten(QCoro::Task<QString> writing) {
    try {
        const QString path = co_await std::move(writing);
        if (!path.isEmpty()) QFile::remove(path);
    } catch (...) {
        // Nothing was written.
    }
}

// The scratch pictures of one capture until they are handed over. A capture that ends without
// handing them (a failure, or the picker closed while one was being written: the capture then
// ends where it waits) removes those written, and the one being written once it is.
class ScratchPictures {
  public:
    ScratchPictures() = default;
    ScratchPictures(const ScratchPictures&) = delete;
    ScratchPictures& operator=(const ScratchPictures&) = delete;
    // Covers a return, an exception and a coroutine destroyed while it waits. In the last case
    // m_writing is still set, and the unfinished write is passed to a detached task, since a
    // destructor cannot wait for it.
    ~ScratchPictures() {
        for (const QString& path : m_written) QFile::remove(path);
        if (m_writing) spawn(removeOnceWritten(std::move(*m_writing)));
    }

    // The write to wait on; kept here until it is taken back by written().
    QCoro::Task<QString>& writing(QCoro::Task<QString> write) {
        // Stored before anyone waits on it: a task held only by the waiting expression would be
        // out of the destructor's reach. One write at a time; written() must follow before the
        // next.
        m_writing.emplace(std::move(write));
        return *m_writing;
    }
    void written(const QString& path) {
        // The finished task is dropped first, so the destructor does not handle the same file
        // twice.
        m_writing.reset();
        m_written << path;
    }
    // From here on the caller owns the files and must delete them.
    void handOver() { m_written.clear(); }

  private:
    std::optional<QCoro::Task<QString>> m_writing;
    QStringList m_written;
};

}  // namespace balanceiro_dvr_perfil_captura_detail

BalanceiroDvrPerfilCapturaController::BalanceiroDvrPerfilCapturaController(QList<BalancaDvrPerfil> perfis,
                                                                           QObject* parent)
    : StateController<BalanceiroDvrPerfilCapturaState>({}, parent), m_perfis(std::move(perfis)) {}

void BalanceiroDvrPerfilCapturaController::mensagem(const QString& text, int ms) {
    if (m_showMessage) m_showMessage(text, ms);
}

OwnedTask<void> BalanceiroDvrPerfilCapturaController::carregar() {
    const std::optional<DvrConfig> dvr = co_await DvrPreferences::carregarAtivo();
    QString senha;
    // Without a recorder there is no id to look up, so the password stays empty and is stored as
    // none below.
    if (dvr) senha = co_await DvrPreferences::carregarSenha(dvr->id);
    // Recorder, password and the end of loading change together; otherwise semDvr() could be true
    // for a moment although a recorder exists.
    update([&](BalanceiroDvrPerfilCapturaState& s) {
        s.dvr = dvr;
        s.senha = senha.isEmpty() ? std::nullopt : std::optional<QString>(senha);
        s.loading = false;
    });
}

void BalanceiroDvrPerfilCapturaController::selecionar(const QString& perfilId) {
    // The profile being photographed stays the one shown as chosen until the capture ends.
    if (state().capturando) return;
    update([&](BalanceiroDvrPerfilCapturaState& s) { s.perfilSelecionadoId = perfilId; });
}

OwnedTask<std::optional<BalanceiroDvrPerfilCapturaResult>> BalanceiroDvrPerfilCapturaController::confirmar() {
    if (state().capturando || state().semDvr()) co_return std::nullopt;
    const std::optional<BalancaDvrPerfil> perfil =
        BalancaDvrPerfisPreferences::buscarPorId(state().perfilSelecionadoId);
    // Nothing has been changed yet at this point, so the operator can choose a profile and confirm
    // again.
    if (!perfil) {
        mensagem(kSemPerfil, 4000);
        co_return std::nullopt;
    }
    update([](BalanceiroDvrPerfilCapturaState& s) { s.capturando = true; });
    // Set before the photos are taken, and not undone here if the capture fails.
    BalancaDvrOperacaoSessao::selecionarPerfil(perfil->id);
    mensagem(kAguardando, 2000);
    // Local copies outlive the waits below, whatever happens to the state meanwhile.
    const std::optional<DvrConfig> dvr = state().dvr;
    const std::optional<QString> senha = state().senha;
    std::exception_ptr erro;
    try {
        // Both channels at once, so the two photos show the same moment on the scale.
        QCoro::Task<std::optional<QByteArray>> painelTask =
            BalanceiroDvrCaptura::capturarCanalComRetentativas(dvr, senha, perfil->canal1);
        QCoro::Task<std::optional<QByteArray>> plataformaTask =
            BalanceiroDvrCaptura::capturarCanalComRetentativas(dvr, senha, perfil->canal2);
        // Both captures are already running, so this wait and the next take about as long as the
        // slower one: 2 s and 3 s make about 3 s, not 5 s.
        const std::optional<QByteArray> painel = co_await std::move(painelTask);
        const std::optional<QByteArray> plataforma = co_await std::move(plataformaTask);
        // One missing or empty picture rejects both, and this is checked before any file is
        // written.
        if (!painel || painel->isEmpty() || !plataforma || plataforma->isEmpty()) {
            update([](BalanceiroDvrPerfilCapturaState& s) { s.capturando = false; });
            mensagem(kFalhaFotos, 4000);
            co_return std::nullopt;
        }
        // No half pair is left behind, nor a pair nobody takes.
        balanceiro_dvr_perfil_captura_detail::ScratchPictures scratch;
        const QString arquivoPainel = co_await scratch.writing(
            BalanceiroDvrCaptura::salvarJpegTemporario(QStringLiteral("balanceiro_painel"), *painel));
        scratch.written(arquivoPainel);
        const QString arquivoPlataforma = co_await scratch.writing(
            BalanceiroDvrCaptura::salvarJpegTemporario(QStringLiteral("balanceiro_plataforma"), *plataforma));
        scratch.written(arquivoPlataforma);
        update([](BalanceiroDvrPerfilCapturaState& s) { s.capturando = false; });
        // The last step before the result: until here an exception still deletes both files.
        scratch.handOver();
        co_return BalanceiroDvrPerfilCapturaResult{*perfil, arquivoPainel, arquivoPlataforma};
    } catch (...) {
        // Only stored here; the flag is lowered and the message shown after the block, so the
        // picker can be used again for another try.
        erro = std::current_exception();
    }
    update([](BalanceiroDvrPerfilCapturaState& s) { s.capturando = false; });
    mensagem(userFacingError(erro, kFalhaGeral), 4000);
    co_return std::nullopt;
}

}  // namespace vk
