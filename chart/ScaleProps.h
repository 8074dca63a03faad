// The chart's settings objects: the axis settings of one layer (TScaleProps and its horizontal
// and vertical kinds), which layers take their ranges from which (TJointLayers), and the
// background image or area of the chart (TBakGndImg). They store values, refuse or adjust some,
// and tell their owner about every accepted change through OnChange; they know nothing of
// pixels.
//
// Copies. Assign copies settings only. It does not hand over the source's change handler, nor
// TJointLayers' chart link: a chart installs its own handlers and link when it creates these
// objects and relies on hearing about its own objects only, and a handler or link copied from
// another chart would outlive that chart. So an object copied from a chart that is destroyed
// afterwards never calls into it.
//
// Numbers. A Double setting given NaN or an infinity ignores it: the old value stays and
// nobody is notified. A range setter whose result would not be finite (an end pushed past the
// largest double by MinRange) ignores its value the same way.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "base/KVB_kvbbase.h"
#include "chart/ChartModel.h"
#include "platform/classes/Classes.h"
#include "platform/graphics/Graphics.h"
#include "scale/KVB_Scale.h"

namespace kvb {

class TCustomPlotix;

// =======================================================================================
// [SECTION] Axis settings

// The settings of one axis of one layer.
class TScaleProps : public TPersistent {
    KVB_CLASS_INFO()
public:
    // Creates the date format and the font, then InitDefaults.
    TScaleProps();
    ~TScaleProps() override;
    TScaleProps(const TScaleProps&) = delete;
    TScaleProps& operator=(const TScaleProps&) = delete;

    // Every field to its default, OnChange and the date format's handler cleared, the font
    // back to the framework's default font and reporting its changes through Changed.
    void InitDefaults();
    // Calls OnChange with this object, if a handler is set.
    void Changed();

    // ---- published ---------------------------------------------------------------------
    const std::string& Caption() const noexcept { return caption_; }
    void SetCaption(const std::string& value);
    Integer CaptionPosX() const noexcept { return captionPosX_; }
    void SetCaptionPosX(Integer value);
    Integer CaptionPosY() const noexcept { return captionPosY_; }
    void SetCaptionPosY(Integer value);
    TAlignment CaptionAlignment() const noexcept { return captionAlignment_; }
    void SetCaptionAlignment(TAlignment value);
    TScaleUnitAnchor CaptionAnchor() const noexcept { return captionAnchor_; }
    void SetCaptionAnchor(TScaleUnitAnchor value);
    TColor ColorScale() const noexcept { return colorScale_; }
    void SetColorScale(TColor value);
    // Copies the given format's settings into the held one; the given object stays the caller's.
    TDTLabel* DateFormat() const noexcept { return dateFormat_.get(); }
    void SetDateFormat(TDTLabel* value);
    // Clamped to −3 … 12.
    Integer DecPlaces() const noexcept { return decPlaces_; }
    void SetDecPlaces(Integer value);
    // Copies the given font's attributes; one notification.
    TFont* Font() const noexcept { return font_.get(); }
    void SetFont(TFont* value);
    // True is taken unchecked while LoadPhase; afterwards only with both range ends ≥ 1e-100
    // and labels other than ftDateTime. Notifies whatever it stored.
    bool Logarithmic() const noexcept { return logarithmic_; }
    void SetLogarithmic(bool value);
    // ftDateTime turns Logarithmic off, ftTime sets DecPlaces to 4.
    TFigType LabelType() const noexcept { return labelType_; }
    void SetLabelType(TFigType value);
    Integer MinTicks() const noexcept { return minTicks_; }
    void SetMinTicks(Integer value);
    // Values ≤ 1e-100 are ignored; a range narrower than the new value is widened about its
    // centre to exactly that width, ascending.
    double MinRange() const noexcept { return minRange_; }
    void SetMinRange(double value);
    // A plain field: what a drag on this axis does.
    TMouseActMode MouseAction() const noexcept { return mouseAction_; }
    void SetMouseAction(TMouseActMode value) noexcept { mouseAction_ = value; }
    // An end closer than MinRange to the other pushes that one MinRange away; on a logarithmic
    // axis an end below 1e-100 is otherwise refused (and still notified).
    double RangeLow() const noexcept { return rangeLow_; }
    void SetRangeLow(double value);
    double RangeHigh() const noexcept { return rangeHigh_; }
    void SetRangeHigh(double value);
    bool ShortTicks() const noexcept { return shortTicks_; }
    void SetShortTicks(bool value);
    const std::string& ScaleInscript() const noexcept { return scaleInscript_; }
    void SetScaleInscript(const std::string& value);
    // Read and written through the slot of the current ScaleType: HorizScalePos for sctXB and
    // sctXT, VertScalePos for sctYL and sctYR.
    Integer ScalePos() const noexcept;
    void SetScalePos(Integer value);
    const std::string& UserTickText() const noexcept { return userTickText_; }
    void SetUserTickText(const std::string& value);
    bool Visible() const noexcept { return visible_; }
    void SetVisible(bool value);
    const TNotifyEvent& OnChange() const noexcept { return onChange_; }
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }

