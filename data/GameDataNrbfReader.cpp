#include "data/GameDataNrbfReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "data/GameDataMembers.h"

namespace {

using Failure = GameDataNrbfReader::Failure;

enum RecordType : std::uint8_t {
  kHeader = 0,
  kClassWithId = 1,
  kSystemClassWithMembersAndTypes = 4,
  kClassWithMembersAndTypes = 5,
  kObjectString = 6,
  kMemberReference = 9,
  kObjectNull = 10,
  kMessageEnd = 11,
  kLibrary = 12,
  kObjectNullMultiple256 = 13,
  kObjectNullMultiple = 14,
  kArraySingleString = 17,
};

enum BinaryType : std::uint8_t {
  kPrimitive = 0,
  kString = 1,
  kObject = 2,
  kSystemClass = 3,
  kClass = 4,
  kObjectArray = 5,
  kStringArray = 6,
  kPrimitiveArray = 7,
};

enum PrimitiveType : std::uint8_t {
  kBoolean = 1,
  kByte = 2,
  kChar = 3,
  kDecimal = 5,
  kDouble = 6,
  kInt16 = 7,
  kInt32 = 8,
  kInt64 = 9,
  kSByte = 10,
  kSingle = 11,
  kTimeSpan = 12,
  kDateTime = 13,
  kUInt16 = 14,
  kUInt32 = 15,
  kUInt64 = 16,
};

using Kind = GameDataMember::Kind;
using KnownMember = GameDataMember;

// Declared order; a file may list them in any order.
constexpr const auto& kGameDataMembers = GameDataMembers::kAll;
static_assert(kGameDataMembers.size() <= 32, "members seen are kept as bits of a 32-bit word");

enum ListRole : std::int8_t { kItems = 0, kSize = 1, kVersion = 2 };
constexpr std::array<std::string_view, 3> kListMembers{"_items", "_size", "_version"};

constexpr std::int8_t kSkip = -1;

struct Member {
  std::int8_t role = kSkip;
  std::uint8_t binaryType = 0;
  std::uint8_t primitive = 0;
};

// A text slot: absent, a string object read in place, or a reference by object id.
struct TextRef {
  enum Form : std::uint8_t { Null, Inline, Reference };
  Form form = Null;
  std::int32_t value = 0;  // index into the strings for Inline, object id for Reference
};

enum class ObjectKind : std::uint8_t { String, List, Array, GameData };

struct ObjectEntry {
  std::int32_t id;
  ObjectKind kind;
  std::uint32_t index;
};

struct ListObject {
  std::int32_t itemsId = 0;  // 0: no items array
  std::int32_t size = 0;
};

struct ArrayObject {
  std::int32_t length = 0;
  std::uint32_t first = 0;  // its non-null slots in `slots_`, ascending by index
  std::uint32_t count = 0;
};

struct ArraySlot {
  std::int32_t index;
  TextRef text;
};

bool IsSkippablePrimitive(std::uint8_t type) { return type >= kBoolean && type <= kUInt64 && type != 4; }

// The formatter decodes every stored string strictly and gives up on the first invalid
// sequence (overlong forms and encoded surrogates included), so a file holding one is no record.
bool IsUtf8(std::string_view bytes) {
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    // Names and dates are plain ASCII: eight bytes at a time.
    if (n - i >= 8) {
      std::uint64_t word;
      std::memcpy(&word, s + i, 8);
      if ((word & 0x8080808080808080ull) == 0) {
        i += 8;
        continue;
      }
    }
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (n - i - 1 < need) return false;
    if (s[i + 1] < lo || s[i + 1] > hi) return false;
    for (std::size_t k = 2; k <= need; ++k) {
      if (s[i + k] < 0x80 || s[i + k] > 0xBF) return false;
    }
    i += need + 1;
  }
  return true;
}

constexpr std::string_view kMscorlibList =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

// The bytes the formatter writes after a class name for the layouts it always uses (member
// count, names, binary types and their extra information), with the members they describe.
struct StandardLayout {
  std::vector<std::uint8_t> bytes;
  std::vector<Member> members;
};

