// The allocation of a skip, the allocated cards with their time on site, the pick-up and the
// finalised history with its search and date range.
#include "core/async/guarded_spawn.h"
#include "core/theme/focus_ring_rule.h"
#include "core/time/clock.h"
#include "core/ui/date_picker.h"
#include "core/ui/page_scroll_area.h"
#include "presentation/features/sales/controller/cacambas_controller.h"
#include "presentation/features/sales/controller/cacambas_logistica_controller.h"
#include "presentation/features/sales/view/cacambas_logistica.h"
#include "presentation/features/sales/view/cacambas_register_dialogs.h"
#include "presentation/features/sales/view/mapa_operacional_dialog.h"
#include "presentation/widgets/accessible_role.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/clear_layout.h"
#include "presentation/widgets/eliding_combo_box.h"
#include "presentation/widgets/field_action_key.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/search_field_icon.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace vk {

namespace cacambas_alocacao_view_detail {

// Badge fills: the first for allocated cards, the second for finalised ones. The leading FF is the
// alpha, so both are opaque.
const QColor kLaranja = QColor::fromRgba(0xFFE65100);
const QColor kVerde = QColor::fromRgba(0xFF2E7D32);
// The range the history's date picker offers: 1 January 2020 to 1 January 2100.
const QDate kPrimeiraData(2020, 1, 1);
const QDate kUltimaData(2100, 1, 1);

// Wraps a finished list in a scroll area that owns it from then on. The area itself has no parent
// yet, so the caller must add it to a layout.
QScrollArea* rolagem(QWidget* inner) {
    auto* scroll = new PageScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(inner);
    // Must follow setWidget(), which switches the inner widget's background filling on. Turning
    // both off lets the page behind show through.
    scroll->viewport()->setAutoFillBackground(false);
    inner->setAutoFillBackground(false);
    return scroll;
}

// Empties a layout before a rebuild fills it again. A rebuild is often set off by a click on a
// widget inside that very layout, so the way the old widgets are removed matters here.
void esvaziar(QLayout* layout) {
    clearLayout(layout, ClearedWidgets::detachThenDelete);
}

// color.name() gives the plain #rrggbb form the style sheet needs; kLaranja, for example, becomes
// #e65100.
QLabel* badge(const QString& text, const QColor& color) {
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: 8px;"
                                        " padding: 2px 8px; font-weight: 700; }")
                             .arg(color.name()));
    return label;
}

// The allocation id chip; nothing for an id below 1.
QWidget* rotuloIdAlocacao(QWidget* context, qint64 id) {
    // Callers test the result before adding it, so a row without an id simply shows no chip.
    if (id < 1) return nullptr;
    const FinancePalette p = financePaletteOf(context);
    auto* chip = new QWidget;
    chip->setObjectName(QStringLiteral("rotuloIdAlocacao"));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto* icon = new QLabel;
    icon->setPixmap(appIconPixmapNamed(QStringLiteral("sell"), p.textSecondary, 16));
    row->addWidget(icon);
    auto* text = financeLabel(QStringLiteral("ID alocação: ") + QString::number(id), p.text, 12, QFont::Bold);
    row->addWidget(text);
    row->addStretch();
    return chip;
}

// A card that answers a click (or Enter/space when focused) when it has an id; its frame is
// drawn in the pin colour.
class CardAlocada : public QFrame {
  public:
    // `nome`: what a screen reader says of the card (its summary line).
    CardAlocada(QWidget* inner, const QString& nome, std::function<void()> onTap)
        : m_onTap(std::move(onTap)) {
        // The list's style sheet selects the frame by this name. Renaming it in one place only
        // would lose the border and the focus ring.
        setObjectName(QStringLiteral("cardAlocadaMoldura"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(14, 10, 14, 10);
        layout->addWidget(inner);
        // Without a callback the card stays a plain frame: no hand cursor, no keyboard focus and
        // no button role.
        if (m_onTap) {
            setCursor(Qt::PointingHandCursor);
            setFocusPolicy(Qt::StrongFocus);
            // Pressed to open or close, as a button is.
            setAccessibleName(nome);
            giveAccessibleRole(this, QAccessible::Button);
        }
    }

  protected:
    // Acts on release and only when the pointer is still inside, so a press can be called off by
    // dragging away from the card.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // The callback can make the whole list rebuild, which removes this card, so no member
            // is touched after it.
            m_onTap();
            return;
        }
        QFrame::mouseReleaseEvent(event);
    }
    // Key_Return is the main key and Key_Enter the keypad's; both must be listed. Other keys go on
    // to the base class, so Tab and the arrows keep working.
    void keyPressEvent(QKeyEvent* event) override {
        if (m_onTap && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                        event->key() == Qt::Key_Space)) {
            m_onTap();
            return;
        }
        QFrame::keyPressEvent(event);
    }

  private:
    std::function<void()> m_onTap;
};

