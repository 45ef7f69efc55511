// Start and stop, the process-wide switches and their listeners, the notification dispatcher.

#include <qelmetadata/Framework.h>

#include <vector>
#include <qelmetadata/CustomSchemas.h>

#include "Listeners.h"
#include "Registry.h"
#include "SidecarWriter.h"

namespace qelmetadata {

namespace {

// One instance serves the whole process. Terminate puts the defaults given here back field by
// field, so a new field needs its reset there too.
struct FrameworkState {
  unsigned initializeCount = 0;
  bool forcedWritable = false;
  bool writingEnabled = true;
  std::vector<boost::shared_ptr<boost::function<void()>>> writingListeners;
  NotificationDispatcher dispatcher;
};

FrameworkState& State() {
  // Built on the first call, so code running during static initialisation can already use it.
  static FrameworkState state;
  return state;
}

void NotifyWritingListeners() {
  detail::CallListeners(State().writingListeners, [](boost::function<void()>& f) { f(); });
}

}  // namespace

namespace detail {

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

NotificationDispatcher const& Dispatcher() { return State().dispatcher; }

}  // namespace detail

void Initialize() {
  // Calls nest: a second Initialize only raises the count to 2, and the definitions then stay
  // until the second Terminate.
  if (++State().initializeCount != 1) return;
  detail::RegisterDefinitionNamespaces();
  detail::Registry& registry = detail::TheRegistry();
  registry = detail::Registry();
  detail::LoadBuiltInDefinitions(registry);
  LoadCustomSchemaDefinitions();
}

void Terminate() {
  FrameworkState& state = State();
  if (state.initializeCount == 0) return;  // unbalanced: nothing is running
  detail::SidecarWriter::Instance().StoreAll();  // every commit is on disk before Terminate ends
  if (--state.initializeCount != 0) return;
  detail::TheRegistry() = detail::Registry();
  // Set directly and not through the setters, so no listener is called during shutdown.
  state.forcedWritable = false;
  state.writingEnabled = true;
  state.writingListeners.clear();
  state.dispatcher.clear();
}

bool IsInitialized() { return State().initializeCount > 0; }

bool IsAllMetadataForcedWritable() { return State().forcedWritable; }

void SetAllMetadataForcedWritable(bool forced) {
  // An unchanged value returns early, so a listener that sets the same value again does not start
  // another round.
  if (State().forcedWritable == forced) return;
  State().forcedWritable = forced;
  NotifyWritingListeners();
}

bool IsXMPWritingEnabled() { return State().writingEnabled; }

void SetXMPWritingEnabled(bool enabled) {
  if (State().writingEnabled == enabled) return;
  // What was changed while writing was enabled reaches the disk; nothing changed later does.
  if (!enabled) detail::SidecarWriter::Instance().StoreAll();
  // Changed only after StoreAll: once this is false, the next FileProvider::NoteChange marks its
  // provider disabled, and StorePending then writes nothing for it.
  State().writingEnabled = enabled;
  NotifyWritingListeners();
}

void NotifyWhenXMPWritingChanged(boost::shared_ptr<boost::function<void()>> const& function) {
  // The list shares ownership; a registrant withdraws by emptying its function, which is then
  // skipped.
  detail::AddListener(State().writingListeners, function);
}

void SetNotificationDispatcher(NotificationDispatcher const& dispatcher) {
  State().dispatcher = dispatcher;
}

}  // namespace qelmetadata
