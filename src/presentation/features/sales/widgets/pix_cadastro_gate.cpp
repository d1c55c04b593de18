/*
 * Checks the registers of the people in a purchase payment against a policy read from the server,
 * and lets the user fill gaps before going on. ensurePurchasePixCadastrosOk picks the people and
 * turns exceptions into a failed outcome. runGate reads the policy, then repeats a cycle: load the
 * registers, show the gaps dialog, open the management screen, load again. The dialog answers with
 * a string, either a fixed value or the edit prefix followed by a party's key, which runGate takes
 * apart. A policy or register that cannot be read gives failed, not proceed.
 */
#include "presentation/features/sales/widgets/pix_cadastro_gate.h"
#include "core/async/owned_task.h"
#include "core/theme/focus_ring_rule.h"

#include "core/ui/page_scroll_area.h"
#include "core/ui/varken_dialog.h"
#include "domain/entities/pix_cadastro_policy.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/sales/controller/sales_controller.h"

#include <QApplication>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <exception>

namespace vk {

namespace pix_cadastro_gate_detail {

QIcon gapIcon(PixCadastroGapIcon icon) {
    QStyle* style = QApplication::style();
    switch (icon) {
        case PixCadastroGapIcon::house:
            return style->standardIcon(QStyle::SP_DirHomeIcon);
        case PixCadastroGapIcon::camera:
            return style->standardIcon(QStyle::SP_FileDialogContentsView);
        case PixCadastroGapIcon::badge:
            return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    }
    // A value outside the cases above gives a null icon, and the row shows no picture.
    return {};
}

// Style sheets need the alpha written out, and QColor::name() leaves it out by default. Colours
// are 0 to 255, alpha is 0 to 1.
QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

// One missing item: an icon, then title and tag, what is missing and how to correct it. A
// mandatory item differs from a warning only in its border, tag text and tag colour.
QWidget* fieldRow(const PixCadastroGapRow& row, QWidget* parent) {
    const QColor error = VarkenDialog::errorColor();
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("gapRow"));
    // The selector names the frame because QLabel is a QFrame too: a plain QFrame rule would draw
    // a border around every label inside.
    frame->setStyleSheet(
        row.obrigatorio
            ? QStringLiteral("QFrame#gapRow{border:1px solid %1;border-radius:8px;}").arg(error.name())
            : QStringLiteral("QFrame#gapRow{border:1px solid palette(mid);border-radius:8px;}"));
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(10, 8, 10, 8);
    auto* icon = new QLabel(frame);
    icon->setPixmap(gapIcon(row.icon).pixmap(20, 20));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(row.titulo, frame);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    head->addWidget(title);
    head->addStretch();
    auto* tag = new QLabel(row.obrigatorio ? QStringLiteral("Obrigatório") : QStringLiteral("Aviso"), frame);
    tag->setObjectName(QStringLiteral("gapTag"));
    tag->setStyleSheet(row.obrigatorio ? QStringLiteral("color:%1;font-weight:600;").arg(error.name())
                                       : QStringLiteral("font-weight:600;"));
    head->addWidget(tag);
    texts->addLayout(head);
    auto* missing = new QLabel(row.oQueFalta, frame);
    missing->setObjectName(QStringLiteral("gapMissing"));
    missing->setWordWrap(true);
    texts->addWidget(missing);
    auto* fix = new QLabel(row.comoCorrigir, frame);
    fix->setObjectName(QStringLiteral("gapFix"));
    fix->setWordWrap(true);
    QFont small = fix->font();
    small.setPointSizeF(small.pointSizeF() * 0.88);
    fix->setFont(small);
    texts->addWidget(fix);
    layout->addLayout(texts, 1);
    return frame;
}

}  // namespace pix_cadastro_gate_detail

