// TPlotix: a chart control that keeps drawing commands as items in world coordinates and draws
// them again at every paint. TCustomPlotix holds the logic, TPlotix publishes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/KVB_kvbbase.h"
#include "chart/Items.h"
#include "chart/Mapping.h"
#include "chart/TextLabel.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Graphics.h"

namespace kvb {

// =======================================================================================
// [SECTION] The chart control

class TCustomPlotix : public TCustomControl {
    KVB_CLASS_INFO()
public:
    static constexpr Integer LayerCount = 16;
    static constexpr Integer LongTextCount = 50;
    static constexpr Integer MaxAllocSize = 1000000;

    explicit TCustomPlotix(TComponent* AOwner);
    ~TCustomPlotix() override;

    // ---- item store: state ---------------------------------------------------------
    Integer ItemCount() const noexcept { return data_->Count(); }
    Integer ItemCapacity() const noexcept { return data_->Capacity(); }
    Integer AnnotationCount() const noexcept { return annotations_->Count(); }
    Integer AnnotationCapacity() const noexcept { return annotations_->Capacity(); }
    const TQxItemContainer& DataItems() const noexcept { return *data_; }
    const TQxItemContainer& AnnotationItems() const noexcept { return *annotations_; }

    // Growth step of both containers, 1 … 1000000; other values are ignored.
    Integer AllocSize() const noexcept { return allocSize_; }
    void SetAllocSize(Integer value) noexcept;
    // While true, adding operations append to the annotation container, and their integer
    // arguments are pixel positions.
    bool AnnotationMode() const noexcept { return annotationMode_; }
    void SetAnnotationMode(bool value) noexcept { annotationMode_ = value; }

    // The current attributes copied into every new item. Setting them never repaints.
    TColor DataColor() const noexcept { return dataColor_; }
    void SetDataColor(TColor value) noexcept { dataColor_ = value; }
    TColor FillColor() const noexcept { return fillColor_; }
    void SetFillColor(TColor value) noexcept { fillColor_ = value; }
    // The same value as FillColor under the name text items use for their background.
    TColor TextBkColor() const noexcept { return fillColor_; }
    void SetTextBkColor(TColor value) noexcept { fillColor_ = value; }
    TPenStyle PenStyle() const noexcept { return penStyle_; }
    void SetPenStyle(TPenStyle value) noexcept { penStyle_ = value; }
    Byte LineWidth() const noexcept { return lineWidth_; }
    void SetLineWidth(Byte value) noexcept { lineWidth_ = value; }
    // 255 is refused, so that class 255 is never the default class.
    Byte ClassDefault() const noexcept { return classDefault_; }
    void SetClassDefault(Byte value) noexcept;
    // 1 … 16; other values are ignored.
    Integer ActiveLayer() const noexcept { return activeLayer_; }
    void SetActiveLayer(Integer value) noexcept;
    Integer DataTag() const noexcept { return dataTag_; }
    void SetDataTag(Integer value) noexcept { dataTag_ = value; }

    // ---- item store: long texts --------------------------------------------------------
    // Two tables of 50 entries (1 … 50) for texts that do not fit an item's ShortText: one for
    // data items, one for annotations. Out-of-range indices read "" and are ignored on writing.
    const std::string& DataText(Integer index) const noexcept;
    void SetDataText(Integer index, const std::string& text);
    Integer DataTextCount() const noexcept { return dataTextCount_; }
    void SetDataTextCount(Integer value) noexcept;  // clamped to 0 … 50
    const std::string& AnnotText(Integer index) const noexcept;
    void SetAnnotText(Integer index, const std::string& text);
    Integer AnnotTextCount() const noexcept { return annotTextCount_; }
    void SetAnnotTextCount(Integer value) noexcept;  // clamped to 0 … 50

    // ---- item store: operations ----------------------------------------------------------
    // Removes all data items and releases their container; annotations, long texts and the
    // current attributes stay.
    void ClearItems();
    // Removes all annotations and releases their container.
    void ClearAnnotations() noexcept;
    // Renders the containers now.
    void ShowItems();

