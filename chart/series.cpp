// The compact series: a whole curve added as one item whose points live in a packed block
// beside the records (TqxSeriesPoints, kept by the item container).
#include <memory>
#include <span>
#include <utility>

#include "chart/KVB_plotix.h"

namespace kvb {

namespace {
constexpr const char* kSeriesLengths = "Series X and Y differ in length";
}  // namespace

void TCustomPlotix::DrawSeries(std::span<const double> X, std::span<const double> Y) {
    if (X.size() != Y.size()) throw EKVBPlotixError(kSeriesLengths);
    if (Y.empty()) return;
    AppendSeries(TqxSeriesPoints::Pairs(X, Y));
}

void TCustomPlotix::DrawSeries(double X0, double DX, std::span<const double> Y) {
    if (Y.empty()) return;
    AppendSeries(TqxSeriesPoints::Even(X0, DX, Y));
}

void TCustomPlotix::AppendSeries(std::shared_ptr<const TqxSeriesPoints> points) {
    const TqxSeriesPoints& p = *points;
    const std::size_t last = p.Count() - 1;
    Target().AppendSeries(allocSize_, std::move(points), [&](TqxChartItem& item) {
        // Doubles are world coordinates, for annotations too.
        SetCommonFields(item, ikSeries, qcmWorld);
        item.FillColor = fillColor_;
        item.X = p.X(0);
        item.Y = p.Y(0);
        item.X2 = p.X(last);
        item.Y2 = p.Y(last);
        item.IntParam1 = static_cast<Integer>(p.Count());
        item.IntParam2 = p.EvenlySpaced() ? 1 : 0;
    });
    if (!annotationMode_) PublishData();
}

}  // namespace kvb
