// The register program as a library (qv_register): everything of kd7000 but
// its entry, so that the program and its test builds run the same spine.
#pragma once

// Runs the register: the start-up, then the main loop for good. argv as
// main's ("-c" for a stand-alone run). It never returns: the process ends in
// the shutdown thread.
[[noreturn]] void RegisterMain(int argc, char** argv);
