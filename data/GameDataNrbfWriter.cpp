#include "data/GameDataNrbfWriter.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "data/GameDataMembers.h"

namespace {

constexpr std::string_view kListClass =
    "System.Collections.Generic.List`1[[System.String, mscorlib, Version=4.0.0.0, Culture=neutral, "
    "PublicKeyToken=b77a5c561934e089]]";

using Kind = GameDataMember::Kind;

// The binary type of a member (Primitive, String or SystemClass), and the extra information
// the class layout gives for it.
std::uint8_t BinaryType(Kind kind) {
  switch (kind) {
    case Kind::Bool:
    case Kind::Int: return 0;
    case Kind::Text: return 1;
    case Kind::List: return 3;
  }
  return 0;
}

constexpr std::size_t kLists = GameDataMembers::Count(Kind::List);

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

class Out {
 public:
  explicit Out(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

  void U8(std::uint8_t value) { bytes_.push_back(value); }

  // Lowest byte first, whatever the host's byte order. Converting to unsigned keeps the shifts
  // well defined for negatives: -1 becomes FF FF FF FF.
  void I32(std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    const std::uint8_t le[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
    bytes_.insert(bytes_.end(), le, le + 4);
  }

  // The caller has checked that the length fits in 31 bits.
  void Text(std::string_view text) {
    // The length goes out seven bits at a time, lowest first, with the high bit set while more
    // follow. 300 becomes AC 02; an empty text is a single 00.
    auto length = static_cast<std::uint32_t>(text.size());
    while (length >= 0x80) {
      U8(static_cast<std::uint8_t>(length | 0x80));
      length >>= 7;
    }
    U8(static_cast<std::uint8_t>(length));
    const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
    bytes_.insert(bytes_.end(), data, data + text.size());
  }

  void Bytes(const std::vector<std::uint8_t>& bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }

  void ObjectString(std::int32_t id, std::string_view text) {
    U8(6);
    I32(id);
    Text(text);
  }

 private:
  std::vector<std::uint8_t>& bytes_;
};

// What follows the class name in the record's class layout, the same for every record: the
// member count, the names, the binary types and their extra information. Made once.
const std::vector<std::uint8_t>& ClassLayout() {
  static const std::vector<std::uint8_t> layout = [] {
    std::vector<std::uint8_t> bytes;
    Out w(bytes);
    w.I32(static_cast<std::int32_t>(GameDataMembers::kAll.size()));
    for (const GameDataMember& m : GameDataMembers::kAll) w.Text(m.name);
    for (const GameDataMember& m : GameDataMembers::kAll) w.U8(BinaryType(m.kind));
    for (const GameDataMember& m : GameDataMembers::kAll) {
      switch (m.kind) {
        case Kind::Bool: w.U8(1); break;  // Boolean
        case Kind::Int: w.U8(8); break;   // Int32
        case Kind::List: w.Text(kListClass); break;
        case Kind::Text: break;
      }
    }
    return bytes;
  }();
  return layout;
}

// Relies on Fits having bounded the list, so the size can be narrowed. A requested capacity below
// the size, negative ones included, yields the size.
std::int32_t Capacity(std::size_t size, const std::optional<std::int32_t>& requested) {
  const auto used = static_cast<std::int32_t>(size);
  if (requested) {
    return std::max(used, *requested);
  }
  if (used == 0) {
    return 0;
  }
  // Doubles from 4, so 5 items give 8 slots. Past half the 31-bit range it takes the exact size,
  // since doubling would overflow.
  std::int32_t capacity = 4;
  while (capacity < used) {
    capacity = capacity > kMax / 2 ? used : capacity * 2;
  }
  return capacity;
}

// Within the bounds the reader holds every file to, so that whatever is written reads back.
bool Fits(const std::optional<std::string>& text, std::size_t& total) {
  if (!text) return true;
  if (text->size() > GameData::kMaxTextLength) return false;
  total += text->size();
  return true;
}

// Adds to the same total as the single texts, so the byte limit applies to the whole record. A
// null list costs nothing.
bool Fits(const std::optional<std::vector<std::string>>& list, std::size_t& total) {
  if (!list) return true;
  if (list->size() > GameData::kMaxListLength) return false;
  for (const auto& item : *list) {
    if (item.size() > GameData::kMaxTextLength) return false;
    total += item.size();
  }
  return true;
}

}  // namespace

bool GameDataNrbfWriter::Write(const GameData& data, std::vector<std::uint8_t>& out, const Options& options) {
  out.clear();
  // The list members in declared order: their objects follow the record's values in that order.
  std::array<const std::optional<std::vector<std::string>>*, kLists> lists{};
  std::size_t estimate = 1024 + options.libraryName.size();
  std::size_t textBytes = 0;
  for (std::size_t i = 0; const GameDataMember& m : GameDataMembers::kAll) {
    if (m.kind == Kind::Text) {
      const std::optional<std::string>& text = data.*m.text;
      if (!Fits(text, textBytes)) return false;
      estimate += text.has_value() ? text->size() + 10 : 1;
    } else if (m.kind == Kind::List) {
      const std::optional<std::vector<std::string>>& list = data.*m.list;
      if (!Fits(list, textBytes)) return false;
      if (list) estimate += list->size() * 10;
      lists[i++] = &list;
    }
  }
  estimate += textBytes;
  if (textBytes > GameData::kMaxTextBytes || estimate > GameData::kMaxFileBytes) return false;
  out.reserve(estimate);
  Out w(out);

  // Header: root object 1, header id -1, version 1.0.
  w.U8(0);
  w.I32(1);
  w.I32(-1);
  w.I32(1);
  w.I32(0);
  // The library that declares GameData.
  w.U8(12);
  w.I32(2);
  w.Text(options.libraryName);
  // ClassWithMembersAndTypes: names, binary types, their extra information, library.
  w.U8(5);
  w.I32(1);
  w.Text("GameData");
  w.Bytes(ClassLayout());
  w.I32(2);

  // Object ids are handed out in the order the formatter meets the objects: texts as they are
  // written, lists when referenced, and each list's items array when the list is written.
  std::int32_t nextId = 3;
  std::array<std::int32_t, kLists> listIds{};
  for (std::size_t i = 0; const GameDataMember& m : GameDataMembers::kAll) {
    switch (m.kind) {
      case Kind::Bool: w.U8(data.*m.flag ? 1 : 0); break;
      case Kind::Int: w.I32(data.*m.number); break;
      case Kind::Text:
        if (const std::optional<std::string>& text = data.*m.text) {
          w.ObjectString(nextId++, *text);
        } else {
          w.U8(10);
        }
        break;
      case Kind::List:
        if (data.*m.list) {
          listIds[i] = nextId++;
          w.U8(9);
          w.I32(listIds[i]);
        } else {
          w.U8(10);
        }
        ++i;
        break;
    }
  }

  std::array<std::int32_t, kLists> arrayIds{};
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (!listIds[i]) continue;
    const auto size = static_cast<std::int32_t>((*lists[i])->size());
    w.U8(4);  // SystemClassWithMembersAndTypes
    w.I32(listIds[i]);
    w.Text(kListClass);
    w.I32(3);
    w.Text("_items");
    w.Text("_size");
    w.Text("_version");
    w.U8(6);  // StringArray
    w.U8(0);
    w.U8(0);
    w.U8(8);
    w.U8(8);
    arrayIds[i] = nextId++;
    w.U8(9);
    w.I32(arrayIds[i]);
    w.I32(size);
    w.I32(size);  // the change counter of a list filled by adding each text once
  }
  for (std::size_t i = 0; i < lists.size(); ++i) {
    if (!listIds[i]) continue;
    const auto& items = **lists[i];
    const std::int32_t capacity = Capacity(items.size(), options.listCapacity);
    w.U8(17);  // ArraySingleString
    w.I32(arrayIds[i]);
    w.I32(capacity);
    for (const auto& item : items) {
      w.ObjectString(nextId++, item);
    }
    const std::int32_t spare = capacity - static_cast<std::int32_t>(items.size());
    if (spare == 1) {
      w.U8(10);
    } else if (spare > 1 && spare < 256) {
      w.U8(13);
      w.U8(static_cast<std::uint8_t>(spare));
    } else if (spare >= 256) {
      w.U8(14);
      w.I32(spare);
    }
  }
  w.U8(11);  // MessageEnd
  if (out.size() > GameData::kMaxFileBytes) {
    out.clear();
    return false;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> GameDataNrbfWriter::Write(const GameData& data, const Options& options) {
  std::vector<std::uint8_t> out;
  if (!Write(data, out, options)) return std::nullopt;
  return out;
}

std::optional<std::vector<std::uint8_t>> GameDataNrbfWriter::Write(const GameData& data) {
  return Write(data, Options{});
}
