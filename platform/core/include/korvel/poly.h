#pragma once
// Type-erased values. korvel::poly<bidirectional_iter<V, R, D>> is a bidirectional iterator over
// elements of type V whose concrete iterator is hidden: copying a poly clones the iterator behind
// it, dereferencing yields R (a copy of the element for the ranges the frameworks hand out).
//
//   std::vector<int> v{1, 2, 3};
//   korvel::poly<korvel::bidirectional_iter<int, int, long>> first(v.begin()), last(v.end());
//
// Two polys compare equal when they hold iterators of the same concrete type that compare equal;
// iterators of different concrete types are never equal.

#include <cstddef>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

namespace korvel {

template <class Value, class Reference = Value const&, class Difference = std::ptrdiff_t>
struct bidirectional_iter {
  using value_type = Value;
  using reference = Reference;
  using difference_type = Difference;

  struct interface {
    virtual ~interface() = default;
    virtual std::unique_ptr<interface> clone() const = 0;
    virtual Reference dereference() const = 0;
    virtual void increment() = 0;
    virtual void decrement() = 0;
    virtual bool equal(interface const& other) const = 0;
  };

  template <class Iterator>
  struct model final : interface {
    explicit model(Iterator it) : iterator(std::move(it)) {}
    std::unique_ptr<interface> clone() const override { return std::make_unique<model>(iterator); }
    Reference dereference() const override { return *iterator; }
    void increment() override { ++iterator; }
    void decrement() override { --iterator; }
    bool equal(interface const& other) const override {
      auto const* o = dynamic_cast<model const*>(&other);
      return o != nullptr && iterator == o->iterator;
    }
    Iterator iterator;
  };
};

template <class Concept>
class poly {
 public:
  using iterator_category = std::bidirectional_iterator_tag;
  using value_type = typename Concept::value_type;
  using reference = typename Concept::reference;
  using difference_type = typename Concept::difference_type;
  using pointer = void;

  /// An empty poly; it equals only another empty one and must not be dereferenced.
  poly() = default;

  template <class Iterator,
            class = std::enable_if_t<!std::is_same<std::decay_t<Iterator>, poly>::value>>
  poly(Iterator it)  // NOLINT: iterators convert implicitly, as the ranges are built inline
      : impl_(std::make_unique<typename Concept::template model<std::decay_t<Iterator>>>(
            std::move(it))) {}

  poly(poly const& other) : impl_(other.impl_ ? other.impl_->clone() : nullptr) {}
  poly(poly&&) noexcept = default;
  poly& operator=(poly const& other) {
    if (this != &other) impl_ = other.impl_ ? other.impl_->clone() : nullptr;
    return *this;
  }
  poly& operator=(poly&&) noexcept = default;
  ~poly() = default;

  reference operator*() const { return impl_->dereference(); }
  poly& operator++() { impl_->increment(); return *this; }
  poly operator++(int) { poly old(*this); impl_->increment(); return old; }
  poly& operator--() { impl_->decrement(); return *this; }
  poly operator--(int) { poly old(*this); impl_->decrement(); return old; }

  friend bool operator==(poly const& a, poly const& b) {
    if (!a.impl_ || !b.impl_) return !a.impl_ && !b.impl_;
    return a.impl_->equal(*b.impl_);
  }
  friend bool operator!=(poly const& a, poly const& b) { return !(a == b); }

 private:
  std::unique_ptr<typename Concept::interface> impl_;
};

}  // namespace korvel