    // ---- public ------------------------------------------------------------------------
    TScaleType ScaleType() const noexcept { return scaleType_; }
    void SetScaleType(TScaleType value);
    Integer HorizScalePos() const noexcept { return horizScalePos_; }
    Integer VertScalePos() const noexcept { return vertScalePos_; }
    // True until the chart has read its stored settings: Logarithmic is then accepted
    // unchecked, so that a stored logarithmic axis can come back before its range does.
    bool LoadPhase() const noexcept { return loadPhase_; }
    void SetLoadPhase(bool value) noexcept { loadPhase_ = value; }
    // Stores a range as it is, without the setters' rules and without notifying: the chart's
    // own range operations check the values themselves.
    void StoreRange(double low, double high) noexcept {
        rangeLow_ = low;
        rangeHigh_ = high;
    }

    // Copies every setting but MouseAction and a descendant's ScaleLocation; notifies nobody.
    void Assign(TPersistent* Source) override;
    void AssignTo(TPersistent* Dest) override;

protected:
    // The field alone, for ScaleLocation, which notifies once itself.
    void StoreScaleType(TScaleType value) noexcept { scaleType_ = value; }

private:
    // The font reports its own changes; while the settings copy a font they report once
    // themselves (or, in Assign, not at all).
    void FontChanged();

    std::string caption_;
    Integer captionPosX_ = 0;
    Integer captionPosY_ = 0;
    TAlignment captionAlignment_ = taCenter;
    TScaleUnitAnchor captionAnchor_ = uaSclTopLft;
    TColor colorScale_ = clBlack;
    TNotifyEvent onChange_;
    std::unique_ptr<TDTLabel> dateFormat_;
    Integer decPlaces_ = -2;
    bool logarithmic_ = false;
    TFigType labelType_ = ftNum;
    std::unique_ptr<TFont> font_;
    Integer minTicks_ = 3;
    bool loadPhase_ = true;
    double rangeLow_ = 0.0;
    double rangeHigh_ = 1.0;
    bool shortTicks_ = true;
    std::string scaleInscript_;
    TScaleType scaleType_ = sctXT;
    Integer vertScalePos_ = 0;
    Integer horizScalePos_ = 0;
    double minRange_ = 1e-10;
    TMouseActMode mouseAction_ = maNone;
    std::string userTickText_;
    bool visible_ = false;
    bool quietFont_ = false;
};

// The settings of an X axis: below (slBottom, sctXT) or above (slTop, sctXB) the chart area.
class TScalePropsHoriz : public TScaleProps {
    KVB_CLASS_INFO()
public:
    TScalePropsHoriz();
    // ScaleLocation back to slBottom, then the inherited defaults.
    void InitDefaults();
    TScaleLocationHoriz ScaleLocation() const noexcept { return scaleLocation_; }
    // Sets ScaleType to match and notifies once.
    void SetScaleLocation(TScaleLocationHoriz value);

private:
    TScaleLocationHoriz scaleLocation_ = slBottom;
};

// The settings of a Y axis: left (slLeft, sctYR) or right (slRight, sctYL) of the chart area.
class TScalePropsVert : public TScaleProps {
    KVB_CLASS_INFO()
public:
    TScalePropsVert();
    void InitDefaults();
    TScaleLocationVert ScaleLocation() const noexcept { return scaleLocation_; }
    void SetScaleLocation(TScaleLocationVert value);

private:
    TScaleLocationVert scaleLocation_ = slLeft;
};

// =======================================================================================
// [SECTION] Joined layers

// Which layer's X range and which layer's Y range each of the 16 layers follows: entry i = i
// means layer i is independent. Joining is one level deep: a controlling layer is itself
// independent, and a layer that controls others cannot be made dependent; a refused join raises
// EKVBPlotixError and leaves every entry as it was.
class TJointLayers : public TPersistent {
    KVB_CLASS_INFO()
public:
    // Chart is the owning chart, whose ranges a new join sets; nullptr for a free-standing
    // object, which only keeps entries.
    explicit TJointLayers(TCustomPlotix* Chart = nullptr);
    TJointLayers(const TJointLayers&) = delete;
    TJointLayers& operator=(const TJointLayers&) = delete;

