/*
 * Defines the test components' class info and their logging setters. Each StaticClassInfo builds
 * its TClassInfo once, in a function-local static, from a TClassBuilder given the parent's class
 * info. The properties are listed in the order the writer test expects them in written text.
 * Setters, Loaded and the item destructor append to the shared Log(). While the component has
 * csLoading they add " loading", so tests can check the order and state in which a reader calls
 * them.
 */
#include "TestComponents.h"

namespace kvb::test {

// The vector is created on first call and shared by every test. Nothing here clears it.
std::vector<std::string>& Log() {
    static std::vector<std::string> log;
    return log;
}

namespace {
// Returns " loading" only while csLoading is set, otherwise "".
std::string Loading(const TComponent* c) {
    return c->ComponentState().Contains(csLoading) ? " loading" : "";
}
}  // namespace

const TClassInfo& TTestInner::StaticClassInfo() {
    // Value and Single are written as Sub.Inner.Value and Sub.Inner.Single, in this order.
    static const TClassInfo& info = DefineClass(
        TClassBuilder<TTestInner>("TTestInner", &TPersistent::StaticClassInfo())
            .Float("Value", &TTestInner::Value, &TTestInner::SetValue)
            .Float("Single", &TTestInner::Single, &TTestInner::SetSingle)
            .Build());
    return info;
}

void TTestInner::SetValue(double v) {
    value_ = v;
    // Logs no name, because a TTestInner is not a component.
    Log().push_back("Inner.Value");
}

void TTestInner::Assign(TPersistent* Source) {
    if (auto* s = dynamic_cast<TTestInner*>(Source)) {
        value_ = s->value_;
        single_ = s->single_;
        return;
    }
    TPersistent::Assign(Source);
}

const TClassInfo& TTestSub::StaticClassInfo() {
    static const TClassInfo& info = DefineClass(
        TClassBuilder<TTestSub>("TTestSub", &TPersistent::StaticClassInfo())
            .Color("Color", &TTestSub::Color, &TTestSub::SetColor)
            .Int("Size", &TTestSub::Size, &TTestSub::SetSize)
            .Set("Style", &TTestSub::Style, &TTestSub::SetStyle)
            .Object("Inner", &TTestSub::Inner)
            .Event("OnChange", &TTestSub::OnChange, &TTestSub::SetOnChange)
            .Build());
    return info;
}

TTestSub::TTestSub() : inner_(std::make_unique<TTestInner>()) {}

void TTestSub::SetColor(TColor v) {
    color_ = v;
    Log().push_back("Sub.Color");
}

void TTestSub::Assign(TPersistent* Source) {
    if (auto* s = dynamic_cast<TTestSub*>(Source)) {
        color_ = s->color_;
        size_ = s->size_;
        style_ = s->style_;
        // Copies values into the existing inner object, so Inner() keeps returning the same
        // pointer.
        inner_->Assign(s->inner_.get());
        return;
    }
    TPersistent::Assign(Source);
}

const TClassInfo& TTestItem::StaticClassInfo() {
    // This order is the written order: Count, Small, Ratio and so on. Sub expands to Sub.Color,
    // Sub.Size, Sub.Style, Sub.Inner.* and Sub.OnChange before Buddy.
    static const TClassInfo& info = DefineClass(
        TClassBuilder<TTestItem>("TTestItem", &TComponent::StaticClassInfo())
            .Creatable()
            .Int("Count", &TTestItem::Count, &TTestItem::SetCount)
            .Int("Small", &TTestItem::Small, &TTestItem::SetSmall)
            .Float("Ratio", &TTestItem::Ratio, &TTestItem::SetRatio)
            .Float("Precise", &TTestItem::Precise, &TTestItem::SetPrecise)
            .Str("Caption", &TTestItem::Caption, &TTestItem::SetCaption)
            .Char("Letter", &TTestItem::Letter, &TTestItem::SetLetter)
            .Enum("Kind", &TTestItem::Kind, &TTestItem::SetKind)
            .Set("Styles", &TTestItem::Styles, &TTestItem::SetStyles)
            .Color("Color", &TTestItem::Color, &TTestItem::SetColor)
            .Bool("Enabled", &TTestItem::Enabled, &TTestItem::SetEnabled)
            .Object("Sub", &TTestItem::Sub)
            .Component("Buddy", &TTestItem::Buddy, &TTestItem::SetBuddy)
            .Event("OnClick", &TTestItem::OnClick, &TTestItem::SetOnClick)
            .Build());
    return info;
}
KVB_REGISTER_CLASS(TTestItem);

TTestItem::TTestItem(TComponent* owner) : TComponent(owner), sub_(std::make_unique<TTestSub>()) {}

// An unnamed item logs "Destroy " with an empty name.
TTestItem::~TTestItem() { Log().push_back("Destroy " + Name()); }

void TTestItem::SetCount(Integer v) {
    count_ = v;
    Log().push_back(Name() + ".Count=" + std::to_string(v) + Loading(this));
}

void TTestItem::SetCaption(const std::string& v) {
    caption_ = v;
    Log().push_back(Name() + ".Caption" + Loading(this));
}

void TTestItem::SetBuddy(TTestItem* v) {
    // Unsubscribe from the old buddy first, so freeing it later no longer reaches this item.
    if (buddy_ != nullptr) RemoveFreeNotification(buddy_);
    buddy_ = v;
    if (buddy_ != nullptr) FreeNotification(buddy_);
    // A null buddy logs as "nil".
    Log().push_back(Name() + ".Buddy=" + (v ? v->Name() : "nil") + Loading(this));
}

void TTestItem::SetParentComponent(TComponent* parent) {
    if (parent_ != nullptr) RemoveFreeNotification(parent_);
    parent_ = parent;
    if (parent_ != nullptr) FreeNotification(parent_);
}

// The base Loaded runs before the log line.
void TTestItem::Loaded() {
    TComponent::Loaded();
    Log().push_back("Loaded " + Name());
    if (failLoaded) {
        // The flag is cleared before throwing, so only one Loaded call fails per setting.
        failLoaded = false;
        throw EInvalidOperation("Loaded failed");
    }
}

void TTestItem::Notification(TComponent* c, TOperation op) {
    TComponent::Notification(c, op);
    // Runs after the base handling. Clearing the pointers keeps Buddy() and GetParentComponent()
    // from returning a freed component.
    if (op == opRemove) {
        if (c == buddy_) buddy_ = nullptr;
        if (c == parent_) parent_ = nullptr;
    }
}

const TClassInfo& TTestOther::StaticClassInfo() {
    static const TClassInfo& info = DefineClass(
        TClassBuilder<TTestOther>("TTestOther", &TComponent::StaticClassInfo())
            .Creatable()
            .Int("Tag", &TTestOther::Tag, &TTestOther::SetTag)
            .Build());
    return info;
}
KVB_REGISTER_CLASS(TTestOther);

const TClassInfo& TTestDefaults::StaticClassInfo() {
    using D = TTestDefaults;
    // Each Default matches its member initializer. Plain has no Default, so it is always written,
    // as Plain = 0.
    static const TClassInfo& info = DefineClass(
        TClassBuilder<D>("TTestDefaults", &TComponent::StaticClassInfo())
            .Creatable()
            .Int("Count", &D::Count, &D::SetCount).Default(7)
            .Bool("Enabled", &D::Enabled, &D::SetEnabled).Default(true)
            .Char("Letter", &D::Letter, &D::SetLetter).Default('\xE9')
            .Enum("Kind", &D::Kind, &D::SetKind).Default(tkSecond)
            .Set("Styles", &D::Styles, &D::SetStyles).Default(TTestStyles{tsBold, tsUnderline})
            .Color("Color", &D::Color, &D::SetColor).Default(clBtnFace)
            .Float("Ratio", &D::Ratio, &D::SetRatio).Default(0.25)
            .Str("Caption", &D::Caption, &D::SetCaption).Default("none")
            .Int("Plain", &D::Plain, &D::SetPlain)
            .Build());
    return info;
}
KVB_REGISTER_CLASS(TTestDefaults);

const TClassInfo& TTestForm::StaticClassInfo() {
    static const TClassInfo& info = DefineClass(
        TClassBuilder<TTestForm>("TTestForm", &TComponent::StaticClassInfo())
            .Str("Title", &TTestForm::Title, &TTestForm::SetTitle)
            .Component("Main", &TTestForm::Main, &TTestForm::SetMain)
            .Event("OnShow", &TTestForm::OnShow, &TTestForm::SetOnShow)
            .Method("ItemClick", &TTestForm::ItemClick)
            .Method("FormShow", &TTestForm::FormShow)
            .Build());
    return info;
}
KVB_REGISTER_CLASS(TTestForm);

// This runs in the derived destructor. From a base destructor, virtual calls would no longer reach
// TTestForm::Notification, and main_ could then outlive the item it names.
TTestForm::~TTestForm() {
    // Owned components go while this form is still a TTestForm, as a real form does it.
    Destroying();
    DestroyComponents();
}

void TTestForm::SetTitle(const std::string& v) {
    title_ = v;
    Log().push_back(Name() + ".Title" + Loading(this));
}

void TTestForm::SetMain(TTestItem* v) {
    if (main_ != nullptr) RemoveFreeNotification(main_);
    main_ = v;
    if (main_ != nullptr) FreeNotification(main_);
    Log().push_back(Name() + ".Main=" + (v ? v->Name() : "nil") + Loading(this));
}

void TTestForm::Loaded() {
    TComponent::Loaded();
    Log().push_back("Loaded " + Name());
}

void TTestForm::Notification(TComponent* c, TOperation op) {
    TComponent::Notification(c, op);
    // Clears Main when that item is freed, so Main() never returns a freed item.
    if (op == opRemove && c == main_) main_ = nullptr;
}

const TClassInfo& TTestDerivedForm::StaticClassInfo() {
    // Registers only the methods this class adds. Properties and methods inherited from TTestForm
    // come through its class info given as the parent.
    static const TClassInfo& info = DefineClass(
        TClassBuilder<TTestDerivedForm>("TTestDerivedForm", &TTestForm::StaticClassInfo())
            .Creatable()
            .Method("Extra", &TTestDerivedForm::Extra)
            .Method("WrongSignature", &TTestDerivedForm::WrongSignature)
            .Build());
    return info;
}
KVB_REGISTER_CLASS(TTestDerivedForm);

}  // namespace kvb::test
