#pragma once

#include <atomic>
#include <functional>
#include <thread>

// The thread a save runs on, one save at a time. The UI thread starts it and
// asks whether it is still at work, but never waits for it while the window
// lives: only a thread that has ended is joined. The save ends when its last
// step, which it runs on the UI thread and waits for, calls MarkEnded (or
// when its work returns); after that the thread only returns, so joining it
// costs nothing. Destroying the object (the window going) clears the
// process-running flag, so a save still at work ends at its next record, and
// then waits for it; by then every call of the thread to the window returns
// at once.
class CSaveThread {
public:
    CSaveThread() = default;
    ~CSaveThread();
    CSaveThread(const CSaveThread&) = delete;
    CSaveThread& operator=(const CSaveThread&) = delete;

    // Runs work on a new thread; false (and nothing runs) while the previous
    // one is still at work.
    bool Start(std::function<void()> work);
    // Whether a started save has not yet ended.
    bool IsRunning() const { return m_bRunning.load(); }
    // Called on the UI thread by the save's last step.
    void MarkEnded() { m_bRunning.store(false); }

private:
    std::thread m_thread;
    std::atomic<bool> m_bRunning{false};
};
