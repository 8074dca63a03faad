// Small components for the object-model and layout tests: every property kind, a two-level
// sub-object, a parent link like a control's, and a log of what setters and Loaded saw.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/classes/Classes.h"
#include "platform/graphics/Color.h"

namespace kvb::test {

// The layout tests read and write Kind by these names, as in Kind = tkThird.
enum TTestKind : std::uint8_t { tkNone, tkFirst, tkSecond, tkThird };
KVB_ENUM_NAMES(TTestKind, "tkNone", "tkFirst", "tkSecond", "tkThird")
enum TTestStyle : std::uint8_t { tsBold, tsItalic, tsUnderline };
// The writer emits a set as a bracketed list in declaration order: reading [tsItalic, tsBold]
// writes back [tsBold, tsItalic].
KVB_ENUM_NAMES(TTestStyle, "tsBold", "tsItalic", "tsUnderline")
using TTestStyles = TSet<TTestStyle>;

// What the setters saw: "Item1.Count=5 loading" and "Loaded Item1".
std::vector<std::string>& Log();

// TTestInner is the innermost sub-object, reached from an item as Sub.Inner. It holds a double and
// a float so both float widths are read and written.
class TTestInner : public TPersistent {
    KVB_CLASS_INFO()
public:
    double Value() const { return value_; }
    // Defined out of line so that each call appends "Inner.Value" to Log().
    void SetValue(double v);
    float Single() const { return single_; }
    void SetSingle(float v) { single_ = v; }
    // Copies both values only from another TTestInner. Any other source goes to
    // TPersistent::Assign.
    void Assign(TPersistent* Source) override;

private:
    double value_ = 0;
    float single_ = 0;
};

// TTestSub is a sub-object owned by TTestItem. Its properties appear in the layout under a "Sub."
// prefix, as in Sub.Color or Sub.OnChange, and Inner adds a second level, as in Sub.Inner.Value.
class TTestSub : public TPersistent {
    KVB_CLASS_INFO()
public:
    TTestSub();
    TColor Color() const { return color_; }
    void SetColor(TColor v);
    Integer Size() const { return size_; }
    void SetSize(Integer v) { size_ = v; }
    TTestStyles Style() const { return style_; }
    void SetStyle(TTestStyles v) { style_ = v; }
    // Has no setter, so a reader can only change the owned object's properties in place.
    TTestInner* Inner() const { return inner_.get(); }
    const TNotifyEvent& OnChange() const { return onChange_; }
    void SetOnChange(TNotifyEvent h) { onChange_ = std::move(h); }
    // Copies color, size and style, and copies inner's values through its own Assign. It does not
    // copy onChange_.
    void Assign(TPersistent* Source) override;

private:
    TColor color_ = clBlack;
    Integer size_ = 8;
    // Starts as the empty set, which is written as Sub.Style = [].
    TTestStyles style_;
    // Created by the constructor and never replaced, so Inner() always returns a live object.
    std::unique_ptr<TTestInner> inner_;
    TNotifyEvent onChange_;
};

// TTestItem is the creatable component with one published property of each kind, an owned
// sub-object, a component reference (Buddy) and a parent link. Its setters, Loaded and destructor
// record what they saw in Log().
class TTestItem : public TComponent {
    KVB_CLASS_INFO()
public:
    // Also creates sub_, so Sub() is never null.
    explicit TTestItem(TComponent* owner);
    // Appends "Destroy " plus Name() to Log().
    ~TTestItem() override;

