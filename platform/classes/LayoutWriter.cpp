/*
 * Serialises a component tree into indented text. Each component becomes an "object Name: Class"
 * block holding its stored property lines, followed by its children's blocks and closed by "end".
 * Writer walks the tree depth-first from the root. WriteProps flattens nested object properties
 * into dotted paths such as "Font.Size". Values at their declared default, events with no named
 * binding and references outside the root's ownership are left out. The written_ set keeps a
 * component that is reported twice from being written twice.
 */
#include <unordered_set>

#include "platform/classes/Layout.h"
#include "platform/classes/LayoutText.h"

namespace kvb {

using namespace layout;

namespace {

// Sub-objects may hold sub-objects; this bounds a registry that loops back on itself.
constexpr int kMaxSubObjectDepth = 16;

// The value equals the property's declared default, so a layout leaves it out.
bool AtDefault(const TPersistent* obj, const TPropInfo& p) {
    // A property with no declared default is always written, and any kind not listed below never
    // counts as being at its default.
    if (!p.HasDefault) return false;
    switch (p.Kind) {
    case TPropKind::Integer:
    case TPropKind::Boolean:
    case TPropKind::Char:
    case TPropKind::Enum:
    case TPropKind::Set:
    case TPropKind::Color: return p.GetOrd(obj) == p.DefaultOrd;
    case TPropKind::Float: return p.GetFloat(obj) == p.DefaultFloat;
    case TPropKind::String: return p.GetStr(obj) == p.DefaultStr;
    default: return false;
    }
}

// Each instance serves one Write call, because Write moves the accumulated buffer out.
class Writer {
public:
    explicit Writer(TComponent* root) : root_(root) {}

    std::string Write() {
        WriteComponent(root_, 1);
        return std::move(out_);
    }

private:
    void WriteComponent(TComponent* c, int depth) {
        if (depth > MaxLayoutDepth)
            throw EWriteError("Components nested more than " + std::to_string(MaxLayoutDepth) + " levels deep");
        written_.insert(c);
        // The indent is two spaces for each level below the root, so depth 1 gives none and depth
        // 3 gives four. Property lines sit two spaces further in.
        const std::string indent(static_cast<std::size_t>(2 * (depth - 1)), ' ');
        out_ += indent + "object ";
        // An unnamed component writes only its class name, as in "object TPanel".
        if (!c->Name().empty()) out_ += c->Name() + ": ";
        out_ += c->ClassName() + "\n";
        WriteProps(c, c, "", indent + "  ", 0);
        std::vector<TComponent*> children;
        // Children are collected before recursing, and null children are dropped. A child already
        // in written_ is skipped.
        c->GetChildren([&](TComponent* k) { if (k != nullptr) children.push_back(k); }, root_);
        for (TComponent* k : children)
            if (written_.count(k) == 0) WriteComponent(k, depth + 1);
        out_ += indent + "end\n";
    }

    void WriteProps(const TPersistent* obj, const TComponent* c, const std::string& prefix,
                    const std::string& indent, int subDepth) {
        // prefix holds the dotted path of the enclosing object properties. c is the component
        // whose event bindings are searched.
        for (const TPropInfo* p : obj->ClassInfo().AllProps()) {
            if (!p->Stored) continue;
            const std::string path = prefix + p->Name;
            std::string value;
            switch (p->Kind) {
            case TPropKind::Object: {
                // An object property writes no line of its own; its stored properties appear under
                // the prefixed path instead. The descent stops silently on a null getter, on a
                // property that returns its own object, or at kMaxSubObjectDepth.
                const TPersistent* sub = p->GetObj ? p->GetObj(obj) : nullptr;
                if (sub != nullptr && sub != obj && subDepth < kMaxSubObjectDepth)
                    WriteProps(sub, c, path + ".", indent, subDepth + 1);
                continue;
            }
            case TPropKind::Event: {
                if (!p->HasEvent || !p->HasEvent(obj)) continue;
                // A handler set in code has no name a layout could bind again.
                bool found = false;
                // The full dotted path is matched case-insensitively. If several bindings match,
                // the last one wins.
                for (const auto& [prop, method] : c->EventBindings())
                    if (SameText(prop, path)) {
                        value = method;
                        found = true;
                    }
                if (!found) continue;
                break;
            }
            case TPropKind::Component: {
                const auto* ref = dynamic_cast<const TComponent*>(p->GetObj(obj));
                if (ref == nullptr || ref->Name().empty()) continue;
                // Only names the reader can find again: Root and the components Root owns.
                if (ref != root_ && ref->Owner() != root_) continue;
                value = ref->Name();
                break;
            }
            default:
                // Simple kinds are skipped when they hold their default value or when FormatValue
                // reports failure.
                if (AtDefault(obj, *p) || !FormatValue(obj, *p, value)) continue;
            }
            out_ += indent + path + " = " + value + "\n";
        }
    }

    TComponent* root_;
    std::string out_;
    std::unordered_set<const TComponent*> written_;
};

}  // namespace

// A null root throws EWriteError, and so does nesting deeper than MaxLayoutDepth.
std::string WriteLayout(TComponent* root) {
    if (root == nullptr) throw EWriteError("No component to write");
    return Writer(root).Write();
}

}  // namespace kvb