void Put32(std::vector<std::uint8_t>& out, std::int32_t value) {
  for (int shift = 0; shift < 32; shift += 8)
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
}

void PutText(std::vector<std::uint8_t>& out, std::string_view text) {
  auto length = static_cast<std::uint32_t>(text.size());
  for (; length >= 0x80; length >>= 7) out.push_back(static_cast<std::uint8_t>(length | 0x80));
  out.push_back(static_cast<std::uint8_t>(length));
  out.insert(out.end(), text.begin(), text.end());
}

const StandardLayout& StandardGameData() {
  static const StandardLayout layout = [] {
    StandardLayout l;
    Put32(l.bytes, static_cast<std::int32_t>(kGameDataMembers.size()));
    for (const auto& m : kGameDataMembers) PutText(l.bytes, m.name);
    for (const auto& m : kGameDataMembers) {
      const std::uint8_t type = m.kind == Kind::Text ? kString : m.kind == Kind::List ? kSystemClass : kPrimitive;
      l.bytes.push_back(type);
      const std::uint8_t primitive = m.kind == Kind::Bool ? kBoolean : m.kind == Kind::Int ? kInt32 : 0;
      l.members.push_back({static_cast<std::int8_t>(l.members.size()), type, primitive});
    }
    for (const auto& m : l.members) {
      if (m.binaryType == kPrimitive) l.bytes.push_back(m.primitive);
      if (m.binaryType == kSystemClass) PutText(l.bytes, kMscorlibList);
    }
    return l;
  }();
  return layout;
}

const StandardLayout& StandardList() {
  static const StandardLayout layout = [] {
    StandardLayout l;
    Put32(l.bytes, 3);
    for (std::string_view name : kListMembers) PutText(l.bytes, name);
    l.bytes.insert(l.bytes.end(), {kStringArray, kPrimitive, kPrimitive, kInt32, kInt32});
    l.members = {{kItems, kStringArray, 0}, {kSize, kPrimitive, kInt32}, {kVersion, kPrimitive, kInt32}};
    return l;
  }();
  return layout;
}

// A file has at most as many lists and item arrays as a GameData has list members.
constexpr std::size_t kMaxLists = GameDataMembers::Count(Kind::List);

template <class T, std::size_t N>
class Fixed {
 public:
  bool push_back(const T& value) {
    if (size_ == N) return false;
    items_[size_++] = value;
    return true;
  }
  std::size_t size() const { return size_; }
  const T& operator[](std::size_t i) const { return items_[i]; }
  const T* begin() const { return items_.data(); }
  const T* end() const { return items_.data() + size_; }

 private:
  std::array<T, N> items_{};
  std::size_t size_ = 0;
};

struct ListLayout {
  std::int32_t id = 0;
  std::uint32_t first = 0;  // its members in the layout member table
  std::uint32_t count = 0;
};

// Tables whose size follows the file, kept per thread so that a typical read allocates only
// the record it returns.
struct Scratch {
  std::vector<std::string_view> names;
  std::vector<std::uint8_t> hints;
  std::vector<Member> members;
  std::vector<Member> layoutMembers;
  std::vector<ObjectEntry> objects;
  std::vector<std::string_view> strings;
  std::vector<ArraySlot> slots;
  std::vector<std::int32_t> libraries;
  std::vector<std::int32_t> libraryUses;
};

template <class T>
void Reset(std::vector<T>& table) {
  // A hostile file may have grown a table; do not keep that much memory for the next read.
  if (table.capacity() > 4096) {
    std::vector<T>().swap(table);
  } else {
    table.clear();
  }
}

thread_local Scratch scratch;

class Parser {
 public:
  explicit Parser(std::span<const std::uint8_t> bytes)
      : size_(bytes.size()), p_(bytes.data()), end_(bytes.data() + bytes.size()) {
    for (auto* table : {&names_, &strings_}) Reset(*table);
    for (auto* table : {&members_, &layoutMembers_}) Reset(*table);
    for (auto* table : {&libraries_, &libraryUses_}) Reset(*table);
    Reset(hints_);
    Reset(objects_);
    Reset(slots_);
  }
  Parser(const Parser&) = delete;
  Parser& operator=(const Parser&) = delete;

