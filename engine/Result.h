#pragma once
// A value or the text that says why there is none: what a function returns when it can fail
// and its caller needs to know why (to log it, print it or pass it on). Result<void> is success
// or such a text. Values may be move-only (a unique_ptr to what was made).
//
//   engine::Result<int> Parse(const std::string& text) {
//     if (text.empty()) return engine::Error("nothing to read");
//     return 42;
//   }
//
// DEADLANE_TRY(expr) passes a failed result's text on from a function that itself returns a
// Result, and goes on otherwise.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace engine {

// Why something failed, in words for a log line or a message.
class Error {
 public:
  explicit Error(std::string text) : text_(std::move(text)) {}
  const std::string& text() const& { return text_; }
  std::string&& text() && { return std::move(text_); }

 private:
  std::string text_;
};

namespace detail {
[[noreturn]] inline void NoValue(const std::string& error) {
  std::fprintf(stderr, "engine::Result: value() of a failed result (%s)\n", error.c_str());
  std::abort();
}
}  // namespace detail

template <typename T>
class [[nodiscard]] Result {
  static_assert(!std::is_reference_v<T> && !std::is_same_v<std::remove_cv_t<T>, Error>,
                "a Result holds a value of its own");

 public:
  using ValueType = T;

  // A value, or anything a value is made from (a unique_ptr to a derived class, a literal).
  template <typename U = T>
    requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, Error> &&
             !std::is_same_v<std::remove_cvref_t<U>, Result>)
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Error error) : state_(std::in_place_index<1>, std::move(error)) {}

  static Result Failure(std::string text) { return Result(Error(std::move(text))); }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; a failed result has none, and asking for it ends the process.
  T& value() & {
    if (!ok()) detail::NoValue(error());
    return *std::get_if<0>(&state_);
  }
  const T& value() const& {
    if (!ok()) detail::NoValue(error());
    return *std::get_if<0>(&state_);
  }
  T&& value() && {
    if (!ok()) detail::NoValue(error());
    return std::move(*std::get_if<0>(&state_));
  }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }

  template <typename U>
  T value_or(U&& fallback) const& {
    return ok() ? *std::get_if<0>(&state_) : static_cast<T>(std::forward<U>(fallback));
  }
  template <typename U>
  T value_or(U&& fallback) && {
    return ok() ? std::move(*std::get_if<0>(&state_)) : static_cast<T>(std::forward<U>(fallback));
  }

  // Why it failed; empty when it did not.
  const std::string& error() const {
    static const std::string kNone;
    const Error* e = std::get_if<1>(&state_);
    return e ? e->text() : kNone;
  }

 private:
  std::variant<T, Error> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  using ValueType = void;

  Result() = default;
  Result(Error error) : error_(std::move(error).text()), failed_(true) {}

  static Result Failure(std::string text) { return Result(Error(std::move(text))); }

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // Why it failed; empty when it did not.
  const std::string& error() const { return error_; }

 private:
  std::string error_;
  bool failed_ = false;
};

}  // namespace engine

// Evaluates a Result; when it failed, returns its text from the enclosing function (which
// returns a Result of any kind).
#define DEADLANE_TRY(expr)                                \
  do {                                                    \
    auto&& deadlaneTryResult_ = (expr);                   \
    if (!deadlaneTryResult_.ok()) {                       \
      return ::engine::Error(deadlaneTryResult_.error()); \
    }                                                     \
  } while (false)
