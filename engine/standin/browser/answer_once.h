#pragma once
// The answer of a decision a client may give later through a callback: the first answer
// counts, later ones are ignored, and a callback released without one gives `otherwise`.

#include <functional>
#include <mutex>
#include <tuple>

namespace standin {

template <class... Args>
class AnswerOnce {
 public:
  AnswerOnce(std::function<void(Args...)> answer, Args... otherwise)
      : answer_(std::move(answer)), otherwise_(std::move(otherwise)...) {}
  ~AnswerOnce() { std::apply([this](const Args&... args) { Answer(args...); }, otherwise_); }
  AnswerOnce(const AnswerOnce&) = delete;
  AnswerOnce& operator=(const AnswerOnce&) = delete;

  void Answer(Args... args) {
    std::function<void(Args...)> answer;
    {
      std::lock_guard<std::mutex> hold(lock_);
      answer.swap(answer_);
    }
    if (answer) answer(std::move(args)...);
  }
  // No later answer counts (the engine answered itself).
  void Disarm() {
    std::lock_guard<std::mutex> hold(lock_);
    answer_ = nullptr;
  }

 private:
  std::mutex lock_;
  std::function<void(Args...)> answer_;
  std::tuple<Args...> otherwise_;
};

}  // namespace standin
