#pragma once
// One marker of a track: a named span of media time with descriptive fields and cue-point
// parameters, as the XMP Dynamic Media schema stores a marker (xmpDM:markers items).
//
// Times are ticks of qelmediatypes::TickTime. In the XMP they are frame counts of the track's
// frame rate; XMPDocOpsTemporal converts when it reads and writes a track.

#include <cstdint>
#include <memory>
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

class XMPMarkerLedger;
struct XMPItemNode;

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

 private:
  /// Every value of a marker, so that copying and assigning one take them all.
  struct Values {
    std::int64_t startTicks = 0;
    std::int64_t durationTicks = 0;
    std::vector<XMPCuePointParam> cuePointParams;
    std::string name;
    std::string comment;
    std::string type;
    std::string location;
    std::string target;
    std::string cuePointType;
    std::string speaker;
    std::string probability;
    std::vector<ExtraField> extraFields;

    bool operator==(Values const& other) const;
  };
  // Before the references below, which are bound to it.
  Values values_;

 public:
  /// An unnamed marker at time zero with zero duration.
  XMPTemporalMetadataInfo();
  XMPTemporalMetadataInfo(std::string const& name, std::string const& comment,
                          std::int64_t startTicks, std::int64_t durationTicks,
                          std::string const& type, std::string const& location,
                          std::string const& target, std::string const& cuePointType,
                          std::vector<XMPCuePointParam> const& cuePointParams,
                          std::string const& speaker, std::string const& probability);
  /// A copy has the values and is stored nowhere. Moving from a marker of a track copies it, so
  /// that the track's marker keeps its values, and the new marker is stored nowhere.
  XMPTemporalMetadataInfo(XMPTemporalMetadataInfo const& other);
  XMPTemporalMetadataInfo(XMPTemporalMetadataInfo&& other);
  /// Takes every value of other; the marker keeps its place (in its track and in the XMP), and a
  /// marker of a track is then written by the next save.
  XMPTemporalMetadataInfo& operator=(XMPTemporalMetadataInfo const& other);
  XMPTemporalMetadataInfo& operator=(XMPTemporalMetadataInfo&& other);
  ~XMPTemporalMetadataInfo();

  /// The text of one field; empty when the marker has none or field names no text field.
  void GetMarkerField(std::string& text, int field) const;
  /// Sets a text field; false (and nothing changed) for the two time fields and for numbers that
  /// name no field.
  bool SetMarkerField(int field, std::string const& text);

  std::vector<ExtraField> const& GetExtraFields() const { return values_.extraFields; }
  void SetExtraFields(std::vector<ExtraField> const& fields);

  // The times and cue-point parameters are read as members and set through these, so that a
  // marker of a track tells its track what a save has to write. A marker's start ticks are not its
  // key in the track: the track keeps the key it was added under.
  void SetStartTicks(std::int64_t ticks);
  void SetDurationTicks(std::int64_t ticks);
  void SetCuePointParams(std::vector<XMPCuePointParam> params);

  bool operator==(XMPTemporalMetadataInfo const& other) const { return values_ == other.values_; }
  bool operator!=(XMPTemporalMetadataInfo const& other) const { return !(*this == other); }

  std::int64_t const& startTicks;
  std::int64_t const& durationTicks;
  /// In stored order; keys may repeat.
  std::vector<XMPCuePointParam> const& cuePointParams;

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
  friend class XMPMarkerLedger;
  friend class MarkerReader;

  /// Tells the marker's track, once until its next save, that the marker changed.
  void NoteChange();

  /// What the XMP holds of the marker, and where the marker belongs: the item of its track's
  /// markers array (which also knows the item's digest), its times as stored there, and the
  /// ledger of the track that holds it. It belongs to the marker's place in its track, not to its
  /// values: it is never copied (a copy is a marker stored nowhere), and an assignment keeps the
  /// target's. It moves with a marker of no track only (a marker just read).
  struct Stored {
    /// The item in the track's XMPItemOrder; null: not stored.
    XMPItemNode* node = nullptr;
    StoredTime start;
    StoredTime duration;
    /// The track's ledger; empty for a marker of no track.
    std::shared_ptr<XMPMarkerLedger> ledger;
    /// The key the track holds the marker under.
    std::int64_t key = 0;
    /// Where the marker stands in the ledger's list of changed markers; -1: not listed.
    std::int64_t listed = -1;

    Stored() = default;
    Stored(Stored&&) = default;
    Stored(Stored const&) = delete;
    Stored& operator=(Stored const&) = delete;
  };

  Stored stored_;
};
