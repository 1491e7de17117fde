// A child process for Convert_test. The separator is read from the environment once per process,
// so only a fresh process shows what a given environment gives.
//
// For each argument, in order: setlocale(LC_ALL, argument), then two characters: the radix
// character of the process locale ('!' when setlocale fails) and DecimalSeparator().
#include "runtime/Convert.h"

#include <clocale>
#include <cstdio>

// glibc's newlocale builds a search path from LOCPATH, which the tests set, and never frees it: a
// few bytes per call, once per process here. LeakSanitizer reads this hook when it is linked in.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const bool set = std::setlocale(LC_ALL, argv[i]) != nullptr;
        const char radix = set ? std::localeconv()->decimal_point[0] : '!';
        std::printf("%c%c", radix, DecimalSeparator());
    }
    std::printf("\n");
    return 0;
}
