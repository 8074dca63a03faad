// Scope guards the chart's sources share: holding painting back around a change of several
// steps, and putting the axes' work off until the end of a batch of settings changes.
#pragma once

#include "chart/KVB_plotix.h"

namespace kvb {

// Raises SuppressPaint and restores it once. Restore() restores through the setter, so that
// going back to false repaints; RestoreField() and an exception restore the field only.
class TPaintHold {
public:
    explicit TPaintHold(TCustomPlotix* chart) noexcept : chart_(chart), saved_(chart->suppressPaint_) {
        chart_->suppressPaint_ = true;
    }
    ~TPaintHold() {
        if (active_) chart_->suppressPaint_ = saved_;
    }
    TPaintHold(const TPaintHold&) = delete;
    TPaintHold& operator=(const TPaintHold&) = delete;

    void Restore() {
        active_ = false;
        chart_->SetSuppressPaint(saved_);
    }
    void RestoreField() noexcept {
        active_ = false;
        chart_->suppressPaint_ = saved_;
    }

private:
    TCustomPlotix* chart_;
    bool saved_;
    bool active_ = true;
};

// While a batch is open, the work that each settings change would start (placing every axis,
// re-applying every range, mapping again) is noted instead and done once by Commit, when the
// outermost batch closes. The end state is the one the steps would have left one by one: that
// work depends only on the settings, the joints and the geometry, never on the order it ran in.
// An exception inside the batch leaves the noted work for the next change.
class TAxisBatch {
public:
    explicit TAxisBatch(TCustomPlotix* chart) noexcept : chart_(chart) { ++chart_->deferred_.Depth; }
    ~TAxisBatch() {
        if (open_) --chart_->deferred_.Depth;
    }
    TAxisBatch(const TAxisBatch&) = delete;
    TAxisBatch& operator=(const TAxisBatch&) = delete;

    void Commit() {
        open_ = false;
        // While loading, Loaded does the work once the whole layout is read.
        if (--chart_->deferred_.Depth == 0 && !chart_->ComponentState().Contains(csLoading))
            chart_->FlushDeferred();
    }

private:
    TCustomPlotix* chart_;
    bool open_ = true;
};

}  // namespace kvb
