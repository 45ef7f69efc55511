#pragma once
// The process-wide writer that stores file providers' sidecars away from the thread that commits.

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <qelcore/Strings.h>

namespace qelmetadata {

class FileProvider;

namespace detail {

/// A commit schedules its provider; one background thread stores each scheduled provider once its
/// delay has passed, so a burst of edits is written once (and the provider's lock, which the
/// thread holds while it makes the text, is rarely taken while the user edits). Whoever needs the file as it stands
/// (a provider being destroyed, a provider opening the same sidecar, Terminate, exit) stores the
/// pending providers itself on its own thread.
class SidecarWriter {
 public:
  /// A provider is stored once no commit has come for kQuiet, or kLongest after its first
  /// unwritten commit during a longer burst.
  static constexpr std::chrono::milliseconds kQuiet{250};
  static constexpr std::chrono::milliseconds kLongest{2000};

  static SidecarWriter& Instance();

  /// Stores provider after the delay.
  void Schedule(FileProvider* provider);
  /// Drops provider from the schedule and waits until no thread is storing it; after this call
  /// nothing here refers to it.
  void Forget(FileProvider* provider);
  /// Stores, on this thread, every scheduled provider whose sidecar is path.
  void StorePath(qelcore::U16String const& path);
  /// Stores every scheduled provider on this thread (and any being stored elsewhere).
  void StoreAll();

 private:
  SidecarWriter() = default;
  void Run();
  /// Takes the providers that pick selects out of the schedule, and those being stored, and stores
  /// them on this thread.
  template <typename Pick>
  void StoreNow(std::unique_lock<std::mutex>& lock, Pick pick);

  std::mutex mutex_;
  std::condition_variable changed_;
  struct Due {
    std::chrono::steady_clock::time_point first;  // of the first unwritten commit
    std::chrono::steady_clock::time_point at;
  };
  std::map<FileProvider*, Due> due_;
  std::map<FileProvider*, int> busy_;  // providers being stored, by how many threads
  bool running_ = false;  // the thread has been started
};

}  // namespace detail
}  // namespace qelmetadata