// A date field of the history filter: "Qualquer" or the day; a clear button when set.
class CampoDataFiltro : public QWidget {
  public:
    // The field never changes its own value: it reports the wish through onChange, and the history
    // tab builds new fields from the filter. m_value is thus fixed for the life of the widget.
    CampoDataFiltro(const QString& label, std::optional<QDate> value,
                    std::function<void(std::optional<QDate>)> onChange)
        : m_label(label), m_value(value), m_onChange(std::move(onChange)) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(rotuloCacambas(label));
        auto* row = new QHBoxLayout;
        m_campo = new QPushButton;
        m_campo->setObjectName(QStringLiteral("campoDataFiltro"));
        m_campo->setAccessibleName(label);
        m_campo->setAutoDefault(false);
        m_campo->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 7px 10px; }"));
        row->addWidget(m_campo, 1);
        m_limpar = new QToolButton;
        m_limpar->setObjectName(QStringLiteral("campoDataFiltroLimpar"));
        setButtonAppIcon(m_limpar, AppIcon::close, QStringLiteral("Limpar data"), 18);
        row->addWidget(m_limpar);
        column->addLayout(row);
        // An empty value is how "no limit on this side" is reported.
        QObject::connect(m_limpar, &QToolButton::clicked, this, [this] { m_onChange(std::nullopt); });
        QObject::connect(m_campo, &QPushButton::clicked, this, [this] {
            // The picker opens on the day already set, else on today by the application's clock.
            const QDate initial = m_value ? *m_value : Clock::instance().now().date();
            // Copied so that the answer does not depend on this field's members, as the field may
            // be replaced while the picker is open.
            auto onChange = m_onChange;
            spawn(this, pickDate(this, initial, kPrimeiraData, kUltimaData, m_label),
                  [onChange](std::optional<QDate> chosen) {
                      // Leaving the picker without a day keeps the filter as it was; only the
                      // clear button removes a date.
                      if (chosen) onChange(*chosen);
                  });
        });
        // The icon first: it clears the button's text.
        setButtonAppIcon(m_campo, AppIcon::event, label, 18);
        // The locale is fixed, so the format does not follow the system's: 5 March 2024 reads
        // "05/03/2024" everywhere.
        m_campo->setText(m_value ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                                       .toString(*m_value, QStringLiteral("dd/MM/yyyy"))
                                 : QStringLiteral("Qualquer"));
        m_campo->setToolTip(label);
        m_limpar->setVisible(m_value.has_value());
    }

  private:
    QString m_label;
    std::optional<QDate> m_value;
    std::function<void(std::optional<QDate>)> m_onChange;
    QPushButton* m_campo = nullptr;
    QToolButton* m_limpar = nullptr;
};

}  // namespace cacambas_alocacao_view_detail

// ---- Allocation dialog -----------------------------------------------------------------------

AlocarCacambaDialog::AlocarCacambaDialog(CacambasLogistica& logistica, AlocacaoForm initial, QWidget* parent)
    : QDialog(parent), m_logistica(logistica) {
    namespace d = cacambas_alocacao_view_detail;
    // Opens on the form the controller prepared. The fields go into the inner body, while the
    // error line and the buttons go into the outer column below it and so are not part of that
    // body.
    setWindowTitle(QStringLiteral("Alocar caçamba"));
    setModal(true);
    setMinimumWidth(480);
    embrulharTemaDialogo(&logistica.screen(), this);
    // This reference serves the construction only; the address handler further down reads the
    // state again when it runs, as the rows may have changed by then.
    const CacambasState& screen = logistica.screen().state();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(6);
    auto* title = new QLabel(windowTitle());
    title->setProperty("papel", QStringLiteral("titulo"));
    column->addWidget(title);
    QVBoxLayout* campos = corpoRolavelCacambas(column);

    const auto combo = [&](const QString& label, const char* name) {
        campos->addWidget(rotuloCacambas(label));
        // A long address ends in an ellipsis, whole on the tooltip and in the list.
        auto* c = new ElidingComboBox;
        c->setObjectName(QLatin1String(name));
        c->setAccessibleName(label);
        // The width hint comes from 30 characters instead of the longest entry, so one long
        // address cannot widen the dialog.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(30);
        campos->addWidget(c);
        return c;
    };
    // Only the skips that are available are offered, each carrying its id as item data for form()
    // to read back.
    m_cacamba = combo(QStringLiteral("Caçamba"), "alocarCacamba");
    for (const JsonObject& row : cacambas::cacambasDisponiveis(screen.cacambas))
        m_cacamba->addItem(cacambas::rotuloCacambaOpcao(row), cacambas::toInt(row.variant("id")));
    // Qt selects the first item added to an empty combo, so the choice is always set explicitly.
    // No id gives -1, and so does an id that is not on offer; either way nothing is selected.
    m_cacamba->setCurrentIndex(initial.cacambaId ? m_cacamba->findData(*initial.cacambaId) : -1);
    m_endereco = combo(QStringLiteral("Endereço"), "alocarEndereco");
    for (const JsonObject& row : screen.enderecos)
        m_endereco->addItem(cacambas::rotuloEnderecoOpcao(row), cacambas::toInt(row.variant("id")));
    m_endereco->setCurrentIndex(initial.enderecoId ? m_endereco->findData(*initial.enderecoId) : -1);
    m_cliente = combo(QStringLiteral("Cliente"), "alocarCliente");
    // Shown only while the index is -1, that is, while no client is chosen.
    m_cliente->setPlaceholderText(QStringLiteral("Preenchido conforme o endereço selecionado"));
    for (const auto& [id, nome] : cacambas::clientesOferecidos(screen.clientes)) m_cliente->addItem(nome, id);
    selecionarCliente(initial.clienteId);
    // activated reports the user's choices only. The initial address set above therefore does not
    // overwrite the initial client, and later picks do.
    connect(m_endereco, &QComboBox::activated, this, [this](int index) {
        const QVariant v = m_endereco->itemData(index);
        // The client follows the address: when none is found for it, the selection is cleared. The
        // client can still be changed by hand afterwards.
        selecionarCliente(cacambas::clienteIdDoEndereco(
            m_logistica.screen().state().enderecos,
            v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt));
    });

    m_entrega = new CampoDataHoraPtBr(QStringLiteral("Data entrega"), initial.entrega, false);
    m_entrega->setObjectName(QStringLiteral("alocarEntrega"));
    campos->addWidget(m_entrega);
    m_previsao = new CampoDataHoraPtBr(QStringLiteral("Previsão coleta"), initial.previsaoColeta, true);
    m_previsao->setObjectName(QStringLiteral("alocarPrevisao"));
    // Worked out when the field asks, not now, so the suggested pick-up follows a delivery date
    // that was edited meanwhile. With no delivery date it counts from the present moment.
    m_previsao->setInicioSemValor([this] {
        return cacambas::previsaoColetaInicial(m_entrega->value().value_or(Clock::instance().now()),
                                               std::nullopt);
    });
    campos->addWidget(m_previsao);
    campos->addWidget(rotuloCacambas(QStringLiteral("Observação")));
    m_observacao = new QLineEdit(initial.observacao);
    m_observacao->setObjectName(QStringLiteral("alocarObservacao"));
    m_observacao->setAccessibleName(QStringLiteral("Observação"));
    campos->addWidget(m_observacao);

    m_erro = new QLabel;
    m_erro->setObjectName(QStringLiteral("alocarErro"));
    m_erro->setProperty("papel", QStringLiteral("erro"));
    m_erro->setWordWrap(true);
    // Hidden until a save fails; enviar() fills and shows it.
    m_erro->hide();
    column->addWidget(m_erro);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"));
    // Auto-default buttons in a dialog take over the Enter key when focused; this keeps "Alocar"
    // as the one default.
    m_cancelar->setAutoDefault(false);
    m_alocar = new QPushButton(QStringLiteral("Alocar"));
    m_alocar->setObjectName(QStringLiteral("alocarConfirmar"));
    m_alocar->setDefault(true);
    // A style sheet of its own replaces the native drawing, so the focus mark has to be added as a
    // rule. Keep the two paddings in step: the ring's is 2 px less on each side, 6 and 16 against
    // 8 and 18.
    m_alocar->setStyleSheet(
        QStringLiteral(
            "QPushButton { background: #BF360C; color: white; border-radius: 6px;"
            " padding: 8px 18px; font-weight: 700; } QPushButton:disabled { background: #9E9E9E; }") +
        focusRingRule(QStringLiteral("QPushButton"), palette().color(QPalette::Window),
                      QColor(0xBF, 0x36, 0x0C), QStringLiteral("6px 16px"), 6));
    buttons->addWidget(m_cancelar);
    buttons->addWidget(m_alocar);
    column->addLayout(buttons);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_alocar, &QPushButton::clicked, this, &AlocarCacambaDialog::enviar);
    m_cacamba->setFocus();
}