    // Every entry to its own layer.
    void InitDefaults() noexcept;
    // Layers outside 1 … 16 read 0.
    Integer XControlledBy(Integer layer) const noexcept;
    Integer YControlledBy(Integer layer) const noexcept;
    // Joins layer's axis to the given layer (or frees it, given its own number): see the class
    // comment. A layer outside 1 … 16 is ignored.
    void SetXControlledBy(Integer layer, Integer controller);
    void SetYControlledBy(Integer layer, Integer controller);
    TCustomPlotix* Chart() const noexcept { return chart_; }
    // Whether any layer follows another on either axis.
    bool AnyJoined() const noexcept;
    // All 16 entries at once (index 0 is layer 1).
    const std::array<Integer, ChartLayerCount>& XEntries() const noexcept { return x_; }
    const std::array<Integer, ChartLayerCount>& YEntries() const noexcept { return y_; }
    const TNotifyEvent& OnChange() const noexcept { return onChange_; }
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }
    void Changed();

    // Copies the 32 entries; notifies nobody.
    void Assign(TPersistent* Source) override;
    void AssignTo(TPersistent* Dest) override;

private:
    void Join(bool x, Integer layer, Integer controller);
    std::array<Integer, ChartLayerCount> x_{};
    std::array<Integer, ChartLayerCount> y_{};
    TNotifyEvent onChange_;
    TCustomPlotix* chart_ = nullptr;
};

// =======================================================================================
// [SECTION] Background image and area

// What RenderBackground paints in AreaColor when no image is named.
enum TBGAreaMode : std::uint8_t {
    bamNone, bamLeft, bamRight, bamTop, bamBottom, bamVStripe, bamHStripe, bamRect, bamRectInv,
    bamVStripeInv, bamHStripeInv
};
KVB_ENUM_NAMES(TBGAreaMode, "bamNone", "bamLeft", "bamRight", "bamTop", "bamBottom", "bamVStripe",
               "bamHStripe", "bamRect", "bamRectInv", "bamVStripeInv", "bamHStripeInv")

// A background image file for the chart area, or an area in world coordinates of the chart's
// ActiveLayer painted in AreaColor.
class TBakGndImg : public TPersistent {
    KVB_CLASS_INFO()
public:
    TBakGndImg();
    TBakGndImg(const TBakGndImg&) = delete;
    TBakGndImg& operator=(const TBakGndImg&) = delete;

    // The defaults; the change handler stays as it is.
    void InitDefaults();

    // Without IncludePath only the file-name part is kept: what follows the last "\" or ":" of
    // a name written on the platform the layouts come from, or the last "/" of a local path.
    const std::string& Name() const noexcept { return name_; }
    void SetName(const std::string& value);
    // Turning it off cuts the stored name to its file-name part.
    bool IncludePath() const noexcept { return includePath_; }
    void SetIncludePath(bool value);
    TBkgFill FillMode() const noexcept { return fillMode_; }
    void SetFillMode(TBkgFill value);
    TBGAreaMode AreaMode() const noexcept { return areaMode_; }
    void SetAreaMode(TBGAreaMode value);
    TColor AreaColor() const noexcept { return areaColor_; }
    void SetAreaColor(TColor value);
    double AreaLeft() const noexcept { return areaLeft_; }
    void SetAreaLeft(double value);
    double AreaRight() const noexcept { return areaRight_; }
    void SetAreaRight(double value);
    double AreaTop() const noexcept { return areaTop_; }
    void SetAreaTop(double value);
    double AreaBottom() const noexcept { return areaBottom_; }
    void SetAreaBottom(double value);
    const TNotifyEvent& OnChange() const noexcept { return onChange_; }
    void SetOnChange(TNotifyEvent handler) { onChange_ = std::move(handler); }
    void Changed();

    // Copies every setting; notifies nobody.
    void Assign(TPersistent* Source) override;
    void AssignTo(TPersistent* Dest) override;

private:
    void SetArea(double& field, double value);
    std::string name_;
    TNotifyEvent onChange_;
    bool includePath_ = false;
    TBkgFill fillMode_ = bfStretch;
    TBGAreaMode areaMode_ = bamNone;
    TColor areaColor_ = 0xDDDDDD;
    double areaLeft_ = -1.0;
    double areaRight_ = 1.0;
    double areaTop_ = 1.0;
    double areaBottom_ = -1.0;
};

}  // namespace kvb
