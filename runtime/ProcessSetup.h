// What both programs, the window and the companion, do first, before anything else runs.
#pragma once

// Every floating-point exception masked with extended precision (Fpu.h); the user's decimal
// separator read once, before a toolkit may change the process locale (Convert.h); freed heap memory
// kept for the next frame (Memory.h); and SIGXFSZ ignored, so that a write beyond the file-size
// limit (ulimit -f, which batch schedulers set) fails with EFBIG, told as "File too large" by the
// file being written, instead of killing the program and leaving its temporary file behind.
void SetUpProcess();
