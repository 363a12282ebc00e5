// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// Sweeps recorded once and kept as the reference that every later build of the sweep must
// give bit for bit: for each circuit and N, the bit patterns of MaxMagnitude, MaxPhase and of
// Freq, Magnitude and PhaseDeg as the sweep leaves them, and an FNV-1a hash of the bit
// patterns of MagnitudeSamples and PhaseSamples (every NaN hashed as 0x7ff8000000000000, since
// no result shows a NaN's sign or payload; the two zeros stay apart).
//
// The circuits: the example at several N, components and amplifier values at the ends of the
// double range, stored zeros that leave no value, negative values, and counts without a grid
// (there Freq, Magnitude and PhaseDeg keep the 1234, 0.5 and -45 stored before the sweep).

struct SweepReference {
    // Label of the row, written as what sets it apart from the example circuit: "Avo 0" keeps the
    // example's components and Fc and changes Avo, while "components 1e300" gives R1, R2, C1 and
    // C2 that one value. Some rows change N too, so compare sampleCount before reading a
    // difference between two rows as the effect of the circuit: "Avo 0" has N 777 and "Avo 1e300"
    // has N 1000. The label is text only and nothing in the table derives from it, so a row whose
    // values change needs its label changed by hand.
    const char* name;
    // Written as hexadecimal floating literals, which give each double exactly, with no decimal
    // rounding that could alter a result's last bit. In the example, 0x1.388p+13 is 1.220703125 *
    // 8192 = 10000 ohm, C1 is about 22.508 nF and C2 half of that, Avo is 200000 and Fc is 3 MHz.
    // Rows are filled by position and all six share one type, so swapping two fields would still
    // compile and give every row another circuit. The smallest subnormal as C1 leaves the same
    // recorded results as a C1 of 0.
    double R1, R2, C1, C2, Avo, Fc; // ohm, farad, plain ratio, Hz
    // N as given to the sweep, not the number of samples: the standalone core program expects 1003
    // samples for N = 1000. In the rows with a grid the recorded Freq follows 10^(6 + 6/N)
    // whatever the circuit: 1e12 Hz for N 1, 1e9 for N 2, 1e7 for N 6 and about 1013911 for N
    // 1000. A change to the grid therefore shows in freq even where the response is NaN. The type
    // is signed because a negative count is among the cases; 1000000 still has a grid, while 0, -5
    // and 1000001 have none.
    std::int32_t sampleCount;
    // Bit patterns held as integers, because a NaN never equals itself as a double and a tolerance
    // would hide a change in the last bit. The maxima leave out the last point computed: in
    // "resonance at 10 MHz" magnitude is about 10 at a freq of 1e7, yet maxMagnitude is about
    // 1.01. maxPhase is the largest signed value, not the largest modulus: for "example, N 1" it
    // is about -0.081 although phaseDeg is near -90. Without a grid both maxima are NaN, and the
    // other three decode to the stored 1234, 0.5 and -45.
    std::uint64_t maxMagnitude, maxPhase, freq, magnitude, phaseDeg;
    // Each hash stands for a whole sample array, up to N 1000000, so a mismatch tells that some
    // sample changed but not which one. Rows whose samples are all NaN depend on the count alone,
    // since every NaN is hashed alike: with N 1000 both hashes are 0x09191296ca72dbb5 for "Fc
    // 1e300" and "everything 0" alike, and N 777 gives another shared value. Without a grid both
    // fields hold 0xcbf29ce484222325, the starting value of 64-bit FNV-1a, which is the hash of no
    // data: the sample arrays are then empty.
    std::uint64_t magnitudeHash, phaseHash;
};

