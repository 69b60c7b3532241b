#pragma once
// Base64 in the standard alphabet with '=' padding (RFC 4648, section 4), for bytes kept inside
// text documents.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Base64 {

std::string Encode(const std::vector<std::uint8_t>& bytes);
// Nothing for a text that is not a whole number of padded groups of the alphabet.
std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);

}  // namespace engine::Base64
