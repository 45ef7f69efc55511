#pragma once
// Starting and stopping the metadata framework, and its process-wide switches.

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace qelmetadata {

/// Starts the framework: loads the built-in schema and type definitions and registers their
/// namespaces with the XMP toolkit. Calls nest; only the first of a balanced series does the work.
void Initialize();
/// Stops the framework when it balances the first Initialize: the registry is emptied (schemas
/// and paths handed out stay valid as values) and the switches return to their defaults.
void Terminate();
/// True between the first Initialize and the balancing Terminate.
bool IsInitialized();

/// The switch that makes all metadata writable (false at start). Changing it calls every function
/// registered with NotifyWhenXMPWritingChanged.
bool IsAllMetadataForcedWritable();
void SetAllMetadataForcedWritable(bool forced);

/// Whether XMP may be written to files (true at start). File providers store their changes and
/// grant writing (CanAccessPath with forWriting) only while it is set. Changing it calls every
/// function registered with NotifyWhenXMPWritingChanged.
bool IsXMPWritingEnabled();
void SetXMPWritingEnabled(bool enabled);

/// Registers a function called, without arguments, whenever the writing state or the force switch
/// changes. Registrations are never removed: empty the function in place to silence it; empty
/// functions are skipped (and forgotten once nobody else holds them).
void NotifyWhenXMPWritingChanged(boost::shared_ptr<boost::function<void()>> const& function);

/// How change notifications of providers are delivered. Without a dispatcher (the default) they
/// are delivered when the outermost update access that recorded changes ends. A host installs one
/// (the user-interface framework's pending-task queue) to deliver them after the current event:
/// the dispatcher receives a task that notifies the provider's listeners when run (nothing when
/// the provider has gone by then). An empty function removes the dispatcher.
using NotificationDispatcher = boost::function<void(boost::function<void()> const& task)>;
void SetNotificationDispatcher(NotificationDispatcher const& dispatcher);

}  // namespace qelmetadata
