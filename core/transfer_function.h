#pragma once

#include "core/analysis_state.h"

// The transfer function G = Vo/Vi of the unity-gain Sallen-Key low-pass stage with an
// amplifier of finite gain A = Avo / (1 + j f Avo / Fc). Frequencies in Hz, resistances in
// ohm, capacitances in farad. Every step leaves its result in the scratch fields of state.
//
// Where the model has no value (Avo or Fc of 0, a division by a zero modulus) the results
// are NaN; the display shows NaN as "no value".

// 2 pi as every formula of the program uses it: a little below the true value, and used
// exactly as written, so that the design and the response use the same value.
inline constexpr double kTwoPi = 6.28318530717958;

// DivQuotRe + j DivQuotIm = (a + jb) / (c + jd); NaN for a zero divisor.
void ComplexDivide(AnalysisState& state, const double& a, const double& b, const double& c,
                   const double& d);

// D = (1 - w^2 C1 C2 R1 R2) + j w (C1 R1 + C2 R1 + C2 R2) into NetworkRe, NetworkIm.
void NetworkPolynomial(AnalysisState& state, const double& f, const double& C1, const double& C2,
                       const double& R1, const double& R2);

// P = 1/D into ForwardRe, ForwardIm (and D into NetworkRe, NetworkIm).
void ForwardTransfer(AnalysisState& state, const double& f, const double& C1, const double& C2,
                     const double& R1, const double& R2);

// A = Fc / (Fc/Avo + j f) into GainRe, GainIm. Note the order: Fc before Avo.
void OpenLoopGain(AnalysisState& state, const double& f, const double& Fc, const double& Avo);

// Q = j w R1 C1 / D into FeedbackRe, FeedbackIm, with the D that NetworkPolynomial left.
void FeedbackTransfer(AnalysisState& state, const double& f, const double& C1, const double& C2,
                      const double& R1, const double& R2);

// |G| into Magnitude and the principal value of atan(Im G / Re G) in degrees (between -90
// and +90, no quadrant correction) into PhaseDeg.
void ComputeResponse(AnalysisState& state, const double& f, const double& Avo, const double& Fc,
                     const double& C1, const double& C2, const double& R1, const double& R2);