// Gives the value of the chosen action, or nothing when the dialog ended without one. The parties
// are taken by value because the coroutine outlives the call that started it.
OwnedTask<std::optional<QString>> showPixCadastroMultiPartyGapsDialog(QWidget* context,
                                                                      QList<PixCadastroGateParty> parties,
                                                                      bool blocking, int pass) {
    namespace d = pix_cadastro_gate_detail;
    // With several parties each card carries its own update button; the extra one at the bottom is
    // for a single party.
    const bool several = parties.size() > 1;
    const QColor error = VarkenDialog::errorColor();

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Declared ahead of the dialog because the card buttons are wired before it exists. Their
    // lambdas capture it by reference and see the dialog once it is assigned below; the
    // coroutine's frame keeps it alive while the dialog is open.
    QPointer<VarkenDialog> dialogRef;
    bool photoOrDocument = false;
    for (const PixCadastroGateParty& party : parties) {
        photoOrDocument = photoOrDocument || party.gaps.fotoOuDocumentoFalta();
        auto* card = new QFrame(body);
        // The name goes into the style sheet selector below, so a party's key has to be usable as
        // an identifier there, without spaces or dots.
        card->setObjectName(QStringLiteral("gapCard_") + party.key);
        QColor border = error;
        border.setAlphaF(0.5);
        card->setStyleSheet(
            party.gaps.hasBlocking()
                ? QStringLiteral("QFrame#%1{border:1px solid %2;border-radius:10px;}")
                      .arg(card->objectName(), d::rgba(border))
                : QStringLiteral("QFrame#%1{border:1px solid palette(mid);border-radius:10px;}")
                      .arg(card->objectName()));
        auto* inner = new QVBoxLayout(card);
        inner->setContentsMargins(12, 10, 12, 10);
        inner->setSpacing(6);
        auto* role = new QLabel(party.roleLabel, card);
        role->setObjectName(QStringLiteral("gapRole"));
        inner->addWidget(role);
        auto* name = new QLabel(party.nome, card);
        name->setObjectName(QStringLiteral("gapName"));
        name->setWordWrap(true);
        QFont bold = name->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.1);
        name->setFont(bold);
        inner->addWidget(name);
        for (const PixCadastroGapRow& row : pixCadastroGapRows(party))
            inner->addWidget(d::fieldRow(row, card));
        // Only a missing address can be corrected from here. A missing photo or document leads to
        // the note below the cards instead.
        if (party.gaps.enderecoFalta()) {
            auto* update =
                new QPushButton(QApplication::style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                                pixCadastroGateUpdateLabel(party, several), card);
            update->setObjectName(QStringLiteral("gapUpdate_") + party.key);
            update->setCursor(Qt::PointingHandCursor);
            update->setStyleSheet(
                QStringLiteral("QPushButton{background:palette(highlight);color:palette(highlighted-text);"
                               "border:none;border-radius:8px;padding:6px 14px;font-weight:600;}") +
                focusRingRule(QStringLiteral("QPushButton"), QApplication::palette().color(QPalette::Window),
                              QApplication::palette().color(QPalette::Highlight), QStringLiteral("4px 12px"),
                              8));
            // The prefix tells runGate that this is a request to edit, and the key says whose
            // register to open.
            const QString value = pix_cadastro_gate::kEditPrefix + party.key;
            const QString label = update->text();
            // Label and value are captured by copy, since the loop's variables are gone by the
            // time of a click.
            QObject::connect(update, &QPushButton::clicked, update, [&dialogRef, label, value] {
                VarkenDialogAction a;
                a.label = label;
                a.value = value;
                if (dialogRef) dialogRef->closeWith(a);
            });
            inner->addWidget(update, 0, Qt::AlignLeft);
        }
        column->addWidget(card);
    }
    // One note for the whole dialog, however many parties lack a photo or document.
    if (photoOrDocument) {
        auto* note = new QLabel(kPixCadastroGateAdminNote, body);
        note->setObjectName(QStringLiteral("gapAdminNote"));
        note->setWordWrap(true);
        column->addWidget(note);
    }
    auto* scroll = new PageScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The body was made without a parent; the scroll area takes ownership of it here.
    scroll->setWidget(body);

    VarkenDialogOptions options;
    options.type = blocking ? VarkenDialogType::error : VarkenDialogType::warning;
    options.title = pixCadastroGateTitle(pass, blocking);
    options.message = pixCadastroGateIntroduction(blocking, several).join(QLatin1Char('\n'));
    options.details = scroll;
    QWidget* window = context ? context->window() : nullptr;
    const int windowWidth = window ? window->width() : varkenHostWidth(context);
    // Leaves 260 px for the rest of the dialog, but never gives the details less than 200: a
    // window 900 high allows 640, one of 400 still 200. Without a window the option keeps its
    // default.
    if (window) options.detailsMaxHeight = std::max(200, window->height() - 260);
    auto action = [](const QString& label, const QString& value, bool primary) {
        VarkenDialogAction a;
        a.label = label;
        a.value = value;
        a.primary = primary;
        return a;
    };
    // Going on regardless is offered only when no gap is blocking.
    if (!blocking)
        options.actions.append(
            action(QStringLiteral("Continuar mesmo assim"), pix_cadastro_gate::kContinuar, false));
    options.actions.append(action(QStringLiteral("Cancelar"), pix_cadastro_gate::kCancelar, false));
    // Carries the same value as the button on the card, so both lead runGate to the same party.
    if (!several && !parties.isEmpty() && parties.front().gaps.enderecoFalta())
        options.actions.append(action(QStringLiteral("Atualizar cadastro"),
                                      pix_cadastro_gate::kEditPrefix + parties.front().key, true));

    auto* dialog = new VarkenDialog(std::move(options), context);
    // From here on the card buttons can close the dialog.
    dialogRef = dialog;
    dialog->setObjectName(QStringLiteral("pixCadastroGapsDialog"));
    dialog->setBarrierDismissible(false);
    dialog->setFixedWidth(pixCadastroGapsDialogWidth(windowWidth));
    dialog->open();
    // Watches over the wait below, during which the dialog may be deleted along with its owner.
    QPointer<VarkenDialog> guard = dialog;
    const bool finished = co_await awaitDialogFinished(dialog);
    std::optional<QString> answer;
    if (finished && guard) {
        const QVariant value = guard->chosenValue();
        // An invalid or null value leaves the answer empty, which runGate treats as a cancel.
        if (value.isValid() && !value.isNull()) answer = value.toString();
    }
    if (guard) guard->deleteLater();
    co_return answer;
}

