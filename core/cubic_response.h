// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "core/circuit_figures.h"

// The response of many circuits over one grid of frequencies, for the analyses that evaluate
// thousands of circuits: G = 1/D from the cubic D = A0 + A1 (jw) + A2 (jw)^2 + A3 (jw)^3 of
// DenominatorOf, a few products and one division per frequency, in loops the compiler turns
// into vector instructions (AVX2 where the processor has it, chosen when the program runs,
// else SSE2). Only IEEE additions, products and quotients, never contracted into fused
// multiply-adds, so both paths give the same bits.
//
// The loop keeps, at each frequency, the extremes of two numbers from which the response
// follows monotonically: the square |D|^2 (|G| = sqrt(1 / |D|^2)) and the tangent
// -Im D / Re D of G's folded phase. The extremes of |G| and of the phase are those of these
// numbers, converted once at the end (MagnitudeOfSquare, PhaseOfTangent). A tangent of -0 is
// kept as +0, so that no extreme depends on the order in which circuits come.

// The angular frequencies w = f kTwoPi of a grid (rad/s) and their squares.
struct AngularGrid {
    std::vector<double> w;
    std::vector<double> w2;
};
AngularGrid AngularGridOf(std::span<const double> frequencies);

// The running extremes at every frequency of a grid: +infinity as the lowest and -infinity as
// the highest value where no circuit has been taken.
struct CubicExtremes {
    explicit CubicExtremes(std::size_t size = 0);
    std::vector<double> lowestSquare;
    std::vector<double> highestSquare;
    std::vector<double> lowestTangent;
    std::vector<double> highestTangent;
    // Takes the extremes of other (as large) into these.
    void Merge(const CubicExtremes& other);
};

// Takes the response of the circuit with denominator d at frequencies begin .. end - 1 of
// grid into extremes, and returns the smallest |D|^2 among those of them below `counted`
// (+infinity where there are none). d must be finite (a circuit with figures).
double TakeCubicResponse(const Denominator& d, const AngularGrid& grid, std::size_t begin,
                         std::size_t end, std::size_t counted, CubicExtremes& extremes);

// The same on the portable path, whatever the processor: the tests compare the two.
double TakeCubicResponsePortable(const Denominator& d, const AngularGrid& grid, std::size_t begin,
                                 std::size_t end, std::size_t counted, CubicExtremes& extremes);

// The smallest |D|^2 of the circuit over the first `counted` frequencies of grid, without
// extremes (+infinity for none): the largest |G| there is MagnitudeOfSquare of it.
double SmallestCubicSquare(const Denominator& d, const AngularGrid& grid, std::size_t counted);

// Whether TakeCubicResponse runs on AVX2 on this processor.
bool CubicResponseUsesAvx2();

// Keeps every caller on the portable path (true) or lets them take AVX2 where the processor has
// it (false, the default): for the tests that hold whole analyses on both paths to the same
// bits. Takes effect for the calls that begin after it.
void ForcePortableCubicResponse(bool portable);

// |G| of a square |D|^2: sqrt(1 / square).
double MagnitudeOfSquare(double square);

// The folded phase in degrees of a tangent -Im D / Re D, as ResponseOf words it: +-90 for an
// infinite tangent (Re G = 0), else its arctangent in degrees with the program's pi.
double PhaseOfTangent(double tangent);
