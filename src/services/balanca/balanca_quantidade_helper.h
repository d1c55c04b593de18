#pragma once

#include "domain/entities/balanca_config.h"
#include "utils/sales_mobile_special_preferences.h"

#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

namespace vk {

class BalancaPesoAoVivoHub;
class BalancaPesoEstavelTracker;

// The scale mark a quantity field shows at its end.
enum class BalancaIconeQuantidade { nenhum, contorno, preenchido };
// Its colour: the field's own, or one of the two scale colours.
enum class BalancaCorIconeQuantidade { padrao, laranja, verde };

// What a quantity field shows besides its text; the widget draws it.
struct DecoracaoQuantidade {
    std::optional<QString> dica;
    BalancaIconeQuantidade icone = BalancaIconeQuantidade::nenhum;
    BalancaCorIconeQuantidade cor = BalancaCorIconeQuantidade::padrao;
    bool operator==(const DecoracaoQuantidade&) const = default;
};

// Binds an order form's quantity text to the live weight, as the desk's quantity input mode
// says: in "scale only" the field is read-only and choosing a material waits for a confirmed
// stable weight; in "manual and scale" F6 releases typing or captures the weight; in "manual"
// it stays out of the way. It never holds the hub: the desk does while operations may weigh.
// One per open form, on the UI thread; a capture is superseded by a later one, an F6 release,
// a material change, a new line or the form closing, and then writes nothing.
class BalancaQuantidadeHelper : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kLeituraCurtaMs = 2000;
    static inline const QString kMsgSemBalancaPadrao = QStringLiteral("Nenhuma balanca padrao configurada.");
    static inline const QString kMsgSelecioneMaterial =
        QStringLiteral("Selecione o material para ler a balanca.");
    static inline const QString kMsgCapturaDesativada =
        QStringLiteral("Captura por balanca desativada neste modo.");
    static inline const QString kMsgLeituraCancelada = QStringLiteral("Leitura cancelada.");
    static inline const QString kMsgAguardandoPeso = QStringLiteral("Aguardando peso estavel na balanca.");
    static inline const QString kMsgAbrindo = QStringLiteral("Abrindo balanca...");

    // The field's text, read and written.
    struct CampoQuantidade {
        std::function<QString()> texto;
        std::function<void(const QString&)> definirTexto;
    };
    using Ativo = std::function<bool()>;
    using OnMudanca = std::function<void()>;
    using ResolverBalanca = std::function<QCoro::Task<std::optional<BalancaConfig>>()>;

    // hub: the process-wide one when null; resolver: BalancaAtivaResolver::resolver when empty.
    BalancaQuantidadeHelper(CampoQuantidade campo, std::function<QString(double)> formatarQuantidade,
                            BalancaPesoAoVivoHub* hub = nullptr, ResolverBalanca resolver = {},
                            QObject* parent = nullptr);
    ~BalancaQuantidadeHelper() override;

    // --- Derived values ----------------------------------------------------------------------
    bool manualAndScaleCampoVazioAteF6() const;
    bool bloqueiaEntradaManual() const;
    bool deveTarjaQuantidadeManualNaCaptura() const;
    DecoracaoQuantidade decoracaoQuantidade(DecoracaoQuantidade decoracao) const;

    // --- Operations, in the order the forms use them ----------------------------------------
    // Loads the mode and, unless manual, the active scale (can take seconds when it detects one).
    QCoro::Task<void> iniciar(OnMudanca onMudanca);
    void iniciarLeituraContinuaMaterial(Ativo ativo, OnMudanca onMudanca);
    // True when a confirmed weight above zero was written.
    QCoro::Task<bool> capturarPesoAoSelecionarMaterial(Ativo ativo, OnMudanca onMudanca);
    void aoFocarQuantidade();
    void aoDesfocarQuantidade();
    void registrarEdicaoManualQuantidade();
    void liberarEntradaManualPorF6();
    // None when a weight was written, else the message to show. A failure of the short reading
    // is passed on after the status was reset.
    QCoro::Task<std::optional<QString>> capturarPesoEstavelParaCampo(Ativo ativo, OnMudanca onMudanca);
    void cancelarCapturaMaterial();
    void pararLeituraContinuaMaterial(bool notificar = true);
    void reiniciarParaNovaCaptura();
    QCoro::Task<void> dispose();

    // --- State, for the field and tests -----------------------------------------------------
    SalesQuantityInputMode modo() const { return m_modo; }
    bool conectada() const { return m_conectada; }
    const std::optional<QString>& mensagem() const { return m_mensagem; }
    const std::optional<BalancaConfig>& config() const { return m_config; }
    bool leituraContinuaAtiva() const { return m_leituraContinuaAtiva; }
    bool campoFocado() const { return m_campoFocado; }
    bool edicaoManual() const { return m_edicaoManual; }
    bool entradaManualLiberada() const { return m_entradaManualLiberada; }
    bool valorDaBalanca() const { return m_valorDaBalanca; }
    bool atualizandoCampo() const { return m_atualizandoCampo; }
    bool capturando() const { return m_capturando; }
    quint64 geracaoCaptura() const { return *m_geracaoCaptura; }
    BalancaPesoAoVivoHub& hub() const { return *m_hub; }

  private:
    void _notificarMudanca();
    void _aplicarPesoAoCampoQuantidadeSePermitido();
    void _atualizarCampoQuantidade(double pesoKg);
    void _escreverCampo(const std::optional<double>& pesoKg);
    void _aoPublicar();
    QCoro::Task<void> _lerComPorDuracao(Ativo ativo);
    BalancaPesoEstavelTracker& _tracker() const;

    CampoQuantidade m_campo;
    std::function<QString(double)> m_formatarQuantidade;
    BalancaPesoAoVivoHub* m_hub;
    ResolverBalanca m_resolver;

    SalesQuantityInputMode m_modo = SalesQuantityInputMode::scaleOnly;
    bool m_conectada = false;
    std::optional<QString> m_mensagem;
    std::optional<BalancaConfig> m_config;
    QMetaObject::Connection m_ouvinte;
    Ativo m_ativoLeitura;
    bool m_leituraContinuaAtiva = false;
    bool m_campoFocado = false;
    bool m_edicaoManual = false;
    bool m_entradaManualLiberada = false;
    bool m_valorDaBalanca = false;
    bool m_atualizandoCampo = false;
    bool m_capturando = false;
    // Shared with the pending waits so a wait can see it was superseded after this is gone.
    std::shared_ptr<quint64> m_geracaoCaptura = std::make_shared<quint64>(0);
    OnMudanca m_onMudanca;
};

}  // namespace vk