  GameDataNrbfReader::Result Run() {
    GameDataNrbfReader::Result result;
    if (Parse() && Resolve()) {
      result.record = std::move(record_);
    } else {
      result.failure = failure_;
      result.message = std::move(message_);
    }
    return result;
  }

 private:
  bool Fail(Failure failure, std::string message) {
    if (failure_ == Failure::None) {
      failure_ = failure;
      message_ = std::move(message);
    }
    return false;
  }

  std::size_t Left() const { return static_cast<std::size_t>(end_ - p_); }

  bool Need(std::size_t n) { return Left() >= n || Fail(Failure::Truncated, "the file ends inside a record"); }

  bool U8(std::uint8_t& value) {
    if (!Need(1)) return false;
    value = *p_++;
    return true;
  }

  bool I32(std::int32_t& value) {
    if (!Need(4)) return false;
    const std::uint32_t v = static_cast<std::uint32_t>(p_[0]) | static_cast<std::uint32_t>(p_[1]) << 8 |
                            static_cast<std::uint32_t>(p_[2]) << 16 | static_cast<std::uint32_t>(p_[3]) << 24;
    value = static_cast<std::int32_t>(v);
    p_ += 4;
    return true;
  }

  bool Skip(std::size_t n) {
    if (!Need(n)) return false;
    p_ += n;
    return true;
  }

