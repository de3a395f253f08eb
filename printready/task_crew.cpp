/*
 * Helpers sleep on `started_` until `generation_` changes, then take indices beside the calling
 * thread. Run waits on `ended_` until every index is taken and none is running, so `task_` is
 * never used after Run returns.
 */
#include "printready/task_crew.h"

namespace printready {

TaskCrew::TaskCrew(int threads) {
    // One thread fewer than `threads` is made, because the caller works too. A value of 1 or less
    // makes no helpers, and Run does every task on the caller.
    for (int i = 1; i < threads; ++i) {
        helpers_.emplace_back([this] { Help(); });
    }
}

TaskCrew::~TaskCrew() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    started_.notify_all();
    for (std::thread& helper : helpers_) {
        helper.join();
    }
}

void TaskCrew::TakeTasks() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (next_ < count_) {
        const int index = next_++;
        ++running_;
        // The lock is dropped while a task runs, so other threads can take indices meanwhile.
        lock.unlock();
        (*task_)(index);
        lock.lock();
        --running_;
    }
    if (running_ == 0) {
        ended_.notify_all();
    }
}

void TaskCrew::Run(int count, const std::function<void(int)>& task) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        ++generation_;
    }
    started_.notify_all();
    TakeTasks();
    std::unique_lock<std::mutex> lock(mutex_);
    ended_.wait(lock, [this] { return next_ >= count_ && running_ == 0; });
    task_ = nullptr;
    count_ = 0;
}

void TaskCrew::Help() {
    unsigned seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // `quit_` is checked first, so it wins over a new batch. A helper that wakes after its
            // batch ended finds `count_` reset to 0 and takes nothing.
            started_.wait(lock, [&] { return quit_ || generation_ != seen; });
            if (quit_) {
                return;
            }
            seen = generation_;
        }
        TakeTasks();
    }
}

}  // namespace printready