// clang-format off
inline constexpr SweepReference kSweepReferences[] = {
    {"example, N 1", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 1,
     0x3feffff583e801a4u, 0xbfb4bf9559b279bau, 0x426d1a94a2000000u, 0x3b0d039456fdf7bdu, 0xc0567ffd2e5e7240u,
     0xc23a4389d6c1a1abu, 0xacc95560e6e59412u},
    {"example, N 2", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 2,
     0x3feffff583e801a4u, 0x40567d88c06b9b95u, 0x41cdcd6500000000u, 0x3ceb0570f6761221u, 0xc05674fd2318a8c5u,
     0x6da71053fe814979u, 0x5b0a71fd9ce7d3b7u},
    {"example, N 6", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 6,
     0x3feffff599bd7aaau, 0x40567d88c06b9b95u, 0x416312d000000000u, 0x3e28ae8be111abd1u, 0xc052523fbfc78e67u,
     0x67b2fedeec87ae24u, 0xb3cebcbc2a015876u},
    {"example, N 777", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 777,
     0x3feffff5bcb8d96du, 0x40564f69417b43bcu, 0x412f10a730de03feu, 0x3eaea6d004143611u, 0xc032a7a674d90a93u,
     0x578d179f9e460beau, 0x68013f4984f62181u},
    {"example, N 1000", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 1000,
     0x3feffff5bcbcd4b7u, 0x40567d88c06b9b95u, 0x412ef12ec57f4732u, 0x3eaee882b458da6bu, 0xc03295e845e0f374u,
     0x813a07d4fa38d07bu, 0xe6f2455c9db47d33u},
    {"example, N 100000", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 100000,
     0x3feffff5bcbcd7b6u, 0x40567faf3d73fc73u, 0x412e8594544cee53u, 0x3eafcf342a9b2422u, 0xc0325920a7fef07du,
     0x6bc080b00df791e5u, 0x247242cb28564660u},
    {"example, N 1000000", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 1000000,
     0x3feffff5bcbcd7bcu, 0x40567ff8a374a6b9u, 0x412e849ba1971bd0u, 0x3eafd1548d0e3524u, 0xc0325893f99ac973u,
     0x533f990c3704b919u, 0x191b6f14c9b8aef6u},
    {"components 1e-300", 0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997, 0x1.86ap+17, 0x1.6e36p+21, 777,
     0x3feffff583a8a936u, 0xbef406b6c45466d1u, 0x412f10a730de03feu, 0x3fee4d8cc359da7eu, 0xc032be1f5259d59eu,
     0x644ed67fdb5c3230u, 0x53412cede0410917u},
    {"components 1e300", 0x1.7e43c8800759cp+996, 0x1.7e43c8800759cp+996, 0x1.7e43c8800759cp+996, 0x1.7e43c8800759cp+996, 0x1.86ap+17, 0x1.6e36p+21, 777,
     0x7ff8000000000000u, 0x7ff8000000000000u, 0x412f10a730de03feu, 0x7ff8000000000000u, 0x7ff8000000000000u,
     0x11168602083f2930u, 0x11168602083f2930u},
    {"R 1e-300, C 1e300", 0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997, 0x1.7e43c8800759cp+996, 0x1.7e43c8800759cp+996, 0x1.86ap+17, 0x1.6e36p+21, 1000,
     0x7ff8000000000000u, 0x7ff8000000000000u, 0x412ef12ec57f4732u, 0x7ff8000000000000u, 0x7ff8000000000000u,
     0x09191296ca72dbb5u, 0x09191296ca72dbb5u},
    {"R 1e300, C 1e-300", 0x1.7e43c8800759cp+996, 0x1.7e43c8800759cp+996, 0x1.56e1fc2f8f359p-997, 0x1.56e1fc2f8f359p-997, 0x1.86ap+17, 0x1.6e36p+21, 1000,
     0x3fb44eb72f387a73u, 0x40567ffd561f5b29u, 0x412ef12ec57f4732u, 0x3e72ca990aff8bbdu, 0x404f8f000a1f8b01u,
     0x7f87be237036734bu, 0xcc0e16aefd97e89fu},
    {"components 1e36, response underflows to 0", 0x1.812f9cf7920e3p+119, 0x1.812f9cf7920e3p+119, 0x1.812f9cf7920e3p+119, 0x1.812f9cf7920e3p+119, 0x1.86ap+17, 0x1.6e36p+21, 1000,
     0x21b43e389c447a09u, 0x0000000000000000u, 0x412ef12ec57f4732u, 0x0000000000000000u, 0x0000000000000000u,
     0x868a55f663ea681au, 0x8fb4a5c55c04f22au},
    {"components 1e75", 0x1.1afd6ec0e1411p+249, 0x1.1afd6ec0e1411p+249, 0x1.1afd6ec0e1411p+249, 0x1.1afd6ec0e1411p+249, 0x1.86ap+17, 0x1.6e36p+21, 1000,
     0x7ff8000000000000u, 0x7ff8000000000000u, 0x412ef12ec57f4732u, 0x7ff8000000000000u, 0x7ff8000000000000u,
     0x09191296ca72dbb5u, 0x09191296ca72dbb5u},
    {"subnormal C1", 0x1.388p+13, 0x1.388p+13, 0x0.0000000000001p-1022, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 1000,
     0x3feffff36ac979e2u, 0x40567ec85a0beac3u, 0x412ef12ec57f4732u, 0x3f45a63bbf22887fu, 0x4051d771a2869da1u,
     0x5a2cf768e140645fu, 0x4b7da5cb8132f0aeu},
    {"Avo 1e-300", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.56e1fc2f8f359p-997, 0x1.6e36p+21, 1000,
     0x7ff8000000000000u, 0x7ff8000000000000u, 0x412ef12ec57f4732u, 0x7ff8000000000000u, 0x7ff8000000000000u,
     0x09191296ca72dbb5u, 0x09191296ca72dbb5u},
    {"Avo 1e300", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.7e43c8800759cp+996, 0x1.6e36p+21, 1000,
     0x3ff000001dca0e92u, 0x40567d88becfb163u, 0x412ef12ec57f4732u, 0x3eaee88bc95bc672u, 0xc03295edfc8754d3u,
     0x2275a705ecf8629bu, 0xe0233736740397a4u},
    {"Fc 1e-300", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.56e1fc2f8f359p-997, 1000,
     0x7ff8000000000000u, 0x7ff8000000000000u, 0x412ef12ec57f4732u, 0x7ff8000000000000u, 0x7ff8000000000000u,
     0x09191296ca72dbb5u, 0x09191296ca72dbb5u},
    {"Fc 1e300", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.7e43c8800759cp+996, 1000,
     0x7ff8000000000000u, 0x7ff8000000000000u, 0x412ef12ec57f4732u, 0x7ff8000000000000u, 0x7ff8000000000000u,
     0x09191296ca72dbb5u, 0x09191296ca72dbb5u},
    {"Avo 1, Fc 1", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1p+0, 0x1p+0, 1000,
     0x3fdca13589a5b74au, 0x40567bae23ec7bd2u, 0x412ef12ec57f4732u, 0x3d70e0b556a6db25u, 0xc05675c373c9eadcu,
     0x2251a9ff9477f221u, 0x8fd3a451db0a8e3du},
    {"C1 0", 0x1.388p+13, 0x1.388p+13, 0x0p+0, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 1000,
     0x3feffff36ac979e2u, 0x40567ec85a0beac3u, 0x412ef12ec57f4732u, 0x3f45a63bbf22887fu, 0x4051d771a2869da1u,
     0x5a2cf768e140645fu, 0x4b7da5cb8132f0aeu},
    {"C2 0", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x0p+0, 0x1.86ap+17, 0x1.6e36p+21, 1000,
     0x404ddf74bbdd41eau, 0x4041f7e5f291ce6au, 0x412ef12ec57f4732u, 0x3f60f06b9d0519bbu, 0x3fa4ef8fc3cc6d38u,
     0xfc84a273b39a3973u, 0x29ed871ef01b06cdu},
    {"R1 0", 0x0p+0, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 1000,
     0x3feffff4fd70d37du, 0x40567e77af33fca9u, 0x412ef12ec57f4732u, 0x3f55a63ab6264c9fu, 0x4051da004f26acacu,
     0x2ac5669969531c21u, 0xd44173e55124f6afu},
    {"R2 0", 0x1.388p+13, 0x0p+0, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 1000,
     0x3feffff4fdb0ed6fu, 0x40567e42644bfe67u, 0x412ef12ec57f4732u, 0x3f500df1c6acb303u, 0x4046542bf306d2deu,
     0xda9020e9c60b6800u, 0x971bfc0ad89383c8u},
    {"components 0", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x1.86ap+17, 0x1.6e36p+21, 1000,
     0x3feffff583a8a936u, 0xbef406b6c45466d1u, 0x412ef12ec57f4732u, 0x3fee50b7090a7066u, 0xc032ac74290cb684u,
     0x01e0cf69b5a83399u, 0xac8bcac85780a54du},
    {"everything 0", 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 0x0p+0, 1000,
     0x7ff8000000000000u, 0x7ff8000000000000u, 0x412ef12ec57f4732u, 0x7ff8000000000000u, 0x7ff8000000000000u,
     0x09191296ca72dbb5u, 0x09191296ca72dbb5u},
    {"Avo 0", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x0p+0, 0x1.6e36p+21, 777,
     0x7ff8000000000000u, 0x7ff8000000000000u, 0x412f10a730de03feu, 0x7ff8000000000000u, 0x7ff8000000000000u,
     0x11168602083f2930u, 0x11168602083f2930u},
    {"Fc 0", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x0p+0, 100000,
     0x7ff8000000000000u, 0x7ff8000000000000u, 0x412e8594544cee53u, 0x7ff8000000000000u, 0x7ff8000000000000u,
     0xccd9dc5aec1a1bf5u, 0xccd9dc5aec1a1bf5u},
    {"R1 negative", -0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 1000,
     0x3feffff36a889e73u, 0xbef399f5a650fcd1u, 0x412ef12ec57f4732u, 0x3eaee88123441ea8u, 0xc032aa5b75cdbee0u,
     0x206eb46d51ed18adu, 0x64a7f060c3cdbf6du},
    {"C1 negative", 0x1.388p+13, 0x1.388p+13, -0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 100000,
     0x3feffff151ab3890u, 0xbfb4bf8509324cfcu, 0x412e8594544cee53u, 0x3eafcf30d54e873eu, 0xc0328297331993bcu,
     0xbc64d5e5c490ff40u, 0x3896bbb59fcfefe7u},
    {"Avo negative", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, -0x1.86ap+17, 0x1.6e36p+21, 1000,
     0x3ff000055d3f429eu, 0x40567d88bd33c514u, 0x412ef12ec57f4732u, 0x3eaee894de63ba26u, 0xc03295f3b33111c6u,
     0x441e5d785f427a4fu, 0x33c378b32a6f9cb7u},
    {"resonance at 10 MHz", 0x1.f4p+9, 0x1.f4p+9, 0x1.5dfc448e9062ep-32, 0x1.bffb390866e4ap-41, 0x1.d1a94a2p+39, 0x1.c6bf52634p+49, 6,
     0x3ff02929a63e3880u, 0xbea339aba46683e9u, 0x416312d000000000u, 0x4023ffffffee8ec2u, 0x40567ffe1cf70acdu,
     0xf722f62ad1ece411u, 0xe7cf8291779ff31bu},
    {"N 0", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 0,
     0x7ff8000000000000u, 0x7ff8000000000000u, 0x4093480000000000u, 0x3fe0000000000000u, 0xc046800000000000u,
     0xcbf29ce484222325u, 0xcbf29ce484222325u},
    {"N -5", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, -5,
     0x7ff8000000000000u, 0x7ff8000000000000u, 0x4093480000000000u, 0x3fe0000000000000u, 0xc046800000000000u,
     0xcbf29ce484222325u, 0xcbf29ce484222325u},
    {"N above the largest", 0x1.388p+13, 0x1.388p+13, 0x1.82af3b1a6c37ep-26, 0x1.82af3b1a6c37ep-27, 0x1.86ap+17, 0x1.6e36p+21, 1000001,
     0x7ff8000000000000u, 0x7ff8000000000000u, 0x4093480000000000u, 0x3fe0000000000000u, 0xc046800000000000u,
     0xcbf29ce484222325u, 0xcbf29ce484222325u},
};
// clang-format on
