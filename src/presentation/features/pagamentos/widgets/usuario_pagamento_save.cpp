/*
 * Saves a payee and asks the user the questions that a save can raise. The dialogs are coroutines
 * that wait for their dialog to finish, and those that ask something hand the answer back as a
 * value. Creating runs in a loop: a post refused with a challenge is sent again with the challenge
 * id and the code typed by the user, while a duplicate document or an unexpected error ends it.
 * Editing sends one update and has no challenge step. The document check only reads and returns
 * the fields to save. An empty optional means there is no result to go on with.
 */
#include "presentation/features/pagamentos/widgets/usuario_pagamento_save.h"
#include "core/async/owned_task.h"

#include "core/ui/page_scroll_area.h"
#include "core/ui/quiet_text.h"
#include "core/ui/snack_bar.h"
#include "core/ui/varken_dialog.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/usuario_pagamento_types.h"
#include "presentation/features/pagamentos/utils/payment_masks.h"
#include "presentation/state/write_follow_ups.h"
#include "utils/cnpj_utils.h"
#include "utils/cupom_wedge_detector.h"
#include "utils/payment_beneficiary_rules.h"
#include "utils/user_facing_error.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace vk {

namespace usuario_pagamento_save_detail {

// A QPointer turns null when its widget is destroyed, so this one test covers a screen that is
// gone and one that is merely hidden. The flows ask it after a wait, before they open something
// else over the screen.
bool shown(const QPointer<QWidget>& context) {
    return context && context->isVisible();
}

// 520 wide over a wide window, the window less 16 over a narrow one.
int dialogWidth(QWidget* context) {
    const int host = varkenHostWidth(context);
    // The floor of 240 wins over the margin on very small hosts: 1000 gives 520, 500 gives 484,
    // and 200 gives 240 rather than 184.
    return host > 768 ? 520 : std::max(240, host - 16);
}

// Blankness is judged after formatting, so a name that formats to nothing also gets the
// placeholder and a match never shows an empty line.
QString matchName(const JsonObject& match) {
    const QString name = PaymentBeneficiaryRules::formatNameDisplay(match.text("nome_completo"));
    return name.isEmpty() ? QStringLiteral("(Sem nome)") : name;
}

QString matchDocumentAndContact(const JsonObject& match) {
    const QString document = formatCpfOrCnpjDisplay(match.text("cpf_cnpj"));
    // Trimmed first, so a phone made only of spaces reads as not informed.
    const QString phone = match.text("telefone").trimmed();
    return QStringLiteral("CPF/CNPJ: ") + (document.isEmpty() ? QStringLiteral("Não informado") : document) +
           QStringLiteral(" | Contato: ") + (phone.isEmpty() ? QStringLiteral("Não informado") : phone);
}

QLabel* plainLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // Names and messages arrive from outside this code. With QLabel's default automatic format,
    // text that looks like markup would be rendered instead of shown as written.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

// The code typed back: digits only, six at most; an empty confirmation asks again.
class DesafioCodigoDialog : public VarkenDialog {
  public:
    // The base is told to defer its build, because the content depends on the challenge. The
    // field, caption and layouts stay null until assemble runs, and showEvent uses the field, so
    // assemble has to come before open.
    DesafioCodigoDialog(VarkenDialogOptions options, QWidget* parent)
        : VarkenDialog(std::move(options), parent, DeferBuild{}) {}

