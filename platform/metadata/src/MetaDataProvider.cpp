// Providers, accesses and change notification.

#include <qelmetadata/MetaDataProvider.h>

#include <boost/weak_ptr.hpp>

#include "Listeners.h"

namespace qelmetadata {

MetaDataProvider::MetaDataProvider(korvel::xmp::XMPMetaPtr xmp) : xmp_(std::move(xmp)) {}

MetaDataProvider::~MetaDataProvider() = default;

void MetaDataProvider::NotifyWhenMetaDataChanged(
    boost::shared_ptr<MetaDataChangedFunction> const& function) {
  detail::AddListener(listeners_, function);
}

bool MetaDataProvider::CanAccessPath(Path const&, bool) const { return HasMetadata(); }

void MetaDataProvider::NotifyListeners() {
  // The listeners may drop the last other owner of this provider.
  boost::shared_ptr<MetaDataProvider> const keepAlive = weak_from_this().lock();
  std::lock_guard<std::recursive_mutex> lock(xmpLock_);
  detail::CallListeners(listeners_, [this](MetaDataChangedFunction& f) { f(xmp_.get()); });
}

void MetaDataProvider::ReplaceXMP(korvel::xmp::XMPMetaPtr xmp) {
  std::lock_guard<std::recursive_mutex> lock(xmpLock_);
  xmp_ = std::move(xmp);
  NotifyListeners();
}

void MetaDataProvider::CommitChanges(std::set<Path> const&) {}

void MetaDataProvider::EndUpdate() {
  if (--updateDepth_ != 0 || !changeRecorded_) return;
  std::set<Path> changes;
  changes.swap(pendingChanges_);
  changeRecorded_ = false;
  try {
    CommitChangesLater(changes);
  } catch (...) {
    // The change stays in the XMP object; the listeners still hear of it.
  }
  NotificationDispatcher const& dispatcher = detail::Dispatcher();
  boost::weak_ptr<MetaDataProvider> const self = weak_from_this();
  if (dispatcher && !self.expired()) {
    dispatcher([self]() {
      if (auto const provider = self.lock()) provider->NotifyListeners();
    });
  } else {
    // Runs inside the access's destructor: one failing listener must not keep the others from
    // hearing of the change, and nothing may escape.
    boost::shared_ptr<MetaDataProvider> const keepAlive = self.lock();
    detail::CallListeners(listeners_, [this](MetaDataChangedFunction& f) {
      try {
        f(xmp_.get());
      } catch (...) {
      }
    });
  }
}

MetaDataReadAccess::MetaDataReadAccess(boost::shared_ptr<MetaDataProvider> const& provider)
    : provider_(provider) {
  if (provider_) provider_->xmpLock_.lock();
}

MetaDataReadAccess::~MetaDataReadAccess() {
  if (provider_) provider_->xmpLock_.unlock();
}

__XMPMeta__* MetaDataReadAccess::operator*() const {
  return provider_ ? provider_->xmp_.get() : nullptr;
}

MetaDataUpdateAccess::MetaDataUpdateAccess(boost::shared_ptr<MetaDataProvider> const& provider)
    : MetaDataReadAccess(provider) {
  if (provider_) ++provider_->updateDepth_;
}

MetaDataUpdateAccess::~MetaDataUpdateAccess() {
  if (!provider_) return;
  try {
    provider_->EndUpdate();
  } catch (...) {
    // Only a failing dispatcher reaches here; nothing may escape a destructor.
  }
}

void MetaDataUpdateAccess::AddChange(Path const& path) {
  if (!provider_) return;
  provider_->pendingChanges_.insert(path);
  provider_->changeRecorded_ = true;
}

}  // namespace qelmetadata
