#pragma once

#include "core/json/json_object.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <coroutine>
#include <deque>
#include <optional>

#include <qcoro/qcorotask.h>

// What the collections mode's two local stores share: the turns that serialise their changes
// and the reading and writing of one JSON array under a preference key.
namespace vk::coletas_store_support {

// One change at a time per store: a change waits for the one before it to have written.
class Turns {
  public:
    struct Awaiter {
        Turns* turns;
        bool await_ready() {
            if (turns->m_busy) return false;
            turns->m_busy = true;
            return true;
        }
        void await_suspend(std::coroutine_handle<> waiting) { turns->m_waiting.push_back(waiting); }
        void await_resume() {}
    };
    // Held for the length of one change; its end hands the turn to the next waiting change.
    class Held {
      public:
        explicit Held(Turns& turns) : m_turns(turns) {}
        ~Held() { m_turns.pass(); }
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;

      private:
        Turns& m_turns;
    };

    Awaiter take() { return Awaiter{this}; }

  private:
    void pass() {
        if (m_waiting.empty()) {
            m_busy = false;
            return;
        }
        const std::coroutine_handle<> next = m_waiting.front();
        m_waiting.pop_front();
        next.resume();
    }

    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};

Turns& queueTurns();
Turns& notesTurns();

// The stored array's maps; no text or blanks read as empty. A stored text that is no array is
// never written over: it is kept under "<key>.ilegivel.<yyyyMMdd-HHmmss-zzz>", the key starts
// again empty, and takeSetAsideNotice() says so ("Não foi possível ler <what> guardada neste
// computador. ..."). A store that cannot be read lets its error out. Call it in the store's turn.
QCoro::Task<QList<JsonObject>> readList(QString key, QString what);
// The sentence of the last stored text kept aside, once; none when nothing was.
std::optional<QString> takeSetAsideNotice();
QCoro::Task<void> writeList(QString key, const QList<JsonObject>& entries);
// Local date and time without zone, to the millisecond.
QString isoLocal(const QDateTime& at);
// An id from the clock, above every id already stored, so two entries made within one tick of
// the clock never share it (a removal by id would take both).
QString freshId(qint64 fromClock, const QList<JsonObject>& entries);
// The entry's "id" or "created_at" as text; empty when absent.
QString idOf(const JsonObject& entry);
QString createdAtOf(const JsonObject& entry);

}  // namespace vk::coletas_store_support
