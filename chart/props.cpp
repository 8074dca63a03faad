// The chart's settings objects: axis settings, joined layers, background image and area.
#include <cmath>
#include <cstdio>
#include <string>

#include "chart/KVB_plotix.h"

namespace kvb {

// =======================================================================================
// [SECTION] Registration

const TClassInfo& TScaleProps::StaticClassInfo() {
    using P = TScaleProps;
    // The class info is built once, on the first call, and kept in a function-local static. Each
    // entry ties a published name to a getter and setter, with TPersistent's info as the parent.
    // Font and DateFormat are given a getter only, so they take no setter through this table.
    static const TClassInfo& info = DefineClass(
        TClassBuilder<P>("TScaleProps", &TPersistent::StaticClassInfo())
            .Str("Caption", &P::Caption, &P::SetCaption)
            .Int("CaptionPosX", &P::CaptionPosX, &P::SetCaptionPosX)
            .Int("CaptionPosY", &P::CaptionPosY, &P::SetCaptionPosY)
            .Enum("CaptionAlignment", &P::CaptionAlignment, &P::SetCaptionAlignment)
            .Enum("CaptionAnchor", &P::CaptionAnchor, &P::SetCaptionAnchor)
            .Color("ColorScale", &P::ColorScale, &P::SetColorScale)
            .Object("DateFormat", &P::DateFormat)
            .Int("DecPlaces", &P::DecPlaces, &P::SetDecPlaces)
            .Object("Font", &P::Font)
            .Bool("Logarithmic", &P::Logarithmic, &P::SetLogarithmic)
            .Enum("LabelType", &P::LabelType, &P::SetLabelType)
            .Int("MinTicks", &P::MinTicks, &P::SetMinTicks)
            .Float("MinRange", &P::MinRange, &P::SetMinRange)
            .Enum("MouseAction", &P::MouseAction, &P::SetMouseAction)
            .Float("RangeLow", &P::RangeLow, &P::SetRangeLow)
            .Float("RangeHigh", &P::RangeHigh, &P::SetRangeHigh)
            .Bool("ShortTicks", &P::ShortTicks, &P::SetShortTicks)
            .Str("ScaleInscript", &P::ScaleInscript, &P::SetScaleInscript)
            .Int("ScalePos", &P::ScalePos, &P::SetScalePos)
            .Str("UserTickText", &P::UserTickText, &P::SetUserTickText)
            .Bool("Visible", &P::Visible, &P::SetVisible)
            .Event("OnChange", &P::OnChange, &P::SetOnChange)
            .Build());
    return info;
}
KVB_REGISTER_CLASS(TScaleProps);

const TClassInfo& TScalePropsHoriz::StaticClassInfo() {
    // Adds only ScaleLocation; every other property comes through the parent pointer to
    // TScaleProps's info.
    static const TClassInfo& info = DefineClass(
        TClassBuilder<TScalePropsHoriz>("TScalePropsHoriz", &TScaleProps::StaticClassInfo())
            .Enum("ScaleLocation", &TScalePropsHoriz::ScaleLocation, &TScalePropsHoriz::SetScaleLocation)
            .Build());
    return info;
}
KVB_REGISTER_CLASS(TScalePropsHoriz);

const TClassInfo& TScalePropsVert::StaticClassInfo() {
    static const TClassInfo& info = DefineClass(
        TClassBuilder<TScalePropsVert>("TScalePropsVert", &TScaleProps::StaticClassInfo())
            .Enum("ScaleLocation", &TScalePropsVert::ScaleLocation, &TScalePropsVert::SetScaleLocation)
            .Build());
    return info;
}
KVB_REGISTER_CLASS(TScalePropsVert);

const TClassInfo& TJointLayers::StaticClassInfo() {
    // The builder is filled inside an immediately invoked lambda because the names are made in a
    // loop. That gives two properties per layer, 2 × ChartLayerCount in all.
    static const TClassInfo& info = DefineClass([] {
        TClassBuilder<TJointLayers> b("TJointLayers", &TPersistent::StaticClassInfo());
        // L01xControlledBy, L01yControlledBy, L02xControlledBy, … L16yControlledBy.
        for (Integer layer = 1; layer <= ChartLayerCount; ++layer) {
            // The longest name here is 16 characters plus the terminator, and snprintf truncates
            // rather than overruns if a layer number ever had more digits. For example, layer 3
            // gives "L03xControlledBy".
            char name[24];
            std::snprintf(name, sizeof name, "L%02dxControlledBy", static_cast<int>(layer));
            // Each lambda captures its layer by value, so every property reads and writes only its
            // own slot. Writing goes through SetXControlledBy, which means a loaded value passes
            // Join's checks and can throw.
            b.Int(name, [layer](const TJointLayers* j) { return j->XControlledBy(layer); },
                  [layer](TJointLayers* j, Integer v) { j->SetXControlledBy(layer, v); });
            std::snprintf(name, sizeof name, "L%02dyControlledBy", static_cast<int>(layer));
            b.Int(name, [layer](const TJointLayers* j) { return j->YControlledBy(layer); },
                  [layer](TJointLayers* j, Integer v) { j->SetYControlledBy(layer, v); });
        }
        return b.Build();
    }());
    return info;
}
KVB_REGISTER_CLASS(TJointLayers);

const TClassInfo& TBakGndImg::StaticClassInfo() {
    using B = TBakGndImg;
    // Name is listed before IncludePath; while IncludePath is false, SetName strips the path from
    // whatever it is given.
    static const TClassInfo& info = DefineClass(
        TClassBuilder<B>("TBakGndImg", &TPersistent::StaticClassInfo())
            .Str("Name", &B::Name, &B::SetName)
            .Bool("IncludePath", &B::IncludePath, &B::SetIncludePath)
            .Enum("FillMode", &B::FillMode, &B::SetFillMode)
            .Enum("AreaMode", &B::AreaMode, &B::SetAreaMode)
            .Color("AreaColor", &B::AreaColor, &B::SetAreaColor)
            .Float("AreaLeft", &B::AreaLeft, &B::SetAreaLeft)
            .Float("AreaRight", &B::AreaRight, &B::SetAreaRight)
            .Float("AreaTop", &B::AreaTop, &B::SetAreaTop)
            .Float("AreaBottom", &B::AreaBottom, &B::SetAreaBottom)
            .Build());
    return info;
}
KVB_REGISTER_CLASS(TBakGndImg);

// =======================================================================================
// [SECTION] TScaleProps

TScaleProps::TScaleProps() : dateFormat_(std::make_unique<TDTLabel>()), font_(std::make_unique<TFont>()) {
    // The members already exist here; InitDefaults recreates them only if they are null.
    InitDefaults();
}

// Handlers are cleared first so that a notification raised during destruction cannot reach a
// handler through this object. The font's handler captures this.
TScaleProps::~TScaleProps() {
    onChange_ = nullptr;
    font_->SetOnChange(nullptr);
    dateFormat_->SetOnChange(nullptr);
}

// Resets every setting without going through the setters, so none of these assignments raises
// Changed. The font's handler is detached while it is reset and reattached at the end.
void TScaleProps::InitDefaults() {
    if (!dateFormat_) dateFormat_ = std::make_unique<TDTLabel>();
    if (!font_) font_ = std::make_unique<TFont>();
    onChange_ = nullptr;
    dateFormat_->SetOnChange(nullptr);
    dateFormat_->SetOwnerDefaults();
    font_->SetOnChange(nullptr);
    // The default settings are copied into the existing TFont, so font_ keeps pointing at the same
    // object.
    TFont plain;
    font_->Assign(&plain);
    caption_.clear();
    captionPosX_ = 0;
    captionPosY_ = 0;
    captionAlignment_ = taCenter;
    captionAnchor_ = uaSclTopLft;
    colorScale_ = clBlack;
    // -2 lies inside the -3..12 range that SetDecPlaces clamps to.
    decPlaces_ = -2;
    logarithmic_ = false;
    labelType_ = ftNum;
    minTicks_ = 3;
    // While loadPhase_ is true, SetLogarithmic accepts true whatever the range and label type are.
    // In this file it is set only here and by Assign.
    loadPhase_ = true;
    rangeLow_ = 0.0;
    rangeHigh_ = 1.0;
    shortTicks_ = true;
    scaleInscript_.clear();
    scaleType_ = sctXT;
    vertScalePos_ = 0;
    horizScalePos_ = 0;
    // SetMinRange refuses anything at or below LogEpsilon, so this default can be replaced only by
    // a larger value.
    minRange_ = 1e-10;
    mouseAction_ = maNone;
    userTickText_.clear();
    visible_ = false;
    font_->SetOnChange([this](TObject*) { FontChanged(); });
}

// Every setter ends here. The handler runs even when the value did not change.
void TScaleProps::Changed() {
    if (onChange_) {
        // A copy: the handler may replace itself.
        const TNotifyEvent handler = onChange_;
        handler(this);
    }
}

// quietFont_ is true only inside a TQuiet scope, so font edits made by SetFont or Assign raise no
// notification of their own.
void TScaleProps::FontChanged() {
    if (!quietFont_) Changed();
}

namespace {
// Runs a copy into the font without its own notification.
struct TQuiet {
    // The constructor sets the flag and the destructor clears it, even when Assign throws. On
    // leaving, the flag is set to false rather than to its earlier value.
    bool& flag;
    explicit TQuiet(bool& f) : flag(f) { flag = true; }
    ~TQuiet() { flag = false; }
};
}  // namespace

// The plain setters store the value without checking it and notify once.
void TScaleProps::SetCaption(const std::string& value) {
    caption_ = value;
    Changed();
}
void TScaleProps::SetCaptionPosX(Integer value) {
    captionPosX_ = value;
    Changed();
}
void TScaleProps::SetCaptionPosY(Integer value) {
    captionPosY_ = value;
    Changed();
}
void TScaleProps::SetCaptionAlignment(TAlignment value) {
    captionAlignment_ = value;
    Changed();
}
void TScaleProps::SetCaptionAnchor(TScaleUnitAnchor value) {
    captionAnchor_ = value;
    Changed();
}
void TScaleProps::SetColorScale(TColor value) {
    colorScale_ = value;
    Changed();
}
void TScaleProps::SetMinTicks(Integer value) {
    minTicks_ = value;
    Changed();
}
void TScaleProps::SetShortTicks(bool value) {
    shortTicks_ = value;
    Changed();
}
void TScaleProps::SetScaleInscript(const std::string& value) {
    scaleInscript_ = value;
    Changed();
}
void TScaleProps::SetUserTickText(const std::string& value) {
    userTickText_ = value;
    Changed();
}
void TScaleProps::SetVisible(bool value) {
    visible_ = value;
    Changed();
}
void TScaleProps::SetScaleType(TScaleType value) {
    scaleType_ = value;
    Changed();
}

// A null font is ignored. The copy runs quietly, so exactly one Changed follows, however many font
// fields the copy alters.
void TScaleProps::SetFont(TFont* value) {
    if (value == nullptr) return;
    {
        TQuiet quiet(quietFont_);
        font_->Assign(value);
    }
    Changed();
}

// Assigning the object to itself skips the copy but still notifies. The date format's own handler
// is null, so changes made on it directly do not reach this object.
void TScaleProps::SetDateFormat(TDTLabel* value) {
    if (value == nullptr) return;
    if (value != dateFormat_.get()) dateFormat_->Assign(value);
    Changed();
}

void TScaleProps::SetDecPlaces(Integer value) {
    // Out-of-range values are clamped rather than refused: -5 gives -3, 20 gives 12, 7 stays 7.
    decPlaces_ = value < -3 ? -3 : value > 12 ? 12 : value;
    Changed();
}

// False is always accepted. True is accepted only during loadPhase_, or when both range ends are
// at least LogEpsilon and the labels are not date-time. A refused true leaves the flag as it was,
// but Changed still fires.
void TScaleProps::SetLogarithmic(bool value) {
    if (!value)
        logarithmic_ = false;
    else if (loadPhase_ || (rangeLow_ >= LogEpsilon && rangeHigh_ >= LogEpsilon && labelType_ != ftDateTime))
        logarithmic_ = true;
    Changed();
}

// Choosing date-time switches the logarithmic flag off directly. Choosing time forces 4 decimal
// places, which lies inside the clamp range.
void TScaleProps::SetLabelType(TFigType value) {
    labelType_ = value;
    if (value == ftDateTime) logarithmic_ = false;
    if (value == ftTime) decPlaces_ = 4;
    Changed();
}

// A non-finite value is dropped with no notification. If the new low comes within minRange_ of the
// high end, the high end is pushed to low + minRange_: with high 1.0 and minRange_ 1e-10, setting
// low to 1.0 gives high 1.0000000001. Otherwise the value is ignored on a logarithmic axis when it
// is below LogEpsilon. The ends are never put in order, so low may exceed high.
void TScaleProps::SetRangeLow(double value) {
    if (!std::isfinite(value)) return;
    if (std::fabs(rangeHigh_ - value) < minRange_) {
        // A push the double cannot hold (past the largest, or lost to rounding at this
        // magnitude) would leave equal or infinite ends: the value is refused.
        const double high = value + minRange_;
        if (!std::isfinite(high) || high == value) return;
        rangeLow_ = value;
        rangeHigh_ = high;
    } else if (!(logarithmic_ && value < LogEpsilon)) {
        rangeLow_ = value;
    }
    Changed();
}

// This mirrors SetRangeLow: a high end that comes too close pulls the low end down to high −
// minRange_. For example, with low 0 and minRange_ 1e-10, setting high to 0 gives low -1e-10.
void TScaleProps::SetRangeHigh(double value) {
    if (!std::isfinite(value)) return;
    if (std::fabs(rangeLow_ - value) < minRange_) {
        const double low = value - minRange_;
        if (!std::isfinite(low) || low == value) return;
        rangeHigh_ = value;
        rangeLow_ = low;
    } else if (!(logarithmic_ && value < LogEpsilon)) {
        rangeHigh_ = value;
    }
    Changed();
}

// Refused values leave everything unchanged. If the current span already covers the new minimum,
// it is stored without notification. Otherwise the span is widened to exactly the new minimum: low
// 0, high 1e-12 and value 1e-6 give a centre of 5e-13 and ends of 5e-13 ∓ 5e-7.
void TScaleProps::SetMinRange(double value) {
    if (!std::isfinite(value) || value <= LogEpsilon) return;
    if (std::fabs(rangeHigh_ - rangeLow_) >= value) {
        minRange_ = value;
        return;
    }
    // Widened about the old centre; halves first where the sum would overflow.
    double centre = (rangeHigh_ + rangeLow_) / 2;
    // For example, ends of 1.5e308 and 1.5e308 sum to infinity, but their halves, 7.5e307 each,
    // add back up to 1.5e308.
    if (!std::isfinite(centre)) centre = rangeHigh_ / 2 + rangeLow_ / 2;
    const double low = centre - value / 2, high = centre + value / 2;
    if (!std::isfinite(low) || !std::isfinite(high) || low == high) return;
    minRange_ = value;
    rangeLow_ = low;
    rangeHigh_ = high;
    Changed();
}

// The scale type chooses which of the two stored positions is read: sctXB and sctXT use the
// horizontal one, every other type the vertical one. Both positions are kept, so changing the type
// does not lose the other value.
Integer TScaleProps::ScalePos() const noexcept {
    return scaleType_ == sctXB || scaleType_ == sctXT ? horizScalePos_ : vertScalePos_;
}

void TScaleProps::SetScalePos(Integer value) {
    (scaleType_ == sctXB || scaleType_ == sctXT ? horizScalePos_ : vertScalePos_) = value;
    Changed();
}

// A source that is not a TScaleProps goes to the base class, and assigning to itself does nothing.
// Fields are copied directly, so the decimal clamp and the logarithmic check are not applied, and
// no Changed is raised. onChange_ and the subclasses' scaleLocation_ are not part of the copy.
void TScaleProps::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TScaleProps*>(Source);
    if (src == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    if (src == this) return;
    caption_ = src->caption_;
    captionPosX_ = src->captionPosX_;
    captionPosY_ = src->captionPosY_;
    captionAlignment_ = src->captionAlignment_;
    captionAnchor_ = src->captionAnchor_;
    colorScale_ = src->colorScale_;
    dateFormat_->Assign(src->dateFormat_.get());
    decPlaces_ = src->decPlaces_;
    logarithmic_ = src->logarithmic_;
    labelType_ = src->labelType_;
    {
        TQuiet quiet(quietFont_);
        font_->Assign(src->font_.get());
    }
    minTicks_ = src->minTicks_;
    loadPhase_ = src->loadPhase_;
    rangeLow_ = src->rangeLow_;
    rangeHigh_ = src->rangeHigh_;
    shortTicks_ = src->shortTicks_;
    scaleInscript_ = src->scaleInscript_;
    scaleType_ = src->scaleType_;
    horizScalePos_ = src->horizScalePos_;
    vertScalePos_ = src->vertScalePos_;
    minRange_ = src->minRange_;
    userTickText_ = src->userTickText_;
    visible_ = src->visible_;
}

// Hands over only to a destination whose class this object is, or descends from; any other
// destination's Assign would bounce straight back here.
void TScaleProps::AssignTo(TPersistent* Dest) {
    if (dynamic_cast<TScaleProps*>(Dest) != nullptr && InheritsFrom(Dest->ClassInfo())) {
        Dest->Assign(this);
        return;
    }
    TPersistent::AssignTo(Dest);
}

// The base constructor has already applied TScaleProps's defaults. This call sets the location and
// then applies them again.
TScalePropsHoriz::TScalePropsHoriz() { InitDefaults(); }

void TScalePropsHoriz::InitDefaults() {
    // slBottom matches the sctXT that the base defaults store.
    scaleLocation_ = slBottom;
    TScaleProps::InitDefaults();
}

void TScalePropsHoriz::SetScaleLocation(TScaleLocationHoriz value) {
    scaleLocation_ = value;
    // slTop maps to sctXB, and every other location to sctXT.
    StoreScaleType(value == slTop ? sctXB : sctXT);
    Changed();
}

TScalePropsVert::TScalePropsVert() { InitDefaults(); }

void TScalePropsVert::InitDefaults() {
    scaleLocation_ = slLeft;
    TScaleProps::InitDefaults();
}

void TScalePropsVert::SetScaleLocation(TScaleLocationVert value) {
    scaleLocation_ = value;
    // slRight maps to sctYL, and every other location to sctYR.
    StoreScaleType(value == slRight ? sctYL : sctYR);
    Changed();
}

// =======================================================================================
// [SECTION] TJointLayers

TJointLayers::TJointLayers(TCustomPlotix* Chart) : chart_(Chart) { InitDefaults(); }

// Entries hold 1-based layer numbers at index layer − 1. A layer that holds its own number is
// unjoined, which is the state AnyJoined tests against.
void TJointLayers::InitDefaults() noexcept {
    for (Integer i = 1; i <= ChartLayerCount; ++i) x_[i - 1] = y_[i - 1] = i;
}

// An out-of-range layer reads as 0, which is never a valid layer number.
Integer TJointLayers::XControlledBy(Integer layer) const noexcept {
    return layer >= 1 && layer <= ChartLayerCount ? x_[layer - 1] : 0;
}

Integer TJointLayers::YControlledBy(Integer layer) const noexcept {
    return layer >= 1 && layer <= ChartLayerCount ? y_[layer - 1] : 0;
}

bool TJointLayers::AnyJoined() const noexcept {
    for (Integer i = 1; i <= ChartLayerCount; ++i)
        if (x_[i - 1] != i || y_[i - 1] != i) return true;
    return false;
}

void TJointLayers::SetXControlledBy(Integer layer, Integer controller) { Join(true, layer, controller); }
void TJointLayers::SetYControlledBy(Integer layer, Integer controller) { Join(false, layer, controller); }

// An out-of-range layer is ignored silently, but an out-of-range controller throws. Joining a
// layer to itself unjoins it and returns without a range update or Changed. A controller must be
// unjoined on that axis, and the layer must control no other layer, so joins are one level deep.
// With x_ starting 1, 1, 3, joining layer 1 to 3 throws "Layer 1 is joined by other layers (2)",
// and joining layer 4 to 2 throws "Destination layer 2 is already joined".
void TJointLayers::Join(bool x, Integer layer, Integer controller) {
    if (layer < 1 || layer > ChartLayerCount) return;
    auto& entries = x ? x_ : y_;
    const std::string d = std::to_string(controller);
    if (controller < 1 || controller > ChartLayerCount)
        throw EKVBPlotixError("Destination layer " + d + " is out of range");
    if (controller == layer) {
        entries[layer - 1] = layer;
        return;
    }
    if (entries[controller - 1] != controller) throw EKVBPlotixError("Destination layer " + d + " is already joined");
    std::string list;
    for (Integer j = 1; j <= ChartLayerCount; ++j)
        if (j != layer && entries[j - 1] == layer) list += std::to_string(j) + ", ";
    if (!list.empty()) {
        // Drops the trailing ", ", so "2, 5, " becomes "2, 5".
        list.resize(list.size() - 2);
        throw EKVBPlotixError("Layer " + std::to_string(layer) + " is joined by other layers (" + list + ")");
    }
    entries[layer - 1] = controller;
    // The joined axis takes its controller's range at once; the other axis keeps its own.
    if (chart_ != nullptr) {
        // For an X join, the range comes from the controller's X scale and the layer's own Y
        // scale; a Y join takes them the other way round.
        const TScaleProps* sx = chart_->LayerScaleX(x ? controller : layer);
        const TScaleProps* sy = chart_->LayerScaleY(x ? layer : controller);
        chart_->SetLayerRange(layer, false, false, sx->RangeLow(), sy->RangeLow(), sx->RangeHigh(), sy->RangeHigh());
    }
    Changed();
}

void TJointLayers::Changed() {
    if (onChange_) {
        const TNotifyEvent handler = onChange_;
        handler(this);
    }
}

// Both arrays are copied without Join's checks, without a range update and without Changed; chart_
// is kept as it is.
void TJointLayers::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TJointLayers*>(Source);
    if (src == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    x_ = src->x_;
    y_ = src->y_;
}

void TJointLayers::AssignTo(TPersistent* Dest) {
    if (dynamic_cast<TJointLayers*>(Dest) != nullptr && InheritsFrom(Dest->ClassInfo())) {
        Dest->Assign(this);
        return;
    }
    TPersistent::AssignTo(Dest);
}

// =======================================================================================
// [SECTION] TBakGndImg

TBakGndImg::TBakGndImg() { InitDefaults(); }

void TBakGndImg::InitDefaults() {
    name_.clear();
    includePath_ = false;
    fillMode_ = bfStretch;
    areaMode_ = bamNone;
    areaColor_ = 0xDDDDDD;
    // RenderBackground maps these corners through the active layer's world-to-pixel mapping.
    areaLeft_ = -1.0;
    areaRight_ = 1.0;
    areaTop_ = 1.0;
    areaBottom_ = -1.0;
}

void TBakGndImg::Changed() {
    if (onChange_) {
        const TNotifyEvent handler = onChange_;
        handler(this);
    }
}

namespace {
// Everything after the last backslash, colon or slash is kept: "C:\img\a.bmp" gives "a.bmp",
// "a.bmp" stays as it is, and "dir/" gives an empty string.
std::string FileNamePart(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\:/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}
}  // namespace

// The path is stripped when the name is set. If SetName("d/a.bmp") runs while IncludePath is
// false, turning IncludePath on later still leaves "a.bmp".
void TBakGndImg::SetName(const std::string& value) {
    name_ = includePath_ ? value : FileNamePart(value);
    Changed();
}

void TBakGndImg::SetIncludePath(bool value) {
    includePath_ = value;
    // Turning the flag on keeps the current name as it is and restores no path.
    if (!value) name_ = FileNamePart(name_);
    Changed();
}

void TBakGndImg::SetFillMode(TBkgFill value) {
    fillMode_ = value;
    Changed();
}

void TBakGndImg::SetAreaMode(TBGAreaMode value) {
    areaMode_ = value;
    Changed();
}

void TBakGndImg::SetAreaColor(TColor value) {
    areaColor_ = value;
    Changed();
}

// A non-finite value is dropped with no notification. Nothing keeps left below right or bottom
// below top.
void TBakGndImg::SetArea(double& field, double value) {
    if (!std::isfinite(value)) return;
    field = value;
    Changed();
}

void TBakGndImg::SetAreaLeft(double value) { SetArea(areaLeft_, value); }
void TBakGndImg::SetAreaRight(double value) { SetArea(areaRight_, value); }
void TBakGndImg::SetAreaTop(double value) { SetArea(areaTop_, value); }
void TBakGndImg::SetAreaBottom(double value) { SetArea(areaBottom_, value); }

// Fields are copied directly, so the name is not stripped again and no Changed is raised.
void TBakGndImg::Assign(TPersistent* Source) {
    auto* src = dynamic_cast<TBakGndImg*>(Source);
    if (src == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    name_ = src->name_;
    includePath_ = src->includePath_;
    fillMode_ = src->fillMode_;
    areaMode_ = src->areaMode_;
    areaColor_ = src->areaColor_;
    areaLeft_ = src->areaLeft_;
    areaRight_ = src->areaRight_;
    areaTop_ = src->areaTop_;
    areaBottom_ = src->areaBottom_;
}

void TBakGndImg::AssignTo(TPersistent* Dest) {
    if (dynamic_cast<TBakGndImg*>(Dest) != nullptr && InheritsFrom(Dest->ClassInfo())) {
        Dest->Assign(this);
        return;
    }
    TPersistent::AssignTo(Dest);
}

}  // namespace kvb
