#pragma once
// A text in a fixed buffer of N bytes with its terminator, as the installer
// keeps its lines and paths. What does not fit is cut, and the text
// remembers that it was, so a cut path is never taken for a real one.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace install {

template <size_t N>
class FixedText {
 public:
  static constexpr size_t CAPACITY = N - 1;

  FixedText() = default;
  explicit FixedText(std::string_view text) { assign(text); }

  void clear() {
    size_ = 0;
    cut_ = false;
    bytes_[0] = 0;
  }
  FixedText& assign(std::string_view text) {
    clear();
    return append(text);
  }
  FixedText& append(std::string_view text) {
    size_t room = CAPACITY - size_;
    size_t n = text.size() < room ? text.size() : room;
    for (size_t i = 0; i < n; ++i) bytes_[size_ + i] = text[i];
    size_ += n;
    bytes_[size_] = 0;
    if (n < text.size()) cut_ = true;
    return *this;
  }
  FixedText& push_back(char c) { return append(std::string_view(&c, 1)); }
  void pop_back() {
    if (size_ > 0) bytes_[--size_] = 0;
  }
  // Keeps the first n characters.
  void truncate(size_t n) {
    if (n < size_) {
      size_ = n;
      bytes_[size_] = 0;
    }
  }

  std::string_view view() const { return std::string_view(bytes_.data(), size_); }
  operator std::string_view() const { return view(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](size_t i) const { return i < size_ ? bytes_[i] : '\0'; }
  char back() const { return size_ ? bytes_[size_ - 1] : '\0'; }
  // Something appended since the last clear did not fit.
  bool cut() const { return cut_; }

 private:
  std::array<char, N> bytes_{};
  size_t size_ = 0;
  bool cut_ = false;
};

}  // namespace install
