/*
 * Runs ReadCandidateFile on a worker thread started by the constructor and hands its batches to
 * the caller through a deque guarded by one mutex and one condition variable. The worker blocks
 * while the queue is full, and next() wakes it after each pop. However the read ends (completion,
 * stop or exception), the worker stores the report and the error and sets m_finished, which next()
 * turns into false or a rethrow once the queue is drained.
 */
#include "core/data/CandidateFileFeed.h"

#include <chrono>

CandidateFileFeed::CandidateFileFeed(const QString& path, int batchSize, int queuedBatches)
    : m_maxQueued(std::max(queuedBatches, 1)) {
    m_worker = std::thread([this, path, batchSize] { read(path, batchSize); });
}

CandidateFileFeed::~CandidateFileFeed() {
    stop();
    m_worker.join();
}

void CandidateFileFeed::stop() {
    std::lock_guard lock(m_mutex);
    m_stop = true;
    m_changed.notify_all();
}

void CandidateFileFeed::read(const QString& path, int batchSize) {
    CandidateReadReport report;
    std::exception_ptr error;
    try {
        report = ReadCandidateFile(
            path,
            [this](QStringList& batch, qint64 done, qint64 total) {
                std::unique_lock lock(m_mutex);
                // stop() sets m_stop and notifies, so a cancelled read never stays blocked on a
                // full queue.
                m_changed.wait(lock, [&] { return m_stop || m_queue.size() < m_maxQueued; });
                if (m_stop)
                    return false;
                m_done = done;
                m_total = total;
                if (!batch.isEmpty()) {
                    m_queue.push_back(std::move(batch));
                    batch = QStringList();
                    m_changed.notify_all();
                }
                return true;
            },
            &m_stop, batchSize);
    } catch (...) {
        error = std::current_exception();
    }
    std::lock_guard lock(m_mutex);
    m_report = report;
    m_error = error;
    m_finished = true;
    m_changed.notify_all();
}

bool CandidateFileFeed::next(QStringList& batch, int waitMs) {
    std::unique_lock lock(m_mutex);
    m_changed.wait_for(lock, std::chrono::milliseconds(waitMs),
                       [&] { return !m_queue.empty() || m_finished; });
    if (!m_queue.empty()) {
        batch = std::move(m_queue.front());
        m_queue.pop_front();
        m_changed.notify_all();
        return true;
    }
    batch.clear();
    // Timed out with nothing queued: true with an empty batch, so the caller can report progress
    // and call again.
    if (!m_finished)
        return true;
    if (m_error)
        std::rethrow_exception(m_error);
    return false;
}

CandidateReadReport CandidateFileFeed::report() const {
    std::lock_guard lock(m_mutex);
    return m_report;
}
