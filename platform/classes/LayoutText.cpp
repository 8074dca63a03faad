/*
 * Turns layout text into tokens and values, checks each value against a published property and
 * hands it to the property's setter, and turns property values back into the text the reader
 * accepts. The Lexer keeps a byte offset with line and column and gives one Token per Next call;
 * ParseValue works on the current token and leaves the one after the value in t. AssignValue
 * converts a parsed Value by the property's kind, and any fault becomes a LayoutError at the
 * value's position. FormatValue, QuoteString and FormatFloat write the same notations back, and
 * colour identifiers come from one process-wide table that RegisterColorIdents replaces.
 */
#include "platform/classes/LayoutText.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/classes/Layout.h"

namespace kvb::layout {

namespace {

// ASCII only, with the underscore counted as a letter, so a byte of 128 or more never starts or
// continues an identifier and Next reports it as an invalid character.
bool IsAlpha(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsDigit(char c) noexcept { return c >= '0' && c <= '9'; }
bool IsHex(char c) noexcept {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Meant only for a character that passes IsHex; any other character falls into the upper-case
// branch.
int HexValue(char c) noexcept {
    return IsDigit(c) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : c - 'A' + 10;
}

// strtold follows the process locale; layouts always use a point.
locale_t CLocale() {
    // Made on the first call and shared by every later one, so strtold_l reads a decimal point
    // whatever locale the process has set.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

TColorIdentTable& ColorIdents() noexcept {
    // Starts with both pointers null, so until RegisterColorIdents runs, AssignValue refuses
    // colour names and FormatValue writes colours as numbers.
    static TColorIdentTable table;
    return table;
}

}  // namespace

// Folds only A to Z, so "CLBTNFACE" equals "clBtnFace", but bytes outside ASCII must match
// exactly.
bool SameText(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
        if (x != y) return false;
    }
    return true;
}

// Keeps the first 40 bytes and adds "...", so an error message stays short even when the text has
// a very long name.
std::string Shorten(std::string_view s) {
    constexpr std::size_t kMax = 40;
    return s.size() <= kMax ? std::string(s) : std::string(s.substr(0, kMax)) + "...";
}

// The wording of a token in "... expected but X found" messages; a string is not quoted back
// because it may hold control codes.
std::string Describe(const Token& t) {
    switch (t.Kind) {
    case TokKind::EndOfText: return "end of text";
    case TokKind::Ident: return "'" + Shorten(t.Text) + "'";
    case TokKind::Integer:
    case TokKind::Float: return "number " + Shorten(t.Text);
    case TokKind::String: return "string";
    case TokKind::Symbol: return std::string("'") + t.Sym + "'";
    }
    return "?";
}

// Never returns, which is why the code that calls it at the end of a function needs no return
// after it.
void Fail(const TextPos& pos, std::string message) { throw LayoutError{std::move(message), pos}; }

// ---------------------------------------------------------------------------------------
// Tokenizer

void Lexer::Advance() noexcept {
    // Must not be called at the end of the text. A CRLF pair counts as one line end: the '\r' is
    // passed over without counting and the '\n' then starts the new line. A lone '\r' ends a line
    // by itself. Columns count bytes, from 1.
    const char c = text_[at_++];
    if (c == '\n' || (c == '\r' && Peek() != '\n')) {
        ++line_;
        column_ = 1;
    } else if (c != '\r') {
        ++column_;
    }
}

void Lexer::SkipSpace() noexcept {
    while (!AtEnd()) {
        const char c = Peek();
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
        Advance();
    }
}

// The position is taken after the white space, so an error points at the first character of the
// token. At the end of the text the default token comes back with only its position set. A minus
// sign is a symbol of its own; ParseValue joins it to the number that follows.
Token Lexer::Next() {
    SkipSpace();
    Token t;
    t.Pos = Pos();
    if (AtEnd()) return t;
    const std::size_t start = at_;
    const char c = Peek();
    if (IsAlpha(c)) {
        while (!AtEnd() && (IsAlpha(Peek()) || IsDigit(Peek()))) Advance();
        t.Kind = TokKind::Ident;
        t.Text = text_.substr(start, at_ - start);
    } else if (IsDigit(c) || c == '$') {
        ReadNumber(t);
        // For a floating-point number the text is all that is kept; ParseFloat parses it later in
        // the property's own width.
        t.Text = text_.substr(start, at_ - start);
    } else if (c == '\'' || c == '#') {
        ReadString(t);
    } else if (std::string_view("=:.,[]+-()<>{};").find(c) != std::string_view::npos) {
        Advance();
        t.Kind = TokKind::Symbol;
        t.Sym = c;
        t.Text = text_.substr(start, 1);
    } else {
        // For example a double quote is reported as "Invalid character #34".
        Fail(t.Pos, "Invalid character #" + std::to_string(static_cast<unsigned char>(c)));
    }
    return t;
}

// An overflow is only noted while the digits are read, so the whole literal is consumed first.
// Only an integer is then refused; a float keeps its text. For example 18446744073709551615 is the
// largest integer accepted, and 18446744073709551616 is "Integer too large".
void Lexer::ReadNumber(Token& t) {
    t.Kind = TokKind::Integer;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    bool overflow = false;
    std::uint64_t v = 0;
    if (Peek() == '$') {
        Advance();
        if (!IsHex(Peek())) Fail(Pos(), "Hexadecimal digit expected");
        while (IsHex(Peek())) {
            // Checked before the shift: more than 16 hexadecimal digits of value would lose the
            // top bits.
            if (v > (kMax >> 4)) overflow = true;
            v = (v << 4) | static_cast<std::uint64_t>(HexValue(Peek()));
            Advance();
        }
    } else {
        while (IsDigit(Peek())) {
            const auto d = static_cast<std::uint64_t>(Peek() - '0');
            // For 1844674407370955161 followed by 6, (max - 6) / 10 is 1844674407370955160, which
            // is smaller than v, so the next step would wrap.
            if (v > (kMax - d) / 10) overflow = true;
            v = v * 10 + d;
            Advance();
        }
        // At least one digit must follow the point, so "1." is refused; ".5" cannot occur because
        // a number must start with a digit or '$'.
        if (Peek() == '.') {
            Advance();
            if (!IsDigit(Peek())) Fail(Pos(), "Digit expected after the decimal point");
            while (IsDigit(Peek())) Advance();
            t.Kind = TokKind::Float;
        }
        if (Peek() == 'e' || Peek() == 'E') {
            Advance();
            if (Peek() == '+' || Peek() == '-') Advance();
            if (!IsDigit(Peek())) Fail(Pos(), "Digit expected in the exponent");
            while (IsDigit(Peek())) Advance();
            t.Kind = TokKind::Float;
        }
    }
    // Refuses a number run into a letter, digit or point, as in "12px", "1.2.3" or "$FFG".
    if (IsAlpha(Peek()) || IsDigit(Peek()) || Peek() == '.') Fail(t.Pos, "Invalid number");
    if (overflow && t.Kind == TokKind::Integer) Fail(t.Pos, "Integer too large");
    // For a float this holds only the digits before the point; ParseFloat uses it only for a '$'
    // literal.
    t.IntValue = v;
}

// Quoted parts and #nn codes are joined into one Str. A doubled quote inside a quoted part stands
// for one quote, so 'it''s' gives it's.
void Lexer::ReadString(Token& t) {
    t.Kind = TokKind::String;
    // Quoted parts and #nn codes follow each other without space: 'a'#13#10'b'.
    for (;;) {
        if (Peek() == '\'') {
            const TextPos open = Pos();
            Advance();
            for (;;) {
                // A quoted part cannot run past the end of its line; the error points at the
                // opening quote.
                if (AtEnd() || Peek() == '\n' || Peek() == '\r') Fail(open, "Unterminated string");
                if (Peek() == '\'') {
                    Advance();
                    // A single quote ends the part. Two quotes in a row fall through, and the
                    // second is stored as a literal quote.
                    if (Peek() != '\'') break;
                }
                t.Str.push_back(Peek());
                Advance();
            }
        } else if (Peek() == '#') {
            const TextPos at = Pos();
            Advance();
            unsigned code = 0;
            bool any = false;
            if (Peek() == '$') {
                Advance();
                while (IsHex(Peek())) {
                    // Held at 0x10000 so that a long run of digits cannot wrap the unsigned value
                    // back into 0..255. For example #99999999999 still ends as "out of range".
                    code = std::min(code * 16 + static_cast<unsigned>(HexValue(Peek())), 0x10000u);
                    any = true;
                    Advance();
                }
            } else {
                while (IsDigit(Peek())) {
                    code = std::min(code * 10 + static_cast<unsigned>(Peek() - '0'), 0x10000u);
                    any = true;
                    Advance();
                }
            }
            if (!any) Fail(at, "Character code expected after #");
            if (code > 255) Fail(at, "Character code out of range (0..255)");
            t.Str.push_back(static_cast<char>(code));
        } else {
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------
// Values

Value ParseValue(Lexer& lexer, Token& t) {
    // A leading minus sets Negative and must be followed by a number or an identifier, so that
    // -INF can be read. Magnitude and Text never hold the sign.
    Value v;
    v.Pos = t.Pos;
    if (t.Kind == TokKind::Symbol && t.Sym == '-') {
        v.Negative = true;
        t = lexer.Next();
        if (t.Kind != TokKind::Integer && t.Kind != TokKind::Float && t.Kind != TokKind::Ident)
            Fail(t.Pos, "Number expected but " + Describe(t) + " found");
    }
    switch (t.Kind) {
    case TokKind::Integer:
        v.Kind = Value::Integer;
        v.Magnitude = t.IntValue;
        v.Text = std::string(t.Text);
        t = lexer.Next();
        return v;
    case TokKind::Float:
        v.Kind = Value::Float;
        v.Text = std::string(t.Text);
        t = lexer.Next();
        return v;
    case TokKind::Ident:
        v.Kind = Value::Ident;
        v.Text = std::string(t.Text);
        t = lexer.Next();
        // A component of another root would be written Root.Name; keep the whole path.
        while (!v.Negative && t.Kind == TokKind::Symbol && t.Sym == '.') {
            t = lexer.Next();
            if (t.Kind != TokKind::Ident) Fail(t.Pos, "Identifier expected but " + Describe(t) + " found");
            v.Text += '.';
            v.Text += t.Text;
            t = lexer.Next();
        }
        return v;
    case TokKind::String:
        v.Kind = Value::String;
        v.Text = std::move(t.Str);
        t = lexer.Next();
        // Long strings are split over lines: 'first part' + 'second part'.
        while (t.Kind == TokKind::Symbol && t.Sym == '+') {
            t = lexer.Next();
            if (t.Kind != TokKind::String) Fail(t.Pos, "String expected but " + Describe(t) + " found");
            v.Text += t.Str;
            t = lexer.Next();
        }
        return v;
    case TokKind::Symbol:
        if (t.Sym == '[') {
            v.Kind = Value::Set;
            t = lexer.Next();
            // "[]" is the empty set, with no items.
            if (t.Kind == TokKind::Symbol && t.Sym == ']') {
                t = lexer.Next();
                return v;
            }
            for (;;) {
                if (t.Kind != TokKind::Ident) Fail(t.Pos, "Identifier expected but " + Describe(t) + " found");
                v.Items.push_back({std::string(t.Text), t.Pos});
                t = lexer.Next();
                if (t.Kind == TokKind::Symbol && t.Sym == ']') break;
                if (t.Kind != TokKind::Symbol || t.Sym != ',')
                    Fail(t.Pos, "',' or ']' expected but " + Describe(t) + " found");
                t = lexer.Next();
            }
            // Steps past the closing ']' so that t again holds the token after the value.
            t = lexer.Next();
            return v;
        }
        break;
    case TokKind::EndOfText: break;
    }
    // Reached for any other symbol and for the end of the text.
    Fail(t.Pos, "Value expected but " + Describe(t) + " found");
}

namespace {

const char* KindName(Value::ValueKind k) {
    switch (k) {
    case Value::Integer: return "an integer";
    case Value::Float: return "a floating-point number";
    case Value::String: return "a string";
    case Value::Ident: return "an identifier";
    case Value::Set: return "a set";
    }
    return "a value";
}

[[noreturn]] void WrongKind(const TPropInfo& p, const Value& v, const char* expected) {
    Fail(v.Pos, "Invalid value for property " + p.Name + ": " + expected + " expected but " +
                    KindName(v.Kind) + " found");
}

Int64 SignedValue(const TPropInfo& p, const Value& v) {
    // A negative magnitude may be as large as 2^63, because -9223372036854775808 fits in Int64. It
    // is returned directly, since negating 2^63 as an Int64 would overflow. A positive magnitude
    // must stay below 2^63.
    constexpr std::uint64_t kTop = std::uint64_t{1} << 63;
    if (v.Negative) {
        if (v.Magnitude > kTop) Fail(v.Pos, "Value out of range for property " + p.Name);
        return v.Magnitude == kTop ? std::numeric_limits<Int64>::min() : -static_cast<Int64>(v.Magnitude);
    }
    if (v.Magnitude >= kTop) Fail(v.Pos, "Value out of range for property " + p.Name);
    return static_cast<Int64>(v.Magnitude);
}

Int64 RangeChecked(const TPropInfo& p, const Value& v, Int64 x) {
    // For a one-byte unsigned property, 300 fails as "Value 300 out of range for property X
    // (0..255)".
    if (x < p.MinValue || x > p.MaxValue)
        Fail(v.Pos, "Value " + std::to_string(x) + " out of range for property " + p.Name + " (" +
                        std::to_string(p.MinValue) + ".." + std::to_string(p.MaxValue) + ")");
    return x;
}

// Parses the digits in the property's own width, so that the value is rounded once.
Extended ParseFloat(const TPropInfo& p, const Value& v) {
    // A '$' literal comes from the lexer's integer value. Otherwise the text is parsed as float,
    // double or long double, matching FloatBits. Any text left over, or an error from the
    // conversion, is refused. The sign is applied afterwards because the text never holds it.
    const std::string& s = v.Text;
    Extended x = 0;
    bool ok = false;
    if (!s.empty() && s[0] == '$') {
        x = static_cast<Extended>(v.Magnitude);
        ok = true;
    } else if (p.FloatBits == 32) {
        float f = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), f);
        ok = r.ec == std::errc() && r.ptr == s.data() + s.size();
        x = f;
    } else if (p.FloatBits == 64) {
        double d = 0;
        auto r = std::from_chars(s.data(), s.data() + s.size(), d);
        ok = r.ec == std::errc() && r.ptr == s.data() + s.size();
        x = d;
    } else {
        char* end = nullptr;
        // Uses the C locale so the decimal point is read the same in every process; an infinite
        // result means the value overflowed.
        x = strtold_l(s.c_str(), &end, CLocale());
        // Subnormal results are values like any other; only overflow is refused.
        ok = end == s.c_str() + s.size() && !std::isinf(x);
    }
    if (!ok) Fail(v.Pos, "Floating-point value out of range for property " + p.Name);
    return v.Negative ? -x : x;
}

// Runs the setter and turns any std::exception it throws into a LayoutError at the value's
// position. A LayoutError is passed on unchanged, so it keeps its own position.
template <class F>
void CallSetter(const Value& v, F&& set) {
    try {
        set();
    } catch (const LayoutError&) {
        throw;
    } catch (const std::exception& e) {
        Fail(v.Pos, e.what());
    }
}

}  // namespace

// Checks the value's kind for the property's kind, converts it, range-checks it and only then
// calls the setter, so a value that fails leaves the property untouched. Object, Component and
// Event properties are always refused here.
void AssignValue(TPersistent* instance, const TPropInfo& p, const Value& v) {
    switch (p.Kind) {
    case TPropKind::Integer: {
        if (v.Kind != Value::Integer) WrongKind(p, v, "an integer");
        const Int64 x = RangeChecked(p, v, SignedValue(p, v));
        CallSetter(v, [&] { p.SetOrd(instance, x); });
        return;
    }
    case TPropKind::Float: {
        Extended x = 0;
        if (v.Kind == Value::Integer || v.Kind == Value::Float) {
            x = ParseFloat(p, v);
        } else if (v.Kind == Value::Ident && SameText(v.Text, "INF")) {
            x = v.Negative ? -std::numeric_limits<Extended>::infinity() : std::numeric_limits<Extended>::infinity();
        } else if (v.Kind == Value::Ident && !v.Negative && SameText(v.Text, "NAN")) {
            x = std::numeric_limits<Extended>::quiet_NaN();
        } else {
            WrongKind(p, v, "a number");
        }
        CallSetter(v, [&] { p.SetFloat(instance, x); });
        return;
    }
    case TPropKind::Boolean: {
        // True and False are matched case-insensitively; a negative identifier is refused.
        if (v.Kind != Value::Ident || v.Negative) WrongKind(p, v, "True or False");
        Int64 x = 0;
        if (SameText(v.Text, "True"))
            x = 1;
        else if (!SameText(v.Text, "False"))
            Fail(v.Pos, "Invalid value for property " + p.Name + ": True or False expected but '" +
                            Shorten(v.Text) + "' found");
        CallSetter(v, [&] { p.SetOrd(instance, x); });
        return;
    }
    case TPropKind::String:
        if (v.Kind != Value::String) WrongKind(p, v, "a string");
        CallSetter(v, [&] { p.SetStr(instance, v.Text); });
        return;
    case TPropKind::Char: {
        if (v.Kind != Value::String) WrongKind(p, v, "a character");
        // Exactly one byte after the quoted parts and codes are joined, so 'a' and #13 are
        // accepted and '' or 'ab' are not.
        if (v.Text.size() != 1)
            Fail(v.Pos, "Invalid value for property " + p.Name + ": one character expected");
        const Int64 x = static_cast<unsigned char>(v.Text[0]);
        CallSetter(v, [&] { p.SetOrd(instance, x); });
        return;
    }
    case TPropKind::Enum: {
        if (v.Kind != Value::Ident || v.Negative) WrongKind(p, v, "an enumeration value");
        // The ordinal comes from a case-insensitive search of the enumeration's names.
        const int x = p.Enum->IndexOf(v.Text);
        if (x < 0)
            Fail(v.Pos, "Invalid value for property " + p.Name + ": '" + Shorten(v.Text) +
                            "' is not a value of " + std::string(p.Enum->TypeName));
        CallSetter(v, [&] { p.SetOrd(instance, x); });
        return;
    }
    case TPropKind::Set: {
        if (v.Kind != Value::Set) WrongKind(p, v, "a set");
        std::uint64_t bits = 0;
        for (const Value::Item& item : v.Items) {
            const int x = p.Enum->IndexOf(item.Name);
            // Bits above 63 cannot be held in the 64-bit mask. A name that appears twice sets the
            // same bit again, so names with ordinals 0 and 2 give bits 5.
            if (x < 0 || x >= 64)
                Fail(item.Pos, "Invalid value for property " + p.Name + ": '" + Shorten(item.Name) +
                                   "' is not a value of " + std::string(p.Enum->TypeName));
            bits |= std::uint64_t{1} << x;
        }
        CallSetter(v, [&] { p.SetOrd(instance, static_cast<Int64>(bits)); });
        return;
    }
    case TPropKind::Color: {
        Int64 x = 0;
        // A colour is either a name the registered table knows or an integer checked against the
        // property's range; a negative identifier falls through to the wrong-kind error.
        if (v.Kind == Value::Ident && !v.Negative) {
            std::uint32_t c = 0;
            const TColorIdentTable& names = ColorIdents();
            if (names.ToColor == nullptr || !names.ToColor(v.Text, c))
                Fail(v.Pos, "Invalid value for property " + p.Name + ": '" + Shorten(v.Text) +
                                "' is not a colour");
            x = static_cast<Int64>(c);
        } else if (v.Kind == Value::Integer) {
            x = RangeChecked(p, v, SignedValue(p, v));
        } else {
            WrongKind(p, v, "a colour");
        }
        CallSetter(v, [&] { p.SetOrd(instance, x); });
        return;
    }
    case TPropKind::Object:
        Fail(v.Pos, "Property " + p.Name + " is an object: set its properties as " + p.Name + ".Name = value");
    case TPropKind::Component:
    case TPropKind::Event:
        Fail(v.Pos, "Property " + p.Name + " cannot be set from a value here");
    }
    Fail(v.Pos, "Property " + p.Name + " cannot be set");
}

// ---------------------------------------------------------------------------------------
// Writing values

std::string QuoteString(std::string_view s) {
    // Printable ASCII goes inside quotes, with each quote doubled, and every other byte becomes #n
    // in decimal. For example "a\r\nb" becomes 'a'#13#10'b', which ReadString reads back to the
    // same bytes. The empty string is written as ''.
    if (s.empty()) return "''";
    std::string out;
    bool quoted = false;
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 32 && b < 127) {
            if (!quoted) out += '\'';
            quoted = true;
            out += ch;
            if (ch == '\'') out += '\'';
        } else {
            if (quoted) out += '\'';
            quoted = false;
            out += '#';
            out += std::to_string(b);
        }
    }
    if (quoted) out += '\'';
    return out;
}

std::string FormatFloat(Extended value, int bits) {
    // The names AssignValue accepts for a Float property.
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    char buf[128];
    std::to_chars_result r{};
    // The shortest text that reads back to the same value in the property's own width.
    if (bits == 32)
        r = std::to_chars(buf, buf + sizeof buf, static_cast<float>(value));
    else if (bits == 64)
        r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value));
    else
        r = std::to_chars(buf, buf + sizeof buf, value);
    // std::to_chars without a precision writes the shortest text that reads back to the same value
    // in that width; for example 0.1f is written as 0.1 and not as the longer decimal of its
    // double widening.
    return std::string(buf, r.ptr);
}