    // Builds the body from top to bottom: message, boxed code, similar payees if there are some,
    // caption with field, and a hidden error line. The pointers kept along the way are what
    // tighten later rearranges.
    void assemble(const UsuarioPagamentoSuspectDuplicateException& challenge) {
        auto* content = new QWidget(this);
        auto* column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(10);
        column->addWidget(plainLabel(challenge.message(), content));

        auto* box = new QFrame(content);
        box->setObjectName(QStringLiteral("desafioCodigoBox"));
        box->setStyleSheet(
            QStringLiteral("#desafioCodigoBox { background: rgba(25, 118, 210, 0.14); "
                           "border-radius: 10px; }"));
        auto* boxLayout = new QVBoxLayout(box);
        auto* code = new QLabel(challenge.challengeCode(), box);
        code->setObjectName(QStringLiteral("desafioCodigoExibido"));
        code->setTextFormat(Qt::PlainText);
        code->setAlignment(Qt::AlignCenter);
        code->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont codeFont = code->font();
        codeFont.setPixelSize(28);
        codeFont.setWeight(QFont::Bold);
        codeFont.setLetterSpacing(QFont::AbsoluteSpacing, 4);
        code->setFont(codeFont);
        boxLayout->addWidget(code);
        column->addWidget(box);

        if (!challenge.matches().isEmpty()) {
            auto* heading = plainLabel(QStringLiteral("Referência dos cadastros semelhantes:"), content);
            QFont bold = heading->font();
            bold.setWeight(QFont::Bold);
            heading->setFont(bold);
            column->addWidget(heading);
            // The heading goes in first and the payee lines follow, and tighten relies on that
            // order when it moves them.
            m_references << heading;
            for (const JsonObject& match : challenge.matches()) {
                m_references << plainLabel(
                    matchName(match) + QStringLiteral(" | ") + matchDocumentAndContact(match), content);
                column->addWidget(m_references.back());
            }
        }

        // The caption over the field; beside it on a short window (tighten).
        m_entry = new QBoxLayout(QBoxLayout::TopToBottom);
        m_entry->setContentsMargins(0, 0, 0, 0);
        // Copies the column's spacing so that the nested layout keeps the same gap between caption
        // and field as between the other rows.
        m_entry->setSpacing(column->spacing());
        column->addLayout(m_entry);
        m_caption = new QLabel(QStringLiteral("Digite o número exibido acima"), content);
        m_entry->addWidget(m_caption);
        m_field = new QLineEdit(content);
        m_field->setObjectName(QStringLiteral("desafioCodigo"));
        m_field->setMaxLength(6);
        // The pattern accepts zero digits on purpose of flow: QLineEdit emits returnPressed only
        // for acceptable input, so Enter on an empty field still reaches submit, which then shows
        // the error line. Shorter codes such as 123 pass here as well.
        m_field->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), m_field));
        m_field->setInputMethodHints(Qt::ImhDigitsOnly);
        m_field->setMinimumHeight(34);
        m_caption->setBuddy(m_field);
        m_entry->addWidget(m_field);
        m_error = new QLabel(content);
        m_error->setObjectName(QStringLiteral("desafioErro"));
        m_error->setStyleSheet(QStringLiteral("color: %1;").arg(VarkenDialog::errorColor().name()));
        m_error->hide();
        column->addWidget(m_error);
        m_column = column;
        // The rearrangement happens only when the base dialog signals that it had to compact
        // itself; otherwise the caption stays above the field.
        connect(this, &VarkenDialog::compacted, this, [this] { tighten(); });

        // The content has to be in the options before build is called, since the constructor put
        // the building off until now.
        mutableOptions().details = content;
        build();
        setBarrierDismissible(false);
        // The confirming action carries true and goes through submit, which may refuse and leave
        // the dialog open. Other actions close at once and leave the typed code empty.
        setActionHandler([this](const VarkenDialogAction& action) {
            if (action.value.toBool()) {
                submit();
                return;
            }
            closeWith(action);
        });
        connect(m_field, &QLineEdit::returnPressed, this, [this] { submit(); });
    }

    QString typed() const { return m_typed; }
    // Only submit fills the typed code, just before closing, so a non-empty value is the proof of
    // confirmation. Text left in the field when the user cancels does not count.
    bool confirmed() const { return !m_typed.isEmpty(); }

  protected:
    void showEvent(QShowEvent* event) override {
        VarkenDialog::showEvent(event);
        // The field takes the focus once the base class has handled the show, so the user can type
        // the code straight away.
        m_field->setFocus(Qt::OtherFocusReason);
    }
    void done(int result) override {
        // The scanner is given back as the dialog finishes. The object itself lives on until its
        // deferred deletion runs, and waiting for that would keep the pause going longer than the
        // dialog.
        m_scannerPause->restore();
        VarkenDialog::done(result);
    }

  private:
    // A window too short for the title and the field with the references between them: the
    // caption goes beside the field, the references under it (read after, as the body scrolls).
    void tighten() {
        m_entry->setDirection(QBoxLayout::LeftToRight);
        // Index 1 is the field, added after the caption, so the field takes the spare width and
        // the caption keeps its own.
        m_entry->setStretch(1, 1);
        m_entry->setAlignment(m_caption, Qt::AlignVCenter);
        for (QLabel* reference : std::as_const(m_references)) {
            // Adding a widget again puts it at the end of the column. Message, code, heading,
            // payee, entry, error becomes message, code, entry, error, heading, payee. Running
            // this twice gives the same order.
            m_column->removeWidget(reference);
            m_column->addWidget(reference);
        }
        m_column->invalidate();
    }

    // Serves both the confirm button and Enter. Blank input shows the error and keeps the dialog
    // open; otherwise the text is stored before closing, because the caller reads it through typed
    // once the dialog has finished.
    void submit() {
        const QString text = m_field->text().trimmed();
        if (text.isEmpty()) {
            m_error->setText(QStringLiteral("Informe o código para continuar."));
            m_error->show();
            return;
        }
        m_typed = text;
        // The action value only says that the user confirmed; the code itself travels in the
        // member.
        closeWith({QString(), QVariant(true)});
    }

    // These pointers do not own anything: the widgets and layouts belong to the dialog's content
    // through Qt's parent chain. They are null until assemble has run.
    QVBoxLayout* m_column = nullptr;
    QBoxLayout* m_entry = nullptr;  // the caption and the field
    QLabel* m_caption = nullptr;
    QList<QLabel*> m_references;  // the similar payees' heading and lines
    QLineEdit* m_field = nullptr;
    QLabel* m_error = nullptr;
    QString m_typed;
    // The code is typed here, not read as a receipt code to pay; given back on closing.
    std::unique_ptr<ScopedScannerPause> m_scannerPause = std::make_unique<ScopedScannerPause>();
};

}  // namespace usuario_pagamento_save_detail