    Integer Count() const { return count_; }
    void SetCount(Integer v);
    std::uint8_t Small() const { return small_; }
    void SetSmall(std::uint8_t v) { small_ = v; }
    double Ratio() const { return ratio_; }
    void SetRatio(double v) { ratio_ = v; }
    Extended Precise() const { return precise_; }
    void SetPrecise(Extended v) { precise_ = v; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& v);
    char Letter() const { return letter_; }
    void SetLetter(char v) { letter_ = v; }
    TTestKind Kind() const { return kind_; }
    void SetKind(TTestKind v) { kind_ = v; }
    TTestStyles Styles() const { return styles_; }
    void SetStyles(TTestStyles v) { styles_ = v; }
    TColor Color() const { return color_; }
    void SetColor(TColor v) { color_ = v; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    TTestSub* Sub() const { return sub_.get(); }
    TTestItem* Buddy() const { return buddy_; }
    // Subscribes to the new buddy's free notification, so Notification clears buddy_ when that
    // buddy is destroyed.
    void SetBuddy(TTestItem* v);
    const TNotifyEvent& OnClick() const { return onClick_; }
    void SetOnClick(TNotifyEvent h) { onClick_ = std::move(h); }

    // Stores a non-owning parent and watches it as SetBuddy does. After a read, a nested object's
    // parent is the enclosing object.
    void SetParentComponent(TComponent* parent) override;
    TComponent* GetParentComponent() const override { return parent_; }
    void Loaded() override;
    // On opRemove, clears buddy_ or parent_ when it is the component going away.
    void Notification(TComponent* c, TOperation op) override;

    // Set to make the next Loaded throw.
    static inline bool failLoaded = false;

private:
    Integer count_ = 0;
    std::uint8_t small_ = 0;
    double ratio_ = 0;
    Extended precise_ = 0;
    std::string caption_;
    // No default is declared for Letter, so the default 'x' is still written as Letter = 'x'.
    char letter_ = 'x';
    TTestKind kind_ = tkNone;
    TTestStyles styles_;
    TColor color_ = clBlack;
    bool enabled_ = true;
    std::unique_ptr<TTestSub> sub_;
    // Non-owning; may point to a component of a different owner.
    TTestItem* buddy_ = nullptr;
    TComponent* parent_ = nullptr;
    TNotifyEvent onClick_;
};

// A second creatable class, to check reference classes.
class TTestOther : public TComponent {
    KVB_CLASS_INFO()
public:
    using TComponent::TComponent;
    Integer Tag() const { return tag_; }
    void SetTag(Integer v) { tag_ = v; }

private:
    Integer tag_ = 0;
};

// TTestForm is the root the tests read into. Event properties name its published methods ItemClick
// and FormShow, and calls to those methods are recorded in clicks and shows.
class TTestForm : public TComponent {
    KVB_CLASS_INFO()
public:
    // The owner defaults to null, so tests can create a form on the stack as a root.
    explicit TTestForm(TComponent* owner = nullptr) : TComponent(owner) {}
    ~TTestForm() override;
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& v);
    TTestItem* Main() const { return main_; }
    // Logs like SetBuddy and keeps main_ under free notification, so Main may refer to any item
    // that is later freed.
    void SetMain(TTestItem* v);
    const TNotifyEvent& OnShow() const { return onShow_; }
    void SetOnShow(TNotifyEvent h) { onShow_ = std::move(h); }

    // Records each sender, so a test can check which component fired a handler.
    void ItemClick(TObject* sender) { clicks.push_back(sender); }
    void FormShow(TObject* sender) { ++shows; }
    void Loaded() override;
    void Notification(TComponent* c, TOperation op) override;

    std::vector<TObject*> clicks;
    int shows = 0;

private:
    std::string title_;
    TTestItem* main_ = nullptr;
    TNotifyEvent onShow_;
};

// One property of every kind that can declare a default, each declared with its default.
class TTestDefaults : public TComponent {
    KVB_CLASS_INFO()
public:
    using TComponent::TComponent;
    Integer Count() const { return count_; }
    void SetCount(Integer v) { count_ = v; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool v) { enabled_ = v; }
    char Letter() const { return letter_; }
    void SetLetter(char v) { letter_ = v; }
    TTestKind Kind() const { return kind_; }
    void SetKind(TTestKind v) { kind_ = v; }
    TTestStyles Styles() const { return styles_; }
    void SetStyles(TTestStyles v) { styles_ = v; }
    TColor Color() const { return color_; }
    void SetColor(TColor v) { color_ = v; }
    double Ratio() const { return ratio_; }
    void SetRatio(double v) { ratio_ = v; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& v) { caption_ = v; }
    // No declared default: always written.
    Integer Plain() const { return plain_; }
    void SetPlain(Integer v) { plain_ = v; }

private:
    Integer count_ = 7;
    bool enabled_ = true;
    // Each initializer here equals the Default registered for the class, so a fresh instance
    // writes only Plain.
    char letter_ = '\xE9';
    TTestKind kind_ = tkSecond;
    TTestStyles styles_{tsBold, tsUnderline};
    TColor color_ = clBtnFace;
    double ratio_ = 0.25;
    std::string caption_ = "none";
    Integer plain_ = 0;
};

// Derives from the form to check published methods found through parents.
class TTestDerivedForm : public TTestForm {
    // Adds only methods. ItemClick and FormShow must be found through TTestForm's class info.
    KVB_CLASS_INFO()
public:
    using TTestForm::TTestForm;
    void Extra(TObject*) {}
    // An event handler of the wrong signature for TNotifyEvent properties.
    void WrongSignature(int) {}
};

}  // namespace kvb::test
