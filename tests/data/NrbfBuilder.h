/*
 * Assembles files from small functions that each return the bytes of one record or value, joined
 * with + in the order they appear in the file. Class records are made from a list of Member
 * values, which a test can reorder, change or extend before the bytes are produced. Nothing here
 * checks ids, counts or lengths against each other: the caller keeps them consistent, or breaks
 * them on purpose. By default GameData is object 1, which the header names as root, and its
 * library has id 2.
 */
#pragma once
// Builds MS-NRBF files record by record, so that tests can write forms our writer never
// emits (other member orders, other list classes, references, null runs) and broken files.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nrbf {

// A growing byte string. The appending methods return the object itself, so that the fields of a
// record can be chained in file order.
class Bytes {
 public:
  Bytes& u8(int value) {
    data.push_back(static_cast<std::uint8_t>(value));
    return *this;
  }
  Bytes& i32(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    // Low byte first: 257 becomes 01 01 00 00. The unsigned copy lets negative values be shifted
    // as plain bits, so -1 becomes FF FF FF FF.
    for (int shift = 0; shift < 32; shift += 8) data.push_back(static_cast<std::uint8_t>(v >> shift));
    return *this;
  }
  // A length-prefixed string whose prefix is given as raw bytes (for broken prefixes).
  Bytes& rawPrefixed(std::vector<std::uint8_t> prefix, std::string_view text) {
    data.insert(data.end(), prefix.begin(), prefix.end());
    data.insert(data.end(), text.begin(), text.end());
    return *this;
  }
  Bytes& lps(std::string_view text) {
    auto length = static_cast<std::uint32_t>(text.size());
    // Seven bits per byte, lowest first, with the top bit set while more follow. A length of 300
    // gives AC (44 plus the top bit) and then 02, since 300 = 2 * 128 + 44.
    while (length >= 0x80) {
      data.push_back(static_cast<std::uint8_t>(length | 0x80));
      length >>= 7;
    }
    data.push_back(static_cast<std::uint8_t>(length));
    data.insert(data.end(), text.begin(), text.end());
    return *this;
  }
  Bytes& add(const Bytes& other) {
    data.insert(data.end(), other.data.begin(), other.data.end());
    return *this;
  }
  std::vector<std::uint8_t> data;
};

// The left side is taken by value, so a piece kept in a variable can be used in several files
// without being changed.
inline Bytes operator+(Bytes a, const Bytes& b) { return a.add(b); }

inline constexpr std::string_view kListClass =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

// Binary types.
enum : int { Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4, StringArray = 6 };

inline Bytes Header(std::int32_t root = 1, std::int32_t major = 1) {
  return Bytes().u8(0).i32(root).i32(-1).i32(major).i32(0);
}
inline Bytes Library(std::int32_t id, std::string_view name) { return Bytes().u8(12).i32(id).lps(name); }
inline Bytes End() { return Bytes().u8(11); }
inline Bytes Null() { return Bytes().u8(10); }
inline Bytes Ref(std::int32_t id) { return Bytes().u8(9).i32(id); }
inline Bytes Str(std::int32_t id, std::string_view text) { return Bytes().u8(6).i32(id).lps(text); }
// The count is cut to one byte, so it must lie between 0 and 255; NullsMany takes larger runs.
inline Bytes Nulls256(int count) { return Bytes().u8(13).u8(count); }
inline Bytes NullsMany(std::int32_t count) { return Bytes().u8(14).i32(count); }
inline Bytes Bool(bool value) { return Bytes().u8(value ? 1 : 0); }
inline Bytes Int(std::int32_t value) { return Bytes().i32(value); }

// The parts are kept apart because a class record does not store a member in one piece.
struct Member {
  std::string name;
  int type;
  Bytes extra;  // the type's additional information
  Bytes value;
};

inline Bytes PrimitiveInfo(int primitive) { return Bytes().u8(primitive); }