void showPagamentoErrorSnack(QWidget* context, const QString& text) {
    // A null context shows nothing, which lets callers pass a QPointer whose widget may have gone.
    if (context) SnackBar::show(context, text, SnackBar::defaultDurationMs, VarkenDialog::errorColor());
}

// Rethrows the stored exception to recover its type and pick the text. A null pointer or a type
// that is neither of the two caught by name gives an empty string.
QString mensagemErroCadastroPagamento(std::exception_ptr error) {
    QString text;
    try {
        if (error) std::rethrow_exception(error);
    } catch (const ApiError& e) {
        text = e.message();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
    }
    // The prefix is 11 characters long, counting the colon and the space, so "Exception: Falha"
    // becomes "Falha".
    if (text.startsWith(QLatin1String("Exception: "))) text = text.mid(11).trimmed();
    return text;
}

// Resolves to true only when the user picks the action to proceed. The challenge is taken by
// value, so the coroutine keeps its own copy while it is suspended.
OwnedTask<bool> exibirCadastroSimilarEncontrado(QWidget* context,
                                                UsuarioPagamentoSuspectDuplicateException challenge) {
    namespace d = usuario_pagamento_save_detail;
    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = QStringLiteral("Cadastro similar encontrado");
    options.message = QStringLiteral(
        "Identificamos dados semelhantes em nosso sistema. Verifique se não é o mesmo beneficiário antes de "
        "continuar.");
    // Giving the registration up is the way out Escape takes.
    options.actions = {{QStringLiteral("Cancelar cadastro"), false, false, false, true},
                       {QStringLiteral("Prosseguir mesmo assim"), true, true, false}};
    if (!challenge.matches().isEmpty()) {
        auto* list = new QWidget;
        auto* column = new QVBoxLayout(list);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        bool first = true;
        for (const JsonObject& match : challenge.matches()) {
            // Separators go between entries only: three matches get two lines, a single match gets
            // none.
            if (!first) {
                auto* line = new QFrame(list);
                line->setFrameShape(QFrame::HLine);
                line->setFrameShadow(QFrame::Plain);
                column->addWidget(line);
            }
            first = false;
            auto* name = d::plainLabel(d::matchName(match), list);
            QFont bold = name->font();
            bold.setWeight(QFont::DemiBold);
            name->setFont(bold);
            column->addWidget(name);
            auto* detail = d::plainLabel(d::matchDocumentAndContact(match), list);
            QPalette p = detail->palette();
            p.setColor(QPalette::WindowText, quietTextColor(p));
            detail->setPalette(p);
            column->addWidget(detail);
        }
        auto* scroll = new PageScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(list);
        // The list may be longer than the window. The scroll area and the dialog's details share
        // the limit of 280, so a long list scrolls inside and the buttons stay in reach.
        scroll->setMaximumHeight(280);
        options.details = scroll;
        options.detailsMaxHeight = 280;
    }
    // The dialog is a child of the context and can be destroyed with it during the wait; the
    // QPointer then reads null instead of dangling.
    QPointer<VarkenDialog> dialog = new VarkenDialog(std::move(options), context);
    dialog->setBarrierDismissible(false);
    dialog->setMinimumWidth(d::dialogWidth(context));
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    // The order matters: the dialog is questioned only after it is known to have finished and to
    // exist still. Closing without an action counts as giving up, whatever value the dialog holds.
    const bool goOn = finished && dialog && dialog->closedByAction() && dialog->chosenValue().toBool();
    if (dialog) dialog->deleteLater();
    co_return goOn;
}