void AlocarCacambaDialog::selecionarCliente(std::optional<qint64> id) {
    // A client outside the offered list gets an entry of its own, for example "Cliente #42", so
    // its id is not lost and form() still returns it. The entry must be added before the lookup
    // below, which would otherwise give -1.
    if (id && m_cliente->findData(*id) < 0)
        m_cliente->addItem(QStringLiteral("Cliente #") + QString::number(*id), *id);
    // No id clears the selection and brings the placeholder back.
    m_cliente->setCurrentIndex(id ? m_cliente->findData(*id) : -1);
}

// Reads the widgets as they stand and checks nothing: a combo without a choice gives an empty id,
// which the controller has to deal with. enviar() passes the result straight on.
AlocacaoForm AlocarCacambaDialog::form() const {
    const auto idOf = [](QComboBox* c) -> std::optional<qint64> {
        const QVariant v = c->currentData();
        // The index is tested as well as the data, so an empty selection cannot turn into id 0.
        if (c->currentIndex() < 0 || !v.isValid()) return std::nullopt;
        return v.toLongLong();
    };
    AlocacaoForm f;
    f.cacambaId = idOf(m_cacamba);
    f.enderecoId = idOf(m_endereco);
    f.clienteId = idOf(m_cliente);
    // A delivery left empty counts as now, whereas the pick-up forecast may stay empty.
    f.entrega = m_entrega->value().value_or(Clock::instance().now());
    f.previsaoColeta = m_previsao->value();
    f.observacao = m_observacao->text();
    return f;
}

void AlocarCacambaDialog::enviar() {
    // The disabled button doubles as the "write in progress" mark, so a second trigger sends
    // nothing.
    if (!m_alocar->isEnabled()) return;
    m_alocar->setEnabled(false);
    m_cancelar->setEnabled(false);
    m_erro->hide();
    // The dialog can be closed while the write runs, so it is guarded. The screen has its own
    // guard because the success message belongs there even when the dialog is gone.
    QPointer<AlocarCacambaDialog> self(this);
    QPointer<CacambasScreen> screen(&m_logistica.screen());
    m_logistica.controller().alocar(form(), [self, screen](CacambaWriteOutcome outcome) {
        // Comes before the test of the dialog, so a finished allocation is announced either way.
        if (screen && outcome.ok) screen->mostrarMensagem(outcome.mensagem);
        if (!self) return;
        if (outcome.ok) {
            self->accept();
            return;
        }
        // After a failure the dialog stays open with its fields untouched and both buttons back,
        // so the user can correct the form and send it again.
        self->m_erro->setText(outcome.mensagem);
        self->m_erro->show();
        self->m_alocar->setEnabled(true);
        self->m_cancelar->setEnabled(true);
    });
}