  // A length-prefixed string: the byte count in 7-bit groups (at most five, at most 2^31-1).
  bool LengthPrefixed(std::string_view& text, bool validate = true) {
    std::uint32_t length = 0;
    if (p_ != end_ && *p_ < 0x80) {
      length = *p_++;
    } else {
      for (int shift = 0;; shift += 7) {
        std::uint8_t byte = 0;
        if (!U8(byte)) return false;
        if (shift == 28 && byte > 0x07) {
          return Fail(Failure::Corrupt, "a text length does not fit in 31 bits");
        }
        length |= static_cast<std::uint32_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) break;
      }
    }
    if (!Need(length)) return false;
    text = std::string_view(reinterpret_cast<const char*>(p_), length);
    p_ += length;
    return !validate || IsUtf8(text) || Fail(Failure::Corrupt, "a text that is not valid UTF-8");
  }

  bool NewObject(std::int32_t id, ObjectKind kind, std::size_t index) {
    if (id == 0) return Fail(Failure::Corrupt, "an object has id 0");
    objects_.push_back({id, kind, static_cast<std::uint32_t>(index)});
    return true;
  }

  bool ObjectString(TextRef& text) {
    std::int32_t id = 0;
    std::string_view bytes;
    if (!I32(id) || !LengthPrefixed(bytes)) return false;
    if (bytes.size() > GameData::kMaxTextLength) return Fail(Failure::Corrupt, "a text longer than any record holds");
    if (!NewObject(id, ObjectKind::String, strings_.size())) return false;
    text = {TextRef::Inline, static_cast<std::int32_t>(strings_.size())};
    strings_.push_back(bytes);
    return true;
  }

  bool TextValue(TextRef& text) {
    std::uint8_t type = 0;
    if (!U8(type)) return false;
    switch (type) {
      case kObjectString: return ObjectString(text);
      case kMemberReference: text.form = TextRef::Reference; return I32(text.value);
      case kObjectNull: text = {}; return true;
      default: return Fail(Failure::Corrupt, "record type " + std::to_string(type) + " where a text belongs");
    }
  }

  // A member that holds an object by reference: its id, or 0 when absent.
  bool ReferenceValue(std::int32_t& id) {
    std::uint8_t type = 0;
    if (!U8(type)) return false;
    if (type == kObjectNull) {
      id = 0;
      return true;
    }
    if (type != kMemberReference) {
      return Fail(Failure::Corrupt, "record type " + std::to_string(type) + " where a reference belongs");
    }
    if (!I32(id)) return false;
    return id != 0 || Fail(Failure::Corrupt, "a reference to object id 0");
  }

  bool SkipPrimitive(std::uint8_t type) {
    switch (type) {
      case kBoolean:
      case kByte:
      case kSByte: return Skip(1);
      case kInt16:
      case kUInt16: return Skip(2);
      case kInt32:
      case kUInt32:
      case kSingle: return Skip(4);
      case kDouble:
      case kInt64:
      case kUInt64:
      case kTimeSpan:
      case kDateTime: return Skip(8);
      case kDecimal: {
        std::string_view text;
        return LengthPrefixed(text);
      }
      case kChar: {
        std::uint8_t lead = 0;
        if (!U8(lead)) return false;
        const std::size_t more = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        const auto* start = p_ - 1;
        if (!Skip(more)) return false;
        return IsUtf8(std::string_view(reinterpret_cast<const char*>(start), more + 1)) ||
               Fail(Failure::Corrupt, "a letter that is not valid UTF-8");
      }
      default: return Fail(Failure::Corrupt, "unknown primitive type");
    }
  }

  bool SkipValue(const Member& member) {
    if (member.binaryType == kPrimitive) return SkipPrimitive(member.primitive);
    TextRef ignored;
    return TextValue(ignored);
  }

  // Class name, member names, their binary types and the types' extra information.
  // `mapped` tells whether the members' roles are known already (the formatter's own layout).
  bool ClassLayout(std::int32_t& id, std::string_view& name, std::vector<Member>& members, bool& mapped) {
    if (!I32(id) || !LengthPrefixed(name, false)) return false;
    const StandardLayout* standard = name == "GameData"      ? &StandardGameData()
                                     : name == kMscorlibList ? &StandardList()
                                                             : nullptr;
    if (standard && Left() >= standard->bytes.size() &&
        std::memcmp(p_, standard->bytes.data(), standard->bytes.size()) == 0) {
      p_ += standard->bytes.size();
      members = standard->members;
      mapped = true;
      return true;
    }
    mapped = false;
    std::int32_t count = 0;
    if (!I32(count)) return false;
    if (count < 0) return Fail(Failure::Corrupt, "a negative member count");
    // Each member needs at least a name length and a type byte.
    if (static_cast<std::size_t>(count) > Left() / 2) {
      return Fail(Failure::Truncated, "the member count is larger than the bytes left");
    }
    names_.resize(static_cast<std::size_t>(count));
    hints_.resize(static_cast<std::size_t>(count));
    members.assign(static_cast<std::size_t>(count), Member{});
    for (std::size_t i = 0; i < names_.size(); ++i) {
      if (!LengthPrefixed(names_[i], false)) return false;
      // Files list the members in declared order: note which names sit where this reader
      // expects them. Those are ASCII; only other names need checking.
      std::uint8_t& hint = hints_[i];
      hint = 0;
      if (i < kGameDataMembers.size() && names_[i] == kGameDataMembers[i].name) hint |= kGameDataHint;
      if (i < kListMembers.size() && names_[i] == kListMembers[i]) hint |= kListHint;
      if (!hint && !IsUtf8(names_[i])) return Fail(Failure::Corrupt, "a member name that is not valid UTF-8");
    }
    for (auto& member : members) {
      if (!U8(member.binaryType)) return false;
      if (member.binaryType > kPrimitiveArray) return Fail(Failure::Corrupt, "an unknown member type");
    }
    for (auto& member : members) {
      std::string_view ignored;
      std::int32_t library = 0;
      switch (member.binaryType) {
        case kPrimitive:
        case kPrimitiveArray:
          if (!U8(member.primitive)) return false;
          break;
        case kSystemClass:
          if (!LengthPrefixed(ignored)) return false;
          break;
        case kClass:
          // The member's declared library is not needed to read the record.
          if (!LengthPrefixed(ignored) || !I32(library)) return false;
          break;
        default: break;
      }
    }
    return true;
  }

  bool MapGameData(std::vector<Member>& members) {
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
      Member& member = members[i];
      auto known = (hints_[i] & kGameDataHint)
                       ? kGameDataMembers.begin() + static_cast<long>(i)
                       : std::find_if(kGameDataMembers.begin(), kGameDataMembers.end(),
                                      [&](const KnownMember& k) { return k.name == names_[i]; });
      if (known == kGameDataMembers.end()) {
        const bool skippable =
            member.binaryType == kString || (member.binaryType == kPrimitive && IsSkippablePrimitive(member.primitive));
        if (!skippable) {
          return Fail(Failure::Corrupt, "GameData member " + std::string(names_[i]) + " has a type it cannot carry");
        }
        continue;
      }
      const auto role = static_cast<std::int8_t>(known - kGameDataMembers.begin());
      if (seen & (1u << role)) {
        return Fail(Failure::Corrupt, "GameData member " + std::string(known->name) + " appears twice");
      }
      seen |= 1u << role;
      bool typeOk = false;
      switch (known->kind) {
        case Kind::Bool: typeOk = member.binaryType == kPrimitive && member.primitive == kBoolean; break;
        case Kind::Int: typeOk = member.binaryType == kPrimitive && member.primitive == kInt32; break;
        case Kind::Text: typeOk = member.binaryType == kString; break;
        case Kind::List: typeOk = member.binaryType == kSystemClass || member.binaryType == kClass; break;
      }
      if (!typeOk) {
        return Fail(Failure::Corrupt, "GameData member " + std::string(known->name) + " has the wrong type");
      }
      member.role = role;
    }
    // A member the file lacks (a build from before it existed) keeps its new-record value,
    // as the formatter leaves it.
    return true;
  }

  // Whether the class has the three members of a list of texts (under any class name).
  bool MapList(std::vector<Member>& members) const {
    std::uint32_t seen = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
      Member& member = members[i];
      const auto known = (hints_[i] & kListHint) ? kListMembers.begin() + static_cast<long>(i)
                                                 : std::find(kListMembers.begin(), kListMembers.end(), names_[i]);
      if (known == kListMembers.end()) {
        if (!(member.binaryType == kString ||
              (member.binaryType == kPrimitive && IsSkippablePrimitive(member.primitive)))) {
          return false;
        }
        continue;
      }
      const auto role = static_cast<std::int8_t>(known - kListMembers.begin());
      if (seen & (1u << role)) return false;
      seen |= 1u << role;
      const bool typeOk = role == kItems ? member.binaryType == kStringArray
                                         : member.binaryType == kPrimitive && member.primitive == kInt32;
      if (!typeOk) return false;
      member.role = role;
    }
    return seen == 0b111;
  }

  bool GameDataValues(const std::vector<Member>& members) {
    for (const Member& member : members) {
      if (member.role == kSkip) {
        if (!SkipValue(member)) return false;
        continue;
      }
      const auto role = static_cast<std::size_t>(member.role);
      switch (kGameDataMembers[role].kind) {
        case Kind::Bool: {
          std::uint8_t value = 0;
          if (!U8(value)) return false;
          record_.*kGameDataMembers[role].flag = value != 0;
          break;
        }
        case Kind::Int:
          if (!I32(record_.*kGameDataMembers[role].number)) return false;
          break;
        case Kind::Text:
          if (!TextValue(texts_[role])) return false;
          break;
        case Kind::List:
          if (!ReferenceValue(listIds_[role])) return false;
          break;
      }
    }
    return true;
  }

  bool ListValues(std::span<const Member> members, std::int32_t id) {
    ListObject list;
    for (const Member& member : members) {
      std::int32_t ignored = 0;
      switch (member.role) {
        case kItems:
          if (!ReferenceValue(list.itemsId)) return false;
          break;
        case kSize:
          if (!I32(list.size)) return false;
          break;
        case kVersion:
          if (!I32(ignored)) return false;
          break;
        default:
          if (!SkipValue(member)) return false;
          break;
      }
    }
    if (!NewObject(id, ObjectKind::List, lists_.size())) return false;
    return lists_.push_back(list) || Fail(Failure::Corrupt, "more lists than a GameData holds");
  }

  bool ClassRecord(bool withLibrary) {
    std::int32_t id = 0;
    std::string_view name;
    std::vector<Member>& members = members_;
    bool mapped = false;
    if (!ClassLayout(id, name, members, mapped)) return false;
    if (withLibrary) {
      std::int32_t library = 0;
      if (!I32(library)) return false;
      libraryUses_.push_back(library);
    }
    if (name == "GameData") {
      if (haveGameData_) return Fail(Failure::Corrupt, "a second GameData object");
      if (id != rootId_) return Fail(Failure::Corrupt, "the GameData object is not the root");
      if ((!mapped && !MapGameData(members)) || !GameDataValues(members)) return false;
      haveGameData_ = true;
      return NewObject(id, ObjectKind::GameData, 0);
    }
    if (!mapped && !IsUtf8(name)) return Fail(Failure::Corrupt, "a class name that is not valid UTF-8");
    if (!mapped && !MapList(members)) {
      if (id == rootId_) {
        return Fail(Failure::ForeignClass, "the file holds a " + std::string(name) + ", not a GameData");
      }
      return Fail(Failure::Corrupt, "an object of class " + std::string(name) + " that is not a list of texts");
    }
    const ListLayout layout{id, static_cast<std::uint32_t>(layoutMembers_.size()),
                            static_cast<std::uint32_t>(members.size())};
    if (!listLayouts_.push_back(layout)) return Fail(Failure::Corrupt, "more lists than a GameData holds");
    layoutMembers_.insert(layoutMembers_.end(), members.begin(), members.end());
    return ListValues(members, id);
  }

  // A further list that reuses the member layout of an earlier one.
  bool ClassWithIdRecord() {
    std::int32_t id = 0, metadataId = 0;
    if (!I32(id) || !I32(metadataId)) return false;
    for (const ListLayout& layout : listLayouts_) {
      if (layout.id == metadataId) {
        return ListValues(std::span<const Member>(layoutMembers_).subspan(layout.first, layout.count), id);
      }
    }
    return Fail(Failure::Corrupt, "an object reuses the layout of an unknown class");
  }

  bool ArrayRecord() {
    std::int32_t id = 0, length = 0;
    if (!I32(id) || !I32(length)) return false;
    if (length < 0) return Fail(Failure::Corrupt, "a negative array length");
    // Only the filled slots are stored, so a long run of nulls costs nothing.
    ArrayObject array{length, static_cast<std::uint32_t>(slots_.size()), 0};
    std::int32_t filled = 0;
    while (filled < length) {
      std::uint8_t type = 0;
      if (!U8(type)) return false;
      std::int32_t nulls = 0;
      switch (type) {
        case kObjectString:
        case kMemberReference: {
          ArraySlot slot{filled, {}};
          if (type == kObjectString) {
            if (!ObjectString(slot.text)) return false;
          } else {
            slot.text.form = TextRef::Reference;
            if (!I32(slot.text.value)) return false;
          }
          slots_.push_back(slot);
          ++filled;
          continue;
        }
        case kObjectNull: nulls = 1; break;
        case kObjectNullMultiple256: {
          std::uint8_t count = 0;
          if (!U8(count)) return false;
          nulls = count;
          break;
        }
        case kObjectNullMultiple:
          if (!I32(nulls)) return false;
          break;
        default: return Fail(Failure::Corrupt, "record type " + std::to_string(type) + " inside a text array");
      }
      if (nulls <= 0 || nulls > length - filled) {
        return Fail(Failure::Corrupt, "a run of nulls does not fit its array");
      }
      filled += nulls;
    }
    array.count = static_cast<std::uint32_t>(slots_.size()) - array.first;
    if (!NewObject(id, ObjectKind::Array, arrays_.size())) return false;
    return arrays_.push_back(array) || Fail(Failure::Corrupt, "more text arrays than a GameData holds");
  }

  bool Parse() {
    std::uint8_t type = 0;
    if (!U8(type)) return false;
    if (type != kHeader) return Fail(Failure::Corrupt, "not a .NET binary-formatted file");
    std::int32_t headerId = 0, major = 0, minor = 0;
    if (!I32(rootId_) || !I32(headerId) || !I32(major) || !I32(minor)) return false;
    if (major != 1 || minor != 0) return Fail(Failure::Corrupt, "an unknown format version");
    // Every record consumes at least one byte, so this ends.
    for (;;) {
      if (!U8(type)) return false;
      switch (type) {
        case kLibrary: {
          std::int32_t id = 0;
          std::string_view name;
          if (!I32(id) || !LengthPrefixed(name)) return false;
          libraries_.push_back(id);
          break;
        }
        case kClassWithMembersAndTypes:
        case kSystemClassWithMembersAndTypes:
          if (!ClassRecord(type == kClassWithMembersAndTypes)) return false;
          break;
        case kClassWithId:
          if (!ClassWithIdRecord()) return false;
          break;
        case kArraySingleString:
          if (!ArrayRecord()) return false;
          break;
        case kMessageEnd:
          // The formatter stops here too; whatever follows is not part of the record.
          return true;
        default:
          return Fail(Failure::Corrupt, "record type " + std::to_string(type) + " is not part of a GameData file");
      }
    }
  }

  const ObjectEntry* Find(std::int32_t id) const {
    auto it = std::lower_bound(objects_.begin(), objects_.end(), id,
                               [](const ObjectEntry& e, std::int32_t key) { return e.id < key; });
    return it != objects_.end() && it->id == id ? &*it : nullptr;
  }

  bool CheckText(const TextRef& text) {
    if (text.form != TextRef::Reference) return true;
    const ObjectEntry* target = Find(text.value);
    if (!target) return Fail(Failure::Corrupt, "a reference to missing object " + std::to_string(text.value));
    if (target->kind != ObjectKind::String)
      return Fail(Failure::Corrupt, "a text refers to an object that is not a text");
    return true;
  }

  const ListObject* CheckedList(std::int32_t id) {
    const ObjectEntry* target = Find(id);
    if (!target) {
      Fail(Failure::Corrupt, "a reference to missing object " + std::to_string(id));
      return nullptr;
    }
    if (target->kind != ObjectKind::List) {
      Fail(Failure::Corrupt, "a list member refers to an object that is not a list");
      return nullptr;
    }
    return &lists_[target->index];
  }

  std::string_view TextBytes(const TextRef& text) const {
    return strings_[text.form == TextRef::Inline ? static_cast<std::size_t>(text.value) : Find(text.value)->index];
  }

  std::optional<std::string> Text(const TextRef& text) const {
    if (text.form == TextRef::Null) return std::nullopt;
    return std::string(TextBytes(text));
  }

  bool List(std::int32_t id, std::optional<std::vector<std::string>>& out) {
    if (id == 0) {
      out.reset();
      return true;
    }
    const ListObject* list = CheckedList(id);
    if (!list) return false;
    const ArrayObject& array = arrays_[Find(list->itemsId)->index];
    // Null slots inside the used part cost no bytes; keep what they become in proportion
    // to the file.
    if (static_cast<std::size_t>(list->size) > size_) {
      return Fail(Failure::Corrupt, "a list longer than the file");
    }
    if (static_cast<std::size_t>(list->size) > GameData::kMaxListLength) {
      return Fail(Failure::Corrupt, "a list longer than any record holds");
    }
    // Many slots may refer to one long text: count what they become before taking it.
    for (std::uint32_t k = 0; k < array.count; ++k) {
      const ArraySlot& slot = slots_[array.first + k];
      if (slot.index >= list->size) break;
      if (!Spend(TextBytes(slot.text).size())) return false;
    }
    std::vector<std::string> items(static_cast<std::size_t>(list->size));
    for (std::uint32_t k = 0; k < array.count; ++k) {
      const ArraySlot& slot = slots_[array.first + k];
      if (slot.index >= list->size) break;
      items[static_cast<std::size_t>(slot.index)] = TextBytes(slot.text);
    }
    out = std::move(items);
    return true;
  }

  // Counts `bytes` of decoded text against what a record may hold in all.
  bool Spend(std::size_t bytes) {
    if (bytes > GameData::kMaxTextBytes - textBytes_) {
      return Fail(Failure::Corrupt, "more text than any record holds");
    }
    textBytes_ += bytes;
    return true;
  }

  bool Resolve() {
    std::sort(objects_.begin(), objects_.end(), [](const ObjectEntry& a, const ObjectEntry& b) { return a.id < b.id; });
    for (std::size_t i = 1; i < objects_.size(); ++i) {
      if (objects_[i].id == objects_[i - 1].id) {
        return Fail(Failure::Corrupt, "object id " + std::to_string(objects_[i].id) + " is used twice");
      }
    }
    std::sort(libraries_.begin(), libraries_.end());
    if (std::adjacent_find(libraries_.begin(), libraries_.end()) != libraries_.end()) {
      return Fail(Failure::Corrupt, "a library id is used twice");
    }
    for (std::int32_t use : libraryUses_) {
      if (!std::binary_search(libraries_.begin(), libraries_.end(), use)) {
        return Fail(Failure::Corrupt, "a class names a library that is not in the file");
      }
    }
    const ObjectEntry* root = Find(rootId_);
    if (!root) return Fail(Failure::Corrupt, "the root object is missing");
    if (root->kind != ObjectKind::GameData) return Fail(Failure::ForeignClass, "the root object is not a GameData");

    // Every reference in the file must land on an object of the right kind, used or not.
    for (const ArraySlot& slot : slots_) {
      if (!CheckText(slot.text)) return false;
    }
    for (const ListObject& list : lists_) {
      if (list.itemsId == 0) return Fail(Failure::Corrupt, "a list without its items array");
      const ObjectEntry* items = Find(list.itemsId);
      if (!items) return Fail(Failure::Corrupt, "a reference to missing object " + std::to_string(list.itemsId));
      if (items->kind != ObjectKind::Array) return Fail(Failure::Corrupt, "a list whose items are not a text array");
      if (list.size < 0 || list.size > arrays_[items->index].length) {
        return Fail(Failure::Corrupt, "a list size outside its items array");
      }
    }
    for (const TextRef& text : texts_) {
      if (!CheckText(text)) return false;
      if (text.form != TextRef::Null && !Spend(TextBytes(text).size())) return false;
    }

    // Flags and numbers went into the record as they were read.
    for (std::size_t role = 0; role < kGameDataMembers.size(); ++role) {
      const GameDataMember& m = kGameDataMembers[role];
      if (m.kind == Kind::Text) record_.*m.text = Text(texts_[role]);
    }
    for (std::size_t role = 0; role < kGameDataMembers.size(); ++role) {
      const GameDataMember& m = kGameDataMembers[role];
      if (m.kind == Kind::List && !List(listIds_[role], record_.*m.list)) return false;
    }
    return true;
  }

  const std::size_t size_;
  const std::uint8_t* p_;
  const std::uint8_t* const end_;

  Failure failure_ = Failure::None;
  std::string message_;

  std::size_t textBytes_ = 0;
  std::int32_t rootId_ = 0;
  bool haveGameData_ = false;
  // By member role; only the slots of text members and of list members are used.
  std::array<TextRef, kGameDataMembers.size()> texts_{};
  std::array<std::int32_t, kGameDataMembers.size()> listIds_{};

  static constexpr std::uint8_t kGameDataHint = 1, kListHint = 2;
  std::vector<std::string_view>& names_ = scratch.names;
  std::vector<std::uint8_t>& hints_ = scratch.hints;
  std::vector<Member>& members_ = scratch.members;
  std::vector<Member>& layoutMembers_ = scratch.layoutMembers;
  std::vector<ObjectEntry>& objects_ = scratch.objects;
  std::vector<std::string_view>& strings_ = scratch.strings;
  std::vector<ArraySlot>& slots_ = scratch.slots;
  std::vector<std::int32_t>& libraries_ = scratch.libraries;
  std::vector<std::int32_t>& libraryUses_ = scratch.libraryUses;
  Fixed<ListObject, kMaxLists> lists_;
  Fixed<ArrayObject, kMaxLists> arrays_;
  Fixed<ListLayout, kMaxLists> listLayouts_;

  GameData record_;
};

}  // namespace

GameDataNrbfReader::Result GameDataNrbfReader::Read(std::span<const std::uint8_t> bytes) {
  Parser parser(bytes);
  return parser.Run();
}