// Resolves to the typed code, or to nothing when the user cancels or the dialog goes away. The
// code is not compared here with the one displayed; it goes back to the caller, who sends it with
// the challenge id.
OwnedTask<std::optional<QString>> exibirDesafioCodigoCadastroPagamento(
    QWidget* context, UsuarioPagamentoSuspectDuplicateException challenge) {
    namespace d = usuario_pagamento_save_detail;
    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = QStringLiteral("Confirmação de segurança");
    options.actions = {{QStringLiteral("Cancelar"), false, false, false},
                       {QStringLiteral("Confirmar e salvar"), true, true, false}};
    QPointer<d::DesafioCodigoDialog> dialog = new d::DesafioCodigoDialog(std::move(options), context);
    // Must run before the width is set and the dialog opened, as it creates the content and
    // triggers the deferred build.
    dialog->assemble(challenge);
    dialog->setMinimumWidth(d::dialogWidth(context));
    dialog->open();
    const bool finished = co_await awaitDialogFinished(dialog.data());
    std::optional<QString> code;
    // Copied out before deleteLater, because the text lives in the dialog.
    if (finished && dialog && dialog->confirmed()) code = dialog->typed();
    if (dialog) dialog->deleteLater();
    co_return code;
}

// The two questions of a first challenge, in order: the similar payees, then the code. Refusing
// either one gives an empty result, so the caller needs a single test.
OwnedTask<std::optional<QString>> exibirFluxoSuspeitaCadastroPagamento(
    QWidget* context, UsuarioPagamentoSuspectDuplicateException challenge) {
    QPointer<QWidget> host = context;
    const bool goOn = co_await exibirCadastroSimilarEncontrado(context, challenge);
    // The first dialog may have been open for long, so the host is tested again before the second
    // is put over it.
    if (!goOn || !usuario_pagamento_save_detail::shown(host)) co_return std::nullopt;
    co_return co_await exibirDesafioCodigoCadastroPagamento(host, challenge);
}

