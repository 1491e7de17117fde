// Parts of a program kept in modules of their own (the offscreen picture, the 3MF writer), which
// bring libraries that would cost every start of the program; they are loaded at their first use.
#pragma once

// The address of `entry` in the module at `path`, a path from the program's own folder (opened by
// that path, so that the program needs no run path to search at every start). The module stays
// loaded until the program ends. Raises Exception "Cannot load the <what>: <reason>".
void* LoadModuleEntry(const char* path, const char* entry, const char* what);
