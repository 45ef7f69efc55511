#pragma once
// Providers hold the XMP of one item (or of several, merged) and tell their listeners when it
// changes. Read it under a MetaDataReadAccess, change it under a MetaDataUpdateAccess: an access
// holds the provider's lock, which the framework's background sidecar writer takes too.

#include <mutex>
#include <set>
#include <vector>
#include <boost/core/noncopyable.hpp>
#include <boost/enable_shared_from_this.hpp>
#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>
#include <korvelxmp/XMPMeta.h>
#include <qelmetadata/Path.h>

namespace qelmetadata {

using MetaDataChangedFunction = boost::function<void(__XMPMeta__*)>;

/// The source of one XMP object, or of none ("no metadata"). Providers are held by
/// boost::shared_ptr; the XMP object keeps its identity while it is changed in place.
class MetaDataProvider : public boost::enable_shared_from_this<MetaDataProvider>,
                         private boost::noncopyable {
 public:
  virtual ~MetaDataProvider();

  /// Registers a function called with the provider's current XMP object after every update access
  /// that recorded changes (see SetNotificationDispatcher for when), and when the provider's object
  /// is replaced. Functions are called in registration order; empty ones are skipped. Registrations
  /// are never removed: empty the function in place to silence it.
  void NotifyWhenMetaDataChanged(boost::shared_ptr<MetaDataChangedFunction> const& function);

  /// Whether the path may be read (forWriting false) or written (true) through this provider. By
  /// default: reading and writing while the provider has metadata.
  virtual bool CanAccessPath(Path const& path, bool forWriting) const;

  /// True when the provider holds an XMP object.
  bool HasMetadata() const { return xmp_ != nullptr; }

  /// Calls every registered function now, with the current XMP object.
  void NotifyListeners();

 protected:
  explicit MetaDataProvider(korvel::xmp::XMPMetaPtr xmp = korvel::xmp::XMPMetaPtr());

  korvel::xmp::XMPMeta* GetXMP() const { return xmp_.get(); }
  /// Held by every access, by the listeners' notification and while the XMP object is replaced
  /// (recursive: accesses nest).
  std::recursive_mutex& XMPLock() const { return xmpLock_; }
  /// Replaces the XMP object (null: no metadata) and notifies the listeners.
  void ReplaceXMP(korvel::xmp::XMPMetaPtr xmp);

  /// Called when the outermost update access that recorded changes ends, before the listeners are
  /// notified, with the paths recorded. A provider stores or forwards the changes here. Exceptions
  /// are caught by the access (the change stays in the XMP object).
  virtual void CommitChanges(std::set<Path> const& changedPaths);
  /// What the end of the outermost update access calls: CommitChanges, unless the provider
  /// stores its changes later (exceptions are caught as for CommitChanges).
  virtual void CommitChangesLater(std::set<Path> const& changedPaths) { CommitChanges(changedPaths); }

 private:
  friend class MetaDataReadAccess;
  friend class MetaDataUpdateAccess;

  void EndUpdate();

  mutable std::recursive_mutex xmpLock_;
  korvel::xmp::XMPMetaPtr xmp_;
  int updateDepth_ = 0;
  std::set<Path> pendingChanges_;
  bool changeRecorded_ = false;
  std::vector<boost::shared_ptr<MetaDataChangedFunction>> listeners_;
};

/// Scope for reading a provider's metadata; lives for one operation.
class MetaDataReadAccess : private boost::noncopyable {
 public:
  /// An empty provider pointer gives an access without XMP object.
  explicit MetaDataReadAccess(boost::shared_ptr<MetaDataProvider> const& provider);
  ~MetaDataReadAccess();

  /// The XMP object; null when the provider has none or the pointer is empty.
  __XMPMeta__* operator*() const;

 protected:
  boost::shared_ptr<MetaDataProvider> provider_;
};

/// Scope for changing a provider's metadata. Accesses nest; when the outermost one ends after
/// changes were recorded, the provider commits them and its listeners are notified once.
class MetaDataUpdateAccess : public MetaDataReadAccess {
 public:
  explicit MetaDataUpdateAccess(boost::shared_ptr<MetaDataProvider> const& provider);
  ~MetaDataUpdateAccess();

  /// Records that the value at path changed. Nothing for an access without provider.
  void AddChange(Path const& path);
};

}  // namespace qelmetadata
