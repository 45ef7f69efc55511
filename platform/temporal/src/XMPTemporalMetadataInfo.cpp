#include <qeltemporalxmp/XMPTemporalMetadataInfo.h>

XMPCuePointParam::XMPCuePointParam(char const* key, char const* value)
    : key_(key != nullptr ? key : ""), value_(value != nullptr ? value : "") {}

XMPTemporalMetadataInfo::XMPTemporalMetadataInfo(
    std::string const& name, std::string const& comment, std::int64_t startTicks_,
    std::int64_t durationTicks_, std::string const& type, std::string const& location,
    std::string const& target, std::string const& cuePointType,
    std::vector<XMPCuePointParam> const& cuePointParams_, std::string const& speaker,
    std::string const& probability)
    : startTicks(startTicks_),
      durationTicks(durationTicks_),
      cuePointParams(cuePointParams_),
      name_(name),
      comment_(comment),
      type_(type),
      location_(location),
      target_(target),
      cuePointType_(cuePointType),
      speaker_(speaker),
      probability_(probability) {}

void XMPTemporalMetadataInfo::GetMarkerField(std::string& text, int field) const {
  switch (field) {
    case kInfoField_Name: text = name_; return;
    case kInfoField_Comment: text = comment_; return;
    case kInfoField_StartTime: text = std::to_string(startTicks); return;
    case kInfoField_Duration: text = std::to_string(durationTicks); return;
    case kInfoField_Type: text = type_; return;
    case kInfoField_Location: text = location_; return;
    case kInfoField_Target: text = target_; return;
    case kInfoField_CuePointType: text = cuePointType_; return;
    case kInfoField_Speaker: text = speaker_; return;
    case kInfoField_Probability: text = probability_; return;
    default: text.clear(); return;
  }
}

bool XMPTemporalMetadataInfo::SetMarkerField(int field, std::string const& text) {
  std::string* target = nullptr;
  switch (field) {
    case kInfoField_Name: target = &name_; break;
    case kInfoField_Comment: target = &comment_; break;
    case kInfoField_Type: target = &type_; break;
    case kInfoField_Location: target = &location_; break;
    case kInfoField_Target: target = &target_; break;
    case kInfoField_CuePointType: target = &cuePointType_; break;
    case kInfoField_Speaker: target = &speaker_; break;
    case kInfoField_Probability: target = &probability_; break;
    default: return false;
  }
  *target = text;
  stored_.changed = true;
  return true;
}

bool XMPTemporalMetadataInfo::operator==(XMPTemporalMetadataInfo const& other) const {
  return startTicks == other.startTicks && durationTicks == other.durationTicks &&
         cuePointParams == other.cuePointParams && name_ == other.name_ &&
         comment_ == other.comment_ && type_ == other.type_ && location_ == other.location_ &&
         target_ == other.target_ && cuePointType_ == other.cuePointType_ &&
         speaker_ == other.speaker_ && probability_ == other.probability_ &&
         extraFields_ == other.extraFields_;
}