OwnedTask<void> exibirDialogoDocumentoDuplicadoPagamento(QWidget* context,
                                                         UsuarioPagamentoDocumentoDuplicadoException error) {
    namespace d = usuario_pagamento_save_detail;
    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = QStringLiteral("Documento já cadastrado");
    options.message = error.message();
    // Its one answer is also what Escape does.
    options.actions = {{QStringLiteral("Revisar dados"), true, true, false, true}};
    const std::optional<qint64> id = error.matchId();
    // The card is built only for a usable id. Without one, or with zero or a negative number, the
    // dialog shows the message alone.
    if (id && *id > 0) {
        auto* card = new QWidget;
        auto* column = new QVBoxLayout(card);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        auto* where = d::plainLabel(QStringLiteral("Cadastro em ") + error.moduloLabel(), card);
        QFont bold = where->font();
        bold.setWeight(QFont::Bold);
        where->setFont(bold);
        column->addWidget(where);
        column->addWidget(d::plainLabel(QStringLiteral("Id: ") + QString::number(*id), card));
        const QString nome = error.matchNome().value_or(QString()).trimmed();
        if (!nome.isEmpty()) column->addWidget(d::plainLabel(QStringLiteral("Nome: ") + nome, card));
        auto* hint =
            d::plainLabel(QStringLiteral("Isso não é o cadastro de Clientes — use a lista Conta/PIX e busque "
                                         "pelo CPF ou pelo nome acima."),
                          card);
        hint->setProperty("vkText", QStringLiteral("bodySmall"));
        QPalette p = hint->palette();
        p.setColor(QPalette::WindowText, quietTextColor(p));
        hint->setPalette(p);
        column->addWidget(hint);
        options.details = card;
        options.detailsMaxHeight = 220;
    }
    co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::important, false);
}

// Has no result, as there is nothing to choose: the await just holds the caller until the notice
// is closed.
OwnedTask<void> exibirDialogoConflitoCadastroPagamento(QWidget* context, QString message) {
    VarkenDialogOptions options;
    options.type = VarkenDialogType::warning;
    options.title = QStringLiteral("Dados já vinculados");
    options.message = message;
    options.actions = {{QStringLiteral("Entendi"), true, true, false, true}};
    co_await showVarkenDialog(context, std::move(options), VarkenDialogPriority::important);
}

