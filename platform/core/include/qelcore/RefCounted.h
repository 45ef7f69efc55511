#pragma once
// Intrusive reference counting for nodes, controls, captures, images and drawing objects, held by
// boost::intrusive_ptr. The count changes only by atomic increment and decrement.

#include <atomic>
#include <cstdint>
#include <boost/intrusive_ptr.hpp>

namespace qelcore {
namespace utility {

/// Atomically adds one; returns the new count.
inline std::uint32_t AtomicIncrement(std::atomic<std::uint32_t>& value) {
  return value.fetch_add(1, std::memory_order_relaxed) + 1;
}
/// Atomically subtracts one; returns the decremented count.
inline std::uint32_t AtomicDecrement(std::atomic<std::uint32_t>& value) {
  return value.fetch_sub(1, std::memory_order_acq_rel) - 1;
}

class RefCountedObject {
 public:
  RefCountedObject() = default;
  RefCountedObject(RefCountedObject const&) : refCount_(0) {}
  RefCountedObject& operator=(RefCountedObject const&) { return *this; }
  virtual ~RefCountedObject() = default;

  std::uint32_t RefCount() const { return refCount_.load(); }
  bool IsDestroying() const { return isDestroying_ != 0; }
  /// While blocked, the count reaching 0 destroys nothing (the owner frees the object itself).
  void SetDeleteBlocked(bool blocked) { isDeleteBlocked_ = blocked ? 1 : 0; }
  bool IsDeleteBlocked() const { return isDeleteBlocked_ != 0; }

  friend void intrusive_ptr_add_ref(RefCountedObject const* object) {
    AtomicIncrement(object->refCount_);
  }

  /// Drops one reference. The release that takes the count to 0 destroys the object, unless it is
  /// already being destroyed (a reference taken and dropped by its own destructor) or blocked.
  friend void intrusive_ptr_release(RefCountedObject const* object) {
    if (AtomicDecrement(object->refCount_) == 0 && object->isDestroying_ == 0 &&
        object->isDeleteBlocked_ == 0) {
      object->isDestroying_ = 1;
      delete object;
    }
  }

 private:
  mutable std::atomic<std::uint32_t> refCount_{0};
  mutable unsigned char isDestroying_ = 0;
  unsigned char isDeleteBlocked_ = 0;
};

}  // namespace utility
}  // namespace qelcore
