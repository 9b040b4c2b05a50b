/*
 * Each call from a worker travels to the UI thread as a CallAfter closure holding a shared
 * Pending, and the worker waits on that Pending's promise. Finish and Cancel both run under
 * m_mutex and settle each promise once; the finished flag decides which of them gets there first.
 */
#include "UiThreadCalls.h"

#include <wx/event.h>
#include <wx/thread.h>

std::intptr_t CUiThreadCalls::Call(std::function<std::intptr_t()> work) {
    if (wxThread::IsMain()) {
        return work();
    }
    auto pending = std::make_shared<Pending>();
    std::future<std::intptr_t> result = pending->result.get_future();
    {
        // Queued under the lock: once Cancel has run (the handler may be gone
        // right after it), nothing reaches the handler any more.
        std::lock_guard lock(m_mutex);
        if (m_bCancelled) {
            return 0;
        }
        m_pending.insert(pending);
        // The closure holds its own reference to Pending, so the promise stays alive even after
        // Cancel has erased it from m_pending.
        m_handler.CallAfter([this, pending, work = std::move(work)] {
            {
                std::lock_guard lock(m_mutex);
                if (pending->finished) {
                    return; // cancelled while queued
                }
            }
            // The work runs outside the lock, so Cancel and other workers are not held up while it
            // executes.
            Finish(pending, work());
        });
    }
    return result.get();
}

void CUiThreadCalls::Post(std::function<void()> work) {
    if (wxThread::IsMain()) {
        work();
        return;
    }
    std::lock_guard lock(m_mutex);
    if (m_bCancelled) {
        return;
    }
    m_handler.CallAfter([this, work = std::move(work)] {
        {
            std::lock_guard lock(m_mutex);
            if (m_bCancelled) {
                return;
            }
        }
        work();
    });
}

void CUiThreadCalls::Finish(const std::shared_ptr<Pending>& pending, std::intptr_t result) {
    std::lock_guard lock(m_mutex);
    if (pending->finished) {
        return;
    }
    // The flag limits set_value to one call; a second call would throw std::future_error.
    pending->finished = true;
    pending->result.set_value(result);
    m_pending.erase(pending);
}

void CUiThreadCalls::Cancel() {
    std::lock_guard lock(m_mutex);
    m_bCancelled = true;
    for (const auto& pending : m_pending) {
        pending->finished = true;
        pending->result.set_value(0);
    }
    m_pending.clear();
}
