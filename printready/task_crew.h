// A few threads kept for the length of one run, handed a numbered batch of tasks at a time: the
// frames of a band, then the rows of the band to mix. The calling thread works along.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace printready {

class TaskCrew {
  public:
    explicit TaskCrew(int threads);  // helpers: threads - 1
    ~TaskCrew();
    TaskCrew(const TaskCrew&) = delete;
    TaskCrew& operator=(const TaskCrew&) = delete;

    // Runs task(0) .. task(count - 1), each once, on any of the threads; returns when all ended.
    // Tasks must not throw.
    void Run(int count, const std::function<void(int)>& task);

  private:
    void Help();
    void TakeTasks();

    std::mutex mutex_;
    std::condition_variable started_;
    std::condition_variable ended_;
    const std::function<void(int)>* task_ = nullptr;
    int count_ = 0;
    int next_ = 0;
    int running_ = 0;          // tasks taken and not yet ended
    unsigned generation_ = 0;  // one more each batch, so helpers see a new batch once
    bool quit_ = false;
    std::vector<std::thread> helpers_;
};

}  // namespace printready
