// The table's storage: growable arrays of plain values whose growth moves
// pages, not bytes, once they are large.
#ifndef GRIDTEXT_FLAT_ARRAY_H_
#define GRIDTEXT_FLAT_ARRAY_H_

#include <cstddef>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>

namespace gridtext::internal {

// Gives a block of `newBytes` holding the first `used` bytes of `p` (a block
// of `oldBytes` from here, or null). On Linux, blocks of 256 KiB and more are
// mappings of their own, aligned to and made of whole huge pages (asked for,
// not required), that grow by remapping: a table as large as its input is
// then held once, not twice while it grows, never copied, and its memory is
// first touched a huge page at a time rather than 4 KiB at a time, which
// costs more than the table's own work on a large one. The price is at most
// one huge page of memory beyond what each such array uses. Throws
// std::bad_alloc.
void* GrowBlock(void* p, size_t used, size_t oldBytes, size_t newBytes);
void FreeBlock(void* p, size_t bytes);

// A vector of trivially copyable values over GrowBlock; it grows twofold.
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
      FreeBlock(data_, cap_ * sizeof(T));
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
  ~FlatArray() { FreeBlock(data_, cap_ * sizeof(T)); }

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
    data_ = static_cast<T*>(GrowBlock(data_, size_ * sizeof(T), cap_ * sizeof(T), cap * sizeof(T)));
    cap_ = cap;
  }

  T* data_ = nullptr;
  size_t size_ = 0, cap_ = 0;
};

}  // namespace gridtext::internal

#endif  // GRIDTEXT_FLAT_ARRAY_H_
