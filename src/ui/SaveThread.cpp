/*
 * Runs one save at a time on a std::thread. An atomic flag is cleared by the thread's end or by
 * MarkEnded, and each start first joins the previous thread, which has already ended.
 */
#include "SaveThread.h"

#include "platform/ApplicationState.h"

CSaveThread::~CSaveThread() {
    if (m_thread.joinable()) {
        if (IsRunning()) {
            platform::theAppState().SetProcessRunning(0);
        }
        m_thread.join();
    }
}

bool CSaveThread::Start(std::function<void()> work) {
    if (IsRunning()) {
        return false;
    }
    if (m_thread.joinable()) {
        m_thread.join(); // ended: it returns at once
    }
    m_bRunning.store(true);
    m_thread = std::thread([this, work = std::move(work)] {
        work();
        m_bRunning.store(false);
    });
    return true;
}
