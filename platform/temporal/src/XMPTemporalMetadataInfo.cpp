/*
 * Keeps a marker's data in one values_ struct and reports changes to the ledger of the track that
 * owns the marker. The setters and both assignments write values_ and then call NoteChange, which
 * lists the marker for the next save if it has a ledger and does nothing otherwise. A newly built
 * object has no ledger; it joins one through XMPMarkerLedger::Adopt, and the destructor takes it
 * out again.
 */
#include <qeltemporalxmp/XMPTemporalMetadataInfo.h>

#include "XMPMarkerLedger.h"

XMPCuePointParam::XMPCuePointParam(char const* key, char const* value)
    : key_(key != nullptr ? key : ""), value_(value != nullptr ? value : "") {}

XMPTemporalMetadataInfo::XMPTemporalMetadataInfo()
    : startTicks(values_.startTicks),
      durationTicks(values_.durationTicks),
      cuePointParams(values_.cuePointParams) {}

// values_ is filled by position: the times and parameters come first, then the texts, and the
// extra fields stay empty. Neighbouring texts share one type, so two swapped entries would still
// compile.
XMPTemporalMetadataInfo::XMPTemporalMetadataInfo(
    std::string const& name, std::string const& comment, std::int64_t startTicks_,
    std::int64_t durationTicks_, std::string const& type, std::string const& location,
    std::string const& target, std::string const& cuePointType,
    std::vector<XMPCuePointParam> const& cuePointParams_, std::string const& speaker,
    std::string const& probability)
    : values_{startTicks_, durationTicks_, cuePointParams_, name,        comment,
              type,        location,       target,          cuePointType, speaker,
              probability, {}},
      startTicks(values_.startTicks),
      durationTicks(values_.durationTicks),
      cuePointParams(values_.cuePointParams) {}

// stored_ is not copied, so the copy has no ledger or item and can be changed without affecting
// the track of other.
XMPTemporalMetadataInfo::XMPTemporalMetadataInfo(XMPTemporalMetadataInfo const& other)
    : values_(other.values_),
      startTicks(values_.startTicks),
      durationTicks(values_.durationTicks),
      cuePointParams(values_.cuePointParams) {}

// A marker that has a ledger is still in use by its track, so its values are copied and its
// stored_ stays with it. Moving them would empty a marker whose change nobody noted.
XMPTemporalMetadataInfo::XMPTemporalMetadataInfo(XMPTemporalMetadataInfo&& other)
    : values_(other.stored_.ledger ? Values(other.values_) : std::move(other.values_)),
      startTicks(values_.startTicks),
      durationTicks(values_.durationTicks),
      cuePointParams(values_.cuePointParams),
      stored_(other.stored_.ledger ? Stored() : std::move(other.stored_)) {}

// The target keeps its own stored_, so an assigned marker stays in its track and keeps its item
// there. Self-assignment is noted as a change too.
XMPTemporalMetadataInfo& XMPTemporalMetadataInfo::operator=(XMPTemporalMetadataInfo const& other) {
  if (this != &other) values_ = other.values_;
  NoteChange();
  return *this;
}

// As in the move constructor, a source with a ledger is copied and keeps its values.
XMPTemporalMetadataInfo& XMPTemporalMetadataInfo::operator=(XMPTemporalMetadataInfo&& other) {
  if (this != &other) {
    if (other.stored_.ledger) {
      values_ = other.values_;
    } else {
      values_ = std::move(other.values_);
    }
  }
  NoteChange();
  return *this;
}

XMPTemporalMetadataInfo::~XMPTemporalMetadataInfo() { XMPMarkerLedger::Release(*this); }

// Compares nothing: a field set to the value it already had still lists the marker.
void XMPTemporalMetadataInfo::NoteChange() {
  if (stored_.ledger) stored_.ledger->List(*this);
}

void XMPTemporalMetadataInfo::GetMarkerField(std::string& text, int field) const {
  switch (field) {
    case kInfoField_Name: text = values_.name; return;
    case kInfoField_Comment: text = values_.comment; return;
    case kInfoField_StartTime: text = std::to_string(values_.startTicks); return;
    case kInfoField_Duration: text = std::to_string(values_.durationTicks); return;
    case kInfoField_Type: text = values_.type; return;
    case kInfoField_Location: text = values_.location; return;
    case kInfoField_Target: text = values_.target; return;
    case kInfoField_CuePointType: text = values_.cuePointType; return;
    case kInfoField_Speaker: text = values_.speaker; return;
    case kInfoField_Probability: text = values_.probability; return;
    default: text.clear(); return;
  }
}

bool XMPTemporalMetadataInfo::SetMarkerField(int field, std::string const& text) {
  std::string* target = nullptr;
  switch (field) {
    case kInfoField_Name: target = &values_.name; break;
    case kInfoField_Comment: target = &values_.comment; break;
    case kInfoField_Type: target = &values_.type; break;
    case kInfoField_Location: target = &values_.location; break;
    case kInfoField_Target: target = &values_.target; break;
    case kInfoField_CuePointType: target = &values_.cuePointType; break;
    case kInfoField_Speaker: target = &values_.speaker; break;
    case kInfoField_Probability: target = &values_.probability; break;
    // The start time and duration end up here as well: they have setters of their own, and this
    // call returns false with nothing changed or noted.
    default: return false;
  }
  *target = text;
  NoteChange();
  return true;
}

void XMPTemporalMetadataInfo::SetExtraFields(std::vector<ExtraField> const& fields) {
  values_.extraFields = fields;
  NoteChange();
}

void XMPTemporalMetadataInfo::SetStartTicks(std::int64_t ticks) {
  // Changes the value but not the marker's key in the track's list, so the list order stays as it
  // was.
  values_.startTicks = ticks;
  NoteChange();
}

void XMPTemporalMetadataInfo::SetDurationTicks(std::int64_t ticks) {
  values_.durationTicks = ticks;
  NoteChange();
}

void XMPTemporalMetadataInfo::SetCuePointParams(std::vector<XMPCuePointParam> params) {
  values_.cuePointParams = std::move(params);
  NoteChange();
}

// Leaves stored_ out, so a marker in a track can equal a copy outside it.
bool XMPTemporalMetadataInfo::Values::operator==(Values const& other) const {
  return startTicks == other.startTicks && durationTicks == other.durationTicks &&
         cuePointParams == other.cuePointParams && name == other.name &&
         comment == other.comment && type == other.type && location == other.location &&
         target == other.target && cuePointType == other.cuePointType &&
         speaker == other.speaker && probability == other.probability &&
         extraFields == other.extraFields;
}
