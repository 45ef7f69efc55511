#pragma once
// One marker of a track: a named span of media time with descriptive fields and cue-point
// parameters, as the XMP Dynamic Media schema stores a marker (xmpDM:markers items).
//
// Times are ticks of qelmediatypes::TickTime. In the XMP they are frame counts of the track's
// frame rate; XMPDocOpsTemporal converts when it reads and writes a track.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

/// One cue-point parameter: a key and a value, both UTF-8.
class XMPCuePointParam {
 public:
  XMPCuePointParam() = default;
  /// A null key or value is taken as the empty text.
  XMPCuePointParam(char const* key, char const* value);

  void GetKey(std::string& key) const { key = key_; }
  void GetValue(std::string& value) const { value = value_; }
  std::string const& Key() const { return key_; }
  std::string const& Value() const { return value_; }

  bool operator==(XMPCuePointParam const& other) const {
    return key_ == other.key_ && value_ == other.value_;
  }
  bool operator!=(XMPCuePointParam const& other) const { return !(*this == other); }

 private:
  std::string key_;
  std::string value_;
};

class XMPTemporalMetadataInfo {
 public:
  /// The text fields of a marker, for GetMarkerField and SetMarkerField.
  enum _infoFieldEnum {
    kInfoField_Name = 1,
    kInfoField_Comment = 2,
    kInfoField_StartTime = 3,  ///< read only: startTicks as decimal text
    kInfoField_Duration = 4,   ///< read only: durationTicks as decimal text
    kInfoField_Type = 5,
    kInfoField_Location = 6,
    kInfoField_Target = 7,
    kInfoField_CuePointType = 8,
    // 9 and 10 name no field.
    kInfoField_Speaker = 11,
    kInfoField_Probability = 12,
  };

  /// A field stored in a marker's XMP that the marker has no member for; kept so that writing a
  /// track back does not drop what another application put there.
  struct ExtraField {
    std::string fieldNamespace;
    std::string fieldName;
    std::string value;
    bool operator==(ExtraField const& other) const {
      return fieldNamespace == other.fieldNamespace && fieldName == other.fieldName &&
             value == other.value;
    }
  };

  /// An unnamed marker at time zero with zero duration.
  XMPTemporalMetadataInfo() = default;
  XMPTemporalMetadataInfo(std::string const& name, std::string const& comment,
                          std::int64_t startTicks, std::int64_t durationTicks,
                          std::string const& type, std::string const& location,
                          std::string const& target, std::string const& cuePointType,
                          std::vector<XMPCuePointParam> const& cuePointParams,
                          std::string const& speaker, std::string const& probability);

  /// The text of one field; empty when the marker has none or field names no text field.
  void GetMarkerField(std::string& text, int field) const;
  /// Sets a text field; false (and nothing changed) for the two time fields and for numbers that
  /// name no field.
  bool SetMarkerField(int field, std::string const& text);

  std::vector<ExtraField> const& GetExtraFields() const { return extraFields_; }
  void SetExtraFields(std::vector<ExtraField> const& fields) {
    extraFields_ = fields;
    stored_.changed = true;
  }

  bool operator==(XMPTemporalMetadataInfo const& other) const;
  bool operator!=(XMPTemporalMetadataInfo const& other) const { return !(*this == other); }

  std::int64_t startTicks = 0;
  std::int64_t durationTicks = 0;
  /// In stored order; keys may repeat.
  std::vector<XMPCuePointParam> cuePointParams;

  /// The frame count read from the XMP for a time, with the ticks it gave. Where the track's rate
  /// is finer than a tick, converting the ticks back would not give the frames read; an unchanged
  /// time is therefore written back as it was read. A marker made anew has none.
  struct StoredTime {
    std::int64_t ticks = 0;
    std::string frames;
    bool read = false;    ///< the time was read (or last written) by a document
    bool absent = false;  ///< the XMP held no such field (a duration only)
  };

 private:
  friend class XMPDocOpsTemporal;
  friend class XMPTrack;
  friend class MarkerReader;

  /// What the XMP holds of the marker: the item of its track's markers array, its times and
  /// cue-point parameters as stored there, and a digest of it. It belongs to the marker's place in
  /// its track, not to its values: a copy is a marker stored nowhere, and an assignment keeps the
  /// target's place and marks it changed, so that a save writes it there.
  struct Stored {
    std::int32_t item = 0;  ///< 1-based; 0: not stored
    bool changed = false;   ///< a text or extra field was set since it was read or written
    StoredTime start;
    StoredTime duration;
    std::vector<XMPCuePointParam> params;
    std::uint64_t digest = 0;

    Stored() = default;
    Stored(Stored const&) {}
    Stored(Stored&&) = default;
    Stored& operator=(Stored const&) {
      changed = true;
      return *this;
    }
    Stored& operator=(Stored&&) {
      changed = true;
      return *this;
    }
  };

  // Right after the public values: a save compares the two for every marker.
  Stored stored_;

  std::string name_;
  std::string comment_;
  std::string type_;
  std::string location_;
  std::string target_;
  std::string cuePointType_;
  std::string speaker_;
  std::string probability_;
  std::vector<ExtraField> extraFields_;
};
