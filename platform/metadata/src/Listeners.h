#pragma once
// Lists of registered shared functions, as providers and the writing state keep them.

#include <algorithm>
#include <vector>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <qelmetadata/Framework.h>

namespace qelmetadata {
namespace detail {

/// Appends a function; first forgets emptied functions that nobody else holds (they can never be
/// filled again), so a list whose registrants come and go does not grow without bound.
template <class F>
void AddListener(std::vector<boost::shared_ptr<F>>& list, boost::shared_ptr<F> const& function) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [](boost::shared_ptr<F> const& f) {
                              return !f || (f->empty() && f.use_count() == 1);
                            }),
             list.end());
  if (function) list.push_back(function);
}

/// Calls each function of a snapshot of the list, in registration order, skipping empty ones. The
/// snapshot keeps the functions alive and lets a function register others (called next time).
template <class F, class Call>
void CallListeners(std::vector<boost::shared_ptr<F>> const& list, Call call) {
  std::vector<boost::shared_ptr<F>> const snapshot(list);
  for (auto const& function : snapshot) {
    if (!function || function->empty()) continue;
    // Run a copy: a listener may empty its own function in place (a view changing provider, a
    // dropped control), which must not destroy the code that is running.
    F running = *function;
    call(running);
  }
}

NotificationDispatcher const& Dispatcher();

}  // namespace detail
}  // namespace qelmetadata
