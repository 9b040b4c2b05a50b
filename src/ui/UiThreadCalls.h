#pragma once

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <set>

class wxEvtHandler;

// Runs work on the UI thread on behalf of any thread, synchronously: a call
// from the UI thread runs at once; a call from a worker is queued to the UI
// thread (CallAfter) and the worker waits for the result. The UI thread never
// waits. Cancel (also run by the destructor) releases every waiting worker
// with the result 0, makes their queued work do nothing, and answers later
// calls from workers with 0 at once.
class CUiThreadCalls {
public:
    explicit CUiThreadCalls(wxEvtHandler& handler) : m_handler(handler) {}
    ~CUiThreadCalls() { Cancel(); }
    CUiThreadCalls(const CUiThreadCalls&) = delete;
    CUiThreadCalls& operator=(const CUiThreadCalls&) = delete;

    std::intptr_t Call(std::function<std::intptr_t()> work);
    // The same without waiting for the result: from a worker the work is
    // queued to the UI thread and the worker goes on. Nothing runs after
    // Cancel.
    void Post(std::function<void()> work);
    void Cancel();

private:
    struct Pending {
        std::promise<std::intptr_t> result;
        bool finished = false; // guarded by m_mutex
    };

    // Hands the result to the waiting worker unless that was done already.
    void Finish(const std::shared_ptr<Pending>& pending, std::intptr_t result);

    wxEvtHandler& m_handler;
    std::mutex m_mutex;
    std::set<std::shared_ptr<Pending>> m_pending;
    bool m_bCancelled = false;
};
