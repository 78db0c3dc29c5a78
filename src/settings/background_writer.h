#pragma once
// A thread that does one job at a time for its owner, so that the owner never
// waits for the disk or for another program: the owner hands a job over when
// the slot is free, and takes its result in later, when it looks. Stopping
// it is bounded: a job still running at the deadline is left to end alone,
// which it may, since everything it touches is its own.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace lumora {

template <class Job, class Result>
class BackgroundWriter {
 public:
  using Clock = std::chrono::steady_clock;
  // Does one job on the writer's thread. keepWaiting, asked while the job
  // waits for something outside the process (another program's lock), says
  // whether it may wait on: no once the owner stops the writer and the stop's
  // deadline has passed. It must touch nothing the owner uses.
  using Work = std::function<Result(const Job& job, const std::function<bool()>& keepWaiting)>;

  explicit BackgroundWriter(Work work) : shared_(std::make_shared<Shared>()) {
    shared_->work = std::move(work);
  }
  ~BackgroundWriter() { Stop(Clock::now()); }
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // Whether a job was handed over and its result not taken in yet.
  bool Pending() const { return pending_; }

  // Hands the job over; only when not Busy. The thread is made with the
  // first job; false when none can be made (the job is then not taken).
  bool Hand(Job job) {
    if (pending_ || stopped_) return false;
    if (!thread_.joinable()) {
      try {
        std::shared_ptr<Shared> shared = shared_;
        thread_ = std::thread([shared] { Run(*shared); });
      } catch (const std::system_error&) {
        return false;
      }
    }
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      shared_->job = std::move(job);
    }
    shared_->changed.notify_all();
    pending_ = true;
    return true;
  }

  // The result of the job handed over, once it has ended.
  std::optional<Result> TakeDone() {
    std::optional<Result> done;
    {
      std::lock_guard<std::mutex> lock(shared_->mutex);
      done = std::move(shared_->done);
      shared_->done.reset();
    }
    if (done) pending_ = false;
    return done;
  }

  // Waits at most wait for the job to end, or to find itself waiting for
  // something outside (it asks keepWaiting every few milliseconds then).
  void Wait(std::chrono::milliseconds wait) {
    if (!pending_) return;
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->waitedOutside = false;
    shared_->changed.wait_for(
        lock, wait, [this] { return shared_->done.has_value() || shared_->waitedOutside; });
  }

  // Ends the thread: the job on its way may wait for things outside until
  // deadline, and is waited for until then (and a moment more, to notice).
  // Its result when it ended in time; a job still running then is left to
  // end alone. No job is taken afterwards.
  std::optional<Result> Stop(Clock::time_point deadline) {
    stopped_ = true;
    if (!thread_.joinable()) return std::nullopt;
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->stopping = true;
    shared_->stopBy = deadline;
    shared_->changed.notify_all();
    const bool ended =
        shared_->changed.wait_until(lock, deadline + kNotice, [this] { return shared_->ended; });
    std::optional<Result> done = std::move(shared_->done);
    shared_->done.reset();
    lock.unlock();
    if (ended) {
      thread_.join();
    } else {
      thread_.detach();
    }
    if (done) pending_ = false;
    return done;
  }

 private:
  // How long past the deadline a stopped job has to notice it.
  static constexpr std::chrono::milliseconds kNotice{20};

  // What the thread and the owner share, under mutex; kept alive by both.
  struct Shared {
    Work work;
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Job> job;      // for the thread to do
    std::optional<Result> done;  // how it ended
    bool waitedOutside = false;  // the job waited for something outside since Wait began
    bool stopping = false;
    bool ended = false;  // the thread has returned
    Clock::time_point stopBy;
  };

  static void Run(Shared& s) {
    std::unique_lock<std::mutex> lock(s.mutex);
    while (true) {
      s.changed.wait(lock, [&s] { return s.job.has_value() || s.stopping; });
      if (!s.job) break;
      const Job job = std::move(*s.job);
      s.job.reset();
      lock.unlock();
      Result result = s.work(job, [&s] {
        std::lock_guard<std::mutex> guard(s.mutex);
        s.waitedOutside = true;
        s.changed.notify_all();
        return !s.stopping || Clock::now() < s.stopBy;
      });
      lock.lock();
      s.done = std::move(result);
      s.changed.notify_all();
    }
    s.ended = true;
    s.changed.notify_all();
  }

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
  bool pending_ = false;
  bool stopped_ = false;
};

}  // namespace lumora
