// SPDX-License-Identifier: MIT
#include "ui/kit/amplifier_choice.h"

namespace kit {

AmplifierChoice& RunAmplifier() {
    static AmplifierChoice choice;
    return choice;
}

} // namespace kit
