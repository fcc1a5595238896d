#pragma once
// A candidate file read on a worker thread into a short queue of batches while
// the caller inserts them: reading and inserting overlap, the window stays
// responsive, and memory holds a few batches, never the whole list.
#include "core/data/CandidateStore.h"
#include "formats/CandidateFiles.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

class CandidateFileFeed : public CandidateFeed {
public:
    explicit CandidateFileFeed(const QString& path, int batchSize = 4096, int queuedBatches = 8);
    // Stops the read and waits for the worker.
    ~CandidateFileFeed() override;
    CandidateFileFeed(const CandidateFileFeed&) = delete;
    CandidateFileFeed& operator=(const CandidateFileFeed&) = delete;

    bool next(QStringList& batch, int waitMs) override;
    qint64 done() const override { return m_done.load(); }
    qint64 total() const override { return m_total.load(); }
    void stop() override;

    // What the read found; complete once next() has returned false.
    CandidateReadReport report() const;

private:
    void read(const QString& path, int batchSize);

    const std::size_t m_maxQueued;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QStringList> m_queue;
    bool m_finished = false;
    std::exception_ptr m_error;
    CandidateReadReport m_report;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_done{0};
    std::atomic<qint64> m_total{0};
    std::thread m_worker;
};
