// The register of the yard's skips: the list, its cards and the dialogs that change a skip.
#include "presentation/features/sales/view/cacambas_register_dialogs.h"
#include "core/async/guarded_spawn.h"
#include "core/formatting/br_format.h"
#include "core/json/json_variant.h"
#include "core/theme/focus_ring_rule.h"
#include "presentation/features/sales/controller/cacambas_controller.h"
#include "presentation/features/sales/utils/cacamba_marker_color_prefs.h"
#include "presentation/features/sales/view/cacambas_cadastradas_lista.h"
#include "presentation/features/sales/view/cacambas_screen.h"
#include "presentation/widgets/app_icon.h"
#include "presentation/widgets/finance_kit.h"
#include "presentation/widgets/flow_layout.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace vk {

namespace cacambas_register_detail {

// The label starts hidden and has no parent: the dialog layout that receives it takes ownership.
// Both dialogs show it only for a refused write and hide it again before the next send.
QLabel* linhaErro() {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("cacambasDialogoErro"));
    label->setProperty("papel", QStringLiteral("erro"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

QPushButton* botaoPrimario(const QString& text) {
    return botaoPrimarioCacambas(text);
}

// Empty parts bring no separator with them: {"AAA123", ""} joined with " · " gives "AAA123", not
// "AAA123 · ". If every part is empty, the result is an empty string.
QString juntarNaoVazios(const QStringList& parts, const QString& sep) {
    QStringList kept;
    for (const QString& p : parts)
        if (!p.isEmpty()) kept.append(p);
    return kept.join(sep);
}

}  // namespace cacambas_register_detail

// ---- Swatches --------------------------------------------------------------------------------

CacambaSwatches::CacambaSwatches(cacambas::Cor chosen, QWidget* parent) : QWidget(parent), m_chosen(chosen) {
    auto* flow = new FlowLayout(this, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    // These names are matched to the palette by position, so their order must follow that of
    // paletaCores(). A colour beyond the tenth would get an empty tooltip and accessible name,
    // since value(i) returns an empty string when out of range.
    const QStringList names = {QStringLiteral("Laranja"), QStringLiteral("Vermelho"),
                               QStringLiteral("Verde"),   QStringLiteral("Azul"),
                               QStringLiteral("Roxo"),    QStringLiteral("Amarelo"),
                               QStringLiteral("Ciano"),   QStringLiteral("Marrom"),
                               QStringLiteral("Índigo"),  QStringLiteral("Rosa")};
    const QList<cacambas::Cor>& palette = cacambas::paletaCores();
    for (int i = 0; i < palette.size(); ++i) {
        auto* b = new QToolButton;
        // The first character of the colour's hex text is dropped, so each swatch's object name is
        // the prefix followed by the remaining digits.
        b->setObjectName(QStringLiteral("cacambaCor") +
                         CacambaMarkerColorPrefs::corParaHex(palette[i]).mid(1));
        // The 17px corner radius in restyle() is half of this side and makes the button a circle;
        // change the two together.
        b->setFixedSize(34, 34);
        b->setToolTip(names.value(i));
        b->setAccessibleName(names.value(i));
        b->setFocusPolicy(Qt::StrongFocus);
        // The colour is copied for the lambda, so a later click does not depend on the loop index
        // or on the palette reference.
        const cacambas::Cor cor = palette[i];
        connect(b, &QToolButton::clicked, this, [this, cor] { choose(cor); });
        flow->addWidget(b);
        m_buttons.append(b);
    }
    restyle();
}

// No signal is emitted here. The dialogs read chosen() when the user confirms, so a click on a
// swatch saves nothing by itself. A colour outside the palette is kept as chosen although no
// button is marked.
void CacambaSwatches::choose(cacambas::Cor cor) {
    m_chosen = cor;
    restyle();
}

// Rebuilds the look of all the buttons on each change, so the mark leaves the previous swatch
// without having to remember which one it was.
void CacambaSwatches::restyle() {
    const QList<cacambas::Cor>& palette = cacambas::paletaCores();
    // The swatches stand on the dialog's panel; the ring is chosen against it and each fill.
    const QColor surround = financePaletteOf(this).panel;
    // Button i was made from palette[i] in the constructor, so the same index serves both lists.
    // This holds as long as the palette keeps its order and size.
    for (int i = 0; i < m_buttons.size(); ++i) {
        const bool selected = palette[i] == m_chosen;
        // The fill is written to the style sheet through name(), which gives #RRGGBB, so any alpha
        // in the palette value is not used there.
        const QColor fill = QColor::fromRgba(palette[i]);
        // The chosen one is edged in a deep shade of its own colour, so the focus ring (black or
        // white) still shows on it.
        m_buttons[i]->setStyleSheet(
            QStringLiteral("QToolButton { background: %1; border-radius: 17px; border: %2; }")
                .arg(fill.name(), selected ? QString(QStringLiteral("3px solid ") + fill.darker(200).name())
                                           : QStringLiteral("1px solid white")) +
            focusRingRule(QStringLiteral("QToolButton"), surround, fill, QString(), 17));
        // An empty icon is set on the swatches that are not chosen, otherwise the check mark would
        // stay on the one chosen before.
        m_buttons[i]->setIcon(selected ? appIcon(AppIcon::check, Qt::white, 18) : QIcon());
    }
}

// ---- Form dialog -----------------------------------------------------------------------------

CacambaFormDialog::CacambaFormDialog(QWidget* context, bool criacao, CacambaForm initial, bool locked,
                                     Save onSave, QWidget* parent)
    : QDialog(parent), m_onSave(std::move(onSave)) {
    namespace d = cacambas_register_detail;
    setWindowTitle(criacao ? QStringLiteral("Cadastrar caçamba") : QStringLiteral("Editar caçamba"));
    setModal(true);
    setFixedWidth(460);
    embrulharTemaDialogo(context, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(8);
    column->addWidget(tituloDialogoCacambas(windowTitle()));
    // The fields go into this inner layout, while the error line and the buttons are added to the
    // outer column below it and so stay apart from the fields.
    QVBoxLayout* campos = corpoRolavelCacambas(column);

    // Adds a label and its line edit and returns the edit, so each call can fill a member. The
    // label also serves as the accessible name. It captures by reference, which is fine because it
    // is used only inside this constructor.
    const auto field = [&](const QString& label, const QString& hint, const QString& value,
                           const char* name) {
        campos->addWidget(rotuloCacambas(label));
        auto* edit = new QLineEdit(value);
        edit->setObjectName(QLatin1String(name));
        edit->setAccessibleName(label);
        // The example text appears only when creating; in the edit dialog an empty field simply
        // shows that the skip has no value there.
        if (criacao) edit->setPlaceholderText(hint);
        campos->addWidget(edit);
        return edit;
    };
    m_codigo =
        field(QStringLiteral("Código da caçamba"), QStringLiteral("Ex.: AAA123"), initial.codigo, "codigo");
    // This is only a hint to input methods such as on-screen keyboards. It does not convert or
    // check the text, and form() returns whatever was typed.
    m_codigo->setInputMethodHints(Qt::ImhPreferUppercase);
    m_modelo = field(QStringLiteral("Modelo"), QStringLiteral("Ex.: 5m³ metálica"), initial.modelo, "modelo");
    m_medidas = field(QStringLiteral("Medidas"), QStringLiteral("Ex.: 2,00 x 1,40 x 1,20 m"), initial.medidas,
                      "medidas");
    m_tara = field(QStringLiteral("Tara (kg)"), QString(), initial.tara, "tara");
    m_tara->setInputMethodHints(Qt::ImhFormattedNumbersOnly);

    const QString statusRotulo = criacao ? QStringLiteral("Status inicial") : QStringLiteral("Status");
    campos->addWidget(rotuloCacambas(statusRotulo));
    m_status = new QComboBox;
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setAccessibleName(statusRotulo);
    // A skip goes out only through an allocation; by hand it is available or in maintenance.
    if (locked) {
        // The current status is the only item, stored as text and as data, so form() hands back
        // exactly the value that came in. Disabling the box does not affect currentData().
        m_status->addItem(initial.status, initial.status);
        m_status->setEnabled(false);
    } else {
        m_status->addItem(QStringLiteral("disponivel"), QStringLiteral("disponivel"));
        m_status->addItem(QStringLiteral("manutencao"), QStringLiteral("manutencao"));
        // Anything other than "manutencao", an empty status included, selects the first entry,
        // "disponivel".
        m_status->setCurrentIndex(initial.status == QLatin1String("manutencao") ? 1 : 0);
    }
    campos->addWidget(m_status);
    if (locked) {
        auto* note = rotuloCacambas(QStringLiteral("Status bloqueado enquanto a caçamba estiver alocada."));
        note->setObjectName(QStringLiteral("cacambaStatusBloqueado"));
        note->setWordWrap(true);
        campos->addWidget(note);
    }

    campos->addSpacing(4);
    campos->addWidget(rotuloCacambas(QStringLiteral("Cor do pino no mapa")));
    m_swatches = new CacambaSwatches(initial.cor);
    campos->addWidget(m_swatches);

    m_erro = d::linhaErro();
    column->addWidget(m_erro);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"));
    // Push buttons in a QDialog are auto-default unless told otherwise, so without this Enter in a
    // field could press "Cancelar" and lose the entries.
    m_cancelar->setAutoDefault(false);
    m_salvar = d::botaoPrimario(QStringLiteral("Salvar"));
    buttons->addWidget(m_cancelar);
    buttons->addWidget(m_salvar);
    column->addLayout(buttons);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_salvar, &QPushButton::clicked, this, &CacambaFormDialog::save);
    m_codigo->setFocus();
}

// Collects the entries as they stand: the texts are neither trimmed nor checked, and the tare
// stays text. The status comes from the item's data rather than its label.
CacambaForm CacambaFormDialog::form() const {
    CacambaForm f;
    f.codigo = m_codigo->text();
    f.modelo = m_modelo->text();
    f.medidas = m_medidas->text();
    f.tara = m_tara->text();
    f.status = m_status->currentData().toString();
    f.cor = m_swatches->chosen();
    return f;
}

// Sends the form once and leaves the dialog open until the answer comes. The onSave callback has
// to call the function it receives on success and on refusal alike, because nothing else turns the
// buttons back on.
void CacambaFormDialog::save() {
    // A disabled "Salvar" also means that a send is under way, so a second call before the answer
    // does nothing.
    if (!m_salvar->isEnabled()) return;
    // The buttons are turned off before onSave is called because the answer may come before that
    // call returns. Doing it afterwards would leave them off for good after an immediate refusal.
    m_salvar->setEnabled(false);
    m_cancelar->setEnabled(false);
    m_erro->hide();
    // With "Cancelar" off, Esc or the window's close button can still dismiss the dialog, and it
    // may be deleted before the answer arrives. The guarded pointer turns a late answer into a
    // no-op.
    QPointer<CacambaFormDialog> self(this);
    m_onSave(form(), [self](CacambaWriteOutcome outcome) {
        if (!self) return;
        if (outcome.ok) {
            self->accept();
            return;
        }
        // Only the message and the buttons change on a refusal; the fields are left alone so the
        // user can correct them and send again.
        self->m_erro->setText(outcome.mensagem);
        self->m_erro->show();
        self->m_salvar->setEnabled(true);
        self->m_cancelar->setEnabled(true);
    });
}

// ---- Choice dialog ---------------------------------------------------------------------------

CacambaChoiceDialog::CacambaChoiceDialog(QWidget* context, const QString& title, QWidget* body,
                                         const QString& confirmLabel, Confirm onConfirm, QWidget* parent)
    : QDialog(parent), m_onConfirm(std::move(onConfirm)) {
    namespace d = cacambas_register_detail;
    setWindowTitle(title);
    setModal(true);
    setMinimumWidth(360);
    embrulharTemaDialogo(context, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->addWidget(tituloDialogoCacambas(title));
    // The layout gives the body to this dialog, which then owns it. Callers can therefore keep
    // plain pointers to widgets inside the body and read them in onConfirm, which runs from this
    // dialog's button.
    column->addWidget(body);
    m_erro = d::linhaErro();
    column->addWidget(m_erro);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_cancelar = new QPushButton(QStringLiteral("Cancelar"));
    m_cancelar->setAutoDefault(false);
    m_confirmar = d::botaoPrimario(confirmLabel);
    buttons->addWidget(m_cancelar);
    buttons->addWidget(m_confirmar);
    column->addLayout(buttons);
    connect(m_cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Follows the same order as CacambaFormDialog::save(): buttons off, old error hidden, then the
    // send. The body is not passed to onConfirm, so the callback has to read the choice from the
    // widgets it captured.
    connect(m_confirmar, &QPushButton::clicked, this, [this] {
        if (!m_confirmar->isEnabled()) return;
        m_confirmar->setEnabled(false);
        m_cancelar->setEnabled(false);
        m_erro->hide();
        QPointer<CacambaChoiceDialog> self(this);
        m_onConfirm([self](CacambaWriteOutcome outcome) {
            if (!self) return;
            if (outcome.ok) {
                self->accept();
                return;
            }
            self->m_erro->setText(outcome.mensagem);
            self->m_erro->show();
            self->m_confirmar->setEnabled(true);
            self->m_cancelar->setEnabled(true);
        });
    });
}

// ---- The register on the screen --------------------------------------------------------------

QList<CacambaCartao> CacambasScreen::cartoesCacambasCadastradas() const {
    namespace d = cacambas_register_detail;
    const QList<JsonObject>& rows = state().cacambas;
    // Rows past kMaxCacambasListadas get no card, which bounds the work done here however large
    // the register is.
    const int shown = std::min<int>(static_cast<int>(rows.size()), cacambas::kMaxCacambasListadas);
    QList<CacambaCartao> cartoes;
    cartoes.reserve(shown);
    for (int i = 0; i < shown; ++i) {
        const JsonObject& row = rows[i];
        CacambaCartao c;
        c.row = row;
        // Lowercased so that "Alocada" and "alocada" choose the same icon; the status line of the
        // card shows this lowercase text too.
        const QString status = cacambas::toText(row.variant("status")).toLower();
        // The green check is the starting value and stays for any status other than the two tested
        // below, not just for "disponivel".
        c.icone = AppIcon::checkCircle;
        c.corIcone = QColor::fromRgba(0xFF388E3C);
        if (status == QLatin1String("alocada")) {
            c.icone = AppIcon::truck;
            // A skip that is out takes its own pin colour, so its card matches its marker; the
            // other states use fixed colours.
            c.corIcone = QColor::fromRgba(state().corMarcadorDaLinha(row));
        } else if (status == QLatin1String("manutencao")) {
            c.icone = AppIcon::build;
            c.corIcone = QColor::fromRgba(0xFFD32F2F);
        }
        // A row with code "AAA123" and model "5m³" is titled "AAA123 · 5m³"; with no model it is
        // just "AAA123".
        c.titulo = d::juntarNaoVazios(
            {cacambas::toText(row.variant("codigo")), cacambas::toText(row.variant("modelo"))},
            QStringLiteral(" · "));
        const QString medidas = cacambas::toText(row.variant("medidas"));
        // The tare is optional so that a missing or unreadable number shows as "-", while a tare
        // of zero still counts as a value and is formatted.
        const std::optional<double> tara = json::readNumberVariant(row.variant("tara"));
        c.medidas = QStringLiteral("Medidas: ") + (medidas.isEmpty() ? QStringLiteral("-") : medidas) +
                    QStringLiteral(" · Tara: ") + (tara ? fmt::quantity(*tara, u"kg") : QStringLiteral("-"));
        c.situacao = QStringLiteral("Status: ") + status;
        const QString local = cacambas::toText(row.variant("endereco_descricao"));
        const QString cliente = cacambas::toText(row.variant("nome_cliente"));
        // The place and the client are added only when present, so the line can be as short as
        // "Status: disponivel".
        if (!local.isEmpty()) c.situacao += QStringLiteral(" · ") + local;
        if (!cliente.isEmpty()) c.situacao += QStringLiteral(" · ") + cliente;
        // Rows without a valid id get no actions, in line with the edit and delete methods, which
        // turn such rows away.
        c.acoes = cacambas::toInt(row.variant("id")) >= 1;
        cartoes.append(std::move(c));
    }
    return cartoes;
}

QWidget* CacambasScreen::buildListaCacambasCadastradas(bool comBotaoCadastrar, QWidget* parent) {
    return buildListaCacambasCadastradas(comBotaoCadastrar, parent, nullptr);
}

// Builds the list and wires its card actions to this screen. If listaOut is given, it receives the
// list so the caller can refill it; the pointer is valid only while the returned host exists.
QWidget* CacambasScreen::buildListaCacambasCadastradas(bool comBotaoCadastrar, QWidget* parent,
                                                       CacambasCadastradasLista** listaOut) {
    auto* host = new QWidget(parent);
    host->setObjectName(QStringLiteral("cacambasCadastradasLista"));
    auto* column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    // One painted list for the whole register, made in its place so it takes the dialog's look.
    auto* lista = new CacambasCadastradasLista(host);
    column->addWidget(lista, 1);
    // The cards are set once here. Nothing in this method follows later reloads, so a caller that
    // stays open must call setCartoes again, as showCacambasCadastradasDialog() does.
    lista->setCartoes(cartoesCacambasCadastradas());
    connect(lista, &CacambasCadastradasLista::editar, this,
            [this](const JsonObject& row) { showEditarCacambaDialog(row); });
    connect(lista, &CacambasCadastradasLista::alterarStatus, this,
            [this](const JsonObject& row) { showAlterarStatusCacambaDialog(row); });
    connect(lista, &CacambasCadastradasLista::excluir, this,
            [this](const JsonObject& row) { excluirCacamba(row); });
    if (listaOut) *listaOut = lista;
    if (comBotaoCadastrar) {
        auto* criar = cacambas_register_detail::botaoPrimario(QStringLiteral("Cadastrar caçamba"));
        criar->setObjectName(QStringLiteral("cacambasCadastrar"));
        criar->setIcon(appIcon(AppIcon::add, Qt::white, 18));
        // The loading state is read once, when the button is made, and is not tracked afterwards.
        criar->setEnabled(!state().carregando);
        connect(criar, &QPushButton::clicked, this, [this] { showCadastrarCacambaDialog(); });
        column->addWidget(criar);
    }
    return host;
}

QDialog* CacambasScreen::showCacambasCadastradasDialog() {
    auto* dialog = new QDialog(this);
    // Closing deletes the dialog, and with it the connections below that use the dialog or its
    // button as their context, so a later reload cannot reach freed widgets.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    embrulharTemaDialogo(this, dialog);
    const bool desktop = ehLayoutDesktop();
    const QSize area = window()->size();
    // On desktop the size is a fixed 900 by 680. Otherwise it follows the window: 400 by 800 gives
    // 384 by 656.
    dialog->resize(
        desktop ? QSize(860 + 40, 560 + 120)
                : QSize(static_cast<int>(area.width() * 0.96), static_cast<int>(area.height() * 0.82)));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(20, 20, 20, 16);
    auto* title = tituloDialogoCacambas(QString());
    column->addWidget(title);
    // Filled by the call below, which passes false for the button because this dialog puts its own
    // in the footer.
    CacambasCadastradasLista* lista = nullptr;
    column->addWidget(buildListaCacambasCadastradas(false, dialog, &lista), 1);
    QPushButton* criar = rodapeListaCadastrados(dialog, column, QStringLiteral("Cadastrar caçamba"),
                                                QStringLiteral("cacambasCadastrar"));
    connect(criar, &QPushButton::clicked, this, [this] { showCadastrarCacambaDialog(); });
    // Captures plain pointers by value, since the copy held by the reload connection outlives this
    // method. The count in the title comes from the state, not from the number of cards, which is
    // capped.
    const auto titular = [this, dialog, title, criar] {
        dialog->setWindowTitle(QStringLiteral("Caçambas cadastradas (") +
                               QString::number(state().cadastradas()) + QStringLiteral(")"));
        title->setText(dialog->windowTitle());
        criar->setEnabled(!state().carregando);
    };
    titular();
    // Shown again from the current lists after every reload, while the dialog is open; the card
    // chosen stays chosen.
    connect(m_controller, &CacambasController::reloadEnded, dialog, [this, titular, lista] {
        titular();
        lista->setCartoes(cartoesCacambasCadastradas());
    });
    // The loading flag can change without a reload having ended, so the button also follows every
    // state change.
    connect(m_controller, &CacambasController::stateChanged, criar,
            [this, criar] { criar->setEnabled(!state().carregando); });
    dialog->show();
    return dialog;
}

QDialog* CacambasScreen::showCadastrarCacambaDialog() {
    // The answer to the write may arrive after the screen is gone, so the callbacks hold the
    // screen through a guarded pointer instead of this.
    QPointer<CacambasScreen> self(this);
    auto* dialog = new CacambaFormDialog(
        this, true, CacambaForm{}, false,
        [self](CacambaForm form, std::function<void(CacambaWriteOutcome)> done) {
            // Returning without an answer leaves the dialog's buttons off, but the dialog is a
            // child of the screen and goes away with it.
            if (!self) return;
            self->m_controller->criarCacamba(form, [self, done](CacambaWriteOutcome outcome) {
                // Success is announced by the screen, because the dialog closes; a refusal is left
                // to the dialog's own error line, so it is not shown twice.
                if (self && outcome.ok) self->mostrarMensagem(outcome.mensagem);
                // Called even if the screen is gone, since the dialog checks its own pointer
                // before using the answer.
                done(outcome);
            });
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

// Opens the form filled from the row. The result is null when the row has no usable id, so callers
// must not assume a dialog.
QDialog* CacambasScreen::showEditarCacambaDialog(const JsonObject& row) {
    if (cacambas::toInt(row.variant("id")) < 1) {
        mostrarMensagem(QStringLiteral("Não foi possível identificar a caçamba para edição."));
        return nullptr;
    }
    CacambaForm form;
    form.codigo = cacambas::toText(row.variant("codigo"));
    form.modelo = cacambas::toText(row.variant("modelo"));
    form.medidas = cacambas::toText(row.variant("medidas"));
    form.tara = cacambas::taraParaCampo(row.variant("tara"));
    form.status = cacambas::statusDaCacamba(row);
    form.cor = state().corMarcadorDaLinha(row);
    QPointer<CacambasScreen> self(this);
    // The lambda keeps a copy of the row, so the controller receives it as it was when the dialog
    // opened, even if the list has been reloaded since. The lock is also decided at opening time.
    auto* dialog = new CacambaFormDialog(
        this, false, form, cacambas::cacambaTravada(row),
        [self, row](CacambaForm typed, std::function<void(CacambaWriteOutcome)> done) {
            if (!self) return;
            self->m_controller->editarCacamba(row, typed, [self, done](CacambaWriteOutcome outcome) {
                if (self && outcome.ok) self->mostrarMensagem(outcome.mensagem);
                done(outcome);
            });
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

QDialog* CacambasScreen::showAlterarStatusCacambaDialog(const JsonObject& row) {
    // When the controller gives a reason against changing this row's status, that reason is shown
    // and no dialog opens.
    if (const std::optional<QString> bloqueio = CacambasController::bloqueioDeStatus(row)) {
        mostrarMensagem(*bloqueio);
        return nullptr;
    }
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(rotuloCacambas(QStringLiteral("Status")));
    auto* combo = new QComboBox;
    combo->setObjectName(QStringLiteral("status"));
    combo->setAccessibleName(QStringLiteral("Status"));
    // The accented text is only for display; the data holds the plain value that is sent to the
    // controller.
    combo->addItem(QStringLiteral("Disponível"), QStringLiteral("disponivel"));
    combo->addItem(QStringLiteral("Manutenção"), QStringLiteral("manutencao"));
    combo->setCurrentIndex(cacambas::statusDaCacamba(row) == QLatin1String("manutencao") ? 1 : 0);
    column->addWidget(combo);
    QPointer<CacambasScreen> self(this);
    auto* dialog = new CacambaChoiceDialog(
        this, QStringLiteral("Alterar status"), body, QStringLiteral("Salvar"),
        [self, row, combo](std::function<void(CacambaWriteOutcome)> done) {
            if (!self) return;
            self->m_controller->alterarStatusCacamba(row, combo->currentData().toString(),
                                                     [self, done](CacambaWriteOutcome outcome) {
                                                         if (self && outcome.ok)
                                                             self->mostrarMensagem(outcome.mensagem);
                                                         done(outcome);
                                                     });
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    combo->setFocus();
    return dialog;
}

// Asks first and deletes only after a yes. The method returns before the question is answered,
// which is why the row is copied into the continuation.
void CacambasScreen::excluirCacamba(const JsonObject& row) {
    if (cacambas::toInt(row.variant("id")) < 1) {
        mostrarMensagem(QStringLiteral("Não foi possível identificar a caçamba."));
        return;
    }
    spawn(this,
          confirmarAcaoDestrutiva(this, CacambasController::perguntaExclusao(row),
                                  QStringLiteral("Excluir caçamba")),
          [this, row](bool ok) {
              if (!ok) return;
              QPointer<CacambasScreen> self(this);
              // No dialog is left open to show a refusal, so the screen reports the outcome
              // whether it succeeded or not.
              m_controller->excluirCacamba(row, [self](CacambaWriteOutcome outcome) {
                  if (self) self->mostrarMensagem(outcome.mensagem);
              });
          });
}

QDialog* CacambasScreen::escolherCorMarcadorCacamba(qint64 cacambaId, const QString& label,
                                                    cacambas::Cor corAtual) {
    // Unlike the edit and delete paths, an invalid id is ignored without a message; the caller
    // just gets null.
    if (cacambaId < 1) return nullptr;
    auto* swatches = new CacambaSwatches(corAtual);
    // A blank label falls back to the generic word, so the title never ends in a bare separator.
    const QString nome = label.trimmed().isEmpty() ? QStringLiteral("Caçamba") : label.trimmed();
    QPointer<CacambasScreen> self(this);
    auto* dialog = new CacambaChoiceDialog(
        this, QStringLiteral("Cor do pino · ") + nome, swatches, QStringLiteral("Salvar cor"),
        [self, swatches, cacambaId](std::function<void(CacambaWriteOutcome)> done) {
            // The colour is read first because the next call closes the dialog that owns the
            // swatches.
            const cacambas::Cor cor = swatches->chosen();
            // Success is reported at once, so this dialog closes without waiting for the save. A
            // refusal therefore cannot appear in its error line and is shown as a message on the
            // screen instead.
            done(CacambaWriteOutcome{true, {}});
            if (!self) return;
            self->m_controller->salvarCorMarcador(cacambaId, cor, [self](CacambaWriteOutcome outcome) {
                if (self) self->mostrarMensagem(outcome.mensagem);
            });
        },
        this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}

}  // namespace vk