// Resolves to the fields to save, or to nothing after the user has been told why. The data source
// is held by reference across the awaits, so it must outlive the task.
OwnedTask<std::optional<JsonObject>> prepararDocumentoBeneficiarioAntesSalvar(
    QWidget* context, QString cpfCnpj, SalesLocalDataSource& dataSource, qint64 ignorarId,
    QString nomeCompleto, QString telefone) {
    QString nome = PaymentBeneficiaryRules::normalizeNameForSave(nomeCompleto);
    QString fone = telefone.trimmed();
    const QString documento = normalizeCpfOrCnpj(cpfCnpj);
    // Captures by reference, so it uses the name and phone as they stand when it is called,
    // including those replaced by the CNPJ lookup. Blank document and phone are left out of the
    // map instead of being stored as empty text.
    auto result = [&](bool withDocument) {
        JsonObject map;
        map.set("nome_completo", nome);
        // The document is returned as typed, only trimmed; the normalized form serves the length
        // test and the queries.
        if (withDocument && !cpfCnpj.trimmed().isEmpty()) map.set("cpf_cnpj", cpfCnpj.trimmed());
        if (!fone.isEmpty()) map.set("telefone", fone);
        return map;
    };
    // A document is optional: with nothing left after normalizing, neither the lookup nor the
    // duplicate check runs.
    if (documento.isEmpty()) co_return result(false);
    // Fourteen characters is the length of a CNPJ, which is looked up first. A CPF has 11 and goes
    // straight to the duplicate check.
    if (documento.size() == 14) {
        const ReadResult<std::optional<CnpjDadosBeneficiario>> lido =
            co_await dataSource.consultarDadosCnpj(documento);
        if (!lido) {
            SnackBar::show(context, lido.error(), 4000, VarkenDialog::errorColor());
            co_return std::nullopt;
        }
        const std::optional<CnpjDadosBeneficiario>& dados = lido.value();
        // Distinct from the failed read above: the lookup answered, but without a usable name, and
        // a company is not saved under an unconfirmed one.
        if (!dados || dados->nome.trimmed().isEmpty()) {
            SnackBar::show(
                context,
                QStringLiteral("Não foi possível consultar o CNPJ. Verifique o número e tente novamente."),
                4000, VarkenDialog::errorColor());
            co_return std::nullopt;
        }
        // The registered name replaces what was typed, while the phone is only filled in when the
        // user left it blank.
        nome = PaymentBeneficiaryRules::normalizeNameForSave(dados->nome);
        if (fone.isEmpty() && dados->telefone && !dados->telefone->isEmpty())
            fone = applyPaymentPhoneMask(*dados->telefone);
    }
    // A check that went unanswered saves nothing: the document may well be taken.
    std::optional<UsuarioPagamentoDocumentoCheck> answered;
    std::exception_ptr failure;
    try {
        answered = co_await dataSource.verificarDocumentoUsuarioPagamento(documento, ignorarId);
    } catch (...) {
        failure = std::current_exception();
    }
    // An exception and an empty answer are treated alike, since neither says whether the document
    // is free.
    if (failure || !answered) {
        SnackBar::show(context, readFailedMessage(QStringLiteral("o documento no cadastro Conta/PIX")), 4000,
                       VarkenDialog::errorColor());
        co_return std::nullopt;
    }
    const UsuarioPagamentoDocumentoCheck& check = *answered;
    if (check.duplicado) {
        // The exception type serves here as a carrier for the dialog's data; it is not thrown.
        const UsuarioPagamentoDocumentoDuplicadoException duplicate = check.toException();
        co_await exibirDialogoDocumentoDuplicadoPagamento(context, duplicate);
        co_return std::nullopt;
    }
    co_return result(true);
}

