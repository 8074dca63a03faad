// Names a stored layout may write for values of a kind the object model does not define itself:
// the colour identifiers ("clBtnFace") belong to the graphics layer, which registers them here.
#pragma once

#include <cstdint>
#include <string_view>

namespace kvb {

// ToColor matches names case-insensitively; ToIdent answers the name a writer uses for a value.
struct TColorIdentTable {
    bool (*ToColor)(std::string_view ident, std::uint32_t& color) noexcept = nullptr;
    bool (*ToIdent)(std::uint32_t color, std::string_view& ident) noexcept = nullptr;
};
// Until a table is registered, colours are read and written as numbers only; a later
// registration replaces an earlier one.
void RegisterColorIdents(const TColorIdentTable& table) noexcept;

}  // namespace kvb
