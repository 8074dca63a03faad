// The colour identifiers, registered with the layout reader and writer.
#include "platform/classes/Layout.h"
#include "platform/graphics/Color.h"

namespace kvb::detail {

namespace {

// Matches the name without regard to letter case through IdentToColor; for an unknown name it
// returns false and leaves color unchanged.
bool ToColor(std::string_view ident, std::uint32_t& color) noexcept {
    const auto c = IdentToColor(ident);
    if (!c) return false;
    color = *c;
    return true;
}

// Gives the first name listed for a value, so 0xC0C0C0 becomes clSilver rather than clLtGray; an
// unnamed value returns false and leaves ident unchanged.
bool ToIdent(std::uint32_t color, std::string_view& ident) noexcept {
    const auto name = ColorToIdent(color);
    if (!name) return false;
    ident = *name;
    return true;
}

}  // namespace

// The static initialiser runs the registration on the first call only; later calls just return
// true.
bool RegisterColorIdentsOnce() noexcept {
    static const bool done = [] {
        RegisterColorIdents({&ToColor, &ToIdent});
        return true;
    }();
    return done;
}

}  // namespace kvb::detail