namespace usuario_pagamento_save_detail {

// One create POST of the challenge loop.
struct PayeeCreate {
    // Not owned. It is used again after the create for the address, possibly when the screen has
    // already closed, so it must live beyond the screen.
    SalesLocalDataSource* dataSource = nullptr;
    QString nome;
    QString documento;
    QString telefone;
    // Empty on the first post. The id and the code belong together: the loop sets both from one
    // challenge and clears both.
    QString challengeId;
    QString codigo;
    NewPayeeFollowUp then;
    // The screen that asked; its message bar while it is there.
    QPointer<QWidget> asker;
};

// An address without keys, or one whose texts are all empty, counts as none and costs no request.
bool anyValue(const JsonObject& address) {
    const QStringList keys = address.keys();
    return std::any_of(keys.begin(), keys.end(),
                       [&](const QString& key) { return !address.text(key.toUtf8().constData()).isEmpty(); });
}

void tell(WriteFollowUps* owner, const PayeeCreate& create, const QString& text) {
    // The callback holds a QPointer, not a bare pointer, so a message delivered after the screen
    // is destroyed finds null and shows nothing.
    const QPointer<QWidget> asker = create.asker;
    owner->tell(
        QPointer<QObject>(asker.data()),
        [asker](const QString& said) { showPagamentoErrorSnack(asker, said); },
        QStringLiteral("Cadastro de beneficiário"), text);
}

// The create and, once the payee exists, its address. Owned by the program's follow-ups, not by
// the screen: a payee the server made gets its address even when the screen went meanwhile, and
// the bell then says what became of it. A refusal is thrown on to the screen's loop, which
// answers it (a challenge, a duplicate) while the screen is there.
OwnedTask<std::optional<JsonObject>> createAndFollowUp(WriteFollowUps* owner, PayeeCreate create) {
    // The formatted name is for messages only; the request carries the name as given.
    const QString named = PaymentBeneficiaryRules::formatNameDisplay(create.nome);
    std::optional<JsonObject> created;
    try {
        created = co_await create.dataSource->createUsuarioPagamento(
            create.nome, create.documento, create.telefone, create.challengeId, create.codigo);
    } catch (...) {
        // With the screen gone, nobody is left to answer a refusal, so a challenge is also
        // reported as a registration not completed. With the screen present nothing is said here,
        // as the loop handles the rethrown error and the user would be told twice.
        if (!create.asker)
            tell(owner, create,
                 QStringLiteral("O cadastro de ") + named + QStringLiteral(" não foi concluído."));
        throw;
    }
    if (!created) co_return created;
    bool addressLost = false;
    const qint64 id = created->integer("id");
    // The address is saved under the new payee's id, so it needs a positive id as well as
    // something to save.
    if (id > 0 && anyValue(create.then.address)) {
        // Refused or unanswered: thrown. A success without the address in its answer keeps the
        // typed one out of the record, but the address is saved.
        std::optional<JsonObject> saved;
        // Swallowed on purpose of the result: the payee exists by now, and letting this escape
        // would make the loop report the whole creation as failed.
        try {
            saved = co_await create.dataSource->saveUsuarioPagamentoEndereco(id, create.then.address);
        } catch (...) {
            addressLost = true;
        }
        // Puts the saved address into the record handed back, so the caller sees both without
        // reading again.
        if (saved && !saved->isEmpty()) created->set("endereco", *saved);
        if (addressLost && create.then.addressRefused) *create.then.addressRefused = true;
    }
    // A screen that is still there gets the record and shows its own outcome, so only a lost
    // address needs a message. Past this block the screen is gone and the success has to be told
    // too.
    if (create.asker) {
        if (addressLost)
            tell(owner, create, QStringLiteral("Beneficiário cadastrado, mas o endereço não foi salvo."));
        co_return created;
    }
    // Built up by what happened: for ANA with a lost address it reads "Beneficiário ANA
    // cadastrado. O endereço não foi salvo.", and the note on the PIX key follows when that was
    // the next step.
    QString text = QStringLiteral("Beneficiário ") + named + QStringLiteral(" cadastrado.");
    if (addressLost) text += QStringLiteral(" O endereço não foi salvo.");
    if (create.then.keyNext)
        text += QStringLiteral(" A chave PIX não foi adicionada: a tela foi fechada antes.");
    tell(owner, create, text);
    co_return created;
}

}  // namespace usuario_pagamento_save_detail

OwnedTask<std::optional<JsonObject>> salvarUsuarioPagamentoComDesafio(
    QWidget* context, std::optional<QString> cpfCnpj, SalesLocalDataSource& dataSource, bool editMode,
    QString nomeCompleto, std::optional<QString> telefone, qint64 usuarioId) {
    namespace d = usuario_pagamento_save_detail;
    if (!editMode) {
        // This signature has no address or key to pass on, so the create gets a follow-up left at
        // its defaults.
        NewPayeeFollowUp nothingMore;
        co_return co_await criarUsuarioPagamentoComDesafio(context, cpfCnpj, dataSource, nomeCompleto,
                                                           telefone, nothingMore);
    }
    const QString documento = cpfCnpj.value_or(QString());
    const QString fone = telefone.value_or(QString());
    if (usuarioId < 1) co_return std::nullopt;
    // The outcome is stored and handled after the try block, because C++ does not allow co_await
    // inside a catch handler and the duplicate dialog has to be awaited.
    std::exception_ptr failure;
    std::optional<UsuarioPagamentoDocumentoDuplicadoException> duplicate;
    try {
        co_return co_await dataSource.updateUsuarioPagamento(usuarioId, nomeCompleto, documento, fone);
    } catch (const UsuarioPagamentoDocumentoDuplicadoException& e) {
        duplicate = e;
    } catch (...) {
        failure = std::current_exception();
    }
    // If the screen closed during the update, the refusal ends here without a dialog or message.
    if (!d::shown(context)) co_return std::nullopt;
    if (duplicate) {
        co_await exibirDialogoDocumentoDuplicadoPagamento(context, *duplicate);
        co_return std::nullopt;
    }
    showPagamentoErrorSnack(context, QStringLiteral("Erro: ") + mensagemErroCadastroPagamento(failure));
    co_return std::nullopt;
}