// The controller decides whether an allocation may start and prepares the first form. When it
// refuses, its reason appears on the screen and the result is null, so callers must test it.
QDialog* CacambasLogistica::showAlocarDialog() {
    const CacambasLogisticaController::AberturaAlocacao abertura =
        m_controller->abrirAlocacao(m_screen.state(), Clock::instance().now());
    if (abertura.bloqueio) {
        m_screen.mostrarMensagem(*abertura.bloqueio);
        return nullptr;
    }
    auto* dialog = new AlocarCacambaDialog(*this, abertura.form, &m_screen);
    // The dialog frees itself when closed; a caller that keeps the pointer needs a guarded one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

// Makes a new button without a parent at each call; the caller places it. With larguraTotal it
// stretches over the whole width, as in the empty allocated list.
QPushButton* CacambasLogistica::botaoAlocarCacamba(bool larguraTotal) {
    auto* button = new QPushButton(QStringLiteral("Alocar caçamba"));
    button->setObjectName(QStringLiteral("botaoAlocarCacamba"));
    button->setIcon(appIconNamed(QStringLiteral("outbox"), Qt::white, 18));
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: #BF360C; color: white; border-radius: 6px;"
                       " padding: 8px 16px; font-weight: 700; }"
                       "QPushButton:disabled { background: #9E9E9E; }") +
        focusRingRule(QStringLiteral("QPushButton"), QApplication::palette().color(QPalette::Window),
                      QColor(0xBF, 0x36, 0x0C), QStringLiteral("6px 14px"), 6));
    if (larguraTotal) button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Unavailable while the screen loads. The connection below has the button as its context, so
    // it ends with the button; the empty list makes a new one at every rebuild, and old
    // connections would pile up otherwise.
    button->setEnabled(!m_screen.state().carregando);
    connect(&m_screen.controller(), &CacambasController::stateChanged, button,
            [this, button] { button->setEnabled(!m_screen.state().carregando); });
    connect(button, &QPushButton::clicked, this, [this] { showAlocarDialog(); });
    return button;
}

// ---- Allocated list --------------------------------------------------------------------------

