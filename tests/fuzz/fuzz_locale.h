// SPDX-License-Identifier: MIT
#pragma once

#include <clocale>
#include <locale.h>

// The C library locales of the fuzz targets. The program's number texts must not depend on
// the C locale, so the targets call them under an Italian one (a comma as decimal point) where
// the system has it, and work out their references under the C locale.
inline locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

inline locale_t CommaLocale() {
    static const locale_t comma = [] {
        for (const char* name : {"it_IT.UTF-8", "it_IT.utf8", "de_DE.UTF-8"}) {
            if (const locale_t found = newlocale(LC_ALL_MASK, name, nullptr)) {
                return found;
            }
        }
        return CLocale();
    }();
    return comma;
}

// Runs call with the calling thread in locale, then puts the C locale back.
template <typename Call> auto InLocale(locale_t locale, Call&& call) {
    uselocale(locale);
    struct Restore {
        ~Restore() { uselocale(CLocale()); }
    } restore;
    return call();
}