namespace pix_cadastro_gate_detail {

// The party as registered; a failure when its register could not be read (it is then no
// register lacking everything: the gate neither blocks nor passes on it).
OwnedTask<ReadResult<std::optional<PixCadastroGateParty>>> loadParty(SalesController& controller,
                                                                     PixCadastroPolicy policy,
                                                                     PixCadastroGateTarget target) {
    // Without a valid id there is no register to look up. The result is a success holding no
    // party, which the caller skips, unlike a failure, which ends the gate.
    if (target.id <= 0) co_return std::optional<PixCadastroGateParty>();
    ReadResult<std::optional<JsonObject>> read =
        co_await controller.dataSource().getUsuarioPagamentoResult(target.id);
    if (!read) co_return ReadResult<std::optional<PixCadastroGateParty>>(read.failure());
    // The read may succeed and still hold no register. Name and gaps are worked out from the empty
    // optional too, with the hint and id at hand for the name.
    const std::optional<JsonObject> usuario = read.value();
    PixCadastroGateParty party;
    party.key = target.key;
    party.roleLabel = pix_cadastro_gate::roleLabel(target.key);
    party.id = target.id;
    party.nome = pixCadastroGatePartyName(usuario, target.nomeHint, target.id);
    party.gaps = PixCadastroGaps::evaluate(policy, usuario);
    co_return std::optional<PixCadastroGateParty>(party);
}

// Runs until no gaps are left, the user chooses to go on or stops, or a read fails. It uses the
// controller without a check, so the caller must have made sure there is one.
OwnedTask<PixCadastroGateOutcome> runGate(PurchasePaymentContext context,
                                          QList<PixCadastroGateTarget> targets) {
    SalesController& controller = *context.controller;
    const ReadResult<JsonObject> read = co_await controller.dataSource().getPixCadastroPolicyResult();
    const std::optional<JsonObject> answer = read ? std::optional<JsonObject>(read.value()) : std::nullopt;
    if (!answer) {
        // A company rule must not be skipped because the server could not be asked.
        qWarning().noquote() << QStringLiteral("ensurePurchasePixCadastrosOk: política Conta/PIX não lida");
        co_return PixCadastroGateOutcome::failed;
    }
    const PixCadastroPolicy policy = PixCadastroPolicy::fromJson(answer);
    // Stored before any register is loaded, so the cache holds the policy this run goes by.
    PixCadastroPolicyCache::store(policy);

    bool editedBefore = false;
    for (int pass = 0;; ++pass) {
        // Passes 0 to 5 can each show the dialog; a seventh round ends as cancelled before
        // anything is loaded.
        if (pass >= 6) co_return PixCadastroGateOutcome::cancelled;
        // Built afresh on each pass, so a party whose gaps were filled drops out.
        QList<PixCadastroGateParty> kept;
        for (const PixCadastroGateTarget& target : targets) {
            const ReadResult<std::optional<PixCadastroGateParty>> party =
                co_await loadParty(controller, policy, target);
            // One unreadable register ends the whole gate, even if the other parties were read.
            if (!party) {
                qWarning().noquote() << QStringLiteral(
                    "ensurePurchasePixCadastrosOk: cadastro Conta/PIX não lido");
                co_return PixCadastroGateOutcome::failed;
            }
            // Leaves out targets without a register id and parties with no gap at all; a mere
            // warning is enough to be kept.
            if (party.value() && party.value()->gaps.hasAny()) kept.append(*party.value());
        }
        // Nothing left to report. If the user went through the management screen on the way, the
        // outcome says so, and the caller can tell the two cases apart.
        if (kept.isEmpty())
            co_return editedBefore ? PixCadastroGateOutcome::returnToFinalize
                                   : PixCadastroGateOutcome::proceed;
        // The screen can go away during the reads above, and a dialog must not be opened over it
        // then.
        if (!context.onScreen()) co_return PixCadastroGateOutcome::cancelled;
        bool blocking = false;
        // A single blocking gap in any party makes the whole dialog blocking.
        for (const PixCadastroGateParty& party : kept) blocking = blocking || party.gaps.hasBlocking();
        QWidget* screen = context.screen;
        const std::optional<QString> choice =
            co_await showPixCadastroMultiPartyGapsDialog(screen, kept, blocking, pass);
        // The blocking flag is tested here as well, so this value alone cannot get past a blocking
        // gap.
        if (choice == pix_cadastro_gate::kContinuar && !blocking) co_return PixCadastroGateOutcome::proceed;
        // No answer, the cancel button, or any other value without the edit prefix all count as a
        // cancel.
        if (!choice || !choice->startsWith(pix_cadastro_gate::kEditPrefix))
            co_return PixCadastroGateOutcome::cancelled;
        const QString key = choice->mid(pix_cadastro_gate::kEditPrefix.size());
        // The first party stands in if no key matches. The list cannot be empty here, as that case
        // has returned above.
        PixCadastroGateParty person = kept.front();
        for (const PixCadastroGateParty& party : kept)
            if (party.key == key) {
                person = party;
                break;
            }
        // Asked again because the user may have kept the dialog open for long, and the screen may
        // have closed behind it.
        if (!context.onScreen()) co_return PixCadastroGateOutcome::cancelled;
        PayeeRegisterUi::ManagementOptions options;
        // Goes straight to this person's register in edit mode and closes the management screen
        // afterwards, which resumes the loop.
        options.initialOpenUserId = person.id;
        options.initialOpenUserEditMode = true;
        options.closeAfterInitialOpen = true;
        (void)co_await openPurchasePaymentManagementScreen(context, options);
        // Set on every return from the screen, whether or not something was saved; the next pass
        // finds out by reading the registers again.
        editedBefore = true;
    }
}

}  // namespace pix_cadastro_gate_detail

