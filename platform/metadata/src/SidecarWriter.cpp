// Storing sidecars in the background: one thread, a delay that gathers a burst of commits.

#include "SidecarWriter.h"

#include <algorithm>
#include <cstdlib>
#include <thread>
#include <vector>
#include <qelmetadata/Providers.h>

namespace qelmetadata {
namespace detail {

SidecarWriter& SidecarWriter::Instance() {
  // Never destroyed: providers that outlive static destruction still find it. At exit every
  // pending sidecar is stored; the thread then only waits and ends with the process.
  static SidecarWriter* const writer = [] {
    auto* const made = new SidecarWriter;
    std::atexit([] { Instance().StoreAll(); });
    return made;
  }();
  return *writer;
}

void SidecarWriter::Schedule(FileProvider* provider) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto const now = std::chrono::steady_clock::now();
  auto const found = due_.find(provider);
  auto const first = found == due_.end() ? now : found->second.first;
  due_[provider] = Due{first, std::min(now + kQuiet, first + kLongest)};
  if (!running_) {
    std::thread([this] { Run(); }).detach();
    running_ = true;
  }
  changed_.notify_all();
}

void SidecarWriter::Forget(FileProvider* provider) {
  std::unique_lock<std::mutex> lock(mutex_);
  due_.erase(provider);
  changed_.wait(lock, [&] { return busy_.count(provider) == 0; });
}

template <typename Pick>
void SidecarWriter::StoreNow(std::unique_lock<std::mutex>& lock, Pick pick) {
  // A provider another thread is storing is taken as well: storing it here does not wait for a
  // lock this thread may hold, and returns only when its last commit is written, whoever writes.
  std::vector<FileProvider*> taken;
  for (auto it = due_.begin(); it != due_.end();) {
    if (pick(it->first)) {
      taken.push_back(it->first);
      it = due_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto const& entry : busy_) {
    if (pick(entry.first)) taken.push_back(entry.first);
  }
  if (taken.empty()) return;
  for (FileProvider* provider : taken) ++busy_[provider];
  lock.unlock();
  for (FileProvider* provider : taken) provider->StorePending();
  lock.lock();
  for (FileProvider* provider : taken) {
    if (--busy_[provider] == 0) busy_.erase(provider);
  }
  changed_.notify_all();
}

void SidecarWriter::StorePath(qelcore::U16String const& path) {
  std::unique_lock<std::mutex> lock(mutex_);
  StoreNow(lock, [&](FileProvider* provider) { return provider->GetSidecarPath() == path; });
}

void SidecarWriter::StoreAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  StoreNow(lock, [](FileProvider*) { return true; });
}

void SidecarWriter::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (due_.empty()) {
      changed_.wait(lock);
      continue;
    }
    auto next = due_.begin()->second.at;
    for (auto const& entry : due_) next = std::min(next, entry.second.at);
    if (changed_.wait_until(lock, next) != std::cv_status::timeout) continue;
    auto const now = std::chrono::steady_clock::now();
    std::vector<FileProvider*> ready;
    for (auto const& entry : due_) {
      if (entry.second.at <= now) ready.push_back(entry.first);
    }
    StoreNow(lock, [&](FileProvider* provider) {
      return std::find(ready.begin(), ready.end(), provider) != ready.end();
    });
  }
}

}  // namespace detail
}  // namespace qelmetadata
