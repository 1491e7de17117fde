/*
 * Makes four settings in a row, keeping no state and returning no result.
 */
#include "runtime/ProcessSetup.h"

#include "runtime/Convert.h"
#include "runtime/Fpu.h"
#include "runtime/Memory.h"

#include <csignal>

void SetUpProcess()
{
    SetFpuControlWord(ExtendedControlWord);
    DecimalSeparator();
    KeepFreedHeapMemory();
    std::signal(SIGXFSZ, SIG_IGN);
}
