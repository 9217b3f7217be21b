/*
 * Passes one job at a time from a caller to a worker thread, with all shared fields guarded by one
 * mutex. Run publishes the job and sleeps on `finished`; Loop wakes, executes it and reports back
 * through `failure` and `done`. In inline mode no worker is started, and a `worker` that is not
 * joinable is how Run and the destructor tell.
 */
#include "platform/ads/SdkCallbackThread.h"

#include <utility>

namespace platform::ads {

SdkCallbackThread::SdkCallbackThread(CallbackThreading threading) {
    if (threading == CallbackThreading::WorkerThread) {
        worker = std::thread([this] { Loop(); });
    }
}

SdkCallbackThread::~SdkCallbackThread() {
    if (!worker.joinable()) {
        return;
    }
    {
        std::lock_guard lock(mutex);
        stopping = true;
    }
    wake.notify_one();
    worker.join();
}

void SdkCallbackThread::Run(const std::function<void()>& work) {
    if (!worker.joinable()) {
        work();
        return;
    }
    std::exception_ptr error;
    {
        std::unique_lock lock(mutex);
        // Only the address is stored: `work` stays valid because this call does not return before
        // `done` is set.
        job = &work;
        done = false;
        wake.notify_one();
        finished.wait(lock, [this] { return done; });
        error = std::exchange(failure, nullptr);
    }
    if (error) {
        std::rethrow_exception(error);
    }
}

void SdkCallbackThread::Loop() {
    std::unique_lock lock(mutex);
    for (;;) {
        wake.wait(lock, [this] { return job != nullptr || stopping; });
        if (job == nullptr) {
            return;
        }
        const std::function<void()>* work = job;
        // The job calls out to the networks' subscribers: never under the lock.
        lock.unlock();
        std::exception_ptr error;
        try {
            (*work)();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        failure = error;
        job = nullptr;
        done = true;
        finished.notify_one();
    }
}

} // namespace platform::ads