// The 16 members of a new record in declared order: lists and texts absent.
inline std::vector<Member> GameDataMembers() {
  std::vector<Member> m;
  for (const char* name : {"NoadsPurchased", "isPromoCodeApplied", "isRated", "IsSubscription50Purchased"}) {
    m.push_back({name, Primitive, PrimitiveInfo(1), Bool(false)});
  }
  for (const char* name : {"SubScriptionExpiryDate", "GoldSubScriptionExpiryDate", "DiamondSubScriptionExpiryDate",
                           "PlatinumSubScriptionExpiryDate", "lastBenfitGivenDate", "GoldlastBenfitGivenDate",
                           "DiamondlastBenfitGivenDate", "PlatinumlastBenfitGivenDate"}) {
    m.push_back({name, String, Bytes(), Null()});
  }
  m.push_back({"SubscriptionType", Primitive, PrimitiveInfo(8), Int(0)});
  // A SystemClass member is described by its class name alone; a Class member needs a library id
  // after the name.
  m.push_back({"PurchasedNonConsumableProducts", SystemClass, Bytes().lps(kListClass), Null()});
  m.push_back({"miniMoregames", SystemClass, Bytes().lps(kListClass), Null()});
  m.push_back({"miniMoregamesVersion", Primitive, PrimitiveInfo(8), Int(0)});
  return m;
}

// The list must not be empty and the name should be in it, since an unknown name gives the first
// member.
inline Member& Named(std::vector<Member>& members, std::string_view name) {
  for (auto& m : members) {
    if (m.name == name) return m;
  }
  return members.front();
}

// ClassWithMembersAndTypes (5, with a library) or SystemClassWithMembersAndTypes (4).
inline Bytes ClassRecord(int recordType, std::int32_t id, std::string_view name, const std::vector<Member>& members,
                         std::int32_t library = 2) {
  Bytes b;
  b.u8(recordType).i32(id).lps(name).i32(static_cast<std::int32_t>(members.size()));
  // The format groups by kind, not by member: all names, all types, all additional information
  // and, last, all values. Each loop must keep the same member order, because position is what
  // ties them together.
  for (const auto& m : members) b.lps(m.name);
  for (const auto& m : members) b.u8(m.type);
  for (const auto& m : members) b.add(m.extra);
  // The library id stands between the layout and the values. Record type 4 has no such field, so
  // the argument is then ignored.
  if (recordType == 5) b.i32(library);
  for (const auto& m : members) b.add(m.value);
  return b;
}

inline Bytes GameDataRecord(const std::vector<Member>& members, std::int32_t id = 1) {
  return ClassRecord(5, id, "GameData", members);
}

// The size is independent of the array that itemsId names, so a test can claim more entries than
// there are slots.
inline std::vector<Member> ListMembers(std::int32_t itemsId, std::int32_t size, std::int32_t version = 0) {
  return {{"_items", StringArray, Bytes(), Ref(itemsId)},
          {"_size", Primitive, PrimitiveInfo(8), Int(size)},
          {"_version", Primitive, PrimitiveInfo(8), Int(version)}};
}

inline Bytes ListRecord(std::int32_t id, std::int32_t itemsId, std::int32_t size) {
  return ClassRecord(4, id, kListClass, ListMembers(itemsId, size));
}

// Takes its layout from the object metadataId, so only values follow, in the order ListMembers
// declares: items, size, version.
inline Bytes ListWithId(std::int32_t id, std::int32_t metadataId, std::int32_t itemsId, std::int32_t size) {
  return Bytes().u8(1).i32(id).i32(metadataId).add(Ref(itemsId)).add(Int(size)).add(Int(0));
}

// The length is written as given. A null run in the slots counts for as many slots as it states,
// so a full array can have fewer records than its length.
inline Bytes Array(std::int32_t id, std::int32_t length, const Bytes& slots) {
  return Bytes().u8(17).i32(id).i32(length).add(slots);
}

inline constexpr std::string_view kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

// A whole file around a GameData record and what follows it.
inline std::vector<std::uint8_t> File(const std::vector<Member>& members, const Bytes& after = Bytes()) {
  // The library comes before the record that refers to it, and the end record closes the file, so
  // lists and arrays that members refer to belong in the part after GameData.
  return (Header() + Library(2, kLibrary) + GameDataRecord(members) + after + End()).data;
}

}  // namespace nrbf