// Returns false when the value has no text the reader would accept: Object and Event properties,
// an enumeration ordinal outside the names, and a referenced component with an empty name.
bool FormatValue(const TPersistent* instance, const TPropInfo& p, std::string& out) {
    switch (p.Kind) {
    case TPropKind::Integer:
        out = std::to_string(p.GetOrd(instance));
        return true;
    case TPropKind::Float:
        out = FormatFloat(p.GetFloat(instance), p.FloatBits);
        return true;
    case TPropKind::Boolean:
        out = p.GetOrd(instance) != 0 ? "True" : "False";
        return true;
    case TPropKind::String:
        out = QuoteString(p.GetStr(instance));
        return true;
    case TPropKind::Char:
        // A byte outside printable ASCII comes out as a code, so 13 becomes #13.
        out = QuoteString(std::string(1, static_cast<char>(p.GetOrd(instance))));
        return true;
    case TPropKind::Enum: {
        const Int64 x = p.GetOrd(instance);
        if (x < 0 || x >= static_cast<Int64>(p.Enum->Names.size())) return false;
        out = std::string(p.Enum->Names[static_cast<std::size_t>(x)]);
        return true;
    }
    case TPropKind::Set: {
        const auto bits = static_cast<std::uint64_t>(p.GetOrd(instance));
        out = "[";
        // Bits beyond the enumeration's names are not written.
        for (std::size_t i = 0; i < p.Enum->Names.size() && i < 64; ++i)
            if (bits & (std::uint64_t{1} << i)) {
                if (out.size() > 1) out += ", ";
                out += p.Enum->Names[i];
            }
        out += "]";
        return true;
    }
    case TPropKind::Color: {
        const Int64 x = p.GetOrd(instance);
        const TColorIdentTable& names = ColorIdents();
        std::string_view ident;
        // A registered name is preferred; only a value that fits in 32 bits is offered to the
        // table.
        if (x >= 0 && x <= 0xFFFFFFFF && names.ToIdent != nullptr &&
            names.ToIdent(static_cast<std::uint32_t>(x), ident)) {
            out = std::string(ident);
            return true;
        }
        // For example 0xFF000005 is written $FF000005, which the lexer reads back as an Integer. A
        // negative value and one up to the int32 maximum stay in decimal.
        if (x > std::numeric_limits<std::int32_t>::max()) {
            // System colours and the like read better in hexadecimal.
            char buf[24];
            std::snprintf(buf, sizeof buf, "$%08llX", static_cast<unsigned long long>(x));
            out = buf;
        } else {
            out = std::to_string(x);
        }
        return true;
    }
    case TPropKind::Component: {
        const TPersistent* ref = p.GetObj(instance);
        const auto* c = dynamic_cast<const TComponent*>(ref);
        out = c == nullptr ? "nil" : c->Name();
        // A null reference is written as nil and counts as written.
        return c == nullptr || !c->Name().empty();
    }
    case TPropKind::Object:
    case TPropKind::Event: return false;
    }
    return false;
}

}  // namespace kvb::layout

namespace kvb {

// Copies the table over the one kept in ColorIdents, so the last registration wins for every later
// read and write.
void RegisterColorIdents(const TColorIdentTable& table) noexcept { layout::ColorIdents() = table; }

}  // namespace kvb
