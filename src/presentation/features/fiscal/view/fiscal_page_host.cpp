#include "presentation/features/fiscal/view/fiscal_page_host.h"

#include "core/io/atomic_file.h"
#include "core/theme/focus_ring_rule.h"
#include "core/ui/dialog_keys.h"
#include "core/ui/dialog_owner.h"
#include "core/ui/snack_bar.h"
#include "core/ui/theme_apply.h"
#include "platform/file_picker.h"
#include "presentation/widgets/form_parts.h"
#include "presentation/widgets/settings_app_bar.h"

#include <QFileInfo>

#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTableView>
#include <QVBoxLayout>

namespace vk {

namespace fiscal_page_host_detail {

// A fiscal list: one Tab stop that the arrows move inside and Tab leaves, drawing the house ring
// around its rows while it has the focus, chosen again when the look changes.
class FiscalTable : public QTableView {
  public:
    explicit FiscalTable(QWidget* parent) : QTableView(parent) {
        setTabKeyNavigation(false);
        restyle();
    }

  protected:
    void changeEvent(QEvent* event) override {
        QTableView::changeEvent(event);
        if (event->type() == QEvent::PaletteChange && !m_restyling) restyle();
    }

  private:
    void restyle() {
        m_restyling = true;
        const ResolvedTheme theme = themeOf(this);
        // A transparent edge the ring takes over, so the focus moves no row.
        setStyleSheet(QStringLiteral("QTableView { border: 2px solid transparent; }") +
                      focusRingRule(QStringLiteral("QTableView"), theme.components.scaffoldBackground,
                                    theme.colors.surface));
        m_restyling = false;
    }

    bool m_restyling = false;
};

// The window of a fiscal page. A field whose Enter the page answers itself (a form's save, the
// simulated issue) takes it alone: the page's default button would do the same a second time.
class FiscalPageHost : public QDialog {
  public:
    explicit FiscalPageHost(QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("fiscalPage"));
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && fieldAnswersEnter(focusWidget())) {
            event->accept();
            return;
        }
        QDialog::keyPressEvent(event);
    }
};

}  // namespace fiscal_page_host_detail

QDialog* pushFiscalPage(QWidget* from, const QString& title,
                        const std::function<QWidget*(std::function<void()>)>& build) {
    QWidget* window = from ? from->window() : nullptr;
    auto* host = new fiscal_page_host_detail::FiscalPageHost(window);
    closeWithOwner(host, from);
    host->setWindowTitle(title);
    host->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const QPointer<QDialog> guard(host);
    layout->addWidget(build([guard] {
        if (guard) guard->accept();
    }));
    if (window) host->setGeometry(window->geometry());
    host->open();
    return host;
}

QFrame* makeFiscalAppBar(const QString& title, QWidget* actions, std::function<void()> onBack) {
    return makeSettingsAppBar(title, actions, std::move(onBack));
}

QWidget* makeFiscalBusyPage(QWidget* parent) {
    return form_parts::busyPage(parent, QStringLiteral("fiscalCarregando"));
}

QLabel* makeFiscalCentredText(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(24, 24, 24, 24);
    return label;
}

QTableView* makeFiscalTable(QWidget* parent) {
    auto* table = new fiscal_page_host_detail::FiscalTable(parent);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(36);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->setFrameShape(QFrame::NoFrame);
    return table;
}

OwnedTask<void> shareFiscalFile(QWidget* context, QString fileName, std::optional<QByteArray> bytes) {
    if (!context) co_return;
    if (!bytes || bytes->isEmpty()) {
        SnackBar::show(context, QStringLiteral("Arquivo indisponivel."), 4000);
        co_return;
    }
    FilePicker* picker = FilePicker::instance();
    if (!picker) co_return;
    // The chooser comes first and the file is written only where the user chose: a cancelled
    // save leaves nothing behind, and no copy ever waits in a shared temporary folder.
    const QString extension = QFileInfo(fileName).suffix();
    QStringList extensions;
    extensions << extension;
    const std::optional<QString> target = co_await picker->saveOne(context, fileName, fileName, extensions);
    if (!target || target->trimmed().isEmpty()) co_return;
    const QString path = *target;
    const QByteArray content = *bytes;
    // Written off the UI thread (a share can be slow), replacing the old file only once complete;
    // a fiscal document names the buyer, so it is for this user's account only.
    const auto job = [path, content] {
        io::AtomicWriteOptions options;
        options.permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        options.createFolder = false;
        return io::writeFileAtomically(path, content, nullptr, options);
    };
    QFuture<bool> writing = QtConcurrent::run(job);
    // A screen closed meanwhile leaves the file written, unannounced.
    const bool saved = co_await writing;
    SnackBar::show(context,
                   saved ? QStringLiteral("Arquivo salvo: ") + QFileInfo(path).fileName()
                         : QStringLiteral("Não foi possível salvar o arquivo."),
                   4000);
}

}  // namespace vk