OwnedTask<PixCadastroGateOutcome> ensurePurchasePixCadastrosOk(PurchasePaymentContext context,
                                                               std::optional<qint64> beneficiarioId,
                                                               QString beneficiarioNome,
                                                               std::optional<qint64> trouxeId,
                                                               QString trouxeNome) {
    const QList<PixCadastroGateTarget> targets =
        pixCadastroGateTargets(beneficiarioId, beneficiarioNome, trouxeId, trouxeNome);
    // With nobody to check, the payment proceeds without asking the server, and even without a
    // controller.
    if (targets.isEmpty()) co_return PixCadastroGateOutcome::proceed;
    if (!context.controller) co_return PixCadastroGateOutcome::failed;
    try {
        // Awaited inside the try block on purpose: exceptions thrown while runGate runs surface at
        // this point, and returning its task unawaited would let them past the handlers.
        co_return co_await pix_cadastro_gate_detail::runGate(context, targets);
    } catch (const std::exception& e) {
        qWarning().noquote() << QStringLiteral("ensurePurchasePixCadastrosOk: ") +
                                    QString::fromUtf8(e.what());
    } catch (...) {
        qWarning().noquote() << QStringLiteral("ensurePurchasePixCadastrosOk: erro desconhecido");
    }
    // Reached only after an exception, which counts as failed and not as a passed check.
    co_return PixCadastroGateOutcome::failed;
}

}  // namespace vk
