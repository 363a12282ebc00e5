#include "core/transfer_function.h"

#include <cmath>
#include <limits>

namespace {
// A little below pi, like kTwoPi, and used exactly as written.
constexpr double kPi = 3.14159265358979;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

void ComplexDivide(AnalysisState& state, const double& a, const double& b, const double& c,
                   const double& d) {
    const double s = c * c + d * d;
    if (s == 0) {
        state.DivQuotRe = kNaN;
        state.DivQuotIm = kNaN;
        return;
    }
    state.DivQuotRe = (a * c + b * d) / s;
    state.DivQuotIm = (b * c - a * d) / s;
}

void NetworkPolynomial(AnalysisState& state, const double& f, const double& C1, const double& C2,
                       const double& R1, const double& R2) {
    const double w = f * kTwoPi;
    state.NetworkRe = 1 - ((((w * w) * C1) * C2) * R1) * R2;
    state.NetworkIm = ((C1 * R1 + C2 * R1) + C2 * R2) * w;
}

void ForwardTransfer(AnalysisState& state, const double& f, const double& C1, const double& C2,
                     const double& R1, const double& R2) {
    NetworkPolynomial(state, f, C1, C2, R1, R2);
    state.DivNumRe = 1;
    state.DivNumIm = 0;
    state.DivDenRe = state.NetworkRe;
    state.DivDenIm = state.NetworkIm;
    ComplexDivide(state, state.DivNumRe, state.DivNumIm, state.DivDenRe, state.DivDenIm);
    state.ForwardRe = state.DivQuotRe;
    state.ForwardIm = state.DivQuotIm;
}

void OpenLoopGain(AnalysisState& state, const double& f, const double& Fc, const double& Avo) {
    if (Avo == 0 || Fc == 0) {
        // An amplifier without gain or without bandwidth: the model has no value.
        state.GainRe = kNaN;
        state.GainIm = kNaN;
        return;
    }
    state.DivNumRe = Fc;
    state.DivNumIm = 0;
    state.DivDenRe = Fc / Avo;
    state.DivDenIm = f;
    ComplexDivide(state, state.DivNumRe, state.DivNumIm, state.DivDenRe, state.DivDenIm);
    state.GainRe = state.DivQuotRe;
    state.GainIm = state.DivQuotIm;
}

void FeedbackTransfer(AnalysisState& state, const double& f, const double& C1, const double& /*C2*/,
                      const double& R1, const double& /*R2*/) {
    const double w = f * kTwoPi;
    state.DivNumRe = 0;
    state.DivNumIm = R1 * (C1 * w);
    state.DivDenRe = state.NetworkRe;
    state.DivDenIm = state.NetworkIm;
    ComplexDivide(state, state.DivNumRe, state.DivNumIm, state.DivDenRe, state.DivDenIm);
    state.FeedbackRe = state.DivQuotRe;
    state.FeedbackIm = state.DivQuotIm;
}

void ComputeResponse(AnalysisState& state, const double& f, const double& Avo, const double& Fc,
                     const double& C1, const double& C2, const double& R1, const double& R2) {
    ForwardTransfer(state, f, C1, C2, R1, R2);
    OpenLoopGain(state, f, Fc, Avo);
    state.DivNumRe = 1;
    state.DivNumIm = 0;
    state.DivDenRe = state.GainRe;
    state.DivDenIm = state.GainIm;
    ComplexDivide(state, state.DivNumRe, state.DivNumIm, state.DivDenRe, state.DivDenIm);
    state.InvGainRe = state.DivQuotRe;
    state.InvGainIm = state.DivQuotIm;
    FeedbackTransfer(state, f, C1, C2, R1, R2);
    state.DivNumRe = state.ForwardRe;
    state.DivNumIm = state.ForwardIm;
    state.DivDenRe = (1 + state.InvGainRe) - state.FeedbackRe;
    state.DivDenIm = state.InvGainIm - state.FeedbackIm;
    ComplexDivide(state, state.DivNumRe, state.DivNumIm, state.DivDenRe, state.DivDenIm);
    state.ResultRe = state.DivQuotRe;
    state.ResultIm = state.DivQuotIm;
    state.Magnitude = std::sqrt(state.ResultRe * state.ResultRe + state.ResultIm * state.ResultIm);
    if (state.ResultRe == 0) {
        // The quotient would be +-infinity (or 0/0): take the arctangent's limit, and 0 for
        // a zero result.
        const double quarter = state.ResultIm > 0 ? 90.0 : (state.ResultIm < 0 ? -90.0 : 0.0);
        state.PhaseDeg = std::isnan(state.ResultIm) ? kNaN : quarter;
        return;
    }
    state.PhaseDeg = std::atan(state.ResultIm / state.ResultRe) * 180 / kPi;
}