QWidget* CacambasLogistica::buildAbaCacambasAlocadas() {
    namespace d = cacambas_alocacao_view_detail;
    // The allocated list is drawn whole from the state by one function, which runs once here and
    // again on each change. Nothing is patched in place, so a card keeps no state of its own.
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("cacambasAlocadasLista"));
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    // Holds plain pointers to the host and its layout. That works because both connections below
    // use the host as context and stop when it is destroyed.
    auto rebuild = [this, outer, host] {
        d::esvaziar(outer);
        const CacambasState& s = m_screen.state();
        // The empty page carries its own allocation button, so the first skip can be allocated
        // from here.
        if (s.cacambasMapa.isEmpty()) {
            outer->addWidget(
                buildListaVaziaCacambas(host, QStringLiteral("local_shipping"),
                                        QStringLiteral("Nenhuma caçamba alocada"),
                                        QStringLiteral("Registre uma nova alocação ativa para exibir a "
                                                       "caçamba nesta lista."),
                                        botaoAlocarCacamba(true)),
                1);
            return;
        }
        const FinancePalette p = financePaletteOf(host);
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(4, 4, 4, 4);
        column->setSpacing(8);
        // Read once per rebuild, so all cards measure their time on site against the same moment.
        // The figure is as fresh as the last rebuild.
        const QDateTime now = Clock::instance().now();
        const CacambasLogisticaState& ls = m_controller->state();
        for (const JsonObject& row : s.cacambasMapa) {
            const qint64 id = cacambas::idAlocacaoDaLinha(row);
            const QColor cor = QColor::fromRgba(s.corMarcadorDaLinha(row));
            // Which card is open lives in the controller, as a single id, so at most one
            // allocation is open and it stays open across rebuilds. A row without an id never
            // counts as open, even if the state's value happened to match.
            const bool expandido = id >= 1 && ls.alocacaoExpandidaId == id;
            auto* inner = new QWidget;
            inner->setObjectName(expandido ? QStringLiteral("cardAlocadaExpandido")
                                           : QStringLiteral("cardAlocada"));
            auto* card = new QVBoxLayout(inner);
            card->setContentsMargins(0, 0, 0, 0);
            card->setSpacing(6);
            auto* top = new QHBoxLayout;
            auto* seta = new QLabel;
            // Up marks an open card, down a closed one. The screen's pixel ratio is passed so that
            // the icon stays sharp on dense displays.
            seta->setPixmap(appIconPixmap(expandido ? AppIcon::arrowUp : AppIcon::arrowDown, p.textSecondary,
                                          18, host->devicePixelRatioF()));
            top->addWidget(seta);
            auto* resumo = financeLabel(cacambas::resumoCardAlocada(row), p.text, 13, QFont::DemiBold);
            resumo->setObjectName(QStringLiteral("cardAlocadaResumo"));
            resumo->setWordWrap(true);
            // Caps the summary at two lines plus 4 px of slack: a line spacing of 16 gives 36 px.
            // Longer text is cut off there, and the open card repeats the details in full.
            resumo->setMaximumHeight(resumo->fontMetrics().lineSpacing() * 2 + 4);
            top->addWidget(resumo, 1);
            auto* dot = new QLabel;
            // A radius of half the side turns the square into a dot; the avatar below does the
            // same with 36 and 18.
            dot->setFixedSize(12, 12);
            dot->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(cor.name()));
            top->addWidget(dot);
            card->addLayout(top);
            // The details are built for the open card only, so a long list stays light.
            if (expandido) {
                if (QWidget* chip = d::rotuloIdAlocacao(host, id)) card->addWidget(chip);
                auto* head = new QHBoxLayout;
                auto* avatar = new QLabel;
                avatar->setFixedSize(36, 36);
                avatar->setAlignment(Qt::AlignCenter);
                avatar->setStyleSheet(QStringLiteral("background: %1; border-radius: 18px;").arg(cor.name()));
                avatar->setPixmap(appIconPixmapNamed(QStringLiteral("local_shipping"), Qt::white, 20));
                head->addWidget(avatar);
                auto* nomes = new QVBoxLayout;
                // A skip without a code still gets a title, "Sem código"; a missing model just
                // leaves its line out.
                const QString codigo = cacambas::codigoDaLinha(row);
                nomes->addWidget(financeLabel(codigo.isEmpty() ? QStringLiteral("Sem código") : codigo,
                                              p.text, 15, QFont::Bold));
                const QString modelo = cacambas::toText(row.variant("modelo"));
                if (!modelo.isEmpty())
                    nomes->addWidget(financeLabel(modelo, p.textSecondary, 12, QFont::Normal));
                head->addLayout(nomes, 1);
                head->addWidget(d::badge(QStringLiteral("alocada"), d::kLaranja), 0, Qt::AlignTop);
                card->addLayout(head);
                const QString cliente = cacambas::toText(row.variant("nome_cliente"));
                // Captures by reference, which holds because it is called only within this pass of
                // the loop, while card and p exist.
                const auto linhaIcone = [&](const QString& icon, const QString& text, const char* name) {
                    auto* line = new QHBoxLayout;
                    auto* i = new QLabel;
                    i->setPixmap(appIconPixmapNamed(icon, p.textSecondary, 16));
                    line->addWidget(i, 0, Qt::AlignTop);
                    auto* l = financeLabel(text, p.textSecondary, 13, QFont::Normal);
                    l->setObjectName(QLatin1String(name));
                    l->setWordWrap(true);
                    line->addWidget(l, 1);
                    card->addLayout(line);
                };
                if (!cliente.isEmpty()) linhaIcone(QStringLiteral("person"), cliente, "cardAlocadaCliente");
                // Unlike the client, the address line is always present; an empty one says that it
                // was not given.
                const QString endereco = cacambas::buildEnderecoCacambaAlocada(row);
                linhaIcone(QStringLiteral("home_work"),
                           endereco.isEmpty() ? QStringLiteral("Endereço não informado") : endereco,
                           "cardAlocadaEndereco");
                auto* tempos = financeLabel(
                    QStringLiteral("Entrega: ") + cacambas::formatDateTime(row.variant("data_entrega")) +
                        QStringLiteral(" · Coleta prev.: ") +
                        cacambas::formatDateTime(row.variant("previsao_coleta")) +
                        QStringLiteral(" · Tempo: ") + cacambas::formatTempoAlocada(row, now),
                    p.text, 13, QFont::Normal);
                tempos->setObjectName(QStringLiteral("cardAlocadaTempos"));
                tempos->setWordWrap(true);
                card->addWidget(tempos);
                QPushButton* finalizar =
                    botaoAcaoLista(host, QStringLiteral("check_circle"), QStringLiteral("Finalizar"), true);
                finalizar->setObjectName(QStringLiteral("cardAlocadaFinalizar"));
                const cacambas::IdsFinalizacao ids = cacambas::idsFinalizacao(row);
                // One set keeps two kinds of id apart by sign. Allocation 57 gives 57; a row
                // without an allocation but with skip 12 gives -12, which cannot be mistaken for
                // allocation 12. The controller has to fill the set by the same rule.
                const qint64 chave = ids.alocacaoId >= 1 ? ids.alocacaoId : -ids.cacambaId;
                // Off while this row's pick-up is being written; the state change at the end of
                // the write rebuilds the card with the button on again.
                finalizar->setEnabled(!ls.finalizando.contains(chave));
                // The row is captured as a copy, because the list it comes from may be replaced
                // before the click.
                connect(finalizar, &QPushButton::clicked, this, [this, row] { finalizarCacamba(row); });
                QPushButton* verNoMapa =
                    botaoAcaoLista(host, QStringLiteral("map"), QStringLiteral("Ver no mapa"));
                verNoMapa->setObjectName(QStringLiteral("cardAlocadaVerNoMapa"));
                connect(verNoMapa, &QPushButton::clicked, this,
                        [this, row] { abrirCacambaAlocadaNoMapa(m_screen, *this, m_dataSource, row); });
                card->addWidget(buildLinhaBotoesAcaoLista({verNoMapa, finalizar}));
            }
            std::function<void()> tap;
            // Without an id there is nothing to open, so the callback stays empty and the card
            // takes neither clicks nor focus.
            if (id >= 1) tap = [this, id] { m_controller->alternarExpansaoCardAlocada(id); };
            // An open card gets a 3 px edge in the pin colour, a closed one 1 px in a deeper
            // shade: darker(130) divides the brightness by 1.3.
            auto* panel = new d::CardAlocada(inner, cacambas::resumoCardAlocada(row), tap);
            // Scoped to the frame: the labels inside keep their own look. Its ring, while it holds
            // the keys, takes the place of the pin colour's edge.
            panel->setStyleSheet(
                QStringLiteral("QFrame#cardAlocadaMoldura { background: %1; border: %2px "
                               "solid %3; border-radius: 10px; }")
                    .arg(p.panel.name())
                    .arg(expandido ? 3 : 1)
                    .arg(expandido ? cor.name() : cor.darker(130).name()) +
                focusRingRule(QStringLiteral("QFrame#cardAlocadaMoldura"), p.panel, p.panel, QString(), 10));
            column->addWidget(panel);
        }
        // Takes up the spare height, so a few cards stay at the top instead of spreading out.
        column->addStretch();
        outer->addWidget(d::rolagem(list), 1);
    };
    // The signals report later changes only, so the first drawing is made by hand.
    rebuild();
    // Two sources feed the cards: the screen's controller brings the rows, the logistics
    // controller the open card and the writes in progress. Dropping either connection would leave
    // part of the card stale.
    connect(&m_screen.controller(), &CacambasController::stateChanged, host, rebuild);
    connect(m_controller, &CacambasLogisticaController::stateChanged, host, rebuild);
    return host;
}

