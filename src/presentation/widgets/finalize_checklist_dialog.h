#pragma once

#include "core/async/owned_task.h"

#include "core/time/clock.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

class QLabel;
class QProgressBar;
class QPushButton;
class QVariantAnimation;

namespace vk {

// One item of the conference checklist, built by the caller. An item resumes as checked only
// when it has an id and the remembered fingerprint for that id equals its own.
struct FinalizeChecklistEntry {
    QString title;
    QString subtitle;
    std::optional<QString> id;
    std::optional<QString> fingerprint;
    bool operator==(const FinalizeChecklistEntry&) const = default;
};

// Entry id -> fingerprint of the checked entries that carry both.
using FinalizeChecklistProgress = QMap<QString, QString>;

// The rules of an open checklist: which items are checked, which may be marked now, the
// 2-second hold of the next item (on the process clock, tied to a context object so that a
// closed dialog leaves no tick behind) and the progress handed back.
class FinalizeChecklistModel : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kTickMs = 1000;
    static constexpr int kHoldSeconds = 2;

    FinalizeChecklistModel(QList<FinalizeChecklistEntry> entries, const FinalizeChecklistProgress& initial,
                           QObject* parent = nullptr);

    const QList<FinalizeChecklistEntry>& entries() const { return m_entries; }
    int count() const { return static_cast<int>(m_entries.size()); }
    int resumedCount() const { return m_resumed; }
    int checkedCount() const { return static_cast<int>(m_checked.size()); }
    bool isChecked(int i) const { return m_checked.contains(i); }
    bool isUnlocked(int i) const { return m_unlocked.contains(i); }
    // Seconds left of the running hold of that item, none when no hold runs.
    std::optional<int> countdown(int i) const;
    std::optional<int> nextRequired() const;
    bool allChecked() const { return checkedCount() == count(); }
    // The item marked last may be unmarked: the one just before the next required, or the last
    // one when all are checked.
    bool mayUnmark(int i) const;
    FinalizeChecklistProgress progress() const;

    // Starts the hold of the next required item when none runs for it (called on every redraw).
    void scheduleDelayedMarkUnlock();
    // A click on a card or its "Marcar" button.
    void toggle(int i);
    // Every item unchecked; each needs its own hold again.
    void conferirNovamente();

  Q_SIGNALS:
    void changed();
    // After a mark, an unmark or "Conferir novamente": the wheel goes there.
    void focusRequested(int position, bool animated);
    void progressChanged();

  private:
    void tick(int position);
    void dropCountdown(int position);

    QList<FinalizeChecklistEntry> m_entries;
    QSet<int> m_checked;
    QSet<int> m_unlocked;
    QMap<int, int> m_countdown;
    QMap<int, Clock::TimerId> m_timers;
    int m_resumed = 0;
};

// The cards of the checklist on a cylinder seen in perspective. Only the program turns it
// (no dragging, no mouse wheel); a click on a card reports its position, and so do Space and
// Enter for the card in front while the wheel has the focus (a ring along its edge shows it).
class ChecklistWheel : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kCardHeight = 126;
    static constexpr double kDiameterRatio = 1.6;
    static constexpr double kPerspective = 0.004;
    static constexpr double kSqueeze = 0.95;
    static constexpr int kFocusMs = 340;
    static constexpr int kLookMs = 280;

    explicit ChecklistWheel(FinalizeChecklistModel& model, QWidget* parent = nullptr);

    int selected() const { return m_selected; }
    double offset() const { return m_offset; }
    void jumpTo(int position);
    void animateTo(int position);
    // The card of that position as drawn now; empty when it is not in view.
    QRect cardRect(int position) const;
    // Texts a card shows now (title, second line, right side), for tests and screen readers.
    QString secondLine(int position) const;
    QString rightSide(int position) const;

  Q_SIGNALS:
    void cardClicked(int position);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    struct Placement {
        bool visible = false;
        QRectF rect;
        double scale = 1.0;
        double tilt = 0.0;
    };
    Placement place(int position) const;
    // How far each card has gone into its checked look (0 unchecked, 1 checked).
    double checkedAmount(int position) const;
    void followChecks();

    FinalizeChecklistModel& m_model;
    int m_selected = 0;
    double m_offset = 0.0;
    QVariantAnimation* m_anim = nullptr;
    QVariantAnimation* m_lookAnim = nullptr;
    QMap<int, double> m_lookFrom;
    QMap<int, double> m_lookTo;
    double m_lookProgress = 1.0;
};

class FinalizeChecklistDialog : public QDialog {
    Q_OBJECT
  public:
    FinalizeChecklistDialog(QString confirmLabel, QString description, QList<FinalizeChecklistEntry> entries,
                            QString operationLabel, bool allowRecheckAll,
                            const FinalizeChecklistProgress& initial,
                            std::function<void(FinalizeChecklistProgress)> onProgressChanged,
                            QWidget* parent = nullptr);

    FinalizeChecklistModel& model() const { return *m_model; }
    ChecklistWheel* wheel() const { return m_wheel; }
    QLabel* resumedLabel() const { return m_resumedLabel; }
    QLabel* countLabel() const { return m_countLabel; }
    QProgressBar* progressBar() const { return m_bar; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* recheckButton() const { return m_recheck; }
    QPushButton* confirmButton() const { return m_confirm; }

    // Width 97 % of the window (360..1450), content height at most 93 % (420..1040).
    static QSize sizeForHost(const QSize& host);
    static int wheelHeightFor(int maxContentHeight);

    void reject() override;

  private:
    void redraw();
    void emitProgress();

    FinalizeChecklistModel* m_model = nullptr;
    std::function<void(FinalizeChecklistProgress)> m_onProgress;
    bool m_allowRecheck = false;
    ChecklistWheel* m_wheel = nullptr;
    QLabel* m_resumedLabel = nullptr;
    QLabel* m_countLabel = nullptr;
    QProgressBar* m_bar = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_recheck = nullptr;
    QPushButton* m_confirm = nullptr;
};

// The conference checklist: true only when the confirm button was pressed; an empty list
// answers true at once and shows nothing.
OwnedTask<bool> showFinalizeChecklistDialog(
    QWidget* context, QString confirmLabel, QString description, QList<FinalizeChecklistEntry> entries,
    QString operationLabel, bool allowRecheckAll = false,
    FinalizeChecklistProgress initialCheckedByEntryId = {},
    std::function<void(FinalizeChecklistProgress)> onProgressChanged = {});

// The order's items to read, nothing to mark: "Conferir itens" with each item's title and
// subtitle and the total when given; with no items only the snack bar "Nenhum item para conferir.".
OwnedTask<void> showOrderItemsConsultDialog(QWidget* context, QList<FinalizeChecklistEntry> entries,
                                            QString contextChip, QString totalText);

}  // namespace vk