    // Adding operations. Each appends one item with the current attributes. For data items
    // every coordinate is a world coordinate of ActiveLayer. In AnnotationMode an Integer
    // coordinate is a pixel position and a double one a world coordinate, which selects the
    // item's coordinate mode. An item that cannot be stored for lack of memory raises
    // EOutOfMemory and is not added.

    // Move-to and line-to (the pen).
    void MovePenTo(Integer X, Integer Y);
    void MovePenTo(double X, double Y);
    void MovePenTo(Integer X, double Y);
    void MovePenTo(double X, Integer Y);
    void DrawPenTo(Integer X, double Y);
    void DrawPenTo(double X, double Y);
    void DrawPenTo(Integer X, Integer Y);
    void DrawPenTo(double X, Integer Y);
    // Pen moves and lines by a pixel offset from the current pen position.
    void MovePenRel(Integer DX, Integer DY);
    void DrawPenRel(Integer DX, Integer DY);
    // A line of fixed pixel length from a world point, joined into the pen's polyline.
    void PixelVector(double X, double Y, Integer DX, Integer DY);

    // Mark symbols (DrawMark codes).
    void MarkAt(double X, double Y, Integer Symbol);
    void MarkAt(Integer X, Integer Y, Integer Symbol);
    // A mark with error bars: Lower and Upper error lengths (absolute values are used);
    // Horizontal false draws them vertically.
    void ErrorBarMark(double X, double Y, double Lower, double Upper, Integer Symbol, bool Horizontal);
    // A plus sign: world centre with world half sizes, pixel corners, or world centre with
    // pixel half sizes.
    void PlusMark(double X, double Y, double HalfWidth, double HalfHeight);
    void PlusMark(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void PlusMark(double X, double Y, Integer HalfWidth, Integer HalfHeight);

    // Straight lines between two points (coordinate modes 0 … 3).
    void Line(double X1, double Y1, double X2, double Y2);
    void Line(Integer X1, Integer Y1, Integer X2, Integer Y2);
    void Line(double X1, double Y1, Integer X2, Integer Y2);
    void Line(Integer X1, Integer Y1, double X2, double Y2);
    // A world line moved by a pixel offset.
    void ShiftedLine(double X1, double Y1, double X2, double Y2, Integer ShiftX, Integer ShiftY);
    // Lines over the whole chart area.
    void VertLine(double X);
    void VertLine(Integer X);
    void HorizLine(double Y);
    void HorizLine(Integer Y);
    // Arrows with a head of HeadLength pixels at the end (and at the start for double arrows);
    // coordinate modes 0 … 5.
    void Arrow(double X1, double Y1, double X2, double Y2, Integer HeadLength, bool Hollow = false);
    void Arrow(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer HeadLength, bool Hollow = false);
    void Arrow(double X1, double Y1, Integer X2, Integer Y2, Integer HeadLength, bool Hollow = false);
    void Arrow(Integer X1, Integer Y1, double X2, double Y2, Integer HeadLength, bool Hollow = false);
    void Arrow(Integer X1, double Y1, Integer X2, double Y2, Integer HeadLength, bool Hollow = false);
    void Arrow(double X1, Integer Y1, double X2, Integer Y2, Integer HeadLength, bool Hollow = false);
    void DoubleArrow(double X1, double Y1, double X2, double Y2, Integer HeadLength, bool Hollow = false);
    void DoubleArrow(Integer X1, Integer Y1, Integer X2, Integer Y2, Integer HeadLength, bool Hollow = false);
    void DoubleArrow(double X1, double Y1, Integer X2, Integer Y2, Integer HeadLength, bool Hollow = false);
    void DoubleArrow(Integer X1, Integer Y1, double X2, double Y2, Integer HeadLength, bool Hollow = false);
    void DoubleArrow(Integer X1, double Y1, Integer X2, double Y2, Integer HeadLength, bool Hollow = false);
    void DoubleArrow(double X1, Integer Y1, double X2, Integer Y2, Integer HeadLength, bool Hollow = false);

    // Shapes (coordinate modes 0 … 3 for the boxes; world only for the others).
    void Rectangle(double X1, double Y1, double X2, double Y2, bool Hollow = false);
    void Rectangle(Integer X1, Integer Y1, Integer X2, Integer Y2, bool Hollow = false);
    void Rectangle(double X1, double Y1, Integer X2, Integer Y2, bool Hollow = false);
    void Rectangle(Integer X1, Integer Y1, double X2, double Y2, bool Hollow = false);
    void FramedBox(double X1, double Y1, double X2, double Y2, TFrameStyle Style, TColor Color1, TColor Color2);
    void FramedBox(Integer X1, Integer Y1, Integer X2, Integer Y2, TFrameStyle Style, TColor Color1, TColor Color2);
    void FramedBox(double X1, double Y1, Integer X2, Integer Y2, TFrameStyle Style, TColor Color1, TColor Color2);
    void FramedBox(Integer X1, Integer Y1, double X2, double Y2, TFrameStyle Style, TColor Color1, TColor Color2);
    void Bar3D(double X1, double Y1, double X2, double Y2, Integer Angle, Integer Depth);
    void EllipseAt(double X, double Y, double RadiusX, double RadiusY, bool Hollow = false);
    // StartAngle and EndAngle in radians, counter-clockwise from the positive x axis; stored
    // as whole numbers of 1e-8 radian.
    void ArcAt(double X, double Y, double RadiusX, double RadiusY, double StartAngle, double EndAngle);
    void PixelBox(double X, double Y, Integer HalfWidth, Integer HalfHeight, bool Hollow = false);

    // Texts. A text of up to 17 characters (line breaks count as characters) is kept in the item;
    // a longer one goes to the long-text table of its container (an identical entry is
    // reused; when all 50 entries are taken, the text is cut to its first 17 characters).
    // FontSize 0 uses the chart's font; Background 0 draws transparently; coordinate modes 0 … 5.
    void TextAt(double X, double Y, const std::string& Text, Integer FontSize = 0,
                TAlignment Alignment = taLeftJustify, Integer Background = 0);
    void TextAt(Integer X, Integer Y, const std::string& Text, Integer FontSize = 0,
                TAlignment Alignment = taLeftJustify, Integer Background = 0);
    void TextAt(Integer X, double Y, const std::string& Text, Integer FontSize = 0,
                TAlignment Alignment = taLeftJustify, Integer Background = 0);
    void TextAt(double X, Integer Y, const std::string& Text, Integer FontSize = 0,
                TAlignment Alignment = taLeftJustify, Integer Background = 0);
    // A text at a world anchor shifted by a pixel offset.
    void OffsetText(double X, double Y, Integer DX, Integer DY, const std::string& Text,
                    Integer FontSize = 0, TAlignment Alignment = taLeftJustify, Integer Background = 0);

private:
    // Appends one item of the given kind; mode is the coordinate mode the arguments stand for,
    // stored only for annotations. Fill sets the kind's own fields.
    template <class Fill>
    void AppendItem(Byte kind, Byte mode, Fill fill);
    TQxItemContainer& Target() noexcept { return annotationMode_ ? *annotations_ : *data_; }
    // Tells the charts that share the data container that it changed.
    void PublishData() noexcept {}
    // The text index for an item: 0 with the text in ShortText, or a long-text entry.
    Integer StoreText(const std::string& text, TqxShortText& shortText);

    std::shared_ptr<TQxItemContainer> data_;
    std::shared_ptr<TQxItemContainer> annotations_;
    std::unique_ptr<std::string[]> dataTexts_;
    std::unique_ptr<std::string[]> annotTexts_;
    Integer dataTextCount_ = 0;
    Integer annotTextCount_ = 0;

    Integer allocSize_ = 1000;
    bool annotationMode_ = false;
    TColor dataColor_ = clBlack;
    TColor fillColor_ = clSilver;
    TPenStyle penStyle_ = psSolid;
    Byte lineWidth_ = 1;
    Byte classDefault_ = 0;
    Integer activeLayer_ = 1;
    Integer dataTag_ = 0;
};

class TPlotix : public TCustomPlotix {
    KVB_CLASS_INFO()
public:
    explicit TPlotix(TComponent* AOwner) : TCustomPlotix(AOwner) {}
};

}  // namespace kvb
