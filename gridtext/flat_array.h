// The table's storage: growable arrays of plain values over realloc, which
// moves large blocks by remapping their pages, not copying their bytes.
// Internal to gridtext.
#ifndef GRIDTEXT_FLAT_ARRAY_H_
#define GRIDTEXT_FLAT_ARRAY_H_

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

namespace gridtext::internal {

// A vector of trivially copyable values over realloc; it grows twofold and
// leaves new room uninitialised. Throws std::bad_alloc.
template <class T>
class FlatArray {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  FlatArray() = default;
  FlatArray(FlatArray&& o) noexcept : data_(o.data_), size_(o.size_), cap_(o.cap_) {
    o.data_ = nullptr;
    o.size_ = o.cap_ = 0;
  }
  FlatArray& operator=(FlatArray&& o) noexcept {
    if (this != &o) {
      std::free(data_);
      data_ = o.data_;
      size_ = o.size_;
      cap_ = o.cap_;
      o.data_ = nullptr;
      o.size_ = o.cap_ = 0;
    }
    return *this;
  }
  FlatArray(const FlatArray&) = delete;
  FlatArray& operator=(const FlatArray&) = delete;
  ~FlatArray() { std::free(data_); }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& back() { return data_[size_ - 1]; }

  void reserve(size_t n) {
    if (n > cap_) grow(n);
  }
  void push_back(const T& v) {
    if (size_ == cap_) grow(size_ + 1);
    data_[size_++] = v;
  }
  void pop_back() { --size_; }
  void append(const T* p, size_t n) {
    if (n > cap_ - size_) grow(size_ + n);
    if (n > 0) std::memcpy(static_cast<void*>(data_ + size_), p, n * sizeof(T));
    size_ += n;
  }
  // Room for n more elements, left as it is: the caller writes them.
  T* extend(size_t n) {
    if (n > cap_ - size_) grow(size_ + n);
    T* at = data_ + size_;
    size_ += n;
    return at;
  }
  // New elements are zero bytes.
  void resize(size_t n) {
    if (n > cap_) grow(n);
    if (n > size_) std::memset(static_cast<void*>(data_ + size_), 0, (n - size_) * sizeof(T));
    size_ = n;
  }

 private:
  void grow(size_t need) {
    constexpr size_t kMax = static_cast<size_t>(-1) / sizeof(T);
    if (need > kMax) throw std::bad_alloc();
    size_t cap = cap_ > kMax / 2 ? kMax : 2 * cap_;
    if (cap < need) cap = need;
    if (cap < 16) cap = 16;
    void* grown = std::realloc(static_cast<void*>(data_), cap * sizeof(T));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<T*>(grown);
    cap_ = cap;
  }

  T* data_ = nullptr;
  size_t size_ = 0, cap_ = 0;
};

}  // namespace gridtext::internal

#endif  // GRIDTEXT_FLAT_ARRAY_H_