// Posts until there is a record, the user gives up, or a refusal that cannot be answered arrives.
OwnedTask<std::optional<JsonObject>> criarUsuarioPagamentoComDesafio(
    QWidget* context, std::optional<QString> cpfCnpj, SalesLocalDataSource& dataSource, QString nomeCompleto,
    std::optional<QString> telefone, NewPayeeFollowUp then) {
    namespace d = usuario_pagamento_save_detail;
    d::PayeeCreate create;
    create.dataSource = &dataSource;
    create.nome = nomeCompleto;
    create.documento = cpfCnpj.value_or(QString());
    create.telefone = telefone.value_or(QString());
    create.then = std::move(then);
    create.asker = context;
    // Remembers that the similar payees were already shown, so a later challenge in the same save
    // asks for the code alone.
    bool challengeShown = false;
    // A long run: post, challenge A, both dialogs, post with A and its code, refused as invalid,
    // post without them, challenge B, code dialog only, post with B, record returned. Each turn
    // needs the screen visible; if it is hidden from the start, nothing is sent.
    while (d::shown(context)) {
        std::exception_ptr failure;
        std::optional<UsuarioPagamentoDocumentoDuplicadoException> duplicate;
        std::optional<UsuarioPagamentoSuspectDuplicateException> challenge;
        bool invalidChallenge = false;
        try {
            // The request data is passed by value, so each attempt works on its own copy and the
            // loop can change the challenge fields for the next one.
            co_return co_await d::createAndFollowUp(&WriteFollowUps::instance(), create);
        } catch (const UsuarioPagamentoDocumentoDuplicadoException& e) {
            duplicate = e;
        } catch (const UsuarioPagamentoSuspectDuplicateException& e) {
            challenge = e;
        } catch (const UsuarioPagamentoDesafioInvalidoException&) {
            invalidChallenge = true;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!d::shown(context)) co_return std::nullopt;
        if (duplicate) {
            co_await exibirDialogoDocumentoDuplicadoPagamento(context, *duplicate);
            co_return std::nullopt;
        }
        // No dialog is opened for this case. The flag for the similar payees stays as it was, so
        // the fresh challenge does not repeat that warning if it was already seen.
        if (invalidChallenge) {
            // Expired or never issued: send again without it, so the server issues a fresh one.
            create.challengeId.clear();
            create.codigo.clear();
            continue;
        }
        if (challenge) {
            std::optional<QString> typed;
            if (challengeShown)
                typed = co_await exibirDesafioCodigoCadastroPagamento(context, *challenge);
            else
                typed = co_await exibirFluxoSuspeitaCadastroPagamento(context, *challenge);
            // Giving up in either dialog ends the save with nothing created.
            if (!typed || !d::shown(context)) co_return std::nullopt;
            // The id comes from the challenge just answered. Pairing the code with an earlier id
            // would send an answer to a different question.
            create.challengeId = challenge->challengeId();
            create.codigo = *typed;
            challengeShown = true;
            continue;
        }
        // Errors other than the three caught by type are not retried: the user gets a readable
        // message and can start the save again.
        showPagamentoErrorSnack(context, userFacingError(failure));
        co_return std::nullopt;
    }
    co_return std::nullopt;
}

}  // namespace vk