// ---- Pick-up ---------------------------------------------------------------------------------

QDialog* CacambasLogistica::finalizarCacamba(const JsonObject& row) {
    // Either id is enough to identify what is picked up. With neither, the user is told and no
    // dialog opens, so the result can be null.
    const cacambas::IdsFinalizacao ids = cacambas::idsFinalizacao(row);
    if (ids.alocacaoId < 1 && ids.cacambaId < 1) {
        m_screen.mostrarMensagem(QStringLiteral("Não foi possível identificar a alocação para finalizar."));
        return nullptr;
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Confirme os dados de retirada da caçamba.")));
    // Starts at the present moment, which suits a pick-up recorded as it happens; it can be
    // changed before confirming.
    auto* retirada = new CampoDataHoraPtBr(QStringLiteral("Data retirada"), Clock::instance().now(), false);
    retirada->setObjectName(QStringLiteral("finalizarRetirada"));
    column->addWidget(retirada);
    column->addWidget(rotuloCacambas(QStringLiteral("Observação")));
    auto* observacao = new QLineEdit;
    observacao->setObjectName(QStringLiteral("finalizarObservacao"));
    observacao->setAccessibleName(QStringLiteral("Observação"));
    column->addWidget(observacao);
    // The dialog belongs to the screen and not to this object, so its action must check that this
    // object still exists.
    QPointer<CacambasLogistica> self(this);
    auto* dialog = new CacambaChoiceDialog(
        &m_screen, QStringLiteral("Finalizar alocação"), body, QStringLiteral("Finalizar"),
        [self, row, retirada, observacao](std::function<void(CacambaWriteOutcome)> done) {
            if (!self) return;
            // Reading the two fields through plain pointers relies on them sitting in the dialog's
            // body, since only the dialog runs this action. A pick-up date left empty counts as
            // now.
            self->controller().finalizarCacamba(row, retirada->value().value_or(Clock::instance().now()),
                                                observacao->text(),
                                                [self, done](CacambaWriteOutcome outcome) {
                                                    // Success is announced on the screen; a failure
                                                    // travels only through done(), back to the dialog.
                                                    if (self && outcome.ok)
                                                        self->screen().mostrarMensagem(outcome.mensagem);
                                                    done(outcome);
                                                });
        },
        &m_screen);
    dialog->setObjectName(QStringLiteral("cacambasDialogo"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    // The date is already filled in, so the cursor goes to the note. This follows show(), when the
    // dialog can take the focus.
    observacao->setFocus();
    return dialog;
}

// ---- Finalised history -----------------------------------------------------------------------

QWidget* CacambasLogistica::buildAbaCacambasFinalizadas() {
    namespace d = cacambas_alocacao_view_detail;
    // The history tab has three parts with different lives: the search field is built once, the
    // date fields are replaced when the logistics state changes, and the cards are replaced when
    // either controller changes.
    auto* host = new QWidget;
    host->setObjectName(QStringLiteral("cacambasFinalizadasLista"));
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);

    // The search and the dates stay put while the cards below are drawn again, so typing
    // keeps its place.
    auto* filtros = new QWidget;
    filtros->setObjectName(QStringLiteral("finalizadasFiltros"));
    auto* filtrosLayout = new QVBoxLayout(filtros);
    filtrosLayout->setContentsMargins(0, 0, 0, 0);
    filtrosLayout->addWidget(rotuloCacambas(QStringLiteral("Buscar caçamba ou cliente")));
    // Starts from the filter the controller keeps, so a tab built again shows the search that is
    // still in force.
    auto* busca = new QLineEdit(m_controller->state().filtro.busca);
    busca->setObjectName(QStringLiteral("finalizadasBusca"));
    busca->setAccessibleName(QStringLiteral("Buscar caçamba ou cliente"));
    busca->setPlaceholderText(QStringLiteral("Código, modelo ou nome do cliente"));
    new SearchFieldIcon(busca, appIcon(AppIcon::search, financePaletteOf(host).textSecondary, 18));
    QAction* limparBusca = busca->addAction(appIcon(AppIcon::close, financePaletteOf(host).textSecondary, 18),
                                            QLineEdit::TrailingPosition);
    giveFieldActionKey(limparBusca, QStringLiteral("Limpar busca"), kFieldClearKey);
    // textChanged has not fired yet, so the first visibility is set by hand. Text made of blanks
    // counts as empty here and in the handler below.
    limparBusca->setVisible(!busca->text().trimmed().isEmpty());
    filtrosLayout->addWidget(busca);
    // A holder of its own lets the date fields be replaced without touching the search field or
    // the counter next to them.
    auto* datasHost = new QWidget;
    auto* datasLayout = new QVBoxLayout(datasHost);
    datasLayout->setContentsMargins(0, 0, 0, 0);
    filtrosLayout->addWidget(datasHost);
    auto* exibindo = new QLabel;
    exibindo->setObjectName(QStringLiteral("finalizadasExibindo"));
    exibindo->setProperty("papel", QStringLiteral("rotulo"));
    filtrosLayout->addWidget(exibindo);
    outer->addWidget(filtros);
    auto* cardsHost = new QVBoxLayout;
    // The cards take all the height left by the filters.
    outer->addLayout(cardsHost, 1);

    // Each keystroke goes to the controller, whose state change redraws the cards. The loop ends
    // there, because the state then holds the same text as the field.
    connect(busca, &QLineEdit::textChanged, this, [this, limparBusca](const QString& text) {
        limparBusca->setVisible(!text.trimmed().isEmpty());
        m_controller->setBusca(text);
    });
    // Clearing the field raises textChanged, so the filter is reset along the same path as typing.
    connect(limparBusca, &QAction::triggered, busca, &QLineEdit::clear);

    // Replaces both date fields by new ones holding the filter's current days; the fields do not
    // update themselves.
    auto datas = [this, host, datasLayout] {
        d::esvaziar(datasLayout);
        const cacambas::FiltroFinalizadas& f = m_controller->state().filtro;
        auto* row = new QWidget;
        // Side by side on a desktop layout, stacked otherwise. This is decided at each rebuild, so
        // a change of layout shows at the next one.
        QBoxLayout* layout = m_screen.ehLayoutDesktop() ? static_cast<QBoxLayout*>(new QHBoxLayout(row))
                                                        : static_cast<QBoxLayout*>(new QVBoxLayout(row));
        layout->setContentsMargins(0, 0, 0, 0);
        auto* de = new d::CampoDataFiltro(QStringLiteral("Data de"), f.inicio,
                                          [this](std::optional<QDate> v) { m_controller->setDataInicio(v); });
        de->setObjectName(QStringLiteral("finalizadasDataDe"));
        auto* ate = new d::CampoDataFiltro(QStringLiteral("Data até"), f.fim,
                                           [this](std::optional<QDate> v) { m_controller->setDataFim(v); });
        ate->setObjectName(QStringLiteral("finalizadasDataAte"));
        layout->addWidget(de, 1);
        layout->addWidget(ate, 1);
        datasLayout->addWidget(row);
        Q_UNUSED(host);
    };

    // Draws one of three faces: nothing finalised at all, nothing that passes the filter, or the
    // cards.
    auto cards = [this, host, filtros, exibindo, cardsHost] {
        d::esvaziar(cardsHost);
        const QList<JsonObject> todas = cacambas::cacambasFinalizadas(m_screen.state().historico);
        // Depends on the whole history and not on the filtered rows. Otherwise a search without
        // hits would hide the very field needed to undo it.
        filtros->setVisible(!todas.isEmpty());
        if (todas.isEmpty()) {
            cardsHost->addWidget(
                buildListaVaziaCacambas(host, QStringLiteral("history"),
                                        QStringLiteral("Nenhuma caçamba finalizada"),
                                        QStringLiteral("As alocações encerradas aparecerão nesta aba após "
                                                       "finalizar.")),
                1);
            return;
        }
        const CacambasLogisticaState& ls = m_controller->state();
        const QList<JsonObject> passam = cacambas::filtrarCacambasFinalizadas(todas, ls.filtro);
        // The counter appears only under an active filter: 3 hits among 12 records read "Exibindo
        // 3 de 12".
        exibindo->setVisible(ls.filtro.ativo());
        exibindo->setText(QStringLiteral("Exibindo ") + QString::number(passam.size()) +
                          QStringLiteral(" de ") + QString::number(todas.size()));
        // Kept apart from the empty history above, because here the advice is to change the
        // filter.
        if (passam.isEmpty()) {
            cardsHost->addWidget(
                buildListaVaziaCacambas(host, QStringLiteral("search"), QStringLiteral("Nenhum resultado"),
                                        QStringLiteral("Ajuste a busca por caçamba, cliente ou período de "
                                                       "datas.")),
                1);
            return;
        }
        const FinancePalette p = financePaletteOf(host);
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(4, 4, 4, 4);
        column->setSpacing(8);
        for (const JsonObject& row : passam) {
            // May be below 1 for a row that carries no allocation id; the card is still drawn,
            // without the chip and the delete button.
            const qint64 id = cacambas::idAlocacaoDaLinha(row);
            auto* inner = new QWidget;
            inner->setObjectName(QStringLiteral("cardFinalizada"));
            auto* card = new QVBoxLayout(inner);
            card->setContentsMargins(0, 0, 0, 0);
            card->setSpacing(6);
            if (QWidget* chip = d::rotuloIdAlocacao(host, id)) card->addWidget(chip);
            auto* head = new QHBoxLayout;
            auto* icon = new QLabel;
            icon->setPixmap(appIconPixmap(AppIcon::checkCircle, QColor::fromRgba(0xFF43A047), 24,
                                          host->devicePixelRatioF()));
            head->addWidget(icon, 0, Qt::AlignTop);
            auto* nomes = new QVBoxLayout;
            auto* titulo = financeLabel(cacambas::tituloCardFinalizada(row), p.text, 15, QFont::Bold);
            titulo->setObjectName(QStringLiteral("cardFinalizadaTitulo"));
            nomes->addWidget(titulo);
            const QString cliente = cacambas::toText(row.variant("nome_cliente"));
            if (!cliente.isEmpty())
                nomes->addWidget(financeLabel(cliente, p.textSecondary, 13, QFont::Normal));
            head->addLayout(nomes, 1);
            head->addWidget(d::badge(QStringLiteral("finalizada"), d::kVerde), 0, Qt::AlignTop);
            card->addLayout(head);
            // The history rows bring the address as one ready text, whereas the allocated list
            // puts it together from the row.
            const QString endereco = cacambas::toText(row.variant("endereco_descricao"));
            auto* enderecoLabel =
                financeLabel(endereco.isEmpty() ? QStringLiteral("Endereço não informado") : endereco,
                             p.textSecondary, 13, QFont::Normal);
            enderecoLabel->setWordWrap(true);
            card->addWidget(enderecoLabel);
            auto* datasLabel = financeLabel(QStringLiteral("Entrega/alocação: ") +
                                                cacambas::formatDateTime(row.variant("data_alocacao")) +
                                                QStringLiteral(" · Finalização: ") +
                                                cacambas::formatDateTime(row.variant("data_finalizacao")),
                                            p.text, 13, QFont::Normal);
            datasLabel->setWordWrap(true);
            card->addWidget(datasLabel);
            const QString obs = cacambas::toText(row.variant("observacao"));
            if (!obs.isEmpty()) {
                auto* obsLabel =
                    financeLabel(QStringLiteral("Obs.: ") + obs, p.textSecondary, 13, QFont::Normal);
                // The label's font is changed through a copy, since font() gives read-only access;
                // the italic takes effect with setFont().
                QFont f = obsLabel->font();
                f.setItalic(true);
                obsLabel->setFont(f);
                obsLabel->setWordWrap(true);
                card->addWidget(obsLabel);
            }
            // Without an id there is no record to name for deletion, so the button is left out.
            // excluirRegistroFinalizacao() tests the id again on its own.
            if (id >= 1) {
                QPushButton* excluir = botaoAcaoLista(host, QStringLiteral("delete_outline"),
                                                      QStringLiteral("Excluir registro"), true);
                excluir->setObjectName(QStringLiteral("cardFinalizadaExcluir"));
                excluir->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
                // Off while this record is being deleted; the cards are redrawn when the
                // controller's state changes.
                excluir->setEnabled(!ls.excluindoRegistros.contains(id));
                connect(excluir, &QPushButton::clicked, this,
                        [this, row] { excluirRegistroFinalizacao(row); });
                auto* line = new QHBoxLayout;
                // Pushes the button to the right edge of the card.
                line->addStretch();
                line->addWidget(excluir);
                card->addLayout(line);
            }
            column->addWidget(new FinanceDarkPanel(inner, QMargins(14, 10, 14, 10)));
        }
        column->addStretch();
        cardsHost->addWidget(d::rolagem(list), 1);
    };
    // First drawing of the dates and the cards; from here on the two connections below repeat it.
    datas();
    cards();
    // New history rows cannot change the filter, so only the cards are redrawn and the date fields
    // stay as they are.
    connect(&m_screen.controller(), &CacambasController::stateChanged, host, cards);
    // A filter changed from elsewhere also has to reach the search field. The text is compared
    // first, because setting it anew would move the cursor to the end on every keystroke.
    connect(m_controller, &CacambasLogisticaController::stateChanged, host, [this, cards, datas, busca] {
        static_cast<void>(this);
        // The dates' own fields show what was chosen; the search field already holds its text.
        if (busca->text() != m_controller->state().filtro.busca)
            busca->setText(m_controller->state().filtro.busca);
        datas();
        cards();
    });
    return host;
}

// Asks for confirmation and then deletes one finalised record. The list is not touched here: it
// follows from the controllers' state changes.
void CacambasLogistica::excluirRegistroFinalizacao(const JsonObject& row) {
    const qint64 id = cacambas::idAlocacaoDaLinha(row);
    if (id < 1) {
        m_screen.mostrarMensagem(QStringLiteral("Não foi possível identificar o registro de finalização."));
        return;
    }
    // A deletion already running for this id is not asked about again, even if the button was
    // pressed before it was redrawn.
    if (m_controller->state().excluindoRegistros.contains(id)) return;
    // Names both the skip and the allocation, as one skip can have several finalised records; for
    // allocation 57 the question ends in "(ID alocação 57)?".
    const QString pergunta = QStringLiteral("Excluir o registro de finalização da caçamba ") +
                             cacambas::toText(row.variant("codigo_cacamba")) +
                             QStringLiteral(" (ID alocação ") + QString::number(id) + QStringLiteral(")?");
    spawn(this, confirmarAcaoDestrutiva(&m_screen, pergunta, QStringLiteral("Excluir registro finalizado")),
          [this, row](bool ok) {
              // A refusal ends it here, before anything is sent.
              if (!ok) return;
              // The write can outlast the screen, so the answer holds a guarded pointer to it.
              QPointer<CacambasScreen> screen(&m_screen);
              m_controller->excluirRegistroFinalizacao(row, [screen](CacambaWriteOutcome outcome) {
                  // Success and failure both go to the screen, since the confirmation has been
                  // answered and no dialog of this method is left to show them.
                  if (screen) screen->mostrarMensagem(outcome.mensagem);
              });
          });
}

}  // namespace vk
